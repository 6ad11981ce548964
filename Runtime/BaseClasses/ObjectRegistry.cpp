#include "Runtime/BaseClasses/ObjectRegistry.h"

#include "Runtime/BaseClasses/Object.h"
#include "Runtime/BaseClasses/ObjectEvents.h"
#include "Runtime/Core/Callbacks/InitializeAndCleanup.h"
#include "Runtime/Core/Logging/LogString.h"
#include "Runtime/Core/Threads/Mutex.h"

#include <algorithm>
#include <atomic>
#include <cstdio>

namespace
{
constexpr int32_t kFirstInstanceIDCounter = -10;
constexpr int32_t kLowInstanceIDCounter = -10000;
constexpr size_t kInstanceIDMapEntries = 131072;

// Atomic because the loading thread may draw a new ID under the lock while
// the main thread draws scene handles without it.
std::atomic<int32_t> s_InstanceIDCounter{kFirstInstanceIDCounter};
InstanceIDMap* s_InstanceIDMap = nullptr;
// Changed under the lock; read without it by main-thread code that compares two readings.
std::atomic<uint64_t> s_Registrations{0};
std::atomic<uint64_t> s_Unregistrations{0};
size_t s_ObjectsLeftAtCleanup = 0;
bool s_DestroyImmediateDisallowed = false;
ForgetPersistentObjectFunction s_ForgetPersistentObject = nullptr;

Mutex& RegistryLock()
{
    static Mutex s_Lock;
    return s_Lock;
}

int32_t DrawInstanceID()
{
    return s_InstanceIDCounter.fetch_sub(2, std::memory_order_relaxed) - 2;
}

// Visits the registered objects deriving from classID in the map's order.
// The test reads each object's class: a scan of every object misses the cache
// on each one, so the objects a few entries ahead are fetched meanwhile.
template <typename Visit> void ForEachObjectOfType(int32_t classID, Visit visit)
{
    constexpr size_t kAhead = 16;
    InstanceIDMap::value_type pending[kAhead];
    size_t count = 0;
    s_InstanceIDMap->ForEach(
        [&](const InstanceIDMap::value_type& entry)
        {
            __builtin_prefetch(entry.second);
            InstanceIDMap::value_type& slot = pending[count % kAhead];
            if (count >= kAhead && slot.second->IsDerivedFrom(classID))
                visit(slot);
            slot = entry;
            ++count;
        });
    for (size_t i = count > kAhead ? count - kAhead : 0; i < count; ++i)
        if (pending[i % kAhead].second->IsDerivedFrom(classID))
            visit(pending[i % kAhead]);
}

// Puts results appended in the map's order into ascending instance-ID order.
// That order is positive even IDs ascending, negative even IDs descending,
// then odd IDs unordered: only the (rare) odd ones need sorting.
template <typename T, typename Key> void SortByInstanceID(dynamic_array<T>& output, size_t first, Key key)
{
    const auto less = [key](const T& a, const T& b) { return key(a) < key(b); };
    T* begin = output.begin() + first;
    T* end = output.end();
    T* negative = std::find_if(begin, end, [key](const T& t) { return key(t) < 0 || (key(t) & 1) != 0; });
    T* odd = std::find_if(negative, end, [key](const T& t) { return (key(t) & 1) != 0; });
    std::reverse(negative, odd);
    std::rotate(begin, negative, odd);
    if (odd != end)
    {
        std::sort(odd, end, less);
        std::inplace_merge(begin, odd, end, less);
    }
    // Should the map's order ever change, the result stays sorted.
    if (!std::is_sorted(begin, end, less))
        std::sort(begin, end, less);
}

void SetUpRegistry(void*)
{
    InitializeObjectRegistry();
}

void CleanUpRegistry(void*)
{
    CleanupObjectRegistry();
}

const InitializeAndCleanupRegistration s_RegistryRegistration(&SetUpRegistry, &CleanUpRegistry);
} // namespace

void InitializeObjectRegistry()
{
    if (s_InstanceIDMap != nullptr)
        return;
    s_InstanceIDCounter.store(kFirstInstanceIDCounter);
    CreateClassRegistryStorage();
    s_InstanceIDMap = OrvelNew<InstanceIDMap>(kMemBaseObject, kInstanceIDMapEntries);
}

void CleanupObjectRegistry()
{
    if (s_InstanceIDMap == nullptr)
        return;
    s_ObjectsLeftAtCleanup = s_InstanceIDMap->size();
    OrvelDelete(s_InstanceIDMap, kMemBaseObject);
    s_InstanceIDMap = nullptr;
    DestroyClassRegistryStorage();
}

size_t GetObjectsLeftAtRegistryCleanup()
{
    return s_ObjectsLeftAtCleanup;
}

InstanceIDMap* GetInstanceIDMap()
{
    return s_InstanceIDMap;
}

uint64_t GetObjectRegistrationCount()
{
    return s_Registrations.load(std::memory_order_relaxed);
}

uint64_t GetObjectUnregistrationCount()
{
    return s_Unregistrations.load(std::memory_order_relaxed);
}

void LockObjectRegistry()
{
    RegistryLock().Lock();
}

void UnlockObjectRegistry()
{
    RegistryLock().Unlock();
}

