#pragma once

#include "Runtime/BaseClasses/ScriptingHandles.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Memory/MemoryLabel.h"
#include "Runtime/Core/Memory/MemoryManager.h"

#include <cstdint>
#include <string>

class BinaryStreamWriter;
class BinaryStreamReader;
class PPtrRemapper;
class TypeTreeBuilder;
class SwappedBinaryStreamReader;
class TolerantBinaryReader;
class Object;

// How an object comes to life; passed through every constructor and factory.
enum CreationMode : int32_t
{
    kCreationModeNormal = 0,         // main thread, registered under the registry lock
    kCreationModeLoadingThread = 1,  // loading thread; the persistent manager registers it later
    kCreationModeRegistryLocked = 2, // the caller already holds the registry lock
};

// Codes passed to event listeners.
enum ObjectEventCode : int32_t
{
    kObjectBecameVisibleEvent = 0,
    kObjectBecameInvisibleEvent = 1,
    kObjectWillDestroyEvent = 2,
    kObjectAnimatorClearEvent = 3,
};

using ObjectEventCallback = void (*)(void* userData, Object* sender, int32_t eventCode);
struct ObjectEventNode;

// Creates an unregistered object of a class (instance ID 0), or null.
using ObjectFactory = Object* (*)(int32_t label, CreationMode mode);
using ClassCallback = void (*)();

// What the class registry knows about one class.
struct ClassInfo
{
    const ClassInfo* base; // null for Object and for a class whose base was not registered first
    ObjectFactory factory; // null for Object; abstract classes have one that answers null
    int32_t classID;
    const char* className;
    int32_t size;
    bool isAbstract;
};

// The derivation matrix is square with this width: every class ID of this
// build is below it, and type tests index it directly.
constexpr int32_t kClassIDMatrixWidth = 327;

// Published by Object::SetUpClassRegistry; null and 0 until then.
extern const uint32_t* gClassDerivationMatrix;
extern int32_t gClassDerivationWidth;
// Changes each time the derivation data is built or dropped, so that what was
// derived from an earlier class set is known to be stale (a matrix built
// again may sit at the old address).
extern uint32_t gClassDerivationGeneration;

// Whether class `classID` is class `baseClassID` or derives from it. IDs
// outside the matrix (unregistered, -1 from a failed name lookup) answer false.
inline bool IsDerivedFromClassID(int32_t classID, int32_t baseClassID)
{
    const uint32_t width = static_cast<uint32_t>(gClassDerivationWidth);
    if (static_cast<uint32_t>(classID) >= width || static_cast<uint32_t>(baseClassID) >= width)
        return false;
    const uint32_t bit = static_cast<uint32_t>(classID) * width + static_cast<uint32_t>(baseClassID);
    return (gClassDerivationMatrix[bit >> 5] >> (bit & 31)) & 1u;
}

// The base of every native engine object: its instance ID, memory label,
// hide flags and cached class ID, its event listeners and its managed wrapper.
// Objects are created by Object::Produce (or a constructor followed by
// Object::RegisterWithNewInstanceID) and destroyed by DestroyObjectInstance.
class Object
{
public:
    static constexpr int32_t kClassID = 0;
    static constexpr uint32_t kHideFlagsMask = 0x3f;

    Object(int32_t label, CreationMode mode);
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    // Called after the object left the registry and before its destructor.
    virtual void PrepareForDestroy() {}
    // Called once fields are set, with the caller's load mode (4 after creation from code).
    virtual void AfterLoad(int32_t /*mode*/) {}
    virtual void AfterLoadThreaded() {}
    virtual void CheckConsistency() {}
    virtual void Reset() {}
    virtual void ResetFull() {}
    // Never null; "" for unnamed objects.
    virtual const char* GetName() const { return ""; }
    virtual void SetName(const char* /*name*/) {}
    virtual bool SkipReferenceScan() const { return false; }
    // Stores the low six bits.
    virtual void SetHideFlags(uint32_t flags);
    virtual size_t GetMemorySize() const { return 0; }
    virtual int32_t GetClassID() const { return kClassID; }
    // Binds a managed wrapper (strong handle) or, with null, unbinds the current one.
    virtual void BindScriptingObject(ScriptingObjectPtr wrapper);
    // Whether the serialized layout depends on the object itself, not only its class.
    virtual bool HasPerObjectLayout(const Object& /*other*/) const { return false; }

    // One entry per serialization pass; Object's own fields are never serialized.
    virtual void VirtualTransferWrite(BinaryStreamWriter& /*transfer*/) {}
    virtual void VirtualTransferRead(BinaryStreamReader& /*transfer*/) {}
    virtual void VirtualTransferRemap(PPtrRemapper& /*transfer*/) {}
    virtual void VirtualTransferTypeTree(TypeTreeBuilder& /*transfer*/) {}
    virtual void VirtualTransferSwappedRead(SwappedBinaryStreamReader& /*transfer*/) {}
    virtual void VirtualTransferSafeRead(TolerantBinaryReader& /*transfer*/) {}

