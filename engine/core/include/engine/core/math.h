#pragma once
/// Small value types for positions, rotations and colours. Right-handed, Y up, like the scenes.

#include <cmath>

namespace engine {

struct Vec2 {
    float x = 0, y = 0;
    constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
    constexpr bool operator==(const Vec2&) const = default;
    float length() const { return std::sqrt(x * x + y * y); }
    Vec2 normalized() const {
        float l = length();
        return l > 1e-6f ? Vec2{x / l, y / l} : Vec2{};
    }
};

struct Vec3 {
    float x = 0, y = 0, z = 0;
    constexpr Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vec3 operator-() const { return {-x, -y, -z}; }
    constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr Vec3 operator/(float s) const { return {x / s, y / s, z / s}; }
    constexpr Vec3& operator+=(Vec3 o) { return *this = *this + o; }
    constexpr Vec3& operator-=(Vec3 o) { return *this = *this - o; }
    constexpr bool operator==(const Vec3&) const = default;
    float length() const { return std::sqrt(x * x + y * y + z * z); }
    Vec3 normalized() const {
        float l = length();
        return l > 1e-6f ? Vec3{x / l, y / l, z / l} : Vec3{};
    }
    static constexpr Vec3 zero() { return {0, 0, 0}; }
    static constexpr Vec3 one() { return {1, 1, 1}; }
};

constexpr Vec3 scale(Vec3 a, Vec3 b) {
    return {a.x * b.x, a.y * b.y, a.z * b.z};
}
constexpr float dot(Vec3 a, Vec3 b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
constexpr Vec3 cross(Vec3 a, Vec3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline float distance(Vec3 a, Vec3 b) {
    return (a - b).length();
}
/// Linear interpolation with the fraction clamped to [0, 1].
inline Vec3 lerp(Vec3 a, Vec3 b, float t) {
    t = t < 0 ? 0 : (t > 1 ? 1 : t);
    return a + (b - a) * t;
}

/// Unit quaternion (x, y, z, w).
struct Quat {
    float x = 0, y = 0, z = 0, w = 1;
    constexpr bool operator==(const Quat&) const = default;
    static constexpr Quat identity() { return {0, 0, 0, 1}; }
    /// Rotation of `degrees` about `axis` (need not be unit length).
    static Quat angleAxis(float degrees, Vec3 axis);
    /// Rotation from Euler angles in degrees, applied Z, then X, then Y.
    static Quat euler(float xDeg, float yDeg, float zDeg);
    /// Rotation that turns +Z to `forward` with +Y kept up as far as possible.
    static Quat lookRotation(Vec3 forward, Vec3 up = {0, 1, 0});
    Quat operator*(Quat o) const {
        return {w * o.x + x * o.w + y * o.z - z * o.y, w * o.y - x * o.z + y * o.w + z * o.x,
                w * o.z + x * o.y - y * o.x + z * o.w, w * o.w - x * o.x - y * o.y - z * o.z};
    }
    Vec3 rotate(Vec3 v) const {
        Vec3 u{x, y, z};
        Vec3 t = cross(u, v) * 2.0f;
        return v + t * w + cross(u, t);
    }
    Quat conjugate() const { return {-x, -y, -z, w}; }
    Quat normalized() const {
        float l = std::sqrt(x * x + y * y + z * z + w * w);
        if (!(l > 1e-9f)) return identity();
        float inv = 1.0f / l;
        return Quat{x * inv, y * inv, z * inv, w * inv};
    }
    /// Euler angles in degrees (x, y, z), the inverse of euler().
    Vec3 eulerAngles() const;
};

/// Normalised linear interpolation along the shorter arc; the fraction is clamped to [0, 1].
Quat nlerp(Quat a, Quat b, float t);

/// Quat::lookRotation with the world's up, for a `forward` whose length is known already (the
/// crowd's chase has it): a turn about Y after a tilt about X. Each half angle's cosine and
/// sine are known up to a common factor, (h + f.z, f.x) for the yaw and (|f| + h, -f.y) for the
/// pitch with h the length across the ground, so one normalisation stands for four roots.
/// False, leaving `out` alone, when `forward` is (nearly) straight up or down.
inline bool lookRotationUpright(Vec3 f, float length, Quat& out) {
    const float h2 = f.x * f.x + f.z * f.z;
    if (!(h2 > 1e-12f * (length * length))) return false;
    const float h = std::sqrt(h2);
    // Facing away from +Z, h + f.z loses its digits; (|f.x|, h - f.z) is the same pair scaled.
    float cy = h + f.z, sy = f.x;
    if (f.z < 0) {
        cy = std::fabs(f.x);
        sy = std::copysign(h - f.z, f.x);
    }
    const float cp = length + h, sp = -f.y;
    const Quat q{cy * sp, sy * cp, -sy * sp, cy * cp};
    const float n2 = q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w;
    if (!(n2 > 1e-18f)) return false;
    const float inv = 1.0f / std::sqrt(n2);
    out = Quat{q.x * inv, q.y * inv, q.z * inv, q.w * inv};
    return true;
}

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    constexpr bool operator==(const Color&) const = default;
};

/// Column-major 4x4 matrix for the renderer and the camera.
struct Mat4 {
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    constexpr bool operator==(const Mat4&) const = default;
    static Mat4 identity() { return {}; }
    static Mat4 trs(Vec3 t, Quat r, Vec3 s);
    static Mat4 perspective(float fovYDeg, float aspect, float nearZ, float farZ);
    static Mat4 orthographic(float left, float right, float bottom, float top, float nearZ,
                             float farZ);
    Mat4 operator*(const Mat4& o) const;
    Vec3 transformPoint(Vec3 p) const;
    Mat4 inverse() const;
};

/// `current` moved towards `target` by at most `maxDistanceDelta`, landing exactly on the
/// target instead of passing it.
Vec3 moveTowards(Vec3 current, Vec3 target, float maxDistanceDelta);
/// Spherical interpolation from `a` to `b` along the shorter arc, `t` clamped to [0, 1].
Quat slerp(Quat a, Quat b, float t);

}  // namespace engine
