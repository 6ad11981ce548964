/*
 * Holds a number between two ends and shows it through the anchors, or the fill fraction, of a
 * fill and a handle. Pointer input becomes a fraction of the container's length and then a value,
 * while move keys along the slider's axis step the value. Set constrains and stores a value,
 * places the visuals and then tells the listeners. The visuals depend on containers cached by
 * RefreshContainers, so that must run before PlaceFillAndHandle whenever the fill or handle
 * changes.
 */
#include "Scripts/EngineUI/Core/Slider.h"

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
// Returns a reference so that callers can assign to the chosen component as well as read it; this
// is why they pass named, non-const vectors. Axis 0 is x and any other value is y.
float& Along(Vector2& v, int32_t axis)
{
    return axis == 0 ? v.x : v.y;
}
} // namespace

float RoundHalfEven(float value)
{
    return std::nearbyint(value);
}

void SliderValueEvent::Reflect(calvex::ClassBuilder<SliderValueEvent>& r)
{
    r.Method(".ctor", &SliderValueEvent::Ctor);
}

void Slider::Reflect(calvex::ClassBuilder<Slider>& r)
{
    using calvex::FA::Private;
    constexpr uint16_t kVirtual = calvex::MA::Public | calvex::MA::Virtual;
    // For state that need not be saved: OnEnable looks the references up again and each accepted
    // press resets the drag offset.
    constexpr uint32_t kRuntime = Private | calvex::FA::NotSerialized;
    r.Implements<IDraggedHandler>();
    r.Implements<IDragPreparedHandler>();
    r.Implements<ICanvasElement>();
    RequireComponent<RectTransform>(r);
    r.Field("m_Fill", &Slider::m_Fill, Private).Attr<SerializeField>();
    r.Field("m_Handle", &Slider::m_Handle, Private).Attr<SerializeField>();
    r.Field("m_Direction", &Slider::m_Direction, Private).Attr<SerializeField>();
    r.Field("m_Min", &Slider::m_Min, Private).Attr<SerializeField>();
    r.Field("m_Max", &Slider::m_Max, Private).Attr<SerializeField>();
    r.Field("m_IntegersOnly", &Slider::m_IntegersOnly, Private).Attr<SerializeField>();
    r.Field("m_Value", &Slider::m_Value, Private).Attr<SerializeField>();
    r.Field("m_OnValueChanged", &Slider::m_OnValueChanged, Private).Attr<SerializeField>();
    r.Field("m_FillImage", &Slider::m_FillImage, kRuntime);
    r.Field("m_FillTransform", &Slider::m_FillTransform, kRuntime);
    r.Field("m_FillContainer", &Slider::m_FillContainer, kRuntime);
    r.Field("m_HandleTransform", &Slider::m_HandleTransform, kRuntime);
    r.Field("m_HandleContainer", &Slider::m_HandleContainer, kRuntime);
    r.Field("m_DragOffset", &Slider::m_DragOffset, kRuntime);
    r.Method(".ctor", &Slider::Ctor);
    r.Property("fill", &Slider::get_fill, &Slider::set_fill);
    r.Property("handle", &Slider::get_handle, &Slider::set_handle);
    r.Property("direction", &Slider::get_direction, &Slider::set_direction);
    r.Property("min", &Slider::get_min, &Slider::set_min);
    r.Property("max", &Slider::get_max, &Slider::set_max);
    r.Property("integersOnly", &Slider::get_integersOnly, &Slider::set_integersOnly);
    r.Method("get_value", &Slider::get_value, kVirtual);
    r.Method("set_value", &Slider::set_value, kVirtual);
    r.Property("fraction", &Slider::get_fraction, &Slider::set_fraction);
    r.Property("keyStep", &Slider::get_keyStep);
    r.Property("onValueChanged", &Slider::get_onValueChanged);
    r.Method<static_cast<void (Slider::*)(float, bool)>(&Slider::Set)>("Set", kVirtual);
    r.Method("ChangeDirection", &Slider::ChangeDirection);
    r.Method("Rebuild", &Slider::Rebuild, kVirtual);
    r.Method("LayoutComplete", &Slider::LayoutComplete, kVirtual);
    r.Method("GraphicUpdateComplete", &Slider::GraphicUpdateComplete, kVirtual);
    r.Method("OnDragged", &Slider::OnDragged, kVirtual);
    r.Method("OnDragPrepared", &Slider::OnDragPrepared, kVirtual);
}

