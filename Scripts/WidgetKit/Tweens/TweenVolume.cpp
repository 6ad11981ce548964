/*
 * Fades an audio source's volume and turns the source on or off to match. Reads and writes go
 * through Source, which caches the component and looks it up again when the cached one is gone.
 * When none is found, the tween reports it and disables itself.
 */
#include "Scripts/WidgetKit/Tweens/TweenVolume.h"

#include "Scripts/EngineAPI/Core/Debug.h"
#include "Scripts/WidgetKit/Core/KitTexts.h"
#include "Scripts/WidgetKit/Tweens/TweenMath.h"

using calvex::Ref;

namespace WidgetKit
{
namespace
{
// At or below this volume the source is switched off.
constexpr float kSilent = 0.01f;
} // namespace

void TweenVolume::Reflect(calvex::ClassBuilder<TweenVolume>& r)
{
    r.Field("from", &TweenVolume::from, calvex::FA::Public);
    r.Field("to", &TweenVolume::to, calvex::FA::Public);
    r.Field("source", &TweenVolume::source, calvex::FA::Private);
    r.Method(".ctor", &TweenVolume::Ctor);
    r.Method("get_value", &TweenVolume::get_value);
    r.Method("set_value", &TweenVolume::set_value);
    r.Method("Begin", &TweenVolume::Begin);
}

void TweenVolume::Ctor()
{
    from = 1.0f;
    to = 1.0f;
    UITweener::Ctor();
}

Ref<OrvelEngine::AudioSource> TweenVolume::Source()
{
    // Exists is asked instead of a null check, because a reference can outlive the engine object
    // it points to.
    if (OrvelEngine::Object::Exists(Ref<OrvelEngine::Object>(source.Get())))
        return source;
    source = GetComponent<OrvelEngine::AudioSource>();
    if (source.IsNull())
    {
        OrvelEngine::Debug::LogError(
            Ref<calvex::MObject>(calvex::String::FromUtf8(kTweenVolumeWithoutSource).Get()),
            Ref<OrvelEngine::Object>(this));
        // Stops the updates, which would otherwise repeat the failed search and the error each
        // frame.
        set_enabled(false);
    }
    return source;
}

float TweenVolume::get_value()
{
    const Ref<OrvelEngine::AudioSource> target = Source();
    return target.IsNull() ? 0.0f : target->get_volume();
}

void TweenVolume::set_value(float value)
{
    const Ref<OrvelEngine::AudioSource> target = Source();
    if (!target.IsNull())
        target->set_volume(value);
}

void TweenVolume::UpdateValue(float value, bool)
{
    set_value(TweenMath::Mix(from, to, value));
    const Ref<OrvelEngine::AudioSource> target = Source();
    // The volume is set first and read back here. Fading from 1 to 0, a factor of 0.98 leaves 0.02
    // and the source on; 0.995 leaves 0.005 and switches it off.
    if (!target.IsNull())
        target->set_enabled(target->get_volume() > kSilent);
}

Ref<TweenVolume> TweenVolume::Begin(const Ref<OrvelEngine::GameObject>& object, float duration, float volume)
{
    const Ref<TweenVolume> tween = UITweener::Begin<TweenVolume>(object, duration);
    if (tween.IsNull())
        return tween;
    // Taken from the live source, so a new fade continues from the volume reached by an earlier
    // one.
    tween->from = tween->get_value();
    tween->to = volume;
    return tween;
}
} // namespace WidgetKit
