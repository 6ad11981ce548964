#pragma once

#include "Runtime/Core/Containers/dynamic_array.h"

#include <cstdint>
#include <string>

class Object;
class Transform;
namespace Orvel
{
class Component;
class GameObject;
} // namespace Orvel

// Name-based navigation of the transform tree. A path is game-object names
// separated by "/", compared byte for byte; ".." as a whole segment is the
// father and a leading "/" starts at a root. A name containing "/" cannot be
// addressed. Main thread only.

// The descendant of transform reached by path (transform itself for ""); only
// the first segment skips inactive children when onlyActive. Equally named
// siblings are all tried, depth first; paths deeper than 2000 segments give null.
Transform* FindRelativePath(Transform& transform, const char* path, bool onlyActive);
// An active game object's transform by an absolute or relative path: the first
// segment names an active game object, the rest its active descendants.
Transform* FindGameObjectWithPath(const char* path);
// The names from just below ancestor down to transform; "" when transform is
// the ancestor; up to the root when ancestor is not above it.
std::string BuildRelativePath(const Transform& transform, const Transform* ancestor);
// The names from the root down to the object's transform (a game object or a
// component); "" for null, other objects and game objects without a transform.
std::string GetSceneHierarchyPath(const Object* object);
// "Scene hierarchy path \"<path>\"", or "" when the path is empty.
std::string FormatSceneHierarchyPath(const Object* object);
// From the game object up through the fathers: the first component of exactly classID.
Orvel::Component* GetComponentInParentsByClassID(Orvel::GameObject& gameObject, int32_t classID);
// Appends the components of classID (or derived) of the game object and of all
// descendants in sibling order; objects inactive in the hierarchy are skipped
// unless includeInactive (their children are still visited).
void CollectComponentsInHierarchy(Orvel::GameObject& gameObject, bool includeInactive, int32_t classID,
                                  dynamic_array<Orvel::Component*>& output);
