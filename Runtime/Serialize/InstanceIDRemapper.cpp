#include "Runtime/Serialize/InstanceIDRemapper.h"

#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/Core/Memory/MemoryManager.h"

#include <algorithm>
#include <limits>
#include <new>

namespace
{
// Local IDs past these bounds, or in files past them, take hash entries.
constexpr int32_t kDirectFiles = 4096;
constexpr int64_t kDirectLocalIDs = int64_t(1) << 24;
} // namespace

InstanceIDRemapper::InstanceIDRemapper()
{
    // File index -1 never has entries, so its keys mark empty and erased buckets.
    m_KeyToIDRest.set_empty_key(FileObjectKey{-1, 0});
    m_KeyToIDRest.set_deleted_key(FileObjectKey{-1, 1});
    m_IDToKeyRest.set_empty_key(InstanceIDMap::kEmptyKey);
    m_IDToKeyRest.set_deleted_key(InstanceIDMap::kDeletedKey);
}

InstanceIDRemapper::~InstanceIDRemapper()
{
    for (FileIDs* ids : m_FileIDs)
    {
        if (ids != nullptr)
            OrvelDelete(ids, kMemSerialization);
    }
}

bool InstanceIDRemapper::IsDirectKey(const FileObjectKey& key)
{
    return key.serializedFileIndex >= 0 && key.serializedFileIndex < kDirectFiles && key.localObjectID >= 0 &&
           key.localObjectID < kDirectLocalIDs;
}

int32_t InstanceIDRemapper::FindID(const FileObjectKey& key) const
{
    if (IsDirectKey(key))
    {
        const size_t file = size_t(key.serializedFileIndex);
        return file < m_FileIDs.size() && m_FileIDs[file] != nullptr
                   ? m_FileIDs[file]->Get(static_cast<uint32_t>(key.localObjectID))
                   : 0;
    }
    KeyMap::const_iterator found = m_KeyToIDRest.find(key);
    return found != m_KeyToIDRest.end() ? found->second : 0;
}

bool InstanceIDRemapper::InsertKey(const FileObjectKey& key, int32_t instanceID)
{
    if (!IsDirectKey(key))
    {
        m_KeyToIDRest.insert(std::make_pair(key, instanceID));
        return true;
    }
    const size_t file = size_t(key.serializedFileIndex);
    if (file >= m_FileIDs.size() && !m_FileIDs.resize(file + 1, nullptr))
        return false;
    if (m_FileIDs[file] == nullptr)
        m_FileIDs[file] = OrvelNew<FileIDs>(kMemSerialization);
    return m_FileIDs[file] != nullptr &&
           m_FileIDs[file]->Fill(static_cast<uint32_t>(key.localObjectID), instanceID) != nullptr;
}

bool InstanceIDRemapper::InsertID(int32_t instanceID, const FileObjectKey& key)
{
    if (!IsDirectID(instanceID))
    {
        m_IDToKeyRest.insert(std::make_pair(instanceID, key));
        return true;
    }
    return m_IDKeys.Fill(static_cast<uint32_t>(instanceID) >> 1, key) != nullptr;
}

void InstanceIDRemapper::EraseKey(const FileObjectKey& key)
{
    if (IsDirectKey(key))
        m_FileIDs[size_t(key.serializedFileIndex)]->Clear(static_cast<uint32_t>(key.localObjectID));
    else
        m_KeyToIDRest.erase(key);
}

void InstanceIDRemapper::EraseID(int32_t instanceID)
{
    if (IsDirectID(instanceID))
        m_IDKeys.Clear(static_cast<uint32_t>(instanceID) >> 1);
    else
        m_IDToKeyRest.erase(instanceID);
}

int32_t InstanceIDRemapper::GetOrCreateInstanceID(const FileObjectKey& key)
{
    if (key.serializedFileIndex < 0)
        return 0;
    // Local IDs outside the block (a stray reference) get map entries instead of colliding with later IDs.
    if (key.serializedFileIndex == m_BlockFile && key.localObjectID >= 0 &&
        key.localObjectID <= (m_BlockLast - m_BlockFirst) / 2)
        return m_BlockFirst + static_cast<int32_t>(2 * key.localObjectID);
    if (const int32_t present = FindID(key))
        return present;
    const int32_t instanceID = m_HighestInstanceID + 2;
    if (!InsertKey(key, instanceID))
        return 0;
    if (!InsertID(instanceID, key))
    {
        EraseKey(key);
        return 0;
    }
    m_HighestInstanceID = instanceID;
    return instanceID;
}

