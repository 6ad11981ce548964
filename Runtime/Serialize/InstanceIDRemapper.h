#pragma once

#include "Runtime/BaseClasses/InstanceIDMap.h"
#include "Runtime/BaseClasses/LabelledAllocator.h"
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
// without map entries. Both directions are hash tables: loading makes one
// entry per object, and the rare whole-file removal sorts what it collects.
// Not locked: the persistent manager's main lock guards it.
class InstanceIDRemapper
{
public:
    InstanceIDRemapper();

    // 0 for file index -1.
    int32_t GetOrCreateInstanceID(const FileObjectKey& key);
    // Absent: key (-1, 0) and false.
    bool InstanceIDToKey(int32_t instanceID, FileObjectKey& key) const;
    void RemoveInstanceID(int32_t instanceID);
    // Removes every entry of the file, collecting their IDs in key order.
    void RemoveFile(int32_t fileIndex, dynamic_array<int32_t>& removed);
    // The file's IDs whose objects are registered in the instance-ID map; the caller holds the registry lock.
    void CollectLiveInstanceIDs(int32_t fileIndex, InstanceIDSet& output) const;

    // Room for this many more objects, so a file's load does not rehash on the way.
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

    KeyMap m_KeyToID;
    IDMap m_IDToKey;
    int32_t m_HighestInstanceID = 0;
    int32_t m_BlockFirst = 0;
    int32_t m_BlockLast = 0;
    int32_t m_BlockFile = -1;
};
