#pragma once

#include "Scripts/EngineAPI/Core/MonoBehaviour.h"

namespace WidgetKit
{
class UISprite;
}

namespace TouchGame
{
// Flips its object's sprite through the seven sparkle frames, one every interval of game time while
// playing; stopped, the sprite is hidden and the frame kept. After the last frame one due step is spent
// going back to the first.
class SpriteFrameAnimation : public OrvelEngine::MonoBehaviour
{
    CALVEX_CLASS(SpriteFrameAnimation, OrvelEngine::MonoBehaviour);

public:
    bool playing;
    float interval;
    int32_t frame;
    float nextTime;
    calvex::Ref<WidgetKit::UISprite> sprite;

    void Ctor();
    void Start();
    void Update();
};
} // namespace TouchGame
