// The loading half of the persistent manager: producing objects, reading
// them on either thread, the pending-load table and integration.
#include "Runtime/BaseClasses/AfterLoadQueue.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/BaseClasses/ScriptComponentLoading.h"
#include "Runtime/Core/Logging/LogString.h"
#include "Runtime/Core/Memory/AllocationHeader.h"
#include "Runtime/Core/Memory/SystemMemoryReservation.h"
#include "Runtime/Core/Utilities/Format.h"
#include "Runtime/Serialize/ClassInfoCache.h"
#include "Runtime/Serialize/PersistentManager.h"

#include <algorithm>
#include <array>
#include <climits>
#include <utility>

namespace
{
constexpr const char* kRecursiveLoadError =
    "Recursive Serialization is not supported. You can't dereference a PPtr while loading. (Constructors of "
    "C# "
    "classes may not load objects either eg. EditorGUIUtility.TextContent should be moved to OnEnable. See "
    "stacktrace.)";

// Below this, a load's objects come from the system heap one by one: a reservation's regions are only given
// back when every block in them is freed, which a few long-lived objects of many small loads would prevent.
constexpr size_t kSmallestReservation = 256 * 1024;

// What an object's read adds to it in small blocks (a game object's component list, say), with their
// prefixes.
constexpr size_t kReadBlockBytesPerObject = 64;

// The system memory that count of the file's objects take, from the sizes of its classes and the blocks
// their reads make (the objects loaded are taken to be a fair share of the file's).
size_t EstimateObjectBytes(const SerializedAssetFile& file, int32_t count)
{
    const auto& table = file.GetObjectTable();
    if (table.empty())
        return 0;
    size_t total = 0;
    ClassInfoCache classes;
    for (const auto& [localID, entry] : table)
    {
        const ClassInfo* info = classes.Find(entry.classID);
        if (info != nullptr && info->factory != nullptr && info->size > 0)
            total += (AllocationHeader::SystemSize(size_t(info->size), 16) + 15) / 16 * 16 + 16 +
                     kReadBlockBytesPerObject;
    }
    const size_t bytes = size_t(double(total) * std::min(1.0, double(count) / double(table.size())));
    return bytes >= kSmallestReservation ? bytes : 0;
}

constexpr int32_t kScriptClassID = 115;
constexpr int32_t kScriptComponentClassID = 114;

// How many objects ahead of the one being read the next ones are brought into the cache: each read takes a
// lock, which waits for the misses before it, so without this every object's first touch is a full miss.
constexpr int32_t kReadAhead = 4;

void PrefetchObject(const Object* object)
{
    if (object == nullptr)
        return;
    const char* bytes = reinterpret_cast<const char*>(object);
    for (int line = 0; line < 4; ++line)
        __builtin_prefetch(bytes + line * 64, 1);
}

Object* FindRegisteredLocked(int32_t instanceID)
{
    LockObjectRegistry();
    InstanceIDMap* map = GetInstanceIDMap();
    Object* object = map != nullptr ? map->FindObject(instanceID) : nullptr;
    UnlockObjectRegistry();
    return object;
}
} // namespace

Object* PersistentManager::ProduceObject(SerializedAssetFile& file, int32_t fileIndex, int64_t localID,
                                         int32_t instanceID, CreationMode mode)
{
    int32_t classID = 0;
    int32_t label = 0;
    ScriptTypeReference script{};
    if (!file.GetProduceInfo(localID, &classID, &script, &label))
        return nullptr;
    Object* object = nullptr;
    {
        SystemMemoryReservation::Use use(m_ObjectReservation);
        object = Object::Produce(classID, instanceID, label, mode);
    }
    if (object == nullptr)
    {
        ORVEL_LOG_ERROR(
            Format("Could not produce class with ID %d.\nThis could be caused by a class being stripped "
                   "from the build even though it is needed. Try disabling 'Strip Engine Code' in "
                   "Player Settings.",
                   classID)
                .c_str());
        return nullptr;
    }
    const ScriptComponentLoading* scripts = GetScriptComponentLoading();
    if (script.localID == 0 || scripts == nullptr ||
        !IsDerivedFromClassID(classID, ScriptComponentLoading::kClassID))
        return object;

    int32_t scriptID = 0;
    FileReferenceToInstanceIDInFile(fileIndex, FileReference{script.fileID, script.localID}, scriptID);
    // The managed instance is bound when the component's data is read, where the script asset is
    // looked up: finding it here as well would take the registry lock once more per component.
    scripts->setScriptReference(*object, scriptID);
    return object;
}

