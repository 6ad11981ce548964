/*
 * Picks, among a transform and its descendants, the one whose children best fit an avatar's
 * skeleton. FindAvatarRoot lists the candidates in pre-order and scores each in one of two ways:
 * MatchSubtree recurses through skeleton and transforms together, while ScoreOptimized looks at
 * direct children only. Both compare CRC-32 values started by ChildPathState, which carries an
 * unfinished checksum down the tree so that no path string has to be assembled.
 */
#include "Runtime/Animation/AvatarRootSearch.h"

#include "Runtime/Animation/Runtime/Avatar.h"
#include "Runtime/Animation/Runtime/Skeleton.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Core/Services/CRC32.h"
#include "Runtime/Scene/Transform.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace
{
// The running path checksum of a child: the root's children start afresh, deeper ones continue their
// parent's path with "/".
uint32_t ChildPathState(uint32_t parentState, bool parentIsRoot, const Transform& child)
{
    // For "a" with child "b" the bytes fed are "a", "/" and "b", giving the checksum of "a/b"; the
    // root's own name never enters.
    uint32_t state = parentIsRoot ? CRC32Begin() : CRC32Update(parentState, "/", 1);
    const Orvel::GameObject* owner = child.GetGameObject();
    const char* name = owner != nullptr ? owner->GetName() : "";
    return CRC32Update(state, name, std::strlen(name));
}

// The skeleton nodes under node matched below transform, each match with its own subtree's matches.
int32_t MatchSubtree(const trovant::Skeleton& skeleton, int32_t node, Transform& transform, uint32_t state,
                     bool isRoot)
{
    const trovant::SkeletonNode* nodes = skeleton.m_Nodes.Get();
    const uint32_t* ids = skeleton.m_NodeIDs.Get();
    const size_t childCount = transform.GetChildrenCount();
    int32_t score = 0;
    size_t matches = 0;
    // Starting just past node relies on parents preceding their children in the skeleton, which
    // CheckSkeleton enforces for stored forms.
    for (uint32_t candidate = uint32_t(node) + 1; candidate < skeleton.m_NodeCount && childCount > 0;
         ++candidate)
    {
        if (nodes[candidate].m_ParentIndex != node)
            continue;
        // Siblings usually come in skeleton order, so the search starts where the last match left off.
        for (size_t step = 0; step < childCount; ++step)
        {
            // With three children and one match so far, the order tried is 1, 2, 0.
            Transform& child = transform.GetChild((matches + step) % childCount);
            const uint32_t childState = ChildPathState(state, isRoot, child);
            if (CRC32Finish(childState) != ids[candidate])
                continue;
            // The break below credits a skeleton node once, even when siblings share a name.
            ++matches;
            score += 1 + MatchSubtree(skeleton, int32_t(candidate), child, childState, false);
            break;
        }
    }
    return score;
}

int32_t ScoreOptimized(const trovant::AvatarConstant& avatar, uint32_t nodeCount, Transform& candidate)
{
    // The smaller count keeps the loop inside the name array.
    const uint32_t idCount = std::min(nodeCount, avatar.m_SkeletonNameIDCount);
    const uint32_t* ids = avatar.m_SkeletonNameIDArray.Get();
    int32_t score = 0;
    for (size_t c = 0; c < candidate.GetChildrenCount(); ++c)
    {
        const uint32_t id = CRC32Finish(ChildPathState(0, true, candidate.GetChild(c)));
        for (uint32_t i = 0; i < idCount; ++i)
            if (ids[i] == id)
                ++score;
    }
    return score;
}

void CollectPreOrder(Transform& root, std::vector<Transform*>& order)
{
    std::vector<Transform*> pending{&root};
    while (!pending.empty())
    {
        Transform* transform = pending.back();
        pending.pop_back();
        order.push_back(transform);
        // Pushed last to first, so the stack pops the first child next: A with children B and C
        // gives A, B, C.
        for (size_t c = transform->GetChildrenCount(); c > 0; --c)
            pending.push_back(&transform->GetChild(c - 1));
    }
}
} // namespace

Transform& FindAvatarRoot(Transform& object, const trovant::AvatarConstant* avatar,
                          bool hasTransformHierarchy)
{
    const trovant::Skeleton* skeleton = avatar != nullptr ? avatar->m_AvatarSkeleton.Get() : nullptr;
    // Path scoring reads m_NodeIDs; the optimized scoring uses the avatar's own name array and can
    // do without them.
    if (skeleton == nullptr || skeleton->m_NodeCount == 0 ||
        (hasTransformHierarchy && skeleton->m_NodeIDs.IsNull()))
        return object;
    std::vector<Transform*> candidates;
    CollectPreOrder(object, candidates);
    Transform* best = &object;
    // Below every score, so the object itself is taken first even at 0, and the cast to size_t
    // further down never sees a negative.
    int32_t bestScore = -1;
    for (size_t i = 0; i < candidates.size(); ++i)
    {
        const int32_t score = hasTransformHierarchy
                                  ? MatchSubtree(*skeleton, 0, *candidates[i], CRC32Begin(), true)
                                  : ScoreOptimized(*avatar, skeleton->m_NodeCount, *candidates[i]);
        if (score > bestScore)
        {
            bestScore = score;
            best = candidates[i];
        }
        // A later candidate scores at most its descendants, which are fewer than the candidates left.
        if (size_t(bestScore) >= candidates.size() - 1 - i)
            break;
    }
    return *best;
}
