/*
 * Converts avatar constants between the pointer-linked runtime tree and the array-based stored
 * form, and checks the stored form in between. The Store functions copy a runtime tree out into
 * arrays. In the other direction ValidateAvatarStoredForm must accept the form first, because the
 * View functions and CopyTable that BuildAvatarConstantBlock uses do no checking of their own. The
 * views borrow the stored arrays just long enough to create a temporary tree, which is then
 * written out as one contiguous block.
 */
#include "Runtime/Animation/AvatarStoredForm.h"

#include "Runtime/Serialize/BlobWriter.h"

#include <cmath>
#include <cstring>

namespace trovant
{
namespace
{
// A null source leaves out as it was rather than clearing it, so callers should pass a freshly
// constructed destination.
template <typename T> void StoreArray(const T* data, uint32_t count, dynamic_array<T>& out)
{
    if (data != nullptr)
        out.assign(data, data + count);
}

void StoreSkeleton(const Skeleton* skeleton, StoredSkeleton& out)
{
    if (skeleton == nullptr)
        return;
    StoreArray(skeleton->m_Nodes.Get(), skeleton->m_NodeCount, out.m_Node);
    // Identifiers share the node count. A runtime skeleton with nodes but no identifiers is stored
    // with an empty m_ID, which CheckSkeleton rejects on the way back.
    StoreArray(skeleton->m_NodeIDs.Get(), skeleton->m_NodeCount, out.m_ID);
    StoreArray(skeleton->m_Axes.Get(), skeleton->m_AxesCount, out.m_AxesArray);
}

void StorePose(const SkeletonPose* pose, StoredSkeletonPose& out)
{
    if (pose != nullptr)
        StoreArray(pose->m_Transforms.Get(), pose->m_Count, out.m_X);
}

void StoreHuman(const Human& human, StoredHuman& out)
{
    StoreSkeleton(human.m_Skeleton.Get(), out.m_Skeleton);
    StorePose(human.m_SkeletonPose.Get(), out.m_SkeletonPose);
    out.m_RootX = human.m_RootX;
    // The bone and hand tables are fixed arrays inside Human, so their lengths come from constants
    // and not from a stored count.
    StoreArray(human.m_HumanBoneIndex, human::kBoneCount, out.m_HumanBoneIndex);
    StoreArray(human.m_HumanBoneMass, human::kBoneCount, out.m_HumanBoneMass);
    out.m_Scale = human.m_Scale;
    out.m_FootOffset = human.m_FootOffset;
    out.m_ArmStretch = human.m_ArmStretch;
    out.m_LegStretch = human.m_LegStretch;
    out.m_ArmTwist = human.m_ArmTwist;
    out.m_ForeArmTwist = human.m_ForeArmTwist;
    out.m_UpperLegTwist = human.m_UpperLegTwist;
    out.m_LegTwist = human.m_LegTwist;
    // The runtime flags are integers where any nonzero value counts as set; ViewHuman turns them
    // back into exactly 1 or 0.
    out.m_HasLeftHand = human.m_HasLeftHand != 0;
    out.m_HasRightHand = human.m_HasRightHand != 0;
    out.m_HasTDoF = human.m_HasTDoF != 0;
    StoreArray(human.m_LeftHandBoneIndex, human::kHandBoneCount, out.m_LeftHandBoneIndex);
    StoreArray(human.m_RightHandBoneIndex, human::kHandBoneCount, out.m_RightHandBoneIndex);
}

bool Finite(const math::float4& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z) && std::isfinite(v.w);
}

bool Finite(const math::xform& x)
{
    return Finite(x.t) && Finite(x.q) && Finite(x.s);
}

bool Finite(const Axes& a)
{
    return Finite(a.m_PreRotation) && Finite(a.m_PostRotation) && Finite(a.m_AxisSign) &&
           Finite(a.m_MinAngles) && Finite(a.m_MaxAngles) && std::isfinite(a.m_Length);
}

// Lets AllFinite serve plain float arrays such as the bone masses as well as the structured types.
bool Finite(float value)
{
    return std::isfinite(value);
}

template <typename T> bool AllFinite(const dynamic_array<T>& values)
{
    for (const T& value : values)
        if (!Finite(value))
            return false;
    return true;
}

// Every index within [-1, count).
bool IndicesWithin(const dynamic_array<int32_t>& indices, size_t count)
{
    // Minus one stands for no node. The count is widened to a signed type because an unsigned
    // comparison would turn -1 into a huge number; with a count of 3 the accepted values are -1,
    // 0, 1 and 2.
    for (int32_t index : indices)
        if (index < -1 || index >= static_cast<int64_t>(count))
            return false;
    return true;
}

// Returns the first problem found, or an empty string. The array sizes are compared first, since
// ViewSkeleton later publishes a single node count for both nodes and identifiers.
std::string CheckSkeleton(const StoredSkeleton& s, const char* name)
{
    std::string field = name;
    if (s.m_ID.size() != s.m_Node.size())
        return field + ".m_ID: " + std::to_string(s.m_ID.size()) + " identifiers for " +
               std::to_string(s.m_Node.size()) + " nodes";
    for (size_t i = 0; i < s.m_Node.size(); ++i)
    {
        const SkeletonNode& node = s.m_Node[i];
        // A parent must have a smaller index than its node, so node 0 can only have -1, and node 3
        // may name -1, 0, 1 or 2. This rules out cycles and lets a single forward pass meet each
        // parent before its children.
        if (node.m_ParentIndex < -1 || node.m_ParentIndex >= static_cast<int64_t>(i))
            return field + ".m_Node[" + std::to_string(i) + "]: parent " +
                   std::to_string(node.m_ParentIndex) + " does not come before the node";
        // Minus one means the node has no axes; anything else must index m_AxesArray.
        if (node.m_AxesIndex < -1 || node.m_AxesIndex >= static_cast<int64_t>(s.m_AxesArray.size()))
            return field + ".m_Node[" + std::to_string(i) + "]: axes " + std::to_string(node.m_AxesIndex) +
                   " outside the " + std::to_string(s.m_AxesArray.size()) + " axes";
    }
    if (!AllFinite(s.m_AxesArray))
        return field + ".m_AxesArray: a value is not finite";
    return {};
}

// A pose is empty or has one transform per node.
std::string CheckPose(const StoredSkeletonPose& pose, const StoredSkeleton& skeleton, const char* name)
{
    std::string field = name;
    // The empty case is allowed because ViewPose turns it into a null pose. CheckHuman adds its
    // own test where a pose is mandatory.
    if (!pose.m_X.empty() && pose.m_X.size() != skeleton.m_Node.size())
        return field + ": " + std::to_string(pose.m_X.size()) + " transforms for " +
               std::to_string(skeleton.m_Node.size()) + " nodes";
    if (!AllFinite(pose.m_X))
        return field + ": a transform is not finite";
    return {};
}

std::string CheckTable(const dynamic_array<int32_t>& table, size_t expected, size_t nodes, const char* name)
{
    std::string field = name;
    // The length must match exactly: CopyTable later copies a fixed number of bytes whatever the
    // stored array holds.
    if (table.size() != expected)
        return field + ": " + std::to_string(table.size()) + " entries, not " + std::to_string(expected);
    if (!IndicesWithin(table, nodes))
        return field + ": a node outside the human skeleton";
    return {};
}

// The bones every humanoid has: the solvers and the body frame read them without a check.
constexpr int32_t kRequiredBones[] = {human::kHips,          human::kLeftUpperLeg,  human::kRightUpperLeg,
                                      human::kLeftLowerLeg,  human::kRightLowerLeg, human::kLeftFoot,
                                      human::kRightFoot,     human::kSpine,         human::kHead,
                                      human::kLeftUpperArm,  human::kRightUpperArm, human::kLeftLowerArm,
                                      human::kRightLowerArm, human::kLeftHand,      human::kRightHand};

std::string CheckHuman(const StoredHuman& h)
{
    // A generic rig passes with its remaining human fields unchecked. That holds only because
    // ViewHuman makes the same test and returns null before reading them.
    if (h.m_Skeleton.m_Node.empty())
        return {};
    size_t nodes = h.m_Skeleton.m_Node.size();
    std::string error = CheckSkeleton(h.m_Skeleton, "m_Human.m_Skeleton");
    if (error.empty())
        error = CheckPose(h.m_SkeletonPose, h.m_Skeleton, "m_Human.m_SkeletonPose");
    // CheckPose accepts an empty pose, but a humanoid must bring one.
    if (error.empty() && h.m_SkeletonPose.m_X.empty())
        error = "m_Human.m_SkeletonPose: no default pose";
    if (error.empty())
        error = CheckTable(h.m_HumanBoneIndex, human::kBoneCount, nodes, "m_Human.m_HumanBoneIndex");
    if (error.empty())
        error =
            CheckTable(h.m_LeftHandBoneIndex, human::kHandBoneCount, nodes, "m_Human.m_LeftHandBoneIndex");
    if (error.empty())
        error =
            CheckTable(h.m_RightHandBoneIndex, human::kHandBoneCount, nodes, "m_Human.m_RightHandBoneIndex");
    // The error test has to come before the table lookup: after a wrong table size the index could
    // lie outside the array. It also keeps the first missing bone as the one reported.
    for (int32_t bone : kRequiredBones)
        if (error.empty() && h.m_HumanBoneIndex[bone] < 0)
            error = std::string("m_Human.m_HumanBoneIndex: no node for the required bone ") +
                    human::GetBoneName(uint32_t(bone));
    // Checked for length like the index tables, as CopyTable fills the runtime mass array from it
    // too.
    if (error.empty() && h.m_HumanBoneMass.size() != human::kBoneCount)
        error = "m_Human.m_HumanBoneMass: " + std::to_string(h.m_HumanBoneMass.size()) + " entries, not 24";
    if (!error.empty())
        return error;
    // Gathered into an array so that one loop covers them; they share one message, which does not
    // say which factor failed.
    const float values[] = {h.m_Scale,    h.m_FootOffset,   h.m_ArmStretch,    h.m_LegStretch,
                            h.m_ArmTwist, h.m_ForeArmTwist, h.m_UpperLegTwist, h.m_LegTwist};
    for (float value : values)
        if (!std::isfinite(value))
            return "m_Human: a scale, offset, stretch or twist factor is not finite";
    if (!Finite(h.m_RootX) || !AllFinite(h.m_HumanBoneMass))
        return "m_Human: the rest rotation or a bone mass is not finite";
    return {};
}

// Points the view at the stored arrays without copying. The const_cast only satisfies the pointer
// type, and the stored form must outlive the view and stay unresized while it is in use.
void ViewSkeleton(const StoredSkeleton& stored, Skeleton& view)
{
    view.m_NodeCount = static_cast<uint32_t>(stored.m_Node.size());
    view.m_Nodes.Set(const_cast<SkeletonNode*>(stored.m_Node.data()));
    view.m_NodeIDs.Set(const_cast<uint32_t*>(stored.m_ID.data()));
    view.m_AxesCount = static_cast<uint32_t>(stored.m_AxesArray.size());
    view.m_Axes.Set(const_cast<Axes*>(stored.m_AxesArray.data()));
}

// Null for an empty pose.
SkeletonPose* ViewPose(const StoredSkeletonPose& stored, SkeletonPose& view)
{
    view.m_Count = static_cast<uint32_t>(stored.m_X.size());
    view.m_Transforms.Set(const_cast<math::xform*>(stored.m_X.data()));
    return view.m_Count > 0 ? &view : nullptr;
}

template <typename T, size_t N> void CopyTable(const dynamic_array<T>& stored, T (&table)[N])
{
    // Copies the full size of the destination, for example 24 four-byte entries as 96 bytes, so a
    // shorter stored array would be read past its end. The size checks in CheckHuman are the
    // precondition.
    std::memcpy(table, stored.data(), sizeof(table));
}

// Null for a generic rig.
Human* ViewHuman(const StoredHuman& stored, Human& view, Skeleton& skeleton, SkeletonPose& pose)
{
    if (stored.m_Skeleton.m_Node.empty())
        return nullptr;
    ViewSkeleton(stored.m_Skeleton, skeleton);
    // The skeleton and pose views belong to the caller because the returned human points at them
    // after this function has returned.
    view.m_Skeleton.Set(&skeleton);
    view.m_SkeletonPose.Set(ViewPose(stored.m_SkeletonPose, pose));
    view.m_RootX = stored.m_RootX;
    CopyTable(stored.m_HumanBoneIndex, view.m_HumanBoneIndex);
    CopyTable(stored.m_HumanBoneMass, view.m_HumanBoneMass);
    view.m_Scale = stored.m_Scale;
    view.m_FootOffset = stored.m_FootOffset;
    view.m_ArmStretch = stored.m_ArmStretch;
    view.m_LegStretch = stored.m_LegStretch;
    view.m_ArmTwist = stored.m_ArmTwist;
    view.m_ForeArmTwist = stored.m_ForeArmTwist;
    view.m_UpperLegTwist = stored.m_UpperLegTwist;
    view.m_LegTwist = stored.m_LegTwist;
    view.m_HasLeftHand = stored.m_HasLeftHand ? 1 : 0;
    view.m_HasRightHand = stored.m_HasRightHand ? 1 : 0;
    view.m_HasTDoF = stored.m_HasTDoF ? 1 : 0;
    CopyTable(stored.m_LeftHandBoneIndex, view.m_LeftHandBoneIndex);
    CopyTable(stored.m_RightHandBoneIndex, view.m_RightHandBoneIndex);
    return &view;
}
} // namespace

