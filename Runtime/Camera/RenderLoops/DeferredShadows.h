#pragma once

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Lighting/ShadowCache.h"
#include "Runtime/Lighting/ShadowMapRendering.h"
#include "Runtime/Math/Vector3f.h"

class ActiveLights;
class RenderLoopState;
class RenderTexture;
struct ActiveLight;
struct ShaderPassContext;
struct ShadowMapJobHeader;
namespace Orvel
{
class Material;
}

// The shadows of the deferred paths' lights (deferred shading and the light
// pre-pass): after the geometry pass every shadowed light in view gets a
// record with its cached map or the job of a new one, culled against the
// receivers the pass drew; each light's map is drawn (or found) just before
// the light, a directional light's collected into the camera's screen-space
// mask. Main thread.

struct DeferredShadowLight
{
    const ActiveLight* light = nullptr;
    ShadowMapJobHeader* casters = nullptr;      // a new map's job
    const ShadowCache::Entry* cached = nullptr; // the light's map of this frame
};

struct DeferredShadowLights
{
    dynamic_array<DeferredShadowLight> records{kMemTempAlloc};
    // Items the path leaves to the forward pass receive shadows: their maps stay in the cache.
    bool leftoverReceivers = false;

    const DeferredShadowLight* Find(const ActiveLight* light) const;
};

// The records of the lights with shadows on, for receivers within the bounds
// (grown by 0.01; nothing for empty bounds), when the quality level draws shadows.
void BuildDeferredShadowLights(RenderLoopState& state, const ActiveLights& lights,
                               const Vector3f& receiversMin, const Vector3f& receiversMax,
                               bool leftoverReceivers, DeferredShadowLights& out);
// Every record's job back to the device.
void ReleaseDeferredShadowLights(DeferredShadowLights& lights);

// The light's shadow before it draws: keywords, map, its sampling values and
// "_ShadowMapTexture" on the light material, the camera's matrices put back
// and target bound again with the camera's depth; without a map the shadow
// keywords are reset. Answers the texture to release once the light is drawn
// (a map the cache does not keep), or null.
RenderTexture* SetupDeferredLightShadow(RenderLoopState& state, const DeferredShadowLights* lights,
                                        const ActiveLight& light, Orvel::Material& material,
                                        RenderTexture* target, ShaderPassContext& context);
