/*
 * Implements the rotations, matrices and interpolation behind object transforms and camera
 * projection. Angles enter and leave in degrees and are converted to radians for the trigonometric
 * calls. Matrices are column-major and act on column vectors, so the right-hand factor of a
 * product applies first. Quaternions are brought back to unit length after blending or conversion
 * from axes.
 */
#include "engine/core/math.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine {
namespace {
constexpr float kDegToRad = std::numbers::pi_v<float> / 180.0f;
constexpr float kRadToDeg = 180.0f / std::numbers::pi_v<float>;
}  // namespace

// A unit quaternion stores the sine and cosine of half the angle: 90 degrees about y gives roughly
// (0, 0.707, 0, 0.707).
Quat Quat::angleAxis(float degrees, Vec3 axis) {
    Vec3 n = axis.normalized();
    float half = degrees * kDegToRad * 0.5f;
    float s = std::sin(half);
    return {n.x * s, n.y * s, n.z * s, std::cos(half)};
}

Quat Quat::euler(float xDeg, float yDeg, float zDeg) {
    // A vector is turned about z first, then x, then y; eulerAngles relies on this same order.
    return angleAxis(yDeg, {0, 1, 0}) * angleAxis(xDeg, {1, 0, 0}) * angleAxis(zDeg, {0, 0, 1});
}

