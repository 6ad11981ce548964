#include "Runtime/Serialize/PendingLoadTable.h"

#include "Runtime/BaseClasses/InstanceIDMap.h"
#include "Runtime/Core/Memory/MemoryManager.h"

#include <new>

PendingLoadTable::PendingLoadTable()
{
    m_Rest.set_empty_key(InstanceIDMap::kEmptyKey);
    m_Rest.set_deleted_key(InstanceIDMap::kDeletedKey);
}

PendingLoadTable::~PendingLoadTable()
{
    Clear();
}

PendingLoadEntry* PendingLoadTable::FindInRest(int32_t instanceID)
{
    if (m_Rest.empty() || instanceID == InstanceIDMap::kEmptyKey || instanceID == InstanceIDMap::kDeletedKey)
        return nullptr;
    Rest::iterator found = m_Rest.find(instanceID);
    return found != m_Rest.end() ? &found->second : nullptr;
}

bool PendingLoadTable::Insert(int32_t instanceID, const PendingLoadEntry& entry)
{
    if (entry.object == nullptr || Find(instanceID) != nullptr)
        return false;
    if (!IsDirect(instanceID))
    {
        if (instanceID == InstanceIDMap::kEmptyKey || instanceID == InstanceIDMap::kDeletedKey)
            return false;
        m_Rest.insert(std::make_pair(instanceID, entry));
        ++m_Count;
        return true;
    }
    const uint32_t index = static_cast<uint32_t>(instanceID) >> 1;
    const size_t pageIndex = index >> kPageBits;
    if (pageIndex >= m_Pages.size() && !m_Pages.resize(pageIndex + 1, nullptr))
        return false;
    Page*& page = m_Pages[pageIndex];
    if (page == nullptr)
    {
        void* memory = ORVEL_MALLOC_ALIGNED(kMemSerialization, sizeof(Page), 64);
        if (memory == nullptr)
            return false;
        page = new (memory) Page();
    }
    page->entries[index & kSlotMask] = entry;
    ++page->live;
    ++m_Count;
    return true;
}

void PendingLoadTable::FreePage(size_t index)
{
    ORVEL_FREE(kMemSerialization, m_Pages[index]);
    m_Pages[index] = nullptr;
}

bool PendingLoadTable::Erase(int32_t instanceID)
{
    PendingLoadEntry* entry = Find(instanceID);
    if (entry == nullptr)
        return false;
    --m_Count;
    if (!IsDirect(instanceID))
    {
        m_Rest.erase(instanceID);
        return true;
    }
    *entry = PendingLoadEntry();
    const uint32_t index = static_cast<uint32_t>(instanceID) >> 1;
    // Pages go back as their objects are taken, so the table's memory follows what is pending.
    if (--m_Pages[index >> kPageBits]->live == 0)
        FreePage(index >> kPageBits);
    return true;
}

void PendingLoadTable::Clear()
{
    for (size_t p = 0; p < m_Pages.size(); ++p)
    {
        if (m_Pages[p] != nullptr)
            FreePage(p);
    }
    m_Pages.clear();
    m_Rest.clear();
    m_Count = 0;
}
