#pragma once

#include "Platform/Calvex/Calvex.h"

#include <cstdint>

// A two-dimensional affine matrix a model file may carry:
// x' = m00·x + m01·y + m02, y' = m10·x + m11·y + m12. Classify sets what the
// six values make of it: kind bits (1 translation, 2 scale, 4 shear or
// rotation) and type (0 identity, 1 pure translation, -1 anything else),
// comparing the floats exactly with 0 and 1. A new matrix is the identity.
namespace Puppet
{
class AffineMatrix : public calvex::MObject
{
    CALVEX_CLASS(AffineMatrix, calvex::MObject);

    enum KindBits : int32_t
    {
        kTranslation = 1,
        kScale = 2,
        kShear = 4,
    };

    float m00;
    float m10;
    float m01;
    float m11;
    float m02;
    float m12;
    int32_t kindBits;
    int32_t type;

    void Ctor();
    // Starts from the identity, stores the six values, then classifies.
    void Ctor(float a00, float a10, float a01, float a11, float a02, float a12);
    static calvex::Ref<AffineMatrix> New(float a00, float a10, float a01, float a11, float a02, float a12);

    void Classify();
};
} // namespace Puppet
