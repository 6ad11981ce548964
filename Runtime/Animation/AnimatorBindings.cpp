/*
 * Turns the curve bindings of a group of clips into one shared list of output values, ties those
 * outputs to the transforms and component properties below a root, and writes evaluated values
 * back to them. CreateAnimationSetBindings merges the clips into a set; CreateClipTable copies
 * from it what sampling reads, and CreateAnimatorGenericBindings resolves it for one animator. The
 * generic bindings keep a pointer to the set, so the set has to be destroyed after them, while a
 * clip table holds its own copies of the maps. Avatar bindings are a separate record that joins
 * skeleton nodes to transforms. Both kinds of bindings listen for the destruction of their targets
 * and null their pointers, which the write functions skip.
 */
#include "Runtime/Animation/AnimatorBindings.h"

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/PlayableEvaluation.h"
#include "Runtime/Animation/Runtime/Avatar.h"
#include "Runtime/Animation/Runtime/ClipMuscleConstant.h"
#include "Runtime/Animation/Runtime/ClipRootMotion.h"
#include "Runtime/Animation/Runtime/Skeleton.h"
#include "Runtime/Animation/Runtime/SkeletonPose.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Core/Services/CRC32.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Scene/RectTransform.h"
#include "Runtime/Scene/Transform.h"
#include "Runtime/Skinning/SkinnedMeshRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <tuple>
#include <type_traits>
#include <vector>

using namespace trovant;

