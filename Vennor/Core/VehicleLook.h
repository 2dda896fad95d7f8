#pragma once
#include "Engine/Core/GameObject.h"

#include <string>

namespace Vennor::Core {

// Dresses a vehicle in a look: a template object whose children are the look's parts. Each part takes the
// place of the vehicle's direct child of the same name (that child is hidden, the copy stands where the
// template puts it, under the vehicle); parts with new names are added. The vehicle's colliders and logic
// are untouched, so a look is pure designer data (meshes and materials, later real models).
// Returns the copy (null when the template could not be copied; the error names the vehicle).
Engine::GameObject* DressVehicle(Engine::GameObject& vehicle, const Engine::GameObject& look);

// The look the selected item of a shop asks for: the item's itemObject. Null, with an error naming what is
// missing, when there is no such shop or it has no selected item; null without a word when the item
// leaves the vehicle as it is (no itemObject).
const Engine::GameObject* SelectedLook(const std::string& shopID);

} // namespace Vennor::Core
