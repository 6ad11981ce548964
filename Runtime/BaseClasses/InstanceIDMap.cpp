#include "Runtime/BaseClasses/InstanceIDMap.h"

#include "Runtime/Core/Logging/LogString.h"
#include "Runtime/Core/Memory/MemoryManager.h"

#include <algorithm>
#include <cstring>

namespace
{
// The hash table holds only IDs outside the direct runs: it starts small.
constexpr size_t kRestEntries = 32;

bool IsReservedKey(int32_t instanceID)
{
    return instanceID == InstanceIDMap::kEmptyKey || instanceID == InstanceIDMap::kDeletedKey;
}
} // namespace

InstanceIDMap::InstanceIDMap(size_t expectedEntries) : m_Rest(std::min(expectedEntries, kRestEntries))
{
    // Empty first, then deleted, so that erasing works from the start.
    m_Rest.set_empty_key(kEmptyKey);
    m_Rest.set_deleted_key(kDeletedKey);
    Chunk* empty = EmptyChunk();
    for (auto& side : m_Chunks)
        std::fill(std::begin(side), std::end(side), empty);
}

InstanceIDMap::~InstanceIDMap()
{
    for (auto& side : m_Chunks)
        for (Chunk* chunk : side)
        {
            if (chunk == EmptyChunk())
                continue;
            for (Object** page : chunk->pages)
                if (page != EmptyPage())
                    ORVEL_FREE(kMemSTL, page);
            ORVEL_FREE(kMemSTL, chunk);
        }
}

Object** InstanceIDMap::EmptyPage()
{
    // Read by lookups of absent pages; never written.
    static Object* s_Empty[kSlotsPerPage] = {};
    return s_Empty;
}

InstanceIDMap::Chunk* InstanceIDMap::EmptyChunk()
{
    // Read by lookups of absent chunks; never written.
    static Chunk s_Empty = []
    {
        Chunk chunk{};
        std::fill(std::begin(chunk.pages), std::end(chunk.pages), EmptyPage());
        return chunk;
    }();
    return &s_Empty;
}

bool InstanceIDMap::Locate(int32_t instanceID, Slot& slot)
{
    const uint32_t half = static_cast<uint32_t>(instanceID >> 1);
    slot.side = half >> 31;
    slot.index = half ^ (0u - slot.side);
    return (static_cast<uint32_t>(instanceID) & 1) == 0;
}

int32_t InstanceIDMap::IDOf(uint32_t side, uint32_t index)
{
    const int32_t half = side == 0 ? static_cast<int32_t>(index) : -1 - static_cast<int32_t>(index);
    return half * 2;
}

Object* InstanceIDMap::FindInRest(int32_t instanceID) const
{
    Rest::const_iterator it = m_Rest.find(instanceID);
    return it == m_Rest.end() ? nullptr : it->second;
}

InstanceIDMap::iterator InstanceIDMap::Find(int32_t instanceID) const
{
    Slot slot;
    if (Locate(instanceID, slot))
    {
        if (PageAt(slot.side, slot.index)[slot.index & kSlotMask] == nullptr)
            return end();
        return iterator(this, slot.side, slot.index, m_Rest.end());
    }
    if (IsReservedKey(instanceID))
        return end();
    Rest::const_iterator it = m_Rest.find(instanceID);
    return it == m_Rest.end() ? end() : iterator(this, kRestSegment, 0, it);
}

std::pair<InstanceIDMap::iterator, bool> InstanceIDMap::Insert(int32_t instanceID, Object* object)
{
    // A reserved key stored as a value would corrupt the table's bucket markers.
    if (IsReservedKey(instanceID) || object == nullptr)
        return {end(), false};
    Slot slot;
    if (!Locate(instanceID, slot))
    {
        auto inserted = m_Rest.insert(std::make_pair(instanceID, object));
        return {iterator(this, kRestSegment, 0, inserted.first), inserted.second};
    }
    Chunk*& chunk = m_Chunks[slot.side][slot.index >> kChunkShift];
    if (chunk == EmptyChunk())
    {
        auto* fresh = static_cast<Chunk*>(ORVEL_MALLOC(kMemSTL, sizeof(Chunk)));
        if (fresh == nullptr)
            return {end(), false};
        *fresh = *EmptyChunk();
        chunk = fresh;
    }
    const uint32_t pageIndex = slot.index >> kPageBits;
    Object**& page = chunk->pages[pageIndex & kPageMask];
    if (page == EmptyPage())
    {
        auto* fresh =
            static_cast<Object**>(ORVEL_MALLOC_ALIGNED(kMemSTL, sizeof(Object*) * kSlotsPerPage, 64));
        if (fresh == nullptr)
        {
            ReleaseChunkIfEmpty(slot);
            return {end(), false};
        }
        memset(fresh, 0, sizeof(Object*) * kSlotsPerPage);
        page = fresh;
        ++chunk->livePages;
        m_PageLimit[slot.side] = std::max(m_PageLimit[slot.side], pageIndex + 1);
    }
    Object*& entry = page[slot.index & kSlotMask];
    const bool inserted = entry == nullptr;
    if (inserted)
    {
        entry = object;
        ++chunk->pageLive[pageIndex & kPageMask];
        ++m_DirectCount;
    }
    return {iterator(this, slot.side, slot.index, m_Rest.end()), inserted};
}

