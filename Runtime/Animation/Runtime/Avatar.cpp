/*
 * Makes and frees the records an animator drives its rig with. CreateAvatarConstant ties
 * skeletons, poses and human together and works out the index maps between their nodes. The other
 * create functions take that constant; those for the workspace and the output read it to decide
 * which poses to allocate and leave the rest null. Each record goes back through its own destroy
 * function with the allocator that made it.
 */
#include "Runtime/Animation/Runtime/Avatar.h"

#include "Runtime/Transfer/FieldRenames.h"

namespace trovant
{
namespace
{

// Sets count and pointer together so that they agree; a size of 0 leaves the pointer null. The
// elements are uninitialised until a map is written into them.
void SetIndexArray(OffsetPtr<int32_t>& array, uint32_t& count, uint32_t size, memory::Allocator& allocator)
{
    count = size;
    array.Set(memory::AllocateArray<int32_t>(allocator, size, 4));
}

// The pointer is not cleared afterwards, so the record holding it must be deleted next or the
// array set again.
void FreeArray(OffsetPtr<int32_t>& array, memory::Allocator& allocator)
{
    if (!array.IsNull())
        allocator.Deallocate(array.Get());
}

bool HasNodes(const Skeleton* skeleton)
{
    return skeleton != nullptr && skeleton->m_NodeCount > 0;
}

} // namespace

void RegisterAvatarConstantFieldRenames()
{
    // The older name comes first, then the member's present name.
    RegisterFieldRename("AvatarConstant", "m_Skeleton", "m_AvatarSkeleton");
    RegisterFieldRename("AvatarConstant", "m_SkeletonPose", "m_AvatarSkeletonPose");
}

AvatarConstant* CreateAvatarConstant(Skeleton* skeleton, SkeletonPose* defaultPose, SkeletonPose* secondPose,
                                     Human* human, Skeleton* rootMotionSkeleton, int32_t rootMotionBone,
                                     const math::xform& rootMotionBoneX, memory::Allocator& allocator)
{
    AvatarConstant* c = memory::NewRecord<AvatarConstant>(allocator, 16);
    c->m_AvatarSkeleton.Set(skeleton);
    // Mind the names: defaultPose goes into m_AvatarSkeletonPose, while m_DefaultPose holds
    // secondPose.
    c->m_AvatarSkeletonPose.Set(defaultPose);
    c->m_DefaultPose.Set(secondPose);
    if (skeleton != nullptr)
    {
        c->m_SkeletonNameIDCount = skeleton->m_NodeCount;
        // The IDs are shared with the skeleton, not copied, so they stay valid only as long as it
        // does.
        c->m_SkeletonNameIDArray.Set(skeleton->m_NodeIDs.Get());
    }
    c->m_Human.Set(human);
    c->m_RootMotionBoneIndex = rootMotionBone;
    c->m_RootMotionBoneX = rootMotionBoneX;
    c->m_RootMotionSkeleton.Set(rootMotionSkeleton);
    const Skeleton* humanSkeleton = human != nullptr ? human->m_Skeleton.Get() : nullptr;
    if (skeleton != nullptr && humanSkeleton != nullptr)
    {
        // The forward map must be complete before it is inverted. For a human of 3 nodes and an
        // avatar of 5, a forward map of 0, 2, -1 gives the reverse map 0, -1, 1, -1, -1: avatar
        // node 2 is human node 1, and avatar nodes without a human counterpart get -1.
        SetIndexArray(c->m_HumanSkeletonIndexArray, c->m_HumanSkeletonIndexCount, humanSkeleton->m_NodeCount,
                      allocator);
        if (c->m_HumanSkeletonIndexCount > 0)
            MapSkeletonIDs(*humanSkeleton, *skeleton, c->m_HumanSkeletonIndexArray.Get());
        SetIndexArray(c->m_HumanSkeletonReverseIndexArray, c->m_HumanSkeletonReverseIndexCount,
                      skeleton->m_NodeCount, allocator);
        if (c->m_HumanSkeletonReverseIndexCount > 0)
            InvertIndexMap(c->m_HumanSkeletonReverseIndexArray.Get(), c->m_HumanSkeletonIndexArray.Get(),
                           c->m_HumanSkeletonIndexCount, skeleton->m_NodeCount);
    }
    else if (human == nullptr && rootMotionBone != -1 && skeleton != nullptr && rootMotionSkeleton != nullptr)
    {
        // This map is made only when there is no human at all; a human without a skeleton gets
        // neither this map nor the two above.
        SetIndexArray(c->m_RootMotionSkeletonIndexArray, c->m_RootMotionSkeletonIndexCount,
                      rootMotionSkeleton->m_NodeCount, allocator);
        if (c->m_RootMotionSkeletonIndexCount > 0)
            MapSkeletonIDs(*rootMotionSkeleton, *skeleton, c->m_RootMotionSkeletonIndexArray.Get());
    }
    return c;
}

void DestroyAvatarConstant(AvatarConstant* constant, memory::Allocator& allocator)
{
    if (constant == nullptr)
        return;
    // Only the three maps were allocated for the constant. m_SkeletonNameIDArray points at the
    // skeleton's own node IDs, and freeing it here would take them away from the skeleton. The
    // maps go first because their pointers lie in the record deleted last.
    FreeArray(constant->m_HumanSkeletonIndexArray, allocator);
    FreeArray(constant->m_HumanSkeletonReverseIndexArray, allocator);
    FreeArray(constant->m_RootMotionSkeletonIndexArray, allocator);
    memory::DeleteRecord(allocator, constant);
}

bool AvatarIsHuman(const AvatarConstant& constant)
{
    return !constant.m_Human.IsNull() && HasNodes(constant.m_Human->m_Skeleton.Get());
}

// The record has a fixed size and starts from its member defaults, so the constant is not read.
AvatarInput* CreateAvatarInput(const AvatarConstant&, memory::Allocator& allocator)
{
    return memory::NewRecord<AvatarInput>(allocator);
}

void DestroyAvatarInput(AvatarInput* input, memory::Allocator& allocator)
{
    memory::DeleteRecord(allocator, input);
}

AvatarMemory* CreateAvatarMemory(const AvatarConstant&, memory::Allocator& allocator)
{
    return memory::NewRecord<AvatarMemory>(allocator, 16);
}

void DestroyAvatarMemory(AvatarMemory* memory, memory::Allocator& allocator)
{
    memory::DeleteRecord(allocator, memory);
}

AvatarWorkspace* CreateAvatarWorkspace(const AvatarConstant& constant, bool fullPose, bool rootMotion,
                                       memory::Allocator& allocator)
{
    AvatarWorkspace* w = memory::NewRecord<AvatarWorkspace>(allocator);
    const Skeleton* skeleton = constant.m_AvatarSkeleton.Get();
    // A weaker test than AvatarIsHuman: a human with an empty skeleton still gets its human poses
    // here, though CreateAvatarOutput makes none for it.
    const bool human = !constant.m_Human.IsNull();
    if (HasNodes(skeleton))
    {
        // At most one of the two poses is made. A full pose without a human gets neither, and so
        // does a skeleton without nodes.
        if (!fullPose)
            w->m_SkeletonMatrixPose = CreateSkeletonMatrixPose(*skeleton, allocator);
        else if (human)
            w->m_SkeletonPose = CreateSkeletonPose(*skeleton, allocator);
    }
    // Any one of the three reasons is enough for a motion record, so a root-motion bone gets one
    // even when rootMotion is false. The human poses depend on the human alone.
    if (human || constant.m_RootMotionBoneIndex != -1 || rootMotion)
    {
        w->m_MotionOutput = memory::NewRecord<MotionOutput>(allocator, 16);
        MotionOutputReset(*w->m_MotionOutput);
        if (human)
        {
            w->m_SecondHumanPose = memory::NewRecord<HumanPose>(allocator, 16);
            w->m_HumanPose = memory::NewRecord<HumanPose>(allocator, 16);
        }
    }
    return w;
}

void DestroyAvatarWorkspace(AvatarWorkspace* workspace, memory::Allocator& allocator)
{
    if (workspace == nullptr)
        return;
    // CreateAvatarWorkspace leaves the value array and mask null. Once set, they belong to the
    // workspace and must come from this same allocator.
    DestroyValueArray(workspace->m_ValueArray, allocator);
    DestroyValueArrayMask(workspace->m_ValueMask, allocator);
    DestroySkeletonPose(workspace->m_SkeletonPose, allocator);
    DestroySkeletonMatrixPose(workspace->m_SkeletonMatrixPose, allocator);
    memory::DeleteRecord(allocator, workspace->m_MotionOutput);
    memory::DeleteRecord(allocator, workspace->m_SecondHumanPose);
    memory::DeleteRecord(allocator, workspace->m_HumanPose);
    memory::DeleteRecord(allocator, workspace);
}

AvatarOutput* CreateAvatarOutput(const AvatarConstant& constant, memory::Allocator& allocator)
{
    AvatarOutput* o = memory::NewRecord<AvatarOutput>(allocator, 16);
    if (!constant.m_AvatarSkeleton.IsNull() && AvatarIsHuman(constant))
    {
        // The poses are sized by the human's skeleton, not the avatar's, so they are indexed by
        // human node; m_HumanSkeletonIndexArray leads from there to the avatar node.
        const Skeleton& skeleton = *constant.m_Human->m_Skeleton;
        o->m_HumanLocal = CreateSkeletonPose(skeleton, allocator);
        o->m_HumanGlobal = CreateSkeletonPose(skeleton, allocator);
        o->m_HumanScratch = CreateSkeletonPose(skeleton, allocator);
    }
    return o;
}

void DestroyAvatarOutput(AvatarOutput* output, memory::Allocator& allocator)
{
    if (output == nullptr)
        return;
    DestroySkeletonPose(output->m_HumanLocal, allocator);
    DestroySkeletonPose(output->m_HumanGlobal, allocator);
    DestroySkeletonPose(output->m_HumanScratch, allocator);
    memory::DeleteRecord(allocator, output);
}

} // namespace trovant
