#pragma once

#include "Runtime/Math/AABB.h"
#include "Runtime/Math/Plane.h"

#include <cstdint>

struct SceneNode;
struct SceneNodeTransform;
struct RendererDrawState;

// The renderer lists culling walks, in this order everywhere.
enum CullingList : int32_t
{
    kStaticRenderers = 0,
    kDynamicRenderers = 1,
    kSceneIntermediateRenderers = 2,
    kCameraIntermediateRenderers = 3,
    kTerrainRenderers = 4,
    kCullingListCount = 5,
};

// One renderer list: nodes with their bounds in a parallel array.
struct RendererCullData
{
    const SceneNode* nodes = nullptr;
    const AABB* bounds = nullptr;
    int32_t count = 0;
    // The renderers' matrices and local bounds by node; none for lists that
    // are not the scene's, whose renderers are read instead.
    const SceneNodeTransform* transforms = nullptr;
    // What the draws read of each renderer, by node, kept by the scene as
    // its transforms are; none where transforms are none.
    const RendererDrawState* drawStates = nullptr;
};

enum LayerCullMode : int32_t
{
    kLayerCullNone = 0,
    kLayerCullPlanar = 1,    // per layer, a plane along the view at that layer's distance
    kLayerCullSpherical = 2, // per layer, a distance from the camera; 0 no limit
};

constexpr int32_t kMaxCullingPlanes = 12;

// What a camera or a shadow view culls against. The planes are kept both
// plane by plane and transposed in groups of four.
struct CullingParameters
{
    int32_t cullingPlaneCount = 0;
    Plane cullingPlanes[kMaxCullingPlanes];
    PackedPlaneGroup packedPlanes[PackedPlaneGroupCount(kMaxCullingPlanes)];
    uint32_t cullingMask = 0xFFFFFFFFu;
    float layerCullDistances[32] = {};
    int32_t layerCullMode = kLayerCullNone;
    Vector3f layerCullPlaneNormal; // planar mode: the plane's normal; its distance is per layer
    Vector3f position;
    // Per LOD group the selected levels as bits; a node in a group past the
    // end is in no selected level.
    const uint8_t* lodGroupSelection = nullptr;
    const float* lodGroupFades = nullptr; // per group, as ComputeRendererLODFade reads it
    int32_t lodGroupCount = 0;
    RendererCullData renderers[kCullingListCount];

    // Copies count planes (at most kMaxCullingPlanes) and packs them.
    void SetCullingPlanes(const Plane* planes, int32_t count);
    int32_t GetPaddedPlaneCount() const { return 4 * PackedPlaneGroupCount(cullingPlaneCount); }
};