void Slider::Ctor()
{
    m_Direction = SliderDirection::LeftToRight;
    m_Min = 0.0f;
    m_Max = 1.0f;
    m_IntegersOnly = false;
    m_Value = 0.0f;
    m_OnValueChanged = calvex::New<SliderValueEvent>();
    m_DragOffset = Vector2{0.0f, 0.0f};
    Selectable::Ctor();
}

void Slider::set_fill(Ref<RectTransform> value)
{
    if (PropertySetter::SetReference(m_Fill, value))
    {
        // The container has to be known first, because PlaceFillAndHandle skips a fill that has
        // none.
        RefreshContainers();
        PlaceFillAndHandle();
    }
}

void Slider::set_handle(Ref<RectTransform> value)
{
    if (PropertySetter::SetReference(m_Handle, value))
    {
        RefreshContainers();
        PlaceFillAndHandle();
    }
}

void Slider::set_direction(SliderDirection value)
{
    if (PropertySetter::SetValue(m_Direction, value))
        PlaceFillAndHandle();
}

void Slider::set_min(float value)
{
    if (PropertySetter::SetValue(m_Min, value))
    {
        // Set returns early when the stored value still fits, yet the fraction may have changed,
        // hence the separate placement. With value 5 and max 10, moving min from 0 to -10 keeps 5
        // but takes the fraction from 0.5 to 0.75.
        Set(m_Value);
        PlaceFillAndHandle();
    }
}

void Slider::set_max(float value)
{
    if (PropertySetter::SetValue(m_Max, value))
    {
        // Lowering max can change the value itself: 8 in 0 to 10 becomes 5 when max drops to 5.
        Set(m_Value);
        PlaceFillAndHandle();
    }
}

void Slider::set_integersOnly(bool value)
{
    if (PropertySetter::SetValue(m_IntegersOnly, value))
    {
        // Switching integers on rounds the stored value, 2.6 to 3 for instance; switching them off
        // does not bring the lost part back.
        Set(m_Value);
        PlaceFillAndHandle();
    }
}

float Slider::Constrain(float input)
{
    float v = Mathf::Clamp(input, m_Min, m_Max);
    return m_IntegersOnly ? RoundHalfEven(v) : v;
}

float Slider::get_value()
{
    // Rounds on reading too, since animation can write a fractional number into the field before
    // Constrain has run on it.
    return m_IntegersOnly ? RoundHalfEven(m_Value) : m_Value;
}

// Gives 0 when the ends nearly coincide, where a position between them has no meaning. Otherwise
// 15 in 10 to 20 gives 0.5.
float Slider::get_fraction()
{
    if (Mathf::Approximately(m_Min, m_Max))
        return 0.0f;
    return Mathf::Clamp01(Mathf::InverseLerp(m_Min, m_Max, get_value()));
}

// The inverse of get_fraction: 0.25 in 10 to 30 asks for 15. Inputs outside 0 to 1 are clamped to
// the nearer end.
void Slider::set_fraction(float value)
{
    set_value(m_Min + (m_Max - m_Min) * Mathf::Clamp01(value));
}

float Slider::get_keyStep()
{
    // A tenth of the range, so 5 for 0 to 50; with integers only it is 1 however wide the range
    // is.
    return m_IntegersOnly ? 1.0f : (m_Max - m_Min) * 0.1f;
}

void Slider::Set(float input, bool sendCallback)
{
    // The constrained number is what gets compared, so asking for 12 on a slider already at its
    // max of 10 changes nothing and notifies nobody.
    const float newValue = Constrain(input);
    // NaN never equals itself: without this a NaN would be announced on every set.
    if (newValue == m_Value || (std::isnan(newValue) && std::isnan(m_Value)))
        return;
    // The value is stored and shown before the event fires, so a listener that reads the slider
    // back sees the new state.
    m_Value = newValue;
    PlaceFillAndHandle();
    if (sendCallback && !m_OnValueChanged.IsNull())
        m_OnValueChanged->Invoke(newValue);
}

