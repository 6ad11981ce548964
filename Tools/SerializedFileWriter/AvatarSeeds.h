#pragma once

#include "Runtime/Animation/AvatarStoredForm.h"

// Stored avatar forms for the engine-class fuzz target, each valid: a generic
// three-node chain with a root-motion bone; a humanoid of a root and the 24
// body bones (no fingers) with one muscle frame per bone; and that humanoid
// optimised, its avatar skeleton cut to the root and the hips while the human
// skeleton keeps every bone.
enum class AvatarSeedKind
{
    kGeneric,
    kHumanoid,
    kOptimized,
};

trovant::StoredAvatarConstant MakeAvatarSeedForm(AvatarSeedKind kind);
