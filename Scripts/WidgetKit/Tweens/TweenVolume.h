#pragma once

#include "Scripts/EngineAPI/Audio/AudioSource.h"
#include "Scripts/WidgetKit/Tweens/UITweener.h"

namespace WidgetKit
{
// Fades the object's audio source, switching it on only while its volume is
// above 0.01. An object without a source logs an error once per look-up and
// disables the tween; the value then reads 0. A start with no duration is
// not sampled at once: it reaches its end, callbacks and all, at the next update.
class TweenVolume : public UITweener
{
    CALVEX_CLASS(TweenVolume, UITweener);

    float from;
    float to;
    Ref<OrvelEngine::AudioSource> source;

    void Ctor();

    float get_value();
    void set_value(float value);

    void UpdateValue(float value, bool finished) override;
    void CaptureFrom() override { from = get_value(); }
    void CaptureTo() override { to = get_value(); }

    // From the current volume to the target volume over the duration.
    static Ref<TweenVolume> Begin(const Ref<OrvelEngine::GameObject>& object, float duration, float volume);

private:
    Ref<OrvelEngine::AudioSource> Source();
};
} // namespace WidgetKit
