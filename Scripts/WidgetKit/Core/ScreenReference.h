#pragma once

#include "Scripts/EngineAPI/Core/GameObject.h"
#include "Scripts/EngineAPI/Core/Transform.h"
#include "Scripts/EngineAPI/Rendering/Camera.h"

namespace WidgetKit
{
class UIRoot;
class UIWidget;

// The rectangle an anchor or a stretch follows: a container widget's bounds,
// a container panel's clip region (or, unclipped, the screen in the root's
// virtual pixels), the widgets under any other container, else the camera's
// pixel rectangle (screen space). No rectangle without a container or camera.
struct ScreenReference
{
    OrvelEngine::Rect rect{};
    bool screenSpace = false;
    bool found = false;

    // boundsSpace: what a container widget's bounds are measured against.
    static ScreenReference Find(const calvex::Ref<OrvelEngine::GameObject>& container,
                                const calvex::Ref<OrvelEngine::Transform>& boundsSpace,
                                const calvex::Ref<OrvelEngine::Camera>& camera,
                                const calvex::Ref<UIRoot>& root);

    // What an anchor or a stretch settles when it starts: a legacy container
    // widget hands its object over as the container (and is cleared), a
    // missing camera becomes the one drawing the owner's layer, and root is
    // the owner's nearest root.
    static void SettleSources(const calvex::Ref<OrvelEngine::GameObject>& owner,
                              calvex::Ref<OrvelEngine::GameObject>& container,
                              calvex::Ref<UIWidget>& legacyContainer,
                              calvex::Ref<OrvelEngine::Camera>& camera, calvex::Ref<UIRoot>& root);
};
} // namespace WidgetKit
