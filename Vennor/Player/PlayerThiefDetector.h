#pragma once
#include "Engine/Content/Registration.h"
#include "Engine/Core/Component.h"
#include "Engine/Render/Camera.h"
#include "Engine/Render/FeedbackPlayer.h"
#include "Engine/Render/LineRenderer.h"
#include "Engine/Render/Material.h"
#include "Engine/UI/Graphic.h"

#include <string>
#include <vector>

namespace Vennor::Player {

class PlayerController;

// Measures every frame how far the thief is ahead along the road. While it is within `detectRadius` and
// a hack target is left, a beam locks onto the current target and a bar fills; `detectDuration` seconds
// of uninterrupted closeness hack the target, which hits the thief as a ram would. Otherwise the gauge
// shows the distance and swings its needle with it.
class PlayerThiefDetector : public Engine::Component {
    ENGINE_OBJECT(PlayerThiefDetector)
public:
    static constexpr const char* HackedLog = "Win";
    // Texture units per second the beam's texture streams along it while hacking.
    static constexpr float BeamScrollSpeed = 3.0f;

    float detectRadius = 5.0f;
    float detectDuration = 2.0f;
    float jaugePointerStartRot = 270.0f;
    float jaugePointerEndRot = 360.0f;
    float minDistance = 20.0f;
    Engine::Ref<Engine::Render::LineRenderer> hackLine;
    Engine::Ref<Engine::GameObject> hackLinePoint;
    Engine::Ref<Engine::UI::Text> dstToThiefText;
    Engine::Ref<Engine::GameObject> detectPanel;
    Engine::Ref<Engine::GameObject> unDetectPanel;
    Engine::Ref<Engine::Render::Material> hackLineMaterial;
    Engine::Ref<Engine::UI::Image> hackFillImage;
    Engine::Ref<Engine::UI::Image> hackUIPoint;
    Engine::Ref<Engine::UI::Image> jaugePointer;
    Engine::Ref<Engine::Render::FeedbackPlayer> onDetectFeedbacks;
    Engine::Ref<Engine::Render::FeedbackPlayer> onLoseDetectionFeedbacks;

    static void DeclareFields(Engine::FieldList<PlayerThiefDetector>& f);

    // The readout text for a distance in path units ("12m").
    static std::string FormatDistance(float distance);
    // The needle's angle in degrees for a distance, with this detector's settings.
    float NeedleAngle(float distance) const;

    bool CanDetect() const { return _canDetect; }
    float DetectTimer() const { return _detectTimer; }
    bool IsDetected() const { return _isDetected; }
    // The last measured road length to the thief.
    float Distance() const { return _distance; }

    void Awake() override;
    void Update() override;
    std::vector<std::string> Validate() const override;

private:
    void SetIsDetected(bool value);
    void ShowDistance();
    void Hack();
    void CatchStep();
    void SetBeamEnd(const Engine::Vector3& end);

    Engine::Ref<Engine::Render::Camera> _camera;
    Engine::Ref<PlayerController> _playerController;
    bool _canDetect = true;
    float _detectTimer = 0.0f;
    bool _isDetected = false;
    float _distance = 0.0f;
    bool _missingReported = false;
};

} // namespace Vennor::Player
