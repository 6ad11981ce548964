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
    Chunk*& chunk = m_Chunks[index >> kChunkShift];
    if (chunk == nullptr)
    {
        void* memory = ORVEL_MALLOC_ALIGNED(kMemSerialization, sizeof(Chunk), 64);
        if (memory == nullptr)
            return false;
        chunk = new (memory) Chunk();
    }
    Page*& page = chunk->pages[(index >> kPageBits) & kPageMask];
    if (page == nullptr)
    {
        void* memory = ORVEL_MALLOC_ALIGNED(kMemSerialization, sizeof(Page), 64);
        if (memory == nullptr)
        {
            FreePage(index);
            return false;
        }
        page = new (memory) Page();
        ++chunk->livePages;
    }
    page->entries[index & kSlotMask] = entry;
    ++page->live;
    ++m_Count;
    return true;
}

// Frees the page of the slot index, if any, then its chunk once that holds no page.
void PendingLoadTable::FreePage(uint32_t index)
{
    Chunk*& chunk = m_Chunks[index >> kChunkShift];
    Page*& page = chunk->pages[(index >> kPageBits) & kPageMask];
    if (page != nullptr)
    {
        ORVEL_FREE(kMemSerialization, page);
        page = nullptr;
        --chunk->livePages;
    }
    if (chunk->livePages == 0)
    {
        ORVEL_FREE(kMemSerialization, chunk);
        chunk = nullptr;
    }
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
    if (--m_Chunks[index >> kChunkShift]->pages[(index >> kPageBits) & kPageMask]->live == 0)
        FreePage(index);
    return true;
}

void PendingLoadTable::Clear()
{
    for (uint32_t c = 0; c < kChunkCount; ++c)
    {
        for (uint32_t p = 0; m_Chunks[c] != nullptr && p < kPagesPerChunk; ++p)
        {
            if (m_Chunks[c]->pages[p] != nullptr)
                FreePage(((c << kChunkBits) | p) << kPageBits);
        }
    }
    m_Rest.clear();
    m_Count = 0;
}
