#pragma once

#include "Runtime/Graphics/Device/BuiltinShaderParamNames.h"
#include "Runtime/Graphics/Device/TextureID.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Math/Vector4f.h"

#include <cstddef>
#include <cstdint>

// The texture a built-in texture parameter is bound to.
struct BuiltinTextureValue
{
    TextureID texture;
    int32_t reserved = 0;
    // 2 two-dimensional, 3 volume, 4 cube, 5 any.
    int32_t dimension = 5;
    int32_t samplerValue = -1;
};

// The current value of every built-in shader parameter, one block inside
// every device. Built-in property identifiers index these arrays directly;
// the indices are the positions in the built-in name lists. A new block has
// all vectors and matrices zero except x = 1 of the eight light positions,
// and every texture {none, 0, dimension 5, sampler -1}.
class BuiltinShaderParamValues
{
public:
    BuiltinShaderParamValues();

    Vector4f& GetVector(int32_t index) { return m_Vectors[index]; }
    const Vector4f& GetVector(int32_t index) const { return m_Vectors[index]; }
    void SetVector(int32_t index, const Vector4f& value) { m_Vectors[index] = value; }
    Matrix4x4f& GetMatrix(int32_t index) { return m_Matrices[index]; }
    const Matrix4x4f& GetMatrix(int32_t index) const { return m_Matrices[index]; }
    void SetMatrix(int32_t index, const Matrix4x4f& value) { m_Matrices[index] = value; }
    BuiltinTextureValue& GetTexture(int32_t index) { return m_Textures[index]; }
    const BuiltinTextureValue& GetTexture(int32_t index) const { return m_Textures[index]; }
    void SetTexture(int32_t index, const BuiltinTextureValue& value) { m_Textures[index] = value; }

private:
    Vector4f m_Vectors[kBuiltinVectorCount];
    Matrix4x4f m_Matrices[kBuiltinMatrixCount];
    BuiltinTextureValue m_Textures[kBuiltinTextureCount];

    friend struct BuiltinShaderParamValuesLayout;
};

// The block's layout is shared with the threaded path, which copies it whole.
struct BuiltinShaderParamValuesLayout
{
    static constexpr size_t kVectorsOffset = 0;
    static constexpr size_t kMatricesOffset = 1888;
    static constexpr size_t kTexturesOffset = 2976;
    static constexpr size_t kSize = 3360;
    static_assert(sizeof(Vector4f) == 16 && sizeof(Matrix4x4f) == 64 && sizeof(BuiltinTextureValue) == 16);
    static_assert(offsetof(BuiltinShaderParamValues, m_Matrices) == kMatricesOffset);
    static_assert(offsetof(BuiltinShaderParamValues, m_Textures) == kTexturesOffset);
    static_assert(sizeof(BuiltinShaderParamValues) == kSize);
};

// A per-object matrix parameter of a GPU program: where its value goes.
struct BuiltinMatrixParamBinding
{
    int32_t location = -1;
    int16_t rowCount = 0;
    int16_t columnCount = 0;
    int32_t constantBufferValue = -1;
};

// A program's per-object matrix parameters, indexed by per-object matrix.
struct BuiltinPerObjectMatrixParams
{
    BuiltinMatrixParamBinding params[kBuiltinPerObjectMatrixCount];
};

// When name is a per-object matrix, records the binding at its index and
// answers true; otherwise answers false and leaves the table alone.
bool AddBuiltinPerObjectMatrixParam(BuiltinPerObjectMatrixParams& table, const char* name, int32_t location,
                                    int16_t rowCount, int16_t columnCount, int32_t constantBufferValue);