Object* PersistentManager::GetOrProducePendingObject(SerializedAssetFile& file, int32_t fileIndex,
                                                     int64_t localID, int32_t instanceID, bool requestRead)
{
    Mutex::AutoLock integration(m_IntegrationLock);
    return GetOrProducePendingObjectLocked(file, fileIndex, localID, instanceID, requestRead);
}

Object* PersistentManager::GetOrProducePendingObjectLocked(SerializedAssetFile& file, int32_t fileIndex,
                                                           int64_t localID, int32_t instanceID,
                                                           bool requestRead)
{
    if (PendingLoadEntry* found = m_Pending.Find(instanceID))
    {
        if (requestRead)
            found->readRequested = true;
        return found->object;
    }
    Object* object = ProduceObject(file, fileIndex, localID, instanceID, kCreationModeLoadingThread);
    if (object == nullptr)
        return nullptr;
    PendingLoadEntry entry;
    entry.object = object;
    entry.classID = object->GetCachedClassID();
    entry.readRequested = requestRead;
    if (!m_Pending.Insert(instanceID, entry))
    {
        // Only out of memory: an object nobody tracks would never be integrated or freed.
        DeleteUnregisteredObject(object);
        return nullptr;
    }
    return object;
}

void PersistentManager::ReadPendingObject(SerializedAssetFile& file, int32_t fileIndex, int64_t localID,
                                          int32_t instanceID, Object& object, bool persistent)
{
    const TypeTree* tree = nullptr;
    bool tolerant = false;
    ReadObjectData(file, fileIndex, localID, persistent, object, &tree, &tolerant);
    MarkPendingObjectLoaded(instanceID, tree, tolerant);
}

// A script component takes its class from its script as its data is read, and reads its fields into an
// instance of it. A script only produced so far has no class yet, so the component's stored fields would
// be skipped, and so would a reference to another script component of that script: reads cannot nest, so
// the script is read after the component, and the component once more. Each round reads a script not read
// before, so the rounds end.
void PersistentManager::ReadObjectData(SerializedAssetFile& file, int32_t fileIndex, int64_t localID,
                                       bool persistent, Object& object, const TypeTree** storedTree,
                                       bool* tolerantRead)
{
    const bool scriptComponent = IsDerivedFromClassID(object.GetCachedClassID(), kScriptComponentClassID);
    for (;;)
    {
        m_UnreadScript = 0;
        m_CurrentFile = fileIndex;
        file.ReadObject(localID, 1, persistent, storedTree, tolerantRead, object);
        m_CurrentFile = -1;
        const int32_t script = std::exchange(m_UnreadScript, 0);
        if (script == 0 || !scriptComponent)
            return;
        if (LoadObjectFromFile(script) == nullptr || FindLoadedPendingObject(script) == nullptr)
            return;
    }
}

void PersistentManager::MarkPendingObjectLoaded(int32_t instanceID, const TypeTree* storedTree,
                                                bool tolerantRead)
{
    Mutex::AutoLock integration(m_IntegrationLock);
    PendingLoadEntry* found = m_Pending.Find(instanceID);
    if (found == nullptr)
        return;
    found->object->AfterLoadThreaded();
    found->storedTree = storedTree;
    found->tolerantRead = tolerantRead;
    found->loaded = true;
}

void PersistentManager::MarkPendingObjectsLoaded(const ReadRecord* records, size_t count)
{
    Mutex::AutoLock integration(m_IntegrationLock);
    for (size_t i = 0; i < count; ++i)
    {
        PendingLoadEntry* found = m_Pending.Find(records[i].instanceID);
        if (found == nullptr)
            continue;
        found->storedTree = records[i].storedTree;
        found->tolerantRead = records[i].tolerantRead;
        found->loaded = true;
    }
}

Object* PersistentManager::LoadObjectFromFile(int32_t instanceID)
{
    Mutex::AutoLock lock(m_MainLock);
    {
        Mutex::AutoLock integration(m_IntegrationLock);
        PendingLoadEntry* found = m_Pending.Find(instanceID);
        if (found != nullptr && found->readRequested)
            return found->object;
    }
    FileObjectKey key;
    if (!m_Remapper.InstanceIDToKey(instanceID, key))
        return nullptr;
    SerializedAssetFile* file = GetFileForObject(key.serializedFileIndex, key.localObjectID);
    if (file == nullptr)
        return nullptr;
    Object* object =
        GetOrProducePendingObject(*file, key.serializedFileIndex, key.localObjectID, instanceID, true);
    if (object != nullptr)
        ReadPendingObject(*file, key.serializedFileIndex, key.localObjectID, instanceID, *object, true);
    return object;
}

