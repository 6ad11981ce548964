#pragma once

#include "Runtime/BaseClasses/PPtrTransfer.h"

#include <cstddef>
#include <cstdint>

class Object;

// Where an object lives in serialized files: file index 0 is the file being
// written or read, 1 and up its external references; the path ID is the
// object's local identifier in that file. Both 0 for no object.
struct FileReference
{
    int32_t fileIndex = 0;
    int64_t pathID = 0;
};

// Object lookup by instance ID (0 means no object).

// Main thread: the registry without its lock, else a load from the object's file.
Object* DereferenceInstanceID(int32_t instanceID);
// As DereferenceInstanceID, but null unless the object's class is classID or derives from it.
Object* DereferenceInstanceIDOfClass(int32_t instanceID, int32_t classID);
// Null for IDs of 0 or below: run-time objects are never loaded from files.
Object* LoadObjectByInstanceID(int32_t instanceID);
// For transfer routines that resolve references while reading; on the
// loading thread this may produce a pending object, never read one.
Object* ResolveInstanceIDDuringLoad(int32_t instanceID, bool onLoadingThread);
// The same, with the object's class ID where the loading thread knows it without reading the object (-1
// where not, and always off the loading thread).
Object* ResolveInstanceIDDuringLoad(int32_t instanceID, bool onLoadingThread, int32_t& classID);
// Never starts a load. With bit 0 of flags (loading thread) the registry is
// read under its lock, then the loaded pending objects are asked.
Object* FindObjectForLoading(int32_t instanceID, uint32_t flags);
constexpr uint32_t kFindOnLoadingThread = 0x1;

// The hooks of the serialization passes; without a persistent manager
// nothing belongs to a file and both answers are 0.
void InstanceIDToFileReference(int32_t instanceID, FileReference& reference);
void FileReferenceToInstanceID(const FileReference& reference, int32_t& instanceID);

// A live registered object, or a stored object the persistent manager can load.
bool InstanceIDExists(int32_t instanceID);
// Zeroes every ID already registered, so that a batch load skips them.
void ClearLoadedInstanceIDs(int32_t* instanceIDs, size_t count);

// The serialized type name of a persistent pointer to T: "PPtr<" + class name + ">".
template <typename T> struct PPtrTypeName;
#define ORVEL_PPTR_TYPE_NAME(Type, className)                                                                \
    template <> struct PPtrTypeName<Type>                                                                    \
    {                                                                                                        \
        static constexpr const char* kName = "PPtr<" className ">";                                          \
    };

// A persistent pointer: only the target's instance ID. It never owns its
// target and stays valid after the target is destroyed (it then resolves to
// null, or to the object reloaded from its file). In a serialized file it is
// a FileReference; in memory-only passes the file-ID field carries the ID.
template <typename T> class PPtr
{
public:
    PPtr() = default;
    explicit PPtr(int32_t instanceID) : m_InstanceID(instanceID) {}

    int32_t GetInstanceID() const { return m_InstanceID; }
    void SetInstanceID(int32_t instanceID) { m_InstanceID = instanceID; }
    bool IsNull() const { return m_InstanceID == 0; }

    // Does not check the class of what it finds: the ID was stored for a T.
    T* Dereference() const { return static_cast<T*>(DereferenceInstanceID(m_InstanceID)); }
    T* operator->() const { return Dereference(); }

    bool operator==(const PPtr&) const = default;

    static const char* GetTypeString() { return PPtrTypeName<T>::kName; }
    template <typename TransferFunction> void Transfer(TransferFunction& transfer)
    {
        TransferPPtr(m_InstanceID, transfer);
    }

private:
    int32_t m_InstanceID = 0;
};
static_assert(sizeof(PPtr<Object>) == 4);

class EditorExtension;
class NamedObject;
class MonoBehaviour;
class MonoScript;
class Texture2D;
namespace Orvel
{
class GameObject;
class Component;
} // namespace Orvel

ORVEL_PPTR_TYPE_NAME(Object, "Object")
ORVEL_PPTR_TYPE_NAME(EditorExtension, "EditorExtension")
ORVEL_PPTR_TYPE_NAME(NamedObject, "NamedObject")
ORVEL_PPTR_TYPE_NAME(Orvel::GameObject, "GameObject")
ORVEL_PPTR_TYPE_NAME(Orvel::Component, "Component")
ORVEL_PPTR_TYPE_NAME(MonoBehaviour, "MonoBehaviour")
ORVEL_PPTR_TYPE_NAME(MonoScript, "MonoScript")
ORVEL_PPTR_TYPE_NAME(Texture2D, "Texture2D")
