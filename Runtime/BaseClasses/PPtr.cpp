/*
 * Turns instance IDs into objects and file references into instance IDs and back, asking the
 * registry first and the installed persistent manager second. Main-thread lookups read the
 * registry without its lock and may end in a load; loading-thread lookups take the lock or leave
 * the whole question to the manager. With no manager installed, an ID resolves only while it is
 * registered, and both file-reference conversions give zeros.
 */
#include "Runtime/BaseClasses/PPtr.h"

#include "Runtime/BaseClasses/Object.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/BaseClasses/PersistentManagerInterface.h"

#include <atomic>

namespace
{
// The release store and acquire load pair up, so a thread that sees the pointer also sees the
// manager as it was set up before being installed.
std::atomic<PersistentManagerInterface*> s_PersistentManager{nullptr};

// The caller holds the registry lock, or is the main thread.
Object* FindRegistered(int32_t instanceID)
{
    InstanceIDMap* map = GetInstanceIDMap();
    // Outside registry set-up and clean-up the map is null and every ID counts as not found.
    return map != nullptr ? map->FindObject(instanceID) : nullptr;
}

Object* FindRegisteredLocked(int32_t instanceID)
{
    LockObjectRegistry();
    Object* object = FindRegistered(instanceID);
    UnlockObjectRegistry();
    return object;
}
} // namespace

void SetPersistentManagerInterface(PersistentManagerInterface* manager)
{
    s_PersistentManager.store(manager, std::memory_order_release);
}

PersistentManagerInterface* GetPersistentManagerInterface()
{
    return s_PersistentManager.load(std::memory_order_acquire);
}

Object* DereferenceInstanceID(int32_t instanceID)
{
    if (instanceID == 0)
        return nullptr;
    // A registered object is returned as it is and never loaded again. A miss on a run-time ID
    // such as -12 ends as null, because only positive IDs reach the manager.
    if (Object* object = FindRegistered(instanceID))
        return object;
    return LoadObjectByInstanceID(instanceID);
}

Object* DereferenceInstanceIDOfClass(int32_t instanceID, int32_t classID)
{
    Object* object = DereferenceInstanceID(instanceID);
    // The class is tested after the lookup, so a mismatch gives null even though the object may
    // just have been loaded.
    if (object == nullptr || !IsDerivedFromClassID(object->GetClassID(), classID))
        return nullptr;
    return object;
}

Object* LoadObjectByInstanceID(int32_t instanceID)
{
    if (instanceID <= 0)
        return nullptr;
    PersistentManagerInterface* manager = GetPersistentManagerInterface();
    return manager != nullptr ? manager->LoadObject(instanceID) : nullptr;
}

Object* ResolveInstanceIDDuringLoad(int32_t instanceID, bool onLoadingThread)
{
    if (!onLoadingThread)
        return DereferenceInstanceID(instanceID);
    if (instanceID == 0)
        return nullptr;
    PersistentManagerInterface* manager = GetPersistentManagerInterface();
    return manager != nullptr ? manager->FindOrProduceObjectForLoading(instanceID)
                              : FindRegisteredLocked(instanceID);
}

Object* ResolveInstanceIDDuringLoad(int32_t instanceID, bool onLoadingThread, int32_t& classID)
{
    // Set before any branch, so paths that never learn the class, such as the main thread's,
    // report -1.
    classID = -1;
    if (!onLoadingThread || instanceID == 0)
        return ResolveInstanceIDDuringLoad(instanceID, onLoadingThread);
    PersistentManagerInterface* manager = GetPersistentManagerInterface();
    return manager != nullptr ? manager->FindOrProduceObjectAndClassForLoading(instanceID, classID)
                              : FindRegisteredLocked(instanceID);
}

Object* FindObjectForLoading(int32_t instanceID, uint32_t flags)
{
    if ((flags & kFindOnLoadingThread) == 0)
        return DereferenceInstanceID(instanceID);
    if (instanceID == 0)
        return nullptr;
    // The registry lock is released again before the manager is asked, since the manager takes its
    // own locks.
    if (Object* object = FindRegisteredLocked(instanceID))
        return object;
    PersistentManagerInterface* manager = GetPersistentManagerInterface();
    return manager != nullptr ? manager->FindLoadedPendingObject(instanceID) : nullptr;
}

void InstanceIDToFileReference(int32_t instanceID, FileReference& reference)
{
    // Cleared first, so a reused reference keeps no old values when the ID is 0 or no manager is
    // installed.
    reference = FileReference{};
    PersistentManagerInterface* manager = GetPersistentManagerInterface();
    if (instanceID != 0 && manager != nullptr)
        manager->InstanceIDToFileReference(instanceID, reference);
}

void FileReferenceToInstanceID(const FileReference& reference, int32_t& instanceID)
{
    instanceID = 0;
    PersistentManagerInterface* manager = GetPersistentManagerInterface();
    if (manager != nullptr)
        manager->FileReferenceToInstanceID(reference, instanceID);
}

bool InstanceIDExists(int32_t instanceID)
{
    if (instanceID == 0)
        return false;
    if (FindRegisteredLocked(instanceID) != nullptr)
        return true;
    PersistentManagerInterface* manager = GetPersistentManagerInterface();
    return manager != nullptr && manager->IsObjectAvailable(instanceID);
}

void ClearLoadedInstanceIDs(int32_t* instanceIDs, size_t count)
{
    // One lock spans the whole batch. Entries are zeroed in place and the array is not compacted:
    // with only 4 registered, {4, 0, 7} becomes {0, 0, 7}.
    LockObjectRegistry();
    for (size_t i = 0; i < count; ++i)
    {
        if (instanceIDs[i] != 0 && FindRegistered(instanceIDs[i]) != nullptr)
            instanceIDs[i] = 0;
    }
    UnlockObjectRegistry();
}