Object* Object::RegisterWithNewInstanceID(Object* object)
{
    Mutex::AutoLock lock(RegistryLock());
    // An object registered already (Produce registers one made with ID 0) moves to its new ID: left under
    // the old one too, a walk of the registry would reach it there after it is destroyed.
    if (s_InstanceIDMap->EraseIfHolds(object->m_InstanceID, object))
        s_Unregistrations.fetch_add(1, std::memory_order_relaxed);
    object->m_InstanceID = DrawInstanceID();
    object->CacheClassID();
    InsertIntoRegistry(object);
    return object;
}

int32_t Object::NextInstanceID()
{
    return DrawInstanceID();
}

void Object::InsertIntoRegistry(Object* object)
{
    auto [entry, inserted] = s_InstanceIDMap->Insert(object->m_InstanceID, object);
    if (inserted)
        s_Registrations.fetch_add(1, std::memory_order_relaxed);
    if (!inserted && entry->second != object)
    {
        // The live object keeps its entry; the newcomer stays unregistered.
        char text[96];
        snprintf(text, sizeof(text), "An object is already registered under instance ID %d",
                 int(object->m_InstanceID));
        ORVEL_LOG_ERROR(text);
    }
}

void Object::RegisterLoadedObject(Object* object)
{
    Mutex::AutoLock lock(RegistryLock());
    InsertIntoRegistry(object);
}

void Object::RegisterLoadedObjectUnlocked(Object* object)
{
    object->CacheClassID();
    InsertIntoRegistry(object);
}

void Object::LowerInstanceIDCounter()
{
    int32_t current = s_InstanceIDCounter.load(std::memory_order_relaxed);
    while (
        current >= kLowInstanceIDCounter + 1 &&
        !s_InstanceIDCounter.compare_exchange_weak(current, kLowInstanceIDCounter, std::memory_order_relaxed))
    {
    }
}

void Object::FindInstanceIDsOfType(int32_t classID, dynamic_array<int32_t>& output, bool sorted)
{
    const size_t first = output.size();
    ForEachObjectOfType(classID,
                        [&output](const InstanceIDMap::value_type& entry) { output.push_back(entry.first); });
    if (sorted)
        SortByInstanceID(output, first, [](int32_t id) { return id; });
}

void Object::FindObjectsOfType(int32_t classID, dynamic_array<Object*>& output, bool sorted)
{
    const size_t first = output.size();
    ForEachObjectOfType(classID, [&output](const InstanceIDMap::value_type& entry)
                        { output.push_back(entry.second); });
    if (sorted)
        SortByInstanceID(output, first, [](const Object* o) { return o->GetInstanceID(); });
}

void Object::CleanupBeforeDelete(Object* object)
{
    if ((object->m_Bits & (kNotifyingDestroyBit | kCleanedUpBit)) != 0)
        return;
    object->m_Bits |= kNotifyingDestroyBit | kCleanedUpBit;

    // Each listener leaves the list before it is told, so that one listener
    // removing a later one keeps that one from running; listeners may also
    // destroy other objects. None can be added meanwhile.
    while (ObjectEventNode* node = object->m_EventListeners)
    {
        object->m_EventListeners = node->next;
        node->next = nullptr;
        node->callback(node->userData, object, kObjectWillDestroyEvent);
        ReleaseEventNodes(node);
    }
    object->m_Bits &= ~kNotifyingDestroyBit;

    // An object refused at registration must not take the entry of the live
    // object that holds its ID.
    if (s_InstanceIDMap->EraseIfHolds(object->m_InstanceID, object))
        s_Unregistrations.fetch_add(1, std::memory_order_relaxed);
    object->PrepareForDestroy();
    object->m_InstanceID = 0;
    // The wrapper keeps its instance ID: scripts key tables by it and compare
    // wrappers by it, so a destroyed object stays the same key; unbinding
    // clears only its native pointer.
    if (object->m_ScriptingObject != nullptr)
        object->BindScriptingObject(nullptr);
}

void DestroyObjectInstance(Object* object)
{
    if (object == nullptr)
        return;
    if (object->IsPersistent() && s_ForgetPersistentObject != nullptr)
        s_ForgetPersistentObject(object->GetInstanceID(), 1);
    Mutex::AutoLock lock(RegistryLock());
    DeleteObjectLocked(object);
}

void DestroyObjectByInstanceID(int32_t instanceID)
{
    if (s_ForgetPersistentObject != nullptr)
        s_ForgetPersistentObject(instanceID, 0);
    Mutex::AutoLock lock(RegistryLock());
    DeleteObjectLocked(s_InstanceIDMap->FindObject(instanceID));
}

void DeleteObjectLocked(Object* object)
{
    // A listener that destroys the object it is being told about changes nothing.
    if (object == nullptr || (object->m_Bits & Object::kNotifyingDestroyBit) != 0)
        return;
    Object::CleanupBeforeDelete(object);
    DeleteUnregisteredObject(object);
}

void DeleteUnregisteredObject(Object* object)
{
    if (object == nullptr)
        return;
    const int32_t label = object->GetMemoryLabel();
    object->~Object();
    FreeWithLabel(object, label);
}

void SetDestroyImmediateDisallowed(bool disallowed)
{
    s_DestroyImmediateDisallowed = disallowed;
}

bool IsDestroyImmediateDisallowed()
{
    return s_DestroyImmediateDisallowed;
}

void SetForgetPersistentObjectFunction(ForgetPersistentObjectFunction function)
{
    s_ForgetPersistentObject = function;
}
