#pragma once
#include "Engine/Content/Registration.h"
#include "Engine/Core/Component.h"

namespace Engine::Render {

// Spins its object at a steady rate while enabled, on scaled time (a paused game stops it).
class AutoRotate : public Component {
    ENGINE_OBJECT(AutoRotate)
public:
    float degreesPerSecond = 90.0f;
    Vector3 axis{0.0f, 1.0f, 0.0f};
    bool worldSpace = false; // false: around the object's own axis

    static void DeclareFields(FieldList<AutoRotate>& f) {
        f("degreesPerSecond",
          &AutoRotate::degreesPerSecond)("axis", &AutoRotate::axis)("worldSpace", &AutoRotate::worldSpace);
    }

    void Update() override;
    void OnFieldsLoaded() override;
    std::vector<std::string> Validate() const override;
};

} // namespace Engine::Render
