/*
 * Plays an array of sprites by moving frameIndex and handing the sprite at that index to a
 * renderer or widget. Start goes through Play, which enables the component and shows the current
 * frame; Update then waits until nextFrameTime has passed, moves the index by one and calls
 * ApplyFrame, which also sets the next due time. The sign of framesPerSecond gives the direction,
 * and zero holds the current frame without disabling the component.
 */
#include "Scripts/WidgetKit/Core/UI2DSpriteAnimation.h"

#include "Scripts/EngineAPI/Core/Time.h"
#include "Scripts/WidgetKit/Core/UI2DSprite.h"
#include "Scripts/WidgetKit/Core/UnscaledClock.h"
#include "Scripts/WidgetKit/Core/WidgetMath.h"

#include <cmath>

namespace WidgetKit
{
void UI2DSpriteAnimation::Reflect(calvex::ClassBuilder<UI2DSpriteAnimation>& r)
{
    using calvex::FA::Public;
    constexpr uint16_t kState = calvex::FA::Private | calvex::FA::NotSerialized;
    r.Field("framesPerSecond", &UI2DSpriteAnimation::framesPerSecond, Public);
    r.Field("ignoreTimeScale", &UI2DSpriteAnimation::ignoreTimeScale, Public);
    r.Field("loop", &UI2DSpriteAnimation::loop, Public);
    r.Field("frames", &UI2DSpriteAnimation::frames, Public);
    r.Field("targetRenderer", &UI2DSpriteAnimation::targetRenderer, kState);
    r.Field("targetWidget", &UI2DSpriteAnimation::targetWidget, kState);
    r.Field("frameIndex", &UI2DSpriteAnimation::frameIndex, kState);
    r.Field("nextFrameTime", &UI2DSpriteAnimation::nextFrameTime, kState);
    r.Method(".ctor", &UI2DSpriteAnimation::Ctor);
    r.Method("IsPlaying", &UI2DSpriteAnimation::IsPlaying);
    r.Method("GetFramesPerSecond", &UI2DSpriteAnimation::GetFramesPerSecond);
    r.Method("SetFramesPerSecond", &UI2DSpriteAnimation::SetFramesPerSecond);
    r.Method("Play", &UI2DSpriteAnimation::Play);
    r.Method("Pause", &UI2DSpriteAnimation::Pause);
    r.Method("ResetToBeginning", &UI2DSpriteAnimation::ResetToBeginning);
    r.Method<&UI2DSpriteAnimation::Start>("Start");
    r.Method<&UI2DSpriteAnimation::Update>("Update");
}

void UI2DSpriteAnimation::Ctor()
{
    framesPerSecond = 20;
    ignoreTimeScale = true;
    loop = true;
    OrvelEngine::MonoBehaviour::Ctor();
}

int32_t UI2DSpriteAnimation::FrameCount() const
{
    return frames.IsNull() ? 0 : frames->GetLength();
}

float UI2DSpriteAnimation::Now() const
{
    return ignoreTimeScale ? UnscaledClock::GetTime() : OrvelEngine::Time::get_time();
}

void UI2DSpriteAnimation::ApplyFrame()
{
    // Targets are looked up when first needed, so Play works before Start has run. With neither on
    // the object, the component disables itself.
    if (!targetRenderer && !targetWidget)
    {
        targetRenderer = GetComponent<OrvelEngine::SpriteRenderer>();
        targetWidget = GetComponent<UI2DSprite>();
        if (!targetRenderer && !targetWidget)
        {
            set_enabled(false);
            return;
        }
    }
    // The absolute value keeps the delay positive when playing backward: a rate of -20 still waits
    // 0.05 seconds. A rate of zero has no delay to compute.
    if (framesPerSecond != 0)
        nextFrameTime = Now() + std::fabs(1.0f / static_cast<float>(framesPerSecond));
    // Indices come from here and from stored data: one outside the array shows nothing new.
    if (frameIndex < 0 || frameIndex >= FrameCount())
        return;
    const Ref<OrvelEngine::Sprite>& frame = (*frames)[static_cast<uint32_t>(frameIndex)];
    if (targetRenderer)
        targetRenderer->set_sprite(frame);
    else
        targetWidget->nextSprite = frame;
}

void UI2DSpriteAnimation::Play()
{
    const int32_t count = FrameCount();
    if (count == 0)
        return;
    // A disabled one-shot has finished if its next step would leave the array. Of 5 frames played
    // forward, index 4 restarts at 0, while a pause at index 2 resumes there.
    if (!get_enabled() && !loop)
    {
        const int32_t next = frameIndex + (framesPerSecond > 0 ? 1 : -1);
        if (next < 0 || next >= count)
            frameIndex = framesPerSecond < 0 ? count - 1 : 0;
    }
    set_enabled(true);
    ApplyFrame();
}

void UI2DSpriteAnimation::ResetToBeginning()
{
    // With no frames a negative rate gives -1, which the range check in ApplyFrame turns away.
    frameIndex = framesPerSecond < 0 ? FrameCount() - 1 : 0;
    ApplyFrame();
}

void UI2DSpriteAnimation::Start()
{
    Play();
}

void UI2DSpriteAnimation::Update()
{
    const int32_t count = FrameCount();
    if (count == 0)
    {
        set_enabled(false);
        return;
    }
    if (framesPerSecond == 0)
        return;
    const float now = Now();
    // At most one frame is taken per update, and the next delay counts from the current time, so a
    // long hitch is not made up by skipping sprites.
    if (!(now > nextFrameTime))
        return;
    nextFrameTime = now;
    const int32_t next = frameIndex + (framesPerSecond >= 1 ? 1 : -1);
    // The index stays on the last frame shown, which is how Play later recognises a finished run.
    if (!loop && (next < 0 || next >= count))
    {
        set_enabled(false);
        return;
    }
    // Only a looping animation gets here with a step beyond either end.
    frameIndex = WidgetMath::RepeatIndex(next, count);
    ApplyFrame();
}
} // namespace WidgetKit
