#pragma once

#include <cmath>
#include <xmmintrin.h>

// The animation runtime's four-float vector and the quaternion arithmetic on
// it. Quaternions are (x, y, z, w) with w the scalar; products are Hamilton
// products written left to right. Every normalisation goes through
// QuatNormalize: a reciprocal-square-root estimate refined by two Newton
// steps, and a zero quaternion becomes the identity, so a sum that received
// nothing stays finite. The sine, cosine and arcsine of root motion are the
// fixed polynomials below (maximum errors about 4e-4 and 1e-3); callers that
// compare against exact math use tolerances of that size.
namespace trovant::math
{

struct alignas(16) float4
{
    float x = 0.0f, y = 0.0f, z = 0.0f, w = 0.0f;

    float4() = default;
    constexpr float4(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
    explicit float4(__m128 v) { _mm_store_ps(&x, v); }
    __m128 m() const { return _mm_load_ps(&x); }
};

constexpr float4 kQuatIdentity{0.0f, 0.0f, 0.0f, 1.0f};

inline float4 operator+(const float4& a, const float4& b)
{
    return float4(_mm_add_ps(a.m(), b.m()));
}
inline float4 operator-(const float4& a, const float4& b)
{
    return float4(_mm_sub_ps(a.m(), b.m()));
}
inline float4 operator-(const float4& a)
{
    return float4(_mm_xor_ps(a.m(), _mm_set1_ps(-0.0f)));
}
inline float4 operator*(const float4& a, const float4& b)
{
    return float4(_mm_mul_ps(a.m(), b.m()));
}
inline float4 operator*(const float4& a, float s)
{
    return float4(_mm_mul_ps(a.m(), _mm_set1_ps(s)));
}
inline float4 operator*(float s, const float4& a)
{
    return a * s;
}
inline float4& operator+=(float4& a, const float4& b)
{
    return a = a + b;
}
inline float4& operator-=(float4& a, const float4& b)
{
    return a = a - b;
}
inline bool operator==(const float4& a, const float4& b)
{
    return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
}

inline float Dot4(const float4& a, const float4& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
}
inline float Length3(const float4& a)
{
    return std::sqrt(a.x * a.x + a.y * a.y + a.z * a.z);
}
inline float4 Cross3(const float4& a, const float4& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x, 0.0f};
}
// Component-wise 1 / a; a zero component gives infinity.
inline float4 Reciprocal(const float4& a)
{
    return float4(_mm_div_ps(_mm_set1_ps(1.0f), a.m()));
}
inline float4 Max4(const float4& a, const float4& b)
{
    return float4(_mm_max_ps(a.m(), b.m()));
}

// 1 / sqrt(d) from the hardware estimate and two Newton steps.
inline float ReciprocalSqrt(float d)
{
    float r = _mm_cvtss_f32(_mm_rsqrt_ss(_mm_set_ss(d)));
    r = r * (1.5f - 0.5f * d * r * r);
    return r * (1.5f - 0.5f * d * r * r);
}

inline float4 QuatConj(const float4& q)
{
    return {-q.x, -q.y, -q.z, q.w};
}

inline float4 QuatMul(const float4& a, const float4& b)
{
    return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
            a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

// q / |q|; the zero quaternion gives the identity.
inline float4 QuatNormalize(const float4& q)
{
    const float d = Dot4(q, q);
    return d > 0.0f ? q * ReciprocalSqrt(d) : kQuatIdentity;
}

// b negated when its dot product with a is negative, so that a sum of the two
// takes the shorter way round.
inline float4 QuatAlign(const float4& a, const float4& b)
{
    return Dot4(a, b) < 0.0f ? -b : b;
}

// The rotation q weighted by t: normalise(t x, t y, t z, w).
inline float4 QuatWeight(const float4& q, float t)
{
    return QuatNormalize({t * q.x, t * q.y, t * q.z, q.w});
}

// v rotated by the unit quaternion q: v + 2w(u x v) + 2u x (u x v). The w of
// the result is v's.
inline float4 QuatRotate(const float4& q, const float4& v)
{
    const float4 u{q.x, q.y, q.z, 0.0f};
    const float4 uv = Cross3(u, v);
    const float4 uuv = Cross3(u, uv);
    return {v.x + 2.0f * (q.w * uv.x + uuv.x), v.y + 2.0f * (q.w * uv.y + uuv.y),
            v.z + 2.0f * (q.w * uv.z + uuv.z), v.w};
}

// The root motion's polynomial sine and cosine of an angle in radians.
float PolySin(float angle);
float PolyCos(float angle);
// The root motion's polynomial arcsine; s is clamped to [0, 1] first, as an
// estimate-normalised length can exceed 1 by rounding.
float PolyAsin(float s);

} // namespace trovant::math