namespace
{
constexpr uint16_t kTransformClassID = 4;
constexpr uint16_t kAnimatorClassID = 95;
// Animator bindings of this custom type get no output slot. They still take up a curve index in
// the clip, so walks over the curves have to count them.
constexpr uint8_t kAnimatorNoOutputType = 8;
constexpr int32_t kRectTransformClassID = 224;
// A Euler binding carries its rotation order in customType, offset by this base: custom type 14
// gives order 4.
constexpr int32_t kEulerOrderBase = 10;
// The maps hold curve indices as int16_t with -1 for no curve. A curve numbered above 32766 is
// left out of them and its output stays at -1 for that clip.
constexpr int32_t kLargestMapIndex = 0x7FFE;
constexpr float kConstantTolerance = 1e-5f;
constexpr float kDegreesPerRadian = 57.295776f;
constexpr int32_t kAfterAnimatorWrite = 16;

// The map key of a binding: transform channels first (Euler counted as rotation) by channel and path,
// then the rest by class, reference flag, custom type, path, script and attribute.
using BindingKey = std::tuple<uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t>;

// Euler and quaternion curves of one path drive the same rotation output, so they must answer the
// same channel here. The channels run from 1 (position) to 3 (scale), which the arrays indexed by
// channel depend on.
uint32_t ChannelOf(const GenericBinding& binding)
{
    return binding.attribute == kTransformEuler ? uint32_t(kTransformRotation) : binding.attribute;
}

// The range test needs the transform attributes to be consecutive from position to Euler. A
// transform-class binding with an attribute outside that range is handled as a generic value.
bool IsTransformBinding(const GenericBinding& binding)
{
    return binding.classID == kTransformClassID && binding.attribute >= kTransformPosition &&
           binding.attribute <= kTransformEuler;
}

// Two bindings with equal keys share one output. The leading 0 or 1 sorts transforms ahead of the
// rest, and a Euler curve of path 7 gives {0, 2, 7, ...}, the same key as a quaternion curve of
// path 7.
BindingKey KeyOf(const GenericBinding& b)
{
    if (IsTransformBinding(b))
        return {0, ChannelOf(b), b.path, 0, 0, 0, 0};
    return {1, b.classID, b.isPPtrCurve, b.customType, b.path, uint32_t(b.script), b.attribute};
}

// How many consecutive curves a binding occupies in its clip. Curve indices are running sums of
// this: a position, a quaternion and a float binding in that order start at curves 0, 3 and 7.
uint32_t CurveCountOf(const GenericBinding& binding)
{
    if (!IsTransformBinding(binding))
        return 1;
    return binding.attribute == kTransformRotation ? 4 : 3;
}

// What is known of one key across the clips. Merge fills the constant fields during the first
// pass; kind, output and hasOutput are only meaningful once CreateAnimationSetBindings has
// numbered the list.
struct MergedBinding
{
    GenericBinding binding;
    // Set once and not taken back: one clip that animates the key, or disagrees on its constant,
    // settles it for the whole set.
    bool animated = false;
    bool constantIsEuler = false;
    // Zero means that no clip has given a constant yet; otherwise 3 or 4, the number of floats
    // used in constant.
    uint32_t constantCount = 0;
    float constant[4] = {};
    // Where the binding lands: its list position, and its index among outputs of its kind.
    uint32_t output = 0;
    SetLookupType kind = kLookupGeneric;
    bool hasOutput = true;
};

// The clip's constant block: curves from `first` on read data[curve - first].
struct ConstantBlock
{
    // With the defaults, data is null and Merge finds no curve inside the block.
    uint32_t first = UINT32_MAX;
    uint32_t size = 0;
    const float* data = nullptr;
};

// Constant curves are numbered after the streamed and the dense ones. With 10 streamed and 4 dense
// curves first is 14, and curve 16 reads data[2]. A clip without muscle data yields an empty
// block, so its transform bindings count as animated.
ConstantBlock ConstantsOf(const AnimationClip* clip)
{
    ConstantBlock block;
    const ClipMuscleConstant* muscle = clip != nullptr ? clip->GetMuscleClip() : nullptr;
    if (muscle == nullptr || muscle->m_Clip.IsNull())
        return block;
    const Clip& curves = *muscle->m_Clip.Get();
    block.first = curves.m_StreamedClip.curveCount + curves.m_DenseClip.m_CurveCount;
    block.size = curves.m_ConstantClip.dataSize;
    block.data = curves.m_ConstantClip.data.Get();
    return block;
}

// A transform binding of a clip stays constant while every clip gives it the same constant bytes; a
// binding whose constants lie outside the block (a damaged clip) counts as animated.
void Merge(MergedBinding& merged, const GenericBinding& binding, uint32_t curve, const ConstantBlock& block)
{
    // The comparisons run in this order so that the unsigned subtractions cannot wrap. With first
    // 14 and size 6, a quaternion at curve 17 has offset 3 and only 3 floats left for its 4, so it
    // is not in the block.
    const uint32_t count = CurveCountOf(binding);
    const bool inBlock = curve >= block.first && block.data != nullptr && curve - block.first <= block.size &&
                         count <= block.size - (curve - block.first);
    if (!IsTransformBinding(binding) || !inBlock)
    {
        // Bindings other than transforms end here too, so only transform outputs can be constant.
        merged.animated = true;
        return;
    }
    const float* values = block.data + (curve - block.first);
    const bool euler = binding.attribute == kTransformEuler;
    // The first clip with a constant sets the reference that later clips are compared with. A clip
    // that lacks the binding does not reach this function and leaves the output constant. A
    // quaternion constant in one clip and a Euler constant in another make the output animated,
    // even if they describe the same rotation.
    if (merged.constantCount == 0)
    {
        merged.constantCount = count;
        merged.constantIsEuler = euler;
        std::memcpy(merged.constant, values, count * sizeof(float));
    }
    else if (merged.constantCount != count || merged.constantIsEuler != euler ||
             std::memcmp(merged.constant, values, count * sizeof(float)) != 0)
        merged.animated = true;
}

// Elements are value-initialised, so plain numbers and pointers start at zero and records at their
// member defaults. Code below relies on this for entries it leaves unbound.
template <typename T> T* NewArray(memory::Allocator& allocator, uint32_t count)
{
    T* elements = memory::AllocateArray<T>(allocator, count, alignof(T));
    for (uint32_t i = 0; i < count; ++i)
        new (&elements[i]) T();
    return elements;
}

// Gives back the memory without running destructors, so it suits only element types that need
// none. The const_cast lets it take the read-only arrays of the records.
template <typename T> void FreeElements(memory::Allocator& allocator, T* elements)
{
    if (elements != nullptr)
        allocator.Deallocate(const_cast<std::remove_const_t<T>*>(elements));
}

// A map has one slot per output of its kind and answers the clip's curve index; -1 means the clip
// has no curve for that output.
int16_t* NewMap(memory::Allocator& allocator, uint32_t count)
{
    int16_t* map = memory::AllocateArray<int16_t>(allocator, count, alignof(int16_t));
    std::fill_n(map, count, int16_t(-1));
    return map;
}

// Builds one clip's maps from output to curve. It needs the outputs already numbered in merged,
// and it walks the bindings in the same order and with the same curve counts as the merging pass,
// so that both agree on every curve index.
void FillClipMaps(AnimationSetBindings& set, SetClipMaps& maps,
                  const std::map<BindingKey, MergedBinding>& merged, memory::Allocator& allocator)
{
    maps.positions = NewMap(allocator, set.positionCount);
    maps.rotations = NewMap(allocator, set.rotationCount);
    maps.eulers = NewMap(allocator, set.rotationCount);
    maps.eulerOrders = memory::AllocateArray<uint8_t>(allocator, set.rotationCount, 1);
    std::fill_n(maps.eulerOrders, set.rotationCount, uint8_t(0));
    maps.scales = NewMap(allocator, set.scaleCount);
    maps.floats = NewMap(allocator, set.genericCount);
    maps.references = NewMap(allocator, set.referenceCount);
    // A null clip still gets full-size maps of -1, which keeps the set's clip positions equal to
    // those of the caller's array.
    if (maps.clip == nullptr)
        return;
    uint32_t curve = 0;
    for (const ClipGenericBinding& binding : maps.clip->m_GenericBindings)
    {
        // The key is present because merged was built from the bindings of these same clips.
        const MergedBinding& out = merged.at(KeyOf(binding));
        if (out.hasOutput && curve <= uint32_t(kLargestMapIndex))
        {
            const auto index = int16_t(curve);
            switch (out.kind)
            {
            case kLookupPosition:
                maps.positions[out.output] = index;
                break;
            case kLookupRotation:
                // Both forms share the rotation output but go to different maps, since one reads
                // three curves with an order and the other four. The output's slot in the map of
                // the other form stays at -1 for this clip.
                if (binding.attribute == kTransformEuler)
                {
                    maps.eulers[out.output] = index;
                    maps.eulerOrders[out.output] = uint8_t(binding.customType - kEulerOrderBase);
                }
                else
                    maps.rotations[out.output] = index;
                break;
            case kLookupScale:
                maps.scales[out.output] = index;
                break;
            case kLookupReference:
                maps.references[out.output] = index;
                break;
            default:
                maps.floats[out.output] = index;
                break;
            }
        }
        // Advances even for a binding that was not mapped; otherwise each later curve index of the
        // clip would be off.
        curve += CurveCountOf(binding);
    }
    // Sampling needs room for the bound curves and for the highest curve the muscle index array
    // names. If the bindings use 7 curves and the array names index 9, the result is 10. The
    // INT32_MAX test keeps index + 1 from overflowing.
    int32_t needed = int32_t(std::min<uint32_t>(curve, INT32_MAX));
    if (const ClipMuscleConstant* muscle = maps.clip->GetMuscleClip())
        for (int32_t index : muscle->m_IndexArray)
            if (index >= 0 && index < INT32_MAX)
                needed = std::max(needed, index + 1);
    maps.neededCurveCount = needed;
}

// Describes every output as one value: positions, rotations and scales first, then floats, then
// references. The index counts within its own type, so two positions, one rotation and one float
// get the indices 0, 1, 0, 0.
void FillValueConstant(AnimationSetBindings& set, memory::Allocator& allocator)
{
    const uint32_t count =
        set.positionCount + set.rotationCount + set.scaleCount + set.genericCount + set.referenceCount;
    set.valueConstant = CreateValueArrayConstant(kFloatType, count, allocator);
    ValueConstant* values = set.valueConstant->m_ValueArray.Get();
    uint32_t next = 0;
    auto add = [&](uint32_t id, uint32_t type, uint32_t index) { values[next++] = {id, 0, type, index}; };
    const ValueType transformTypes[] = {kPositionType, kQuaternionType, kScaleType};
    // Outputs were numbered in list order, so picking one channel at a time yields its indices as
    // 0, 1, 2 and so on. The three channel counts add up to transformCount, which is why the array
    // is filled exactly.
    for (uint32_t channel = kTransformPosition; channel <= kTransformScale; ++channel)
        for (uint32_t i = 0; i < set.transformCount; ++i)
            if (set.transforms[i].channel == channel)
                add(set.transforms[i].path, transformTypes[channel - 1], set.transformOutputs[i]);
    for (uint32_t i = 0; i < set.genericCount; ++i)
        add(set.generics[i].attribute, kFloatType, i);
    for (uint32_t i = 0; i < set.referenceCount; ++i)
        add(set.references[i].attribute, kIntType, i);
}

// A flat table for finding outputs by hash. Generic and reference entries go by attribute and
// transforms by path, so equal hashes can occur and FindSetLookupIndex has to be given the type as
// well.
void FillLookup(AnimationSetBindings& set, memory::Allocator& allocator)
{
    set.lookupCount = set.genericCount + set.referenceCount + set.transformCount;
    set.lookup = memory::AllocateArray<SetLookupEntry>(allocator, set.lookupCount, alignof(SetLookupEntry));
    uint32_t next = 0;
    for (uint32_t i = 0; i < set.genericCount; ++i)
        set.lookup[next++] = {set.generics[i].attribute, kLookupGeneric, i};
    for (uint32_t i = 0; i < set.referenceCount; ++i)
        set.lookup[next++] = {set.references[i].attribute, kLookupReference, i};
    // The arithmetic needs the position, rotation and scale lookup types to be consecutive and in
    // channel order.
    for (uint32_t i = 0; i < set.transformCount; ++i)
        set.lookup[next++] = {set.transforms[i].path,
                              uint32_t(kLookupPosition + set.transforms[i].channel - 1),
                              set.transformOutputs[i]};
    // 13 is the length of the name. The loop ends at the first match, and the index stays negative
    // when no clip has such a curve.
    const uint32_t gravity = CRC32("GravityWeight", 13);
    for (uint32_t i = 0; i < set.genericCount && set.gravityWeightIndex < 0; ++i)
        if (set.generics[i].attribute == gravity)
            set.gravityWeightIndex = int32_t(i);
}

Vector3f ToVector3(const math::float4& v)
{
    return Vector3f(v.x, v.y, v.z);
}

// Compares each component by absolute difference, with the same tolerance for positions, scales,
// degrees and quaternion parts.
bool NearlyEqual(const float* constant, const float* current, uint32_t count)
{
    for (uint32_t i = 0; i < count; ++i)
        if (std::fabs(constant[i] - current[i]) > kConstantTolerance)
            return false;
    return true;
}

// A node's local channels, from a transform or from a pose.
struct LocalValues
{
    Vector3f position;
    Quaternionf rotation;
    Vector3f scale;
};

LocalValues LocalValuesOf(const Transform& transform)
{
    return {transform.GetLocalPosition(), transform.GetLocalRotation(), transform.GetLocalScale()};
}

LocalValues LocalValuesOf(const math::xform& x)
{
    return {ToVector3(x.t), Quaternionf(x.q.x, x.q.y, x.q.z, x.q.w), ToVector3(x.s)};
}

// Whether the channel already holds the constant output's value.
bool HoldsConstant(const SetTransformBinding& binding, const float* constant, const LocalValues& local)
{
    const Vector3f& position = local.position;
    const Vector3f& scale = local.scale;
    const Quaternionf& q = local.rotation;
    if (binding.channel == kTransformPosition)
    {
        const float current[3] = {position.x, position.y, position.z};
        return NearlyEqual(constant, current, 3);
    }
    if (binding.channel == kTransformScale)
    {
        const float current[3] = {scale.x, scale.y, scale.z};
        return NearlyEqual(constant, current, 3);
    }
    // The constant is still in the form the clip stored, so the current rotation is converted to
    // match: a quarter turn of 1.570796 radians becomes 90 degrees. The output keeps its place if
    // the two differ.
    if (binding.constantIsEuler != 0)
    {
        const Vector3f euler = QuaternionToEuler(q, 4) * kDegreesPerRadian;
        const float current[3] = {euler.x, euler.y, euler.z};
        return NearlyEqual(constant, current, 3);
    }
    // Components are compared directly, so a quaternion and its negation count as different
    // although they are the same rotation. The effect is just that the output stays bound and gets
    // written.
    const float current[4] = {q.x, q.y, q.z, q.w};
    return NearlyEqual(constant, current, 4);
}

// The avatar's default pose of a node, or null.
const math::xform* DefaultPoseOf(const AvatarConstant* avatar, int32_t node)
{
    // Covers a missing avatar, a missing pose, node -1 for a path the skeleton does not know, and
    // a node past the end of the pose.
    const SkeletonPose* pose = avatar != nullptr ? avatar->m_AvatarSkeletonPose.Get() : nullptr;
    if (pose == nullptr || node < 0 || uint32_t(node) >= pose->m_Count)
        return nullptr;
    return &pose->m_Transforms.Get()[node];
}

Transform* FindByPath(const dynamic_array<TransformBindingRecord>& records, uint32_t path)
{
    // The records are in depth-first order, so when siblings share a name the first one visited is
    // taken.
    for (const TransformBindingRecord& record : records)
        if (record.pathHash == path)
            return record.transform;
    return nullptr;
}

// How the set's paths find their skeleton node and transform below one animator.
struct TransformFinder
{
    const dynamic_array<TransformBindingRecord>& records;
    AnimatorBindingAvatar avatar;
    const Skeleton* skeleton;

