#include "Runtime/Serialize/InstanceIDRemapper.h"

#include "Runtime/BaseClasses/ObjectRegistry.h"

#include <limits>

int32_t InstanceIDRemapper::GetOrCreateInstanceID(const FileObjectKey& key)
{
    if (key.serializedFileIndex == -1)
        return 0;
    // Local IDs outside the block (a stray reference) get map entries instead of colliding with later IDs.
    if (key.serializedFileIndex == m_BlockFile && key.localObjectID >= 0 &&
        key.localObjectID <= (m_BlockLast - m_BlockFirst) / 2)
        return m_BlockFirst + static_cast<int32_t>(2 * key.localObjectID);
    KeyMap::const_iterator found = m_KeyToID.find(key);
    if (found != m_KeyToID.end())
        return found->second;
    m_HighestInstanceID += 2;
    m_KeyToID.emplace(key, m_HighestInstanceID);
    m_IDToKey.emplace(m_HighestInstanceID, key);
    return m_HighestInstanceID;
}

bool InstanceIDRemapper::InstanceIDToKey(int32_t instanceID, FileObjectKey& key) const
{
    if (m_BlockFile != -1 && m_BlockFirst <= instanceID && instanceID <= m_BlockLast)
    {
        key = FileObjectKey{m_BlockFile, (instanceID - m_BlockFirst) / 2};
        return true;
    }
    IDMap::const_iterator found = m_IDToKey.find(instanceID);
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
    IDMap::iterator found = m_IDToKey.find(instanceID);
    if (found == m_IDToKey.end())
        return;
    m_KeyToID.erase(found->second);
    m_IDToKey.erase(found);
}

void InstanceIDRemapper::RemoveFile(int32_t fileIndex, dynamic_array<int32_t>& removed)
{
    KeyMap::iterator first =
        m_KeyToID.lower_bound(FileObjectKey{fileIndex, std::numeric_limits<int64_t>::min()});
    KeyMap::iterator last = first;
    for (; last != m_KeyToID.end() && last->first.serializedFileIndex == fileIndex; ++last)
    {
        removed.push_back(last->second);
        m_IDToKey.erase(last->second);
    }
    m_KeyToID.erase(first, last);
}

void InstanceIDRemapper::CollectLiveInstanceIDs(int32_t fileIndex, InstanceIDSet& output) const
{
    InstanceIDMap* map = GetInstanceIDMap();
    KeyMap::const_iterator it =
        m_KeyToID.lower_bound(FileObjectKey{fileIndex, std::numeric_limits<int64_t>::min()});
    for (; it != m_KeyToID.end() && it->first.serializedFileIndex == fileIndex; ++it)
    {
        if (map != nullptr && map->FindObject(it->second) != nullptr)
            output.insert(it->second);
    }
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
