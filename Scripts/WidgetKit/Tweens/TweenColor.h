#pragma once

#include "Scripts/EngineAPI/Rendering/Light.h"
#include "Scripts/EngineAPI/Rendering/Material.h"
#include "Scripts/EngineAPI/Rendering/Sprite.h"
#include "Scripts/WidgetKit/Core/UIWidget.h"
#include "Scripts/WidgetKit/Tweens/UITweener.h"

namespace WidgetKit
{
// Tints the object's widget, else its sprite renderer, else its renderer's
// material, else (with no renderer) its light, else the first widget among
// its children; found once, on first use. A light is lit only while the
// colour's r + g + b is above 0.01. Without a target the value reads black.
class TweenColor : public UITweener
{
    CALVEX_CLASS(TweenColor, UITweener);

    using Color = OrvelEngine::Color;

    Color from;
    Color to;
    bool lookedUp;
    Ref<UIWidget> widget;
    Ref<OrvelEngine::Material> material;
    Ref<OrvelEngine::Light> light;
    Ref<OrvelEngine::SpriteRenderer> spriteRenderer;

    void Ctor();

    Color get_value();
    void set_value(Color value);

    void UpdateValue(float value, bool finished) override;
    void CaptureFrom() override { from = get_value(); }
    void CaptureTo() override { to = get_value(); }

    // From the current colour to the colour over the duration.
    static Ref<TweenColor> Begin(const Ref<OrvelEngine::GameObject>& object, float duration, Color color);

private:
    void LookUp();
};
} // namespace WidgetKit
