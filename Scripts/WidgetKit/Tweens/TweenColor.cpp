/*
 * Blends a colour between two ends and applies it to a widget, material, sprite renderer or light.
 * LookUp fills at most one of these four fields, so the order in which get_value and set_value
 * test them does not change the result. Begin reads the starting colour through get_value, and
 * UpdateValue writes each blended colour.
 */
#include "Scripts/WidgetKit/Tweens/TweenColor.h"

#include "Scripts/EngineAPI/Rendering/Renderer.h"
#include "Scripts/WidgetKit/Tweens/TweenMath.h"

using calvex::Ref;
using OrvelEngine::Color;

namespace WidgetKit
{
namespace
{
// At or below this sum of r, g and b a tinted light is switched off.
constexpr float kLightOff = 0.01f;
} // namespace

void TweenColor::Reflect(calvex::ClassBuilder<TweenColor>& r)
{
    r.Field("from", &TweenColor::from, calvex::FA::Public);
    r.Field("to", &TweenColor::to, calvex::FA::Public);
    r.Native(&TweenColor::lookedUp);
    r.Field("widget", &TweenColor::widget, calvex::FA::Private);
    r.Field("material", &TweenColor::material, calvex::FA::Private);
    r.Field("light", &TweenColor::light, calvex::FA::Private);
    r.Field("spriteRenderer", &TweenColor::spriteRenderer, calvex::FA::Private);
    r.Method(".ctor", &TweenColor::Ctor);
    r.Method("get_value", &TweenColor::get_value);
    r.Method("set_value", &TweenColor::set_value);
    r.Method("Begin", &TweenColor::Begin);
}

void TweenColor::Ctor()
{
    from = Color{1, 1, 1, 1};
    to = Color{1, 1, 1, 1};
    UITweener::Ctor();
}

void TweenColor::LookUp()
{
    lookedUp = true;
    widget = GetComponent<UIWidget>();
    if (!widget.IsNull())
        return;
    spriteRenderer = GetComponent<OrvelEngine::SpriteRenderer>();
    if (!spriteRenderer.IsNull())
        return;
    // A renderer ends the search even when it has no material; the light and the children are then
    // not tried.
    const Ref<OrvelEngine::Renderer> renderer = GetComponent<OrvelEngine::Renderer>();
    if (!renderer.IsNull())
    {
        material = renderer->get_material();
        return;
    }
    light = GetComponent<OrvelEngine::Light>();
    if (light.IsNull())
        widget = GetComponentInChildren<UIWidget>();
}

Color TweenColor::get_value()
{
    if (!lookedUp)
        LookUp();
    if (!widget.IsNull())
        return widget->GetColor();
    if (!material.IsNull())
        return material->GetFixedPropertyColor();
    if (!spriteRenderer.IsNull())
        return spriteRenderer->get_color();
    if (!light.IsNull())
        return light->get_color();
    return Color{0, 0, 0, 1};
}

void TweenColor::set_value(Color value)
{
    if (!lookedUp)
        LookUp();
    if (!widget.IsNull())
    {
        widget->SetColor(value);
    }
    else if (!material.IsNull())
    {
        material->SetFixedPropertyColor(value);
    }
    else if (!spriteRenderer.IsNull())
    {
        spriteRenderer->set_color(value);
    }
    else if (!light.IsNull())
    {
        light->set_color(value);
        // Alpha does not count here: a colour of 0.005, 0.003, 0.001 sums to 0.009 and switches
        // the light off whatever its alpha. Every write sets the enabled flag again, so a state
        // set elsewhere lasts only until the next one.
        light->set_enabled(value.r + value.g + value.b > kLightOff);
    }
}

void TweenColor::UpdateValue(float value, bool)
{
    // Clamped once and shared by the four channels, so they stay in step: red going from 1 to 0.5
    // is 0.75 at half way, and no channel passes its end.
    const float t = TweenMath::Clamp01(value);
    const Color tint{from.r + (to.r - from.r) * t, from.g + (to.g - from.g) * t, from.b + (to.b - from.b) * t,
                     from.a + (to.a - from.a) * t};
    // A widget is the common target: tint it without going through the lookup.
    if (lookedUp && !widget.IsNull())
        widget->SetColor(tint);
    else
        set_value(tint);
}

Ref<TweenColor> TweenColor::Begin(const Ref<OrvelEngine::GameObject>& object, float duration, Color color)
{
    const Ref<TweenColor> tween = UITweener::Begin<TweenColor>(object, duration);
    if (tween.IsNull())
        return tween;
    // On a first Begin this read also runs LookUp, so the target is normally settled before the
    // first UpdateValue.
    tween->from = tween->get_value();
    tween->to = color;
    tween->FinishIfInstant(duration);
    return tween;
}
} // namespace WidgetKit
