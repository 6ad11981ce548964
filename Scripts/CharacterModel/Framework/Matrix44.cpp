/*
 * Builds, combines and applies 4 × 4 transforms kept in one array of floats. The Mult methods and
 * RotateX, RotateY and RotateZ fill a local matrix and hand it to PreMultiply, while Rotate
 * multiplies from the other side, so the order of calls changes the result. Translate and Scale
 * overwrite single elements instead of composing. TransformX, TransformY and their inverses read
 * one diagonal element and one translation element, so they describe a matrix that scales and
 * moves but does not rotate.
 */
#include "Scripts/CharacterModel/Framework/Matrix44.h"

#include "Scripts/CharacterModel/CharacterTexts.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

namespace Puppet
{
namespace
{
constexpr float kDegreesToRadians = 0.017453292f;

// Checking index 15 proves that all 16 elements exist, because the raw pointer returned here
// carries no bounds check of its own.
float* ElementsOf(const calvex::Ref<Matrix44::Values>& values)
{
    values->CheckIndex(Matrix44::kCount - 1);
    return values->Elements();
}

// Into a fresh array first, so that dst may be a or b.
void MulInto(const float* a, const float* b, float* dst)
{
    float result[Matrix44::kCount];
    // Row i, column j lives at i + 4j. Element 12 of the result is a[0]·b[12] + a[4]·b[13] +
    // a[8]·b[14] + a[12]·b[15], so if a only scales x by 2 and b moves it by 3, the product moves
    // it by 6.
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
        {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k)
                sum += a[i + 4 * k] * b[k + 4 * j];
            result[i + 4 * j] = sum;
        }
    std::copy(result, result + Matrix44::kCount, dst);
}

void SetIdentity(float* m)
{
    // Row r, column r lies at r + 4r = 5r, so the multiples of 5 (0, 5, 10, 15) are the diagonal.
    for (int i = 0; i < Matrix44::kCount; ++i)
        m[i] = i % 5 == 0 ? 1.0f : 0.0f;
}
} // namespace

void Matrix44::Reflect(calvex::ClassBuilder<Matrix44>& r)
{
    using calvex::FA::Public;
    using Ref = calvex::Ref<Matrix44>;
    using ValuesRef = calvex::Ref<Values>;
    r.Field("tr", &Matrix44::tr, Public);
    r.Method(".ctor", static_cast<void (Matrix44::*)()>(&Matrix44::Ctor));
    r.Method(".ctor", static_cast<void (Matrix44::*)(const ValuesRef&)>(&Matrix44::Ctor));
    r.Method("Identity", &Matrix44::Identity);
    r.Method("GetArray", &Matrix44::GetArray);
    r.Method("GetCopyMatrix", &Matrix44::GetCopyMatrix);
    r.Method("SetMatrix", &Matrix44::SetMatrix);
    r.Method("GetXScale", &Matrix44::GetXScale);
    r.Method("GetYScale", &Matrix44::GetYScale);
    r.Method("TransformX", &Matrix44::TransformX);
    r.Method("TransformY", &Matrix44::TransformY);
    r.Method("InvertTransformX", &Matrix44::InvertTransformX);
    r.Method("InvertTransformY", &Matrix44::InvertTransformY);
    r.Method("Mul",
             static_cast<void (*)(const ValuesRef&, const ValuesRef&, const ValuesRef&)>(&Matrix44::Mul));
    r.Method("Mul", static_cast<void (*)(const Ref&, const Ref&, const Ref&)>(&Matrix44::Mul));
    r.Method("MultTranslate", static_cast<void (Matrix44::*)(float, float)>(&Matrix44::MultTranslate));
    r.Method("MultTranslate", static_cast<void (Matrix44::*)(float, float, float)>(&Matrix44::MultTranslate));
    r.Method("Translate", static_cast<void (Matrix44::*)(float, float)>(&Matrix44::Translate));
    r.Method("Translate", static_cast<void (Matrix44::*)(float, float, float)>(&Matrix44::Translate));
    r.Method("TranslateX", &Matrix44::TranslateX);
    r.Method("TranslateY", &Matrix44::TranslateY);
    r.Method("MultScale", static_cast<void (Matrix44::*)(float, float)>(&Matrix44::MultScale));
    r.Method("MultScale", static_cast<void (Matrix44::*)(float, float, float)>(&Matrix44::MultScale));
    r.Method("Scale", static_cast<void (Matrix44::*)(float, float)>(&Matrix44::Scale));
    r.Method("Scale", static_cast<void (Matrix44::*)(float, float, float)>(&Matrix44::Scale));
    r.Method("RotateX", &Matrix44::RotateX);
    r.Method("RotateY", &Matrix44::RotateY);
    r.Method("RotateZ", &Matrix44::RotateZ);
    r.Method("Rotate", static_cast<void (Matrix44::*)(float, float, float, float)>(&Matrix44::Rotate));
    r.Method("Rotate", static_cast<void (Matrix44::*)(float, const ValuesRef&)>(&Matrix44::Rotate));
    r.Method("RotationMatrix", &Matrix44::RotationMatrix);
    r.Method("ToString", &Matrix44::ToString, calvex::MA::Public | calvex::MA::Virtual);
}

