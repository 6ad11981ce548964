#include "Runtime/Serialize/InstanceIDRemapper.h"

#include "Runtime/BaseClasses/ObjectRegistry.h"

#include <algorithm>
#include <limits>

InstanceIDRemapper::InstanceIDRemapper()
{
    // File index -1 never has entries, so its keys mark empty and erased buckets.
    m_KeyToID.set_empty_key(FileObjectKey{-1, 0});
    m_KeyToID.set_deleted_key(FileObjectKey{-1, 1});
    m_IDToKey.set_empty_key(InstanceIDMap::kEmptyKey);
    m_IDToKey.set_deleted_key(InstanceIDMap::kDeletedKey);
}

int32_t InstanceIDRemapper::GetOrCreateInstanceID(const FileObjectKey& key)
{
    if (key.serializedFileIndex < 0)
        return 0;
    // Local IDs outside the block (a stray reference) get map entries instead of colliding with later IDs.
    if (key.serializedFileIndex == m_BlockFile && key.localObjectID >= 0 &&
        key.localObjectID <= (m_BlockLast - m_BlockFirst) / 2)
        return m_BlockFirst + static_cast<int32_t>(2 * key.localObjectID);
    std::pair<KeyMap::iterator, bool> inserted =
        m_KeyToID.insert(std::make_pair(key, m_HighestInstanceID + 2));
    if (!inserted.second)
        return inserted.first->second;
    m_HighestInstanceID += 2;
    m_IDToKey.insert(std::make_pair(m_HighestInstanceID, key));
    return m_HighestInstanceID;
}

bool InstanceIDRemapper::InstanceIDToKey(int32_t instanceID, FileObjectKey& key) const
{
    if (m_BlockFile != -1 && m_BlockFirst <= instanceID && instanceID <= m_BlockLast)
    {
        key = FileObjectKey{m_BlockFile, (instanceID - m_BlockFirst) / 2};
        return true;
    }
    // File objects have positive IDs; the table's marker keys are never looked up.
    IDMap::const_iterator found = instanceID > 0 ? m_IDToKey.find(instanceID) : m_IDToKey.end();
    if (found == m_IDToKey.end())
    {
        key = FileObjectKey{-1, 0};
        return false;
    }
    key = found->second;
    return true;
}

void InstanceIDRemapper::RemoveInstanceID(int32_t instanceID)
{
    if (instanceID <= 0)
        return;
    IDMap::iterator found = m_IDToKey.find(instanceID);
    if (found == m_IDToKey.end())
        return;
    m_KeyToID.erase(found->second);
    m_IDToKey.erase(found);
}

void InstanceIDRemapper::RemoveFile(int32_t fileIndex, dynamic_array<int32_t>& removed)
{
    dynamic_array<std::pair<int64_t, int32_t>> found(kMemTempAlloc);
    for (const auto& [key, instanceID] : m_KeyToID)
    {
        if (key.serializedFileIndex == fileIndex)
            found.push_back(std::make_pair(key.localObjectID, instanceID));
    }
    std::sort(found.begin(), found.end());
    for (const auto& [localID, instanceID] : found)
    {
        m_KeyToID.erase(FileObjectKey{fileIndex, localID});
        m_IDToKey.erase(instanceID);
        removed.push_back(instanceID);
    }
}

void InstanceIDRemapper::CollectLiveInstanceIDs(int32_t fileIndex, InstanceIDSet& output) const
{
    InstanceIDMap* map = GetInstanceIDMap();
    for (const auto& [key, instanceID] : m_KeyToID)
    {
        if (key.serializedFileIndex == fileIndex && map != nullptr && map->FindObject(instanceID) != nullptr)
            output.insert(instanceID);
    }
}

void InstanceIDRemapper::Reserve(size_t additional)
{
    m_KeyToID.resize(m_KeyToID.size() + additional);
    m_IDToKey.resize(m_IDToKey.size() + additional);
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
