#include "Runtime/BaseClasses/InstanceIDMap.h"

InstanceIDMap::InstanceIDMap(size_t expectedEntries) : m_Table(expectedEntries)
{
    // Empty first, then deleted, so that erasing works from the start.
    m_Table.set_empty_key(kEmptyKey);
    m_Table.set_deleted_key(kDeletedKey);
}

Object* InstanceIDMap::FindObject(int32_t instanceID) const
{
    const_iterator it = m_Table.find(instanceID);
    return it == m_Table.end() ? nullptr : it->second;
}

static bool IsReservedKey(int32_t instanceID)
{
    return instanceID == InstanceIDMap::kEmptyKey || instanceID == InstanceIDMap::kDeletedKey;
}

std::pair<InstanceIDMap::iterator, bool> InstanceIDMap::Insert(int32_t instanceID, Object* object)
{
    // A reserved key stored as a value would corrupt the table's bucket markers.
    if (IsReservedKey(instanceID))
        return {m_Table.end(), false};
    return m_Table.insert(std::make_pair(instanceID, object));
}

bool InstanceIDMap::Erase(int32_t instanceID)
{
    return !IsReservedKey(instanceID) && m_Table.erase(instanceID) != 0;
}
