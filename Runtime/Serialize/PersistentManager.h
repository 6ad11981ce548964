#pragma once

#include "Runtime/BaseClasses/InstanceIDMap.h"
#include "Runtime/BaseClasses/LabelledAllocator.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/BaseClasses/PersistentManagerInterface.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Strings/String.h"
#include "Runtime/Core/Threads/Mutex.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Serialize/InstanceIDRemapper.h"
#include "Runtime/Serialize/PendingLoadTable.h"
#include "Runtime/Serialize/SerializedAssetFile.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <utility>

class AfterLoadQueue;
class SystemMemoryReservation;
class TypeTree;

// One known path: its open file (or none), the local IDs destroyed from it
// (created on first use), the result of its last opening (0 opened,
// 1 too new, -1 invalid, with why) and, once that file is closed, its first
// object that did not read as stored, kept until the path opens again.
struct FileSlot
{
    SerializedAssetFile* file = nullptr;
    dynamic_array<int64_t>* destroyedObjects = nullptr;
    int32_t loadResult = 0;
    SerializedFileError openError;
    std::optional<SerializedObjectDamage> closedDamage;
};

// The caller's view of a batch load: the progress value it shows (may be
// null), the share of it this load covers, object counts, and callbacks told
// of the objects read, a run at a time, each object once, after it is marked
// read.
struct LoadProgress
{
    using Callback = void (*)(Object* const* objects, size_t count, void* userData);

    explicit LoadProgress(float* progressValue = nullptr, float progressScale = 1.0f)
        : progress(progressValue), scale(progressScale), callbacks(kMemSerialization)
    {
    }
    // done = min(done + 1, total); progress = done x scale / total (1 when total is 0).
    void Advance();
    void Notify(Object* const* objects, size_t count) const;

    float* progress;
    float scale;
    float total = 0;
    float done = 0;
    dynamic_array<std::pair<Callback, void*>> callbacks;
};

// The one place that knows which objects come from which serialized file.
// Every path gets a global file index for the manager's life; files open on
// demand; each stored object (file index, local ID) has one instance ID,
// loaded or not. Objects load on demand on the main thread or in batches on
// the loading thread; batch-read objects wait in the pending-load table until
// the main thread integrates them (registers them and runs their after-load).
//
// Locks, in the order they are taken: the main lock (paths, slots, files,
// tables, remapper; held by the loading thread for a whole file), the
// integration lock (the pending-load table), then the object-registry lock.
// All recursive. Public operations take the main lock unless noted.
class PersistentManager : public PersistentManagerInterface
{
public:
    explicit PersistentManager(int32_t cacheBlockCount);
    ~PersistentManager() override;
    PersistentManager(const PersistentManager&) = delete;
    PersistentManager& operator=(const PersistentManager&) = delete;

    // Paths and global file indices (no lock: callers hold the main lock). -1 for an unknown path when not
    // creating.
    virtual int32_t InsertExternalReference(const ExternalFileEntry& entry, bool create) = 0;
    virtual int32_t InsertPathName(const char* path, bool create) = 0;
    virtual String PathIDToPathName(int32_t fileIndex) = 0;
    virtual ExternalFileEntry PathIDToExternalEntry(int32_t fileIndex) = 0;

    // Path remaps (no lock; start-up). An empty absolute path removes the entry.
    void SetPathRemap(const char* path, const char* absolutePath);
    String RemapToAbsolutePath(const char* path) const;

    // Files. LoadFileSlot, GetSerializedFile and GetFileForObject need the main lock held.
    FileSlot& LoadFileSlot(int32_t fileIndex);
    bool LoadExternalStream(const char* path, const char* absolutePath, uint32_t options, int64_t offset,
                            int64_t size);
    SerializedAssetFile* GetSerializedFile(const char* path);
    bool IsFileLoaded(const char* path);
    bool IsExternalStream(const char* path);
    // After an opening attempt made here: the too-new, unknown-error or not-found text; for a file that
    // opened, the first of its objects read since it opened whose read did not match its stored size (also
    // after it closed, until it opens again); else empty.
    String GetLoadError(const char* path) override;
    void UnloadStream(const char* path, bool forgetDestroyedObjects);
    void UnloadUnusedFiles();
    void Lock() { m_MainLock.Lock(); }
    void Unlock() { m_MainLock.Unlock(); }

