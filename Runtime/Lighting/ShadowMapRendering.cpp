#include "Runtime/Lighting/ShadowMapRendering.h"

namespace
{
ShadowMapRenderer* s_Renderer = nullptr;
} // namespace

void SetShadowMapRenderer(ShadowMapRenderer* renderer)
{
    s_Renderer = renderer;
}

bool HasShadowMapRenderer()
{
    return s_Renderer != nullptr;
}

ShadowCasterData* CullShadowCasters(const CameraCullingOutput& culling, const ActiveLight& light,
                                    const AABB& receivers)
{
    return s_Renderer != nullptr ? s_Renderer->CullCasters(culling, light, receivers) : nullptr;
}

RenderTexture* RenderShadowMap(ShadowCasterData& casters, ShaderPassContext& context, ShadowMapData& data)
{
    return s_Renderer != nullptr ? s_Renderer->Render(casters, context, data) : nullptr;
}

RenderTexture* CollectScreenSpaceShadowMap(Camera& camera, const ActiveLight& light, RenderTexture& shadowMap,
                                           int32_t shadowType, ShaderPassContext& context)
{
    return s_Renderer != nullptr
               ? s_Renderer->CollectScreenSpace(camera, light, shadowMap, shadowType, context)
               : nullptr;
}
