/*
 * Keeps a raw value between 0 and 1, rounds it to steps on reading, and turns it into a fill
 * region and a thumb position. Setters either redraw at once through ForceUpdate or raise the
 * dirty flag, which the next Update turns into one redraw. Input goes the other way: ScreenToValue
 * casts a screen point onto the bar's plane and LocalToValue turns the hit into a fraction of the
 * foreground. Both ways rely on IsHorizontal and IsInverted, so a new fill direction has to be
 * handled there. The static current names the sender for listeners and also blocks nested
 * notifications, for all bars together.
 */
#include "Scripts/WidgetKit/Controls/UIProgressBar.h"

#include "Scripts/EngineAPI/Core/Attributes.h"
#include "Scripts/EngineAPI/Core/GameObject.h"
#include "Scripts/EngineAPI/Math/Mathf.h"
#include "Scripts/EngineAPI/Physics/Collider.h"
#include "Scripts/EngineAPI/Physics/Collider2D.h"
#include "Scripts/EngineAPI/Platform/Application.h"
#include "Scripts/WidgetKit/Core/UISpriteBase.h"
#include "Scripts/WidgetKit/Core/UIWidget.h"
#include "Scripts/WidgetKit/Core/WidgetMath.h"
#include "Scripts/WidgetKit/Core/WidgetTools.h"

#include <algorithm>
#include <cmath>

