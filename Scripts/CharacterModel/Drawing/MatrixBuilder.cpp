#include "Scripts/CharacterModel/Drawing/MatrixBuilder.h"

namespace Puppet
{
void MatrixBuilder::Reflect(calvex::ClassBuilder<MatrixBuilder>& r)
{
    r.Field("elements", &MatrixBuilder::elements, calvex::FA::Public);
    r.Method(".ctor", &MatrixBuilder::Ctor);
    r.Method("SetIdentity", &MatrixBuilder::SetIdentity);
    r.Method("Translate", &MatrixBuilder::Translate);
    r.Method("Scale", &MatrixBuilder::Scale);
}

void MatrixBuilder::Ctor()
{
    elements = calvex::Array<float>::New(kElementCount);
    SetIdentity();
}

void MatrixBuilder::SetIdentity()
{
    for (uint32_t i = 0; i < kElementCount; ++i)
        (*elements)[i] = i % 5 == 0 ? 1.0f : 0.0f;
}

void MatrixBuilder::Translate(float x, float y, float z)
{
    calvex::Array<float>& m = *elements;
    for (uint32_t row = 0; row < 4; ++row)
        m[12 + row] += m[row] * x + m[4 + row] * y + m[8 + row] * z;
}

void MatrixBuilder::Scale(float x, float y, float z)
{
    calvex::Array<float>& m = *elements;
    for (uint32_t row = 0; row < 4; ++row)
    {
        m[row] *= x;
        m[4 + row] *= y;
        m[8 + row] *= z;
    }
}

OrvelEngine::Matrix4x4 MatrixBuilder::ToMatrix4x4() const
{
    OrvelEngine::Matrix4x4 matrix;
    for (uint32_t i = 0; i < kElementCount; ++i)
        matrix.m[i] = (*elements)[i];
    return matrix;
}
} // namespace Puppet
