#pragma once
// The bootstrap scene of the chase tests and benchmarks, built in code: the framework manager (debug off)
// with its time manager, the scene loader with its fade cover, and the modules the game manager calls
// (levels, score, wallets, colours, sound).
namespace ChaseSupport {

// Stores `currentLevel` as the level the levels module starts at, then registers and loads the scene.
void LoadBootScene(int currentLevel = 1);

} // namespace ChaseSupport