    // Identifiers.
    int32_t InstanceIDForPathAndLocalID(const char* path, int64_t localID) override;
    bool InstanceIDToFileObjectKey(int32_t instanceID, FileObjectKey& key);
    void FileReferenceToInstanceIDInFile(int32_t fileIndex, const FileReference& reference,
                                         int32_t& instanceID);
    void FileReferenceToInstanceID(const FileReference& reference, int32_t& instanceID) override;
    void InstanceIDToFileReference(int32_t instanceID, FileReference& reference) override;
    int32_t GetSerializedClassID(int32_t instanceID);
    int32_t GetSerializedClassIDForPath(const char* path, int64_t localID);
    bool IsObjectAvailable(int32_t instanceID) override;
    SerializedAssetFile* GetFileForObject(int32_t fileIndex, int64_t localID);
    void GetAllFileIDs(const char* path, dynamic_array<int64_t>& localIDs,
                       dynamic_array<int32_t>* classIDs = nullptr);
    void GetAllFileIDsAndClassIDs(const char* path, dynamic_array<int64_t>& localIDs,
                                  dynamic_array<int32_t>& classIDs);
    void GetLoadedInstanceIDsOfFile(const char* path, InstanceIDSet& output);
    bool ForgetInstanceIDsOfFile(const char* path);
    // Mode 1 also records the object as destroyed from its file.
    void MakeObjectUnpersistent(int32_t instanceID, int32_t mode);
    // File-object IDs continue above 10000 and run-time IDs below -10000 (no lock).
    void ReserveLowInstanceIDs() override;
    // The file that references are written relative to; -1 when none (references then write as (0, 0)).
    void SetWrittenFile(int32_t fileIndex) { m_WrittenFile = fileIndex; }
    InstanceIDRemapper& GetRemapper() { return m_Remapper; }

    // Loading on demand (main thread).
    Object* LoadObject(int32_t instanceID) override;
    bool ReloadFromDisk(Object& object);
    // 0 success, 1 the file is missing or does not open (logged with its path).
    int32_t LoadFileCompletely(const char* path) override;

    // Batch loads (loading thread or main thread), under the main lock.
    void LoadObjectsThreaded(const int32_t* instanceIDs, size_t count, LoadProgress& progress);
    // LoadObjectsThreaded without progress reports.
    void LoadObjects(const int32_t* instanceIDs, size_t count) override;
    // count -1: every object of the file. Scene mode: IDs preallocated in one block, read not persistent.
    int32_t LoadFileCompletelyThreaded(const char* path, const int64_t* localIDs, int32_t* instanceIDs,
                                       int32_t count, bool sceneMode, LoadProgress& progress);
    void CollectPendingInstanceIDs(dynamic_array<int32_t>& queue);

    // Hand-over and integration.
    void TakePendingObjectsByID(const int32_t* instanceIDs, size_t count, AfterLoadQueue& queue);
    void IntegratePendingObjects();
    void IntegrateAllPendingObjects();
    // The caller holds the integration lock; released in every case. Null when the ID has no read entry.
    Object* IntegratePendingObject(int32_t instanceID);
    bool TryLockIntegration() { return m_IntegrationLock.TryLock(); }
    void LockIntegration() { m_IntegrationLock.Lock(); }
    void UnlockIntegration() { m_IntegrationLock.Unlock(); }

