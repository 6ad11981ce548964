#pragma once

#include "Runtime/BaseClasses/LabelledAllocator.h"
#include "Runtime/Core/Containers/dynamic_array.h"

#include <cstdint>
#include <functional>
#include <map>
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

using InstanceIDSet = std::set<int32_t, std::less<int32_t>, LabelledAllocator<int32_t, kMemSerialization>>;

// Maps stored objects to the positive even instance IDs the persistent
// manager hands out (2, 4, ...) and back. An ID stays the object's until its
// entries are removed. While a preallocated block is open for a file, that
// file's local IDs map arithmetically to first + 2 x local ID and back,
// without map entries. Not locked: the persistent manager's main lock guards it.
class InstanceIDRemapper
{
public:
    // 0 for file index -1.
    int32_t GetOrCreateInstanceID(const FileObjectKey& key);
    // Absent: key (-1, 0) and false.
    bool InstanceIDToKey(int32_t instanceID, FileObjectKey& key) const;
    void RemoveInstanceID(int32_t instanceID);
    // Removes every entry of the file, collecting their IDs in key order.
    void RemoveFile(int32_t fileIndex, dynamic_array<int32_t>& removed);
    // The file's IDs whose objects are registered in the instance-ID map; the caller holds the registry lock.
    void CollectLiveInstanceIDs(int32_t fileIndex, InstanceIDSet& output) const;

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
    using KeyMap = std::map<FileObjectKey, int32_t, std::less<FileObjectKey>,
                            LabelledAllocator<std::pair<const FileObjectKey, int32_t>, kMemSerialization>>;
    using IDMap = std::map<int32_t, FileObjectKey, std::less<int32_t>,
                           LabelledAllocator<std::pair<const int32_t, FileObjectKey>, kMemSerialization>>;

    KeyMap m_KeyToID;
    IDMap m_IDToKey;
    int32_t m_HighestInstanceID = 0;
    int32_t m_BlockFirst = 0;
    int32_t m_BlockLast = 0;
    int32_t m_BlockFile = -1;
};
