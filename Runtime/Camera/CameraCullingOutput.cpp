/*
 * Readies one camera's visible lists for a culling pass and tears the results down, with waits on
 * three job fences guarding teardown.
 */
#include "Runtime/Camera/CameraCullingOutput.h"

#include "Runtime/Core/Jobs/JobSystem.h"

void CameraCullingOutput::InitOcclusion(const void* occlusionData)
{
    for (IndexList& list : visible)
        list.size = 0;
    // No occlusion module exists to answer for the data.
    useOcclusionCulling = false;
    occlusionQuery = nullptr;
    (void)occlusionData;
}

void CameraCullingOutput::AllocateVisibleLists(const RendererCullData lists[kCullingListCount])
{
    // InitOcclusion leaves occlusionQuery null, so the static list is created here too, sized for
    // the case where every renderer is visible.
    for (int32_t i = 0; i < kCullingListCount; ++i)
        if (i != kStaticRenderers || occlusionQuery == nullptr)
            visible[i].Create(lists[i].count);
}

void CameraCullingOutput::FreeVisibleLists()
{
    for (IndexList& list : visible)
        list.Free();
}

CameraCullingOutput::~CameraCullingOutput()
{
    WaitForJobs();
}

void CameraCullingOutput::Destroy()
{
    // Must come first: a job still running behind these fences could otherwise use lists freed
    // below.
    WaitForJobs();
    FreeVisibleLists();
    nodes.clear();
    willRenderNodes.clear();
    activeLights.Clear();
    lightLists.entries.clear();
    lightLists.offsets.clear();
    culled = false;
}

void CameraCullingOutput::WaitForJobs()
{
    SyncFence(sceneCullingFence);
    SyncFence(gatherFence);
    SyncFence(lightListsFence);
}