void StoreAvatarConstant(const AvatarConstant& constant, StoredAvatarConstant& stored)
{
    StoreSkeleton(constant.m_AvatarSkeleton.Get(), stored.m_AvatarSkeleton);
    StorePose(constant.m_AvatarSkeletonPose.Get(), stored.m_AvatarSkeletonPose);
    StorePose(constant.m_DefaultPose.Get(), stored.m_DefaultPose);
    // Without a human the stored one keeps its defaults, and its empty skeleton marks the rig as
    // generic.
    if (!constant.m_Human.IsNull())
        StoreHuman(*constant.m_Human, stored.m_Human);
    stored.m_RootMotionBoneIndex = constant.m_RootMotionBoneIndex;
    stored.m_RootMotionBoneX = constant.m_RootMotionBoneX;
    StoreSkeleton(constant.m_RootMotionSkeleton.Get(), stored.m_RootMotionSkeleton);
}

std::string ValidateAvatarStoredForm(const StoredAvatarConstant& stored)
{
    // The avatar skeleton goes first because both poses are measured against its node count. Each
    // later check runs only while no error has been found, so the result names a single field.
    std::string error = CheckSkeleton(stored.m_AvatarSkeleton, "m_AvatarSkeleton");
    if (error.empty())
        error = CheckPose(stored.m_AvatarSkeletonPose, stored.m_AvatarSkeleton, "m_AvatarSkeletonPose");
    if (error.empty())
        error = CheckPose(stored.m_DefaultPose, stored.m_AvatarSkeleton, "m_DefaultPose");
    if (error.empty())
        error = CheckHuman(stored.m_Human);
    if (error.empty())
        error = CheckSkeleton(stored.m_RootMotionSkeleton, "m_RootMotionSkeleton");
    if (!error.empty())
        return error;
    int32_t bone = stored.m_RootMotionBoneIndex;
    // For a skeleton of 10 nodes the valid range is -1 to 9; an empty skeleton leaves only -1.
    if (bone < -1 || bone >= static_cast<int64_t>(stored.m_AvatarSkeleton.m_Node.size()))
        return "m_RootMotionBoneIndex: " + std::to_string(bone) + " outside the avatar skeleton";
    if (!Finite(stored.m_RootMotionBoneX))
        return "m_RootMotionBoneX: not finite";
    return {};
}

