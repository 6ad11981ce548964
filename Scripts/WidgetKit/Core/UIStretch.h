#pragma once

#include "Scripts/EngineAPI/Animation/Animation.h"
#include "Scripts/EngineAPI/Core/MonoBehaviour.h"
#include "Scripts/EngineAPI/Core/Transform.h"
#include "Scripts/EngineAPI/Rendering/Camera.h"

#include <cstdint>

namespace WidgetKit
{
class UIPanel;
class UIRoot;
class UISprite;
class UIWidget;

// Sizes its object to a reference rectangle (as UIAnchor finds it; the screen
// in the root's virtual pixels): a widget or sprite on the object gets a new
// whole-unit width and height, a panel a new clip size, else the local scale
// changes. Modes stretch one side, both, from the height, or keep a design
// ratio (initialSize) covering or fitting the rectangle; borderPadding is
// taken off. Runs once and switches itself off by default, and again on
// every screen-size change; a playing legacy animation suspends it.
class UIStretch : public OrvelEngine::MonoBehaviour
{
    CALVEX_CLASS(UIStretch, OrvelEngine::MonoBehaviour);

    enum class Mode : int32_t
    {
        Off = 0,
        Width = 1,
        Height = 2,
        WidthAndHeight = 3,
        FromHeight = 4,
        FillKeepRatio = 5,
        FitKeepRatio = 6,
    };

    calvex::Ref<OrvelEngine::Camera> screenCamera;
    calvex::Ref<OrvelEngine::GameObject> container;
    Mode mode;
    bool runOnce;
    OrvelEngine::Vector2 relativeSize;
    OrvelEngine::Vector2 initialSize;
    OrvelEngine::Vector2 borderPadding;
    calvex::Ref<UIWidget> legacyContainer;
    calvex::Ref<OrvelEngine::Transform> cachedTransform;
    calvex::Ref<UIWidget> ownWidget;
    calvex::Ref<UISprite> ownSprite;
    calvex::Ref<UIPanel> ownPanel;
    calvex::Ref<UIRoot> root;
    calvex::Ref<OrvelEngine::Animation> cachedAnimation;
    OrvelEngine::Rect referenceRect;
    bool started;

    void Ctor();
    void Awake();
    void OnDestroy();
    void Start();
    void Update();
    void OnScreenResize();
    // One stretch (the per-frame update).
    void Stretch();

    // The target size of a mode for a rectangle of rw x rh and a current size.
    static OrvelEngine::Vector2 TargetSize(Mode mode, float rw, float rh, OrvelEngine::Vector2 relativeSize,
                                           OrvelEngine::Vector2 initialSize, OrvelEngine::Vector2 current);
};
} // namespace WidgetKit
