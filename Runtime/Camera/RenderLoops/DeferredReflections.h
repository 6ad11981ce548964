#pragma once

#include "Runtime/Lighting/ReflectionProbes.h"
#include "Runtime/Math/Matrix4x4f.h"

#include <cstdint>

class RenderLoopState;
class RenderTexture;
namespace Orvel
{
class Material;
}

// Reflections of deferred shading: the default reflection fills a buffer,
// every visible probe's box (grown by its blend distance) blends over it,
// least important and largest first, and the buffer is added into the
// light buffer. Main thread.

// Lower importance first; at equal importance the longer size vector first.
bool ReflectionProbeDrawsBefore(const ReflectionProbeData& a, const ReflectionProbeData& b);

// The per-probe values of one box.
struct ReflectionProbeDraw
{
    Matrix4x4f box;
    Vector4f boxMin, boxMax, probePosition, secondProbePosition;
    bool crossesNear = false;
    bool crossesFar = false;
};
ReflectionProbeDraw ComputeReflectionProbeDraw(const ReflectionProbeData& probe,
                                               const Vector3f& cameraPosition, const Vector3f& viewDirection,
                                               float nearPlane, float farPlane);

// The "Deferred Reflections" buffer (table slot 14) with the default
// reflection and the probes; null, with a warning, when the pool gives none.
RenderTexture* RenderDeferredReflections(RenderLoopState& state, Orvel::Material& material,
                                         const ReflectionProbesView& probes, bool hdr);
// Adds the buffer into target with pass 1 when the shader has one.
void ComposeDeferredReflections(RenderLoopState& state, Orvel::Material& material, RenderTexture* reflections,
                                RenderTexture* target, bool hdr);

// The graphics settings' deferred reflections shader on a kept material;
// null when its mode is 0 or it has no shader.
Orvel::Material* GetDeferredReflectionsMaterial();
