#pragma once

#include "Scripts/EngineAPI/GUI/RectTransform.h"

// What the two masking schemes ask of the elements and components they work with. IRectClipper: a component
// that clips, run once per canvas update by the clipper registry. IRectClippable: an element a rectangular
// mask clips, given rectangles in its canvas's space (a rectangle that is not valid turns clipping off, and
// culls); RecheckClipParent makes it look for its nearest rectangular mask again. IStencilMaskable: an
// element that counts the stencil masks above it, told to count again when one changes.
namespace OrvelEngine::UI
{
class IRectClipper
{
public:
    virtual void UpdateClipping() = 0;
    static void Reflect(calvex::ClassBuilder<IRectClipper>& r);

protected:
    ~IRectClipper() = default;
};

class IRectClippable
{
public:
    virtual void RecheckClipParent() = 0;
    virtual calvex::Ref<RectTransform> get_rectTransform() = 0;
    virtual void CullToClipRect(Rect clipRect, bool validRect) = 0;
    virtual void ApplyClipRect(Rect clipRect, bool validRect) = 0;
    static void Reflect(calvex::ClassBuilder<IRectClippable>& r);

protected:
    ~IRectClippable() = default;
};

class IStencilMaskable
{
public:
    virtual void RecheckStencil() = 0;
    static void Reflect(calvex::ClassBuilder<IStencilMaskable>& r);

protected:
    ~IStencilMaskable() = default;
};
} // namespace OrvelEngine::UI