    int32_t GetInstanceID() const { return m_InstanceID; }
    // For the persistent manager, which hands out file-object IDs.
    void SetInstanceID(int32_t instanceID) { m_InstanceID = instanceID; }
    int32_t GetMemoryLabel() const { return static_cast<int32_t>(m_Bits & kLabelMask); }
    uint32_t GetHideFlags() const { return (m_Bits >> kHideFlagsShift) & kHideFlagsMask; }
    bool IsPersistent() const { return (m_Bits & kPersistentBit) != 0; }
    void SetIsPersistent(bool persistent);
    // The class ID cached when the object was registered; read without a virtual call.
    int32_t GetCachedClassID() const { return static_cast<int32_t>(m_Bits >> kClassIDShift); }
    bool IsDerivedFrom(int32_t baseClassID) const
    {
        return IsDerivedFromClassID(GetCachedClassID(), baseClassID);
    }
    uint32_t GetScriptingGCHandle() const { return m_ScriptingGCHandle; }
    ScriptingObjectPtr GetCachedScriptingObject() const { return m_ScriptingObject; }

    // Instance IDs and the registry (the registry lock is recursive).
    static Object* RegisterWithNewInstanceID(Object* object);
    static int32_t NextInstanceID();
    static void InsertIntoRegistry(Object* object);
    static void RegisterLoadedObject(Object* object);
    static void RegisterLoadedObjectUnlocked(Object* object);
    static void LowerInstanceIDCounter();
    static void FindInstanceIDsOfType(int32_t classID, dynamic_array<int32_t>& output, bool sorted);
    static void FindObjectsOfType(int32_t classID, dynamic_array<Object*>& output, bool sorted);
    // Tells the listeners, leaves the registry and unbinds the wrapper; the registry lock is held.
    static void CleanupBeforeDelete(Object* object);

    // Event listeners (main thread only). During SendEvent a callback may remove
    // its own node; during destruction it may add or remove any.
    static void AddEventListener(Object* object, ObjectEventCallback callback, void* userData);
    static void RemoveEventListener(Object* object, ObjectEventCallback callback, void* userData);
    static bool HasEventListener(const Object* object, ObjectEventCallback callback, void* userData);
    static void SendEvent(Object* object, int32_t eventCode);

    // The class registry.
    static void RegisterClass(int32_t classID, int32_t baseClassID, const char* name, int32_t size,
                              ObjectFactory factory, bool isAbstract);
    static const ClassInfo* ClassIDToClassInfo(int32_t classID);
    static const char* ClassNameOfID(int32_t classID);
    static int32_t ClassIDOfName(const char* name);
    static int32_t ClassIDOfNameString(const std::string& name);
    static const char* ClassNameOf(const Object* object);
    static int32_t GetBaseClassID(int32_t classID);
    static void CollectDerivedClassIDs(int32_t classID, dynamic_array<int32_t>& output, bool onlyNonAbstract);
    static Object* Produce(int32_t classID, int32_t instanceID, int32_t label, CreationMode mode);
    static void AddClassRegistration(int32_t classID, ClassCallback registerClass, ClassCallback initialize,
                                     ClassCallback postInitialize, ClassCallback cleanup);
    static void SetUpClassRegistry();
    static void CallClassInitializers();
    static void CallClassPostInitializers();
    static void TearDownClassRegistry();

    // Registers Object itself (class 0); run by the first class that needs its base.
    static void RegisterObjectClass();

private:
    friend void DeleteObjectLocked(Object* object);

    static constexpr uint32_t kLabelMask = 0xfff;
    static constexpr uint32_t kNotifyingDestroyBit = 1u << 12; // listeners are being told of the destruction
    static constexpr uint32_t kCleanedUpBit = 1u << 13;        // CleanupBeforeDelete has run
    static constexpr uint32_t kHideFlagsShift = 14;
    static constexpr uint32_t kPersistentBit = 1u << 20;
    static constexpr uint32_t kClassIDShift = 21;
    static constexpr uint32_t kConstructorClearMask = (1u << kClassIDShift) - 1;

    void CacheClassID();

    int32_t m_InstanceID;
    // Bits 0-11 label, 12-13 destruction state, 14-19 hide flags, 20 persistent, 21-31 class ID.
    uint32_t m_Bits;
    ObjectEventNode* m_EventListeners;
    uint32_t m_ScriptingGCHandle;
    ScriptingObjectPtr m_ScriptingObject;
};

// The object as a T, or null when it is not one. The class ID cached when the
// object was produced or registered answers with one word of the object and
// the derivation matrix; an object without one falls back to its type
// information. T needs a kClassID.
template <typename T> T* ObjectCast(Object* object)
{
    if (object != nullptr && object->IsDerivedFrom(T::kClassID))
        return static_cast<T*>(object);
    return dynamic_cast<T*>(object);
}

// The factory of a concrete class: allocates (alignment 16) under the label and constructs.
template <typename T> Object* ProduceObject(int32_t label, CreationMode mode)
{
    void* memory = AllocateWithLabel(sizeof(T), label, 16, "", __LINE__);
    return memory ? new (memory) T(label, mode) : nullptr;
}

// The factory of an abstract class.
inline Object* ProduceNothing(int32_t, CreationMode)
{
    return nullptr;
}
