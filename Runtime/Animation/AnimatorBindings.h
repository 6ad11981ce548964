#pragma once

#include "Runtime/Animation/GenericAnimationBindingCache.h"
#include "Runtime/Animation/Runtime/Allocator.h"
#include "Runtime/Animation/Runtime/ValueArray.h"
#include "Runtime/Core/Containers/dynamic_array.h"

#include <cstdint>

class AnimationClip;
class Transform;
struct ClipTable;
namespace trovant
{
struct AvatarConstant;
struct Skeleton;
struct SkeletonPose;
} // namespace trovant

// The animator's binding layer between its evaluation and the scene. A binding set merges the curve
// bindings of every clip of a controller into one ordered list of outputs (positions, rotations, scales,
// generic floats, object references) with per-clip index maps; a bound set binds those outputs under one
// animator's transform, reads their defaults and writes evaluated values back. Every record is made and
// freed through the allocator passed in. Main thread only.

// The attribute of a transform binding (class 4); Euler angles feed the rotation output, their order
// being the binding's custom type minus 10.
enum TransformChannel : uint32_t
{
    kTransformPosition = 1,
    kTransformRotation = 2,
    kTransformScale = 3,
    kTransformEuler = 4,
};

// One transform below the root: the CRC-32 of its path ("a/b", the root's is 0) and the skeleton node
// with that identifier, or -1.
struct TransformBindingRecord
{
    uint32_t pathHash;
    Transform* transform;
    int32_t skeletonIndex;
};
// Depth first, the root first, children in order.
void GenerateTransformBindingMap(Transform& root, const trovant::Skeleton* skeleton,
                                 dynamic_array<TransformBindingRecord>& records);

// A transform output: its path and channel (1 to 3), the constant's kind (Euler) for constant ones.
struct SetTransformBinding
{
    uint32_t path;
    uint32_t channel;
    uint32_t constantOffset; // into the set's constant values, for constant bindings
    uint8_t constantIsEuler;
};

// One clip's maps: per output the clip's first curve feeding it, or -1 (0xFFFF) when it does not.
struct SetClipMaps
{
    AnimationClip* clip;
    int32_t neededCurveCount;
    int16_t* positions;
    int16_t* rotations;
    int16_t* eulers;
    uint8_t* eulerOrders;
    int16_t* scales;
    int16_t* floats;
    int16_t* references;
};

// Lookup types of the set's combined table.
enum SetLookupType : uint32_t
{
    kLookupGeneric = 1,
    kLookupReference = 3,
    kLookupPosition = 6,
    kLookupRotation = 7,
    kLookupScale = 8,
};
struct SetLookupEntry
{
    uint32_t hash;
    uint32_t type;
    uint32_t index;
};

struct AnimationSetBindings
{
    // Animated transform outputs first, then constant ones; each channel numbered apart in list order.
    uint32_t transformCount = 0;
    SetTransformBinding* transforms = nullptr;
    uint32_t* transformOutputs = nullptr; // per transform binding, its index among its channel
    uint32_t animatedTransformCount = 0;
    uint32_t positionCount = 0;
    uint32_t rotationCount = 0;
    uint32_t scaleCount = 0;
    uint32_t genericCount = 0;
    GenericBinding* generics = nullptr;
    uint32_t referenceCount = 0;
    GenericBinding* references = nullptr;
    uint32_t constantValueCount = 0;
    float* constantValues = nullptr;
    uint32_t clipCount = 0;
    SetClipMaps* clips = nullptr;
    uint32_t lookupCount = 0;
    SetLookupEntry* lookup = nullptr;
    // The generic output fed by "GravityWeight", or -1.
    int32_t gravityWeightIndex = -1;
    // Positions, rotations, scales, floats and ints of the outputs: the animator's value layout.
    trovant::ValueArrayConstant* valueConstant = nullptr;
};

// Null clips are listed with empty maps.
AnimationSetBindings* CreateAnimationSetBindings(AnimationClip* const* clips, uint32_t clipCount,
                                                 trovant::memory::Allocator& allocator);
void DestroyAnimationSetBindings(AnimationSetBindings* set, trovant::memory::Allocator& allocator);
// The index of the entry of that hash and type, or -1.
int32_t FindSetLookupIndex(const AnimationSetBindings& set, uint32_t hash, SetLookupType type);

// A bound transform output: the channel, its output index, the transform written (null when none is) and
// the avatar skeleton node of its path, or -1.
struct BoundTransformOutput
{
    uint32_t channel;
    uint32_t output;
    Transform* transform;
    int32_t node = -1;
};

// The outputs that drive one skeleton node's channels, or -1.
struct SkeletonNodeOutputs
{
    int32_t position = -1;
    int32_t rotation = -1;
    int32_t scale = -1;
};

// The avatar an animator binds through, or none, and whether it keeps a transform per skeleton node
// (false: the optimised form, whose skeleton pose the evaluation fills instead).
struct AnimatorBindingAvatar
{
    const trovant::AvatarConstant* avatar = nullptr;
    bool hasTransformHierarchy = true;
};

