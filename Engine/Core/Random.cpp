/*
 * Draws from one shared generator, so a seed fixes the sequence that follows.
 */
#include "Engine/Core/Random.h"

namespace Engine {

std::mt19937& Random::Generator() {
    static std::mt19937 generator(12345u);
    return generator;
}

void Random::InitState(std::uint32_t seed) { Generator().seed(seed); }

float Random::Range(float min, float max) {
    if (max < min) std::swap(min, max);
    std::uniform_real_distribution<float> d(min, std::nextafter(max, max + 1.0f));
    float v = d(Generator());
    return v > max ? max : v;
}

int Random::Range(int min, int max) {
    if (max <= min) return min;
    // This distribution includes both ends, hence max - 1: Range(0, 3) yields 0, 1 or 2.
    std::uniform_int_distribution<int> d(min, max - 1);
    return d(Generator());
}

float Random::Value() { return Range(0.0f, 1.0f); }

} // namespace Engine