    int32_t NodeOf(uint32_t path) const
    {
        return skeleton != nullptr ? FindSkeletonNodeByID(*skeleton, path) : -1;
    }
    Transform* Find(uint32_t path) const
    {
        // With bone objects a path is matched directly, whether or not the skeleton has it.
        // Without them only paths that name a skeleton node are resolved.
        if (avatar.hasTransformHierarchy)
            return FindByPath(records, path);
        const int32_t node = NodeOf(path);
        // Needed before the search below: transforms outside the skeleton carry node -1 in their
        // records, and an unknown path would otherwise match the first of them.
        if (node < 0)
            return nullptr;
        for (const TransformBindingRecord& record : records)
            if (record.skeletonIndex == node)
                return record.transform;
        return nullptr;
    }
    // A transform of a node the avatar's human maps: the human pose writes it.
    bool DrivenByHuman(int32_t node) const
    {
        const AvatarConstant* a = avatar.avatar;
        return avatar.hasTransformHierarchy && a != nullptr && node >= 0 && AvatarIsHuman(*a) &&
               uint32_t(node) < a->m_HumanSkeletonReverseIndexCount &&
               a->m_HumanSkeletonReverseIndexArray.Get()[node] != -1;
    }
    // What a constant output is compared with: its transform's value, or the avatar's default pose.
    bool CurrentValues(uint32_t path, LocalValues& values) const
    {
        // Returns false and leaves values untouched when there is nothing to compare with; the
        // caller must not read them then.
        if (avatar.hasTransformHierarchy)
        {
            const Transform* transform = FindByPath(records, path);
            if (transform != nullptr)
                values = LocalValuesOf(*transform);
            return transform != nullptr;
        }
        const math::xform* pose = DefaultPoseOf(avatar.avatar, NodeOf(path));
        if (pose != nullptr)
            values = LocalValuesOf(*pose);
        return pose != nullptr;
    }
};

// Runs when a bound object is about to be destroyed. The entries stay in their arrays, since
// outputs are addressed by index, and only their pointers are cleared.
void OnBoundTargetEvent(void* userData, Object* sender, int32_t eventCode)
{
    if (eventCode != kObjectWillDestroyEvent)
        return;
    auto& bound = *static_cast<AnimatorGenericBindings*>(userData);
    for (uint32_t i = 0; i < bound.transformCount; ++i)
        if (bound.transforms[i].transform == sender)
            bound.transforms[i].transform = nullptr;
    auto clear = [sender](GenericBoundValue* values, uint32_t count)
    {
        // Resets the whole entry, because address as well as target may point into the object that
        // is going away.
        for (uint32_t i = 0; i < count; ++i)
            if (values[i].target.targetObject == sender)
                values[i] = GenericBoundValue{};
    };
    clear(bound.generics, bound.set->genericCount);
    clear(bound.references, bound.set->referenceCount);
    if (bound.root == sender)
        bound.root = nullptr;
}

// Visits an object once per output, so a transform with position, rotation and scale bound comes
// up three times. Callers that add or remove listeners have to check for that.
template <typename Visit> void ForEachTarget(AnimatorGenericBindings& bound, Visit visit)
{
    for (uint32_t i = 0; i < bound.transformCount; ++i)
        if (bound.transforms[i].transform != nullptr)
            visit(static_cast<Object*>(bound.transforms[i].transform));
    for (uint32_t i = 0; i < bound.set->genericCount; ++i)
        if (bound.generics[i].target.targetObject != nullptr)
            visit(bound.generics[i].target.targetObject);
    for (uint32_t i = 0; i < bound.set->referenceCount; ++i)
        if (bound.references[i].target.targetObject != nullptr)
            visit(bound.references[i].target.targetObject);
}

// The caller has already ruled out a null transform. The output index selects from the array of
// its own channel.
void WriteTransformOutput(const BoundTransformOutput& out, const ValueArray& values)
{
    Transform& transform = *out.transform;
    switch (out.channel)
    {
    case kTransformPosition:
        transform.SetLocalPositionIfChanged(ToVector3(values.m_PositionValues.Get()[out.output]));
        break;
    case kTransformRotation:
    {
        // Evaluated quaternions may not be of unit length, for example after blending, so they are
        // normalised before the transform takes them.
        const math::float4& q = values.m_QuaternionValues.Get()[out.output];
        transform.SetLocalRotationIfChanged(NormalizeSafe(Quaternionf(q.x, q.y, q.z, q.w)));
        break;
    }
    default:
        transform.SetLocalScaleIfChanged(ToVector3(values.m_ScaleValues.Get()[out.output]));
        break;
    }
}

// A target whose values changed: a rect transform is marked, and the object told once for the run.
void NotifyChanged(Object& target)
{
    if (target.IsDerivedFrom(kRectTransformClassID))
        static_cast<UI::RectTransform&>(target).SetAnimationChanged();
    target.AfterLoad(kAfterAnimatorWrite);
}

// Writes each bound value through set, which reports whether the value changed, and notifies a
// target once per run of changes. Changes to targets A, A, B give one call for A, made when B's
// first change is met, and one for B after the loop.
template <typename Set> void WriteValues(const GenericBoundValue* values, uint32_t count, Set set)
{
    Object* previous = nullptr;
    for (uint32_t i = 0; i < count; ++i)
    {
        const GenericBoundValue& value = values[i];
        // An unchanged value neither starts nor ends a run, so a target without changes is not
        // notified.
        if (value.kind == kGenericBoundNone || !set(value, i))
            continue;
        Object* target = value.target.targetObject;
        if (previous != nullptr && previous != target)
            NotifyChanged(*previous);
        previous = target;
    }
    if (previous != nullptr)
        NotifyChanged(*previous);
}
} // namespace

