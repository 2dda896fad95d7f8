#include "Autoplay.h"

#include "Engine/Core/Application.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/Random.h"
#include "Engine/Core/Time.h"
#include "Engine/Runtime/Runtime.h"
#include "Engine/UI/EventSystem.h"
#include "Engine/UI/Screen.h"
#include "Tollan/Core/GameManager.h"

namespace App {

namespace {
constexpr float kStartDelay = 0.8f;   // seconds in PreGame before the first touch
constexpr float kRestartDelay = 1.5f; // seconds on the result screen before restarting
constexpr float kLevelTimeout = 180.0f;

// A point of the screen's playfield that no interface element covers (the first touch must not be over it).
Engine::Vector2 PlayfieldPoint() {
    float w = static_cast<float>(Engine::UI::Screen::Width()), h = static_cast<float>(Engine::UI::Screen::Height());
    const Engine::Vector2 candidates[] = {{w * 0.5f, h * 0.45f}, {w * 0.5f, h * 0.6f}, {w * 0.3f, h * 0.35f},
                                          {w * 0.7f, h * 0.7f},  {w * 0.5f, h * 0.25f}};
    for (auto& p : candidates)
        if (!Engine::UI::EventSystem::Current().IsPointOverInterface(p)) return p;
    return candidates[0];
}
} // namespace

void Autoplay::Press(bool down) {
    if (_down == down) return;
    _down = down;
    auto& input = Engine::Runtime::Current().GetInput();
    if (down) input.QueuePointerPosition(PlayfieldPoint());
    input.QueueMouseButton(0, down);
}

void Autoplay::AfterFrame() {
    using Tollan::Core::GameManager;
    using Tollan::Core::GameState;
    if (!GameManager::HasInstance() || (Finished() && _phase != Phase::Over)) return;
    float dt = Engine::Time::UnscaledDeltaTime();
    _phaseTime += dt;
    GameState state = GameManager::Instance().CurrentState();

    switch (_phase) {
    case Phase::Waiting:
        if (state == GameState::InGame) {
            _phase = Phase::Playing;
            _phaseTime = _levelTime = 0;
            _timer = Engine::Random::Range(1.5f, 4.0f);
        } else if (state == GameState::PreGame && _phaseTime > kStartDelay) {
            // Tap-and-hold until the game starts (the level may wait for its opening cut scene).
            Press(true);
            if (_phaseTime > kStartDelay + 0.5f) {
                Press(false);
                _phaseTime = kStartDelay * 0.5f;
            }
        }
        break;
    case Phase::Playing:
        _levelTime += dt;
        if (state == GameState::Win || state == GameState::Lose) {
            Press(false);
            ++_played;
            if (state == GameState::Win) ++_wins;
            if (_levels > 0)
                Engine::Log::Info("Autoplay: level result {} after {:.1f} s ({} of {} played, {} won)",
                                  state == GameState::Win ? "Win" : "Lose", _levelTime, _played, _levels, _wins);
            else
                Engine::Log::Info("Autoplay: level result {} after {:.1f} s ({} played, {} won)",
                                  state == GameState::Win ? "Win" : "Lose", _levelTime, _played, _wins);
            _phase = Phase::Over;
            _phaseTime = 0;
            break;
        }
        if (_levelTime > kLevelTimeout) {
            Engine::Log::Warning("Autoplay: no result after {:.0f} s; restarting the level", kLevelTimeout);
            Press(false);
            GameManager::Instance().RestartGame();
            _phase = Phase::Waiting;
            _phaseTime = 0;
            break;
        }
        // Hold, then let go a little, with varying timing.
        _timer -= dt;
        if (_timer <= 0) {
            Press(!_down);
            _timer = _down ? Engine::Random::Range(1.0f, 4.0f) : Engine::Random::Range(0.15f, 0.8f);
        }
        break;
    case Phase::Over:
        // The result screen stays up a moment, after the last level too, so a person watching sees it.
        if (_phaseTime > kRestartDelay && Finished()) {
            Engine::Application::Quit();
            break;
        }
        if (_phaseTime > kRestartDelay) {
            GameManager::Instance().RestartGame();
            _phase = Phase::Waiting;
            _phaseTime = 0;
        }
        break;
    }
}

} // namespace App
