#pragma once

#include "Runtime/Mono/ScriptingTypes.h"

struct CollisionRecord;

// The managed classes the 3D physics hands to scripts, looked up in
// "OrvelEngine.dll", namespace "OrvelEngine", on first use; the scripting
// class-cache callbacks forget the record when the scripts reload. Missing
// "Collision" or "ControllerColliderHit" log once; the others are optional.
struct PhysicsScriptingClasses
{
    ScriptingClassPtr clothSphereColliderPair = nullptr;
    ScriptingClassPtr collision = nullptr;
    ScriptingClassPtr contactPoint = nullptr;
    ScriptingClassPtr controllerColliderHit = nullptr;
    ScriptingClassPtr raycastHit = nullptr;
};

const PhysicsScriptingClasses& GetPhysicsScriptingClasses();

// The managed Collision a collision message passes to the object the record
// is going to (its side): the other side's body and collider, the contacts
// seen from the receiving side. Null when the scripts lack the classes.
ScriptingObjectPtr CreateCollisionScriptObject(const CollisionRecord& record);
