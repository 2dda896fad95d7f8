/*
 * Names the engine's vector, quaternion and matrix types as glm aliases and adds a colour type and
 * small scalar helpers. The angle helpers and Euler conversions take degrees, while glm and the
 * standard trigonometry work in radians, hence the two conversion factors.
 */
#pragma once
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtx/quaternion.hpp>

#include <cmath>
#include <cstdint>

namespace Engine {

using Vector2 = glm::vec2;
using Vector3 = glm::vec3;
using Vector4 = glm::vec4;
using Quaternion = glm::quat;
using Matrix4 = glm::mat4;

// Linear RGBA colour with components in 0..1.
struct Color {
    // A default colour is opaque white, not transparent black.
    float r = 1, g = 1, b = 1, a = 1;

    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}

    static constexpr Color White() { return {1, 1, 1, 1}; }
    static constexpr Color Black() { return {0, 0, 0, 1}; }
    static constexpr Color Clear() { return {0, 0, 0, 0}; }
    static constexpr Color Red() { return {1, 0, 0, 1}; }
    static constexpr Color Green() { return {0, 1, 0, 1}; }
    static constexpr Color Blue() { return {0, 0, 1, 1}; }
    static constexpr Color Yellow() { return {1, 0.92f, 0.016f, 1}; }

    // `t` is not clamped, unlike in Mathf::Lerp, so values outside 0..1 extrapolate and can leave
    // the colour range.
    static Color Lerp(const Color& a, const Color& b, float t) {
        return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
    }
    // Compares the floats exactly; computed colours may differ by rounding.
    bool operator==(const Color&) const = default;
};

namespace Mathf {
constexpr float PI = 3.14159265358979323846f;
constexpr float Deg2Rad = PI / 180.0f;
constexpr float Rad2Deg = 180.0f / PI;

// A NaN fails both comparisons and is returned unchanged.
inline float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
inline float Clamp01(float v) { return Clamp(v, 0.0f, 1.0f); }
inline int Clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }
inline float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
inline float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
// Equal ends give 0 instead of dividing by zero. Reversed ends work too: from 10 to 0, the value
// 2.5 gives 0.75.
inline float InverseLerp(float a, float b, float v) { return a == b ? 0.0f : Clamp01((v - a) / (b - a)); }
inline bool Approximately(float a, float b) {
    // The tolerance grows with the larger magnitude, about 0.001 at 1000, and has a floor near
    // 9.5e-7 so that values close to zero can still match.
    return std::fabs(b - a) < std::fmax(1e-6f * std::fmax(std::fabs(a), std::fabs(b)), 1.1920929e-7f * 8);
}
// Rounds half away from zero, the rule of the numeric format "0".
inline int RoundToInt(float v) { return static_cast<int>(std::round(v)); }
inline float MoveTowards(float current, float target, float maxDelta) {
    // Returns the target itself when it is within reach, so repeated steps end exactly there
    // without overshooting. `maxDelta` is expected to be non-negative.
    if (std::fabs(target - current) <= maxDelta) return target;
    return current + (target > current ? maxDelta : -maxDelta);
}
// Smallest signed difference between two angles in degrees.
inline float DeltaAngle(float current, float target) {
    // fmod keeps the sign, leaving a value between -360 and 360, so one correction is enough: from
    // 350 to 10 gives -340, then 20.
    float delta = std::fmod(target - current, 360.0f);
    if (delta > 180.0f) delta -= 360.0f;
    if (delta < -180.0f) delta += 360.0f;
    return delta;
}
} // namespace Mathf

// Euler angles in degrees, applied Z then X then Y (yaw last), as designers expect from editors.
Quaternion EulerToQuaternion(const Vector3& eulerDegrees);
// Each angle is wrapped to be non-negative, so -30 returns as 330. The angles describe the same
// rotation but may differ from those that built it: (100, 0, 0) returns as about (80, 180, 180).
Vector3 QuaternionToEuler(const Quaternion& q);

} // namespace Engine
