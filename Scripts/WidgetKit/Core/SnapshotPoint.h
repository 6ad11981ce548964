#pragma once

#include "Scripts/EngineAPI/Core/MonoBehaviour.h"

#include <cstdint>

namespace WidgetKit
{
// A marker holding the camera settings a thumbnail of its object is taken
// with; nothing in the player reads them. At start it tags its object with
// the kit's snapshot tag.
class SnapshotPoint : public OrvelEngine::MonoBehaviour
{
    CALVEX_CLASS(SnapshotPoint, OrvelEngine::MonoBehaviour);

    bool orthographic;
    float nearClip;
    float farClip;
    int32_t fieldOfView;
    float orthographicSize;

    void Ctor();
    void Start();
};
} // namespace WidgetKit
