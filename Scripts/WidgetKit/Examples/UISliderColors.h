#pragma once

#include "Scripts/EngineAPI/Core/MonoBehaviour.h"

namespace WidgetKit
{
class UIProgressBar;
class UISprite;
class UIWidget;

// Tints a sprite along a list of colours by the value of the object's bar (or the fill amount of
// its sprite without one), keeping the sprite's alpha: 0 the first colour, 1 the last.
class UISliderColors : public OrvelEngine::MonoBehaviour
{
    CALVEX_CLASS(UISliderColors, OrvelEngine::MonoBehaviour);

public:
    calvex::Ref<UISprite> sprite;
    calvex::Ref<calvex::Array<OrvelEngine::Color>> colors;
    calvex::Ref<UIProgressBar> bar;
    calvex::Ref<UIWidget> widget;

    void Ctor();
    void Start();
    void Update();
};
} // namespace WidgetKit
