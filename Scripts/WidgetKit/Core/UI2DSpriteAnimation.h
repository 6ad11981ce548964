#pragma once

#include "Scripts/EngineAPI/Core/MonoBehaviour.h"
#include "Scripts/EngineAPI/Rendering/Sprite.h"

#include <cstdint>

// Steps an engine sprite renderer, or else an engine-sprite widget, on its
// own object through an explicit array of sprites, forward or (at a
// negative rate) backward. Playing is the component's enabled flag: pausing
// disables it. A widget shows its new frame at its next update.
namespace WidgetKit
{
class UI2DSprite;

class UI2DSpriteAnimation : public OrvelEngine::MonoBehaviour
{
    CALVEX_CLASS(UI2DSpriteAnimation, OrvelEngine::MonoBehaviour);

    template <class T> using Ref = calvex::Ref<T>;

    int32_t framesPerSecond;
    bool ignoreTimeScale;
    bool loop;
    Ref<calvex::Array<Ref<OrvelEngine::Sprite>>> frames;
    Ref<OrvelEngine::SpriteRenderer> targetRenderer; // run-time
    Ref<UI2DSprite> targetWidget;                    // run-time
    int32_t frameIndex;                              // run-time
    float nextFrameTime;                             // run-time

    void Ctor();

    bool IsPlaying() { return get_enabled(); }
    int32_t GetFramesPerSecond() const { return framesPerSecond; }
    void SetFramesPerSecond(int32_t value) { framesPerSecond = value; }
    // A finished one-shot replays from its starting end; a paused one resumes.
    void Play();
    void Pause() { set_enabled(false); }
    void ResetToBeginning();
    void ApplyFrame();

    void Start();
    void Update();

private:
    int32_t FrameCount() const;
    float Now() const;
};
} // namespace WidgetKit
