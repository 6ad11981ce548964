#pragma once

#include "Platform/Calvex/List.h"
#include "Scripts/EngineAPI/Core/MonoBehaviour.h"

#include <cstdint>

// Steps the atlas sprite on its own object through the atlas's sprites whose
// names begin with a prefix, in plain text order, at a fixed rate on the
// unscaled clock. At most one frame advances per update, so a slow display
// slows the animation rather than skipping frames; a non-looping one stops
// on its last frame. The frame list is built at start and again when the
// prefix changes.
namespace WidgetKit
{
class UISprite;

class UISpriteAnimation : public OrvelEngine::MonoBehaviour
{
    CALVEX_CLASS(UISpriteAnimation, OrvelEngine::MonoBehaviour);

    template <class T> using Ref = calvex::Ref<T>;

    int32_t framesPerSecond;
    Ref<calvex::String> namePrefix;
    bool loop;
    bool snap;
    Ref<UISprite> targetSprite;                        // run-time
    float elapsed;                                     // run-time
    int32_t frameIndex;                                // run-time
    bool playing;                                      // run-time
    Ref<calvex::List<Ref<calvex::String>>> frameNames; // run-time, sorted

    void Ctor();

    int32_t GetFrameCount() const;
    int32_t GetFramesPerSecond() const { return framesPerSecond; }
    void SetFramesPerSecond(int32_t value) { framesPerSecond = value; }
    bool GetLoop() const { return loop; }
    void SetLoop(bool value) { loop = value; }
    Ref<calvex::String> GetNamePrefix() const { return namePrefix; }
    // A different prefix rebuilds the frame list.
    void SetNamePrefix(const Ref<calvex::String>& value);
    bool IsPlaying() const { return playing; }
    void Play() { playing = true; }
    void Pause() { playing = false; }
    // Back to the first frame, shown at once, playing.
    void ResetToBeginning();
    void RebuildFrameList();

    void Start();
    void Update();

private:
    void ShowFrame();
};
} // namespace WidgetKit
