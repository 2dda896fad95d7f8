#pragma once
#include <cstdint>

namespace App {

// A simple bot that plays the game through the real finger layer: it holds and releases the mouse button
// (a finger) with varying timing, counts level results, and restarts through the game manager's normal
// restart path until it has played the levels asked for.
class Autoplay {
public:
    explicit Autoplay(int levels) : _levels(levels) {}
    // Called after every frame.
    void AfterFrame();
    int LevelsPlayed() const { return _played; }
    int Wins() const { return _wins; }
    bool Finished() const { return _levels > 0 && _played >= _levels; }

private:
    void Press(bool down);
    enum class Phase { Waiting, Playing, Over };
    int _levels;
    int _played = 0;
    int _wins = 0;
    Phase _phase = Phase::Waiting;
    bool _down = false;
    float _timer = 0;      // seconds left in the current hold or release
    float _phaseTime = 0;  // seconds spent in the current phase
    float _levelTime = 0;
};

} // namespace App
