/*
 * Shifts the target's local position while the component's object is hovered or pressed. Start
 * records the resting position once, the handlers pick an offset, and TweenTo starts a tween to
 * rest plus that offset. TweenTo needs both a target and startValue, so OnPress and OnHover call
 * Start themselves instead of waiting for the engine.
 */
#include "Scripts/WidgetKit/Controls/UIButtonOffset.h"

#include "Scripts/WidgetKit/Core/KitTexts.h"
#include "Scripts/WidgetKit/Core/UICamera.h"
#include "Scripts/WidgetKit/Tweens/TweenPosition.h"

using calvex::Ref;
using OrvelEngine::Vector3;

namespace WidgetKit
{
void UIButtonOffset::Reflect(calvex::ClassBuilder<UIButtonOffset>& r)
{
    using calvex::FA::Public;
    const uint16_t runTime = calvex::FA::Private | calvex::FA::NotSerialized;
    r.Field("target", &UIButtonOffset::target, Public);
    r.Field("hoverOffset", &UIButtonOffset::hoverOffset, Public);
    r.Field("pressedOffset", &UIButtonOffset::pressedOffset, Public);
    r.Field("duration", &UIButtonOffset::duration, Public);
    r.Field("startValue", &UIButtonOffset::startValue, runTime);
    r.Field("started", &UIButtonOffset::started, runTime);
    r.Method(".ctor", &UIButtonOffset::Ctor);
    r.Method<&UIButtonOffset::Start>("Start");
    r.Method<&UIButtonOffset::OnEnable>("OnEnable");
    r.Method<&UIButtonOffset::OnDisable>("OnDisable");
    r.Method<&UIButtonOffset::OnPress>(kPressMessage);
    r.Method<&UIButtonOffset::OnHover>(kHoverMessage);
    r.Method<&UIButtonOffset::OnSelect>(kSelectMessage);
}

void UIButtonOffset::Ctor()
{
    hoverOffset = Vector3{0.0f, 0.0f, 0.0f};
    // With rest at (10, 5, 0), pressing moves the target to (12, 3, 0); the zero hover offset
    // leaves it at rest.
    pressedOffset = Vector3{2.0f, -2.0f, 0.0f};
    duration = 0.2f;
    OrvelEngine::MonoBehaviour::Ctor();
}

void UIButtonOffset::Start()
{
    // Only the first call samples the position; a later sample could take a position in mid-tween
    // for the resting one.
    if (started)
        return;
    started = true;
    if (!OrvelEngine::Object::Exists(Ref<OrvelEngine::Object>(target.Get())))
        target = get_transform();
    startValue = target->get_localPosition();
}

void UIButtonOffset::OnEnable()
{
    // Picks up a highlight gained or lost while the component was disabled.
    if (started)
        OnHover(UICamera::IsHighlighted(get_gameObject()));
}

void UIButtonOffset::OnDisable()
{
    if (!started || !OrvelEngine::Object::Exists(Ref<OrvelEngine::Object>(target.Get())))
        return;
    // Jumps straight to rest and stops the tween, so a hover or press shift does not outlast the
    // component.
    Ref<TweenPosition> tween = target->GetComponent<TweenPosition>();
    if (OrvelEngine::Object::Exists(Ref<OrvelEngine::Object>(tween.Get())))
    {
        tween->set_value(startValue);
        tween->set_enabled(false);
    }
}

void UIButtonOffset::OnPress(bool isPressed)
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

void UIButtonOffset::OnHover(bool isOver)
{
    if (!get_enabled())
        return;
    Start();
    TweenTo(isOver ? hoverOffset : Vector3{0.0f, 0.0f, 0.0f});
}

void UIButtonOffset::OnSelect(bool isSelected)
{
    if (get_enabled() && (!isSelected || UICamera::currentScheme == UICamera::ControlScheme::Controller))
        OnHover(isSelected);
}

void UIButtonOffset::TweenTo(Vector3 offset)
{
    // Offsets are taken from the recorded rest, not the current position, so hover followed by
    // press does not add up.
    Ref<TweenPosition> tween =
        TweenPosition::Begin(target->get_gameObject(), duration, Vector3::Add(startValue, offset));
    if (!tween.IsNull())
        tween->easing = TweenEasing::EaseInOut;
}
} // namespace WidgetKit
