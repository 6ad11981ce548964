/*
 * Resolves slash-separated name paths to transforms, builds such paths from transforms, and
 * gathers components up the father chain or down a subtree. Path lookup is mutually recursive:
 * FindRelativePath handles the empty path, ".." and a leading "/", and hands plain names to
 * FindInChildren, which calls back with the rest of the path. FindGameObjectWithPath takes its
 * starting objects from the active object lists instead and continues through FindRelativePath.
 * One counter shared by all these calls limits their nesting, which relies on main-thread use.
 */
#include "Runtime/Scene/HierarchyPaths.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Scene/Transform.h"

#include <cstring>

namespace
{
// Bounds the recursion, so an overlong path gives null instead of exhausting the stack.
constexpr int32_t kMaxPathDepth = 2000;
int32_t s_PathDepth = 0;

// Counts a FindRelativePath call for as long as it runs; the destructor takes the count back on
// every return, so sibling branches of a search do not add up.
struct PathDepthGuard
{
    PathDepthGuard() { ++s_PathDepth; }
    ~PathDepthGuard() { --s_PathDepth; }
};

bool NameIs(const Transform& transform, const char* segment, size_t length)
{
    // The segment need not end in a terminator, so lengths are compared first: the name "Arm"
    // fails against the 5 bytes of "Armor" before memcmp could read past it.
    const char* name = transform.GetName();
    return std::strlen(name) == length && std::memcmp(name, segment, length) == 0;
}

Transform* FindInChildren(Transform& transform, const char* path, bool onlyActive)
{
    const char* slash = std::strchr(path, '/');
    const size_t length = slash != nullptr ? static_cast<size_t>(slash - path) : std::strlen(path);
    for (size_t i = 0; i < transform.GetChildrenCount(); ++i)
    {
        Transform& child = transform.GetChild(i);
        if (onlyActive && (child.GetGameObject() == nullptr || !child.GetGameObject()->IsActiveInHierarchy()))
            continue;
        if (!NameIs(child, path, length))
            continue;
        if (slash == nullptr)
            return &child;
        // A failed descent goes on with the next sibling: with two children named "Arm",
        // "Arm/Hand" finds the Hand under the second when the first has none.
        if (Transform* found = FindRelativePath(child, slash + 1, false))
            return found;
    }
    return nullptr;
}

// The game object's name followed by the end of the path or a "/": the rest after it, else null.
const char* MatchFirstSegment(const Orvel::GameObject& gameObject, const char* path)
{
    const char* name = gameObject.GetName();
    const size_t length = std::strlen(name);
    if (std::strncmp(path, name, length) != 0)
        return nullptr;
    const char* rest = path + length;
    // With the name "Arm", the path "Arm/Hand" gives "Hand" and "Arm" gives "", while "Armor"
    // stops at "o" and is no match.
    if (*rest == '/')
        return rest + 1;
    return *rest == '\0' ? rest : nullptr;
}

Transform* FindInActiveList(const Orvel::ActiveGameObjectList& list, const char* path, bool absolute)
{
    for (const Orvel::ActiveListNode* node = list.First(); node != list.End(); node = node->next)
    {
        Orvel::GameObject& gameObject = *node->owner;
        const char* rest = MatchFirstSegment(gameObject, path);
        Transform* transform = gameObject.GetTransform();
        // An absolute path accepts only objects without a father; a relative one may start at any
        // depth.
        if (rest == nullptr || transform == nullptr || (absolute && transform->GetParent() != nullptr))
            continue;
        if (*rest == '\0' && gameObject.IsActiveInHierarchy())
            return transform;
        if (Transform* found = FindRelativePath(*transform, rest, true))
            return found;
    }
    return nullptr;
}

const Transform* TransformOfObject(const Object* object)
{
    if (object == nullptr)
        return nullptr;
    if (object->IsDerivedFrom(Orvel::GameObject::kClassID))
        return static_cast<const Orvel::GameObject*>(object)->GetTransform();
    if (object->IsDerivedFrom(Orvel::Component::kClassID))
    {
        const Orvel::GameObject* owner = static_cast<const Orvel::Component*>(object)->GetGameObject();
        return owner != nullptr ? owner->GetTransform() : nullptr;
    }
    return nullptr;
}

} // namespace