Object* PersistentManager::IntegratePendingObject(int32_t instanceID)
{
    PendingLoadEntry* found = m_Pending.Find(instanceID);
    if (found == nullptr || !found->loaded)
    {
        m_IntegrationLock.Unlock();
        return nullptr;
    }
    Object* object = found->object;
    m_Pending.Erase(instanceID);
    Object::RegisterLoadedObject(object);
    m_IntegrationLock.Unlock();
    object->AfterLoad(3);
    return object;
}

Object* PersistentManager::LoadObject(int32_t instanceID)
{
    m_IntegrationLock.Lock();
    if (Object* integrated = IntegratePendingObject(instanceID))
        return integrated;

    Mutex::AutoLock lock(m_MainLock);
    if (m_CurrentFile != -1)
    {
        ORVEL_LOG_ERROR(kRecursiveLoadError);
        return nullptr;
    }
    // Integrated while this thread waited for the lock, or asked for directly: never read a second copy.
    if (Object* registered = FindRegisteredLocked(instanceID))
        return registered;
    Object* object = LoadObjectFromFile(instanceID);
    if (object != nullptr)
        IntegrateAllPendingObjects();
    return object;
}

void PersistentManager::ReadUnreadPendingObjects()
{
    dynamic_array<int32_t> unread(kMemTempAlloc);
    unread.reserve(100);
    for (;;)
    {
        unread.clear();
        {
            Mutex::AutoLock integration(m_IntegrationLock);
            m_Pending.ForEach(
                [&](int32_t instanceID, const PendingLoadEntry& entry)
                {
                    if (!entry.readRequested)
                        unread.push_back(instanceID);
                });
        }
        if (unread.empty())
            return;
        for (int32_t instanceID : unread)
        {
            // A placeholder that cannot be read (its object vanished from the file) must not loop forever.
            if (LoadObjectFromFile(instanceID) == nullptr)
            {
                Mutex::AutoLock integration(m_IntegrationLock);
                PendingLoadEntry* found = m_Pending.Find(instanceID);
                if (found != nullptr && !found->readRequested)
                {
                    DeleteUnregisteredObject(found->object);
                    m_Pending.Erase(instanceID);
                }
            }
        }
    }
}

void PersistentManager::TakePendingObjects(AfterLoadQueue& queue)
{
    Mutex::AutoLock integration(m_IntegrationLock);
    queue.Reserve(m_Pending.size());
    m_Pending.ForEach([&](int32_t instanceID, const PendingLoadEntry& entry)
                      { queue.Add(entry.object, instanceID, entry.classID); });
    m_Pending.Clear();
}

void PersistentManager::TakePendingObjectsByID(const int32_t* instanceIDs, size_t count,
                                               AfterLoadQueue& queue)
{
    // The objects of a file are of a handful of classes: each class's queue is found once per hand-over.
    std::array<int8_t, kClassIDMatrixWidth> queues;
    queues.fill(-1);
    Mutex::AutoLock integration(m_IntegrationLock);
    queue.Reserve(count);
    for (size_t i = 0; i < count; ++i)
    {
        PendingLoadEntry taken;
        if (!m_Pending.Take(instanceIDs[i], taken))
            continue;
        const bool known = uint32_t(taken.classID) < queues.size();
        int queueIndex = known ? queues[size_t(taken.classID)] : -1;
        if (queueIndex < 0)
            queueIndex = AfterLoadQueue::QueueOfClassID(taken.classID);
        if (known)
            queues[size_t(taken.classID)] = int8_t(queueIndex);
        queue.AddToQueue(queueIndex, taken.object, instanceIDs[i], taken.classID);
    }
}

void PersistentManager::IntegratePendingObjects()
{
    AfterLoadQueue queue(kMemTempAlloc);
    TakePendingObjects(queue);
    queue.RegisterObjects();
    queue.AfterLoadAllSortedByID();
}

void PersistentManager::IntegrateAllPendingObjects()
{
    // The caller holds the main lock, so no other thread adds entries meanwhile; the
    // after-load calls run without the integration lock, which they may need themselves.
    Mutex::AutoLock lock(m_MainLock);
    while (GetPendingObjectCount() != 0)
    {
        ReadUnreadPendingObjects();
        IntegratePendingObjects();
    }
}