// Appends a record for the root and each transform below it, depth first. The hash is the CRC32 of
// the names from the root down, joined by slashes; the root itself has hash 0 and its name is not
// part of any path. Records already in the array are left there.
void GenerateTransformBindingMap(Transform& root, const Skeleton* skeleton,
                                 dynamic_array<TransformBindingRecord>& records)
{
    struct Walk
    {
        const Skeleton* skeleton;
        dynamic_array<TransformBindingRecord>& records;
        void Visit(Transform& transform, uint32_t crc, bool isRoot)
        {
            // The state passed down is the unfinished CRC, so a child extends its parent's path
            // without hashing it again; only the record gets the finished value.
            const uint32_t hash = isRoot ? 0 : CRC32Finish(crc);
            const int32_t node = skeleton != nullptr ? FindSkeletonNodeByID(*skeleton, hash) : -1;
            records.push_back({hash, &transform, node});
            for (size_t i = 0; i < transform.GetChildrenCount(); ++i)
            {
                Transform& child = transform.GetChild(i);
                const char* name = child.GetName();
                // Children of the root start a fresh CRC without a slash. Below them, "Hips/Spine"
                // continues the state of "Hips" with "/" and then "Spine".
                uint32_t childCrc = isRoot ? CRC32Begin() : CRC32Update(crc, "/", 1);
                childCrc = CRC32Update(childCrc, name, std::strlen(name));
                Visit(child, childCrc, false);
            }
        }
    } walk{skeleton, records};
    walk.Visit(root, CRC32Begin(), true);
}

