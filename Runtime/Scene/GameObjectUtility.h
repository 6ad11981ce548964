#pragma once

#include "Runtime/Core/Containers/dynamic_array.h"

#include <cstdint>
#include <initializer_list>
#include <string>

namespace Orvel
{
class GameObject;
class Component;
} // namespace Orvel

// Creating game objects and attaching engine components from code (script
// components and the add-component rules join with the scripting subsystem).

// Creates, resets and attaches one component of the class; null with the
// reason in error when the class cannot be produced or is a second Transform.
Orvel::Component* AddComponent(Orvel::GameObject& gameObject, int32_t classID, std::string& error);
// Reset, name, AfterLoad (4), then Activate.
void SetupNewGameObject(Orvel::GameObject& gameObject, const char* name);
// A new active game object (label BaseObject) carrying a Transform; null gives "New Game Object".
Orvel::GameObject* CreateGameObjectWithTransform(const char* name);
// A new active game object (label BaseObject) named name, with one component
// per class name in order; names that are no component class are logged and skipped.
Orvel::GameObject* CreateGameObjectWithComponents(const char* name,
                                                  std::initializer_list<const char*> classNames);
// The classes that may not share a game object with classID; none of the
// classes implemented so far has any.
const dynamic_array<int32_t>& GetConflictingComponentClasses(int32_t classID);