size_t PersistentManager::GetPendingObjectCount()
{
    Mutex::AutoLock integration(m_IntegrationLock);
    return m_Pending.size();
}

void PersistentManager::ClearAlreadyLoadedIDs(int32_t* instanceIDs, size_t count)
{
    {
        Mutex::AutoLock integration(m_IntegrationLock);
        for (size_t i = 0; i < count; ++i)
        {
            if (m_Pending.Find(instanceIDs[i]) != nullptr)
                instanceIDs[i] = 0;
        }
    }
    ClearLoadedInstanceIDs(instanceIDs, count);
}

void PersistentManager::LoadObjects(const int32_t* instanceIDs, size_t count)
{
    LoadProgress progress;
    LoadObjectsThreaded(instanceIDs, count, progress);
}

void PersistentManager::LoadObjectsThreaded(const int32_t* instanceIDs, size_t count, LoadProgress& progress)
{
    if (count == 0)
        return;
    Mutex::AutoLock lock(m_MainLock);
    dynamic_array<int32_t> ids(kMemTempAlloc);
    ids.assign(instanceIDs, instanceIDs + count);
    ClearAlreadyLoadedIDs(ids.data(), ids.size());
    for (int32_t instanceID : ids)
    {
        progress.Advance();
        FileObjectKey key;
        if (instanceID == 0 || !m_Remapper.InstanceIDToKey(instanceID, key))
            continue;
        SerializedAssetFile* file = GetFileForObject(key.serializedFileIndex, key.localObjectID);
        if (file == nullptr)
            continue;
        // Read already when it is asked for twice, or as the script of a component read before it.
        if (FindLoadedPendingObject(instanceID) != nullptr)
            continue;
        Object* object =
            GetOrProducePendingObject(*file, key.serializedFileIndex, key.localObjectID, instanceID, true);
        if (object == nullptr)
            continue;
        ReadPendingObject(*file, key.serializedFileIndex, key.localObjectID, instanceID, *object, true);
        progress.Notify(&object, 1);
    }
    ReadUnreadPendingObjects();
}

bool PersistentManager::LoadingTable::Span(const int32_t* instanceIDs, int32_t count)
{
    int32_t lowest = INT32_MAX;
    int32_t highest = INT32_MIN;
    for (int32_t k = 0; k < count; ++k)
    {
        // File objects have positive even IDs; anything else keeps the table off.
        if (instanceIDs[k] == 0)
            continue;
        if (instanceIDs[k] < 0 || (instanceIDs[k] & 1) != 0)
            return false;
        lowest = std::min(lowest, instanceIDs[k]);
        highest = std::max(highest, instanceIDs[k]);
    }
    if (lowest > highest)
        return false;
    const int64_t span = (int64_t(highest) - lowest) / 2 + 1;
    if (span > 4 * int64_t(count) + 1024)
        return false;
    first = lowest;
    if (!entries.resize(static_cast<size_t>(span), Entry{}))
        return false;
    filledBy.store(Thread::GetCurrentThreadID(), std::memory_order_relaxed);
    return true;
}

void PersistentManager::ProduceFileObjects(SerializedAssetFile& file, int32_t fileIndex,
                                           const int64_t* localIDs, const int32_t* instanceIDs, int32_t count,
                                           Object** objects, dynamic_array<int32_t>& scripts,
                                           SystemMemoryReservation& reservation)
{
    // Small enough that the main thread's integration never waits long for the lock.
    constexpr int32_t kBatch = 256;
    const bool table = m_LoadingObjects.Span(instanceIDs, count);
    m_ObjectReservation = &reservation;
    for (int32_t first = 0; first < count; first += kBatch)
    {
        const int32_t end = std::min(count, first + kBatch);
        Mutex::AutoLock integration(m_IntegrationLock);
        for (int32_t k = first; k < end; ++k)
        {
            objects[k] = nullptr;
            if (instanceIDs[k] == 0)
                continue;
            objects[k] = GetOrProducePendingObjectLocked(file, fileIndex, localIDs[k], instanceIDs[k], true);
            if (objects[k] == nullptr)
                continue;
            const int32_t classID = objects[k]->GetCachedClassID();
            if (table)
                m_LoadingObjects.entries[size_t(instanceIDs[k] - m_LoadingObjects.first) / 2] =
                    LoadingTable::Entry{objects[k], classID};
            if (classID == kScriptClassID)
                scripts.push_back(k);
        }
    }
    m_ObjectReservation = nullptr;
}

