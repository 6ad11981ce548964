#pragma once

#include "Runtime/Mono/ScriptingTypes.h"

struct ScriptComponentSupport;
namespace Orvel
{
class Component;
class GameObject;
} // namespace Orvel

// The script-component steps of the component rules, answered from the
// scripting manager's runtime scripts and the engine's attribute helpers.
// The scripting runtime installs it when it starts. Main thread only.
const ScriptComponentSupport& GetScriptingComponentSupport();

// Adds a component of a managed type (an engine component class or a script
// class) by the component rules; the new component's managed object, or null
// with the refusal logged against the game object.
ScriptingObjectPtr AddComponentWithType(Orvel::GameObject& gameObject, ScriptingObjectPtr systemType);

// Whether the component's managed class (its script's class for a script
// component, else the class bound to its class ID) is klass or derives from
// it; false when either class is missing.
bool IsObjectOfScriptingClass(const Orvel::Component& component, ScriptingClassPtr klass);
