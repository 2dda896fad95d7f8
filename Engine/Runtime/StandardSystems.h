#pragma once
#include <map>
#include <typeindex>

namespace Engine {

class Runtime;

// The update order of every standard system, by type.
std::map<std::type_index, int> StandardSystemOrders();

// Makes the frame systems every run has (input and interface events, fingers, physics, tweens, the render
// model), so their order among the systems is fixed from the start rather than by first use.
void InstallStandardSystems(Runtime& runtime);

} // namespace Engine