void PersistentManager::ReadFileObjects(SerializedAssetFile& file, int32_t fileIndex, const int64_t* localIDs,
                                        const int32_t* instanceIDs, int32_t count, Object* const* objects,
                                        const dynamic_array<int32_t>& scripts, bool persistent,
                                        SystemMemoryReservation& reservation, LoadProgress& progress)
{
    // An object read but not marked yet is still the reading thread's alone: the main thread integrates
    // only marked objects, and the progress callbacks hear of a run once it is marked.
    constexpr size_t kMarkRun = 64;
    ReadRecord records[kMarkRun];
    Object* read[kMarkRun];
    size_t pending = 0;
    auto mark = [&]
    {
        MarkPendingObjectsLoaded(records, pending);
        progress.Notify(read, pending);
        pending = 0;
    };
    const int32_t* nextScript = scripts.begin();
    for (int32_t k = 0; k < count; ++k)
    {
        progress.Advance();
        if (k + kReadAhead < count)
            PrefetchObject(objects[k + kReadAhead]);
        if (nextScript != scripts.end() && *nextScript == k)
        {
            ++nextScript;
            continue;
        }
        if (objects[k] == nullptr)
            continue;
        ReadRecord& record = records[pending];
        record.instanceID = instanceIDs[k];
        record.storedTree = nullptr;
        record.tolerantRead = false;
        {
            SystemMemoryReservation::Use use(&reservation);
            ReadObjectData(file, fileIndex, localIDs[k], persistent, *objects[k], &record.storedTree,
                           &record.tolerantRead);
        }
        objects[k]->AfterLoadThreaded();
        read[pending++] = objects[k];
        if (pending == kMarkRun)
            mark();
    }
    mark();
}

int32_t PersistentManager::LoadFileCompletelyThreaded(const char* path, const int64_t* localIDs,
                                                      int32_t* instanceIDs, int32_t count, bool sceneMode,
                                                      LoadProgress& progress)
{
    Mutex::AutoLock lock(m_MainLock);
    const int32_t index = InsertPathName(path, true);
    if (index == -1)
        return 1;
    SerializedAssetFile* file = LoadFileSlot(index).file;
    if (file == nullptr)
    {
        LogFileLoadFailure(path);
        return 1;
    }
    dynamic_array<int64_t> allLocalIDs(kMemTempAlloc);
    dynamic_array<int32_t> allInstanceIDs(kMemTempAlloc);
    if (count == -1)
    {
        GetAllFileIDs(path, allLocalIDs);
        localIDs = allLocalIDs.data();
        count = static_cast<int32_t>(allLocalIDs.size());
        progress.total += static_cast<float>(count);
        allInstanceIDs.resize(count, 0);
        instanceIDs = allInstanceIDs.data();
    }
    if (count <= 0)
        return 0;

    int64_t largest = 0;
    bool anyNegative = false;
    for (int32_t k = 0; k < count; ++k)
    {
        largest = std::max(largest, localIDs[k]);
        anyNegative |= localIDs[k] < 0;
    }
    // A block that would run past the positive ID range falls back to one map entry per object.
    const bool block = sceneMode && !anyNegative && m_Remapper.OpenPreallocatedBlock(index, largest);
    if (!block)
        m_Remapper.Reserve(static_cast<size_t>(count));
    for (int32_t k = 0; k < count; ++k)
        instanceIDs[k] = m_Remapper.GetOrCreateInstanceID(FileObjectKey{index, localIDs[k]});
    if (!sceneMode)
        ClearAlreadyLoadedIDs(instanceIDs, static_cast<size_t>(count));

    dynamic_array<Object*> objects(static_cast<size_t>(count), nullptr, kMemTempAlloc);
    dynamic_array<int32_t> scripts(kMemTempAlloc);
    file->BeginCompleteRead();
    // The objects' memory, and that of the small blocks their reads make, set aside up front instead of
    // asked of the system heap block by block.
    SystemMemoryReservation reservation(EstimateObjectBytes(*file, count));
    ProduceFileObjects(*file, index, localIDs, instanceIDs, count, objects.data(), scripts, reservation);
    // The scripts first, each marked read at once: a script component read before its script would find
    // no class to read its stored fields into.
    for (int32_t k : scripts)
    {
        {
            SystemMemoryReservation::Use use(&reservation);
            ReadPendingObject(*file, index, localIDs[k], instanceIDs[k], *objects[k], !sceneMode);
        }
        progress.Notify(&objects[k], 1);
    }
    ReadFileObjects(*file, index, localIDs, instanceIDs, count, objects.data(), scripts, !sceneMode,
                    reservation, progress);
    m_LoadingObjects.Clear();
    ReadUnreadPendingObjects();
    file->EndCompleteRead();
    if (block)
        m_Remapper.ClosePreallocatedBlock();
    return 0;
}

