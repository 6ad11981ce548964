#pragma once

#include "Runtime/Camera/CullingParameters.h"
#include "Runtime/Camera/IndexList.h"
#include "Runtime/Core/Jobs/JobFence.h"

// One camera's culling results: what it culled against and, per renderer
// list, the indices found visible. The lists live in temporary memory for
// one culling pass and are freed with FreeVisibleLists. Camera::Cull fills
// it (its jobs write it until their fences are synced); Camera::Render draws
// it. Destroying it waits for the jobs and frees the lists. Main thread.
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

    JobFence sceneCullingFence;
    JobFence gatherFence;
    // Set when culling finished; Camera::Render draws nothing without it.
    bool culled = false;
};
