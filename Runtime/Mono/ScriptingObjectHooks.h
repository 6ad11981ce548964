#pragma once

#include <cstdint>

class Object;

// What the native object model asks of the managed-code runtime: strong
// garbage-collector handles for wrappers, and the two fields of a managed
// engine object that mirror its native object. The script binding implements
// these; until it exists, ScriptingObjectHooks.cpp stands in and counts calls.
namespace calvex
{
class MObject;
}
using ScriptingObjectPtr = calvex::MObject*;

// A strong handle that keeps the managed object alive; never 0 for a live object.
uint32_t NewScriptingGCHandle(ScriptingObjectPtr object);
void FreeScriptingGCHandle(uint32_t handle);
// The managed object's 32-bit instance-ID field.
void SetScriptingObjectInstanceID(ScriptingObjectPtr object, int32_t instanceID);
// The native-object pointer cached in the managed object.
void SetScriptingObjectCachedPtr(ScriptingObjectPtr object, Object* cachedPtr);
