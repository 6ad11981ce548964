#pragma once

#include "Scripts/CharacterModel/Framework/Matrix44.h"

// Maps a model's canvas (width × height, y down) to view units: the setters
// scale uniformly from a view width or height (y flipped) and place the
// canvas by its edges or its centre under the current scale. A canvas of
// width or height 0 gives an infinite scale; callers size real canvases.
namespace Puppet
{
class ModelMatrix : public Matrix44
{
    CALVEX_CLASS(ModelMatrix, Matrix44);

public:
    float width;
    float height;

    void Ctor(float canvasWidth, float canvasHeight);

    // Scale s = v / width (or v / height), as (s, −s).
    void SetWidth(float v);
    void SetHeight(float v);
    void SetPosition(float x, float y);
    void SetCenterPosition(float x, float y);
    void SetTop(float y);
    void SetBottom(float y);
    void SetLeft(float x);
    void SetRight(float x);
    void SetCenterX(float x);
    void SetCenterY(float y);
    void SetX(float x) { SetLeft(x); }
    void SetY(float y) { SetTop(y); }
};
} // namespace Puppet
