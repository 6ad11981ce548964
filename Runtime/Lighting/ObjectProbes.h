#pragma once

#include "Runtime/Camera/RenderLoops/RenderLoop.h"

class BaseRenderer;
struct AABB;
struct RendererDrawState;
struct SphericalHarmonicsL2;

struct CulledRenderer;
struct Vector3f;

// The per-object probe values the render paths upload for each draw: the
// object's spherical harmonics and its reflection-probe record. Main thread.

// The scene's light probes for the renderer: usage 2 the probe at its
// stored index, usage 1 interpolated at its probe anchor's position (else
// at position) from the cell it was found in last time (updated); the real-
// time part is scaled by the lightmap settings' indirect output scale.
// False, out untouched, for other usages or without a probe asset.
bool GetRendererLightProbe(BaseRenderer& renderer, const Vector3f& position, SphericalHarmonicsL2& out);

// The renderer's light probe at its bounds' centre when useProbes is set and
// there is one, else the default probe.
void GetObjectProbe(const CulledRenderer& object, const SphericalHarmonicsL2& defaultProbe, bool useProbes,
                    SphericalHarmonicsL2& out);

// The object's 27 coefficients for the deferred and pre-pass loops: its light
// probe when the renderer takes probes (and the scene has them), else the
// ambient probe.
void ComputeObjectSH(const CulledRenderer& object, const SphericalHarmonicsL2& ambient, bool hasTetrahedra,
                     bool hasProbes, SHCoefficientsRecord& out);

// The default reflection record: both probes sample the render settings'
// default reflection cube (the black cube without one) with its
// intensity's decode values in infinite boxes, position w = 0, blend 0.
void InitReflectionProbeData(ReflectionProbeRecord& out);

// The renderer's blend of the registered probes when its reflection-probe
// usage is above 0, else the default data.
void GetObjectReflectionProbes(const BaseRenderer& renderer, const AABB& bounds,
                               const ReflectionProbeRecord& defaults, ReflectionProbeRecord& out);

// The object's blended probes: without registered probes (or with usage 0)
// the defaults themselves, so a caller knows an unchanged record by its
// address; otherwise written into scratch.
const ReflectionProbeRecord& ComputeObjectReflectionProbes(const CulledRenderer& object,
                                                           const ReflectionProbeRecord& defaults,
                                                           ReflectionProbeRecord& scratch);
