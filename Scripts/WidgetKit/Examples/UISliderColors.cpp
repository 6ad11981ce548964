/*
 * Turns a value into a position along the colour list on every Update, blends the two colours
 * around it and writes the result to the sprite. Start looks up the sources of the value once,
 * then calls Update so the tint does not wait for the next one.
 */
#include "Scripts/WidgetKit/Examples/UISliderColors.h"

#include "Scripts/WidgetKit/Controls/UIProgressBar.h"
#include "Scripts/WidgetKit/Core/UISprite.h"

#include <cmath>

using calvex::Ref;
using OrvelEngine::Color;

namespace WidgetKit
{
void UISliderColors::Reflect(calvex::ClassBuilder<UISliderColors>& r)
{
    using calvex::FA::Public;
    const uint16_t runTime = calvex::FA::Private | calvex::FA::NotSerialized;
    r.Field("sprite", &UISliderColors::sprite, Public);
    r.Field("colors", &UISliderColors::colors, Public);
    r.Field("mBar", &UISliderColors::bar, runTime);
    r.Field("mWidget", &UISliderColors::widget, runTime);
    r.Method(".ctor", &UISliderColors::Ctor);
    r.Method<&UISliderColors::Start>("Start");
    r.Method<&UISliderColors::Update>("Update");
}

void UISliderColors::Ctor()
{
    // Red, yellow and green, from low to high.
    colors = calvex::Array<Color>::New(3);
    colors->At(0) = Color{1.0f, 0.0f, 0.0f, 1.0f};
    colors->At(1) = Color{1.0f, 0.92156863f, 0.015686275f, 1.0f};
    colors->At(2) = Color{0.0f, 1.0f, 0.0f, 1.0f};
    OrvelEngine::MonoBehaviour::Ctor();
}

void UISliderColors::Start()
{
    bar = GetComponent<UIProgressBar>();
    widget = GetComponent<UIWidget>();
    Update();
}

void UISliderColors::Update()
{
    if (!OrvelEngine::Object::Exists(Ref<OrvelEngine::Object>(sprite.Get())) || colors.IsNull() ||
        colors->GetLength() == 0)
        return;
    const int32_t count = colors->GetLength();
    // The bar wins over the widget, whose type is tested before the cast because not every
    // UIWidget has a fill amount. With neither, the value stays 0 and the first colour is used.
    float v = 0.0f;
    if (OrvelEngine::Object::Exists(Ref<OrvelEngine::Object>(bar.Get())))
        v = bar->GetValue();
    else if (OrvelEngine::Object::Exists(Ref<OrvelEngine::Object>(widget.Get())) &&
             calvex::IsInstanceOf(widget.Get(), calvex::ClassOf<UISpriteBase>()))
        v = static_cast<UISpriteBase*>(widget.Get())->GetFillAmount();
    // Stretches 0..1 over the gaps between colours. With the three defaults 0.75 becomes 1.5, so i
    // is 1 and t is 0.5: halfway from yellow to green, about (0.5, 0.96, 0.008).
    v *= static_cast<float>(count - 1);
    const auto i = static_cast<int32_t>(std::floor(v));
    // The last colour is the fallback for a value above 1; one below 0 takes the first, so no
    // index leaves the array.
    Color c = colors->At(count - 1);
    if (i < 0)
        c = colors->At(0);
    else if (i + 1 < count)
    {
        const Color a = colors->At(i);
        const Color b = colors->At(i + 1);
        const float t = v - static_cast<float>(i);
        c = Color{a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
    }
    else if (i < count)
        c = colors->At(i);
    // Replaces the blended alpha, so the alpha of the listed colours has no effect.
    c.a = sprite->GetColor().a;
    sprite->SetColor(c);
}
} // namespace WidgetKit
