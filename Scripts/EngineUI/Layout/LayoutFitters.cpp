/*
 * Two components that drive the size of their own rectangle. ContentSizeFitter takes the size from
 * the layout queries and works inside the layout passes: its setters, enabling and dimension
 * changes only request a rebuild, which then calls the horizontal and vertical steps in that
 * order. AspectRatioFitter derives the size from a ratio and writes it at once in ApplyRatio,
 * without waiting for a rebuild. Both record what they drive in m_Tracker and clear it when
 * disabled.
 */
#include "Scripts/EngineUI/Layout/LayoutFitters.h"

#include "Scripts/EngineAPI/Core/Attributes.h"
#include "Scripts/EngineUI/Layout/LayoutRebuildTask.h"
#include "Scripts/EngineUI/Layout/LayoutSizeQuery.h"

#include <cmath>

namespace OrvelEngine::UI
{
using calvex::Ref;

namespace
{
// The tracker's property bits: size on one axis; anchors, position and size on both.
constexpr int32_t kDrivenSize[2] = {0x1000, 0x2000};
constexpr int32_t kDrivenStretch = 0x1 | 0x2 | 0x100 | 0x200 | 0x1000 | 0x2000 | 0x10000 | 0x20000;

// The cache is the caller's m_Rect, taken by reference so the found component is kept there. A
// lookup that finds nothing leaves it null and is repeated at the next call.
Ref<RectTransform> CachedRect(Ref<RectTransform>& cache, Component& component)
{
    if (cache.IsNull())
        cache = component.GetComponent<RectTransform>();
    return cache;
}
} // namespace

void ContentSizeFitter::Reflect(calvex::ClassBuilder<ContentSizeFitter>& r)
{
    using calvex::FA::NotSerialized;
    using calvex::FA::Private;
    constexpr uint16_t kVirtual = calvex::MA::Public | calvex::MA::Virtual;
    r.Implements<ILayoutDriver>();
    r.Implements<ILayoutSelfDriver>();
    RequireComponent<RectTransform>(r);
    r.Field("m_HorizontalFit", &ContentSizeFitter::m_HorizontalFit, calvex::FA::Family)
        .Attr<SerializeField>();
    r.Field("m_VerticalFit", &ContentSizeFitter::m_VerticalFit, calvex::FA::Family).Attr<SerializeField>();
    // Only a cache that OwnRect can refill, so it is kept out of the saved data.
    r.Field("m_Rect", &ContentSizeFitter::m_Rect, Private | NotSerialized);
    r.Property("horizontalFit", &ContentSizeFitter::get_horizontalFit, &ContentSizeFitter::set_horizontalFit);
    r.Property("verticalFit", &ContentSizeFitter::get_verticalFit, &ContentSizeFitter::set_verticalFit);
    r.Method("ApplyHorizontalLayout", &ContentSizeFitter::ApplyHorizontalLayout, kVirtual);
    r.Method("ApplyVerticalLayout", &ContentSizeFitter::ApplyVerticalLayout, kVirtual);
}

Ref<RectTransform> ContentSizeFitter::OwnRect()
{
    return CachedRect(m_Rect, *this);
}

void ContentSizeFitter::set_horizontalFit(int32_t value)
{
    if (PropertySetter::SetValue(m_HorizontalFit, value))
        MarkDirty();
}

void ContentSizeFitter::set_verticalFit(int32_t value)
{
    if (PropertySetter::SetValue(m_VerticalFit, value))
        MarkDirty();
}

void ContentSizeFitter::MarkDirty()
{
    if (IsActive())
        LayoutRebuildTask::RequestLayoutRebuild(OwnRect());
}

void ContentSizeFitter::ApplyHorizontalLayout()
{
    // Cleared in this pass only: clearing in the vertical pass as well would drop the record of
    // the width just driven.
    m_Tracker.Clear();
    FitAxis(0);
}

void ContentSizeFitter::ApplyVerticalLayout()
{
    FitAxis(1);
}

// Fit 0 leaves the axis alone and unrecorded, 1 takes the minimum size, and any other value the
// preferred size. With a minimum of 40 and a preferred size of 120, fit 1 gives 40 and fit 2 gives
// 120.
void ContentSizeFitter::FitAxis(int32_t axis)
{
    const int32_t fit = axis == 0 ? m_HorizontalFit : m_VerticalFit;
    if (fit == 0)
        return;
    const Ref<RectTransform> rect = OwnRect();
    m_Tracker.Add(Ref<calvex::MObject>(this), rect, kDrivenSize[axis]);
    const float size =
        fit == 1 ? LayoutSizeQuery::MinSize(rect, axis) : LayoutSizeQuery::PreferredSize(rect, axis);
    rect->SetAxisSize(axis, size);
}

void ContentSizeFitter::OnEnable()
{
    UIComponentBase::OnEnable();
    MarkDirty();
}

void ContentSizeFitter::OnDisable()
{
    m_Tracker.Clear();
    // Requested directly, as in LayoutElement::OnDisable, because MarkDirty asks nothing once the
    // component is inactive.
    LayoutRebuildTask::RequestLayoutRebuild(OwnRect());
    UIComponentBase::OnDisable();
}

void ContentSizeFitter::OnRectTransformDimensionsChange()
{
    MarkDirty();
}

void AspectRatioFitter::Reflect(calvex::ClassBuilder<AspectRatioFitter>& r)
{
    using calvex::FA::NotSerialized;
    using calvex::FA::Private;
    constexpr uint16_t kVirtual = calvex::MA::Public | calvex::MA::Virtual;
    r.Implements<ILayoutDriver>();
    r.Implements<ILayoutSelfDriver>();
    RequireComponent<RectTransform>(r);
    r.Field("m_AspectMode", &AspectRatioFitter::m_AspectMode, Private).Attr<SerializeField>();
    r.Field("m_AspectRatio", &AspectRatioFitter::m_AspectRatio, Private).Attr<SerializeField>();
    r.Field("m_Rect", &AspectRatioFitter::m_Rect, Private | NotSerialized);
    r.Method(".ctor", &AspectRatioFitter::Ctor);
    r.Property("aspectMode", &AspectRatioFitter::get_aspectMode, &AspectRatioFitter::set_aspectMode);
    r.Property("aspectRatio", &AspectRatioFitter::get_aspectRatio, &AspectRatioFitter::set_aspectRatio);
    r.Method("ApplyHorizontalLayout", &AspectRatioFitter::ApplyHorizontalLayout, kVirtual);
    r.Method("ApplyVerticalLayout", &AspectRatioFitter::ApplyVerticalLayout, kVirtual);
}

void AspectRatioFitter::Ctor()
{
    m_AspectMode = 0;
    m_AspectRatio = 1;
    UIComponentBase::Ctor();
}

Ref<RectTransform> AspectRatioFitter::OwnRect()
{
    return CachedRect(m_Rect, *this);
}

void AspectRatioFitter::set_aspectMode(int32_t value)
{
    if (PropertySetter::SetValue(m_AspectMode, value))
        ApplyRatio();
}

void AspectRatioFitter::set_aspectRatio(float value)
{
    if (PropertySetter::SetValue(m_AspectRatio, value))
        ApplyRatio();
}

void AspectRatioFitter::OnEnable()
{
    UIComponentBase::OnEnable();
    ApplyRatio();
}

void AspectRatioFitter::OnDisable()
{
    m_Tracker.Clear();
    LayoutRebuildTask::RequestLayoutRebuild(OwnRect());
    UIComponentBase::OnDisable();
}

// A size written by ApplyRatio can lead back here. That ends by itself, because the same leading
// side and ratio give the same size again and nothing changes.
void AspectRatioFitter::OnRectTransformDimensionsChange()
{
    ApplyRatio();
}

Vector2 AspectRatioFitter::ParentSize()
{
    return OwnRect()->GetParentSize();
}

// A rectangle's size is the parent's size times the anchor span, plus the size delta; this solves
// for the delta. Size 300 in a parent of 400 with anchors 0 and 1 gives -100; with both anchors on
// one point the delta is the size itself.
float AspectRatioFitter::SizeDeltaFor(float size, int32_t axis)
{
    const Ref<RectTransform> rect = OwnRect();
    const float parent = axis == 0 ? ParentSize().x : ParentSize().y;
    const float span = axis == 0 ? rect->get_anchorMax().x - rect->get_anchorMin().x
                                 : rect->get_anchorMax().y - rect->get_anchorMin().y;
    return size - parent * span;
}

void AspectRatioFitter::ApplyRatio()
{
    if (!IsActive())
        return;
    // Comes before the ratio check, so an unusable ratio or a mode without a case leaves nothing
    // recorded as driven, while the rectangle keeps its last size.
    m_Tracker.Clear();
    // Width / 0, NaN or a negative ratio gives sizes that are infinite, NaN or negative; a NaN size
    // reports a change that would run this again without end, since NaN never equals itself.
    if (!(m_AspectRatio > 0) || !std::isfinite(m_AspectRatio))
        return;
    const Ref<RectTransform> rect = OwnRect();
    switch (m_AspectMode)
    {
    // The width leads and the height follows: width 200 at ratio 2 gives height 100. Mode 2 is the
    // reverse, with height 100 giving width 200.
    case 1:
        m_Tracker.Add(Ref<calvex::MObject>(this), rect, kDrivenSize[1]);
        rect->SetAxisSize(1, rect->get_rect().width / m_AspectRatio);
        break;
    case 2:
        m_Tracker.Add(Ref<calvex::MObject>(this), rect, kDrivenSize[0]);
        rect->SetAxisSize(0, rect->get_rect().height * m_AspectRatio);
        break;
    case 3:
    case 4:
    {
        m_Tracker.Add(Ref<calvex::MObject>(this), rect, kDrivenStretch);
        // The anchors must be set before the size is worked out, since SizeDeltaFor reads them.
        // Once they span the whole parent, a delta of 0 means the parent's full size on that axis.
        rect->set_anchorMin({0, 0});
        rect->set_anchorMax({1, 1});
        rect->set_anchoredPosition({0, 0});
        const Vector2 parent = ParentSize();
        Vector2 sizeDelta{0, 0};
        // Mode 3 fits the rectangle inside the parent, mode 4 covers it. For a parent of 400 by
        // 300 and ratio 2, the full height would need width 600, so the comparison is false. Mode
        // 3 then keeps the width and sets the height to 200, a delta of -100; mode 4 keeps the
        // height and sets the width to 600, a delta of 200.
        if ((parent.y * m_AspectRatio < parent.x) != (m_AspectMode == 3))
            sizeDelta.y = SizeDeltaFor(parent.x / m_AspectRatio, 1);
        else
            sizeDelta.x = SizeDeltaFor(parent.y * m_AspectRatio, 0);
        rect->set_sizeDelta(sizeDelta);
        break;
    }
    default:
        break;
    }
}
} // namespace OrvelEngine::UI