namespace WidgetKit
{
using OrvelEngine::Vector3;
using OrvelEngine::Vector4;

namespace
{
// The collider of the widget's object follows whether the widget can be seen.
void MatchCollider(const calvex::Ref<UIWidget>& widget)
{
    // Only the collider is switched, so a widget faded to zero stops being hit while its object
    // stays active.
    const bool on = widget->GetAlpha() > 0.001f;
    calvex::Ref<OrvelEngine::GameObject> object = widget->get_gameObject();
    // A 2D collider is looked for only when there is no 3D one.
    if (calvex::Ref<OrvelEngine::Collider> collider = object->GetComponent<OrvelEngine::Collider>())
        collider->set_enabled(on);
    else if (calvex::Ref<OrvelEngine::Collider2D> flat = object->GetComponent<OrvelEngine::Collider2D>())
        flat->set_enabled(on);
}
} // namespace

// Several registered names, such as mBG and mValue, differ from the C++ members. Stored scenes go
// by the registered ones, so renaming a member must leave the string as it is.
void UIProgressBar::Reflect(calvex::ClassBuilder<UIProgressBar>& r)
{
    using calvex::FA::Public;
    // Private, but kept in scenes: the attribute has them stored.
    const uint16_t stored = calvex::FA::Private;
    // Runtime state is kept out of scenes, so cached references and the dirty flag do not come
    // back from stored data.
    const uint16_t state = calvex::FA::Private | calvex::FA::NotSerialized;
    const uint16_t overridable = calvex::MA::Public | calvex::MA::Virtual;
    r.Field("onDragFinished", &UIProgressBar::onDragFinished, Public | calvex::FA::NotSerialized);
    r.Field("thumb", &UIProgressBar::thumb, Public);
    r.Field("mBG", &UIProgressBar::backgroundWidget, stored).Attr<OrvelEngine::SerializeField>();
    r.Field("mFG", &UIProgressBar::foregroundWidget, stored).Attr<OrvelEngine::SerializeField>();
    r.Field("mValue", &UIProgressBar::rawValue, stored).Attr<OrvelEngine::SerializeField>();
    r.Field("mFill", &UIProgressBar::fillDirection, stored).Attr<OrvelEngine::SerializeField>();
    r.Field("mTrans", &UIProgressBar::cachedTransform, state);
    r.Field("mIsDirty", &UIProgressBar::dirty, state);
    r.Field("mCam", &UIProgressBar::cachedCamera, state);
    r.Field("mOffset", &UIProgressBar::dragOffset, state);
    r.Field("numberOfSteps", &UIProgressBar::numberOfSteps, Public);
    r.Field("onChange", &UIProgressBar::onChange, Public);
    r.StaticField("current", &UIProgressBar::current, Public);
    r.Method(".ctor", &UIProgressBar::Ctor);
    r.Method("get_value", &UIProgressBar::GetValue);
    r.Method("set_value", &UIProgressBar::SetValue);
    r.Method("get_fillDirection", &UIProgressBar::GetFillDirection);
    r.Method("set_fillDirection", &UIProgressBar::SetFillDirection);
    r.Method("get_foregroundWidget", &UIProgressBar::GetForegroundWidget);
    r.Method("set_foregroundWidget", &UIProgressBar::SetForegroundWidget);
    r.Method("get_backgroundWidget", &UIProgressBar::GetBackgroundWidget);
    r.Method("set_backgroundWidget", &UIProgressBar::SetBackgroundWidget);
    r.Method("get_alpha", &UIProgressBar::GetAlpha);
    r.Method("set_alpha", &UIProgressBar::SetAlpha);
    r.Method("get_isHorizontal", &UIProgressBar::IsHorizontal);
    r.Method("get_isInverted", &UIProgressBar::IsInverted);
    r.Method("Upgrade", &UIProgressBar::Upgrade, overridable);
    r.Method("OnStart", &UIProgressBar::OnStart, overridable);
    r.Method("LocalToValue", &UIProgressBar::LocalToValue, overridable);
    r.Method("ForceUpdate", &UIProgressBar::ForceUpdate, overridable);
    r.Method<&UIProgressBar::Start>("Start");
    r.Method<&UIProgressBar::Update>("Update");
    r.Method<&UIProgressBar::OnValidate>("OnValidate");
}

// A new bar is full and continuous: zero steps turns the rounding in GetValue off.
void UIProgressBar::Ctor()
{
    rawValue = 1.0f;
    fillDirection = FillDirection::LeftToRight;
    dirty = false;
    dragOffset = 0.0f;
    numberOfSteps = 0;
    onChange = EventDelegate::List::New();
}

// Rounds on reading and leaves rawValue alone, so a later change of the step count loses nothing.
// With 5 steps last is 4: a raw 0.6 gives 2.4, rounds to 2 and reads as 0.5.
float UIProgressBar::GetValue() const
{
    // One step would make last zero and the division below invalid, so fewer than two steps means
    // no rounding.
    if (numberOfSteps < 2)
        return rawValue;
    const float last = static_cast<float>(numberOfSteps - 1);
    return static_cast<float>(WidgetMath::RoundToInt(rawValue * last)) / last;
}

// Compares twice, first the raw value and then the stepped one. With 5 steps, going from 0.5 to
// 0.6 stores 0.6 but still reads 0.5, so nothing is redrawn and no handler runs.
void UIProgressBar::SetValue(float value)
{
    const float v = OrvelEngine::Mathf::Clamp01(value);
    if (v == rawValue)
        return;
    // Has to be read before rawValue is replaced; afterwards it would compare the new value with
    // itself.
    const float before = GetValue();
    rawValue = v;
    if (before == GetValue())
        return;
    // The redraw comes before the handlers, so they find the bar already showing the new value.
    ForceUpdate();
    if (current.IsNull() && WidgetTools::GetActive(Ref<OrvelEngine::Behaviour>(this)) &&
        EventDelegate::IsValid(onChange))
        NotifyChange();
}

// Because current is static, a change that a running handler makes to this or another bar is
// stored but notifies nobody. This keeps two bars that set each other from looping.
void UIProgressBar::NotifyChange()
{
    if (!current.IsNull() || onChange.IsNull())
        return;
    current = this;
    EventDelegate::Execute(onChange);
    // Cleared so the next change can notify; left set, it would keep the test above from passing
    // for other bars too.
    current = nullptr;
}

// The value is kept and drawn from the other end. The redraw is immediate, unlike in the widget
// setters below.
void UIProgressBar::SetFillDirection(FillDirection value)
{
    if (value == fillDirection)
        return;
    fillDirection = value;
    ForceUpdate();
}

// Compares identity and leaves the redraw to Update, so replacing both widgets in one frame costs
// a single ForceUpdate.
void UIProgressBar::SetForegroundWidget(const Ref<UIWidget>& widget)
{
    if (widget.Get() == foregroundWidget.Get())
        return;
    foregroundWidget = widget;
    dirty = true;
}

// The background affects the drawing only when there is no foreground, as ForceUpdate prefers the
// foreground as the thumb's track.
void UIProgressBar::SetBackgroundWidget(const Ref<UIWidget>& widget)
{
    if (widget.Get() == backgroundWidget.Get())
        return;
    backgroundWidget = widget;
    dirty = true;
}

// The foreground answers for the whole bar, then the background. The thumb is not asked, so a bar
// with only a thumb reads as 1.
float UIProgressBar::GetAlpha() const
{
    if (foregroundWidget)
        return foregroundWidget->GetAlpha();
    if (backgroundWidget)
        return backgroundWidget->GetAlpha();
    return 1.0f;
}

void UIProgressBar::SetAlpha(float alpha)
{
    // The thumb is held as a transform, so its widget is looked up on each call and may be null,
    // which the loop passes over.
    Ref<UIWidget> thumbWidget = thumb ? thumb->GetComponent<UIWidget>() : Ref<UIWidget>();
    for (const Ref<UIWidget>& widget : {foregroundWidget, backgroundWidget, thumbWidget})
        if (widget)
        {
            widget->SetAlpha(alpha);
            // Has to follow SetAlpha, since MatchCollider reads the alpha back from the widget.
            MatchCollider(widget);
        }
}

bool UIProgressBar::IsHorizontal() const
{
    return fillDirection == FillDirection::LeftToRight || fillDirection == FillDirection::RightToLeft;
}

bool UIProgressBar::IsInverted() const
{
    // Local x grows to the right and y upwards, so these two directions start at the high end and
    // their fractions are mirrored.
    return fillDirection == FillDirection::RightToLeft || fillDirection == FillDirection::TopToBottom;
}

// Measures from corner 0 towards corner 2. On a foreground from x = -100 to 100, local x = 50
// gives 150 / 200 = 0.75, or 0.25 when inverted. Points beyond the ends give results outside 0 to
// 1, which SetValue clamps.
float UIProgressBar::LocalToValue(Vector2 local)
{
    if (!foregroundWidget)
        return GetValue();
    const Vector3* corners = foregroundWidget->GetLocalCorners();
    const Vector3 size{corners[2].x - corners[0].x, corners[2].y - corners[0].y, 0.0f};
    const float d = IsHorizontal() ? (local.x - corners[0].x) / size.x : (local.y - corners[0].y) / size.y;
    return IsInverted() ? 1.0f - d : d;
}

void UIProgressBar::ForceUpdate()
{
    // Cleared here so that Update does not repeat a redraw that was called for directly.
    dirty = false;
    bool turnOff = false;
    const float value = GetValue();
    if (foregroundWidget)
    {
        auto* sprite = calvex::IsInstanceOf(foregroundWidget.Get(), calvex::ClassOf<UISpriteBase>())
                           ? static_cast<UISpriteBase*>(foregroundWidget.Get())
                           : nullptr;
        if (sprite != nullptr && sprite->GetDrawType() == UISpriteBase::DrawType::Filled)
        {
            using Mode = UISpriteBase::FillMode;
            // Only the two straight fill modes are swapped to match the direction. Another mode is
            // kept, with its invert flag untouched, and takes just the fill amount.
            if (IsHorizontal() && sprite->GetFillMode() == Mode::Vertical)
                sprite->SetFillMode(Mode::Horizontal);
            else if (!IsHorizontal() && sprite->GetFillMode() == Mode::Horizontal)
                sprite->SetFillMode(Mode::Vertical);
            if (sprite->GetFillMode() == Mode::Horizontal || sprite->GetFillMode() == Mode::Vertical)
                sprite->SetInvertFill(IsInverted());
            sprite->SetFillAmount(value);
        }
        else
        {
            const bool inverted = IsInverted();
            // The region is left, bottom, right, top as fractions of the widget: a value of 0.3
            // gives {0, 0, 0.3, 1} left to right and {0.7, 0, 1, 1} right to left.
            foregroundWidget->SetDrawRegion(
                IsHorizontal() ? (inverted ? Vector4{1.0f - value, 0, 1, 1} : Vector4{0, 0, value, 1})
                               : (inverted ? Vector4{0, 1.0f - value, 1, 1} : Vector4{0, 0, 1, value}));
            // An earlier call with a value near zero may have left the widget off.
            foregroundWidget->set_enabled(true);
            // Only noted for now, because the thumb code below still reads the widget's corners
            // and border.
            turnOff = value < 0.001f;
        }
    }
    const Ref<UIWidget>& track = foregroundWidget ? foregroundWidget : backgroundWidget;
    if (thumb && track)
    {
        const Vector3* local = track->GetLocalCorners();
        const Vector4 border = track->GetBorder();
        Vector3 c[4] = {local[0], local[1], local[2], local[3]};
        // The corners run bottom left, top left, top right, bottom right, and the border is left,
        // bottom, right, top. Each corner moves inwards, so the thumb stops at the border's inner
        // edge.
        c[0].x += border.x;
        c[1].x += border.x;
        c[2].x -= border.z;
        c[3].x -= border.z;
        c[0].y += border.y;
        c[3].y += border.y;
        c[1].y -= border.w;
        c[2].y -= border.w;
        Ref<OrvelEngine::Transform> t = track->get_transform();
        for (Vector3& corner : c)
            corner = t->TransformPoint(corner);
        const auto mid = [](Vector3 a, Vector3 b) { return Vector3::Lerp(a, b, 0.5f); };
        // The thumb travels between the midpoints of opposite edges, left to right or bottom to
        // top. Inversion mirrors only the fraction, not the end points.
        const Vector3 from = IsHorizontal() ? mid(c[0], c[1]) : mid(c[0], c[3]);
        const Vector3 to = IsHorizontal() ? mid(c[2], c[3]) : mid(c[1], c[2]);
        SetThumbPosition(Vector3::Lerp(from, to, IsInverted() ? 1.0f - value : value));
    }
    if (turnOff)
        foregroundWidget->set_enabled(false);
}

void UIProgressBar::SetThumbPosition(Vector3 world)
{
    Ref<OrvelEngine::Transform> parent = thumb->get_parent();
    if (!parent)
    {
        // The transform is written only when the thumb would really move, so repeated redraws
        // leave it untouched.
        if (Vector3::Distance(thumb->get_position(), world) > 0.00001f)
            thumb->set_position(world);
        return;
    }
    // Under a parent the thumb is put on whole local units with z at 0; without one the world
    // position is used as it is.
    Vector3 local = parent->InverseTransformPoint(world);
    local = Vector3{WidgetMath::Round(local.x), WidgetMath::Round(local.y), 0.0f};
    if (Vector3::Distance(thumb->get_localPosition(), local) > 0.001f)
        thumb->set_localPosition(local);
}

calvex::Ref<OrvelEngine::Transform> UIProgressBar::CachedTransform()
{
    if (!cachedTransform)
        cachedTransform = get_transform();
    return cachedTransform;
}

// The plane passes through the bar's position and faces its local -z. The hit goes to the virtual
// LocalToValue, so a scroll bar applies its own mapping.
float UIProgressBar::ScreenToValue(Vector2 screen)
{
    Ref<OrvelEngine::Transform> t = CachedTransform();
    // A camera once found is kept. While there is none, the search is repeated on each call and
    // the current value is returned.
    if (!cachedCamera)
        cachedCamera = WidgetTools::CameraForLayer(get_gameObject()->get_layer());
    if (!cachedCamera)
        return GetValue();
    const OrvelEngine::Plane plane(
        OrvelEngine::Quaternion::RotateVector(t->get_rotation(), Vector3{0, 0, -1}), t->get_position());
    const OrvelEngine::Ray ray = cachedCamera->ScreenPointToRay(Vector3{screen.x, screen.y, 0.0f});
    float distance = 0.0f;
    if (!plane.Raycast(ray, distance))
        return GetValue();
    const Vector3 local = t->InverseTransformPoint(ray.GetPoint(distance));
    return LocalToValue(Vector2{local.x, local.y});
}

void UIProgressBar::Start()
{
    // Comes first because an override may replace the value and direction that the later steps
    // read.
    Upgrade();
    if (OrvelEngine::Application::get_isPlaying())
    {
        if (backgroundWidget)
            backgroundWidget->autoFitCollider = true;
        OnStart();
        // Listeners hear the starting value in play mode although nothing has changed, so they can
        // match it from the beginning.
        NotifyChange();
    }
    ForceUpdate();
}

void UIProgressBar::Update()
{
    if (dirty)
        ForceUpdate();
}

// Fields may have been changed here without the setters, so the ranges are restored: value 0 to 1,
// steps 0 to 20. An inactive bar is clamped but neither upgraded nor redrawn.
void UIProgressBar::OnValidate()
{
    if (WidgetTools::GetActive(Ref<OrvelEngine::Behaviour>(this)))
    {
        // Runs before the clamping, since an upgrade can write rawValue.
        Upgrade();
        dirty = true;
        rawValue = OrvelEngine::Mathf::Clamp01(rawValue);
        numberOfSteps = std::clamp(numberOfSteps, 0, 20);
        ForceUpdate();
        return;
    }
    rawValue = OrvelEngine::Mathf::Clamp01(rawValue);
    numberOfSteps = std::clamp(numberOfSteps, 0, 20);
}
} // namespace WidgetKit
