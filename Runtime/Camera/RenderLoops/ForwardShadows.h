#pragma once

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Lighting/ShadowCache.h"
#include "Runtime/Lighting/ShadowMapRendering.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Math/Vector4f.h"

#include <cstdint>
#include <limits>

class RenderLoopState;
class RenderTexture;
struct AABB;
struct ActiveLight;
struct CameraCullingOutput;
struct ShaderPassContext;
struct ShadowMapJobHeader;

// The shadow side of one forward call: every shadow-casting light that
// lights a shadow-receiving item gets a record with the bounds of its
// receivers; before drawing, each record's map comes from the camera's
// shadow cache or is drawn from the light's culled casters, and receivers
// bind the map of their light while drawing. Records live for one call.
struct ForwardShadowLight
{
    static constexpr float kInf = std::numeric_limits<float>::infinity();

    const ActiveLight* light = nullptr;
    RenderTexture* shadowTexture = nullptr;
    Vector4f splits[4] = {};
    Vector3f receiverMin{kInf, kInf, kInf};
    Vector3f receiverMax{-kInf, -kInf, -kInf};
    const ShadowCache::Entry* cached = nullptr; // the light's entry in the camera's cache
    ShadowMapJobHeader* casters = nullptr;      // the light's shadow-map job
    ShadowMapData data;

    void AddReceiver(const AABB& bounds);
    bool HasShadow() const { return cached != nullptr || casters != nullptr; }
};

using ForwardShadowLights = dynamic_array<ForwardShadowLight>;

// The item's bounds join the light's record, made here unless the light is a
// point or spot light whose nearest reach (view depth less range) lies
// beyond the shadow distance.
void AddShadowReceiverBounds(const AABB& bounds, const ActiveLight& light, const RenderLoopState& state,
                             ForwardShadowLights& records, float shadowDistance);

// Looks each record's light up in the cache; records not cached get their
// casters culled (receiver bounds grown by 0.01). Answers whether the main
// record keeps a shadow: false (drop it) without cached data or casters.
bool PrepareForwardShadowLights(RenderLoopState& state, ForwardShadowLight* main,
                                ForwardShadowLights& additional);

// The record's shadow map: the cached one, else drawn from its casters and
// put in the camera's cache. Shadow keywords of the light set on the context.
// With the graphics settings' screen-space shadows a directional light's new
// map is collected into the camera's screen-space mask, which replaces it in
// the record and the cache (the map itself is not kept).
void RenderForwardShadowMap(RenderLoopState& state, ForwardShadowLight& record, bool cascades,
                            ShaderPassContext& context);

// The camera set-up again, the record's map bound for sampling, its cascade
// values and the light's colour and cookie, then the camera's screen-space
// mask collected from the map; null when none could be had.
RenderTexture* CollectScreenSpaceShadows(RenderLoopState& state, const ForwardShadowLight& record,
                                         ShaderPassContext& context);

// What a receiver's pass samples: the split matrices, "_ShadowMapTexture",
// "_LightPositionRange" (point lights), the fade values and the offsets of
// the map's texels.
void SetupShadowMapSampling(const RenderLoopState& state, const ForwardShadowLight& record,
                            ShaderPassContext& context);

// A light's shadow keywords for the forward passes (soft where possible); a
// directional light's map without cascades is its single cascade.
void SetForwardShadowKeywords(ShaderPassContext& context, const ActiveLight& light, bool screenSpace,
                              bool cascades);

// Releases the shadow-map job of every record.
void ReleaseForwardShadowCasterData(ForwardShadowLight* main, ForwardShadowLights& additional);

// The record of a light: main when it is that light's, else the additional one; null for none.
ForwardShadowLight* FindForwardShadowLight(const ActiveLight* light, ForwardShadowLight* main,
                                           ForwardShadowLights& additional);
