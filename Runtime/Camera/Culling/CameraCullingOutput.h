#pragma once

#include "Runtime/Camera/Culling/BaseRenderer.h"
#include "Runtime/Camera/Culling/CullingParameters.h"
#include "Runtime/Camera/Culling/IndexList.h"
#include "Runtime/Camera/Culling/RendererDrawState.h"
#include "Runtime/Core/Callbacks/CallbackArray.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Jobs/JobFence.h"
#include "Runtime/Core/Jobs/JobRanges.h"
#include "Runtime/Lighting/ActiveLights.h"
#include "Runtime/Lighting/ObjectLightLists.h"
#include "Runtime/Math/AABB.h"
#include "Runtime/Math/Matrix4x4f.h"

class Shader;

// One visible renderer as the render loops read it: the renderer's state
// copied at culling, and where its node is (list, index in the list), by
// which a record whose renderer left the scene since is recognised.
struct CulledRenderer
{
    Matrix4x4f worldMatrix;
    AABB worldBounds;
    AABB localBounds;
    uint32_t transformType = 0;
    BaseRenderer* renderer = nullptr;
    float lodFade = 0.0f;
    int32_t list = 0;
    int32_t nodeIndex = 0;
    // The renderer's layer, from its scene node: what the light lists and
    // light blocks test against the lights' culling masks.
    uint32_t layer = 0;
    // Set by the light lists when off-screen lights reach the renderer.
    uint8_t offScreenLights = 0;
    // Copied at culling from the scene's node; taken from the renderer
    // instead, where the node cannot tell it, when the draws begin
    // (UpdateCulledDrawState).
    RendererDrawState draw;
    // The draw state came from the scene's node at culling.
    uint8_t drawFromScene = 0;
};

// Makes the record's draw state what its renderer holds now, reading the
// renderer only where the copy taken at culling may be out of date: the
// renderer is not the scene's, its node moved or changed since, or what it
// draws can change without telling it.
void UpdateCulledDrawState(CulledRenderer& record);

// The gathering of one cull: the visible indices split into blocks, each
// block writing its records and the records that want "OnWillRenderObject".
struct CullingGatherBlock
{
    int32_t list = 0;
    int32_t first = 0; // in the list's visible indices
    int32_t count = 0;
    int32_t output = 0; // first record written
    dynamic_array<int32_t> willRender;
    uint32_t typeMask = 0;
};
struct CullingGather
{
    static constexpr int32_t kMaxBlocks = kCullingListCount * int32_t(kMaxJobsPerSplit);
    CullingGatherBlock blocks[kMaxBlocks];
    int32_t blockCount = 0;
};

// One camera's culling results: what it culled against and, per renderer
// list, the indices found visible. The lists live in temporary memory for
// one culling pass and are freed with FreeVisibleLists. Camera::Cull fills
// it (its jobs write it until their fences are synced); Camera::Render draws
// it; Destroy frees what culling made (destroying the record only waits for
// its jobs). Main thread.
struct CameraCullingOutput
{
    CameraCullingOutput() = default;
    ~CameraCullingOutput();
    CameraCullingOutput(const CameraCullingOutput&) = delete;
    CameraCullingOutput& operator=(const CameraCullingOutput&) = delete;

    CullingParameters parameters;
    IndexList visible[kCullingListCount];
    // Precomputed occlusion data is not built here: the query stays none.
    const void* occlusionQuery = nullptr;
    bool useOcclusionCulling = false;

    // Clears the list counters; with occlusion data (none in this build) the
    // static list would be sized by the occlusion module.
    void InitOcclusion(const void* occlusionData);
    // Creates every list not created by InitOcclusion with its renderer list's count.
    void AllocateVisibleLists(const RendererCullData lists[kCullingListCount]);
    void FreeVisibleLists();

    // Waits on every culling fence of the record.
    void WaitForJobs();
    // Waits, then frees the visible lists and the records.
    void Destroy();

    // Records of the visible renderers, in list order then index order.
    dynamic_array<CulledRenderer> nodes;
    // Records (indices into nodes) that want "OnWillRenderObject", in order.
    dynamic_array<int32_t> willRenderNodes;
    // Per renderer type, the records of that type.
    dynamic_array<int32_t> nodesByType[kRendererTypeCount];
    Shader* replacementShader = nullptr;
    int32_t replacementTag = -1;

    // The rendering path chosen at culling (Camera::ResolveRenderingPath).
    int32_t renderingPath = 1;
    // The lights that reach the camera, and where its shadows are drawn
    // (nothing draws shadow maps yet: a range of 0 and no sphere).
    ActiveLights activeLights;
    ShadowCullData shadowCullData;
    // Per record of nodes, its lights (empty on a cull without lights).
    ObjectLightLists lightLists;

    // Drops the records for which keep fails, with their light lists.
    template <typename Keep> void KeepNodes(Keep keep);

    JobFence sceneCullingFence;
    JobFence gatherFence;
    JobFence lightListsFence;
    CullingGather gather;
    // Set when culling finished; Camera::Render draws nothing without it.
    bool culled = false;
};

template <typename Keep> void CameraCullingOutput::KeepNodes(Keep keep)
{
    const bool hasLists = lightLists.offsets.size() == nodes.size() + 1;
    size_t kept = 0;
    size_t entries = 0;
    for (size_t i = 0; i < nodes.size(); ++i)
    {
        if (!keep(nodes[i]))
            continue;
        if (hasLists)
        {
            const int32_t begin = lightLists.offsets[i], end = lightLists.offsets[i + 1];
            lightLists.offsets[kept] = int32_t(entries);
            for (int32_t e = begin; e < end; ++e)
                lightLists.entries[entries++] = lightLists.entries[size_t(e)];
        }
        // A record kept in place is not copied onto itself: culling's jobs
        // wrote the records on other cores, and most frames drop none.
        if (kept != i)
            nodes[kept] = nodes[i];
        ++kept;
    }
    nodes.resize_uninitialized(kept);
    if (hasLists)
    {
        lightLists.offsets[kept] = int32_t(entries);
        lightLists.offsets.resize_uninitialized(kept + 1);
        lightLists.entries.resize_uninitialized(entries);
    }
}

class Camera;
// Per renderer type, the functions culling calls with that type's visible
// records (indices into the output's nodes), their count and the camera.
CallbackArrayOf<const CameraCullingOutput&, const int32_t*, int32_t, Camera&>&
GetRendererTypeCullingCallbacks(int32_t type);
