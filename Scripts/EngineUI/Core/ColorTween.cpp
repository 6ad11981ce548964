/*
 * Computes a tween's value for a given progress and sends it to the tween's callback event, which
 * is made when the first listener is added.
 */
#include "Scripts/EngineUI/Core/ColorTween.h"

#include "Scripts/EngineAPI/Math/Mathf.h"

namespace OrvelEngine::UI
{
void ColorTweenCallback::Reflect(calvex::ClassBuilder<ColorTweenCallback>& r)
{
    r.Method(".ctor", &ColorTweenCallback::Ctor);
}

void FloatTweenCallback::Reflect(calvex::ClassBuilder<FloatTweenCallback>& r)
{
    r.Method(".ctor", &FloatTweenCallback::Ctor);
}

void ColorTween::ApplyProgress(float progress) const
{
    if (callback.IsNull())
        return;
    // With start alpha 1, target alpha 0 and progress 0.5, All and Alpha send alpha 0.5 while RGB
    // sends 1. Alpha also puts back the start's red, green and blue.
    Color value = Color::Lerp(startColor, targetColor, Mathf::Clamp01(progress));
    if (mode == ColorTweenMode::RGB)
        value.a = startColor.a;
    else if (mode == ColorTweenMode::Alpha)
        value = Color{startColor.r, startColor.g, startColor.b, value.a};
    callback->Invoke(value);
}

void ColorTween::AddOnChanged(ColorTweenCallback::Callback function)
{
    if (callback.IsNull())
        callback = calvex::New<ColorTweenCallback>();
    callback->AddListener(function);
}

void FloatTween::ApplyProgress(float progress) const
{
    if (callback.IsNull())
        return;
    // The clamp makes a last frame that overshoots, say progress 1.2, land exactly on targetValue.
    callback->Invoke(Mathf::Lerp(startValue, targetValue, Mathf::Clamp01(progress)));
}

void FloatTween::AddOnChanged(FloatTweenCallback::Callback function)
{
    if (callback.IsNull())
        callback = calvex::New<FloatTweenCallback>();
    callback->AddListener(function);
}
} // namespace OrvelEngine::UI