void InstanceIDMap::EraseSlot(const Slot& slot)
{
    Chunk* chunk = m_Chunks[slot.side][slot.index >> kChunkShift];
    const uint32_t pageInChunk = (slot.index >> kPageBits) & kPageMask;
    Object**& page = chunk->pages[pageInChunk];
    page[slot.index & kSlotMask] = nullptr;
    --m_DirectCount;
    // Run-time IDs only count down: pages whose objects are all gone are
    // returned, and so are chunks without pages, so that memory follows the
    // live objects, not the IDs drawn.
    if (--chunk->pageLive[pageInChunk] == 0)
    {
        ORVEL_FREE(kMemSTL, page);
        page = EmptyPage();
        --chunk->livePages;
        ReleaseChunkIfEmpty(slot);
    }
}

void InstanceIDMap::ReleaseChunkIfEmpty(const Slot& slot)
{
    Chunk*& chunk = m_Chunks[slot.side][slot.index >> kChunkShift];
    if (chunk != EmptyChunk() && chunk->livePages == 0)
    {
        ORVEL_FREE(kMemSTL, chunk);
        chunk = EmptyChunk();
    }
}

bool InstanceIDMap::Erase(int32_t instanceID)
{
    Slot slot;
    if (!Locate(instanceID, slot))
        return !IsReservedKey(instanceID) && m_Rest.erase(instanceID) != 0;
    if (PageAt(slot.side, slot.index)[slot.index & kSlotMask] == nullptr)
        return false;
    EraseSlot(slot);
    return true;
}

bool InstanceIDMap::EraseIfHolds(int32_t instanceID, const Object* object)
{
    return object != nullptr && FindObject(instanceID) == object && Erase(instanceID);
}

InstanceIDMap::iterator InstanceIDMap::begin() const
{
    iterator it(this, 0, 0, m_Rest.end());
    it.Settle();
    return it;
}

InstanceIDMap::iterator InstanceIDMap::end() const
{
    return iterator(this, kRestSegment, 0, m_Rest.end());
}

InstanceIDMap::iterator::iterator(const InstanceIDMap* map, uint32_t segment, uint32_t index,
                                  Rest::const_iterator rest)
    : m_Map(map), m_Segment(segment), m_Index(index), m_Rest(rest), m_Entry(0, nullptr)
{
    if (m_Segment != kRestSegment)
        m_Entry = {IDOf(m_Segment, m_Index), m_Map->PageAt(m_Segment, m_Index)[m_Index & kSlotMask]};
    else if (m_Rest != m_Map->m_Rest.end())
        m_Entry = {m_Rest->first, m_Rest->second};
}

// Moves forward from the current position to the first live entry (or the end).
void InstanceIDMap::iterator::Settle()
{
    while (m_Segment != kRestSegment)
    {
        const uint64_t limit = uint64_t(m_Map->m_PageLimit[m_Segment]) * kSlotsPerPage;
        while (m_Index < limit)
        {
            const uint32_t pageIndex = m_Index >> kPageBits;
            if (m_Map->m_Chunks[m_Segment][m_Index >> kChunkShift] == EmptyChunk())
            {
                m_Index = ((m_Index >> kChunkShift) + 1) << kChunkShift;
                continue;
            }
            if (m_Map->PageLive(m_Segment, pageIndex) == 0)
            {
                m_Index = (pageIndex + 1) * kSlotsPerPage;
                continue;
            }
            if (Object* object = m_Map->PageAt(m_Segment, m_Index)[m_Index & kSlotMask])
            {
                m_Entry = {IDOf(m_Segment, m_Index), object};
                return;
            }
            ++m_Index;
        }
        ++m_Segment;
        m_Index = 0;
        if (m_Segment == kRestSegment)
            m_Rest = m_Map->m_Rest.begin();
    }
    if (m_Rest != m_Map->m_Rest.end())
        m_Entry = {m_Rest->first, m_Rest->second};
}

InstanceIDMap::iterator& InstanceIDMap::iterator::operator++()
{
    if (m_Segment == kRestSegment)
    {
        if (m_Rest != m_Map->m_Rest.end())
            ++m_Rest;
    }
    else
    {
        ++m_Index;
    }
    Settle();
    return *this;
}
