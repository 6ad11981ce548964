/*
 * Scales the target while the component's object is hovered or pressed. The offset fields hold
 * factors, which TweenTo multiplies, axis by axis, with the local scale that Start recorded; the
 * neutral value is therefore 1, and a zero would collapse the axis. Start has to run before
 * TweenTo, so OnPress and OnHover call it, and its `started` flag makes repeated calls do nothing.
 */
#include "Scripts/WidgetKit/Controls/UIButtonScale.h"

#include "Scripts/WidgetKit/Core/KitTexts.h"
#include "Scripts/WidgetKit/Core/UICamera.h"
#include "Scripts/WidgetKit/Tweens/TweenScale.h"

using calvex::Ref;
using OrvelEngine::Vector3;

namespace WidgetKit
{
void UIButtonScale::Reflect(calvex::ClassBuilder<UIButtonScale>& r)
{
    using calvex::FA::Public;
    const uint16_t runTime = calvex::FA::Private | calvex::FA::NotSerialized;
    r.Field("target", &UIButtonScale::target, Public);
    r.Field("hoverOffset", &UIButtonScale::hoverOffset, Public);
    r.Field("pressedOffset", &UIButtonScale::pressedOffset, Public);
    r.Field("duration", &UIButtonScale::duration, Public);
    r.Field("startValue", &UIButtonScale::startValue, runTime);
    r.Field("started", &UIButtonScale::started, runTime);
    r.Method(".ctor", &UIButtonScale::Ctor);
    r.Method<&UIButtonScale::Start>("Start");
    r.Method<&UIButtonScale::OnEnable>("OnEnable");
    r.Method<&UIButtonScale::OnDisable>("OnDisable");
    r.Method<&UIButtonScale::OnPress>(kPressMessage);
    r.Method<&UIButtonScale::OnHover>(kHoverMessage);
    r.Method<&UIButtonScale::OnSelect>(kSelectMessage);
}

void UIButtonScale::Ctor()
{
    // A resting scale of (2, 2, 1) grows to (2.2, 2.2, 1.1) on hover and goes to (2.1, 2.1, 1.05)
    // while pressed.
    hoverOffset = Vector3{1.1f, 1.1f, 1.1f};
    pressedOffset = Vector3{1.05f, 1.05f, 1.05f};
    duration = 0.2f;
    OrvelEngine::MonoBehaviour::Ctor();
}

void UIButtonScale::Start()
{
    if (started)
        return;
    started = true;
    if (!OrvelEngine::Object::Exists(Ref<OrvelEngine::Object>(target.Get())))
        target = get_transform();
    startValue = target->get_localScale();
}

void UIButtonScale::OnEnable()
{
    // Until Start has run there is no recorded scale, so an enable before that does nothing.
    if (started)
        OnHover(UICamera::IsHighlighted(get_gameObject()));
}

void UIButtonScale::OnDisable()
{
    if (!started || !OrvelEngine::Object::Exists(Ref<OrvelEngine::Object>(target.Get())))
        return;
    // A hover or press is undone here because the handlers ignore events while the component is
    // disabled.
    Ref<TweenScale> tween = target->GetComponent<TweenScale>();
    if (OrvelEngine::Object::Exists(Ref<OrvelEngine::Object>(tween.Get())))
    {
        tween->set_value(startValue);
        tween->set_enabled(false);
    }
}

void UIButtonScale::OnPress(bool isPressed)
{
    if (!get_enabled())
        return;
    Start();
    if (isPressed)
        TweenTo(pressedOffset);
    else if (UICamera::IsHighlighted(get_gameObject()))
        TweenTo(hoverOffset);
    else
        TweenTo(Vector3{1.0f, 1.0f, 1.0f});
}

void UIButtonScale::OnHover(bool isOver)
{
    if (!get_enabled())
        return;
    Start();
    TweenTo(isOver ? hoverOffset : Vector3{1.0f, 1.0f, 1.0f});
}

void UIButtonScale::OnSelect(bool isSelected)
{
    // Losing selection returns the target to rest under every scheme; gaining it applies the hover
    // factor only with a controller.
    if (get_enabled() && (!isSelected || UICamera::currentScheme == UICamera::ControlScheme::Controller))
        OnHover(isSelected);
}

void UIButtonScale::TweenTo(Vector3 offset)
{
    // The factors apply to the recorded scale, so 1.05 after 1.1 gives 1.05 times rest, not 1.155.
    Ref<TweenScale> tween =
        TweenScale::Begin(target->get_gameObject(), duration, Vector3::Scale(startValue, offset));
    if (!tween.IsNull())
        tween->easing = TweenEasing::EaseInOut;
}
} // namespace WidgetKit
