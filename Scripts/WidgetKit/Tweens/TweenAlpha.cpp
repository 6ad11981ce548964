/*
 * Fades one target between two alpha values. UpdateValue turns the tween's progress into an alpha
 * and passes it to set_value, while get_value supplies the starting alpha for Begin. Both
 * accessors run LookUp on first use and then test the targets in the same order, so reads and
 * writes concern the same one.
 */
#include "Scripts/WidgetKit/Tweens/TweenAlpha.h"

#include "Scripts/EngineAPI/Rendering/Renderer.h"
#include "Scripts/WidgetKit/Tweens/TweenMath.h"

using calvex::Ref;

namespace WidgetKit
{
void TweenAlpha::Reflect(calvex::ClassBuilder<TweenAlpha>& r)
{
    r.Field("from", &TweenAlpha::from, calvex::FA::Public);
    r.Field("to", &TweenAlpha::to, calvex::FA::Public);
    r.Native(&TweenAlpha::lookedUp);
    r.Field("rect", &TweenAlpha::rect, calvex::FA::Private);
    r.Field("spriteRenderer", &TweenAlpha::spriteRenderer, calvex::FA::Private);
    r.Field("material", &TweenAlpha::material, calvex::FA::Private);
    r.Method(".ctor", &TweenAlpha::Ctor);
    r.Method("get_value", &TweenAlpha::get_value);
    r.Method("set_value", &TweenAlpha::set_value);
    // Begin is overloaded, so each cast picks the overload to register.
    r.Method("Begin", static_cast<Ref<TweenAlpha> (*)(const Ref<OrvelEngine::GameObject>&, float, float)>(
                          &TweenAlpha::Begin));
    r.Method("Begin",
             static_cast<Ref<TweenAlpha> (*)(const Ref<OrvelEngine::GameObject>&, float, float, float)>(
                 &TweenAlpha::Begin));
}

void TweenAlpha::Ctor()
{
    from = 1.0f;
    to = 1.0f;
    UITweener::Ctor();
}

void TweenAlpha::LookUp()
{
    // Set before the search, so a search that finds nothing is not repeated; a target added later
    // goes unnoticed.
    lookedUp = true;
    rect = GetComponent<UIRectBase>();
    spriteRenderer = GetComponent<OrvelEngine::SpriteRenderer>();
    if (!rect.IsNull() || !spriteRenderer.IsNull())
        return;
    const Ref<OrvelEngine::Renderer> renderer = GetComponent<OrvelEngine::Renderer>();
    if (!renderer.IsNull())
        material = renderer->get_material();
    // Reached with no renderer or with a renderer that gave no material; both cases fall back to
    // the children.
    if (material.IsNull())
        rect = GetComponentInChildren<UIRectBase>();
}

float TweenAlpha::get_value()
{
    if (!lookedUp)
        LookUp();
    if (!rect.IsNull())
        return rect->GetAlpha();
    if (!spriteRenderer.IsNull())
        return spriteRenderer->get_color().a;
    if (!material.IsNull())
        return material->GetFixedPropertyColor().a;
    return 1.0f;
}

void TweenAlpha::set_value(float value)
{
    if (!lookedUp)
        LookUp();
    if (!rect.IsNull())
    {
        rect->SetAlpha(value);
    }
    else if (!spriteRenderer.IsNull())
    {
        // Only alpha is replaced; red, green and blue are written back as read.
        OrvelEngine::Color color = spriteRenderer->get_color();
        color.a = value;
        spriteRenderer->set_color(color);
    }
    else if (!material.IsNull())
    {
        OrvelEngine::Color color = material->GetFixedPropertyColor();
        color.a = value;
        material->SetFixedPropertyColor(color);
    }
}

void TweenAlpha::UpdateValue(float value, bool)
{
    // Clamped, so alpha stays between the two ends: from 0.2 to 0.8, a progress of 1.2 still gives
    // 0.8.
    set_value(TweenMath::ClampedLerp(from, to, value));
}

Ref<TweenAlpha> TweenAlpha::Begin(const Ref<OrvelEngine::GameObject>& object, float duration, float alpha)
{
    const Ref<TweenAlpha> tween = UITweener::Begin<TweenAlpha>(object, duration);
    if (tween.IsNull())
        return tween;
    // Starts from what is on screen now. Both ends are stored before FinishIfInstant, so it works
    // with this run's values.
    tween->from = tween->get_value();
    tween->to = alpha;
    tween->FinishIfInstant(duration);
    return tween;
}

Ref<TweenAlpha> TweenAlpha::Begin(const Ref<OrvelEngine::GameObject>& object, float duration, float from,
                                  float alpha)
{
    const Ref<TweenAlpha> tween = UITweener::Begin<TweenAlpha>(object, duration);
    if (tween.IsNull())
        return tween;
    // Takes the given start without reading the object, so the target lookup is not needed at this
    // point.
    tween->from = from;
    tween->to = alpha;
    tween->FinishIfInstant(duration);
    return tween;
}
} // namespace WidgetKit
