#pragma once

#include "Runtime/Camera/RenderLoops/RenderLoop.h"

class BaseRenderer;
struct AABB;
struct RendererDrawState;
struct SphericalHarmonicsL2;

// The per-object probe values the render paths upload for each draw: the
// object's spherical harmonics and its reflection-probe record. No light or
// reflection probes are baked in this build, so objects take the ambient
// probe and the default reflection. Main thread.

// The object's 27 coefficients: light probes interpolated at its bounds'
// centre when the renderer takes them (and probes exist), else the ambient
// probe. The renderer is read from its draw state of the frame.
void ComputeObjectSH(const RendererDrawState& renderer, const AABB& bounds,
                     const SphericalHarmonicsL2& ambient, bool hasProbes, SHCoefficientsRecord& out);

// The default reflection record: both probes sample the render settings'
// default reflection cube (texture 0 without one) with its intensity's
// decode values, no box (zero extents, position w = 0), blend 1.
void InitReflectionProbeData(ReflectionProbeRecord& out);

// The object's blended probes: without placed probes the defaults
// themselves, so a caller knows an unchanged record by its address;
// otherwise written into scratch.
const ReflectionProbeRecord& ComputeObjectReflectionProbes(const RendererDrawState& renderer,
                                                           const AABB& bounds,
                                                           const ReflectionProbeRecord& defaults,
                                                           ReflectionProbeRecord& scratch);