void Matrix44::Ctor()
{
    tr = Values::New(kCount);
    Identity();
}

void Matrix44::Ctor(const calvex::Ref<Values>& values)
{
    // The identity comes first because SetMatrix compares lengths with tr, which must exist by
    // then. An argument it ignores therefore leaves a usable identity.
    Ctor();
    SetMatrix(values);
}

float* Matrix44::Elements() const
{
    return ElementsOf(tr);
}

void Matrix44::Identity()
{
    SetIdentity(Elements());
}

// The caller gets an array of its own, whereas GetArray hands out tr itself, so writes through
// that one change this matrix.
calvex::Ref<Matrix44::Values> Matrix44::GetCopyMatrix() const
{
    const float* m = Elements();
    calvex::Ref<Values> copy = Values::New(kCount);
    std::copy(m, m + kCount, copy->Elements());
    return copy;
}

void Matrix44::SetMatrix(const calvex::Ref<Values>& values)
{
    if (values.IsNull() || values->Length() != tr->Length())
        return;
    std::copy(values->Elements(), values->Elements() + values->Length(), Elements());
}

float Matrix44::GetXScale() const
{
    return Elements()[0];
}

float Matrix44::GetYScale() const
{
    return Elements()[5];
}

// The share of y in m[4] is left out, so the result is exact only while m[4] is 0, as it stays
// under scaling and translation.
float Matrix44::TransformX(float x) const
{
    const float* m = Elements();
    return m[0] * x + m[12];
}

float Matrix44::TransformY(float y) const
{
    const float* m = Elements();
    return m[5] * y + m[13];
}

// Undoes TransformX: with scale 2 and translation 1, x = 5 gives (5 − 1) / 2 = 2. A scale of 0 has
// no inverse, and the division then yields infinity or NaN.
float Matrix44::InvertTransformX(float x) const
{
    const float* m = Elements();
    return (x - m[12]) / m[0];
}

float Matrix44::InvertTransformY(float y) const
{
    const float* m = Elements();
    return (y - m[13]) / m[5];
}

// All three lengths are checked before MulInto starts, so a short array raises with dst unchanged.
void Matrix44::Mul(const calvex::Ref<Values>& a, const calvex::Ref<Values>& b, const calvex::Ref<Values>& dst)
{
    MulInto(ElementsOf(a), ElementsOf(b), ElementsOf(dst));
}

void Matrix44::Mul(const calvex::Ref<Matrix44>& a, const calvex::Ref<Matrix44>& b,
                   const calvex::Ref<Matrix44>& dst)
{
    MulInto(a->Elements(), b->Elements(), dst->Elements());
}

void Matrix44::PreMultiply(const float (&m)[kCount])
{
    float* own = Elements();
    MulInto(m, own, own);
}

void Matrix44::MultTranslate(float x, float y)
{
    MultTranslate(x, y, 0.0f);
}

// The offset is not scaled by what tr already holds: with an x scale of 2, an x of 3 adds 3 to
// m[12], not 6. Repeated calls add up.
void Matrix44::MultTranslate(float x, float y, float z)
{
    float m[kCount];
    SetIdentity(m);
    m[12] = x;
    m[13] = y;
    m[14] = z;
    PreMultiply(m);
}

void Matrix44::Translate(float x, float y)
{
    float* m = Elements();
    m[12] = x;
    m[13] = y;
}

void Matrix44::Translate(float x, float y, float z)
{
    Translate(x, y);
    Elements()[14] = z;
}

void Matrix44::TranslateX(float x)
{
    Elements()[12] = x;
}

