#pragma once
#include "Engine/Content/Registration.h"
#include "Engine/Core/Component.h"

namespace Tollan::UI {

// Marks the root of the scene's interface. Runs before default components so others can find it.
class UIManager : public Engine::Component {
    ENGINE_OBJECT(UIManager)
public:
    static constexpr int ExecutionOrder = -20;
    static void DeclareFields(Engine::FieldList<UIManager>&) {}

    // An error naming it when the scene has none.
    static UIManager& Instance();
    static UIManager* TryGetInstance() { return s_instance.Get(); }

    void Awake() override { s_instance = this; }

private:
    static inline Engine::Ref<UIManager> s_instance;
};

} // namespace Tollan::UI
