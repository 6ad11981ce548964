/*
 * Gathers the names of matching atlas sprites into a sorted list, then writes the name at the
 * current index to the sprite as time passes. RebuildFrameList finds the sprite and fills the
 * list, so it has to run before Update or ResetToBeginning has a frame to show; Start does this,
 * and SetNamePrefix repeats it. Update and ResetToBeginning move frameIndex and hand over to
 * ShowFrame, which expects a sprite and an index inside the list.
 */
#include "Scripts/WidgetKit/Core/UISpriteAnimation.h"

#include "Scripts/EngineAPI/Platform/Application.h"
#include "Scripts/WidgetKit/Core/UISprite.h"
#include "Scripts/WidgetKit/Core/UnscaledClock.h"

#include <algorithm>

namespace WidgetKit
{
void UISpriteAnimation::Reflect(calvex::ClassBuilder<UISpriteAnimation>& r)
{
    using calvex::FA::Public;
    // Run-time state is registered but kept out of the serialized data; Start builds the frame
    // list again.
    constexpr uint16_t kState = calvex::FA::Private | calvex::FA::NotSerialized;
    r.Field("framesPerSecond", &UISpriteAnimation::framesPerSecond, Public);
    r.Field("namePrefix", &UISpriteAnimation::namePrefix, Public);
    r.Field("loop", &UISpriteAnimation::loop, Public);
    r.Field("snap", &UISpriteAnimation::snap, Public);
    r.Field("targetSprite", &UISpriteAnimation::targetSprite, kState);
    r.Field("elapsed", &UISpriteAnimation::elapsed, kState);
    r.Field("frameIndex", &UISpriteAnimation::frameIndex, kState);
    r.Field("playing", &UISpriteAnimation::playing, kState);
    r.Field("frameNames", &UISpriteAnimation::frameNames, kState);
    r.Method(".ctor", &UISpriteAnimation::Ctor);
    r.Method("GetFrameCount", &UISpriteAnimation::GetFrameCount);
    r.Method("GetFramesPerSecond", &UISpriteAnimation::GetFramesPerSecond);
    r.Method("SetFramesPerSecond", &UISpriteAnimation::SetFramesPerSecond);
    r.Method("GetLoop", &UISpriteAnimation::GetLoop);
    r.Method("SetLoop", &UISpriteAnimation::SetLoop);
    r.Method("GetNamePrefix", &UISpriteAnimation::GetNamePrefix);
    r.Method("SetNamePrefix", &UISpriteAnimation::SetNamePrefix);
    r.Method("IsPlaying", &UISpriteAnimation::IsPlaying);
    r.Method("Play", &UISpriteAnimation::Play);
    r.Method("Pause", &UISpriteAnimation::Pause);
    r.Method("ResetToBeginning", &UISpriteAnimation::ResetToBeginning);
    r.Method("RebuildFrameList", &UISpriteAnimation::RebuildFrameList);
    r.Method<&UISpriteAnimation::Start>("Start");
    r.Method<&UISpriteAnimation::Update>("Update");
}

void UISpriteAnimation::Ctor()
{
    framesPerSecond = 30;
    namePrefix = calvex::String::FromUtf8("");
    loop = true;
    snap = true;
    playing = true;
    // GetFrameCount and Update read the list without a null test, so it has to exist, even if
    // empty, from construction on.
    frameNames = calvex::List<Ref<calvex::String>>::New();
    OrvelEngine::MonoBehaviour::Ctor();
}

int32_t UISpriteAnimation::GetFrameCount() const
{
    return frameNames->Count();
}

void UISpriteAnimation::SetNamePrefix(const Ref<calvex::String>& value)
{
    const std::u16string_view now = namePrefix.IsNull() ? u"" : namePrefix->View();
    const std::u16string_view next = value.IsNull() ? u"" : value->View();
    // The texts compare null as empty, so the second test makes a switch between null and empty
    // count as a change.
    if (now == next && namePrefix.IsNull() == value.IsNull())
        return;
    namePrefix = value;
    RebuildFrameList();
}

void UISpriteAnimation::ResetToBeginning()
{
    playing = true;
    frameIndex = 0;
    if (targetSprite && frameNames->Count() > 0)
        ShowFrame();
}

void UISpriteAnimation::RebuildFrameList()
{
    if (!targetSprite)
        targetSprite = GetComponent<UISprite>();
    // Cleared before the early return: without a sprite or an atlas the list ends up empty, and
    // Update then does nothing.
    frameNames->Clear();
    if (!targetSprite || !targetSprite->GetAtlas())
        return;
    const bool any = namePrefix.IsNull() || namePrefix->Length() == 0;
    Ref<UIAtlas::SpriteList> records = targetSprite->GetAtlas()->GetSprites();
    for (int32_t i = 0; i < records->Count(); ++i)
    {
        const Ref<UISpriteData>& record = records->At(i);
        if (record.IsNull() || record->name.IsNull())
            continue;
        if (any || calvex::StringStartsWith(record->name.Get(), namePrefix.Get()))
            frameNames->Add(record->name);
    }
    Ref<calvex::String>* first = frameNames->Elements();
    // The order is by UTF-16 code unit, not by number: "walk10" comes before "walk2", so numbered
    // frames need leading zeros to play in sequence.
    std::sort(first, first + frameNames->Count(),
              [](const Ref<calvex::String>& a, const Ref<calvex::String>& b)
              { return a->View() < b->View(); });
}

void UISpriteAnimation::Start()
{
    RebuildFrameList();
}

void UISpriteAnimation::Update()
{
    // A single frame has nothing to advance to, and the test on framesPerSecond keeps the division
    // below away from zero.
    if (!playing || frameNames->Count() <= 1 || !OrvelEngine::Application::get_isPlaying() ||
        framesPerSecond <= 0)
        return;
    elapsed += UnscaledClock::GetDeltaTime();
    const float rate = 1.0f / static_cast<float>(framesPerSecond);
    if (!(elapsed > rate))
        return;
    // Only one period is taken off and the rest carries over: at 30 frames per second, 0.05 s
    // elapsed leaves about 0.017 s for the next update.
    elapsed = rate > 0.0f ? elapsed - rate : 0.0f;
    // The range test comes before ShowFrame, so an index left over from a longer list also returns
    // to 0 here.
    if (++frameIndex >= frameNames->Count())
    {
        frameIndex = 0;
        playing = loop;
    }
    // A non-looping run has just cleared playing, so nothing is shown and the last frame stays on
    // screen although frameIndex is already 0.
    if (playing)
        ShowFrame();
}

void UISpriteAnimation::ShowFrame()
{
    targetSprite->SetSpriteName(frameNames->At(frameIndex));
    // Comes after the name is set, so that the snap works on the new frame.
    if (snap)
        targetSprite->SnapToPixels();
}
} // namespace WidgetKit
