#pragma once

#include "Runtime/Core/Containers/dynamic_array.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace Orvel
{
class Component;
class GameObject;

// What a game object asks of the scene graph about its transform component:
// its place in the hierarchy, merging a surplus transform into the kept one,
// adding a missing one, and the classes that may not share a game object. The
// scene graph installs it when it registers Transform; without it a game object
// has no parent and no children, and a missing transform stays missing.
struct GameObjectHierarchy
{
    GameObject* (*parentGameObject)(const Component& transform);
    size_t (*childCount)(const Component& transform);
    GameObject* (*childGameObject)(const Component& transform, size_t index);
    void (*mergeTransformInto)(Component& source, Component& target, bool copyValues);
    Component* (*addTransform)(GameObject& gameObject, std::string& error);
    const dynamic_array<int32_t>& (*conflictingClasses)(int32_t classID);
};

// The hierarchy outlives every game object; installing again replaces it.
void SetGameObjectHierarchy(const GameObjectHierarchy* hierarchy);
} // namespace Orvel
