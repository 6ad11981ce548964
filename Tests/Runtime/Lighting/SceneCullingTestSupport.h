/*
 * Runs the scheduled scene culling to its end for one set of parameters and returns a copy of one
 * list's visible indices, so that tests need not handle fences or output buffers.
 */
#pragma once

#include "Runtime/Camera/Culling/CameraCullingOutput.h"
#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Lighting/RendererCulling.h"

#include <cstdint>
#include <vector>

// The indices the scene culler keeps of one of the parameters' renderer lists.
inline std::vector<int32_t> SceneCullList(const CullingParameters& parameters, int32_t list)
{
    CameraCullingOutput output;
    output.AllocateVisibleLists(parameters.renderers);
    SceneCullingJobs jobs;
    JobFence fence;
    ScheduleSceneCulling(jobs, parameters, output.visible, fence);
    // The lists are complete only after this wait, and the copy must be made before they are
    // freed.
    SyncFence(fence);
    const IndexList& visible = output.visible[list];
    std::vector<int32_t> kept(visible.indices, visible.indices + visible.size);
    output.FreeVisibleLists();
    return kept;
}
