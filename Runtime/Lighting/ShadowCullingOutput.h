#pragma once

#include "Runtime/Camera/Culling/CullingParameters.h"
#include "Runtime/Camera/Culling/IndexList.h"

// The shadow casters one light's view keeps, per renderer list.
struct ShadowCullingOutput
{
    IndexList visible[kCullingListCount];

    // Every list sized by its renderer list's count.
    void AllocateVisibleLists(const RendererCullData lists[kCullingListCount]);
    void FreeVisibleLists();
};
