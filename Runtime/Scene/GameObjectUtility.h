#pragma once

#include "Runtime/Core/Containers/dynamic_array.h"

#include <cstdint>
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
// The classes that may not share a game object with classID; none of the
// classes implemented so far has any.
const dynamic_array<int32_t>& GetConflictingComponentClasses(int32_t classID);
