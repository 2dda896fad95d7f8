#pragma once
#include "Engine/Content/Registration.h"
#include "Engine/Core/Component.h"
#include "Engine/Render/Camera.h"
#include "Engine/Render/TextAndSprites.h"

#include <string>
#include <vector>

namespace Vennor::Player {

// Keeps the police vehicle's world-space interface facing away from the main camera, so it reads
// the right way round from it. Its label names the player's vehicle; once the thief is close it would
// sit on the thief's vehicle, so it fades out between fadeStartDistance and hiddenDistance.
class PlayerWorldCanvas : public Engine::Component {
    ENGINE_OBJECT(PlayerWorldCanvas)
public:
    Engine::Ref<Engine::Render::WorldText> label; // empty: nothing fades
    Engine::Ref<Engine::GameObject> thief;
    float fadeStartDistance = 11.0f; // world units between the vehicles where the fade begins
    float hiddenDistance = 7.5f;     // and where the label is gone

    static void DeclareFields(Engine::FieldList<PlayerWorldCanvas>& f) {
        f("label", &PlayerWorldCanvas::label)("thief", &PlayerWorldCanvas::thief)(
            "fadeStartDistance", &PlayerWorldCanvas::fadeStartDistance)("hiddenDistance",
                                                                        &PlayerWorldCanvas::hiddenDistance);
    }

    // The label's opacity for a distance to the thief: 1 far away, 0 close by.
    float LabelAlphaAt(float distance) const;

    void Awake() override;
    void LateUpdate() override;
    std::vector<std::string> Validate() const override;

private:
    void FadeLabel();

    Engine::Ref<Engine::Render::Camera> _camera;
    float _labelAlpha = 1.0f; // the designer's opacity of the label
    bool _alphaCaptured = false;
};

} // namespace Vennor::Player
