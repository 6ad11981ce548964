#pragma once

#include "Platform/Calvex/Calvex.h"
#include "Runtime/Mono/EngineValueTypes.h"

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

    void SetIdentity();
    // The matrix times a translation: column 3 gains column 0 × x, column 1 × y
    // and column 2 × z.
    void Translate(float x, float y, float z);
    // The matrix times a scale: columns 0, 1 and 2 times x, y and z.
    void Scale(float x, float y, float z);
    OrvelEngine::Matrix4x4 ToMatrix4x4() const;
};
} // namespace Puppet
