#pragma once

#include "Platform/Calvex/Calvex.h"

// The framework's 4 × 4 matrix for placing a model in two dimensions: `tr`
// holds 16 floats column-major (row r, column c at r + 4c; 12, 13, 14 the
// translation) and a new matrix is the identity. "Mult" operations
// pre-multiply (the new transformation acts after the existing one);
// Rotate post-multiplies. Mul accepts its destination as one of its
// operands. Arrays shorter than 16 raise IndexOutOfRangeException, null ones
// NullReferenceException; SetMatrix alone ignores an argument that is not 16
// values long. Independent of the engine's matrix type.
namespace Puppet
{
class Matrix44 : public calvex::MObject
{
    CALVEX_CLASS(Matrix44, calvex::MObject);

public:
    using Values = calvex::Array<float>;
    static constexpr int32_t kCount = 16;

    calvex::Ref<Values> tr;

    void Ctor();
    void Ctor(const calvex::Ref<Values>& values);

    void Identity();
    calvex::Ref<Values> GetArray() const { return tr; }
    calvex::Ref<Values> GetCopyMatrix() const;
    void SetMatrix(const calvex::Ref<Values>& values);
    float GetXScale() const;
    float GetYScale() const;
    float TransformX(float x) const;
    float TransformY(float y) const;
    float InvertTransformX(float x) const;
    float InvertTransformY(float y) const;

    // dst = a × b.
    static void Mul(const calvex::Ref<Values>& a, const calvex::Ref<Values>& b,
                    const calvex::Ref<Values>& dst);
    static void Mul(const calvex::Ref<Matrix44>& a, const calvex::Ref<Matrix44>& b,
                    const calvex::Ref<Matrix44>& dst);

    void MultTranslate(float x, float y);
    void MultTranslate(float x, float y, float z);
    // Overwrite the translation.
    void Translate(float x, float y);
    void Translate(float x, float y, float z);
    void TranslateX(float x);
    void TranslateY(float y);
    void MultScale(float sx, float sy);
    void MultScale(float sx, float sy, float sz);
    // Overwrite the diagonal's scales.
    void Scale(float sx, float sy);
    void Scale(float sx, float sy, float sz);
    void RotateX(float sine, float cosine);
    void RotateY(float sine, float cosine);
    void RotateZ(float sine, float cosine);
    void Rotate(float degrees, float x, float y, float z);
    // The axis is the array's first three values.
    void Rotate(float degrees, const calvex::Ref<Values>& axis);
    // The rotation about the axis as given (not normalised).
    static calvex::Ref<Matrix44> RotationMatrix(float degrees, float x, float y, float z);

    // Row by row, four formatted elements and a line break each.
    calvex::Ref<calvex::String> ToString();

protected:
    // tr's elements, raising IndexOutOfRangeException when tr is shorter than 16.
    float* Elements() const;

private:
    // tr = m × tr.
    void PreMultiply(const float (&m)[kCount]);
};
} // namespace Puppet
