#pragma once

#include "Scripts/EngineAPI/Rendering/Material.h"
#include "Scripts/EngineAPI/Rendering/Sprite.h"
#include "Scripts/WidgetKit/Core/UIRectBase.h"
#include "Scripts/WidgetKit/Tweens/UITweener.h"

namespace WidgetKit
{
// Fades the object's rect (a widget or panel), else its sprite renderer's
// colour, else its renderer's material colour, else the first rect among
// its children; the target is found once, on first use. Without one the
// value reads 1 and writes go nowhere.
class TweenAlpha : public UITweener
{
    CALVEX_CLASS(TweenAlpha, UITweener);

    float from;
    float to;
    bool lookedUp;
    Ref<UIRectBase> rect;
    Ref<OrvelEngine::SpriteRenderer> spriteRenderer;
    Ref<OrvelEngine::Material> material;

    void Ctor();

    float get_value();
    void set_value(float value);

    void UpdateValue(float value, bool finished) override;
    void CaptureFrom() override { from = get_value(); }
    void CaptureTo() override { to = get_value(); }

    // From the current alpha (or from) to the alpha over the duration.
    static Ref<TweenAlpha> Begin(const Ref<OrvelEngine::GameObject>& object, float duration, float alpha);
    static Ref<TweenAlpha> Begin(const Ref<OrvelEngine::GameObject>& object, float duration, float from,
                                 float alpha);

private:
    void LookUp();
};
} // namespace WidgetKit
