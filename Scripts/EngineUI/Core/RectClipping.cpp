/*
 * Runs the registered rectangular clippers during the canvas update and does the rectangle
 * arithmetic they rely on. Creating the registry installs a callback in CanvasUpdateRegistry,
 * through which RunClippers reaches each clipper's UpdateClipping. A Rect2DMask then has
 * CombineMaskRects intersect the rects of its mask chain, each measured in canvas space by that
 * mask's own CanvasRectHelper.
 */
#include "Scripts/EngineUI/Core/RectClipping.h"

#include "Scripts/EngineUI/Core/CanvasUpdateRegistry.h"
#include "Scripts/EngineUI/Core/Rect2DMask.h"

#include <algorithm>

using calvex::Ref;

namespace OrvelEngine::UI
{
namespace
{
Ref<RectClipperRegistry> s_Registry;

void RunGlobalClippers()
{
    // Reads the variable directly instead of calling Global, so a pass never creates the registry.
    if (!s_Registry.IsNull())
        s_Registry->RunClippers();
}
} // namespace

void IRectClipper::Reflect(calvex::ClassBuilder<IRectClipper>& r)
{
    r.Method("UpdateClipping", &IRectClipper::UpdateClipping,
             calvex::MA::Public | calvex::MA::Virtual | calvex::MA::Abstract);
}

void IRectClippable::Reflect(calvex::ClassBuilder<IRectClippable>& r)
{
    constexpr uint16_t kAbstract = calvex::MA::Public | calvex::MA::Virtual | calvex::MA::Abstract;
    r.Method("RecheckClipParent", &IRectClippable::RecheckClipParent, kAbstract);
    r.Method("get_rectTransform", &IRectClippable::get_rectTransform, kAbstract);
    r.Method("CullToClipRect", &IRectClippable::CullToClipRect, kAbstract);
    r.Method("ApplyClipRect", &IRectClippable::ApplyClipRect, kAbstract);
}

void IStencilMaskable::Reflect(calvex::ClassBuilder<IStencilMaskable>& r)
{
    r.Method("RecheckStencil", &IStencilMaskable::RecheckStencil,
             calvex::MA::Public | calvex::MA::Virtual | calvex::MA::Abstract);
}

void RectClipperRegistry::Reflect(calvex::ClassBuilder<RectClipperRegistry>& r)
{
    constexpr uint16_t kStatic = calvex::MA::Public | calvex::MA::Static;
    r.Method("Global", &RectClipperRegistry::Global, kStatic);
    r.Method("Register", &RectClipperRegistry::Register, kStatic);
    r.Method("Unregister", &RectClipperRegistry::Unregister, kStatic);
    r.Method("RunClippers", &RectClipperRegistry::RunClippers);
}

Ref<RectClipperRegistry> RectClipperRegistry::Global()
{
    if (s_Registry.IsNull())
    {
        s_Registry = calvex::New<RectClipperRegistry>();
        // Hooked up only on creation, so the callback is set once, by whichever call reaches
        // Global first.
        CanvasUpdateRegistry::SetClipperCull(&RunGlobalClippers);
    }
    return s_Registry;
}

void RectClipperRegistry::Register(Ref<IRectClipper> clipper)
{
    if (clipper.IsNull())
        return;
    Global()->m_ClipChain.AddUnique(std::move(clipper));
}

void RectClipperRegistry::Unregister(Ref<IRectClipper> clipper)
{
    Global()->m_ClipChain.Remove(clipper);
}

void RectClipperRegistry::RunClippers()
{
    // The count is read again at each step, so the bound follows a list that changes while a
    // clipper runs.
    for (int32_t i = 0; i < m_ClipChain.Count(); ++i)
        m_ClipChain[i]->UpdateClipping();
}

void ClipRectUtility::Reflect(calvex::ClassBuilder<ClipRectUtility>& r)
{
    r.Method("IntersectRects", &ClipRectUtility::IntersectRects, calvex::MA::Public | calvex::MA::Static);
}

Rect ClipRectUtility::CombineMaskRects(const Ref<calvex::List<Ref<Rect2DMask>>>& masks, bool& valid)
{
    // Set first, so that both early returns report an invalid clip.
    valid = false;
    if (masks->Count() == 0)
        return Rect{0, 0, 0, 0};
    // The first rectangle goes through the intersection too, whose rounding the result has always had; it
    // is found once, as finding it maps four corners both ways.
    const Rect first = masks->At(0)->get_canvasSpaceRect();
    Rect combined = IntersectRects(first, first);
    // Once empty, the result stays empty: (0, 0, 0, 0) intersected with another rect has no width.
    for (int32_t i = 1; i < masks->Count(); ++i)
        combined = IntersectRects(combined, masks->At(i)->get_canvasSpaceRect());
    // Written as a negated comparison so that NaN counts as empty too. Masks that only touch, such
    // as (0, 0, 10, 10) and (10, 0, 10, 10), intersect with width 0 and are invalid here.
    if (!(combined.width > 0.0f) || !(combined.height > 0.0f))
        return Rect{0, 0, 0, 0};
    valid = true;
    // The size is taken again from the rounded far edges, and Rect2DMask compares clips exactly,
    // so simplifying this could alter when a clip counts as changed.
    return Rect{combined.x, combined.y, (combined.x + combined.width) - combined.x,
                (combined.y + combined.height) - combined.y};
}

Rect ClipRectUtility::IntersectRects(Rect a, Rect b)
{
    const float xMin = std::max(a.x, b.x);
    const float xMax = std::min(a.x + a.width, b.x + b.width);
    const float yMin = std::max(a.y, b.y);
    const float yMax = std::min(a.y + a.height, b.y + b.height);
    // For (0, 0, 10, 10) and (4, 6, 10, 10) the edges are 4 to 10 and 6 to 10, giving (4, 6, 6,
    // 4). A rect of negative size fails this test even against itself.
    if (xMax >= xMin && yMax >= yMin)
        return Rect{xMin, yMin, xMax - xMin, yMax - yMin};
    return Rect{0, 0, 0, 0};
}

void CanvasRectHelper::Reflect(calvex::ClassBuilder<CanvasRectHelper>& r)
{
    r.Method(".ctor", &CanvasRectHelper::Ctor);
    r.Method("RectInCanvasSpace", &CanvasRectHelper::RectInCanvasSpace);
}

void CanvasRectHelper::Ctor()
{
    // Both buffers are reused and overwritten by every RectInCanvasSpace call, which saves
    // allocating them on each update.
    m_WorldCorners = calvex::Array<Vector3>::New(4);
    m_CanvasCorners = calvex::Array<Vector3>::New(4);
}

Rect CanvasRectHelper::RectInCanvasSpace(Ref<RectTransform> rect, Ref<Canvas> canvas)
{
    rect->GetWorldCornerPoints(m_WorldCorners);
    const Ref<Transform> canvasTransform = canvas->get_transform();
    for (uint32_t i = 0; i < 4; ++i)
        (*m_CanvasCorners)[i] = canvasTransform->InverseTransformPoint((*m_WorldCorners)[i]);
    // Corners 0 and 2 are opposite ones, and z is dropped. If the rect is mirrored relative to the
    // canvas a size comes out negative, which CombineMaskRects turns into an empty clip.
    const Vector3 c0 = (*m_CanvasCorners)[0];
    const Vector3 c2 = (*m_CanvasCorners)[2];
    return Rect{c0.x, c0.y, c2.x - c0.x, c2.y - c0.y};
}
} // namespace OrvelEngine::UI
