#pragma once

#include "Runtime/BaseClasses/InstanceIDMap.h"
#include "Runtime/BaseClasses/LabelledAllocator.h"
#include "Runtime/Core/Containers/PagedDirectTable.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Serialize/IDCollectorFunctor.h"

#include <sparsehash/dense_hash_map>

#include <cstdint>
#include <functional>
#include <set>

// A stored object: its global file index and its local ID in that file.
struct FileObjectKey
{
    int32_t serializedFileIndex = -1;
    int64_t localObjectID = 0;

    bool operator<(const FileObjectKey& other) const
    {
        return serializedFileIndex != other.serializedFileIndex
                   ? serializedFileIndex < other.serializedFileIndex
                   : localObjectID < other.localObjectID;
    }
    bool operator==(const FileObjectKey&) const = default;
};

// Both hashes keep sixteen consecutive IDs in a run of consecutive buckets
// and scatter the runs. Loading makes and looks up IDs in dense runs, file
// order, so the tables are walked forwards instead of at random.
struct FileObjectKeyHash
{
    size_t operator()(const FileObjectKey& key) const
    {
        const uint64_t run =
            (uint64_t(uint32_t(key.serializedFileIndex)) << 40) ^ (uint64_t(key.localObjectID) >> 4);
        return size_t(uint64_t(key.localObjectID) & 15u) | size_t(run * 0x9E3779B97F4A7C15ull >> 16 << 4);
    }
};

// For instance IDs, which come two apart.
struct InstanceIDRunHash
{
    size_t operator()(int32_t key) const
    {
        const uint32_t half = static_cast<uint32_t>(key) >> 1;
        return (half & 15u) | (InstanceIDHash()(static_cast<int32_t>(half >> 4)) << 4);
    }
};

// Maps stored objects to the positive even instance IDs the persistent
// manager hands out (2, 4, ...) and back. An ID stays the object's until its
// entries are removed. While a preallocated block is open for a file, that
// file's local IDs map arithmetically to first + 2 x local ID and back,
// without entries. Files hand out local IDs 1, 2, 3 ... and instance IDs are
// handed out two apart, so both directions are direct tables (per file for
// local IDs below 2^24 of the first 4096 files, and for every positive even
// instance ID); other keys and IDs live in hash tables. Removing a whole file
// visits only that file's entries. Not locked: the persistent manager's main
// lock guards it.
class InstanceIDRemapper
{
public:
    InstanceIDRemapper();
    ~InstanceIDRemapper();
    InstanceIDRemapper(const InstanceIDRemapper&) = delete;
    InstanceIDRemapper& operator=(const InstanceIDRemapper&) = delete;

    // 0 for file index -1, and when memory runs out.
    int32_t GetOrCreateInstanceID(const FileObjectKey& key);
    // Absent: key (-1, 0) and false.
    bool InstanceIDToKey(int32_t instanceID, FileObjectKey& key) const;
    void RemoveInstanceID(int32_t instanceID);
    // Removes every entry of the file, collecting their IDs in key order.
    void RemoveFile(int32_t fileIndex, dynamic_array<int32_t>& removed);
    // The file's IDs whose objects are registered in the instance-ID map; the caller holds the registry lock.
    void CollectLiveInstanceIDs(int32_t fileIndex, InstanceIDSet& output) const;

    // Room for this many more objects, so a file's load does not grow the tables on the way.
    void Reserve(size_t additional);

    int32_t GetHighestInstanceID() const { return m_HighestInstanceID; }
    // Raises the highest handed-out ID to at least this value.
    void RaiseHighestInstanceID(int32_t atLeast);

    // Opens a block for the file sized by its largest local ID; false (no
    // block) when the block would leave the positive ID range or a block is
    // already open. The caller then gives the objects map entries.
    bool OpenPreallocatedBlock(int32_t fileIndex, int64_t largestLocalID);
    void ClosePreallocatedBlock();
    bool HasPreallocatedBlock() const { return m_BlockFile != -1; }

private:
    using KeyMap = google::dense_hash_map<
        FileObjectKey, int32_t, FileObjectKeyHash, std::equal_to<FileObjectKey>,
        LabelledAllocator<std::pair<const FileObjectKey, int32_t>, kMemSerialization, 16>>;
    using IDMap = google::dense_hash_map<
        int32_t, FileObjectKey, InstanceIDRunHash, std::equal_to<int32_t>,
        LabelledAllocator<std::pair<const int32_t, FileObjectKey>, kMemSerialization, 16>>;
    // Local ID (24 bits) to instance ID for one file; 0 marks an empty slot.
    using FileIDs = PagedDirectTable<int32_t, 24, 12, 6, kMemSerialization>;
    // Half an instance ID (30 bits) to its key.
    using IDKeys = PagedDirectTable<FileObjectKey, 30, 10, 10, kMemSerialization>;

    static bool IsDirectKey(const FileObjectKey& key);
    static bool IsDirectID(int32_t instanceID) { return instanceID > 0 && (instanceID & 1) == 0; }
    int32_t FindID(const FileObjectKey& key) const;
    // The key of an entry (not of the block); absent: (-1, 0) and false.
    bool FindKey(int32_t instanceID, FileObjectKey& key) const;
    bool InsertID(int32_t instanceID, const FileObjectKey& key);
    bool InsertKey(const FileObjectKey& key, int32_t instanceID);
    void EraseKey(const FileObjectKey& key);
    void EraseID(int32_t instanceID);
    // visit(localID, instanceID) for every entry of the file.
    template <typename Visit> void ForEachOfFile(int32_t fileIndex, Visit&& visit) const;

    dynamic_array<FileIDs*> m_FileIDs = dynamic_array<FileIDs*>(kMemSerialization);
    IDKeys m_IDKeys;
    KeyMap m_KeyToIDRest;
    IDMap m_IDToKeyRest;
    int32_t m_HighestInstanceID = 0;
    int32_t m_BlockFirst = 0;
    int32_t m_BlockLast = 0;
    int32_t m_BlockFile = -1;
};
