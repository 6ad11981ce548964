#pragma once

#include "Scripts/EngineAPI/Animation/Animation.h"
#include "Scripts/EngineAPI/Core/MonoBehaviour.h"
#include "Scripts/EngineAPI/Core/Transform.h"
#include "Scripts/EngineAPI/Rendering/Camera.h"

#include <cstdint>

namespace WidgetKit
{
class UIRoot;
class UIWidget;

// Places its object at one of nine points of a reference rectangle (the
// screen through a camera, a panel, a widget, or the widgets under a
// container), plus an offset relative to the rectangle's size and one in
// pixels; whole pixels on an orthographic camera and in the kit's spaces. By
// default it places once when it starts and switches itself off, and places
// again on every screen-size change. A playing legacy animation on the object
// suspends it.
class UIAnchor : public OrvelEngine::MonoBehaviour
{
    CALVEX_CLASS(UIAnchor, OrvelEngine::MonoBehaviour);

    enum class Side : int32_t
    {
        BottomLeft = 0,
        Left = 1,
        TopLeft = 2,
        Top = 3,
        TopRight = 4,
        Right = 5,
        BottomRight = 6,
        Bottom = 7,
        Center = 8,
    };

    calvex::Ref<OrvelEngine::Camera> screenCamera;
    calvex::Ref<OrvelEngine::GameObject> container;
    Side side;
    bool runOnce;
    OrvelEngine::Vector2 relativeOffset;
    OrvelEngine::Vector2 pixelOffset;
    calvex::Ref<UIWidget> legacyContainer;
    calvex::Ref<OrvelEngine::Transform> cachedTransform;
    calvex::Ref<OrvelEngine::Animation> cachedAnimation;
    OrvelEngine::Rect referenceRect;
    calvex::Ref<UIRoot> root;
    bool started;

    void Ctor();
    void Awake();
    void OnDestroy();
    void Start();
    void Update();
    // The event camera's screen-size change: placed again once started with runOnce.
    void OnScreenResize();
    // One placement (the per-frame update).
    void Place();
};
} // namespace WidgetKit
