#include "Scripts/CharacterModel/Framework/ColorMatrixFactory.h"

#include <cmath>

namespace Puppet
{
namespace
{
using Matrix = calvex::Ref<Matrix44>;

// Every step multiplies on the right, so the last step acts first on a colour. Pre-multiplied
// scales and translations would turn saturation about the red axis instead of the grey one and pull
// brightness towards (−1, −1, −1).
void Then(const Matrix& m, const Matrix& step)
{
    Matrix44::Mul(m, step, m);
}

Matrix Scaling(float sx, float sy, float sz)
{
    Matrix m = calvex::New<Matrix44>();
    m->Scale(sx, sy, sz);
    return m;
}

Matrix Translation(float x, float y, float z)
{
    Matrix m = calvex::New<Matrix44>();
    m->Translate(x, y, z);
    return m;
}
} // namespace

void ColorMatrixFactory::Reflect(calvex::ClassBuilder<ColorMatrixFactory>& r)
{
    r.Method("Create", &ColorMatrixFactory::Create);
}

Matrix ColorMatrixFactory::Create(float hueDegrees, float saturationPercent, float brightnessPercent)
{
    // theta turns the grey axis (1, 1, 1) onto the red axis (1, 0, 0) about q, their normalised cross
    // product (0, 1, −1) / √2; there the saturation scales green and blue, and −theta turns back.
    const float grey = static_cast<float>(1.0 / std::sqrt(3.0));
    const float half = static_cast<float>(1.0 / std::sqrt(2.0));
    const float theta = static_cast<float>(std::acos(1.0 / std::sqrt(3.0)) * 180.0 / 3.14159265358979323846);
    Matrix m = calvex::New<Matrix44>();
    m->Rotate(hueDegrees, grey, grey, grey);
    m->Rotate(-theta, 0.0f, half, -half);
    const float k =
        saturationPercent > 0.0f ? 1.0f - saturationPercent * 0.01f : saturationPercent * 0.01f + 1.0f;
    Then(m, Scaling(1.0f, k, k));
    m->Rotate(theta, 0.0f, half, -half);
    const float b = brightnessPercent * 0.01f;
    if (b > 0.0f)
    {
        Then(m, Translation(1.0f, 1.0f, 1.0f));
        Then(m, Scaling(1.0f - b, 1.0f - b, 1.0f - b));
        Then(m, Translation(-1.0f, -1.0f, -1.0f));
    }
    else
        Then(m, Scaling(1.0f + b, 1.0f + b, 1.0f + b));
    return m;
}
} // namespace Puppet
