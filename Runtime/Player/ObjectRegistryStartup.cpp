#include "Runtime/Player/ObjectRegistryStartup.h"

#include "Runtime/BaseClasses/MessageDispatchTable.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/Core/Callbacks/StartupTables.h"

void SetUpObjectClasses()
{
    RunClassRegistrationList();
    Object::SetUpClassRegistry();
    CreateMessageDispatchTable();
}

void InitializeObjectClasses()
{
    Object::CallClassInitializers();
}

void PostInitializeObjectClasses()
{
    Object::CallClassPostInitializers();
    BuildMessageDispatchTable();
}

void CleanupObjectClasses()
{
    LockObjectRegistry();
    if (InstanceIDMap* map = GetInstanceIDMap())
    {
        // Collected first: a destroyed object may destroy others it owns.
        dynamic_array<int32_t> remaining(kMemTempAlloc);
        for (const auto& entry : *map)
            remaining.push_back(entry.first);
        for (int32_t instanceID : remaining)
            DeleteObjectLocked(map->FindObject(instanceID));
    }
    UnlockObjectRegistry();
    Object::TearDownClassRegistry();
    DestroyMessageDispatchTable();
}
