#pragma once

#include "Runtime/BaseClasses/InstanceIDMap.h"

#include <cstdint>

class Object;

// The process-wide registry of live objects: the instance-ID map and the
// recursive lock that guards it against the loading thread. Every change of
// the map happens on the main thread under the lock; the loading thread reads
// it under the lock; plain main-thread lookups take no lock.

// Set-up (before any object exists) and clean-up (after the last one is gone)
// of the instance-ID map, the class maps and the derivation data.
void InitializeObjectRegistry();
void CleanupObjectRegistry();
// How many objects were still registered when the registry was last cleaned
// up (0 before the first clean-up); a clean shutdown leaves none.
size_t GetObjectsLeftAtRegistryCleanup();

// Null outside set-up and clean-up.
InstanceIDMap* GetInstanceIDMap();
// How many objects have been registered so far, each counted once; it only
// grows, so two equal readings mean nothing was registered in between.
uint64_t GetObjectRegistrationCount();
// How many objects have left the registry so far. An ID keeps its object until that object leaves, so
// while two readings are equal every lookup answered in between still holds.
uint64_t GetObjectUnregistrationCount();

void LockObjectRegistry();
void UnlockObjectRegistry();

// Destroys a registered object: a persistent one is first forgotten by the
// persistent manager (mode 1), then it is deleted under the registry lock.
void DestroyObjectInstance(Object* object);
// The persistent manager forgets the ID (mode 0); a registered object is deleted.
void DestroyObjectByInstanceID(int32_t instanceID);
// Listeners told, out of the registry, destructor, memory freed; the caller holds the lock.
void DeleteObjectLocked(Object* object);
// Destructor and free for an object that was never registered.
void DeleteUnregisteredObject(Object* object);

// Set while user callbacks run that must not destroy objects immediately.
void SetDestroyImmediateDisallowed(bool disallowed);
bool IsDestroyImmediateDisallowed();

// The persistent manager installs this to hear that it must forget an object
// (mode 0: the ID only; mode 1: also record it as removed from its file).
using ForgetPersistentObjectFunction = void (*)(int32_t instanceID, int32_t mode);
void SetForgetPersistentObjectFunction(ForgetPersistentObjectFunction function);

// The class registry's maps and derivation data; created and freed with the registry.
void CreateClassRegistryStorage();
void DestroyClassRegistryStorage();
