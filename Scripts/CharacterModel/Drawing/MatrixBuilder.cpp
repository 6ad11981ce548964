#include "Scripts/CharacterModel/Drawing/MatrixBuilder.h"

#include <cstdio>
#include <string>

namespace Puppet
{
void MatrixBuilder::Reflect(calvex::ClassBuilder<MatrixBuilder>& r)
{
    r.Field("elements", &MatrixBuilder::elements, calvex::FA::Public);
    r.Method(".ctor", &MatrixBuilder::Ctor);
    r.Method("SetIdentity", &MatrixBuilder::SetIdentity);
    r.Method("CopyFrom", &MatrixBuilder::CopyFrom);
    r.Method("Translate", &MatrixBuilder::Translate);
    r.Method("Scale", &MatrixBuilder::Scale);
    r.Method("ToString", &MatrixBuilder::ToString);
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

void MatrixBuilder::CopyFrom(const calvex::Ref<MatrixBuilder>& other)
{
    for (uint32_t i = 0; i < kElementCount; ++i)
        (*elements)[i] = (*other->elements)[i];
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

calvex::Ref<calvex::String> MatrixBuilder::ToString()
{
    std::string text;
    char element[32];
    for (uint32_t row = 0; row < 4; ++row)
    {
        for (uint32_t column = 0; column < 4; ++column)
        {
            std::snprintf(element, sizeof element, column == 0 ? "%.3f" : " %.3f",
                          (*elements)[column * 4 + row]);
            text += element;
        }
        text += '\n';
    }
    return calvex::NewString(std::string_view(text));
}
} // namespace Puppet
