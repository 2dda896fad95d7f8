#pragma once
#include <cmath>
#include <cstdint>
#include <random>

namespace Engine {

// Seedable uniform random numbers shared by the whole run.
class Random {
public:
    static void InitState(std::uint32_t seed);
    // A float in [min, max] (both ends included).
    static float Range(float min, float max);
    // An int in [min, max) (max excluded), as designers expect from index picks; min when max <= min.
    static int Range(int min, int max);
    static float Value(); // [0, 1]
    static std::mt19937& Generator();
};

} // namespace Engine
