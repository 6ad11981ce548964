/*
 * Animates the fill amount of an image widget, with Begin reading the current amount as the start
 * and UpdateValue writing each blended amount to the sprite that Sprite() remembers.
 */
#include "Scripts/WidgetKit/Tweens/TweenFill.h"

#include "Scripts/WidgetKit/Tweens/TweenMath.h"

using calvex::Ref;

namespace WidgetKit
{
void TweenFill::Reflect(calvex::ClassBuilder<TweenFill>& r)
{
    r.Field("from", &TweenFill::from, calvex::FA::Public);
    r.Field("to", &TweenFill::to, calvex::FA::Public);
    r.Native(&TweenFill::lookedUp);
    r.Field("sprite", &TweenFill::sprite, calvex::FA::Private);
    r.Method(".ctor", &TweenFill::Ctor);
    r.Method("get_value", &TweenFill::get_value);
    r.Method("set_value", &TweenFill::set_value);
    r.Method("Begin", &TweenFill::Begin);
}

void TweenFill::Ctor()
{
    from = 1.0f;
    to = 1.0f;
    UITweener::Ctor();
}

Ref<UISpriteBase> TweenFill::Sprite()
{
    if (!lookedUp)
    {
        // Set whether or not a sprite is found, so the search runs once and a sprite added
        // afterwards is not picked up.
        lookedUp = true;
        sprite = GetComponent<UISpriteBase>();
    }
    return sprite;
}

float TweenFill::get_value()
{
    const Ref<UISpriteBase> target = Sprite();
    return target.IsNull() ? 1.0f : target->GetFillAmount();
}

void TweenFill::set_value(float value)
{
    const Ref<UISpriteBase> target = Sprite();
    if (!target.IsNull())
        target->SetFillAmount(value);
}

void TweenFill::UpdateValue(float value, bool)
{
    // Clamped, so the amount stays between from and to even when the curve overshoots.
    set_value(TweenMath::ClampedLerp(from, to, value));
}

Ref<TweenFill> TweenFill::Begin(const Ref<OrvelEngine::GameObject>& object, float duration, float amount)
{
    const Ref<TweenFill> tween = UITweener::Begin<TweenFill>(object, duration);
    if (tween.IsNull())
        return tween;
    tween->from = tween->get_value();
    tween->to = amount;
    tween->FinishIfInstant(duration);
    return tween;
}
} // namespace WidgetKit
