/*
 * Converts between and composes transforms held either as translation, rotation and scale or as
 * three axis columns with a translation. The InvMul functions express g relative to p, so
 * AffineMul(p, AffineInvMul(p, g)) gives g back, up to rounding, when p can be inverted.
 */
#include "Runtime/Animation/Runtime/Xform.h"

namespace trovant::math
{
namespace
{

// The axes of m combined with v's x, y and z.
float4 Combine(const affine& m, const float4& v)
{
    return float4(
        _mm_add_ps(_mm_add_ps(_mm_mul_ps(m.x.m(), _mm_set1_ps(v.x)), _mm_mul_ps(m.y.m(), _mm_set1_ps(v.y))),
                   _mm_mul_ps(m.z.m(), _mm_set1_ps(v.z))));
}

// 1 / d from the hardware estimate refined by two Newton steps.
float RefinedReciprocal(float d)
{
    // Each step roughly squares the estimate's relative error, which starts near 2^-12.
    float r = _mm_cvtss_f32(_mm_rcp_ss(_mm_set_ss(d)));
    r = r * (2.0f - d * r);
    return r * (2.0f - d * r);
}

} // namespace

xform XformInvMul(const xform& p, const xform& g)
{
    const float4 inverseScale = Reciprocal(p.s);
    xform r;
    // Undoes p in reverse order: translation, rotation, then scale. An offset of 4 along x under
    // an unrotated p of scale 2 becomes 2.
    r.t = inverseScale * QuatRotate(QuatConj(p.q), g.t - p.t);
    r.q = QuatNormalize(QuatMul(QuatConj(p.q), g.q));
    r.s = g.s * inverseScale;
    return r;
}

affine XformToAffine(const xform& x)
{
    const float4& q = x.q;
    affine m;
    // The formula assumes a unit quaternion; each column is a rotated axis times its scale.
    m.x = float4(1.0f - 2.0f * (q.y * q.y + q.z * q.z), 2.0f * (q.x * q.y + q.z * q.w),
                 2.0f * (q.x * q.z - q.y * q.w), 0.0f) *
          x.s.x;
    m.y = float4(2.0f * (q.x * q.y - q.z * q.w), 1.0f - 2.0f * (q.x * q.x + q.z * q.z),
                 2.0f * (q.y * q.z + q.x * q.w), 0.0f) *
          x.s.y;
    m.z = float4(2.0f * (q.x * q.z + q.y * q.w), 2.0f * (q.y * q.z - q.x * q.w),
                 1.0f - 2.0f * (q.x * q.x + q.y * q.y), 0.0f) *
          x.s.z;
    m.t = x.t;
    return m;
}

affine AffineMul(const affine& p, const affine& l)
{
    affine r;
    r.x = Combine(p, l.x);
    r.y = Combine(p, l.y);
    r.z = Combine(p, l.z);
    // Only the translation gains p.t, since axes are directions.
    r.t = p.t + Combine(p, l.t);
    return r;
}

affine AffineInvMul(const affine& p, const affine& g)
{
    // The inverse's rows are the cross products of p's axes over the determinant.
    const float4 r0 = Cross3(p.y, p.z), r1 = Cross3(p.z, p.x), r2 = Cross3(p.x, p.y);
    const float det = Dot4(p.x, r0);
    affine inverse;
    // A nearly flat or tiny p skips the division and leaves inverse as constructed; a uniform
    // scale of 0.005 already does, with a determinant of 1.25e-7.
    if (std::fabs(det) >= 1e-6f)
    {
        const float invDet = RefinedReciprocal(det);
        // Columns of the inverse from its rows.
        inverse.x = float4(r0.x, r1.x, r2.x, 0.0f) * invDet;
        inverse.y = float4(r0.y, r1.y, r2.y, 0.0f) * invDet;
        inverse.z = float4(r0.z, r1.z, r2.z, 0.0f) * invDet;
    }
    affine r;
    r.x = Combine(inverse, g.x);
    r.y = Combine(inverse, g.y);
    r.z = Combine(inverse, g.z);
    r.t = Combine(inverse, g.t - p.t);
    return r;
}

float4 QuatFromAxes(const float4& x, const float4& y, const float4& z)
{
    const float trace = x.x + y.y + z.z;
    float4 q;
    // Branching on the largest term keeps s well above 0 for orthonormal axes. A half turn about x
    // has trace -1, takes the x branch with s = 4 and gives (1, 0, 0, 0).
    if (trace > 0.0f)
    {
        const float s = std::sqrt(trace + 1.0f) * 2.0f;
        q = {(y.z - z.y) / s, (z.x - x.z) / s, (x.y - y.x) / s, 0.25f * s};
    }
    else if (x.x > y.y && x.x > z.z)
    {
        const float s = std::sqrt(1.0f + x.x - y.y - z.z) * 2.0f;
        q = {0.25f * s, (y.x + x.y) / s, (z.x + x.z) / s, (y.z - z.y) / s};
    }
    else if (y.y > z.z)
    {
        const float s = std::sqrt(1.0f + y.y - x.x - z.z) * 2.0f;
        q = {(y.x + x.y) / s, 0.25f * s, (z.y + y.z) / s, (z.x - x.z) / s};
    }
    else
    {
        const float s = std::sqrt(1.0f + z.z - x.x - y.y) * 2.0f;
        q = {(z.x + x.z) / s, (z.y + y.z) / s, 0.25f * s, (x.y - y.x) / s};
    }
    return QuatNormalize(q);
}

} // namespace trovant::math
