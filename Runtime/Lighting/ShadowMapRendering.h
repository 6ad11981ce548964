#pragma once

#include "Runtime/Core/Pools/ThreadSharedObject.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Math/Vector4f.h"

struct AABB;
struct ActiveLight;
struct CameraCullingOutput;
struct ShaderPassContext;
class RenderTexture;

// Where shadow maps come from: the casters culled for one light and the map
// drawn from them. The shadow-map renderer is not part of this build: with
// none installed no light has casters, no map is drawn and ShadowsEnabled
// answers false. A renderer (and the tests' doubles) installs itself here.

// What the passes sample a shadow map with: the world-to-shadow matrix of
// each split and the four split vectors.
struct ShadowMapData
{
    Matrix4x4f worldToShadow[4];
    Vector4f splits[4];
};

// The casters of one light's shadow map; shared with the jobs that draw it
// and released with the label "TempJobAlloc".
class ShadowCasterData : public ThreadSharedObject
{
};

class ShadowMapRenderer
{
public:
    virtual ~ShadowMapRenderer() = default;
    // The light's casters for receivers within the bounds; null without any.
    virtual ShadowCasterData* CullCasters(const CameraCullingOutput& culling, const ActiveLight& light,
                                          const AABB& receivers) = 0;
    // The light's shadow map from its casters (a temporary texture), its data filled; null on failure.
    virtual RenderTexture* Render(ShadowCasterData& casters, ShaderPassContext& context,
                                  ShadowMapData& data) = 0;
};

// Null uninstalls. Main thread.
void SetShadowMapRenderer(ShadowMapRenderer* renderer);
bool HasShadowMapRenderer();

// Null without a renderer.
ShadowCasterData* CullShadowCasters(const CameraCullingOutput& culling, const ActiveLight& light,
                                    const AABB& receivers);
RenderTexture* RenderShadowMap(ShadowCasterData& casters, ShaderPassContext& context, ShadowMapData& data);