AvatarConstant* BuildAvatarConstantBlock(const StoredAvatarConstant& stored, memory::Allocator& allocator)
{
    // These views live on the stack and must stay in scope until CreateAvatarConstant has
    // returned.
    Skeleton avatarSkeleton, humanSkeleton, rootMotionSkeleton;
    SkeletonPose pose, defaultPose, humanPose;
    Human human;
    ViewSkeleton(stored.m_AvatarSkeleton, avatarSkeleton);
    ViewSkeleton(stored.m_RootMotionSkeleton, rootMotionSkeleton);
    // The same allocator has to serve both creation and destruction of the temporary tree.
    memory::TrovantAllocator temporary(kMemTempAlloc);
    // Empty skeletons, poses and humans are passed as null, not as objects with a zero count.
    AvatarConstant* tree = CreateAvatarConstant(
        avatarSkeleton.m_NodeCount > 0 ? &avatarSkeleton : nullptr,
        ViewPose(stored.m_AvatarSkeletonPose, pose), ViewPose(stored.m_DefaultPose, defaultPose),
        ViewHuman(stored.m_Human, human, humanSkeleton, humanPose),
        rootMotionSkeleton.m_NodeCount > 0 ? &rootMotionSkeleton : nullptr, stored.m_RootMotionBoneIndex,
        stored.m_RootMotionBoneX, temporary);
    dynamic_array<uint8_t> blob(kMemTempAlloc);
    BlobWriter(blob).Transfer(*tree, "Base");
    // The blob already holds the serialized tree, so the temporary one can go before the final
    // block is allocated.
    DestroyAvatarConstant(tree, temporary);
    // The size is known only after writing, hence the detour through a temporary buffer. The bytes
    // are used at their new address without any fix-up, so the block can be released with one
    // Deallocate, as Avatar::FreeConstant does.
    void* block = allocator.Allocate(blob.size(), 16);
    std::memcpy(block, blob.data(), blob.size());
    return static_cast<AvatarConstant*>(block);
}

} // namespace trovant
