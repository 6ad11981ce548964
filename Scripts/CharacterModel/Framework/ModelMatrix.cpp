/*
 * Sizes and places a canvas by writing scale and translation straight into the inherited matrix.
 * Set the scale first: the right, bottom and centre setters compute their offset from the scale of
 * that moment, and a later change of scale does not move the canvas back into place.
 */
#include "Scripts/CharacterModel/Framework/ModelMatrix.h"

namespace Puppet
{
void ModelMatrix::Reflect(calvex::ClassBuilder<ModelMatrix>& r)
{
    using calvex::FA::Public;
    r.Field("width", &ModelMatrix::width, Public);
    r.Field("height", &ModelMatrix::height, Public);
    r.Method(".ctor", &ModelMatrix::Ctor);
    r.Method("SetWidth", &ModelMatrix::SetWidth);
    r.Method("SetHeight", &ModelMatrix::SetHeight);
    r.Method("SetPosition", &ModelMatrix::SetPosition);
    r.Method("SetCenterPosition", &ModelMatrix::SetCenterPosition);
    r.Method("SetTop", &ModelMatrix::SetTop);
    r.Method("SetBottom", &ModelMatrix::SetBottom);
    r.Method("SetLeft", &ModelMatrix::SetLeft);
    r.Method("SetRight", &ModelMatrix::SetRight);
    r.Method("SetCenterX", &ModelMatrix::SetCenterX);
    r.Method("SetCenterY", &ModelMatrix::SetCenterY);
    r.Method("SetX", &ModelMatrix::SetX);
    r.Method("SetY", &ModelMatrix::SetY);
}

void ModelMatrix::Ctor(float canvasWidth, float canvasHeight)
{
    // Allocates tr, which the setters write to, so it has to run before any of them.
    Matrix44::Ctor();
    width = canvasWidth;
    height = canvasHeight;
}

void ModelMatrix::SetWidth(float v)
{
    const float s = v / width;
    Scale(s, -s);
}

void ModelMatrix::SetHeight(float v)
{
    const float s = v / height;
    Scale(s, -s);
}

void ModelMatrix::SetPosition(float x, float y)
{
    Translate(x, y);
}

void ModelMatrix::SetCenterPosition(float x, float y)
{
    SetCenterX(x);
    SetCenterY(y);
}

void ModelMatrix::SetTop(float y)
{
    TranslateY(y);
}

// The y scale is normally negative, so this adds the height: for height 2000 and scale −0.001,
// SetBottom(−1) stores −1 + 2 = 1, and canvas y = 2000 lands on −2 + 1 = −1.
void ModelMatrix::SetBottom(float y)
{
    TranslateY(y - height * GetYScale());
}

void ModelMatrix::SetLeft(float x)
{
    TranslateX(x);
}

void ModelMatrix::SetRight(float x)
{
    TranslateX(x - width * GetXScale());
}

void ModelMatrix::SetCenterX(float x)
{
    TranslateX(x - width * GetXScale() / 2.0f);
}

void ModelMatrix::SetCenterY(float y)
{
    TranslateY(y - height * GetYScale() / 2.0f);
}
} // namespace Puppet
