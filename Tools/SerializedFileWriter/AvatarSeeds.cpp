/*
 * Builds small stored avatars in memory for use as seeds. One helper fills a skeleton and its rest
 * pose in step, so node, identifier and pose share an index; the generic and humanoid builders
 * feed it their parent tables. The optimised avatar starts as the humanoid and then has only its
 * avatar skeleton cut, which leaves the human skeleton whole.
 */
#include "Tools/SerializedFileWriter/AvatarSeeds.h"

using namespace trovant;

namespace
{
// Node i hangs from parents[i]; every node gets an identifier and a rest transform one step up.
void FillSkeleton(StoredSkeleton& skeleton, StoredSkeletonPose& pose, const int32_t* parents, uint32_t count,
                  bool withAxes)
{
    for (uint32_t i = 0; i < count; ++i)
    {
        // Node i takes axes entry i - 1, which matches the order of the pushes below: 25 nodes
        // give 24 axes, and node 3 uses entry 2. The root has none, so it stores -1.
        skeleton.m_Node.push_back(SkeletonNode{parents[i], withAxes && i > 0 ? int32_t(i - 1) : -1});
        skeleton.m_ID.push_back(0x9E3779B9u * (i + 1));
        math::xform rest;
        rest.t = {0.0f, i == 0 ? 0.0f : 0.1f, 0.0f, 0.0f};
        pose.m_X.push_back(rest);
        if (withAxes && i > 0)
        {
            Axes axes;
            axes.m_MinAngles = {-0.6f, -0.5f, -0.4f, 0.0f};
            axes.m_MaxAngles = {0.6f, 0.5f, 0.4f, 0.0f};
            axes.m_Length = 0.1f;
            axes.m_AxesType = int32_t(i % 3);
            skeleton.m_AxesArray.push_back(axes);
        }
    }
}

StoredAvatarConstant Generic()
{
    StoredAvatarConstant form;
    const int32_t parents[] = {-1, 0, 1};
    FillSkeleton(form.m_AvatarSkeleton, form.m_AvatarSkeletonPose, parents, 3, false);
    form.m_RootMotionSkeleton = form.m_AvatarSkeleton;
    form.m_RootMotionBoneIndex = 1;
    return form;
}

StoredAvatarConstant Humanoid()
{
    StoredAvatarConstant form;
    // The root, then bone b at node b + 1: the spine chain from the hips, limbs from their girdles.
    int32_t parents[human::kBoneCount + 1] = {-1, 0};
    // Nodes 0 and 1 are set by the initialiser. From there each node hangs from the one before it,
    // so node 5 gets parent 4.
    for (uint32_t node = 2; node <= human::kBoneCount; ++node)
        parents[node] = int32_t(node) - 1;
    StoredHuman& h = form.m_Human;
    FillSkeleton(h.m_Skeleton, h.m_SkeletonPose, parents, human::kBoneCount + 1, true);
    for (uint32_t bone = 0; bone < human::kBoneCount; ++bone)
    {
        h.m_HumanBoneIndex.push_back(int32_t(bone + 1));
        h.m_HumanBoneMass.push_back(1.0f / human::kBoneCount);
    }
    // Every finger slot holds -1, meaning no node.
    h.m_LeftHandBoneIndex.resize(human::kHandBoneCount, -1);
    h.m_RightHandBoneIndex.resize(human::kHandBoneCount, -1);
    form.m_AvatarSkeleton = h.m_Skeleton;
    form.m_AvatarSkeletonPose = h.m_SkeletonPose;
    return form;
}

StoredAvatarConstant Optimized()
{
    StoredAvatarConstant form = Humanoid();
    form.m_AvatarSkeleton.m_Node.resize(2);
    form.m_AvatarSkeleton.m_ID.resize(2);
    form.m_AvatarSkeleton.m_AxesArray.clear();
    // The axes were just cleared, so the old index 0 of node 1 would point into an empty array.
    form.m_AvatarSkeleton.m_Node[1].m_AxesIndex = -1;
    form.m_AvatarSkeletonPose.m_X.resize(2);
    return form;
}
} // namespace

StoredAvatarConstant MakeAvatarSeedForm(AvatarSeedKind kind)
{
    switch (kind)
    {
    case AvatarSeedKind::kGeneric:
        return Generic();
    case AvatarSeedKind::kHumanoid:
        return Humanoid();
    case AvatarSeedKind::kOptimized:
        return Optimized();
    }
    return {};
}