bool InstanceIDRemapper::FindKey(int32_t instanceID, FileObjectKey& key) const
{
    key = FileObjectKey{-1, 0};
    if (IsDirectID(instanceID))
        key = m_IDKeys.Get(static_cast<uint32_t>(instanceID) >> 1);
    else if (instanceID > 0)
    {
        // File objects have positive IDs; the table's marker keys are never looked up.
        IDMap::const_iterator found = m_IDToKeyRest.find(instanceID);
        if (found != m_IDToKeyRest.end())
            key = found->second;
    }
    return key.serializedFileIndex != -1;
}

bool InstanceIDRemapper::InstanceIDToKey(int32_t instanceID, FileObjectKey& key) const
{
    if (m_BlockFile != -1 && m_BlockFirst <= instanceID && instanceID <= m_BlockLast)
    {
        key = FileObjectKey{m_BlockFile, (instanceID - m_BlockFirst) / 2};
        return true;
    }
    return FindKey(instanceID, key);
}

void InstanceIDRemapper::RemoveInstanceID(int32_t instanceID)
{
    FileObjectKey key;
    if (!FindKey(instanceID, key))
        return;
    EraseKey(key);
    EraseID(instanceID);
}

template <typename Visit> void InstanceIDRemapper::ForEachOfFile(int32_t fileIndex, Visit&& visit) const
{
    if (fileIndex >= 0 && size_t(fileIndex) < m_FileIDs.size() && m_FileIDs[size_t(fileIndex)] != nullptr)
        m_FileIDs[size_t(fileIndex)]->ForEach([&](uint32_t localID, int32_t instanceID)
                                              { visit(int64_t(localID), instanceID); });
    for (const auto& [key, instanceID] : m_KeyToIDRest)
    {
        if (key.serializedFileIndex == fileIndex)
            visit(key.localObjectID, instanceID);
    }
}

void InstanceIDRemapper::RemoveFile(int32_t fileIndex, dynamic_array<int32_t>& removed)
{
    dynamic_array<std::pair<int64_t, int32_t>> found(kMemTempAlloc);
    ForEachOfFile(fileIndex, [&](int64_t localID, int32_t instanceID)
                  { found.push_back(std::make_pair(localID, instanceID)); });
    std::sort(found.begin(), found.end());
    for (const auto& [localID, instanceID] : found)
    {
        EraseKey(FileObjectKey{fileIndex, localID});
        EraseID(instanceID);
        removed.push_back(instanceID);
    }
}

void InstanceIDRemapper::CollectLiveInstanceIDs(int32_t fileIndex, InstanceIDSet& output) const
{
    InstanceIDMap* map = GetInstanceIDMap();
    if (map == nullptr)
        return;
    ForEachOfFile(fileIndex,
                  [&](int64_t, int32_t instanceID)
                  {
                      if (map->FindObject(instanceID) != nullptr)
                          output.insert(instanceID);
                  });
}

void InstanceIDRemapper::Reserve(size_t additional)
{
    // The ID table's chunks are made ahead, so that the load makes only pages on the way.
    if (additional == 0)
        return;
    const int64_t first = int64_t(m_HighestInstanceID) + 2;
    const int64_t last =
        std::min<int64_t>(first + 2 * (int64_t(std::min<size_t>(additional, size_t(1) << 31)) - 1),
                          std::numeric_limits<int32_t>::max());
    if (first <= last)
        m_IDKeys.MakeChunks(static_cast<uint32_t>(first >> 1), static_cast<uint32_t>(last >> 1));
}

void InstanceIDRemapper::RaiseHighestInstanceID(int32_t atLeast)
{
    if (m_HighestInstanceID < atLeast)
        m_HighestInstanceID = atLeast;
}

bool InstanceIDRemapper::OpenPreallocatedBlock(int32_t fileIndex, int64_t largestLocalID)
{
    if (m_BlockFile != -1 || fileIndex == -1)
        return false;
    if (largestLocalID < 0)
        largestLocalID = 0;
    // Computed wide: a block past the largest positive ID would wrap into the run-time range.
    const int64_t first = int64_t(m_HighestInstanceID) + 2;
    const int64_t last = first + 2 * largestLocalID;
    if (largestLocalID > std::numeric_limits<int32_t>::max() || last > std::numeric_limits<int32_t>::max())
        return false;
    m_BlockFirst = static_cast<int32_t>(first);
    m_BlockLast = static_cast<int32_t>(last);
    m_BlockFile = fileIndex;
    m_HighestInstanceID = m_BlockLast;
    return true;
}

void InstanceIDRemapper::ClosePreallocatedBlock()
{
    m_BlockFirst = 0;
    m_BlockLast = 0;
    m_BlockFile = -1;
}
