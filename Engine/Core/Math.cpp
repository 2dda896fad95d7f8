/*
 * Converts between Euler angles in degrees and quaternions, both ways using the same Y * X * Z
 * order.
 */
#include "Engine/Core/Math.h"

namespace Engine {

Quaternion EulerToQuaternion(const Vector3& e) {
    Quaternion qx = glm::angleAxis(e.x * Mathf::Deg2Rad, Vector3(1, 0, 0));
    Quaternion qy = glm::angleAxis(e.y * Mathf::Deg2Rad, Vector3(0, 1, 0));
    Quaternion qz = glm::angleAxis(e.z * Mathf::Deg2Rad, Vector3(0, 0, 1));
    // The rightmost factor acts first on a vector, so reordering these changes the rotation.
    return glm::normalize(qy * qx * qz);
}

Vector3 QuaternionToEuler(const Quaternion& qIn) {
    Quaternion q = glm::normalize(qIn);
    // Inverse of the Y * X * Z composition.
    float sinX = 2.0f * (q.w * q.x - q.y * q.z);
    // Rounding can push the value just past 1, where asin returns NaN.
    sinX = Mathf::Clamp(sinX, -1.0f, 1.0f);
    float x = std::asin(sinX);
    float y, z;
    if (std::fabs(sinX) < 0.9999f) {
        y = std::atan2(2.0f * (q.w * q.y + q.x * q.z), 1.0f - 2.0f * (q.x * q.x + q.y * q.y));
        z = std::atan2(2.0f * (q.w * q.z + q.x * q.y), 1.0f - 2.0f * (q.x * q.x + q.z * q.z));
    } else {
        // Near a pitch of 90 or -90 degrees, yaw and roll turn about the same axis, so yaw takes
        // both: (90, 30, 10) comes back as about (90, 20, 0).
        y = std::atan2(-2.0f * (q.x * q.z - q.w * q.y), 1.0f - 2.0f * (q.y * q.y + q.z * q.z));
        z = 0.0f;
    }
    auto wrap = [](float deg) {
        deg = std::fmod(deg, 360.0f);
        return deg < 0 ? deg + 360.0f : deg;
    };
    return {wrap(x * Mathf::Rad2Deg), wrap(y * Mathf::Rad2Deg), wrap(z * Mathf::Rad2Deg)};
}

} // namespace Engine
