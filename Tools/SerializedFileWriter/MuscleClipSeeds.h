#pragma once

#include <string>

class AnimationClip;

// Baked animator clips for seeds: "generic" (position, rotation, scale and
// float curves, a flat one among them), "humanoid" (root, feet goals and
// muscles on the Animator), "loop-root" (a looping clip whose root moves
// and turns) and "dense" (sampled linear positions in the dense block).
// False with error when the baker refuses one.
bool FillBakedClipSeed(AnimationClip& clip, const std::string& kind, std::string& error);
const char* const kBakedClipSeedKinds[] = {"generic", "humanoid", "loop-root", "dense"};