// Works in passes that depend on each other: merge the bindings of all clips by key, list them
// with the animated ones first, number the outputs, copy them into the set's arrays, and last
// build the per-clip maps and lookup tables from those numbers. Null clips add no bindings but
// keep their position. The set refers to the clips without owning them.
AnimationSetBindings* CreateAnimationSetBindings(AnimationClip* const* clips, uint32_t clipCount,
                                                 memory::Allocator& allocator)
{
    std::map<BindingKey, MergedBinding> merged;
    for (uint32_t c = 0; c < clipCount; ++c)
    {
        if (clips[c] == nullptr)
            continue;
        const ConstantBlock block = ConstantsOf(clips[c]);
        uint32_t curve = 0;
        for (const ClipGenericBinding& binding : clips[c]->m_GenericBindings)
        {
            // The first clip to bring a key supplies the stored binding; later clips only affect
            // whether it counts as animated. Which form a shared rotation keeps does not matter,
            // since the outputs use ChannelOf.
            auto [entry, added] = merged.try_emplace(KeyOf(binding));
            if (added)
                entry->second.binding = binding;
            Merge(entry->second, binding, curve, block);
            curve += CurveCountOf(binding);
        }
    }
    // Animated bindings come first so that constant transforms form the tail of set->transforms,
    // which CreateAnimatorGenericBindings can cut off. If path 7 has a constant position and an
    // animated rotation, the rotation is listed first although its key sorts later. The pointers
    // hold because std::map does not move its elements.
    std::vector<MergedBinding*> listed;
    for (bool animated : {true, false})
        for (auto& [key, binding] : merged)
            if (binding.animated == animated)
                listed.push_back(&binding);

    auto* set = memory::NewRecord<AnimationSetBindings>(allocator);
    uint32_t transformCount = 0;
    // Indexed by channel, 1 to 3; slot 0 stays unused.
    uint32_t channelCounts[4] = {};
    for (MergedBinding* binding : listed)
    {
        const GenericBinding& b = binding->binding;
        if (IsTransformBinding(b))
        {
            const uint32_t channel = ChannelOf(b);
            binding->kind = SetLookupType(kLookupPosition + channel - 1);
            binding->output = channelCounts[channel]++;
            // Animated transforms are met before constant ones, so this ends as their count and as
            // the index of the first constant transform.
            if (binding->animated)
                set->animatedTransformCount = transformCount + 1;
            ++transformCount;
        }
        else if (b.isPPtrCurve != 0)
        {
            binding->kind = kLookupReference;
            binding->output = set->referenceCount++;
        }
        else if (b.classID == kAnimatorClassID && b.customType == kAnimatorNoOutputType)
            binding->hasOutput = false;
        else
            binding->output = set->genericCount++;
    }
    set->positionCount = channelCounts[kTransformPosition];
    set->rotationCount = channelCounts[kTransformRotation];
    set->scaleCount = channelCounts[kTransformScale];
    set->transformCount = transformCount;
    set->transforms = NewArray<SetTransformBinding>(allocator, transformCount);
    set->transformOutputs = NewArray<uint32_t>(allocator, transformCount);
    set->generics = NewArray<GenericBinding>(allocator, set->genericCount);
    set->references = NewArray<GenericBinding>(allocator, set->referenceCount);
    // Totals the floats of the constant outputs first, so that they fit in one array to which each
    // output holds an offset.
    uint32_t constantFloats = 0;
    for (const MergedBinding* binding : listed)
        if (IsTransformBinding(binding->binding) && !binding->animated)
            constantFloats += binding->constantCount;
    set->constantValueCount = constantFloats;
    set->constantValues = NewArray<float>(allocator, constantFloats);
    uint32_t transform = 0;
    uint32_t constantOffset = 0;
    for (const MergedBinding* binding : listed)
    {
        const GenericBinding& b = binding->binding;
        if (IsTransformBinding(b))
        {
            SetTransformBinding& out = set->transforms[transform];
            // The offset has meaning only for constant outputs. Two constants, a position followed
            // by a quaternion, get the offsets 0 and 3, and the total is 7.
            out = {b.path, ChannelOf(b), constantOffset, uint8_t(binding->constantIsEuler ? 1 : 0)};
            set->transformOutputs[transform++] = binding->output;
            if (!binding->animated)
            {
                std::memcpy(set->constantValues + constantOffset, binding->constant,
                            binding->constantCount * sizeof(float));
                constantOffset += binding->constantCount;
            }
        }
        else if (binding->kind == kLookupReference)
            set->references[binding->output] = b;
        else if (binding->hasOutput)
            set->generics[binding->output] = b;
    }
    set->clipCount = clipCount;
    set->clips = NewArray<SetClipMaps>(allocator, clipCount);
    // This comes after the numbering because FillClipMaps sizes its maps from the set's counts and
    // fills them from the output indices.
    for (uint32_t c = 0; c < clipCount; ++c)
    {
        set->clips[c].clip = clips[c];
        FillClipMaps(*set, set->clips[c], merged, allocator);
    }
    FillLookup(*set, allocator);
    FillValueConstant(*set, allocator);
    return set;
}

// Accepts null. Destroy any AnimatorGenericBindings made from the set first, because their own
// destruction still reads its counts. The allocator must be the one the set was made with, and the
// clips are left alone.
void DestroyAnimationSetBindings(AnimationSetBindings* set, memory::Allocator& allocator)
{
    if (set == nullptr)
        return;
    for (uint32_t c = 0; c < set->clipCount; ++c)
    {
        const SetClipMaps& maps = set->clips[c];
        for (int16_t* map :
             {maps.positions, maps.rotations, maps.eulers, maps.scales, maps.floats, maps.references})
            FreeElements(allocator, map);
        FreeElements(allocator, maps.eulerOrders);
    }
    FreeElements(allocator, set->clips);
    FreeElements(allocator, set->transforms);
    FreeElements(allocator, set->transformOutputs);
    FreeElements(allocator, set->generics);
    FreeElements(allocator, set->references);
    FreeElements(allocator, set->constantValues);
    FreeElements(allocator, set->lookup);
    DestroyValueArrayConstant(set->valueConstant, allocator);
    memory::DeleteRecord(allocator, set);
}

// A linear search that returns the output's index among its kind, not its place in the table, or
// -1. The type keeps an attribute hash from matching a path hash of the same value.
int32_t FindSetLookupIndex(const AnimationSetBindings& set, uint32_t hash, SetLookupType type)
{
    for (uint32_t i = 0; i < set.lookupCount; ++i)
        if (set.lookup[i].hash == hash && set.lookup[i].type == type)
            return int32_t(set.lookup[i].index);
    return -1;
}

AnimatorGenericBindings* CreateAnimatorGenericBindings(const AnimationSetBindings& set, Transform& root,
                                                       bool readDefaultsFromScene,
                                                       GenericAnimationBindingCache& cache,
                                                       memory::Allocator& allocator)
{
    return CreateAnimatorGenericBindings(set, root, AnimatorBindingAvatar{}, readDefaultsFromScene, cache,
                                         allocator);
}

