/*
 * Forwards shadow-map requests to one installed renderer and supplies the job-based implementation
 * of it. For a light, CullShadowCasters yields a job header, RenderShadowMap draws from it and
 * fills the sampling data, and ReleaseShadowMapJob ends its life. With no renderer installed, the
 * forwarding calls return null, but releasing still works because it doesn't go through the
 * renderer.
 */
#include "Runtime/Lighting/ShadowMapRendering.h"

#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Core/Memory/MemoryLabel.h"
#include "Runtime/Graphics/Device/CurrentGfxDevice.h"
#include "Runtime/Graphics/Device/GfxDevice.h"
#include "Runtime/Lighting/ActiveLight.h"
#include "Runtime/Lighting/ScreenSpaceShadows.h"
#include "Runtime/Lighting/ShadowMapDrawing.h"
#include "Runtime/Lighting/ShadowMapJob.h"

#include <algorithm>

namespace
{
// Not owned: nothing here deletes it, so an installed renderer must outlive its installation.
// Access takes no lock.
ShadowMapRenderer* s_Renderer = nullptr;

class JobShadowMapRenderer final : public ShadowMapRenderer
{
public:
    ShadowMapJobHeader* CullCasters(const CameraCullingOutput& culling, const ActiveLight& light,
                                    const AABB& receivers) override
    {
        return PrepareShadowMapJob(culling, light, receivers);
    }
    RenderTexture* Render(ShadowMapJobHeader& job, ShaderPassContext& context, ShadowMapData& data) override
    {
        RenderTexture* map = DrawShadowMap(job, context);
        // Whole arrays are copied whatever cascadeCount is, so data needs room for
        // kMaxShadowCascades (4) matrices and spheres and for 5 distances. This also runs when map
        // is null, so filled data doesn't prove that a map exists.
        std::copy(std::begin(job.worldToShadow), std::end(job.worldToShadow), data.worldToShadow);
        std::copy(std::begin(job.splitSpheres), std::end(job.splitSpheres), data.splits);
        std::copy(std::begin(job.splitDistances), std::end(job.splitDistances), data.splitDistances);
        data.cascadeCount = job.cascadeCount;
        data.screenSpace = false;
        return map;
    }
    RenderTexture* CollectScreenSpace(Camera& camera, const ActiveLight& light, RenderTexture& shadowMap,
                                      int32_t shadowType, ShaderPassContext& context) override
    {
        return CollectScreenSpaceShadows(camera, *light.light, shadowMap, shadowType, context);
    }
};
} // namespace

ShadowMapRenderer& GetJobShadowMapRenderer()
{
    // Built on the first call and kept until program exit, so its address can stay installed.
    static JobShadowMapRenderer s_Jobs;
    return s_Jobs;
}

void SetShadowMapRenderer(ShadowMapRenderer* renderer)
{
    s_Renderer = renderer;
}

bool HasShadowMapRenderer()
{
    return s_Renderer != nullptr;
}

ShadowMapJobHeader* CullShadowCasters(const CameraCullingOutput& culling, const ActiveLight& light,
                                      const AABB& receivers)
{
    return s_Renderer != nullptr ? s_Renderer->CullCasters(culling, light, receivers) : nullptr;
}

RenderTexture* RenderShadowMap(ShadowMapJobHeader& job, ShaderPassContext& context, ShadowMapData& data)
{
    return s_Renderer != nullptr ? s_Renderer->Render(job, context, data) : nullptr;
}

RenderTexture* CollectScreenSpaceShadowMap(Camera& camera, const ActiveLight& light, RenderTexture& shadowMap,
                                           int32_t shadowType, ShaderPassContext& context)
{
    return s_Renderer != nullptr
               ? s_Renderer->CollectScreenSpace(camera, light, shadowMap, shadowType, context)
               : nullptr;
}

void ReleaseShadowMapJob(ShadowMapJobHeader* job)
{
    if (job == nullptr)
        return;
    // The worker writes into the header, so it must finish before the memory can go.
    SyncFence(job->fence);
    // With no device there is no command queue to hold the header, so it is freed directly under
    // its allocation label.
    if (HasGfxDevice())
        GetGfxDevice().ReleaseAsyncCommandArg(job);
    else
        job->ReleaseWithLabel(kMemTempJobAlloc);
}