    // Lookups during loading.
    Object* FindPendingObject(int32_t instanceID);
    Object* FindLoadedPendingObject(int32_t instanceID) override;
    Object* FindOrProduceObjectForLoading(int32_t instanceID) override;
    Object* FindOrProduceObjectAndClassForLoading(int32_t instanceID, int32_t& classID) override;
    size_t GetPendingObjectCount();

protected:
    void AddFileSlot();

private:
    // The objects of the file the loading thread is reading completely, directly by instance ID: the IDs of
    // one file's load form a dense run of even numbers, and references mostly point close by.
    struct LoadingTable
    {
        struct Entry
        {
            Object* object = nullptr;
            int32_t classID = -1; // the object's, kept so that reference checks need not read the object
        };
        int32_t first = 0;
        dynamic_array<Entry> entries = dynamic_array<Entry>(kMemSerialization); // [k]: ID first + 2k

        // Null where the ID has no produced object in the table.
        const Entry* Find(int32_t instanceID) const
        {
            const int64_t offset = int64_t(instanceID) - first;
            if (offset < 0 || (offset & 1) != 0 || size_t(offset / 2) >= entries.size())
                return nullptr;
            const Entry& entry = entries[size_t(offset / 2)];
            return entry.object != nullptr ? &entry : nullptr;
        }
        // False (no table) when the IDs are too sparse for one.
        bool Span(const int32_t* instanceIDs, int32_t count);
        void Clear()
        {
            entries = dynamic_array<Entry>(kMemSerialization);
            filledBy.store(ThreadId(), std::memory_order_relaxed);
        }
        // Whether the calling thread spanned the table (and so holds the main lock); any thread may ask.
        bool IsFilledByCurrentThread() const
        {
            return pthread_equal(filledBy.load(std::memory_order_relaxed), Thread::GetCurrentThreadID()) != 0;
        }

        std::atomic<ThreadId> filledBy{ThreadId()};
    };
    using FileIDTable = dynamic_array<std::pair<int32_t, int32_t>>; // sorted by first
    struct CaseInsensitiveLess
    {
        bool operator()(const String& a, const String& b) const;
    };
    using PathRemapTable = std::map<String, String, CaseInsensitiveLess,
                                    LabelledAllocator<std::pair<const String, String>, kMemSerialization>>;
    using PathSet = std::set<String, std::less<String>, LabelledAllocator<String, kMemSerialization>>;

    void AddFileIDTables(int32_t fileIndex);
    void CleanupSlot(int32_t fileIndex, bool freeDestroyedObjects);
    void RecordDestroyedObject(const FileObjectKey& key);
    bool IsDestroyed(const FileSlot& slot, int64_t localID) const;

    Object* ProduceObject(SerializedAssetFile& file, int32_t fileIndex, int64_t localID, int32_t instanceID,
                          CreationMode mode);
    Object* GetOrProducePendingObject(SerializedAssetFile& file, int32_t fileIndex, int64_t localID,
                                      int32_t instanceID, bool requestRead);
    // The caller holds the integration lock.
    Object* GetOrProducePendingObjectLocked(SerializedAssetFile& file, int32_t fileIndex, int64_t localID,
                                            int32_t instanceID, bool requestRead);
    // Produces (or finds pending) the objects of one file, asking for each to be read, under one
    // integration lock per batch; each goes into objects and the loading table, and the positions of the
    // scripts among them into scripts. Their memory is cut from the reservation.
    void ProduceFileObjects(SerializedAssetFile& file, int32_t fileIndex, const int64_t* localIDs,
                            const int32_t* instanceIDs, int32_t count, Object** objects,
                            dynamic_array<int32_t>& scripts, SystemMemoryReservation& reservation);
    Object* LoadObjectFromFile(int32_t instanceID);
    void ReadPendingObject(SerializedAssetFile& file, int32_t fileIndex, int64_t localID, int32_t instanceID,
                           Object& object, bool persistent);
    // One object's read from its file; a script component that met its script unread is read again
    // once the script is read.
    void ReadObjectData(SerializedAssetFile& file, int32_t fileIndex, int64_t localID, bool persistent,
                        Object& object, const TypeTree** storedTree, bool* tolerantRead);
    void MarkPendingObjectLoaded(int32_t instanceID, const TypeTree* storedTree, bool tolerantRead);
    // What a read leaves for its object's mark.
    struct ReadRecord
    {
        int32_t instanceID;
        bool tolerantRead;
        const TypeTree* storedTree;
    };
    // Marks a run of read objects under one hold of the integration lock; their after-load-threaded
    // calls were made by the reader.
    void MarkPendingObjectsLoaded(const ReadRecord* records, size_t count);
    // Reads the file's objects but its scripts (read before), marking and notifying them a run at a time.
    void ReadFileObjects(SerializedAssetFile& file, int32_t fileIndex, const int64_t* localIDs,
                         const int32_t* instanceIDs, int32_t count, Object* const* objects,
                         const dynamic_array<int32_t>& scripts, bool persistent,
                         SystemMemoryReservation& reservation, LoadProgress& progress);
    // Remembers the first script met unread during a read (the thread holds the main lock).
    void NoteUnreadScript(int32_t instanceID, int32_t classID);
    void ReadUnreadPendingObjects();
    void TakePendingObjects(AfterLoadQueue& queue);
    void ClearAlreadyLoadedIDs(int32_t* instanceIDs, size_t count);
    void LogFileLoadFailure(const char* path);

