/*
 * Moves a content rectangle inside a view area in answer to drags, the wheel, scrollbars and
 * direct calls, and keeps optional scrollbars in step with it. Nearly all decisions rest on two
 * boxes in the view area's local space, m_ViewBounds and m_ContentBounds, which RefreshBounds
 * measures again after a move or a layout change. Input handlers move the content at once;
 * LateUpdate then adds spring and inertia, reports changes to the bars and listeners, and
 * remembers the state for the next comparison. During a canvas rebuild, CheckBarLayout has to run
 * before the layout methods, because they use the bar rectangles, sizes and shrink flags it
 * stores.
 */
#include "Scripts/EngineUI/Core/ScrollRect.h"

#include "Scripts/EngineAPI/Core/Attributes.h"
#include "Scripts/EngineAPI/Core/Time.h"
#include "Scripts/EngineAPI/GUI/Canvas.h"
#include "Scripts/EngineAPI/GUI/RectTransformUtility.h"
#include "Scripts/EngineAPI/Math/Mathf.h"
#include "Scripts/EngineUI/Layout/LayoutRebuildTask.h"

#include <cmath>
#include <limits>

using calvex::Ref;

namespace OrvelEngine::UI
{
namespace
{
// Answers a reference into the caller's vector, so the result can be assigned to; an axis other
// than 0 means y. As it needs a modifiable vector, callers copy const values and temporaries into
// locals first.
float& Along(Vector2& v, int32_t axis)
{
    return axis == 0 ? v.x : v.y;
}

// An exact test with no tolerance, which is why LateUpdate snaps small velocities to zero itself.
bool IsZero(Vector2 v)
{
    return v.x == 0.0f && v.y == 0.0f;
}

// Turns corner and size into two corners: a rect at (-50, -20) sized 100 by 40 becomes min (-50,
// -20) and max (50, 20).
ScrollBox BoxOf(Rect r)
{
    return ScrollBox{Vector2{r.x, r.y}, Vector2{r.x + r.width, r.y + r.height}};
}

// Lets CheckBarLayout ask for the parent of a rectangle that may be missing; none in gives none
// out.
Ref<Transform> ParentOf(const Ref<RectTransform>& rect)
{
    return rect == nullptr ? nullptr : rect->get_parent();
}
} // namespace

void ScrollPositionEvent::Reflect(calvex::ClassBuilder<ScrollPositionEvent>& r)
{
    r.Method(".ctor", &ScrollPositionEvent::Ctor);
}

void ScrollRect::Reflect(calvex::ClassBuilder<ScrollRect>& r)
{
    using calvex::FA::Private;
    constexpr uint16_t kVirtual = calvex::MA::Public | calvex::MA::Virtual;
    // For references found or made at run time: they are known to reflection but not saved, unlike
    // the SerializeField ones above them.
    constexpr uint32_t kRuntime = Private | calvex::FA::NotSerialized;
    r.Implements<IDragPreparedHandler>();
    r.Implements<IDragStartedHandler>();
    r.Implements<IDraggedHandler>();
    r.Implements<IDragEndedHandler>();
    r.Implements<IScrolledHandler>();
    r.Implements<ICanvasElement>();
    r.Implements<ILayoutSizeSource>();
    r.Implements<ILayoutDriver>();
    r.Implements<ILayoutGroupDriver>();
    RequireComponent<RectTransform>(r);
    r.Field("m_Content", &ScrollRect::m_Content, Private).Attr<SerializeField>();
    r.Field("m_ScrollHorizontally", &ScrollRect::m_ScrollHorizontally, Private).Attr<SerializeField>();
    r.Field("m_ScrollVertically", &ScrollRect::m_ScrollVertically, Private).Attr<SerializeField>();
    r.Field("m_Movement", &ScrollRect::m_Movement, Private).Attr<SerializeField>();
    r.Field("m_Elasticity", &ScrollRect::m_Elasticity, Private).Attr<SerializeField>();
    r.Field("m_Inertia", &ScrollRect::m_Inertia, Private).Attr<SerializeField>();
    r.Field("m_DecelerationRate", &ScrollRect::m_DecelerationRate, Private).Attr<SerializeField>();
    r.Field("m_ScrollSensitivity", &ScrollRect::m_ScrollSensitivity, Private).Attr<SerializeField>();
    r.Field("m_Viewport", &ScrollRect::m_Viewport, Private).Attr<SerializeField>();
    r.Field("m_HorizontalScrollbar", &ScrollRect::m_HorizontalScrollbar, Private).Attr<SerializeField>();
    r.Field("m_VerticalScrollbar", &ScrollRect::m_VerticalScrollbar, Private).Attr<SerializeField>();
    r.Field("m_HorizontalBarMode", &ScrollRect::m_HorizontalBarMode, Private).Attr<SerializeField>();
    r.Field("m_VerticalBarMode", &ScrollRect::m_VerticalBarMode, Private).Attr<SerializeField>();
    r.Field("m_HorizontalBarGap", &ScrollRect::m_HorizontalBarGap, Private).Attr<SerializeField>();
    r.Field("m_VerticalBarGap", &ScrollRect::m_VerticalBarGap, Private).Attr<SerializeField>();
    r.Field("m_OnValueChanged", &ScrollRect::m_OnValueChanged, Private).Attr<SerializeField>();
    r.Field("m_ViewArea", &ScrollRect::m_ViewArea, kRuntime);
    r.Field("m_HorizontalBarRect", &ScrollRect::m_HorizontalBarRect, kRuntime);
    r.Field("m_VerticalBarRect", &ScrollRect::m_VerticalBarRect, kRuntime);
    r.Field("m_OwnRect", &ScrollRect::m_OwnRect, kRuntime);
    r.Field("m_Corners", &ScrollRect::m_Corners, kRuntime);
    r.Method(".ctor", &ScrollRect::Ctor);
    r.Property("content", &ScrollRect::get_content, &ScrollRect::set_content);
    r.Property("horizontal", &ScrollRect::get_horizontal, &ScrollRect::set_horizontal);
    r.Property("vertical", &ScrollRect::get_vertical, &ScrollRect::set_vertical);
    r.Property("movementType", &ScrollRect::get_movementType, &ScrollRect::set_movementType);
    r.Property("elasticity", &ScrollRect::get_elasticity, &ScrollRect::set_elasticity);
    r.Property("inertia", &ScrollRect::get_inertia, &ScrollRect::set_inertia);
    r.Property("decelerationRate", &ScrollRect::get_decelerationRate, &ScrollRect::set_decelerationRate);
    r.Property("scrollSensitivity", &ScrollRect::get_scrollSensitivity, &ScrollRect::set_scrollSensitivity);
    r.Property("viewport", &ScrollRect::get_viewport, &ScrollRect::set_viewport);
    r.Property("horizontalScrollbar", &ScrollRect::get_horizontalScrollbar,
               &ScrollRect::set_horizontalScrollbar);
    r.Property("verticalScrollbar", &ScrollRect::get_verticalScrollbar, &ScrollRect::set_verticalScrollbar);
    r.Property("horizontalBarMode", &ScrollRect::get_horizontalBarMode, &ScrollRect::set_horizontalBarMode);
    r.Property("verticalBarMode", &ScrollRect::get_verticalBarMode, &ScrollRect::set_verticalBarMode);
    r.Property("horizontalBarGap", &ScrollRect::get_horizontalBarGap, &ScrollRect::set_horizontalBarGap);
    r.Property("verticalBarGap", &ScrollRect::get_verticalBarGap, &ScrollRect::set_verticalBarGap);
    r.Property("onValueChanged", &ScrollRect::get_onValueChanged);
    r.Property("velocity", &ScrollRect::get_velocity, &ScrollRect::set_velocity);
    r.Property("scrollPosition", &ScrollRect::get_scrollPosition, &ScrollRect::set_scrollPosition);
    r.Property("horizontalScrollPosition", &ScrollRect::get_horizontalScrollPosition,
               &ScrollRect::set_horizontalScrollPosition);
    r.Property("verticalScrollPosition", &ScrollRect::get_verticalScrollPosition,
               &ScrollRect::set_verticalScrollPosition);
    r.Property("viewArea", &ScrollRect::get_viewArea);
    r.Method("StopScrolling", &ScrollRect::StopScrolling);
    r.Method("MoveContent", &ScrollRect::MoveContent, kVirtual);
    r.Method("Rebuild", &ScrollRect::Rebuild, kVirtual);
    r.Method("LayoutComplete", &ScrollRect::LayoutComplete, kVirtual);
    r.Method("GraphicUpdateComplete", &ScrollRect::GraphicUpdateComplete, kVirtual);
    r.Method("ComputeHorizontalSizes", &ScrollRect::ComputeHorizontalSizes, kVirtual);
    r.Method("ComputeVerticalSizes", &ScrollRect::ComputeVerticalSizes, kVirtual);
    r.Method("get_minWidth", &ScrollRect::get_minWidth, kVirtual);
    r.Method("get_preferredWidth", &ScrollRect::get_preferredWidth, kVirtual);
    r.Method("get_flexibleWidth", &ScrollRect::get_flexibleWidth, kVirtual);
    r.Method("get_minHeight", &ScrollRect::get_minHeight, kVirtual);
    r.Method("get_preferredHeight", &ScrollRect::get_preferredHeight, kVirtual);
    r.Method("get_flexibleHeight", &ScrollRect::get_flexibleHeight, kVirtual);
    r.Method("get_layoutPriority", &ScrollRect::get_layoutPriority, kVirtual);
    r.Method("ApplyHorizontalLayout", &ScrollRect::ApplyHorizontalLayout, kVirtual);
    r.Method("ApplyVerticalLayout", &ScrollRect::ApplyVerticalLayout, kVirtual);
    r.Method("OnDragPrepared", &ScrollRect::OnDragPrepared, kVirtual);
    r.Method("OnDragStarted", &ScrollRect::OnDragStarted, kVirtual);
    r.Method("OnDragged", &ScrollRect::OnDragged, kVirtual);
    r.Method("OnDragEnded", &ScrollRect::OnDragEnded, kVirtual);
    r.Method("OnScrolled", &ScrollRect::OnScrolled, kVirtual);
    r.Method<&ScrollRect::LateUpdate>("LateUpdate", calvex::MA::Private);
}

// Sets the defaults before the base constructor runs. m_HasRebuiltLayout starts false, so the
// first EnsureLayout outside a layout rebuild forces a canvas update.
void ScrollRect::Ctor()
{
    m_ScrollHorizontally = m_ScrollVertically = true;
    m_Movement = ScrollMovement::Elastic;
    m_Elasticity = 0.1f;
    m_Inertia = true;
    // The share of velocity left after one second of inertia: 1000 units per second falls to 135.
    m_DecelerationRate = 0.135f;
    m_ScrollSensitivity = 1.0f;
    m_HorizontalBarMode = m_VerticalBarMode = ScrollbarVisibility::AlwaysShown;
    m_HorizontalBarGap = m_VerticalBarGap = 0.0f;
    m_OnValueChanged = calvex::New<ScrollPositionEvent>();
    m_PointerStart = m_ContentStart = m_Velocity = m_PreviousPosition = Vector2{0.0f, 0.0f};
    m_ContentBounds = m_ViewBounds = m_PreviousContentBounds = m_PreviousViewBounds = ScrollBox{};
    m_Dragging = m_HasRebuiltLayout = m_ShrinkForHorizontalBar = m_ShrinkForVerticalBar = false;
    m_HorizontalBarHeight = m_VerticalBarWidth = 0.0f;
    // One slot for each corner of a rectangle; MeasureContent reuses this array on each call, so
    // its contents last only until the next measurement.
    m_Corners = calvex::Array<Vector3>::New(4);
    UIComponentBase::Ctor();
}

void ScrollRect::set_viewport(Ref<RectTransform> value)
{
    m_Viewport = std::move(value);
    RequestRecheckAndRelayout();
}

// Adds or removes this object's handler on a bar. The callback is built from the same method and
// object both times, so the removal names the same listener as the addition. A missing bar, or one
// without an event, is passed over, so callers need no check of their own.
void ScrollRect::Listen(const Ref<Scrollbar>& bar, bool horizontal, bool add)
{
    if (bar == nullptr || bar->m_OnValueChanged.IsNull())
        return;
    const ScrollbarValueEvent::Callback callback =
        horizontal ? ScrollbarValueEvent::Callback::Bind<&ScrollRect::OnHorizontalBarMoved>(this)
                   : ScrollbarValueEvent::Callback::Bind<&ScrollRect::OnVerticalBarMoved>(this);
    if (add)
        bar->m_OnValueChanged->AddListener(callback);
    else
        bar->m_OnValueChanged->RemoveListener(callback);
}

void ScrollRect::set_horizontalScrollbar(Ref<Scrollbar> value)
{
    // The old bar must be released while the field still names it; after the assignment Listen
    // would act on the new one.
    Listen(m_HorizontalScrollbar, true, false);
    m_HorizontalScrollbar = std::move(value);
    Listen(m_HorizontalScrollbar, true, true);
    RequestRecheckAndRelayout();
}

void ScrollRect::set_verticalScrollbar(Ref<Scrollbar> value)
{
    Listen(m_VerticalScrollbar, false, false);
    m_VerticalScrollbar = std::move(value);
    Listen(m_VerticalScrollbar, false, true);
    RequestRecheckAndRelayout();
}

void ScrollRect::set_horizontalBarMode(ScrollbarVisibility value)
{
    m_HorizontalBarMode = value;
    RequestRecheckAndRelayout();
}

void ScrollRect::set_verticalBarMode(ScrollbarVisibility value)
{
    m_VerticalBarMode = value;
    RequestRecheckAndRelayout();
}

// A gap changes only the amount of room taken from the view, so a layout is enough; the roles and
// sizes of the bars need no new check.
void ScrollRect::set_horizontalBarGap(float value)
{
    m_HorizontalBarGap = value;
    RequestRelayout();
}

void ScrollRect::set_verticalBarGap(float value)
{
    m_VerticalBarGap = value;
    RequestRelayout();
}

Ref<RectTransform> ScrollRect::OwnRect()
{
    if (m_OwnRect == nullptr)
        m_OwnRect = AsRectTransform(Component::get_transform());
    return m_OwnRect;
}

// Without a viewport the object's own rectangle serves as the view. CheckBarLayout then finds that
// the view is not a child, and no room is made for bars.
Ref<RectTransform> ScrollRect::get_viewArea()
{
    if (m_ViewArea == nullptr)
        m_ViewArea = m_Viewport != nullptr ? m_Viewport : OwnRect();
    return m_ViewArea;
}

// Having content is part of being active, so code that has passed this test uses m_Content without
// checking it again.
bool ScrollRect::IsActive()
{
    return UIComponentBase::IsActive() && m_Content != nullptr;
}

// Makes sure one layout pass has finished since the last enable, as positions read earlier would
// rest on sizes not yet computed. Inside a layout rebuild it does nothing, so that an update is
// not started from within another.
void ScrollRect::EnsureLayout()
{
    if (!m_HasRebuiltLayout && !CanvasUpdateRegistry::IsRebuildingLayout())
        Canvas::UpdateCanvasesNow();
}

// Boxes the content's four world corners in the view area's local space, so a turned or scaled
// content gives the upright box around it. Without content the answer is a default box.
ScrollBox ScrollRect::MeasureContent()
{
    if (m_Content == nullptr)
        return ScrollBox{};
    m_Content->GetWorldCornerPoints(m_Corners);
    const Matrix4x4 toView = get_viewArea()->get_worldToLocalMatrix();
    constexpr float kBig = std::numeric_limits<float>::max();
    // Starts inside out, so the first corner replaces both limits whatever its coordinates are.
    ScrollBox box{Vector2{kBig, kBig}, Vector2{-kBig, -kBig}};
    for (int32_t i = 0; i < 4; ++i)
    {
        const Vector3 p = toView.MultiplyPointAffine(m_Corners->Elements()[i]);
        box.min = Vector2{std::min(box.min.x, p.x), std::min(box.min.y, p.y)};
        box.max = Vector2{std::max(box.max.x, p.x), std::max(box.max.y, p.y)};
    }
    return box;
}

// Measures both boxes, then widens the content box on each axis where it is smaller than the view.
// The rest of the code can thus treat small content as an exact fit, with nothing to scroll on
// that axis. The content's transform is not changed.
void ScrollRect::RefreshBounds()
{
    m_ViewBounds = BoxOf(get_viewArea()->get_rect());
    m_ContentBounds = MeasureContent();
    if (m_Content == nullptr)
        return;
    const Vector2 viewSize = m_ViewBounds.Size();
    const Vector2 pivot = m_Content->get_pivot();
    for (int32_t axis = 0; axis < 2; ++axis)
    {
        Vector2 contentSize = m_ContentBounds.Size();
        Vector2 view = viewSize;
        Vector2 p = pivot;
        // With the view from 0 to 100, content from 0 to 40 and pivot 0, the excess is 60 and the
        // centre 20 + 30 = 50, so the box becomes 0 to 100 and keeps its left edge. With pivot 1
        // the centre is -10 and the box -60 to 40, keeping its right edge.
        const float excess = Along(view, axis) - Along(contentSize, axis);
        if (!(excess > 0.0f))
            continue;
        // Grown around the pivot: a content smaller than the view acts as large as the view.
        const float centre = (Along(m_ContentBounds.min, axis) + Along(m_ContentBounds.max, axis)) * 0.5f -
                             excess * (Along(p, axis) - 0.5f);
        Along(m_ContentBounds.min, axis) = centre - Along(view, axis) * 0.5f;
        Along(m_ContentBounds.max, axis) = centre + Along(view, axis) * 0.5f;
    }
}

// The correction that would bring the content's edges back to the view's after a move by delta;
// zero means no gap would show. A view from 0 to 100 with content from 10 to 210 gives -10. Axes
// that do not scroll, and unrestricted movement, get no correction. The bounds must be fresh,
// since delta is added to them.
Vector2 ScrollRect::OffsetIntoView(Vector2 delta)
{
    Vector2 offset{0.0f, 0.0f};
    if (m_Movement == ScrollMovement::Unrestricted)
        return offset;
    const Vector2 min = Vector2::Add(m_ContentBounds.min, delta);
    const Vector2 max = Vector2::Add(m_ContentBounds.max, delta);
    if (m_ScrollHorizontally)
    {
        if (min.x > m_ViewBounds.min.x)
            offset.x = m_ViewBounds.min.x - min.x;
        else if (max.x < m_ViewBounds.max.x)
            offset.x = m_ViewBounds.max.x - max.x;
    }
    if (m_ScrollVertically)
    {
        if (max.y < m_ViewBounds.max.y)
            offset.y = m_ViewBounds.max.y - max.y;
        else if (min.y > m_ViewBounds.min.y)
            offset.y = m_ViewBounds.min.y - min.y;
    }
    return offset;
}

// Turns the distance past the edge into the smaller distance shown, with the same sign. It grows
// ever more slowly and stays below viewSize: 100 units past the edge of a 100 unit view show as (1
// - 1 / 1.55) * 100, about 35.5. An empty view answers 0, which avoids the division by zero.
float ScrollRect::ElasticOverstretch(float overStretching, float viewSize)
{
    if (viewSize == 0.0f)
        return 0.0f;
    const float sign = overStretching >= 0.0f ? 1.0f : -1.0f;
    return (1.0f - 1.0f / (std::fabs(overStretching) * 0.55f / viewSize + 1.0f)) * viewSize * sign;
}

// The hidden part before the view's minimum edge as a share of all that is hidden. With the view
// from 0 to 100 and content from -50 to 250 it is 50 / 200 = 0.25. Overstretched content can give
// a value below 0 or above 1.
float ScrollRect::ScrollPosition(int32_t axis)
{
    RefreshBounds();
    Vector2 contentSize = m_ContentBounds.Size();
    Vector2 viewSize = m_ViewBounds.Size();
    Vector2 viewMin = m_ViewBounds.min;
    Vector2 contentMin = m_ContentBounds.min;
    // Nothing is hidden here, so the division below would have a zero or negative divisor; the
    // answer is one end or the other.
    if (Along(contentSize, axis) <= Along(viewSize, axis))
        return Along(viewMin, axis) > Along(contentMin, axis) ? 1.0f : 0.0f;
    return (Along(viewMin, axis) - Along(contentMin, axis)) /
           (Along(contentSize, axis) - Along(viewSize, axis));
}

// The reverse of ScrollPosition: finds where the content's minimum edge must lie and shifts the
// local position by the difference. For value 0.25, a view from 0 to 100 and content 300 long, the
// edge goes to 0 - 0.25 * 200 = -50. The value is not clamped. Where content fits, hidden is 0 and
// each value leads to the same place.
void ScrollRect::ScrollTo(float value, int32_t axis)
{
    EnsureLayout();
    RefreshBounds();
    if (m_Content == nullptr)
        return;
    Vector2 contentSize = m_ContentBounds.Size();
    Vector2 viewSize = m_ViewBounds.Size();
    Vector2 viewMin = m_ViewBounds.min;
    Vector2 contentMin = m_ContentBounds.min;
    const float hidden = Along(contentSize, axis) - Along(viewSize, axis);
    const float targetMin = Along(viewMin, axis) - value * hidden;
    Vector3 local = m_Content->get_localPosition();
    float& current = axis == 0 ? local.x : local.y;
    const float moved = current + targetMin - Along(contentMin, axis);
    // Shifts of 0.01 or less are dropped and leave the velocity alone. Written as a negation, the
    // test also turns away NaN, which would otherwise reach the transform.
    if (!(std::fabs(moved - current) > 0.01f))
        return;
    current = moved;
    m_Content->set_localPosition(local);
    // A position set directly ends inertia on this axis; otherwise LateUpdate would carry the
    // content away from it.
    Along(m_Velocity, axis) = 0.0f;
    RefreshBounds();
}

void ScrollRect::set_scrollPosition(Vector2 value)
{
    ScrollTo(value.x, 0);
    ScrollTo(value.y, 1);
}

// The common last step of dragging, the wheel and inertia. An axis that does not scroll keeps its
// present coordinate whatever the caller asks for, and the bounds are measured again only after a
// real change.
void ScrollRect::MoveContent(Vector2 position)
{
    if (m_Content == nullptr)
        return;
    const Vector2 anchored = m_Content->get_anchoredPosition();
    if (!m_ScrollHorizontally)
        position.x = anchored.x;
    if (!m_ScrollVertically)
        position.y = anchored.y;
    if (Vector2::NotEqual(position, anchored))
    {
        m_Content->set_anchoredPosition(position);
        RefreshBounds();
    }
}

// Stops content that is still coasting as soon as a left button drag is prepared, before any
// dragging has begun.
void ScrollRect::OnDragPrepared(Ref<PointerEventRecord> record)
{
    if (record->pressedButton == PointerButton::Left)
        m_Velocity = Vector2{0.0f, 0.0f};
}

void ScrollRect::OnDragStarted(Ref<PointerEventRecord> record)
{
    if (record->pressedButton != PointerButton::Left || !IsActive())
        return;
    RefreshBounds();
    // Both starting points are kept for the whole drag: the pointer in the view's local space and
    // the content's anchored position. OnDragged works from these, so rounding errors do not add
    // up from one event to the next.
    m_PointerStart = Vector2{0.0f, 0.0f};
    RectTransformUtility::ScreenPointToLocalPoint(get_viewArea(), record->position, record->get_pressCamera(),
                                                  m_PointerStart);
    m_ContentStart = m_Content->get_anchoredPosition();
    m_Dragging = true;
}

void ScrollRect::OnDragged(Ref<PointerEventRecord> record)
{
    if (record->pressedButton != PointerButton::Left || !IsActive())
        return;
    Vector2 local;
    if (!RectTransformUtility::ScreenPointToLocalPoint(get_viewArea(), record->position,
                                                       record->get_pressCamera(), local))
        return;
    RefreshBounds();
    Vector2 position = Vector2::Add(m_ContentStart, Vector2::Subtract(local, m_PointerStart));
    // The bounds already include the present position, so only the difference from it is passed
    // on. The offset therefore comes out the same however far earlier events have moved the
    // content.
    const Vector2 offset = OffsetIntoView(Vector2::Subtract(position, m_Content->get_anchoredPosition()));
    position = Vector2::Add(position, offset);
    if (m_Movement == ScrollMovement::Elastic)
    {
        // The offset has put the content at the edge; part of the overshoot is now given back.
        // Content resting at 0 and pulled 100 to the right in a 100 wide view has offset -100,
        // returns to 0, then moves by 35.5. Clamped movement stays at 0.
        const Vector2 viewSize = m_ViewBounds.Size();
        if (offset.x != 0.0f)
            position.x -= ElasticOverstretch(offset.x, viewSize.x);
        if (offset.y != 0.0f)
            position.y -= ElasticOverstretch(offset.y, viewSize.y);
    }
    MoveContent(position);
}

// The velocity measured during the drag is kept, so inertia carries on from it in LateUpdate.
// Activity is not tested, so a drag can also end once the component has become inactive.
void ScrollRect::OnDragEnded(Ref<PointerEventRecord> record)
{
    if (record->pressedButton == PointerButton::Left)
        m_Dragging = false;
}

void ScrollRect::OnScrolled(Ref<PointerEventRecord> record)
{
    if (!IsActive())
        return;
    EnsureLayout();
    RefreshBounds();
    // The vertical wheel amount is turned round, since the content moves against the direction in
    // which the view travels.
    Vector2 delta{record->scrollAmount.x, -record->scrollAmount.y};
    if (m_ScrollVertically && !m_ScrollHorizontally)
    {
        // With one scrolling axis, the stronger wheel direction drives it. For vertical scrolling,
        // a delta of (3, 1) becomes (0, 3).
        if (std::fabs(delta.x) > std::fabs(delta.y))
            delta.y = delta.x;
        delta.x = 0.0f;
    }
    if (m_ScrollHorizontally && !m_ScrollVertically)
    {
        if (std::fabs(delta.y) > std::fabs(delta.x))
            delta.x = delta.y;
        delta.y = 0.0f;
    }
    const Vector2 anchored = m_Content->get_anchoredPosition();
    Vector2 position = Vector2::Add(anchored, Vector2::Multiply(delta, m_ScrollSensitivity));
    // Only clamped movement is corrected here; elastic content may pass the edge and is drawn back
    // by LateUpdate.
    if (m_Movement == ScrollMovement::Clamped)
        position = Vector2::Add(position, OffsetIntoView(Vector2::Subtract(position, anchored)));
    MoveContent(position);
    RefreshBounds();
}

// The per-frame step: settles layout and bars, moves content that is not being dragged, measures
// the speed of a drag, then reports what changed. The order matters, as the offset and the
// comparison at the end need the bounds refreshed here.
void ScrollRect::LateUpdate()
{
    if (m_Content == nullptr)
        return;
    EnsureLayout();
    ShowOrHideBars();
    RefreshBounds();
    const float dt = Time::get_unscaledDeltaTime();
    Vector2 offset = OffsetIntoView(Vector2{0.0f, 0.0f});
    const Vector2 anchored = m_Content->get_anchoredPosition();
    if (!m_Dragging && (!IsZero(offset) || !IsZero(m_Velocity)))
    {
        Vector2 position = anchored;
        for (int32_t axis = 0; axis < 2; ++axis)
        {
            Vector2 a = anchored;
            float& velocity = Along(m_Velocity, axis);
            // Decided for each axis on its own, so one can spring back to its edge while the other
            // still coasts.
            if (m_Movement == ScrollMovement::Elastic && Along(offset, axis) != 0.0f)
            {
                Along(position, axis) =
                    Mathf::DampTowards(Along(a, axis), Along(a, axis) + Along(offset, axis), velocity,
                                       m_Elasticity, std::numeric_limits<float>::infinity(), dt);
            }
            else if (m_Inertia)
            {
                // Raising the rate to the elapsed time makes the slowdown independent of frame
                // rate: at rate 0.135, half a second leaves about 37 percent, whether in one frame
                // or thirty.
                velocity *= std::pow(m_DecelerationRate, dt);
                // Decay by a factor approaches zero without reaching it in good time; the cut-off
                // below one unit per second brings the content to rest.
                if (std::fabs(velocity) < 1.0f)
                    velocity = 0.0f;
                Along(position, axis) += velocity * dt;
            }
            else
            {
                velocity = 0.0f;
            }
        }
        if (!IsZero(m_Velocity))
        {
            if (m_Movement == ScrollMovement::Clamped)
            {
                // Replaces the offset from the start of the frame, so SyncScrollbars below works
                // with the one for the new position.
                offset = OffsetIntoView(Vector2::Subtract(position, anchored));
                position = Vector2::Add(position, offset);
            }
            MoveContent(position);
        }
    }
    // A frame of no time says nothing of the speed: dividing by it would make the content position NaN.
    if (m_Dragging && m_Inertia && dt > 0.0f)
    {
        const Vector2 measured =
            Vector2::Divide(Vector2::Subtract(m_Content->get_anchoredPosition(), m_PreviousPosition), dt);
        // Blends the measured speed in by degrees, so a single jerky frame does not decide the
        // throw. A frame of 0.02 seconds contributes a fifth; holding the pointer still measures 0
        // and wears the velocity down.
        m_Velocity = Vector2::Lerp(m_Velocity, measured, dt * 10.0f);
    }
    // Compares with the last remembered state, so changes from any source are caught: input,
    // inertia, a resized view or content moved by other code.
    if (!(m_ViewBounds == m_PreviousViewBounds) || !(m_ContentBounds == m_PreviousContentBounds) ||
        Vector2::NotEqual(m_Content->get_anchoredPosition(), m_PreviousPosition))
    {
        SyncScrollbars(offset);
        if (!m_OnValueChanged.IsNull())
            m_OnValueChanged->Invoke(get_scrollPosition());
        // Comes after the event, so a move made by a listener counts as already reported and does
        // not raise another event in the next frame.
        RememberState();
    }
}

void ScrollRect::RememberState()
{
    m_PreviousPosition = m_Content != nullptr ? m_Content->get_anchoredPosition() : Vector2{0.0f, 0.0f};
    m_PreviousViewBounds = m_ViewBounds;
    m_PreviousContentBounds = m_ContentBounds;
}

// Sets each bar's handle to the visible share of the content and its value to the scroll position.
// A 100 unit view on 400 units of content gives 0.25; overstretched by 20 it gives 80 / 400 = 0.2,
// so the handle shrinks while content is pulled past its edge. Content of no size gives a full
// handle.
void ScrollRect::SyncScrollbars(Vector2 offset)
{
    const Vector2 contentSize = m_ContentBounds.Size();
    const Vector2 viewSize = m_ViewBounds.Size();
    if (m_HorizontalScrollbar != nullptr)
    {
        m_HorizontalScrollbar->set_size(
            contentSize.x > 0.0f ? Mathf::Clamp01((viewSize.x - std::fabs(offset.x)) / contentSize.x) : 1.0f);
        m_HorizontalScrollbar->set_value(get_horizontalScrollPosition());
    }
    if (m_VerticalScrollbar != nullptr)
    {
        m_VerticalScrollbar->set_size(
            contentSize.y > 0.0f ? Mathf::Clamp01((viewSize.y - std::fabs(offset.y)) / contentSize.y) : 1.0f);
        m_VerticalScrollbar->set_value(get_verticalScrollPosition());
    }
}

// RefreshBounds makes fitting content as large as the view, so the two sizes may differ by
// rounding alone; the 0.01 margin keeps that from counting as overflow.
bool ScrollRect::ContentWiderThanView()
{
    return m_ContentBounds.Size().x > m_ViewBounds.Size().x + 0.01f;
}

bool ScrollRect::ContentTallerThanView()
{
    return m_ContentBounds.Size().y > m_ViewBounds.Size().y + 0.01f;
}

// Works from the bounds of the last refresh, and calls SetActive only when the state differs, not
// on each frame. Bars in AlwaysShown mode are left as they are.
void ScrollRect::ShowOrHideBars()
{
    if (m_VerticalScrollbar != nullptr && m_VerticalBarMode != ScrollbarVisibility::AlwaysShown &&
        m_VerticalScrollbar->get_gameObject()->get_activeSelf() != ContentTallerThanView())
        m_VerticalScrollbar->get_gameObject()->SetActive(ContentTallerThanView());
    if (m_HorizontalScrollbar != nullptr && m_HorizontalBarMode != ScrollbarVisibility::AlwaysShown &&
        m_HorizontalScrollbar->get_gameObject()->get_activeSelf() != ContentWiderThanView())
        m_HorizontalScrollbar->get_gameObject()->SetActive(ContentWiderThanView());
}

// Stores the bar rectangles and sizes and decides whether the view may be resized to make room.
// That needs the view and each existing bar to be direct children of this object, as the layout
// methods place them by anchors relative to it. One bar elsewhere turns resizing off for both; a
// missing bar does not.
void ScrollRect::CheckBarLayout()
{
    m_HorizontalBarRect = m_HorizontalScrollbar != nullptr
                              ? AsRectTransform(m_HorizontalScrollbar->Component::get_transform())
                              : nullptr;
    m_VerticalBarRect = m_VerticalScrollbar != nullptr
                            ? AsRectTransform(m_VerticalScrollbar->Component::get_transform())
                            : nullptr;
    const Transform* own = Component::get_transform().Get();
    const bool viewIsChild = ParentOf(get_viewArea()).Get() == own;
    const bool horizontalIsChild =
        m_HorizontalBarRect == nullptr || ParentOf(m_HorizontalBarRect).Get() == own;
    const bool verticalIsChild = m_VerticalBarRect == nullptr || ParentOf(m_VerticalBarRect).Get() == own;
    const bool allChildren = viewIsChild && horizontalIsChild && verticalIsChild;
    m_ShrinkForHorizontalBar = allChildren && m_HorizontalBarRect != nullptr &&
                               m_HorizontalBarMode == ScrollbarVisibility::HideWhenFitsAndResizeView;
    m_ShrinkForVerticalBar = allChildren && m_VerticalBarRect != nullptr &&
                             m_VerticalBarMode == ScrollbarVisibility::HideWhenFitsAndResizeView;
    m_HorizontalBarHeight = m_HorizontalBarRect == nullptr ? 0.0f : m_HorizontalBarRect->get_rect().height;
    m_VerticalBarWidth = m_VerticalBarRect == nullptr ? 0.0f : m_VerticalBarRect->get_rect().width;
}

// Finds the view's size by trial: it first fills the parent, then gives up room for each bar the
// content turns out to need. Anchors are stretched, so sizeDelta is the difference from the
// parent's size: a bar 20 wide with a gap of 5 gives -25.
void ScrollRect::ApplyHorizontalLayout()
{
    const Ref<RectTransform> view = get_viewArea();
    if (m_ShrinkForHorizontalBar || m_ShrinkForVerticalBar)
    {
        view->set_anchorMin(Vector2{0.0f, 0.0f});
        view->set_anchorMax(Vector2{1.0f, 1.0f});
        view->set_sizeDelta(Vector2{0.0f, 0.0f});
        view->set_anchoredPosition(Vector2{0.0f, 0.0f});
        LayoutRebuildTask::RebuildLayoutNow(m_Content);
        RefreshBounds();
    }
    if (m_ShrinkForVerticalBar && ContentTallerThanView())
    {
        view->set_sizeDelta(Vector2{-(m_VerticalBarWidth + m_VerticalBarGap), view->get_sizeDelta().y});
        // Content may lay itself out differently in the narrower view, so it is rebuilt and
        // measured before its width is tested.
        LayoutRebuildTask::RebuildLayoutNow(m_Content);
        RefreshBounds();
    }
    if (m_ShrinkForHorizontalBar && ContentWiderThanView())
    {
        view->set_sizeDelta(Vector2{view->get_sizeDelta().x, -(m_HorizontalBarHeight + m_HorizontalBarGap)});
        RefreshBounds();
    }
    // Room taken for the horizontal bar can make content too tall that fitted before. In a 100 by
    // 100 view with bars of 20 and no gaps, content 120 by 90 passes the first height test, but
    // the view then shrinks to 80 high and needs the vertical bar too. The delta test picks out
    // this case.
    const Vector2 delta = view->get_sizeDelta();
    if (m_ShrinkForVerticalBar && ContentTallerThanView() && delta.x == 0.0f && delta.y < 0.0f)
        view->set_sizeDelta(Vector2{-(m_VerticalBarWidth + m_VerticalBarGap), delta.y});
}

void ScrollRect::ApplyVerticalLayout()
{
    FitBarsToView();
    RefreshBounds();
}

// Stretches each bar along its side of the parent and shortens it by the other bar's size and gap
// when that one is needed, so they do not meet in the corner. Anchors and position across the
// bar's length are kept.
void ScrollRect::FitBarsToView()
{
    if (m_ShrinkForVerticalBar && m_HorizontalBarRect != nullptr)
    {
        const Ref<RectTransform>& bar = m_HorizontalBarRect;
        bar->set_anchorMin(Vector2{0.0f, bar->get_anchorMin().y});
        bar->set_anchorMax(Vector2{1.0f, bar->get_anchorMax().y});
        bar->set_anchoredPosition(Vector2{0.0f, bar->get_anchoredPosition().y});
        const float width = ContentTallerThanView() ? -(m_VerticalBarWidth + m_VerticalBarGap) : 0.0f;
        bar->set_sizeDelta(Vector2{width, bar->get_sizeDelta().y});
    }
    if (m_ShrinkForHorizontalBar && m_VerticalBarRect != nullptr)
    {
        const Ref<RectTransform>& bar = m_VerticalBarRect;
        bar->set_anchorMin(Vector2{bar->get_anchorMin().x, 0.0f});
        bar->set_anchorMax(Vector2{bar->get_anchorMax().x, 1.0f});
        bar->set_anchoredPosition(Vector2{bar->get_anchoredPosition().x, 0.0f});
        const float height = ContentWiderThanView() ? -(m_HorizontalBarHeight + m_HorizontalBarGap) : 0.0f;
        bar->set_sizeDelta(Vector2{bar->get_sizeDelta().x, height});
    }
}

// Takes part at two stages of the canvas update: bar roles are settled before layout, and the
// results are measured after it. Remembering the state there keeps LateUpdate from reporting the
// layout's own changes as scrolling, and setting the flag stops EnsureLayout from forcing further
// updates.
void ScrollRect::Rebuild(CanvasUpdateStage stage)
{
    if (stage == CanvasUpdateStage::PreLayout)
        CheckBarLayout();
    if (stage == CanvasUpdateStage::PostLayout)
    {
        RefreshBounds();
        SyncScrollbars(Vector2{0.0f, 0.0f});
        RememberState();
        m_HasRebuiltLayout = true;
    }
}

void ScrollRect::RequestRelayout()
{
    if (IsActive())
        LayoutRebuildTask::RequestLayoutRebuild(OwnRect());
}

// For changes of bar, bar mode or viewport. Registering this element brings a call to Rebuild,
// where CheckBarLayout runs; the layout request alone would keep using the old roles and sizes.
void ScrollRect::RequestRecheckAndRelayout()
{
    if (!IsActive())
        return;
    CanvasUpdateRegistry::RegisterForLayoutRebuild(AsElement());
    LayoutRebuildTask::RequestLayoutRebuild(OwnRect());
}

void ScrollRect::OnEnable()
{
    UIComponentBase::OnEnable();
    Listen(m_HorizontalScrollbar, true, true);
    Listen(m_VerticalScrollbar, false, true);
    CanvasUpdateRegistry::RegisterForLayoutRebuild(AsElement());
}

// Undoes OnEnable and clears what must not survive until the next enable: leftover velocity would
// set the content moving again, and a stale layout flag would make EnsureLayout trust old sizes.
void ScrollRect::OnDisable()
{
    CanvasUpdateRegistry::UnregisterFromRebuild(AsElement());
    Listen(m_HorizontalScrollbar, true, false);
    Listen(m_VerticalScrollbar, false, false);
    m_HasRebuiltLayout = false;
    m_Velocity = Vector2{0.0f, 0.0f};
    // Requested directly, since RequestRelayout would do nothing if IsActive already answers
    // false.
    LayoutRebuildTask::RequestLayoutRebuild(OwnRect());
    UIComponentBase::OnDisable();
}

// A new size calls for a new layout, but the bar roles and sizes from the last CheckBarLayout stay
// in use.
void ScrollRect::OnRectTransformDimensionsChange()
{
    RequestRelayout();
}
} // namespace OrvelEngine::UI