Quat Quat::lookRotation(Vec3 forward, Vec3 up) {
    const float fl2 = dot(forward, forward);
    // The negated comparison also catches NaN, which would pass a plain "less than" test. Lengths
    // up to 1e-6 give identity.
    if (!(fl2 > 1e-12f)) return identity();
    if (up == Vec3{0, 1, 0}) {
        Quat q;
        // A shortcut for the default up vector; when it returns false, the general construction
        // below takes over.
        if (lookRotationUpright(forward, std::sqrt(fl2), q)) return q;
    }
    const Vec3 f = forward * (1.0f / std::sqrt(fl2));
    Vec3 r = cross(up, f);
    const float rl2 = dot(r, r);
    // The cross product vanishes when up is parallel to f, and the x axis then stands in for
    // right. For f = (0, 1, 0) this makes u = (0, 0, -1).
    r = rl2 > 1e-12f ? r * (1.0f / std::sqrt(rl2)) : Vec3{1, 0, 0};
    const Vec3 u = cross(f, r);
    // Rotation matrix with columns r, u, f to quaternion.
    const float m00 = r.x, m01 = u.x, m02 = f.x;
    const float m10 = r.y, m11 = u.y, m12 = f.y;
    const float m20 = r.z, m21 = u.z, m22 = f.z;
    const float trace = m00 + m11 + m22;
    Quat q;
    // The branches pick a component that is well away from zero to divide by, and s is four times
    // that component. For the identity matrix the trace is 3, so s = 4 and w = 1.
    if (trace > 0) {
        const float s = std::sqrt(trace + 1.0f) * 2, inv = 1.0f / s;
        q = {(m21 - m12) * inv, (m02 - m20) * inv, (m10 - m01) * inv, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
        // With no positive trace, w can be near zero, so the largest diagonal entry chooses x, y
        // or z instead. A half turn about x has m00 = 1 and m11 = m22 = -1, giving s = 4 and x =
        // 1.
        const float s = std::sqrt(1.0f + m00 - m11 - m22) * 2, inv = 1.0f / s;
        q = {0.25f * s, (m01 + m10) * inv, (m02 + m20) * inv, (m21 - m12) * inv};
    } else if (m11 > m22) {
        const float s = std::sqrt(1.0f + m11 - m00 - m22) * 2, inv = 1.0f / s;
        q = {(m01 + m10) * inv, 0.25f * s, (m12 + m21) * inv, (m02 - m20) * inv};
    } else {
        const float s = std::sqrt(1.0f + m22 - m00 - m11) * 2, inv = 1.0f / s;
        q = {(m02 + m20) * inv, (m12 + m21) * inv, 0.25f * s, (m10 - m01) * inv};
    }
    return q.normalized();
}

Vec3 Quat::eulerAngles() const {
    // Inverse of Y * X * Z order.
    float sinX = 2 * (w * x - y * z);
    // Rounding can push the sine slightly beyond 1 in size, where asin would return NaN.
    sinX = sinX > 1 ? 1 : (sinX < -1 ? -1 : sinX);
    float ex = std::asin(sinX);
    float ey = std::atan2(2 * (w * y + x * z), 1 - 2 * (x * x + y * y));
    float ez = std::atan2(2 * (w * z + x * y), 1 - 2 * (x * x + z * z));
    // Moves negative angles into the positive turn, so -90 is reported as 270.
    auto wrap = [](float deg) { return deg < 0 ? deg + 360.0f : deg; };
    return {wrap(ex * kRadToDeg), wrap(ey * kRadToDeg), wrap(ez * kRadToDeg)};
}

Quat nlerp(Quat a, Quat b, float t) {
    t = t < 0 ? 0 : (t > 1 ? 1 : t);
    float d = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    // q and -q describe the same rotation; flipping b on a negative dot product blends along the
    // shorter arc.
    float sign = d < 0 ? -1.0f : 1.0f;
    // Needs no trigonometry, unlike slerp, but the angle does not advance evenly with t.
    Quat q{a.x + (b.x * sign - a.x) * t, a.y + (b.y * sign - a.y) * t, a.z + (b.z * sign - a.z) * t,
           a.w + (b.w * sign - a.w) * t};
    return q.normalized();
}

Mat4 Mat4::trs(Vec3 t, Quat q, Vec3 s) {
    Mat4 r;
    float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
    float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
    float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
    // Elements 0 to 2 are the rotated x axis times s.x, and the next two columns do the same for y
    // and z. Scale therefore applies before rotation, and the translation in 12 to 14 comes last.
    r.m[0] = (1 - 2 * (yy + zz)) * s.x;
    r.m[1] = (2 * (xy + wz)) * s.x;
    r.m[2] = (2 * (xz - wy)) * s.x;
    r.m[3] = 0;
    r.m[4] = (2 * (xy - wz)) * s.y;
    r.m[5] = (1 - 2 * (xx + zz)) * s.y;
    r.m[6] = (2 * (yz + wx)) * s.y;
    r.m[7] = 0;
    r.m[8] = (2 * (xz + wy)) * s.z;
    r.m[9] = (2 * (yz - wx)) * s.z;
    r.m[10] = (1 - 2 * (xx + yy)) * s.z;
    r.m[11] = 0;
    r.m[12] = t.x;
    r.m[13] = t.y;
    r.m[14] = t.z;
    r.m[15] = 1;
    return r;
}

Mat4 Mat4::perspective(float fovYDeg, float aspect, float n, float f) {
    Mat4 r;
    float t = 1.0f / std::tan(fovYDeg * kDegToRad * 0.5f);
    // Entries not assigned below must be 0, including m[15], so that w depends on z alone.
    for (float& v : r.m) v = 0;
    r.m[0] = t / aspect;
    r.m[5] = t;
    // The view looks down -z, and depth maps to -1 at the near plane and 1 at the far one. With n
    // = 1 and f = 3, m[10] = -2 and m[14] = -3: z = -1 gives -1 / 1, and z = -3 gives 3 / 3. n and
    // f must differ.
    r.m[10] = (f + n) / (n - f);
    r.m[11] = -1;
    r.m[14] = 2 * f * n / (n - f);
    return r;
}

Mat4 Mat4::orthographic(float l, float r, float b, float t, float n, float f) {
    Mat4 o;
    // Only the scale and offset entries are written; the others keep what Mat4's default
    // constructor gives them. With l = 0 and r = 800, m[0] = 0.0025 and m[12] = -1, so x runs from
    // -1 to 1.
    o.m[0] = 2 / (r - l);
    o.m[5] = 2 / (t - b);
    o.m[10] = -2 / (f - n);
    o.m[12] = -(r + l) / (r - l);
    o.m[13] = -(t + b) / (t - b);
    o.m[14] = -(f + n) / (f - n);
    return o;
}

Mat4 Mat4::operator*(const Mat4& o) const {
    Mat4 r;
    for (int c = 0; c < 4; ++c) {
        for (int row = 0; row < 4; ++row) {
            float v = 0;
            // Row of this matrix times column c of o, with k * 4 + row stepping along the row in
            // column-major storage.
            for (int k = 0; k < 4; ++k) v += m[k * 4 + row] * o.m[c * 4 + k];
            r.m[c * 4 + row] = v;
        }
    }
    return r;
}

Vec3 Mat4::transformPoint(Vec3 p) const {
    float x = m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12];
    float y = m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13];
    float z = m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14];
    float w = m[3] * p.x + m[7] * p.y + m[11] * p.z + m[15];
    // A projection leaves w different from 1 and needs the divide. When w is 0 there is no finite
    // point, and the undivided values are returned.
    if (w != 0 && w != 1) return {x / w, y / w, z / w};
    return {x, y, z};
}

