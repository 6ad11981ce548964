/*
 * Manages the lifetime of one camera's culling results and brings its draw records up to date.
 * InitOcclusion must run before AllocateVisibleLists, which looks at the occlusion query to decide
 * on the static list. Culling jobs write into the record itself, so both the destructor and
 * Destroy wait on its fences before any memory goes.
 */
#include "Runtime/Camera/Culling/CameraCullingOutput.h"

#include "Runtime/Camera/Culling/RendererScene.h"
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
    // Each list gets room for its full renderer count, as every renderer in it may prove visible.
    // Create does not free an earlier buffer, so FreeVisibleLists must come between two passes.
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

void UpdateCulledDrawState(CulledRenderer& record)
{
    const BaseRenderer* renderer = record.renderer;
    if (renderer == nullptr)
        return;
    if (record.drawFromScene != 0 && (record.draw.flags & kRendererDrawReadEachFrame) == 0)
    {
        // A node that left its place (an unlocked removal moved another into
        // it) or was marked since culling no longer vouches for the copy.
        const RendererScene& scene = GetRendererScene();
        // The range test comes first: if removals shrink the scene from 10 nodes to 9, a record
        // with index 9 would otherwise read past the end.
        const bool inPlace = record.nodeIndex < scene.GetNodeCount() &&
                             scene.GetNodes()[record.nodeIndex].renderer == renderer;
        if (inPlace && scene.GetNodes()[record.nodeIndex].boundsDirty == 0)
            return;
    }
    renderer->FillDrawState(record.draw);
    // From here on the record no longer counts as the scene's, so another call reads the renderer
    // again.
    record.drawFromScene = 0;
}
