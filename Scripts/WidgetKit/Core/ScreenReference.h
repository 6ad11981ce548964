#pragma once

#include "Scripts/EngineAPI/Core/GameObject.h"
#include "Scripts/EngineAPI/Core/Transform.h"
#include "Scripts/EngineAPI/Rendering/Camera.h"

namespace WidgetKit
{
class UIRoot;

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
};
} // namespace WidgetKit
