#pragma once

#include "Tools/OrvelBuild/GltfImport.h"

#include <vector>

class AnimationClip;

// A glTF animation's channels as an animation clip's transform curves of
// their node paths: a linear sampler's keys get the slopes of the straight
// lines between them (so sampled linear animation can go to the muscle
// clip's dense block), a step sampler's keys hold until the next, a cubic
// spline's keys take its tangents as slopes. Rotations are interpolated per
// component, as the clip's curves are.
void AppendGltfClipCurves(const std::vector<ImportedAnimationChannel>& channels, AnimationClip& clip);
