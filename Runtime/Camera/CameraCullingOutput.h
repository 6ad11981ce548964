#pragma once

#include "Runtime/Camera/CullingParameters.h"
#include "Runtime/Camera/IndexList.h"

// One camera's culling results: what it culled against and, per renderer
// list, the indices found visible. The lists live in temporary memory for
// one culling pass and are freed with FreeVisibleLists.
struct CameraCullingOutput
{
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
};
