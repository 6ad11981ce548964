/*
 * Steps a sprite through a fixed list of frame names while playing is set, and hides it otherwise.
 * The frame index and the next due time live in fields, so a stopped animation resumes where it
 * left off.
 */
#include "Scripts/Game/SpriteFrameAnimation.h"

#include "Scripts/EngineAPI/Core/Time.h"
#include "Scripts/Game/GameTexts.h"
#include "Scripts/WidgetKit/Core/UISprite.h"

using calvex::Ref;

namespace TouchGame
{
void SpriteFrameAnimation::Reflect(calvex::ClassBuilder<SpriteFrameAnimation>& r)
{
    using calvex::FA::Public;
    r.Field("playing", &SpriteFrameAnimation::playing, Public);
    r.Field("interval", &SpriteFrameAnimation::interval, Public);
    r.Field("frame", &SpriteFrameAnimation::frame, Public);
    r.Field("nextTime", &SpriteFrameAnimation::nextTime, Public);
    r.Field("sprite", &SpriteFrameAnimation::sprite, calvex::FA::Private | calvex::FA::NotSerialized);
    r.Method(".ctor", &SpriteFrameAnimation::Ctor);
    r.Method<&SpriteFrameAnimation::Start>("Start");
    r.Method<&SpriteFrameAnimation::Update>("Update");
}

void SpriteFrameAnimation::Ctor()
{
    interval = 0.1f;
    OrvelEngine::MonoBehaviour::Ctor();
}

void SpriteFrameAnimation::Start()
{
    sprite = GetComponent<WidgetKit::UISprite>();
    if (!sprite.IsNull())
        sprite->set_enabled(false);
}

void SpriteFrameAnimation::Update()
{
    if (!playing)
    {
        if (OrvelEngine::Object::Exists(Ref<OrvelEngine::Object>(sprite.Get())))
            sprite->set_enabled(false);
        return;
    }
    // Looked up afresh while playing, so this branch does not depend on the reference cached in
    // Start.
    Ref<WidgetKit::UISprite> shown = GetComponent<WidgetKit::UISprite>();
    if (shown.IsNull())
        return;
    shown->set_enabled(true);
    // With seven names, showing the last leaves frame at 7. The next Update sets it to 0 without
    // touching nextTime, so the last name still stays for its interval.
    if (frame < 0 || frame >= static_cast<int32_t>(kSparkleFrames.size()))
    {
        frame = 0;
        return;
    }
    const float now = OrvelEngine::Time::get_time();
    if (now > nextTime)
    {
        // Counted from now and not from the old due time, so late frames are not caught up: shown
        // at 1.03 with interval 0.1, the next change comes after 1.13.
        nextTime = now + interval;
        shown->SetSpriteName(calvex::String::FromUtf8(kSparkleFrames[static_cast<size_t>(frame)]));
        ++frame;
    }
}
} // namespace TouchGame