Mat4 Mat4::inverse() const {
    // Cofactor expansion; the matrices here are small and rarely inverted.
    const float* a = m;
    Mat4 r;
    float* inv = r.m;
    // These sixteen expressions fill r with the transposed cofactors of a; they become the inverse
    // once divided by the determinant.
    inv[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] +
             a[9] * a[7] * a[14] + a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
    inv[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] -
             a[8] * a[7] * a[14] - a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
    inv[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] +
             a[8] * a[7] * a[13] + a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
    inv[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] -
              a[8] * a[6] * a[13] - a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
    inv[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] -
             a[9] * a[3] * a[14] - a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
    inv[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] +
             a[8] * a[3] * a[14] + a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
    inv[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] -
             a[8] * a[3] * a[13] - a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
    inv[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] +
              a[8] * a[2] * a[13] + a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
    inv[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] + a[5] * a[3] * a[14] +
             a[13] * a[2] * a[7] - a[13] * a[3] * a[6];
    inv[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] -
             a[4] * a[3] * a[14] - a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
    inv[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] +
              a[4] * a[3] * a[13] + a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
    inv[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] -
              a[4] * a[2] * a[13] - a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
    inv[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] -
             a[5] * a[3] * a[10] - a[9] * a[2] * a[7] + a[9] * a[3] * a[6];
    inv[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] + a[4] * a[3] * a[10] +
             a[8] * a[2] * a[7] - a[8] * a[3] * a[6];
    inv[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] - a[4] * a[3] * a[9] -
              a[8] * a[1] * a[7] + a[8] * a[3] * a[5];
    inv[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] + a[4] * a[2] * a[9] +
              a[8] * a[1] * a[6] - a[8] * a[2] * a[5];
    // Row 0 of the cofactor result times column 0 of a yields the determinant without further
    // minors.
    float det = a[0] * inv[0] + a[1] * inv[4] + a[2] * inv[8] + a[3] * inv[12];
    // Only a determinant of exactly 0 counts as singular, and the caller gets identity with no
    // other sign of failure.
    if (det == 0) return identity();
    float invDet = 1.0f / det;
    for (int i = 0; i < 16; ++i) inv[i] *= invDet;
    return r;
}

Quat slerp(Quat a, Quat b, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    float cosTheta = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    if (cosTheta < 0) {
        b = {-b.x, -b.y, -b.z, -b.w};
        cosTheta = -cosTheta;
    }
    float wa, wb;
    // Below about 1.8 degrees between the quaternions, sin(theta) is too close to 0 to divide by,
    // and linear weights differ very little.
    if (cosTheta > 0.9995f) {
        wa = 1 - t;
        wb = t;
    } else {
        float theta = std::acos(std::min(cosTheta, 1.0f));
        float sinTheta = std::sin(theta);
        // At theta = 90 degrees and t = 0.5 both weights are about 0.707, which already gives unit
        // length.
        wa = std::sin((1 - t) * theta) / sinTheta;
        wb = std::sin(t * theta) / sinTheta;
    }
    Quat q{a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb};
    return q.normalized();
}

Vec3 moveTowards(Vec3 current, Vec3 target, float maxDistanceDelta) {
    Vec3 to = target - current;
    float sqDistance = dot(to, to);
    // Zero distance is tested separately because a negative step skips the second test and would
    // divide by zero. From x = 0 to x = 10, a step of 3 gives 3, while -3 moves away to -3.
    if (sqDistance == 0 ||
        (maxDistanceDelta >= 0 && sqDistance <= maxDistanceDelta * maxDistanceDelta)) {
        return target;
    }
    return current + to * (maxDistanceDelta / std::sqrt(sqDistance));
}

}  // namespace engine