// Resolves the set's outputs to the objects below root for one animator. The result keeps pointers
// to the set, the root and the allocator, so the set and the allocator must outlive it. Outputs
// that find no object keep their entry, because values are addressed by index.
AnimatorGenericBindings* CreateAnimatorGenericBindings(const AnimationSetBindings& set, Transform& root,
                                                       const AnimatorBindingAvatar& avatar,
                                                       bool readDefaultsFromScene,
                                                       GenericAnimationBindingCache& cache,
                                                       memory::Allocator& allocator)
{
    const Skeleton* skeleton = avatar.avatar != nullptr ? avatar.avatar->m_AvatarSkeleton.Get() : nullptr;
    dynamic_array<TransformBindingRecord> records(kMemTempAlloc);
    GenerateTransformBindingMap(root, skeleton, records);
    const TransformFinder finder{records, avatar, skeleton};
    auto* bound = memory::NewRecord<AnimatorGenericBindings>(allocator);
    bound->set = &set;
    bound->root = &root;
    bound->avatar = avatar;
    bound->allocator = &allocator;

    // Constant outputs past the last one that does not already hold its value are left out.
    uint32_t kept = set.transformCount;
    // Without readDefaultsFromScene nothing is compared: every transform output is kept and this
    // stays true.
    bound->allConstantsMatch = true;
    if (readDefaultsFromScene)
    {
        // Only the tail can go, since bound->transforms[i] has to match set.transforms[i]. With 2
        // animated outputs and constants at 2, 3 and 4 of which only 3 differs from the scene,
        // kept ends as 4: output 2 stays although it matches, and 4 is dropped.
        kept = set.animatedTransformCount;
        for (uint32_t i = set.animatedTransformCount; i < set.transformCount; ++i)
        {
            LocalValues current;
            const float* constant = set.constantValues + set.transforms[i].constantOffset;
            // A constant whose path resolves to nothing does not extend the kept range. The order
            // of the two tests matters, because current is filled only when CurrentValues returns
            // true.
            if (finder.CurrentValues(set.transforms[i].path, current) &&
                !HoldsConstant(set.transforms[i], constant, current))
            {
                kept = i + 1;
                bound->allConstantsMatch = false;
            }
        }
    }
    if (skeleton != nullptr)
    {
        bound->nodeCount = skeleton->m_NodeCount;
        bound->nodeOutputs = NewArray<SkeletonNodeOutputs>(allocator, skeleton->m_NodeCount);
    }
    bound->transforms = NewArray<BoundTransformOutput>(allocator, kept);
    bound->transformCount = kept;
    bound->hasRectTransforms = root.IsDerivedFrom(kRectTransformClassID);
    for (uint32_t i = 0; i < kept; ++i)
    {
        const uint32_t channel = set.transforms[i].channel;
        const int32_t output = int32_t(set.transformOutputs[i]);
        const int32_t node = finder.NodeOf(set.transforms[i].path);
        // An output on a human bone gets no transform, so WriteTransformValues does not compete
        // with the human pose. Its node is still recorded below.
        Transform* transform = finder.DrivenByHuman(node) ? nullptr : finder.Find(set.transforms[i].path);
        bound->transforms[i] = {channel, uint32_t(output), transform, node};
        if (node >= 0)
        {
            // A node can only be found through a skeleton, so nodeOutputs has been allocated when
            // this is reached.
            SkeletonNodeOutputs& outputs = bound->nodeOutputs[node];
            (channel == kTransformPosition   ? outputs.position
             : channel == kTransformRotation ? outputs.rotation
                                             : outputs.scale) = output;
        }
        if (transform == nullptr)
            continue;
        // The bits accumulate over the outputs that found a transform: position and rotation each
        // add 3 and scale adds 11, so a single scale output is enough to give 11.
        bound->channelFlags |= channel == kTransformScale ? 11u : 3u;
        bound->hasRectTransforms |= transform->IsDerivedFrom(kRectTransformClassID);
        // The root's outputs are remembered separately because the root is written by its own
        // function, which may have to leave its position and rotation alone.
        if (transform != &root)
            continue;
        (channel == kTransformPosition   ? bound->rootPosition
         : channel == kTransformRotation ? bound->rootRotation
                                         : bound->rootScale) = output;
    }
    bound->generics = NewArray<GenericBoundValue>(allocator, set.genericCount);
    // An entry whose path finds no transform keeps the default state from NewArray.
    for (uint32_t i = 0; i < set.genericCount; ++i)
        if (Transform* transform = finder.Find(set.generics[i].path))
            cache.BindGeneric(set.generics[i], *transform, bound->generics[i]);
    bound->references = NewArray<GenericBoundValue>(allocator, set.referenceCount);
    for (uint32_t i = 0; i < set.referenceCount; ++i)
        if (Transform* transform = finder.Find(set.references[i].path))
            cache.BindPPtrGeneric(set.references[i], *transform, bound->references[i]);
    // One listener per object is enough, as the handler goes through all entries. It receives
    // bound as user data, so the listeners must be gone before bound is freed.
    ForEachTarget(*bound,
                  [bound](Object* target)
                  {
                      if (!Object::HasEventListener(target, &OnBoundTargetEvent, bound))
                          Object::AddEventListener(target, &OnBoundTargetEvent, bound);
                  });
    // Comes last because ReadDefaultValues reads through the transforms and bound values set up
    // above.
    bound->defaults = CreateValueArray(*set.valueConstant, allocator);
    ReadDefaultValues(*bound);
    return bound;
}

// Accepts null. Listeners are removed first, while bound and its set can still be read; one left
// behind would be called with a freed record.
void DestroyAnimatorGenericBindings(AnimatorGenericBindings* bound)
{
    if (bound == nullptr)
        return;
    ForEachTarget(*bound,
                  [bound](Object* target)
                  {
                      if (Object::HasEventListener(target, &OnBoundTargetEvent, bound))
                          Object::RemoveEventListener(target, &OnBoundTargetEvent, bound);
                  });
    // Taken out of the record now, because the record itself is released through it at the end.
    memory::Allocator& allocator = *bound->allocator;
    DestroyValueArray(bound->defaults, allocator);
    FreeElements(allocator, bound->transforms);
    FreeElements(allocator, bound->generics);
    FreeElements(allocator, bound->references);
    FreeElements(allocator, bound->nodeOutputs);
    memory::DeleteRecord(allocator, bound);
}

// Records what the bound targets hold at this moment as the default values. Calling it again after
// values have been written would capture the written ones.
void ReadDefaultValues(AnimatorGenericBindings& bound)
{
    ValueArray& defaults = *bound.defaults;
    for (uint32_t i = 0; i < bound.transformCount; ++i)
    {
        const BoundTransformOutput& out = bound.transforms[i];
        LocalValues local;
        // The scene is preferred when there are bone objects. Without them, or for an output that
        // has no transform such as one on a human bone, the avatar's default pose of the node is
        // used. With neither, the slot keeps what CreateValueArray put there.
        if (bound.avatar.hasTransformHierarchy && out.transform != nullptr)
            local = LocalValuesOf(*out.transform);
        else if (const math::xform* pose = DefaultPoseOf(bound.avatar.avatar, out.node))
            local = LocalValuesOf(*pose);
        else
            continue;
        const Vector3f& p = local.position;
        const Quaternionf& q = local.rotation;
        const Vector3f& s = local.scale;
        if (out.channel == kTransformPosition)
            defaults.m_PositionValues.Get()[out.output] = math::float4(p.x, p.y, p.z, 0.0f);
        else if (out.channel == kTransformRotation)
            defaults.m_QuaternionValues.Get()[out.output] = math::float4(q.x, q.y, q.z, q.w);
        else
            defaults.m_ScaleValues.Get()[out.output] = math::float4(s.x, s.y, s.z, 1.0f);
    }
    for (uint32_t i = 0; i < bound.set->genericCount; ++i)
        defaults.m_FloatValues.Get()[i] = GetBoundCurveFloatValue(bound.generics[i]);
    for (uint32_t i = 0; i < bound.set->referenceCount; ++i)
        defaults.m_IntValues.Get()[i] = GetBoundCurveIntValue(bound.references[i]);
}

void WriteGenericFloatValues(const AnimatorGenericBindings& bound, const ValueArray& values)
{
    const float* floats = values.m_FloatValues.Get();
    // Output i of the set's generics is float i of the values, so both arrays are walked with one
    // index.
    WriteValues(bound.generics, bound.set->genericCount,
                [floats](const GenericBoundValue& value, uint32_t i)
                {
                    // Plain float fields, nearly every generic value, are stored here without a call.
                    if (value.kind != kGenericBoundFloat)
                        return SetBoundCurveFloatValue(value, floats[i]);
                    // The address points straight into the target object, which is why
                    // OnBoundTargetEvent has to reset the entry when that object is destroyed.
                    float& field = *static_cast<float*>(value.address);
                    const bool changed = field != floats[i];
                    field = floats[i];
                    return changed;
                });
}

