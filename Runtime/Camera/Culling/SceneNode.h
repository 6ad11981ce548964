#pragma once

#include "Runtime/Math/AABB.h"
#include "Runtime/Math/Matrix4x4f.h"

#include <cstdint>

class BaseRenderer;

// One registered renderer in the renderer scene, as culling reads it; the
// scene keeps its world bounds and visibility in parallel arrays.
struct SceneNode
{
    BaseRenderer* renderer = nullptr; // none: a placeholder, or a renderer removed during culling
    uint32_t layer = 0;
    int32_t occlusionIndex = -1;
    uint16_t lodSetIndex = 0;
    uint16_t lodGroupIndex = 0;
    uint32_t lodMask = 0; // 0: in no LOD group; else the levels this renderer belongs to
    uint8_t wantsRenderNotification = 0;
    uint8_t boundsDirty = 0;
    uint8_t removalPending = 0;
    uint8_t nonFiniteBounds = 0; // the bounds last taken were not finite (and that was reported)
};

// What the gather copies of a registered renderer besides its world bounds,
// held densely beside the nodes so culling never reads the renderers. Taken
// from the renderer whenever the scene takes its bounds.
struct SceneNodeTransform
{
    Matrix4x4f worldMatrix;
    AABB localBounds;
    uint32_t transformType = 0;
};