    static int32_t Lookup(const FileIDTable& table, int32_t key);
    static void Store(FileIDTable& table, int32_t key, int32_t value);

    dynamic_array<FileSlot> m_Files;
    dynamic_array<FileIDTable> m_GlobalToLocal;
    dynamic_array<FileIDTable> m_LocalToGlobal;
    InstanceIDRemapper m_Remapper;
    PathRemapTable m_PathRemaps;
    int32_t m_CacheBlockCount;
    int32_t m_CurrentFile = -1;
    // A script that the object being read referred to while it was produced but not read yet (0: none).
    int32_t m_UnreadScript = 0;
    int32_t m_WrittenFile = -1;
    PathSet m_ExternalStreams;
    Mutex m_MainLock;
    Mutex m_IntegrationLock;
    Mutex m_ExternalStreamLock;
    PendingLoadTable m_Pending;
    // Filled and read only by the thread holding the main lock during LoadFileCompletelyThreaded, so that
    // references inside the file resolve without the integration and registry locks. Its objects are that
    // load's pending objects: one integrated meanwhile is registered as the same object.
    LoadingTable m_LoadingObjects;
    // While ProduceFileObjects runs (on the thread holding the main lock), the memory the objects are made
    // in.
    SystemMemoryReservation* m_ObjectReservation = nullptr;
};

// Paths by name: lower-cased path to index, and the paths as first given.
class PathNamePersistentManager : public PersistentManager
{
public:
    explicit PathNamePersistentManager(int32_t cacheBlockCount);
    ~PathNamePersistentManager() override;

    int32_t InsertExternalReference(const ExternalFileEntry& entry, bool create) override;
    int32_t InsertPathName(const char* path, bool create) override;
    String PathIDToPathName(int32_t fileIndex) override;
    ExternalFileEntry PathIDToExternalEntry(int32_t fileIndex) override;

private:
    using PathIndex = std::map<String, int32_t, std::less<String>,
                               LabelledAllocator<std::pair<const String, int32_t>, kMemSerialization>>;
    PathIndex m_PathToIndex;
    dynamic_array<String> m_Paths;
};

// The process's manager: created once during start-up before any global
// manager loads (it installs itself for object lookup), destroyed at shutdown.
void CreatePersistentManager();
PersistentManager* GetPersistentManager();
void DestroyPersistentManager();

// The default-resources path, remapped into the application's data folder at start-up.
constexpr const char* kDefaultResourcesPath = "library/orvel default resources";
constexpr const char* kEditorResourcesPath = "library/orvel editor resources";
