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

    static const char* GetTypeString() { return "float4"; }
    template <typename TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(x, "x");
        transfer.Transfer(y, "y");
        transfer.Transfer(z, "z");
        transfer.Transfer(w, "w");
    }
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
    const __m128 m = _mm_mul_ps(a.m(), b.m());
    const __m128 pairs = _mm_add_ps(m, _mm_movehl_ps(m, m));
    return _mm_cvtss_f32(_mm_add_ss(pairs, _mm_shuffle_ps(pairs, pairs, _MM_SHUFFLE(1, 1, 1, 1))));
}
inline float Length3(const float4& a)
{
    return std::sqrt(a.x * a.x + a.y * a.y + a.z * a.z);
}
// The cross product of the x, y, z parts; w is 0 for finite inputs.
inline float4 Cross3(const float4& a, const float4& b)
{
    const __m128 am = a.m(), bm = b.m();
    const __m128 ayzx = _mm_shuffle_ps(am, am, _MM_SHUFFLE(3, 0, 2, 1));
    const __m128 byzx = _mm_shuffle_ps(bm, bm, _MM_SHUFFLE(3, 0, 2, 1));
    const __m128 c = _mm_sub_ps(_mm_mul_ps(am, byzx), _mm_mul_ps(ayzx, bm));
    return float4(_mm_shuffle_ps(c, c, _MM_SHUFFLE(3, 0, 2, 1)));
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

// 1 / sqrt(d) from the hardware estimate and two Newton steps, each written
// as 1.5 r - (d r / 2)(r r) so that its products run side by side.
inline float ReciprocalSqrt(float d)
{
    const float half = 0.5f * d;
    float r = _mm_cvtss_f32(_mm_rsqrt_ss(_mm_set_ss(d)));
    r = 1.5f * r - (half * r) * (r * r);
    return 1.5f * r - (half * r) * (r * r);
}

inline float4 QuatConj(const float4& q)
{
    return {-q.x, -q.y, -q.z, q.w};
}

inline float4 QuatMul(const float4& a, const float4& b)
{
    const __m128 am = a.m(), bm = b.m();
    const __m128 flipW = _mm_set_ps(-0.0f, 0.0f, 0.0f, 0.0f);
    const __m128 r0 = _mm_mul_ps(_mm_shuffle_ps(am, am, _MM_SHUFFLE(3, 3, 3, 3)), bm);
    const __m128 r1 = _mm_mul_ps(_mm_shuffle_ps(am, am, _MM_SHUFFLE(0, 2, 1, 0)),
                                 _mm_shuffle_ps(bm, bm, _MM_SHUFFLE(0, 3, 3, 3)));
    const __m128 r2 = _mm_mul_ps(_mm_shuffle_ps(am, am, _MM_SHUFFLE(1, 0, 2, 1)),
                                 _mm_shuffle_ps(bm, bm, _MM_SHUFFLE(1, 1, 0, 2)));
    const __m128 r3 = _mm_mul_ps(_mm_shuffle_ps(am, am, _MM_SHUFFLE(2, 1, 0, 2)),
                                 _mm_shuffle_ps(bm, bm, _MM_SHUFFLE(2, 0, 2, 1)));
    return float4(_mm_sub_ps(_mm_add_ps(r0, _mm_xor_ps(_mm_add_ps(r1, r2), flipW)), r3));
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

// v rotated by the unit quaternion q: v + 2w(u x v) + 2u x (u x v), u the
// vector part. The w of the result is v's.
inline float4 QuatRotate(const float4& q, const float4& v)
{
    const float4 t = Cross3(q, v) * 2.0f;
    return float4(_mm_add_ps(_mm_add_ps(v.m(), _mm_mul_ps(_mm_set1_ps(q.w), t.m())), Cross3(q, t).m()));
}

// The root motion's polynomial sine and cosine of an angle in radians.
float PolySin(float angle);
float PolyCos(float angle);
// The root motion's polynomial arcsine; s is clamped to [0, 1] first, as an
// estimate-normalised length can exceed 1 by rounding.
float PolyAsin(float s);

} // namespace trovant::math