Transform* FindRelativePath(Transform& transform, const char* path, bool onlyActive)
{
    PathDepthGuard depth;
    if (s_PathDepth > kMaxPathDepth)
        return nullptr;
    if (path[0] == '\0')
        return &transform;
    // The third character is tested so that a name such as "..a" is still looked up as a child.
    if (path[0] == '.' && path[1] == '.' && (path[2] == '\0' || path[2] == '/'))
    {
        Transform* father = transform.GetParent();
        if (path[2] == '\0' || father == nullptr)
            return father;
        return FindRelativePath(*father, path + 3, false);
    }
    // Also reached when the rest after a segment starts with "/", as in "a//b"; the search then
    // leaves this transform and restarts at the roots.
    if (path[0] == '/')
        return FindGameObjectWithPath(path);
    return FindInChildren(transform, path, onlyActive);
}

Transform* FindGameObjectWithPath(const char* path)
{
    const bool absolute = path[0] == '/';
    const char* remainder = absolute ? path + 1 : path;
    if (remainder[0] == '\0' || !Orvel::HasActiveGameObjectLists())
        return nullptr;
    Orvel::ActiveGameObjectLists& lists = Orvel::GetActiveGameObjectLists();
    // Tagged objects are searched first, so they win over an untagged object with the same path.
    if (Transform* found = FindInActiveList(lists.tagged, remainder, absolute))
        return found;
    return FindInActiveList(lists.untagged, remainder, absolute);
}

std::string BuildRelativePath(const Transform& transform, const Transform* ancestor)
{
    std::string path;
    // Names are put in front while walking up: from Hand with ancestor Root, "Hand" becomes
    // "Arm/Hand" and the walk stops at Root.
    for (const Transform* walk = &transform; walk != nullptr && walk != ancestor; walk = walk->GetParent())
        path = path.empty() ? std::string(walk->GetName()) : std::string(walk->GetName()) + "/" + path;
    return path;
}

std::string GetSceneHierarchyPath(const Object* object)
{
    const Transform* transform = TransformOfObject(object);
    return transform != nullptr ? BuildRelativePath(*transform, nullptr) : std::string();
}

std::string FormatSceneHierarchyPath(const Object* object)
{
    const std::string path = GetSceneHierarchyPath(object);
    return path.empty() ? path : "Scene hierarchy path \"" + path + "\"";
}

Orvel::Component* GetComponentInParentsByClassID(Orvel::GameObject& gameObject, int32_t classID)
{
    // The walk begins at the object's own transform, so an object without one gives null even when
    // it carries the component.
    for (const Transform* walk = gameObject.GetTransform(); walk != nullptr; walk = walk->GetParent())
    {
        const Orvel::GameObject* owner = walk->GetGameObject();
        if (owner == nullptr)
            continue;
        if (Orvel::Component* found = owner->GetComponentExactClass(classID))
            return found;
    }
    return nullptr;
}

void CollectComponentsInHierarchy(Orvel::GameObject& gameObject, bool includeInactive, int32_t classID,
                                  dynamic_array<Orvel::Component*>& output)
{
    if (includeInactive || gameObject.IsActiveInHierarchy())
    {
        for (size_t i = 0; i < gameObject.GetComponentCount(); ++i)
        {
            const Orvel::ComponentEntry& entry = gameObject.GetComponentEntry(i);
            // Derived classes count here, unlike the exact match in
            // GetComponentInParentsByClassID.
            if (entry.component != nullptr && IsDerivedFromClassID(entry.classID, classID))
                output.push_back(entry.component);
        }
    }
    Transform* transform = gameObject.GetTransform();
    if (transform == nullptr)
        return;
    for (size_t i = 0; i < transform->GetChildrenCount(); ++i)
    {
        if (Orvel::GameObject* child = transform->GetChild(i).GetGameObject())
            CollectComponentsInHierarchy(*child, includeInactive, classID, output);
    }
}