// Works like the float version, but every value goes through SetBoundCurveIntValue, whose result
// decides whether the target is notified.
void WriteGenericReferenceValues(const AnimatorGenericBindings& bound, const ValueArray& values)
{
    const int32_t* ints = values.m_IntValues.Get();
    WriteValues(bound.references, bound.set->referenceCount,
                [ints](const GenericBoundValue& value, uint32_t i)
                { return SetBoundCurveIntValue(value, ints[i]); });
}

// Leaves out the root, which WriteRootTransformValues handles, and outputs without a transform:
// unresolved paths, human bones and destroyed objects. Unlike the root's function, it does not
// send the transforms' pending changes.
void WriteTransformValues(const AnimatorGenericBindings& bound, const ValueArray& values)
{
    for (uint32_t i = 0; i < bound.transformCount; ++i)
    {
        const BoundTransformOutput& out = bound.transforms[i];
        if (out.transform != nullptr && out.transform != bound.root)
            WriteTransformOutput(out, values);
    }
}

// Writes the root's own outputs. With skipPositionAndRotation only the scale is written, so the
// caller can place the root by other means.
void WriteRootTransformValues(const AnimatorGenericBindings& bound, const ValueArray& values,
                              bool skipPositionAndRotation)
{
    if (bound.root == nullptr)
        return;
    for (uint32_t i = 0; i < bound.transformCount; ++i)
    {
        const BoundTransformOutput& out = bound.transforms[i];
        if (out.transform != bound.root || (skipPositionAndRotation && out.channel != kTransformScale))
            continue;
        WriteTransformOutput(out, values);
    }
    // Runs even when no output was written, so changes recorded on the root earlier are sent as
    // well.
    bound.root->SendPendingChanges();
}

// Follows the same skip rule as WriteRootTransformValues: true when that function would have a
// root output to write. An index of -1 means that no such output was bound.
bool HasRootTransformBindings(const AnimatorGenericBindings& bound, bool skipPositionAndRotation)
{
    if (bound.rootScale != -1)
        return true;
    return !skipPositionAndRotation && (bound.rootPosition != -1 || bound.rootRotation != -1);
}

namespace
{
// The counterpart of OnBoundTargetEvent for avatar bindings. Node slots are only nulled, since
// their position is the skeleton node index.
void OnBoundNodeEvent(void* userData, Object* sender, int32_t eventCode)
{
    if (eventCode != kObjectWillDestroyEvent)
        return;
    auto& bindings = *static_cast<AvatarBindings*>(userData);
    for (uint32_t i = 0; i < bindings.nodeCount; ++i)
        if (bindings.transforms[i] == sender)
            bindings.transforms[i] = nullptr;
    for (uint32_t i = 0; i < bindings.exposedCount; ++i)
        if (bindings.exposed[i].transform == sender)
            bindings.exposed[i].transform = nullptr;
}

// The skeleton node of the root bone the mesh of a skinned renderer on the transform names, or -1.
int32_t SkinnedRootBoneNode(Transform& transform, const Skeleton& skeleton)
{
    Orvel::GameObject* gameObject = transform.GetGameObject();
    auto* renderer = gameObject != nullptr
                         ? dynamic_cast<SkinnedMeshRenderer*>(
                               gameObject->FindComponentOfClass(SkinnedMeshRenderer::kClassID))
                         : nullptr;
    const Mesh* mesh = renderer != nullptr ? renderer->GetMesh() : nullptr;
    // A hash of 0 is taken as no root bone. It must not reach the search, because 0 is also the
    // hash that stands for the root's own path.
    if (mesh == nullptr || mesh->GetRootBoneNameHash() == 0)
        return -1;
    return FindSkeletonNodeByID(skeleton, mesh->GetRootBoneNameHash());
}

// The optimised form: the direct children of the root that skin a mesh from one of the skeleton's bones.
void ListExposedTransforms(AvatarBindings& bindings, Transform& root, const Skeleton& skeleton)
{
    std::vector<ExposedTransform> exposed;
    for (size_t i = 0; i < root.GetChildrenCount(); ++i)
    {
        Transform& child = root.GetChild(i);
        const int32_t rootBone = SkinnedRootBoneNode(child, skeleton);
        if (rootBone < 0)
            continue;
        const char* name = child.GetName();
        // The path of a direct child is just its name, so hashing the name gives its path hash.
        // This node may be -1 while the root bone is found; the child is listed either way.
        exposed.push_back({&child, FindSkeletonNodeByID(skeleton, CRC32(name, std::strlen(name))), rootBone});
    }
    bindings.exposedCount = uint32_t(exposed.size());
    bindings.exposed = NewArray<ExposedTransform>(*bindings.allocator, bindings.exposedCount);
    std::copy(exposed.begin(), exposed.end(), bindings.exposed);
    // Each child is listed once, so no check for an existing listener is needed here.
    for (const ExposedTransform& entry : exposed)
        Object::AddEventListener(entry.transform, &OnBoundNodeEvent, &bindings);
}
} // namespace

AvatarBindings* CreateAvatarBindings(Transform& root, const AvatarConstant& avatar,
                                     memory::Allocator& allocator)
{
    return CreateAvatarBindings(root, avatar, true, allocator);
}

// Binds skeleton nodes to the transforms below root. With bone objects it fills one transform slot
// per node and a default pose; without them it only lists the exposed children and nodeCount is
// not set. An avatar without a skeleton gets a record with neither.
AvatarBindings* CreateAvatarBindings(Transform& root, const AvatarConstant& avatar,
                                     bool hasTransformHierarchy, memory::Allocator& allocator)
{
    auto* bindings = memory::NewRecord<AvatarBindings>(allocator);
    bindings->allocator = &allocator;
    bindings->rootInstanceID = root.GetGameObject() != nullptr ? root.GetGameObject()->GetInstanceID() : 0;
    const Skeleton* skeleton = avatar.m_AvatarSkeleton.Get();
    if (skeleton == nullptr)
        return bindings;
    if (!hasTransformHierarchy)
    {
        ListExposedTransforms(*bindings, root, *skeleton);
        return bindings;
    }
    bindings->nodeCount = skeleton->m_NodeCount;
    bindings->transforms = NewArray<Transform*>(allocator, skeleton->m_NodeCount);
    // The pose covers every node, but the loop below overwrites only the position and rotation of
    // nodes that find a transform. The scales and the other nodes stay as created here.
    bindings->defaultPose = CreateSkeletonPose(*skeleton, allocator);
    dynamic_array<TransformBindingRecord> records(kMemTempAlloc);
    GenerateTransformBindingMap(root, skeleton, records);
    for (const TransformBindingRecord& record : records)
    {
        // Transforms outside the skeleton have index -1 and cannot be used to index the arrays. If
        // several transforms match one node, the first in depth-first order keeps it.
        if (record.skeletonIndex < 0 || bindings->transforms[record.skeletonIndex] != nullptr)
            continue;
        bindings->transforms[record.skeletonIndex] = record.transform;
        bindings->flags = 3;
        const Vector3f& p = record.transform->GetLocalPosition();
        const Quaternionf& q = record.transform->GetLocalRotation();
        math::xform& pose = bindings->defaultPose->m_Transforms.Get()[record.skeletonIndex];
        pose.t = math::float4(p.x, p.y, p.z, 0.0f);
        pose.q = math::float4(q.x, q.y, q.z, q.w);
        if (!Object::HasEventListener(record.transform, &OnBoundNodeEvent, bindings))
            Object::AddEventListener(record.transform, &OnBoundNodeEvent, bindings);
    }
    return bindings;
}

