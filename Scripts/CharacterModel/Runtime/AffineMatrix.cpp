/*
 * Stores six matrix values and sorts them into kind bits and a type. The classification is taken
 * once, in the value constructor, so code that assigns the elements directly must call Classify
 * again to keep both fields true.
 */
#include "Scripts/CharacterModel/Runtime/AffineMatrix.h"

namespace Puppet
{
void AffineMatrix::Reflect(calvex::ClassBuilder<AffineMatrix>& r)
{
    constexpr uint16_t kPublic = calvex::FA::Public;
    r.Field("m00", &AffineMatrix::m00, kPublic);
    r.Field("m10", &AffineMatrix::m10, kPublic);
    r.Field("m01", &AffineMatrix::m01, kPublic);
    r.Field("m11", &AffineMatrix::m11, kPublic);
    r.Field("m02", &AffineMatrix::m02, kPublic);
    r.Field("m12", &AffineMatrix::m12, kPublic);
    r.Field("kindBits", &AffineMatrix::kindBits, kPublic);
    r.Field("type", &AffineMatrix::type, kPublic);
    using Identity = void (AffineMatrix::*)();
    using Values = void (AffineMatrix::*)(float, float, float, float, float, float);
    // The casts pick one overload each, as the bare name Ctor would be ambiguous.
    r.Method(".ctor", static_cast<Identity>(&AffineMatrix::Ctor));
    r.Method(".ctor", static_cast<Values>(&AffineMatrix::Ctor));
    r.Method("Classify", &AffineMatrix::Classify);
}

void AffineMatrix::Ctor()
{
    m00 = 1.0f;
    m10 = 0.0f;
    m01 = 0.0f;
    m11 = 1.0f;
    m02 = 0.0f;
    m12 = 0.0f;
    kindBits = 0;
    type = 0;
}

void AffineMatrix::Ctor(float a00, float a10, float a01, float a11, float a02, float a12)
{
    Ctor();
    m00 = a00;
    m10 = a10;
    m01 = a01;
    m11 = a11;
    m02 = a02;
    m12 = a12;
    Classify();
}

calvex::Ref<AffineMatrix> AffineMatrix::New(float a00, float a10, float a01, float a11, float a02, float a12)
{
    return calvex::New<AffineMatrix>(a00, a10, a01, a11, a02, a12);
}

void AffineMatrix::Classify()
{
    const int32_t translation = m02 != 0.0f || m12 != 0.0f ? kTranslation : 0;
    // With off-diagonal values the diagonal is compared with 0, not 1. A quarter turn has a zero
    // diagonal and gets 4; a turn by 45 degrees gets 6, or 7 with a translation.
    if (m01 != 0.0f || m10 != 0.0f)
    {
        kindBits = kShear | (m00 != 0.0f || m11 != 0.0f ? kScale : 0) | translation;
        type = -1;
    }
    else if (m00 != 1.0f || m11 != 1.0f)
    {
        kindBits = kScale | translation;
        type = -1;
    }
    else
    {
        kindBits = translation;
        // The translation bit has the value 1, so it serves directly as the type: 1 when moved, 0
        // for the identity.
        type = translation;
    }
}
} // namespace Puppet
