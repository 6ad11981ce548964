/*
 * Turns pointer and selection events into colour tweens on one target. The hover, press, drag and
 * selection handlers check GetUsable and EnsureInit, choose a state and hand it to SetState, which
 * starts the tween. Set-up finds the colour source and records its colour as both startColor and
 * defaultColor; it runs on demand, because events can arrive before Start.
 */
#include "Scripts/WidgetKit/Controls/UIButtonColor.h"

#include "Scripts/EngineAPI/Platform/Application.h"
#include "Scripts/EngineAPI/Rendering/Light.h"
#include "Scripts/EngineAPI/Rendering/Material.h"
#include "Scripts/EngineAPI/Rendering/Renderer.h"
#include "Scripts/WidgetKit/Core/KitTexts.h"
#include "Scripts/WidgetKit/Core/UICamera.h"
#include "Scripts/WidgetKit/Core/UIWidget.h"
#include "Scripts/WidgetKit/Tweens/TweenColor.h"

using calvex::Ref;
using OrvelEngine::Color;

namespace WidgetKit
{
namespace
{
// The static_cast is unchecked, so callers must pass an engine object or null.
bool Alive(const calvex::MObject* object)
{
    return OrvelEngine::Object::Exists(
        Ref<OrvelEngine::Object>(static_cast<OrvelEngine::Object*>(const_cast<calvex::MObject*>(object))));
}
} // namespace

void UIButtonColor::Reflect(calvex::ClassBuilder<UIButtonColor>& r)
{
    using calvex::FA::Public;
    const uint16_t runTime = calvex::FA::Private | calvex::FA::NotSerialized;
    r.Field("target", &UIButtonColor::target, Public);
    r.Field("hoverColor", &UIButtonColor::hoverColor, Public);
    r.Field("pressedColor", &UIButtonColor::pressedColor, Public);
    r.Field("disabledColor", &UIButtonColor::disabledColor, Public);
    r.Field("duration", &UIButtonColor::duration, Public);
    r.Field("startColor", &UIButtonColor::startColor, runTime);
    // Registered as defaultColorValue because the property below takes the name defaultColor;
    // stateValue and state are split the same way.
    r.Field("defaultColorValue", &UIButtonColor::defaultColor, runTime);
    r.Field("initDone", &UIButtonColor::initDone, runTime);
    r.Field("widget", &UIButtonColor::widget, runTime);
    r.Field("stateValue", &UIButtonColor::state, runTime);
    r.Method(".ctor", &UIButtonColor::Ctor);
    r.Property("state", &UIButtonColor::GetState, &UIButtonColor::set_state);
    r.Property("defaultColor", &UIButtonColor::GetDefaultColor, &UIButtonColor::SetDefaultColor);
    // Pointers to virtual members dispatch to the override, so on a UIButton this property uses
    // the collider version.
    r.Property("isEnabled", &UIButtonColor::GetUsable, &UIButtonColor::SetUsable);
    r.Method("ResetDefaultColor", &UIButtonColor::ResetDefaultColor);
    r.Method("SetState", &UIButtonColor::SetState);
    r.Method<&UIButtonColor::Start>("Start");
    r.Method<&UIButtonColor::OnEnable>("OnEnable");
    r.Method<&UIButtonColor::OnDisable>("OnDisable");
    r.Method<&UIButtonColor::OnHover>(kHoverMessage);
    r.Method<&UIButtonColor::OnPress>(kPressMessage);
    r.Method<&UIButtonColor::OnDragOver>(kDragOverMessage);
    r.Method<&UIButtonColor::OnDragOut>(kDragOutMessage);
    r.Method<&UIButtonColor::OnSelect>(kSelectMessage);
}

void UIButtonColor::Ctor()
{
    // Colour bytes scaled to the 0 to 1 range: 225 / 255 is about 0.88.
    hoverColor = Color{225.0f / 255.0f, 200.0f / 255.0f, 150.0f / 255.0f, 1.0f};
    pressedColor = Color{183.0f / 255.0f, 163.0f / 255.0f, 123.0f / 255.0f, 1.0f};
    disabledColor = Color{0.5f, 0.5f, 0.5f, 1.0f};
    duration = 0.2f;
    state = ButtonState::Normal;
    OrvelEngine::MonoBehaviour::Ctor();
}

// The result depends on the target still existing, not on initDone: a target destroyed after
// set-up gives false and is not searched for again.
bool UIButtonColor::EnsureInit()
{
    if (!initDone)
        Init();
    return Alive(target.Get());
}

Color UIButtonColor::GetDefaultColor()
{
    EnsureInit();
    return defaultColor;
}

void UIButtonColor::SetDefaultColor(Color color)
{
    EnsureInit();
    defaultColor = color;
    // SetState skips an unchanged state, so the field is moved to Disabled first to make the call
    // below count as a change. A button that is Disabled already gets no new tween, and its tint
    // does not depend on the default colour.
    const ButtonState shown = state;
    state = ButtonState::Disabled;
    SetState(shown, false);
}

void UIButtonColor::ResetDefaultColor()
{
    SetDefaultColor(startColor);
}

bool UIButtonColor::GetUsable()
{
    return get_enabled();
}

void UIButtonColor::SetUsable(bool usable)
{
    set_enabled(usable);
}

void UIButtonColor::Init()
{
    initDone = true;
    if (!Alive(target.Get()))
        target = get_gameObject();
    widget = target->GetComponent<UIWidget>();
    if (Alive(widget.Get()))
    {
        defaultColor = widget->GetColor();
    }
    else if (Ref<OrvelEngine::Renderer> renderer = target->GetComponent<OrvelEngine::Renderer>();
             Alive(renderer.Get()))
    {
        Ref<OrvelEngine::Material> material = OrvelEngine::Application::get_isPlaying()
                                                  ? renderer->get_material()
                                                  : renderer->get_sharedMaterial();
        if (Alive(material.Get()))
            defaultColor = material->GetColor(calvex::NewString(kMainColorProperty));
    }
    else if (Ref<OrvelEngine::Light> light = target->GetComponent<OrvelEngine::Light>(); Alive(light.Get()))
    {
        defaultColor = light->get_color();
    }
    else
    {
        // Dropping the target makes the next attempt look at the own object, and clearing initDone
        // lets that attempt happen.
        target = nullptr;
        initDone = false;
        return;
    }
    startColor = defaultColor;
}

void UIButtonColor::Start()
{
    EnsureInit();
    if (!GetUsable())
        SetState(ButtonState::Disabled, true);
}

void UIButtonColor::OnEnable()
{
    if (!initDone)
        return;
    OnHover(UICamera::IsHighlighted(get_gameObject()));
    const Ref<UICamera::PointerState>& touch = UICamera::currentTouch;
    if (touch.IsNull())
        return;
    // Comes after the highlight check so that a pointer still holding this object replaces the
    // hover state with Pressed.
    if (touch->pressed.Get() == get_gameObject().Get())
        OnPress(true);
    else if (touch->current.Get() == get_gameObject().Get())
        OnHover(true);
}

void UIButtonColor::OnDisable()
{
    if (!initDone || !Alive(target.Get()))
        return;
    SetState(ButtonState::Normal, true);
    // SetState returns early when the state is Normal already, yet a tween back to the default may
    // still be running; it is finished and stopped here.
    Ref<TweenColor> tween = target->GetComponent<TweenColor>();
    if (Alive(tween.Get()))
    {
        tween->set_value(defaultColor);
        tween->set_enabled(false);
    }
}

void UIButtonColor::OnHover(bool isOver)
{
    if (!GetUsable() || !EnsureInit())
        return;
    SetState(isOver ? ButtonState::Hover : ButtonState::Normal, false);
}

void UIButtonColor::OnPress(bool isPressed)
{
    if (!GetUsable() || UICamera::currentTouch.IsNull() || !EnsureInit())
        return;
    if (isPressed)
    {
        SetState(ButtonState::Pressed, false);
        return;
    }
    // A release becomes Hover only while the touch is still over this object, under the controller
    // scheme or with the mouse hovering it. Any other scheme, or a release elsewhere, gives
    // Normal.
    const Ref<OrvelEngine::GameObject> self = get_gameObject();
    bool hovered = false;
    if (UICamera::currentTouch->current.Get() == self.Get())
    {
        hovered = UICamera::currentScheme == UICamera::ControlScheme::Controller ||
                  (UICamera::currentScheme == UICamera::ControlScheme::Mouse &&
                   UICamera::hoveredObject.Get() == self.Get());
    }
    SetState(hovered ? ButtonState::Hover : ButtonState::Normal, false);
}

void UIButtonColor::OnDragOver()
{
    if (GetUsable() && EnsureInit())
        SetState(ButtonState::Pressed, false);
}

void UIButtonColor::OnDragOut()
{
    if (GetUsable() && EnsureInit())
        SetState(ButtonState::Normal, false);
}

void UIButtonColor::OnSelect(bool isSelected)
{
    if (!GetUsable() || !EnsureInit())
        return;
    // Controller selection acts as hover. Under other schemes, gaining selection changes nothing,
    // and losing it clears hover only with fewer than two touches.
    if (UICamera::currentScheme == UICamera::ControlScheme::Controller)
        OnHover(isSelected);
    else if (!isSelected && UICamera::GetTouchCount() < 2)
        OnHover(false);
}

void UIButtonColor::SetState(ButtonState next, bool immediate)
{
    if (!initDone)
    {
        // Set before the call so that a SetState reached from an Init override does not start
        // set-up again; Init clears it when no source is found.
        initDone = true;
        Init();
    }
    if (state == next)
        return;
    state = next;
    if (!Alive(target.Get()))
        return;
    Color color = defaultColor;
    switch (next)
    {
    case ButtonState::Hover:
        color = hoverColor;
        break;
    case ButtonState::Pressed:
        color = pressedColor;
        break;
    case ButtonState::Disabled:
        color = disabledColor;
        break;
    case ButtonState::Normal:
        break;
    }
    Ref<TweenColor> tween = TweenColor::Begin(target, duration, color);
    if (immediate && !tween.IsNull())
    {
        tween->set_value(tween->to);
        tween->set_enabled(false);
    }
}
} // namespace WidgetKit
