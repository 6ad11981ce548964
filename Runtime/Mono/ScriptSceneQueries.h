#pragma once

#include "Runtime/Mono/ScriptingTypes.h"

#include <cstdint>
#include <string>

class MonoScript;
class Object;
namespace Orvel
{
class Component;
class GameObject;
} // namespace Orvel

// Object queries of the scripting API that involve scripts. Main thread only.

// For a class other than the script component's, the first component of that
// class or derived; for script components the first whose managed instance is
// of the script's class or derived (null without script or class).
Orvel::Component* GetComponentWithScript(Orvel::GameObject& gameObject, int32_t classID,
                                         const MonoScript* script);
// "null", or the name and, in parentheses, the script's full class name or
// "OrvelEngine." and the engine class name.
std::string ObjectToString(const Object* object);
// The tag ID of a tag name from a script; a null or unknown name raises the
// managed exception in the calling script and does not return.
int32_t TagNameToIDChecked(ScriptingStringPtr name);