// The container is the parent rect, against which anchors are measured. A missing fill or handle
// clears its container, which makes placement and dragging pass over it.
void Slider::RefreshContainers()
{
    if (m_Fill != nullptr)
    {
        m_FillTransform = m_Fill->get_transform();
        m_FillImage = m_Fill->GetComponent<Image>();
        if (const Ref<RectTransform> parent = AsRectTransform(m_FillTransform->get_parent());
            parent != nullptr)
            m_FillContainer = parent;
    }
    else
    {
        m_FillContainer = nullptr;
        m_FillImage = nullptr;
    }
    if (m_Handle != nullptr)
    {
        m_HandleTransform = m_Handle->get_transform();
        if (const Ref<RectTransform> parent = AsRectTransform(m_HandleTransform->get_parent());
            parent != nullptr)
            m_HandleContainer = parent;
    }
    else
    {
        m_HandleContainer = nullptr;
    }
}

bool Slider::FillIsFilledImage()
{
    return m_FillImage != nullptr && m_FillImage->get_imageType() == ImageType::Filled;
}

// With fraction 0.3 a plain fill spans anchors 0 to 0.3 along the axis, or 0.7 to 1 when reversed.
// Across the axis both parts stretch over the whole container.
void Slider::PlaceFillAndHandle()
{
    const int32_t axis = get_axis();
    const float fraction = get_fraction();
    if (m_FillContainer != nullptr && m_Fill != nullptr)
    {
        Vector2 anchorMin{0.0f, 0.0f};
        Vector2 anchorMax{1.0f, 1.0f};
        // A filled image does its own cropping, so its anchors stay at 0 to 1 and only its
        // fraction changes.
        if (FillIsFilledImage())
            m_FillImage->set_fillFraction(fraction);
        else
        {
            if (get_reversed())
                Along(anchorMin, axis) = 1.0f - fraction;
            else
                Along(anchorMax, axis) = fraction;
        }
        m_Fill->set_anchorMin(anchorMin);
        m_Fill->set_anchorMax(anchorMax);
    }
    if (m_HandleContainer != nullptr && m_Handle != nullptr)
    {
        Vector2 anchorMin{0.0f, 0.0f};
        Vector2 anchorMax{1.0f, 1.0f};
        // Both anchors meet at one point along the axis, 0.3 or, reversed, 0.7, so the handle
        // moves without being stretched.
        Along(anchorMin, axis) = Along(anchorMax, axis) = get_reversed() ? 1.0f - fraction : fraction;
        m_Handle->set_anchorMin(anchorMin);
        m_Handle->set_anchorMax(anchorMax);
    }
}

// Checked on the press and again on every drag event, so a slider that becomes non-interactable in
// mid-drag stops following the pointer.
bool Slider::CanDrag(const Ref<PointerEventRecord>& record)
{
    return IsActive() && CanInteract() && record->pressedButton == PointerButton::Left;
}

void Slider::DragToPointer(const Ref<PointerEventRecord>& record, const Ref<Camera>& camera)
{
    const Ref<RectTransform> clickRect = m_HandleContainer != nullptr ? m_HandleContainer : m_FillContainer;
    if (clickRect == nullptr)
        return;
    const int32_t axis = get_axis();
    Rect area = clickRect->get_rect();
    Vector2 size = area.get_size();
    // Guards the division below; written as a negation, it also rejects a NaN size.
    if (!(Along(size, axis) > 0.0f))
        return;
    Vector2 local;
    if (!RectTransformUtility::ScreenPointToLocalPoint(clickRect, record->position, camera, local))
        return;
    // Measures from the rect's position instead of its local origin, less the grab offset. For a
    // 200 wide rect at -100, a local x of -50 with no offset gives 50, so t is 0.25, or a fraction
    // of 0.75 when reversed.
    Vector2 point = Vector2::Subtract(Vector2::Subtract(local, area.get_position()), m_DragOffset);
    const float t = Mathf::Clamp01(Along(point, axis) / Along(size, axis));
    set_fraction(get_reversed() ? 1.0f - t : t);
}

void Slider::OnPointerPressed(Ref<PointerEventRecord> record)
{
    if (!CanDrag(record))
        return;
    Selectable::OnPointerPressed(record);
    // Clears the offset of an earlier drag, which would otherwise shift this one.
    m_DragOffset = Vector2{0.0f, 0.0f};
    if (m_HandleContainer != nullptr && m_Handle != nullptr &&
        RectTransformUtility::RectangleContainsScreenPoint(m_Handle, record->position,
                                                           record->get_hoverCamera()))
    {
        Vector2 local;
        // A press on the handle leaves the value alone and remembers where the handle was gripped,
        // so that it does not jump to centre itself on the pointer when dragging starts. A press
        // elsewhere moves the value at once.
        if (RectTransformUtility::ScreenPointToLocalPoint(m_Handle, record->position,
                                                          record->get_pressCamera(), local))
            m_DragOffset = local;
    }
    else
    {
        DragToPointer(record, record->get_pressCamera());
    }
}

