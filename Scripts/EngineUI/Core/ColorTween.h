#pragma once

#include "Scripts/EngineAPI/Core/GenericEvents.h"

#include <cstdint>

// Tween values: start, end, duration, time base and the event each interpolated value goes to. A tween
// is copied into the coroutine that runs it (TweenRunner), which calls ApplyProgress once a frame.
// Every tween type offers ApplyProgress(progress), IgnoresTimeScale(), GetDuration() and HasTarget().
namespace OrvelEngine::UI
{
class ColorTweenCallback : public ScriptEventOf<Color>
{
    CALVEX_CLASS(ColorTweenCallback, ScriptEventOf<Color>);

public:
    void Ctor() { ScriptEventOf<Color>::Ctor(); }
};

class FloatTweenCallback : public ScriptEventOf<float>
{
    CALVEX_CLASS(FloatTweenCallback, ScriptEventOf<float>);

public:
    void Ctor() { ScriptEventOf<float>::Ctor(); }
};

enum class ColorTweenMode : int32_t
{
    All = 0,
    // Alpha stays at the start alpha.
    RGB = 1,
    // Red, green and blue stay at the start colour's.
    Alpha = 2,
};

struct ColorTween
{
    calvex::Ref<ColorTweenCallback> callback;
    Color startColor{};
    Color targetColor{};
    ColorTweenMode mode = ColorTweenMode::All;
    float duration = 0.0f;
    bool ignoreTimeScale = false;

    // The channel-wise interpolation at progress clamped to [0, 1], to the callback; nothing without one.
    void ApplyProgress(float progress) const;
    // Makes the callback event on first use.
    void AddOnChanged(ColorTweenCallback::Callback function);
    bool HasTarget() const { return !callback.IsNull(); }
    bool IgnoresTimeScale() const { return ignoreTimeScale; }
    float GetDuration() const { return duration; }
};

struct FloatTween
{
    calvex::Ref<FloatTweenCallback> callback;
    float startValue = 0.0f;
    float targetValue = 0.0f;
    float duration = 0.0f;
    bool ignoreTimeScale = false;

    void ApplyProgress(float progress) const;
    void AddOnChanged(FloatTweenCallback::Callback function);
    bool HasTarget() const { return !callback.IsNull(); }
    bool IgnoresTimeScale() const { return ignoreTimeScale; }
    float GetDuration() const { return duration; }
};
} // namespace OrvelEngine::UI
