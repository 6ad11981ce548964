#pragma once

#include <string>

class Object;
namespace Orvel
{
class Component;
class GameObject;
} // namespace Orvel

// Immediate destruction of a component, a game object with its whole
// hierarchy, or any other object. Refusals (immediate destruction disallowed,
// an object destroyed twice, a hierarchy under activation, a lone Transform)
// are logged as errors and leave everything as it was. Main thread only.
// The objects are deleted before the call returns.
void DestroyObjectImmediate(Object* object, bool skipDependencyCheck);
// Whether a component may be removed from its game object; the reason in error.
bool CanRemoveComponent(const Orvel::Component& component, std::string& error);
// Deactivates with mode 2, tells every game object of the hierarchy
// WillDestroy, detaches it from its father and deletes it, children first.
void DestroyGameObjectHierarchyImmediate(Orvel::GameObject& gameObject);
// Destroys the object (0 for null) at the first fixed-step or after-update
// pass after the delay, or at shutdown when still pending.
void DestroyObjectDelayed(Object* object, float delay);
