#pragma once
#include "Engine/Core/Component.h"

namespace Tollan::UI {

// Declares an interface object and everything below it a layer drawn on purpose over whatever came before
// it (a modal panel with its backdrop over the game screen). Layout checks compare the elements of a layer
// with one another and leave its overlap with the layers below alone.
class LayeredOverlay : public Engine::Component {
    ENGINE_OBJECT(LayeredOverlay)
public:
    static void DeclareFields(Engine::FieldList<LayeredOverlay>&) {}
};

} // namespace Tollan::UI
