#pragma once

#include "Runtime/Animation/Runtime/Float4.h"

// A decomposed transform (translation, rotation quaternion, scale) and the
// affine matrix of four columns, with the compositions the skeleton and the
// human pose use. Compositions are single precision; rotations of results are
// normalised (Float4.h).
namespace trovant::math
{

struct xform
{
    float4 t{0.0f, 0.0f, 0.0f, 0.0f};
    float4 q = kQuatIdentity;
    float4 s{1.0f, 1.0f, 1.0f, 1.0f};

    static const char* GetTypeString() { return "xform"; }
    template <typename TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(t, "t");
        transfer.Transfer(q, "q");
        transfer.Transfer(s, "s");
    }
};

// Columns: the x, y and z axes, each scaled by the transform's scale (w 0),
// and the translation; the fourth row is not stored.
struct affine
{
    float4 x{1.0f, 0.0f, 0.0f, 0.0f};
    float4 y{0.0f, 1.0f, 0.0f, 0.0f};
    float4 z{0.0f, 0.0f, 1.0f, 0.0f};
    float4 t{0.0f, 0.0f, 0.0f, 0.0f};
};

// p o l: l expressed in p's space (p the parent). Inline: skeleton passes
// chain it node after node.
inline xform XformMul(const xform& p, const xform& l)
{
    xform r;
    r.t = p.t + QuatRotate(p.q, p.s * l.t);
    r.q = QuatNormalize(QuatMul(p.q, l.q));
    r.s = p.s * l.s;
    return r;
}
// p^-1 o g: the local transform whose composition with p gives g. A zero
// scale component of p gives infinite or not-a-number components.
xform XformInvMul(const xform& p, const xform& g);

affine XformToAffine(const xform& x);
// The unit quaternion of the rotation whose matrix has the orthonormal
// columns x, y, z.
float4 QuatFromAxes(const float4& x, const float4& y, const float4& z);
// p x l on the affine parts.
affine AffineMul(const affine& p, const affine& l);
// p^-1 x g; a p whose 3x3 determinant is below 1e-6 in magnitude counts as
// the identity for its axes (its translation is still removed).
affine AffineInvMul(const affine& p, const affine& g);

} // namespace trovant::math
