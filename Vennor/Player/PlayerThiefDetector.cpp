/*
 * Runs the hack from one per-frame update. Update measures the road gap, lets SetIsDetected handle
 * a change of range, then either collapses the beam and refreshes the gauge or advances
 * _detectTimer while the beam holds the target. When the timer reaches detectDuration, CatchStep
 * resets the detection, hacks the target and hands the hit to PlayerController::ApplyHit. The
 * thief, the road curve and the followers are fetched again on each update rather than stored.
 * Empty display references are skipped, and the timing runs on without them.
 */
#include "Vennor/Player/PlayerThiefDetector.h"
#include "Engine/Content/RegisterType.h"

#include "Vennor/Core/Level.h"
#include "Vennor/Player/PlayerController.h"
#include "Vennor/World/Thief.h"
#include "Vennor/World/ThiefHackTarget.h"

#include "Tollan/Modules/SoundSystem/SoundManager.h"

#include "Engine/Core/GameObject.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/Time.h"
#include "Engine/UI/Projection.h"

#include <fmt/format.h>

#include <cmath>

namespace Vennor::Player {

ENGINE_REGISTER_COMPONENT(PlayerThiefDetector)

namespace {
void PlayIfSet(const Engine::Ref<Engine::Render::FeedbackPlayer>& feedbacks) {
    if (auto* f = feedbacks.Get()) f->Play();
}
void ShowIfSet(Engine::GameObject* object, bool value) {
    if (object) object->SetActive(value);
}
} // namespace

void PlayerThiefDetector::DeclareFields(Engine::FieldList<PlayerThiefDetector>& f) {
    f("detectRadius", &PlayerThiefDetector::detectRadius)(
        "detectDuration", &PlayerThiefDetector::detectDuration)("jaugePointerStartRot",
                                                                &PlayerThiefDetector::jaugePointerStartRot)(
        "jaugePointerEndRot", &PlayerThiefDetector::jaugePointerEndRot)(
        "minDistance", &PlayerThiefDetector::minDistance)("hackLine", &PlayerThiefDetector::hackLine)(
        "hackLinePoint", &PlayerThiefDetector::hackLinePoint)("dstToThiefText",
                                                              &PlayerThiefDetector::dstToThiefText)(
        "detectPanel", &PlayerThiefDetector::detectPanel)("unDetectPanel",
                                                          &PlayerThiefDetector::unDetectPanel)(
        "hackLineMaterial", &PlayerThiefDetector::hackLineMaterial)("hackFillImage",
                                                                    &PlayerThiefDetector::hackFillImage)(
        "hackUIPoint", &PlayerThiefDetector::hackUIPoint)("jaugePointer", &PlayerThiefDetector::jaugePointer)(
        "onDetectFeedbacks", &PlayerThiefDetector::onDetectFeedbacks)(
        "onLoseDetectionFeedbacks", &PlayerThiefDetector::onLoseDetectionFeedbacks);
    f("hackTickSound", &PlayerThiefDetector::hackTickSound)("hackTickInterval",
                                                            &PlayerThiefDetector::hackTickInterval);
}

void PlayerThiefDetector::TickHack(float before, float after) const {
    // The negated comparison also turns away a NaN interval, which would pass a plain "<= 0" test.
    if (hackTickSound.empty() || !(hackTickInterval > 0.0f)) return;
    // One tick per interval boundary crossed; the first sounds as the hack begins.
    if (before > 0.0f && std::floor(after / hackTickInterval) == std::floor(before / hackTickInterval))
        return;
    if (auto* sound = Tollan::Modules::SoundSystem::SoundManager::TryInstance())
        sound->TryPlay(hackTickSound);
}

std::string PlayerThiefDetector::FormatDistance(float distance) {
    return fmt::format("{}m", Engine::Mathf::RoundToInt(distance));
}

// Blends linearly between the two rotations. With the defaults the range is 20 + 5 = 25: a
// distance of 25 or more gives 270 degrees, 12.5 gives 315 and 0 gives 360.
float PlayerThiefDetector::NeedleAngle(float distance) const {
    const float range = minDistance + detectRadius;
    // A zero range has no "far": the needle rests at the start angle except at distance 0.
    const float closeness =
        range > 0.0f ? Engine::Mathf::Clamp01(1.0f - distance / range) : (distance <= 0.0f ? 1.0f : 0.0f);
    return jaugePointerStartRot + (jaugePointerEndRot - jaugePointerStartRot) * closeness;
}

void PlayerThiefDetector::Awake() {
    // This may still be empty when the object wakes, so Update asks for the main camera again
    // whenever it places the marker.
    _camera = Engine::Render::Camera::Main();
    _playerController = GetComponent<PlayerController>();
}

void PlayerThiefDetector::Update() {
    PlayerController* controller = _playerController.Get();
    if (!controller || !controller->CurrentLevel()) return; // no level spawned yet

    World::Thief* thief = controller->Thief();
    Engine::Spline::PathSpline* curve = controller->RoadCurve();
    Engine::Spline::PathFollower* ownFollower = controller->PathFollower();
    Engine::Spline::PathFollower* thiefFollower = thief ? thief->PathFollower() : nullptr;
    if (!thief || !curve || !ownFollower || !thiefFollower) {
        // The flag keeps a lasting gap from logging every frame. It is shared with the hackPoint
        // error below and not cleared again, so whichever problem comes first is the one that gets
        // logged.
        if (!_missingReported)
            Engine::Log::Error(
                "{}: PlayerThiefDetector: cannot measure the distance to the thief: {} is missing",
                GetGameObject().Path(),
                !thief         ? "the level's Thief"
                : !curve       ? "the road curve"
                : !ownFollower ? "the police vehicle's PathFollower"
                               : "the thief's PathFollower");
        _missingReported = true;
        return;
    }

    // Until the opening cut scene hands the thief to the road it is hidden and its follower unplaced:
    // there is no gap to measure, and nothing may be hacked.
    if (!thief->GetGameObject().ActiveInHierarchy()) return;

    const bool targetLeft = thief->HasMoreTargetToHack();
    World::ThiefHackTarget* target = thief->CurrentHackTarget();
    // Measured along the curve between the two followers' positions, so a bend counts with its
    // full road length and not as the straight line across it.
    _distance = static_cast<float>(curve->LengthBetween(ownFollower->Position(), thiefFollower->Position()));

    const bool detected = _distance <= detectRadius;
    // Has to come before the timer advances: entering the range zeroes _detectTimer, so the time
    // added further down in this same frame is the first of the new attempt.
    if (detected != _isDetected) SetIsDetected(detected);

    const Engine::Vector3 beamStart =
        hackLinePoint ? hackLinePoint->GetTransform().Position() : GetTransform().Position();
    if (auto* line = hackLine.Get()) {
        if (line->PositionCount() < 2) line->SetPositionCount(2);
        line->SetPosition(0, beamStart);
    }
    ShowIfSet(detectPanel.Get(), detected);
    ShowIfSet(unDetectPanel.Get(), !detected);

    Engine::GameObject* hackPoint = target ? target->HackPoint() : nullptr;
    // ShowDistance is called only on this path, so the text and the needle keep their last values
    // while a hack is running. Once no target is left, the gauge works even within detectRadius.
    if (!targetLeft || !detected || !hackPoint) {
        if (targetLeft && detected && !hackPoint && !_missingReported) {
            Engine::Log::Error("{}: PlayerThiefDetector: the thief's current hack target has no hackPoint",
                               GetGameObject().Path());
            _missingReported = true;
        }
        if (auto* marker = hackUIPoint.Get()) marker->GetGameObject().SetActive(false);
        // With both ends on the same point the beam has no length, so the line does not need to be
        // switched off.
        SetBeamEnd(beamStart);
        ShowDistance();
        return;
    }

    // Hacking.
    const float dt = Engine::Time::DeltaTime();
    const Engine::Vector3 aim = hackPoint->GetTransform().Position();
    if (auto* marker = hackUIPoint.Get()) {
        if (Engine::Render::Camera* camera = _camera.Get() ? _camera.Get() : Engine::Render::Camera::Main()) {
            const Engine::Vector3 screen = camera->WorldToScreenPoint(aim);
            if (auto* rect = marker->GetGameObject().GetRectTransform())
                Engine::UI::PlaceAtScreenPoint(*rect, Engine::Vector2(screen.x, screen.y));
        }
        marker->GetGameObject().SetActive(true);
    }
    if (auto* material = hackLineMaterial.Get())
        material->SetMainTextureOffset(material->MainTextureOffset() +
                                       Engine::Vector2(-1.0f, 0.0f) * (dt * BeamScrollSpeed));
    SetBeamEnd(aim);
    const float before = _detectTimer;
    _detectTimer += dt;
    // The frame that completes the hack is left out, so no tick sounds on top of the hit that
    // CatchStep causes.
    if (_detectTimer < detectDuration) TickHack(before, _detectTimer);
    if (auto* fill = hackFillImage.Get())
        fill->SetFillAmount(detectDuration > 0.0f ? _detectTimer / detectDuration : 1.0f);
    // Comes last because CatchStep zeroes the timer that the tick and the fill bar above still
    // read.
    if (_detectTimer >= detectDuration) CatchStep();
}

void PlayerThiefDetector::SetBeamEnd(const Engine::Vector3& end) {
    if (auto* line = hackLine.Get()) {
        if (line->PositionCount() < 2) line->SetPositionCount(2);
        line->SetPosition(1, end);
    }
}

void PlayerThiefDetector::ShowDistance() {
    // The same words as FormatDistance, without building a string each frame.
    if (auto* text = dstToThiefText.Get()) text->SetNumber(Engine::Mathf::RoundToInt(_distance), "m");
    if (auto* needle = jaugePointer.Get())
        needle->GetGameObject().GetTransform().SetLocalEulerAngles(
            Engine::Vector3(0.0f, 0.0f, NeedleAngle(_distance)));
}

// Acts on changes only, so the feedback plays once per entry or exit and not each frame. The timer
// is cleared in both directions, which is why partial progress is lost as soon as the thief gets
// out of range.
void PlayerThiefDetector::SetIsDetected(bool value) {
    if (value == _isDetected) return;
    _isDetected = value;
    _detectTimer = 0.0f;
    PlayIfSet(value ? onDetectFeedbacks : onLoseDetectionFeedbacks);
    Engine::Log::Info(value ? "True" : "False");
}

// Detection is dropped even though the vehicle may still be close. If it is, the next Update sees
// a change from false to true, plays the detect feedback again and starts from zero, so a further
// target costs the full detectDuration. The reset comes before the thief check, so it also happens
// when the thief is gone or no longer alive.
void PlayerThiefDetector::CatchStep() {
    _canDetect = false;
    _detectTimer = 0.0f;
    if (_isDetected) SetIsDetected(false);
    Engine::Log::Info(HackedLog);
    PlayerController* controller = _playerController.Get();
    World::Thief* thief = controller ? controller->Thief() : nullptr;
    if (!thief || !thief->IsAlive()) return;
    thief->HackCurrentTarget();
    controller->ApplyHit(*thief, HitSource::Hack);
}

std::vector<std::string> PlayerThiefDetector::Validate() const {
    std::vector<std::string> issues;
    const std::string where = GetGameObject().Path() + ": PlayerThiefDetector: ";
    if (!GetComponent<PlayerController>())
        issues.push_back(where + "needs a PlayerController on the same object");
    // With a duration of 0 the timer would meet the limit on the first frame in range, and the
    // hack would finish at once.
    if (detectDuration <= 0.0f)
        issues.push_back(fmt::format("{}detectDuration must be above 0 (it is {})", where, detectDuration));
    if (detectRadius < 0.0f)
        issues.push_back(fmt::format("{}detectRadius must not be negative (it is {})", where, detectRadius));
    return issues;
}

} // namespace Vennor::Player
