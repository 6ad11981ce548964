#pragma once

#include "Scripts/EngineAPI/GUI/Canvas.h"
#include "Scripts/EngineAPI/GUI/RectTransform.h"
#include "Scripts/EngineUI/Core/IndexedUniqueList.h"
#include "Scripts/EngineUI/Core/MaskingInterfaces.h"

// Rectangular clipping without the stencil. RectClipperRegistry lists the enabled clippers (made on first
// use, when it also installs itself as the canvas update's clipping step, which runs after layout and before
// the graphics rebuild); ClipRectUtility intersects the canvas-space rectangles of a chain of rectangular
// masks; CanvasRectHelper expresses a rect transform's rectangle in a canvas's space (corners 0 and 2, so a
// rotated canvas gives the rectangle they span, not the bounds of all four).
namespace OrvelEngine::UI
{
class Rect2DMask;

class RectClipperRegistry : public calvex::MObject
{
    CALVEX_CLASS(RectClipperRegistry, calvex::MObject);

public:
    static calvex::Ref<RectClipperRegistry> Global();
    // None and a present clipper change nothing.
    static void Register(calvex::Ref<IRectClipper> clipper);
    static void Unregister(calvex::Ref<IRectClipper> clipper);
    // Every clipper's UpdateClipping, from the first registered; clippers must not register or unregister
    // while this runs.
    void RunClippers();
    int32_t ClipperCount() const { return m_ClipChain.Count(); }

private:
    IndexedUniqueList<IRectClipper> m_ClipChain;
};

class ClipRectUtility : public calvex::MObject
{
    CALVEX_CLASS(ClipRectUtility, calvex::MObject);

public:
    // The intersection of the masks' canvas rectangles; an empty list, or an intersection without positive
    // width and height (touching rectangles too), answers (0, 0, 0, 0) and valid false.
    static Rect CombineMaskRects(const calvex::Ref<calvex::List<calvex::Ref<Rect2DMask>>>& masks,
                                 bool& valid);
    // (0, 0, 0, 0) when they do not overlap; touching gives a zero width or height.
    static Rect IntersectRects(Rect a, Rect b);
};

class CanvasRectHelper : public calvex::MObject
{
    CALVEX_CLASS(CanvasRectHelper, calvex::MObject);

public:
    void Ctor();
    Rect RectInCanvasSpace(calvex::Ref<RectTransform> rect, calvex::Ref<Canvas> canvas);

private:
    calvex::Ref<calvex::Array<Vector3>> m_WorldCorners;
    calvex::Ref<calvex::Array<Vector3>> m_CanvasCorners;
};
} // namespace OrvelEngine::UI