void Slider::OnDragged(Ref<PointerEventRecord> record)
{
    if (CanDrag(record))
        DragToPointer(record, record->get_pressCamera());
}

void Slider::OnDragPrepared(Ref<PointerEventRecord> record)
{
    record->applyDragThreshold = false;
}

void Slider::OnMoved(Ref<AxisEventRecord> record)
{
    const float sign = AxisKeyStep(*this, record->moveDirection, get_axis(), get_reversed());
    // A zero sign means the key is not the slider's to use, so the move goes on to ordinary
    // navigation.
    if (sign != 0.0f)
        Step(sign);
    else
        Selectable::OnMoved(record);
}

Ref<Selectable> Slider::FindNeighbourLeft()
{
    // Left and right ask about axis 0, up and down about axis 1; a hidden neighbour is reported as
    // none.
    return AxisHidesNeighbour(*this, get_axis(), 0) ? nullptr : Selectable::FindNeighbourLeft();
}

Ref<Selectable> Slider::FindNeighbourRight()
{
    return AxisHidesNeighbour(*this, get_axis(), 0) ? nullptr : Selectable::FindNeighbourRight();
}

Ref<Selectable> Slider::FindNeighbourUp()
{
    return AxisHidesNeighbour(*this, get_axis(), 1) ? nullptr : Selectable::FindNeighbourUp();
}

Ref<Selectable> Slider::FindNeighbourDown()
{
    return AxisHidesNeighbour(*this, get_axis(), 1) ? nullptr : Selectable::FindNeighbourDown();
}

void Slider::ChangeDirection(SliderDirection direction, bool includeRectLayouts)
{
    ChangeAxisDirection(*this, direction, includeRectLayouts);
}

void Slider::OnEnable()
{
    Selectable::OnEnable();
    RefreshContainers();
    // Restoring the value on enable must not look like a change, so the callback is off. Set skips
    // placement when the value already fits, so the next line does it regardless.
    Set(m_Value, false);
    PlaceFillAndHandle();
}

void Slider::OnRectTransformDimensionsChange()
{
    Selectable::OnRectTransformDimensionsChange();
    // An inactive slider can skip this because OnEnable places both parts again.
    if (IsActive())
        PlaceFillAndHandle();
}

// Animation writes the fields directly, bypassing Set, so the previous value is gone by now. The
// old fraction is instead read back from the visuals, which still show it: with a fill anchored at
// 0.3 and a value animated to 0.5 in 0 to 1, listeners are told 0.5.
void Slider::OnDidApplyAnimationProperties()
{
    m_Value = Constrain(m_Value);
    const int32_t axis = get_axis();
    // Already computed from the new value, so without a usable fill or handle to read from, no
    // change is detected and no event fires.
    float oldFraction = get_fraction();
    if (m_FillContainer != nullptr && m_Fill != nullptr)
    {
        Vector2 anchorMin = m_Fill->get_anchorMin();
        Vector2 anchorMax = m_Fill->get_anchorMax();
        if (FillIsFilledImage())
            oldFraction = m_FillImage->get_fillFraction();
        else
            oldFraction = get_reversed() ? 1.0f - Along(anchorMin, axis) : Along(anchorMax, axis);
    }
    else if (m_HandleContainer != nullptr && m_Handle != nullptr)
    {
        Vector2 anchorMin = m_Handle->get_anchorMin();
        oldFraction = get_reversed() ? 1.0f - Along(anchorMin, axis) : Along(anchorMin, axis);
    }
    // Must follow the reads above, since it overwrites the anchors and fill fraction they rely on.
    PlaceFillAndHandle();
    if (oldFraction != get_fraction() && !m_OnValueChanged.IsNull())
        m_OnValueChanged->Invoke(m_Value);
    Selectable::OnDidApplyAnimationProperties();
}
} // namespace OrvelEngine::UI
