#pragma once
#include "Engine/Content/Registration.h"
#include "Engine/Core/Component.h"
#include "Engine/Render/TextAndSprites.h"

namespace Vennor::World {

class Thief;

// The thief's world-space label holder; it has no behaviour of its own.
class ThiefUI : public Engine::Component {
    ENGINE_OBJECT(ThiefUI)
public:
    Engine::Ref<Thief> thief;
    Engine::Ref<Engine::Render::WorldText> healthText;

    static void DeclareFields(Engine::FieldList<ThiefUI>& f);
};

} // namespace Vennor::World