// Accepts null. As with the generic bindings, the listeners go before the memory, because they
// carry the record as their user data.
void DestroyAvatarBindings(AvatarBindings* bindings)
{
    if (bindings == nullptr)
        return;
    for (uint32_t i = 0; i < bindings->nodeCount; ++i)
        if (Transform* transform = bindings->transforms[i];
            transform != nullptr && Object::HasEventListener(transform, &OnBoundNodeEvent, bindings))
            Object::RemoveEventListener(transform, &OnBoundNodeEvent, bindings);
    for (uint32_t i = 0; i < bindings->exposedCount; ++i)
        if (Transform* transform = bindings->exposed[i].transform;
            transform != nullptr && Object::HasEventListener(transform, &OnBoundNodeEvent, bindings))
            Object::RemoveEventListener(transform, &OnBoundNodeEvent, bindings);
    memory::Allocator& allocator = *bindings->allocator;
    DestroySkeletonPose(bindings->defaultPose, allocator);
    FreeElements(allocator, bindings->transforms);
    FreeElements(allocator, bindings->exposed);
    memory::DeleteRecord(allocator, bindings);
}

// Writes the local position and rotation of the nodes from startNode on and leaves scales alone.
// With 50 bound nodes, a pose of 40 and startNode 1, nodes 1 to 39 are written. Nodes without a
// transform are skipped.
void WriteSkeletonPose(const AvatarBindings& bindings, const SkeletonPose& pose, uint32_t startNode)
{
    const uint32_t count = std::min(bindings.nodeCount, pose.m_Count);
    for (uint32_t i = startNode; i < count; ++i)
    {
        Transform* transform = bindings.transforms[i];
        if (transform == nullptr)
            continue;
        const math::xform& x = pose.m_Transforms.Get()[i];
        transform->SetLocalPositionIfChanged(ToVector3(x.t));
        transform->SetLocalRotationIfChanged(NormalizeSafe(Quaternionf(x.q.x, x.q.y, x.q.z, x.q.w)));
    }
}

// Copies the set's maps into a table of its own, so the table stays valid after the set is
// destroyed. The clip pointers are shared, so the clips have to outlive the table.
ClipTable* CreateClipTable(const AnimationSetBindings& set, const uint32_t* parameterHashes,
                           uint32_t parameterCount, memory::Allocator& allocator)
{
    ClipTable* table = AllocateClipTable(set.clipCount, 0, parameterCount, allocator);
    auto copy = [&allocator](const auto* source, uint32_t count)
    {
        using T = std::remove_const_t<std::remove_pointer_t<decltype(source)>>;
        // An empty source still gets an array, but memcpy is skipped because its pointers must be
        // valid even for zero bytes.
        T* elements = memory::AllocateArray<T>(allocator, count, alignof(T));
        if (count != 0)
            std::memcpy(elements, source, count * sizeof(T));
        return elements;
    };
    for (uint32_t c = 0; c < set.clipCount; ++c)
    {
        const SetClipMaps& maps = set.clips[c];
        ClipBindingEntry& entry = table->entries[c];
        entry.clip = maps.clip;
        entry.curveCount = maps.neededCurveCount;
        entry.binding.positions = copy(maps.positions, set.positionCount);
        entry.binding.quaternions = copy(maps.rotations, set.rotationCount);
        entry.binding.eulers = copy(maps.eulers, set.rotationCount);
        entry.binding.eulerOrders = copy(maps.eulerOrders, set.rotationCount);
        entry.binding.scales = copy(maps.scales, set.scaleCount);
        entry.binding.floats = copy(maps.floats, set.genericCount);
        entry.binding.ints = copy(maps.references, set.referenceCount);
        if (maps.clip != nullptr && !maps.clip->m_PPtrCurveMapping.empty())
        {
            // The instance IDs are stored behind a byte pointer, but the count is in entries:
            // three references take 12 bytes and are counted as 3.
            const auto count = uint32_t(maps.clip->m_PPtrCurveMapping.size());
            auto* ids = memory::AllocateArray<int32_t>(allocator, count, alignof(int32_t));
            for (uint32_t i = 0; i < count; ++i)
                ids[i] = maps.clip->m_PPtrCurveMapping[i].GetInstanceID();
            entry.binding.objectReferences = reinterpret_cast<const uint8_t*>(ids);
            entry.binding.objectReferenceCount = count;
        }
    }
    // Matches each controller parameter with the generic output of the same attribute hash, giving
    // -1 when no clip animates it.
    for (uint32_t p = 0; p < parameterCount; ++p)
        table->parameterIndices[p] = FindSetLookupIndex(set, parameterHashes[p], kLookupGeneric);
    table->valueConstant = CopyValueArrayConstant(*set.valueConstant, set.valueConstant->m_Count, allocator);
    table->gravityWeightIndex = set.gravityWeightIndex;
    // Motion or root curves in any clip make generic root motion possible without a root-motion node.
    for (uint32_t c = 0; c < set.clipCount && table->rootMotionIndex < 0; ++c)
    {
        // The first clip that qualifies supplies the index and ends the loop. If clips 1 and 2
        // have such curves and clip 0 does not, the result is 1.
        const AnimationClip* clip = set.clips[c].clip;
        if (clip != nullptr && clip->m_MuscleClip != nullptr &&
            (trovant::HasMotionCurves(*clip->m_MuscleClip) || trovant::HasRootCurves(*clip->m_MuscleClip)))
            table->rootMotionIndex = int32_t(c);
    }
    return table;
}

// The set is only a means of building the table and can go at once, since CreateClipTable copies
// what it needs. No parameters are matched here.
ClipTable* CreateClipTableFromClips(AnimationClip* const* clips, uint32_t clipCount,
                                    memory::Allocator& allocator)
{
    AnimationSetBindings* set = CreateAnimationSetBindings(clips, clipCount, allocator);
    ClipTable* table = CreateClipTable(*set, nullptr, 0, allocator);
    DestroyAnimationSetBindings(set, allocator);
    return table;
}

// Takes the allocator the table was created with.
void DestroyClipTable(ClipTable* table, memory::Allocator& allocator)
{
    FreeClipTable(table, allocator);
}
