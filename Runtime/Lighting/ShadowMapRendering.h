#pragma once

#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Math/Vector4f.h"

#include <cstdint>

class Camera;
struct AABB;
struct ActiveLight;
struct CameraCullingOutput;
struct ShaderPassContext;
class RenderTexture;
struct ShadowMapJobHeader;

// Where shadow maps come from: the casters culled for one light and the map
// drawn from them. The lighting registration installs the one built on
// ShadowMapJob, ShadowMapDrawing and ScreenSpaceShadows; tests install their
// doubles. With none installed no light has casters, no map is drawn and the
// render paths draw no shadows.

// What the passes sample a shadow map with: the world-to-shadow matrix of
// each cascade, the four split spheres (centre, squared radius), the split
// distances (cascade i from distance i to i + 1) and whether the texture is
// a screen-space mask collected from the map.
struct ShadowMapData
{
    Matrix4x4f worldToShadow[4];
    Vector4f splits[4];
    float splitDistances[5] = {};
    int32_t cascadeCount = 1;
    bool screenSpace = false;
};

class ShadowMapRenderer
{
public:
    virtual ~ShadowMapRenderer() = default;
    // The light's shadow-map job for receivers within the bounds (made under
    // kMemTempJobAlloc, released with ReleaseShadowMapJob); null without casters.
    virtual ShadowMapJobHeader* CullCasters(const CameraCullingOutput& culling, const ActiveLight& light,
                                            const AABB& receivers) = 0;
    // The light's shadow map from its casters (a temporary texture), its data filled; null on failure.
    virtual RenderTexture* Render(ShadowMapJobHeader& job, ShaderPassContext& context,
                                  ShadowMapData& data) = 0;
    // The camera's screen-space shadow mask of a directional light drawn
    // from its map; the map goes back to the temporary pool then. Null when
    // no mask could be had (the map stays with the caller); a renderer that
    // does not collect answers null.
    virtual RenderTexture* CollectScreenSpace(Camera& /*camera*/, const ActiveLight& /*light*/,
                                              RenderTexture& /*shadowMap*/, int32_t /*shadowType*/,
                                              ShaderPassContext& /*context*/)
    {
        return nullptr;
    }
};

// Null uninstalls. Main thread.
void SetShadowMapRenderer(ShadowMapRenderer* renderer);
bool HasShadowMapRenderer();

// The installed renderer: the jobs of this folder.
ShadowMapRenderer& GetJobShadowMapRenderer();

// Null without a renderer.
ShadowMapJobHeader* CullShadowCasters(const CameraCullingOutput& culling, const ActiveLight& light,
                                      const AABB& receivers);
RenderTexture* RenderShadowMap(ShadowMapJobHeader& job, ShaderPassContext& context, ShadowMapData& data);
RenderTexture* CollectScreenSpaceShadowMap(Camera& camera, const ActiveLight& light, RenderTexture& shadowMap,
                                           int32_t shadowType, ShaderPassContext& context);
// Waits for the job and releases it through the device, which may still
// hold it for a queued command; null does nothing.
void ReleaseShadowMapJob(ShadowMapJobHeader* job);
