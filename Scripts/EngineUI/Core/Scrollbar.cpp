/*
 * Turns drags, held presses and move keys into a value between 0 and 1 and shows it through the
 * handle's anchors. All three end in Set, which clamps and stores the raw number, has PlaceHandle
 * move the handle and then raises the event. Stepping is applied on reading, in get_value, so
 * m_Value stays raw. RefreshContainers caches the handle's parent in m_Track, and placing and
 * dragging do nothing while that is null. A press starts a coroutine that lives while repeatActive
 * is true; a release or the start of a drag clears the flag.
 */
#include "Scripts/EngineUI/Core/Scrollbar.h"

#include "Scripts/EngineAPI/Core/Attributes.h"
#include "Scripts/EngineAPI/GUI/RectTransformUtility.h"
#include "Scripts/EngineAPI/Math/Mathf.h"
#include "Scripts/EngineUI/Core/PropertySetter.h"

#include <cmath>

using calvex::Ref;

namespace OrvelEngine::UI
{
namespace
{
// Returns a reference, so PlaceHandle can write the anchor component picked by the axis.
float& Along(Vector2& v, int32_t axis)
{
    return axis == 0 ? v.x : v.y;
}

// The hold on the track: one step in the frame of the press, then one each frame until the hold ends.
calvex::Enumerator HoldRepeat(Ref<Scrollbar> bar, Ref<PointerEventRecord> record)
{
    // The coroutine takes its parameters by value, so its frame holds its own references across
    // the yields, after OnPointerPressed has returned.
    while (bar->RepeatStep(record))
        co_yield nullptr;
}
} // namespace

void ScrollbarValueEvent::Reflect(calvex::ClassBuilder<ScrollbarValueEvent>& r)
{
    r.Method(".ctor", &ScrollbarValueEvent::Ctor);
}

void Scrollbar::Reflect(calvex::ClassBuilder<Scrollbar>& r)
{
    using calvex::FA::Private;
    constexpr uint16_t kVirtual = calvex::MA::Public | calvex::MA::Virtual;
    // Not serialized because it is rebuilt: OnEnable looks the track up again, and the next press
    // or drag sets the rest.
    constexpr uint32_t kRuntime = Private | calvex::FA::NotSerialized;
    r.Implements<IDragStartedHandler>();
    r.Implements<IDraggedHandler>();
    r.Implements<IDragPreparedHandler>();
    r.Implements<ICanvasElement>();
    RequireComponent<RectTransform>(r);
    r.Field("m_Handle", &Scrollbar::m_Handle, Private).Attr<SerializeField>();
    r.Field("m_Direction", &Scrollbar::m_Direction, Private).Attr<SerializeField>();
    r.Field("m_Value", &Scrollbar::m_Value, Private).Attr<SerializeField>();
    r.Field("m_Size", &Scrollbar::m_Size, Private).Attr<SerializeField>();
    r.Field("m_Steps", &Scrollbar::m_Steps, Private).Attr<SerializeField>();
    r.Field("m_OnValueChanged", &Scrollbar::m_OnValueChanged, Private).Attr<SerializeField>();
    r.Field("m_Track", &Scrollbar::m_Track, kRuntime);
    r.Field("m_DragOffset", &Scrollbar::m_DragOffset, kRuntime);
    r.Field("m_RepeatRoutine", &Scrollbar::m_RepeatRoutine, kRuntime);
    r.Field("repeatActive", &Scrollbar::repeatActive, kRuntime);
    r.Method(".ctor", &Scrollbar::Ctor);
    r.Property("handle", &Scrollbar::get_handle, &Scrollbar::set_handle);
    r.Property("direction", &Scrollbar::get_direction, &Scrollbar::set_direction);
    r.Property("value", &Scrollbar::get_value, &Scrollbar::set_value);
    r.Property("size", &Scrollbar::get_size, &Scrollbar::set_size);
    r.Property("steps", &Scrollbar::get_steps, &Scrollbar::set_steps);
    r.Property("keyStep", &Scrollbar::get_keyStep);
    r.Property("onValueChanged", &Scrollbar::get_onValueChanged);
    // The cast picks the overload with two arguments; the name alone would be ambiguous.
    r.Method<static_cast<void (Scrollbar::*)(float, bool)>(&Scrollbar::Set)>("Set");
    r.Method("ChangeDirection", &Scrollbar::ChangeDirection);
    r.Method("Rebuild", &Scrollbar::Rebuild, kVirtual);
    r.Method("LayoutComplete", &Scrollbar::LayoutComplete, kVirtual);
    r.Method("GraphicUpdateComplete", &Scrollbar::GraphicUpdateComplete, kVirtual);
    r.Method("OnDragStarted", &Scrollbar::OnDragStarted, kVirtual);
    r.Method("OnDragged", &Scrollbar::OnDragged, kVirtual);
    r.Method("OnDragPrepared", &Scrollbar::OnDragPrepared, kVirtual);
}

void Scrollbar::Ctor()
{
    m_Direction = ScrollbarDirection::LeftToRight;
    m_Value = 0.0f;
    m_Size = 0.2f;
    m_Steps = 0;
    m_OnValueChanged = calvex::New<ScrollbarValueEvent>();
    m_DragOffset = Vector2{0.0f, 0.0f};
    repeatActive = false;
    Selectable::Ctor();
}

void Scrollbar::set_handle(Ref<RectTransform> value)
{
    if (PropertySetter::SetReference(m_Handle, value))
    {
        // The new handle may have another parent, so the track is looked up before PlaceHandle,
        // which needs it.
        RefreshContainers();
        PlaceHandle();
    }
}

void Scrollbar::set_direction(ScrollbarDirection value)
{
    if (PropertySetter::SetValue(m_Direction, value))
        PlaceHandle();
}

void Scrollbar::set_size(float value)
{
    // Clamped before the comparison: setting 1.5 when the size is already 1 counts as no change.
    if (PropertySetter::SetValue(m_Size, Mathf::Clamp01(value)))
        PlaceHandle();
}

void Scrollbar::set_steps(int32_t value)
{
    if (PropertySetter::SetValue(m_Steps, value))
    {
        // The same raw value can read differently under the new count: raw 0.4 with 3 steps reads
        // as 0.5, and Set announces that. Set returns early when the raw value lies exactly on a
        // step, yet the handle may still stand where the old count put it, so PlaceHandle runs
        // again below.
        Set(m_Value);
        PlaceHandle();
    }
}

float Scrollbar::get_value()
{
    // One step or fewer means a continuous value, and leaving here also keeps the division below
    // from dividing by zero.
    if (m_Steps <= 1)
        return m_Value;
    const float last = static_cast<float>(m_Steps - 1);
    // With 5 steps, raw 0.3 gives 1.2, rounds to 1 and reads as 0.25. In the default rounding mode
    // a tie goes to the even number, so raw 0.5 with 2 steps reads as 0.
    return std::nearbyint(m_Value * last) / last;
}

void Scrollbar::Set(float input, bool sendCallback)
{
    const float previous = m_Value;
    m_Value = Mathf::Clamp01(input);
    // The stored raw value against the new stepped one: a set between two steps announces again.
    if (previous == get_value())
        return;
    // The handle moves before the event is raised, so listeners find it in its new place.
    PlaceHandle();
    if (sendCallback && !m_OnValueChanged.IsNull())
        m_OnValueChanged->Invoke(get_value());
}

void Scrollbar::RefreshContainers()
{
    m_Track = m_Handle != nullptr ? AsRectTransform(m_Handle->get_parent()) : nullptr;
}

void Scrollbar::PlaceHandle()
{
    if (m_Track == nullptr || m_Handle == nullptr)
        return;
    const int32_t axis = get_axis();
    Vector2 anchorMin{0.0f, 0.0f};
    Vector2 anchorMax{1.0f, 1.0f};
    // The share of the track that lies before the handle. Size 0.2 and value 0.5 give 0.4, hence
    // anchors 0.4 to 0.6; reversed, value 0.25 gives 0.2, hence 0.6 to 0.8. Across the axis the
    // anchors stay 0 and 1.
    const float movement = get_value() * (1.0f - m_Size);
    if (get_reversed())
    {
        Along(anchorMin, axis) = 1.0f - movement - m_Size;
        Along(anchorMax, axis) = 1.0f - movement;
    }
    else
    {
        Along(anchorMin, axis) = movement;
        Along(anchorMax, axis) = movement + m_Size;
    }
    m_Handle->set_anchorMin(anchorMin);
    m_Handle->set_anchorMax(anchorMax);
}

bool Scrollbar::CanDrag(const Ref<PointerEventRecord>& record)
{
    return IsActive() && CanInteract() && record->pressedButton == PointerButton::Left;
}

void Scrollbar::OnDragStarted(Ref<PointerEventRecord> record)
{
    // Ends the hold first, whatever the checks below decide, so that the repeat and the drag do
    // not both move the handle.
    repeatActive = false;
    if (!CanDrag(record) || m_Track == nullptr)
        return;
    // Remembers where the handle was grabbed, measured from its centre, so it does not jump under
    // the pointer. A drag begun beside the handle keeps zero and centres the handle on the
    // pointer.
    m_DragOffset = Vector2{0.0f, 0.0f};
    Vector2 local;
    if (RectTransformUtility::RectangleContainsScreenPoint(m_Handle, record->position,
                                                           record->get_hoverCamera()) &&
        RectTransformUtility::ScreenPointToLocalPoint(m_Handle, record->position, record->get_pressCamera(),
                                                      local))
        m_DragOffset = Vector2::Subtract(local, m_Handle->get_rect().get_center());
}

void Scrollbar::OnDragged(Ref<PointerEventRecord> record)
{
    if (CanDrag(record) && m_Track != nullptr)
        DragToPointer(record);
}

void Scrollbar::OnDragPrepared(Ref<PointerEventRecord> record)
{
    record->applyDragThreshold = false;
}

void Scrollbar::DragToPointer(const Ref<PointerEventRecord>& record)
{
    if (record->pressedButton != PointerButton::Left || m_Track == nullptr || m_Handle == nullptr)
        return;
    Vector2 local;
    if (!RectTransformUtility::ScreenPointToLocalPoint(m_Track, record->position, record->get_pressCamera(),
                                                       local))
        return;
    const Rect track = m_Track->get_rect();
    // Half the size the handle gets from its anchors alone, without sizeDelta, because the value
    // places the anchors.
    const Vector2 slack = Vector2::Multiply(
        Vector2::Subtract(m_Handle->get_rect().get_size(), m_Handle->get_sizeDelta()), 0.5f);
    const Vector2 corner = Vector2::Subtract(
        Vector2::Subtract(Vector2::Subtract(local, m_DragOffset), track.get_position()), slack);
    // The distance the handle can travel. On a track 100 wide with size 0.2 it is 80; a pointer 50
    // from the left edge with no offset puts the corner at 40, which gives 0.5. Results outside 0
    // to 1 are clamped in Set.
    const float remaining = (get_axis() == 0 ? track.width : track.height) * (1.0f - m_Size);
    // A full-size handle or an empty track leaves no travel to divide by; written this way, the
    // test rejects NaN too.
    if (!(remaining > 0.0f))
        return;
    switch (m_Direction)
    {
    case ScrollbarDirection::LeftToRight:
        Set(corner.x / remaining);
        break;
    case ScrollbarDirection::RightToLeft:
        Set(1.0f - corner.x / remaining);
        break;
    case ScrollbarDirection::BottomToTop:
        Set(corner.y / remaining);
        break;
    case ScrollbarDirection::TopToBottom:
        Set(1.0f - corner.y / remaining);
        break;
    }
}

void Scrollbar::OnPointerPressed(Ref<PointerEventRecord> record)
{
    if (!CanDrag(record))
        return;
    Selectable::OnPointerPressed(record);
    // Must be true before the coroutine starts, since RepeatStep ends the hold as soon as it finds
    // the flag false.
    repeatActive = true;
    m_RepeatRoutine = StartCoroutine(HoldRepeat(Ref<Scrollbar>(this), record));
}

bool Scrollbar::RepeatStep(const Ref<PointerEventRecord>& record)
{
    if (!repeatActive)
    {
        m_RepeatRoutine = nullptr;
        return false;
    }
    Vector2 local;
    // Over the handle nothing moves, but the hold goes on and resumes if the pointer leaves the
    // handle.
    if (m_Handle != nullptr &&
        !RectTransformUtility::RectangleContainsScreenPoint(m_Handle, record->position,
                                                            record->get_hoverCamera()) &&
        RectTransformUtility::ScreenPointToLocalPoint(m_Handle, record->position, record->get_pressCamera(),
                                                      local))
    {
        // The point is in the handle's own space, so its sign tells the side. At value 0.5 and
        // size 0.2, a pointer to the right leads to 0.7, or to 0.3 when the direction is reversed.
        const float toward = Along(local, get_axis()) < 0.0f ? -m_Size : m_Size;
        set_value(get_value() + (get_reversed() ? -toward : toward));
    }
    return true;
}

void Scrollbar::OnPointerReleased(Ref<PointerEventRecord> record)
{
    Selectable::OnPointerReleased(record);
    // The coroutine is not stopped here; it ends itself at its next RepeatStep.
    repeatActive = false;
}

void Scrollbar::OnMoved(Ref<AxisEventRecord> record)
{
    // Zero means the move is not a step of the value, and it goes on to navigation.
    const float sign = AxisKeyStep(*this, record->moveDirection, get_axis(), get_reversed());
    if (sign != 0.0f)
        Step(sign);
    else
        Selectable::OnMoved(record);
}

Ref<Selectable> Scrollbar::FindNeighbourLeft()
{
    return AxisHidesNeighbour(*this, get_axis(), 0) ? nullptr : Selectable::FindNeighbourLeft();
}

Ref<Selectable> Scrollbar::FindNeighbourRight()
{
    return AxisHidesNeighbour(*this, get_axis(), 0) ? nullptr : Selectable::FindNeighbourRight();
}

Ref<Selectable> Scrollbar::FindNeighbourUp()
{
    return AxisHidesNeighbour(*this, get_axis(), 1) ? nullptr : Selectable::FindNeighbourUp();
}

Ref<Selectable> Scrollbar::FindNeighbourDown()
{
    return AxisHidesNeighbour(*this, get_axis(), 1) ? nullptr : Selectable::FindNeighbourDown();
}

void Scrollbar::ChangeDirection(ScrollbarDirection direction, bool includeRectLayouts)
{
    ChangeAxisDirection(*this, direction, includeRectLayouts);
}

void Scrollbar::OnEnable()
{
    Selectable::OnEnable();
    RefreshContainers();
    // Brings the stored value into range without raising the event. Set may return before placing
    // the handle, so PlaceHandle follows, now that the track is known.
    Set(m_Value, false);
    PlaceHandle();
}

void Scrollbar::OnRectTransformDimensionsChange()
{
    Selectable::OnRectTransformDimensionsChange();
    // Changes while inactive can be skipped because OnEnable places the handle again.
    if (IsActive())
        PlaceHandle();
}
} // namespace OrvelEngine::UI
