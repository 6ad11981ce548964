#pragma once

class Transform;
namespace trovant
{
struct AvatarConstant;
}

// Where an animator's avatar sits below its object: of the object's transform and every descendant, in
// pre-order, the one whose subtree matches the avatar's skeleton best; on equal scores the earlier one, and
// the object's own transform when the avatar has no skeleton or nothing matches. With a transform hierarchy a
// candidate scores every skeleton node found below it at its path (a node's identifier is the CRC-32 of its
// path from the avatar root, "a/b"); an optimized hierarchy keeps only the skinned objects, so there each
// direct child whose name is one of the avatar's node names scores. Main thread.
Transform& FindAvatarRoot(Transform& object, const trovant::AvatarConstant* avatar,
                          bool hasTransformHierarchy);
