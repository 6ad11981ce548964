#pragma once

#include "Runtime/Core/Strings/String.h"

#include <cstddef>
#include <cstdint>

class Object;
struct FileReference;

// What object lookup asks of the persistent manager, which knows the objects
// stored in serialized files. The persistent manager implements it and
// installs itself; until one is installed, no instance ID belongs to a file.
// Callers hold no lock: each operation takes the manager's own locks.
class PersistentManagerInterface
{
public:
    virtual ~PersistentManagerInterface() = default;

    // Integrates a pending object read by the loading thread, or reads the
    // object from its file; null (after logging) when called during a load.
    virtual Object* LoadObject(int32_t instanceID) = 0;
    // Loading thread: the registry, the pending-load table, else a produced, not yet read object.
    virtual Object* FindOrProduceObjectForLoading(int32_t instanceID) = 0;
    // The same, with the object's class ID where the manager knows it without reading the object (-1
    // where not), so that a reference's class is checked without touching an object not read yet.
    virtual Object* FindOrProduceObjectAndClassForLoading(int32_t instanceID, int32_t& classID)
    {
        classID = -1;
        return FindOrProduceObjectForLoading(instanceID);
    }
    // The pending-load table, entries marked loaded only; never starts a load.
    virtual Object* FindLoadedPendingObject(int32_t instanceID) = 0;
    // Relative to the file being written; both fields 0 for IDs that belong to no file.
    virtual void InstanceIDToFileReference(int32_t instanceID, FileReference& reference) = 0;
    // Relative to the file being read; allocates IDs for objects not yet known.
    virtual void FileReferenceToInstanceID(const FileReference& reference, int32_t& instanceID) = 0;
    // The ID maps to a stored object whose class is registered and not abstract.
    virtual bool IsObjectAvailable(int32_t instanceID) = 0;

    // What the start-up loading of the global managers asks of files; the
    // defaults are those of a manager without files.
    // The instance ID of a stored object, allocated when not yet known.
    virtual int32_t InstanceIDForPathAndLocalID(const char* /*path*/, int64_t /*localID*/) { return 0; }
    // After an opening attempt: the too-new, unknown-error or not-found text, or the damage of an object
    // read so far (it did not match its stored size); empty when it opened and all fit.
    virtual String GetLoadError(const char* /*path*/) { return String(); }
    // Reads the objects not loaded yet in one batch, as the loading thread does.
    virtual void LoadObjects(const int32_t* /*instanceIDs*/, size_t /*count*/) {}
    // 0 success, 1 the file is missing or does not open (logged with its path).
    virtual int32_t LoadFileCompletely(const char* /*path*/) { return 1; }
    // File-object IDs continue above 10000 and run-time IDs below -10000.
    virtual void ReserveLowInstanceIDs() {}
};

// Null until the persistent manager installs itself; pass null to uninstall.
void SetPersistentManagerInterface(PersistentManagerInterface* manager);
PersistentManagerInterface* GetPersistentManagerInterface();