void Matrix44::TranslateY(float y)
{
    Elements()[13] = y;
}

void Matrix44::MultScale(float sx, float sy)
{
    MultScale(sx, sy, 1.0f);
}

// Scales the existing translation too: m[0] = 2 and m[12] = 3 become 4 and 6 for sx = 2, where
// Scale would leave them at 2 and 3.
void Matrix44::MultScale(float sx, float sy, float sz)
{
    float m[kCount];
    SetIdentity(m);
    m[0] = sx;
    m[5] = sy;
    m[10] = sz;
    PreMultiply(m);
}

void Matrix44::Scale(float sx, float sy)
{
    float* m = Elements();
    m[0] = sx;
    m[5] = sy;
}

void Matrix44::Scale(float sx, float sy, float sz)
{
    Scale(sx, sy);
    Elements()[10] = sz;
}

// Both values must belong to one angle, so that their squares sum to 1; otherwise the y-z plane is
// stretched as well. Sine 1 with cosine 0 takes y to z and z to −y.
void Matrix44::RotateX(float sine, float cosine)
{
    float m[kCount];
    SetIdentity(m);
    m[5] = cosine;
    m[6] = sine;
    m[9] = -sine;
    m[10] = cosine;
    PreMultiply(m);
}

// The minus sits on the lower term here, because a positive angle turns z towards x: sine 1 with
// cosine 0 takes z to x and x to −z.
void Matrix44::RotateY(float sine, float cosine)
{
    float m[kCount];
    SetIdentity(m);
    m[0] = cosine;
    m[2] = -sine;
    m[8] = sine;
    m[10] = cosine;
    PreMultiply(m);
}

void Matrix44::RotateZ(float sine, float cosine)
{
    float m[kCount];
    SetIdentity(m);
    m[0] = cosine;
    m[1] = sine;
    m[4] = -sine;
    m[5] = cosine;
    PreMultiply(m);
}

// The rotation has no translation, so tr × rotation keeps m[12] to m[14] and turns the model about
// its own origin. RotateZ, by contrast, turns the translation too.
void Matrix44::Rotate(float degrees, float x, float y, float z)
{
    const calvex::Ref<Matrix44> rotation = RotationMatrix(degrees, x, y, z);
    float* own = Elements();
    MulInto(own, rotation->Elements(), own);
}

void Matrix44::Rotate(float degrees, const calvex::Ref<Values>& axis)
{
    axis->CheckIndex(2);
    const float* v = axis->Elements();
    Rotate(degrees, v[0], v[1], v[2]);
}

// The axis-angle formula, with g = 1 − cos; it is a pure rotation only for an axis of length 1.
// For 90° about (0, 0, 1), s = 1, c ≈ 0 and g ≈ 1, so m[0] ≈ 0, m[1] = 1, m[4] = −1 and m[10] = c
// + g = 1, the same as RotateZ(1, 0).
calvex::Ref<Matrix44> Matrix44::RotationMatrix(float degrees, float x, float y, float z)
{
    const double a = degrees * kDegreesToRadians;
    const float s = static_cast<float>(std::sin(a));
    const float c = static_cast<float>(std::cos(a));
    const float g = 1.0f - c;
    calvex::Ref<Matrix44> rotation = calvex::New<Matrix44>();
    float* m = rotation->Elements();
    std::fill(m, m + kCount, 0.0f);
    m[0] = c + x * x * g;
    m[1] = s * z + x * y * g;
    m[2] = x * z * g - s * y;
    m[4] = x * y * g - s * z;
    m[5] = c + y * y * g;
    m[6] = s * x + y * z * g;
    m[8] = s * y + x * z * g;
    m[9] = y * z * g - s * x;
    m[10] = c + z * z * g;
    m[15] = 1.0f;
    return rotation;
}

calvex::Ref<calvex::String> Matrix44::ToString()
{
    const float* m = Elements();
    std::string text;
    // Columns are contiguous in memory but rows are printed, so the first line shows elements 0,
    // 4, 8 and 12, ending with the x translation.
    for (int row = 0; row < 4; ++row)
    {
        for (int column = 0; column < 4; ++column)
        {
            char element[64];
            std::snprintf(element, sizeof element, kMatrixElementFormat,
                          static_cast<double>(m[row + 4 * column]));
            text += element;
        }
        text += kMatrixLineBreak;
    }
    return calvex::NewString(std::string_view(text));
}
} // namespace Puppet
