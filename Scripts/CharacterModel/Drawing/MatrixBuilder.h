#pragma once

#include "Platform/Calvex/Calvex.h"
#include "Runtime/Mono/EngineValueTypes.h"

#include <cstdint>
#include <cstring>

// A 4 × 4 matrix built up by multiplying on the right, as the mask pass
// composes the matrices that place a clip context's masks into its cell:
// 16 floats, column-major (element column × 4 + row), the identity when made.
// Translate and Scale apply to points before what is already there.
namespace Puppet
{
class MatrixBuilder : public calvex::MObject
{
    CALVEX_CLASS(MatrixBuilder, calvex::MObject);

public:
    static constexpr int32_t kElementCount = 16;

    calvex::Ref<calvex::Array<float>> elements;

    void Ctor();

    // Inline, as are the steps below: the mask pass composes two matrices of
    // several steps per clip context every frame.
    void SetIdentity()
    {
        float* m = elements->Elements();
        for (uint32_t i = 0; i < kElementCount; ++i)
            m[i] = i % 5 == 0 ? 1.0f : 0.0f;
    }
    // The matrix times a translation: column 3 gains column 0 × x, column 1 × y
    // and column 2 × z.
    void Translate(float x, float y, float z)
    {
        float* m = elements->Elements();
        for (uint32_t row = 0; row < 4; ++row)
            m[12 + row] += m[row] * x + m[4 + row] * y + m[8 + row] * z;
    }
    // The matrix times a scale: columns 0, 1 and 2 times x, y and z.
    void Scale(float x, float y, float z)
    {
        float* m = elements->Elements();
        for (uint32_t row = 0; row < 4; ++row)
        {
            m[row] *= x;
            m[4 + row] *= y;
            m[8 + row] *= z;
        }
    }
    OrvelEngine::Matrix4x4 ToMatrix4x4() const
    {
        OrvelEngine::Matrix4x4 matrix;
        std::memcpy(matrix.m, elements->Elements(), sizeof(matrix.m));
        return matrix;
    }
};
static_assert(sizeof(OrvelEngine::Matrix4x4::m) == MatrixBuilder::kElementCount * sizeof(float));
} // namespace Puppet