int32_t PersistentManager::LoadFileCompletely(const char* path)
{
    Mutex::AutoLock lock(m_MainLock);
    LoadProgress progress;
    const int32_t result = LoadFileCompletelyThreaded(path, nullptr, nullptr, -1, false, progress);
    IntegratePendingObjects();
    return result;
}

void PersistentManager::CollectPendingInstanceIDs(dynamic_array<int32_t>& queue)
{
    Mutex::AutoLock integration(m_IntegrationLock);
    queue.reserve(queue.size() + m_Pending.size());
    m_Pending.ForEach([&](int32_t instanceID, const PendingLoadEntry&) { queue.push_back(instanceID); });
}

bool PersistentManager::ReloadFromDisk(Object& object)
{
    Mutex::AutoLock lock(m_MainLock);
    FileObjectKey key;
    if (!m_Remapper.InstanceIDToKey(object.GetInstanceID(), key))
    {
        LogString("Trying to reload asset from disk that is not stored on disk", 0, "", __LINE__,
                  kLogModeError, object.GetInstanceID(), 0, nullptr);
        return false;
    }
    SerializedAssetFile* file = GetFileForObject(key.serializedFileIndex, key.localObjectID);
    if (file == nullptr)
    {
        LogString("Trying to reload asset but can't find object on disk", 0, "", __LINE__, kLogModeError,
                  object.GetInstanceID(), 0, nullptr);
        return false;
    }
    const TypeTree* tree = nullptr;
    bool tolerant = false;
    ReadObjectData(*file, key.serializedFileIndex, key.localObjectID, true, object, &tree, &tolerant);
    object.AfterLoadThreaded();
    object.AfterLoad(3);
    IntegrateAllPendingObjects();
    return true;
}

Object* PersistentManager::FindPendingObject(int32_t instanceID)
{
    Mutex::AutoLock integration(m_IntegrationLock);
    const PendingLoadEntry* found = m_Pending.Find(instanceID);
    return found != nullptr ? found->object : nullptr;
}

Object* PersistentManager::FindLoadedPendingObject(int32_t instanceID)
{
    Mutex::AutoLock integration(m_IntegrationLock);
    const PendingLoadEntry* found = m_Pending.Find(instanceID);
    return found != nullptr && found->loaded ? found->object : nullptr;
}

Object* PersistentManager::FindOrProduceObjectForLoading(int32_t instanceID)
{
    int32_t classID = -1;
    return FindOrProduceObjectAndClassForLoading(instanceID, classID);
}

Object* PersistentManager::FindOrProduceObjectAndClassForLoading(int32_t instanceID, int32_t& classID)
{
    classID = -1;
    // The thread that filled the loading table holds the main lock until it clears it: the file's own
    // references resolve without taking the lock once more each.
    if (m_LoadingObjects.IsFilledByCurrentThread())
    {
        if (const LoadingTable::Entry* loading = m_LoadingObjects.Find(instanceID))
        {
            classID = loading->classID;
            return loading->object;
        }
    }
    // Runs inside a read, so the main lock is already this thread's: taking it first keeps the lock order.
    Mutex::AutoLock lock(m_MainLock);
    {
        Mutex::AutoLock integration(m_IntegrationLock);
        if (Object* registered = FindRegisteredLocked(instanceID))
            return registered;
        if (const PendingLoadEntry* found = m_Pending.Find(instanceID))
        {
            if (!found->loaded)
                NoteUnreadScript(instanceID, found->classID);
            return found->object;
        }
    }
    FileObjectKey key;
    if (!m_Remapper.InstanceIDToKey(instanceID, key))
        return nullptr;
    SerializedAssetFile* file = GetFileForObject(key.serializedFileIndex, key.localObjectID);
    if (file == nullptr)
        return nullptr;
    Object* object =
        GetOrProducePendingObject(*file, key.serializedFileIndex, key.localObjectID, instanceID, false);
    if (object != nullptr)
        NoteUnreadScript(instanceID, object->GetCachedClassID());
    return object;
}

void PersistentManager::NoteUnreadScript(int32_t instanceID, int32_t classID)
{
    if (classID == kScriptClassID && m_CurrentFile != -1 && m_UnreadScript == 0)
        m_UnreadScript = instanceID;
}
