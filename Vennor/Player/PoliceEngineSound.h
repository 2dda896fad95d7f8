#pragma once
#include "Engine/Content/Registration.h"
#include "Engine/Audio/AudioSource.h"
#include "Engine/Core/Component.h"

namespace Vennor::Player {

class PlayerController;

// The police vehicle's engine loop: its pitch follows the speed (restPitch standing, topPitch at the top
// speed, higher still while boosted) and its volume the throttle (the finger held), both eased. The loop
// falls silent once the vehicle is out of the chase. The sound module's effects switch mutes it.
class PoliceEngineSound : public Engine::Component {
    ENGINE_OBJECT(PoliceEngineSound)
public:
    Engine::Ref<Engine::Audio::AudioSource> source;
    Engine::Ref<PlayerController> playerController;
    float restPitch = 0.8f;
    float topPitch = 1.8f;
    float idleVolume = 0.25f;
    float throttleVolume = 0.6f;
    float response = 6.0f; // how fast pitch and volume follow, per second

    static void DeclareFields(Engine::FieldList<PoliceEngineSound>& f) {
        f("source", &PoliceEngineSound::source)("playerController", &PoliceEngineSound::playerController)(
            "restPitch", &PoliceEngineSound::restPitch)("topPitch", &PoliceEngineSound::topPitch)(
            "idleVolume", &PoliceEngineSound::idleVolume)(
            "throttleVolume", &PoliceEngineSound::throttleVolume)("response", &PoliceEngineSound::response);
    }

    // The pitch for a speed, with this sound's settings (a speed above the top speed keeps rising, to 2x
    // the top speed's pitch step).
    float PitchFor(float speed, float topSpeed) const;

    void Awake() override;
    void Start() override;
    void Update() override;
    std::vector<std::string> Validate() const override;

private:
    float _volume = 0.0f;
};

} // namespace Vennor::Player