struct AnimatorGenericBindings
{
    const AnimationSetBindings* set = nullptr;
    Transform* root = nullptr;
    uint32_t transformCount = 0;
    BoundTransformOutput* transforms = nullptr;
    GenericBoundValue* generics = nullptr;   // set->genericCount
    GenericBoundValue* references = nullptr; // set->referenceCount
    uint32_t channelFlags = 0;               // 3 with any transform bound, 11 with a scale too
    bool hasRectTransforms = false;
    bool allConstantsMatch = false;
    int32_t rootPosition = -1;
    int32_t rootRotation = -1;
    int32_t rootScale = -1;
    trovant::ValueArray* defaults = nullptr;
    AnimatorBindingAvatar avatar;
    // One per avatar skeleton node, from the kept transform outputs; null without a skeleton.
    uint32_t nodeCount = 0;
    SkeletonNodeOutputs* nodeOutputs = nullptr;
    trovant::memory::Allocator* allocator = nullptr;
};

// Binds the set below root through the cache. With readDefaultsFromScene, constant transform outputs that
// already hold their value (within 1e-5, and every one after them) are not kept: the value of the bound
// transform, or in the optimised form the avatar's default pose of the node. With a transform hierarchy
// outputs find their transform by path, and a transform whose node the avatar's human maps stays unbound
// (the human pose drives it); in the optimised form they find the transform of the same skeleton node.
// Every bound target is watched: when it is destroyed, the values bound to it are cleared.
AnimatorGenericBindings* CreateAnimatorGenericBindings(const AnimationSetBindings& set, Transform& root,
                                                       const AnimatorBindingAvatar& avatar,
                                                       bool readDefaultsFromScene,
                                                       GenericAnimationBindingCache& cache,
                                                       trovant::memory::Allocator& allocator);
// Without an avatar, with a transform hierarchy.
AnimatorGenericBindings* CreateAnimatorGenericBindings(const AnimationSetBindings& set, Transform& root,
                                                       bool readDefaultsFromScene,
                                                       GenericAnimationBindingCache& cache,
                                                       trovant::memory::Allocator& allocator);
void DestroyAnimatorGenericBindings(AnimatorGenericBindings* bound);
// Into the defaults: each transform output the local value of its transform when a hierarchy binds it,
// otherwise the avatar's default pose of its node (left as it is without either); the bound values'
// current ones.
void ReadDefaultValues(AnimatorGenericBindings& bound);

// Writes the evaluated floats; a run of consecutive changes of one object tells it once
// (`AfterLoad` mode 16). Custom bindings and the active flag report no change.
void WriteGenericFloatValues(const AnimatorGenericBindings& bound, const trovant::ValueArray& values);
void WriteGenericReferenceValues(const AnimatorGenericBindings& bound, const trovant::ValueArray& values);
// Every bound transform but the root, through the change-recording setters; the changes are sent later.
void WriteTransformValues(const AnimatorGenericBindings& bound, const trovant::ValueArray& values);
// The root's channels (position and rotation skipped when root motion applies them), then its pending
// changes are sent.
void WriteRootTransformValues(const AnimatorGenericBindings& bound, const trovant::ValueArray& values,
                              bool skipPositionAndRotation);
bool HasRootTransformBindings(const AnimatorGenericBindings& bound, bool skipPositionAndRotation);

// A transform an optimised animator keeps below it: a direct child carrying a skinned mesh renderer whose
// mesh names a root bone; its own skeleton node (by its name, or -1) and that root bone's node.
struct ExposedTransform
{
    Transform* transform;
    int32_t skeletonIndex;
    int32_t rootBoneIndex;
};

// With a transform hierarchy, an avatar's skeleton nodes bound to the transforms of the same path below
// the root (null where none), with the bound nodes' local poses as the default pose. Without one, only the
// exposed transforms. A destroyed transform is unbound at once.
struct AvatarBindings
{
    uint32_t nodeCount = 0;
    Transform** transforms = nullptr;
    int32_t rootInstanceID = 0;
    uint32_t flags = 0; // 3 when any node is bound
    trovant::SkeletonPose* defaultPose = nullptr;
    uint32_t exposedCount = 0;
    ExposedTransform* exposed = nullptr;
    trovant::memory::Allocator* allocator = nullptr;
};
AvatarBindings* CreateAvatarBindings(Transform& root, const trovant::AvatarConstant& avatar,
                                     bool hasTransformHierarchy, trovant::memory::Allocator& allocator);
// With a transform hierarchy.
AvatarBindings* CreateAvatarBindings(Transform& root, const trovant::AvatarConstant& avatar,
                                     trovant::memory::Allocator& allocator);
void DestroyAvatarBindings(AvatarBindings* bindings);
// From startNode on, each bound node's transform takes the pose's position and normalised rotation; the
// changes are sent later.
void WriteSkeletonPose(const AvatarBindings& bindings, const trovant::SkeletonPose& pose, uint32_t startNode);

// The clip table of a controller's set: one entry per clip with its needed-curve count and copies of its
// maps, the set's value layout and the parameter index table (per parameter hash, the generic output
// feeding it, or -1); its root-motion index names the first clip with motion or root curves (-1: none).
// Freed with FreeClipTable.
ClipTable* CreateClipTable(const AnimationSetBindings& set, const uint32_t* parameterHashes,
                           uint32_t parameterCount, trovant::memory::Allocator& allocator);
// A script-bound graph's table: its clips' set made, copied into a table and given back.
ClipTable* CreateClipTableFromClips(AnimationClip* const* clips, uint32_t clipCount,
                                    trovant::memory::Allocator& allocator);
void DestroyClipTable(ClipTable* table, trovant::memory::Allocator& allocator);
