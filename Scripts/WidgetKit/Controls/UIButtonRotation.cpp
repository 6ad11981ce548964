/*
 * Turns the target while the component's object is hovered or pressed. The handlers choose Euler
 * angles in degrees, and TweenTo combines them with startValue, the local rotation that Start
 * recorded on its first run. OnPress and OnHover call Start before TweenTo because an event may
 * arrive before the engine's own Start call, when no resting rotation is known yet.
 */
#include "Scripts/WidgetKit/Controls/UIButtonRotation.h"

#include "Scripts/WidgetKit/Core/KitTexts.h"
#include "Scripts/WidgetKit/Core/UICamera.h"
#include "Scripts/WidgetKit/Tweens/TweenRotation.h"

using calvex::Ref;
using OrvelEngine::Vector3;

namespace WidgetKit
{
void UIButtonRotation::Reflect(calvex::ClassBuilder<UIButtonRotation>& r)
{
    using calvex::FA::Public;
    const uint16_t runTime = calvex::FA::Private | calvex::FA::NotSerialized;
    r.Field("target", &UIButtonRotation::target, Public);
    r.Field("hoverOffset", &UIButtonRotation::hoverOffset, Public);
    r.Field("pressedOffset", &UIButtonRotation::pressedOffset, Public);
    r.Field("duration", &UIButtonRotation::duration, Public);
    r.Field("startValue", &UIButtonRotation::startValue, runTime);
    r.Field("started", &UIButtonRotation::started, runTime);
    r.Method(".ctor", &UIButtonRotation::Ctor);
    r.Method<&UIButtonRotation::Start>("Start");
    r.Method<&UIButtonRotation::OnEnable>("OnEnable");
    r.Method<&UIButtonRotation::OnDisable>("OnDisable");
    r.Method<&UIButtonRotation::OnPress>(kPressMessage);
    r.Method<&UIButtonRotation::OnHover>(kHoverMessage);
    r.Method<&UIButtonRotation::OnSelect>(kSelectMessage);
}

void UIButtonRotation::Ctor()
{
    hoverOffset = Vector3{0.0f, 0.0f, 0.0f};
    // Both offsets default to zero, so hover and press tween to the resting rotation until angles
    // are set.
    pressedOffset = Vector3{0.0f, 0.0f, 0.0f};
    duration = 0.2f;
    OrvelEngine::MonoBehaviour::Ctor();
}

void UIButtonRotation::Start()
{
    if (started)
        return;
    // Set on the first run so that a later call cannot take a rotation in mid-tween for the
    // resting one.
    started = true;
    if (!OrvelEngine::Object::Exists(Ref<OrvelEngine::Object>(target.Get())))
        target = get_transform();
    startValue = target->get_localRotation();
}

void UIButtonRotation::OnEnable()
{
    if (started)
        OnHover(UICamera::IsHighlighted(get_gameObject()));
}

void UIButtonRotation::OnDisable()
{
    if (!started || !OrvelEngine::Object::Exists(Ref<OrvelEngine::Object>(target.Get())))
        return;
    Ref<TweenRotation> tween = target->GetComponent<TweenRotation>();
    if (OrvelEngine::Object::Exists(Ref<OrvelEngine::Object>(tween.Get())))
    {
        // The resting rotation is restored at once instead of being tweened to.
        tween->set_value(startValue);
        tween->set_enabled(false);
    }
}

void UIButtonRotation::OnPress(bool isPressed)
{
    if (!get_enabled())
        return;
    Start();
    if (isPressed)
        TweenTo(pressedOffset);
    else if (UICamera::IsHighlighted(get_gameObject()))
        TweenTo(hoverOffset);
    else
        TweenTo(Vector3{0.0f, 0.0f, 0.0f});
}

void UIButtonRotation::OnHover(bool isOver)
{
    if (!get_enabled())
        return;
    Start();
    TweenTo(isOver ? hoverOffset : Vector3{0.0f, 0.0f, 0.0f});
}

void UIButtonRotation::OnSelect(bool isSelected)
{
    // Without a controller only losing selection is passed on, so selecting by mouse or touch
    // causes no turn.
    if (get_enabled() && (!isSelected || UICamera::currentScheme == UICamera::ControlScheme::Controller))
        OnHover(isSelected);
}

void UIButtonRotation::TweenTo(Vector3 eulerOffset)
{
    // A rest of 30 degrees about z with an offset of (0, 0, 15) ends at 45 degrees. Quaternion
    // multiplication is not commutative, so swapping the operands can change the result when the
    // axes differ.
    Ref<TweenRotation> tween =
        TweenRotation::Begin(target->get_gameObject(), duration,
                             OrvelEngine::Quaternion::Multiply(
                                 startValue, OrvelEngine::Quaternion::FromEulerDegrees(eulerOffset)));
    if (!tween.IsNull())
        tween->easing = TweenEasing::EaseInOut;
}
} // namespace WidgetKit
