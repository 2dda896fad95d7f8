#pragma once
#include "Engine/Content/Registration.h"
#include "Engine/Core/Component.h"

namespace Tollan::UI {

// Declares interface elements that overlap on purpose, for people and for the layout checks:
// - overTheRest: this object and everything below it is a layer drawn over whatever came before it (a
//   modal screen with its backdrop over the game); its elements are checked against one another only.
// - partsOverlap: the parts below this object are one composition (a card: a backdrop with a portrait and
//   text on it); they may overlap one another, and still must not overlap anything outside.
class LayeredOverlay : public Engine::Component {
    ENGINE_OBJECT(LayeredOverlay)
public:
    bool overTheRest = true;
    bool partsOverlap = false;

    static void DeclareFields(Engine::FieldList<LayeredOverlay>& f) {
        f("overTheRest", &LayeredOverlay::overTheRest)("partsOverlap", &LayeredOverlay::partsOverlap);
    }
};

} // namespace Tollan::UI
