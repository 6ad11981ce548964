#pragma once

#include "Runtime/Animation/ClipValueBinding.h"
#include "Runtime/Animation/Runtime/Avatar.h"
#include "Runtime/Animation/Runtime/ClipSampling.h"
#include "Runtime/Animation/Runtime/HumanPose.h"
#include "Runtime/Animation/Runtime/MotionOutput.h"
#include "Runtime/Animation/Runtime/ValueArray.h"

#include <cstdint>

class AnimationClip;

// The records an animation graph is evaluated with: the clip table an
// animator binds its clips through (one binding entry per clip), the clip
// memories of its bound clips, and the constant, input and output of one
// evaluation. The animator's binding fills the table and the constant; the
// playables read them. Every record is made and freed through the allocator
// passed in.

// One clip's binding to the animator's values: the clip, its curve count
// and the per-section curve indices.
struct ClipBindingEntry
{
    AnimationClip* clip = nullptr;
    int32_t curveCount = 0;
    ClipValueBinding binding;
};

struct ClipTable
{
    uint32_t entryCount = 0;
    ClipBindingEntry* entries = nullptr;
    // Per controller parameter, the index of the animated value driving it, or -1.
    uint32_t parameterIndexCount = 0;
    int32_t* parameterIndices = nullptr;
    trovant::ValueArrayConstant* valueConstant = nullptr;
    // Per layer, the value mask of its bindings (null: none).
    uint32_t maskCount = 0;
    trovant::ValueArrayMask** masks = nullptr;
    int32_t gravityWeightIndex = -1;
    int32_t rootMotionIndex = -1;
    uint8_t flags = 0;
};

// Zeroed entries, parameter indices -1, no masks yet, no value constant.
ClipTable* AllocateClipTable(uint32_t entryCount, uint32_t maskCount, uint32_t indexCount,
                             trovant::memory::Allocator& allocator);
// Frees the table and everything it lists (masks, each entry's index arrays
// and object-reference table, the value constant); null is allowed.
void FreeClipTable(ClipTable* table, trovant::memory::Allocator& allocator);

// A clip memory per entry whose clip has a muscle clip (null for the
// others), and one output array for the largest curve count among them.
struct ClipMemorySet
{
    uint32_t count = 0;
    trovant::ClipMemory** memories = nullptr;
    uint32_t outputSize = 0;
    float* output = nullptr;
};

ClipMemorySet* CreateClipMemorySet(const ClipTable& table, bool entriesCarryCurveCounts,
                                   trovant::memory::Allocator& allocator);
void DestroyClipMemorySet(ClipMemorySet* set, trovant::memory::Allocator& allocator);

// What one evaluation of an animator's graph reads, filled by its binding.
struct PlayableEvalConstant
{
    const trovant::ValueArrayConstant* valueConstant = nullptr;
    const trovant::ValueArray* defaults = nullptr;
    const trovant::AvatarConstant* avatar = nullptr;
    // Three per avatar skeleton node: its position, rotation and scale entry, or -1.
    const int32_t* nodeValueIndices = nullptr;
    uint32_t bindingEntryCount = 0;
    const ClipBindingEntry* bindingEntries = nullptr;
    int32_t gravityWeightIndex = -1;
    int32_t objectReferenceStride = 4;
    bool entriesCarryCurveCounts = false;
    bool rootMotion = false;
    bool humanoid = false;
    bool noSecondHumanPose = false;
};

struct PlayableEvalInput
{
    trovant::AvatarInput avatarInput;
    uint8_t m_Additive = 0;
    const trovant::HumanPoseMask* humanMask = nullptr;
    // Replaces the constant's defaults when set.
    const trovant::ValueArray* defaults = nullptr;
};

struct PlayableEvalOutput
{
    trovant::ValueArray* values = nullptr;
    trovant::ValueArrayMask* mask = nullptr;
    trovant::MotionOutput* motion = nullptr;
    trovant::HumanPose* humanPose = nullptr;
    trovant::HumanPose* secondHumanPose = nullptr;
};

// Values and mask always; a motion record for root motion or humanoid; a
// human pose (and a second one unless refused) for humanoid.
PlayableEvalOutput* CreatePlayableEvalOutput(const trovant::ValueArrayConstant& constant, bool rootMotion,
                                             bool humanoid, bool noSecondPose,
                                             trovant::memory::Allocator& allocator);
void DestroyPlayableEvalOutput(PlayableEvalOutput* output, trovant::memory::Allocator& allocator);
void CopyPlayableEvalOutput(const PlayableEvalOutput& from, PlayableEvalOutput& to, bool rootMotion,
                            bool humanoid, const trovant::HumanPoseMask& humanMask);
