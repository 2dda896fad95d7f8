/*
 * Drives a looping engine sound from the PlayerController's state. Awake fills in empty
 * references, Start sets the loop going at zero volume, and Update then eases the volume towards a
 * target and sets the pitch directly from the current speed. The loop is not stopped when the
 * vehicle is no longer alive; only its volume goes to zero.
 */
#include "Vennor/Player/PoliceEngineSound.h"
#include "Engine/Content/RegisterType.h"

#include "Vennor/Player/PlayerController.h"

#include "Tollan/Modules/SoundSystem/SoundManager.h"

#include "Engine/Core/GameObject.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/Math.h"
#include "Engine/Core/Time.h"

#include <algorithm>
#include <cmath>

namespace Vennor::Player {

ENGINE_REGISTER_COMPONENT(PoliceEngineSound)

float PoliceEngineSound::PitchFor(float speed, float topSpeed) const {
    // With the default pitches and a top speed of 5, a speed of 2.5 gives 1.3 and 5 gives 1.8. The
    // ratio is capped at 1.5, so from 7.5 upwards the pitch stays at 2.3. A top speed of 0 gives
    // restPitch instead of a division by zero.
    const float ratio = topSpeed > 0.0f ? std::clamp(speed / topSpeed, 0.0f, 1.5f) : 0.0f;
    return restPitch + (topPitch - restPitch) * ratio;
}

void PoliceEngineSound::Awake() {
    if (!source) source = GetComponent<Engine::Audio::AudioSource>();
    if (!playerController) playerController = GetGameObject().GetComponentInParent<PlayerController>();
}

void PoliceEngineSound::Start() {
    auto* loop = source.Get();
    if (!loop) {
        Engine::Log::Error(
            "{}: PoliceEngineSound: there is no AudioSource (source is empty and none is on the "
            "object)",
            GetGameObject().Path());
        return;
    }
    if (auto* sound = Tollan::Modules::SoundSystem::SoundManager::TryInstance())
        sound->AttachEffectsSource(*loop);
    loop->SetLoop(true);
    loop->SetPitch(restPitch);
    // Matches the initial _volume, so the engine fades in from silence once Update runs.
    loop->SetVolume(0.0f);
    if (!loop->IsPlaying() && loop->Clip()) loop->Play();
}

void PoliceEngineSound::Update() {
    auto* loop = source.Get();
    PlayerController* controller = playerController.Get();
    if (!loop || !controller) return;
    const bool running = controller->IsAlive();
    const float target = !running ? 0.0f : controller->IsMouseDown() ? throttleVolume : idleVolume;
    // Eased on real time, so the slow motion at the catch does not stretch the engine's fade.
    const float k = 1.0f - std::exp(-response * Engine::Time::UnscaledDeltaTime());
    // The exponential makes the fade independent of the frame rate: at a response of 6, a frame of
    // 1/60 s closes about 9.5% of the remaining gap.
    _volume += (target - _volume) * k;
    loop->SetVolume(_volume);
    loop->SetPitch(PitchFor(controller->CurrentSpeed(), controller->moveSpeed));
}

std::vector<std::string> PoliceEngineSound::Validate() const {
    std::vector<std::string> issues;
    const std::string where = GetGameObject().Path() + ": PoliceEngineSound: ";
    // Repeats the lookups of Awake, so an empty field is reported only when the fallback would
    // find nothing either.
    if (!source && !GetComponent<Engine::Audio::AudioSource>())
        issues.push_back(where + "source is empty and the object has no AudioSource");
    if (!playerController && !GetGameObject().GetComponentInParent<PlayerController>())
        issues.push_back(where +
                         "playerController is empty and no PlayerController is on the object or above");
    if (!(restPitch > 0.0f) || topPitch < restPitch)
        issues.push_back(where + "restPitch must be above 0 and topPitch at least restPitch");
    return issues;
}

} // namespace Vennor::Player
