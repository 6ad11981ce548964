/*
 * Keeps even non-negative IDs in a paged table and the others in a hash table. Insert and Take
 * both start from Find; Erase is a Take whose entry is dropped, so removal has one path.
 */
#include "Runtime/Serialize/PendingLoadTable.h"

#include "Runtime/BaseClasses/InstanceIDMap.h"
#include "Runtime/Core/Memory/MemoryManager.h"

PendingLoadTable::PendingLoadTable()
{
    m_Rest.set_empty_key(InstanceIDMap::kEmptyKey);
    m_Rest.set_deleted_key(InstanceIDMap::kDeletedKey);
}

PendingLoadTable::~PendingLoadTable() = default;

PendingLoadEntry* PendingLoadTable::FindInRest(int32_t instanceID)
{
    // The hash table must not be searched for the two keys it reserves as empty and deleted
    // markers, so those IDs are answered as absent here.
    if (m_Rest.empty() || instanceID == InstanceIDMap::kEmptyKey || instanceID == InstanceIDMap::kDeletedKey)
        return nullptr;
    Rest::iterator found = m_Rest.find(instanceID);
    return found != m_Rest.end() ? &found->second : nullptr;
}

bool PendingLoadTable::Insert(int32_t instanceID, const PendingLoadEntry& entry)
{
    if (entry.object == nullptr || Find(instanceID) != nullptr)
        return false;
    // Halving makes even IDs consecutive slots: ID 6 fills slot 3. A null from Fill becomes false.
    if (IsDirect(instanceID))
        return m_Direct.Fill(static_cast<uint32_t>(instanceID) >> 1, entry) != nullptr;
    if (instanceID == InstanceIDMap::kEmptyKey || instanceID == InstanceIDMap::kDeletedKey)
        return false;
    m_Rest.insert(std::make_pair(instanceID, entry));
    return true;
}

bool PendingLoadTable::Erase(int32_t instanceID)
{
    PendingLoadEntry taken;
    return Take(instanceID, taken);
}

bool PendingLoadTable::Take(int32_t instanceID, PendingLoadEntry& taken)
{
    const PendingLoadEntry* found = Find(instanceID);
    if (found == nullptr)
        return false;
    // Copied first, because the pointer leads into the storage cleared below.
    taken = *found;
    // Pages go back as their objects are taken, so the table's memory follows what is pending.
    if (IsDirect(instanceID))
        m_Direct.Clear(static_cast<uint32_t>(instanceID) >> 1);
    else
        m_Rest.erase(instanceID);
    return true;
}

void PendingLoadTable::Clear()
{
    m_Direct.ClearAll();
    m_Rest.clear();
}
