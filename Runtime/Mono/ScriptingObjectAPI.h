#pragma once

#include "Runtime/Mono/ScriptingBridge.h"

#include <cstdint>

class Object;
namespace Orvel
{
class GameObject;
}

// Object-level operations between native engine objects and their managed
// counterparts, for the internal calls of the engine API and engine code.
// They report refusals in the log and raise no managed exception.

// The cached wrapper, or a new one for the object's class (none is made for
// script components, whose instance the component makes itself).
ScriptingObjectPtr GetOrCreateScriptingObject(Object* object);
// Binds under the registry lock; when the object already has a wrapper, that one is returned.
ScriptingObjectPtr LinkScriptingObjectToNative(ScriptingObjectPtr object, Object* native);
ScriptingObjectPtr ScriptingObjectFromInstanceID(int32_t instanceID);

// A native record that is not an Object but has a managed wrapper: it starts
// with the strong GC handle of its wrapper (0 for none), and the wrapper's
// first field holds the record's address. Its owner frees the handle.
struct TrackedScriptingRecord
{
    uint64_t gcHandle;
};
// The wrapper the record's handle holds, else a new one of the class (no
// constructor run) that the record then holds. Null for a null record, and
// for a class without room for the record's address.
ScriptingObjectPtr GetOrCreateTrackedScriptingObject(TrackedScriptingRecord* record, ScriptingClassPtr klass);
ScriptingArrayPtr CreateScriptingObjectArray(Object* const* objects, int32_t count,
                                             ScriptingClassPtr elementClass);

// The engine class ID of a managed class (script classes map to 114), or -1.
int32_t GetClassIDOfScriptingClass(ScriptingClassPtr klass);
// A method of any parameter count by class names; empty (and nothing logged) when the class is missing.
ScriptingMethodPtr FindScriptingMethod(const char* assembly, const char* nameSpace, const char* className,
                                       const char* methodName);
// The first method of the name that passes the flags, in the class and (unless flag 8) its parents.
ScriptingMethodPtr FindScriptingMethodWithFlags(ScriptingClassPtr klass, const char* name, int32_t flags);

// A method of the name with any parameter count, searched in each class
// alone: the class itself (even when it is stopClass), then its parents up to
// but not including stopClass (or the root). Empty for a null class.
ScriptingMethodPtr FindScriptingMethodInHierarchy(const char* name, ScriptingClassPtr klass,
                                                  ScriptingClassPtr stopClass);
// The class itself or its nearest parent that is neither a generic definition
// nor a generic instance; the walk ends at stopClass, which is returned as it
// is. Null for a null class.
ScriptingClassPtr GetFirstNonGenericScriptingClass(ScriptingClassPtr klass, ScriptingClassPtr stopClass);

// By-name messages to the script components of a game object, of it and
// its descendants, or of it and its ancestors; true when a method was called.
bool SendScriptMessageToGameObject(Orvel::GameObject& gameObject, const char* name,
                                   ScriptingObjectPtr argument);
bool BroadcastScriptMessageToGameObject(Orvel::GameObject& gameObject, const char* name,
                                        ScriptingObjectPtr argument);
bool SendScriptMessageUpwards(Orvel::GameObject& gameObject, const char* name, ScriptingObjectPtr argument);

// Destroy from a script: refused outside play; with no delay the behaviours
// stop at once (those of a game object and its direct children), the
// destruction itself always goes through the delayed queue.
void DestroyObjectFromScript(int32_t instanceID, float delay);
void DestroyObjectImmediateFromScript(Object* object, bool allowAssets);

// Script-only objects (script components without a game object).
ScriptingObjectPtr CreateScriptableObjectInstanceFromName(const char* className);
ScriptingObjectPtr CreateScriptableObjectInstanceFromType(ScriptingObjectPtr systemType);
void CreateScriptableObjectForNewObject(ScriptingObjectPtr object);

// Mode 0 including assets, 1 scene objects, 2 everything including hidden objects.
ScriptingArrayPtr FindObjectsOfTypeForScript(ScriptingObjectPtr systemType, int32_t mode);
ScriptingObjectPtr GetComponentByScriptTypeName(Orvel::GameObject& gameObject, const char* typeName);
