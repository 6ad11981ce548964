#pragma once

#include "Scripts/EngineAPI/Core/MonoBehaviour.h"

namespace WidgetKit
{
class UISpriteBase;
}

namespace TouchGame
{
// Copies `fill` into the fill amount of the kit sprite on its own object every frame, so an engine clip
// animating `fill` drives the sprite. The kit's setter clamps to 0..1 and marks the sprite changed only
// when the amount differs. An object without a kit sprite raises a null reference every frame.
class SpriteFillDriver : public OrvelEngine::MonoBehaviour
{
    CALVEX_CLASS(SpriteFillDriver, OrvelEngine::MonoBehaviour);

public:
    float fill;
    calvex::Ref<WidgetKit::UISpriteBase> sprite;

    void Ctor();
    void Awake();
    void Update();
};
} // namespace TouchGame
