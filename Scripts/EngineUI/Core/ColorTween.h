#pragma once

#include "Scripts/EngineAPI/Core/GenericEvents.h"

#include <cstdint>

// Tween values: start, end, duration, time base and the event each interpolated value goes to. A tween
// is copied into the coroutine that runs it (TweenRunner), which calls ApplyProgress once a frame.
namespace OrvelEngine::UI
{
class ITween
{
public:
    virtual ~ITween() = default;
    // The value at progress clamped to [0, 1], to the callback; nothing without one.
    virtual void ApplyProgress(float progress) const = 0;
    virtual bool IgnoresTimeScale() const = 0;
    virtual float GetDuration() const = 0;
    // A callback event exists.
    virtual bool HasTarget() const = 0;
};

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

struct ColorTween final : ITween
{
    calvex::Ref<ColorTweenCallback> callback;
    Color startColor{};
    Color targetColor{};
    ColorTweenMode mode = ColorTweenMode::All;
    float duration = 0.0f;
    bool ignoreTimeScale = false;

    // The channel-wise interpolation; with RGB alpha stays the start's, with Alpha red, green and blue do.
    void ApplyProgress(float progress) const override;
    // Makes the callback event on first use.
    void AddOnChanged(ColorTweenCallback::Callback function);
    bool HasTarget() const override { return !callback.IsNull(); }
    bool IgnoresTimeScale() const override { return ignoreTimeScale; }
    float GetDuration() const override { return duration; }
};

struct FloatTween final : ITween
{
    calvex::Ref<FloatTweenCallback> callback;
    float startValue = 0.0f;
    float targetValue = 0.0f;
    float duration = 0.0f;
    bool ignoreTimeScale = false;

    void ApplyProgress(float progress) const override;
    void AddOnChanged(FloatTweenCallback::Callback function);
    bool HasTarget() const override { return !callback.IsNull(); }
    bool IgnoresTimeScale() const override { return ignoreTimeScale; }
    float GetDuration() const override { return duration; }
};
} // namespace OrvelEngine::UI
