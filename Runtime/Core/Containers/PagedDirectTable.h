#pragma once

#include "Runtime/Core/Memory/MemoryManager.h"

#include <algorithm>
#include <cstdint>
#include <new>
#include <type_traits>

// A slot is full unless it holds the default value.
template <typename T> struct FullUnlessDefault
{
    static bool IsFull(const T& value) { return !(value == T{}); }
};

// Values indexed directly by an index of IndexBits bits, for indexes that
// come in dense runs however far the runs lie. Slots live in pages of
// 2^PageBits that exist while they hold a full slot, listed by chunks of
// 2^ChunkBits pages that exist while they hold a page, listed in a fixed
// directory; so memory follows the full slots, not the indexes. Absent pages
// and chunks read shared empty ones: a read is three loads without a branch.
// An empty slot holds T{}; Full::IsFull tells full slots. Memory comes under
// Label; when it runs out, filling answers null and changes nothing. Visits
// go in ascending index order. Not locked.
template <typename T, uint32_t IndexBits, uint32_t PageBits, uint32_t ChunkBits, int32_t Label,
          typename Full = FullUnlessDefault<T>>
class PagedDirectTable
{
    static_assert(PageBits < 16, "a page's live count is 16 bits");
    static_assert(IndexBits < 32 && PageBits + ChunkBits <= IndexBits, "indexes are below 2^31");

public:
    static constexpr uint32_t kIndexCount = 1u << IndexBits;

    PagedDirectTable() { std::fill(std::begin(m_Chunks), std::end(m_Chunks), &s_EmptyChunk); }
    ~PagedDirectTable() { ClearAll(); }
    PagedDirectTable(const PagedDirectTable&) = delete;
    PagedDirectTable& operator=(const PagedDirectTable&) = delete;

    // The slot's value (T{} when empty).
    const T& Get(uint32_t index) const
    {
        return m_Chunks[index >> kChunkShift]
            ->pages[(index >> PageBits) & kPageMask]
            ->slots[index & kSlotMask];
    }
    // The full slot, or null.
    T* Find(uint32_t index)
    {
        T& slot =
            m_Chunks[index >> kChunkShift]->pages[(index >> PageBits) & kPageMask]->slots[index & kSlotMask];
        return Full::IsFull(slot) ? &slot : nullptr;
    }

    // Fills an empty slot with a full value; null (nothing changed) when memory runs out.
    T* Fill(uint32_t index, const T& value)
    {
        Chunk*& chunk = m_Chunks[index >> kChunkShift];
        if (chunk == &s_EmptyChunk && !MakeChunk(chunk))
            return nullptr;
        const uint32_t pageInChunk = (index >> PageBits) & kPageMask;
        Page*& page = chunk->pages[pageInChunk];
        if (page == &s_EmptyPage)
        {
            void* memory = ORVEL_MALLOC_ALIGNED(Label, sizeof(Page), 64);
            if (memory == nullptr)
            {
                ReleaseChunkIfEmpty(chunk);
                return nullptr;
            }
            page = new (memory) Page();
            ++chunk->livePages;
            m_PageLimit = std::max(m_PageLimit, (index >> PageBits) + 1);
        }
        ++chunk->pageLive[pageInChunk];
        ++m_Count;
        T& slot = page->slots[index & kSlotMask];
        slot = value;
        return &slot;
    }

    // Empties a full slot. Its page goes with its last full slot, and the
    // chunk with its last page.
    void Clear(uint32_t index)
    {
        Chunk*& chunk = m_Chunks[index >> kChunkShift];
        const uint32_t pageInChunk = (index >> PageBits) & kPageMask;
        Page*& page = chunk->pages[pageInChunk];
        page->slots[index & kSlotMask] = T{};
        --m_Count;
        if (--chunk->pageLive[pageInChunk] != 0)
            return;
        ORVEL_FREE(Label, page);
        page = &s_EmptyPage;
        --chunk->livePages;
        ReleaseChunkIfEmpty(chunk);
    }

    void ClearAll()
    {
        for (Chunk*& chunk : m_Chunks)
        {
            if (chunk == &s_EmptyChunk)
                continue;
            for (Page* page : chunk->pages)
                if (page != &s_EmptyPage)
                    ORVEL_FREE(Label, page);
            ORVEL_FREE(Label, chunk);
            chunk = &s_EmptyChunk;
        }
        m_Count = 0;
        m_PageLimit = 0;
    }

    // Makes the chunks of the indexes from first to last ahead (false when memory runs out), so filling
    // them makes only pages. A chunk made ahead stays until it has held a page, or the table goes.
    bool MakeChunks(uint32_t first, uint32_t last)
    {
        for (uint32_t c = first >> kChunkShift; c <= (last >> kChunkShift); ++c)
            if (m_Chunks[c] == &s_EmptyChunk && !MakeChunk(m_Chunks[c]))
                return false;
        return true;
    }

    size_t size() const { return m_Count; }

    // The first full slot's index from index on, or kIndexCount.
    uint32_t NextFull(uint32_t index) const
    {
        const uint64_t limit = uint64_t(m_PageLimit) << PageBits;
        while (index < limit)
        {
            const Chunk* chunk = m_Chunks[index >> kChunkShift];
            const uint32_t pageInChunk = (index >> PageBits) & kPageMask;
            if (chunk == &s_EmptyChunk)
                index = ((index >> kChunkShift) + 1) << kChunkShift;
            else if (chunk->pageLive[pageInChunk] == 0)
                index = ((index >> PageBits) + 1) << PageBits;
            else if (Full::IsFull(chunk->pages[pageInChunk]->slots[index & kSlotMask]))
                return index;
            else
                ++index;
        }
        return kIndexCount;
    }

    // visit(index, value) for every full slot; the visit must not fill or clear slots.
    template <typename Visit> void ForEach(Visit&& visit) { VisitFull(*this, visit); }
    template <typename Visit> void ForEach(Visit&& visit) const { VisitFull(*this, visit); }

private:
    static constexpr uint32_t kSlotMask = (1u << PageBits) - 1;
    static constexpr uint32_t kPagesPerChunk = 1u << ChunkBits;
    static constexpr uint32_t kPageMask = kPagesPerChunk - 1;
    static constexpr uint32_t kChunkShift = PageBits + ChunkBits;
    static constexpr uint32_t kChunkCount = 1u << (IndexBits - kChunkShift);

    struct Page
    {
        T slots[size_t(1) << PageBits] = {};
    };
    struct Chunk
    {
        Page* pages[kPagesPerChunk];
        uint16_t pageLive[kPagesPerChunk];
        uint32_t livePages;
    };

    static constexpr Chunk EmptyChunk()
    {
        Chunk chunk{};
        for (Page*& page : chunk.pages)
            page = &s_EmptyPage;
        return chunk;
    }

    bool MakeChunk(Chunk*& chunk)
    {
        void* memory = ORVEL_MALLOC_ALIGNED(Label, sizeof(Chunk), 64);
        if (memory == nullptr)
            return false;
        chunk = new (memory) Chunk(s_EmptyChunk);
        return true;
    }
    void ReleaseChunkIfEmpty(Chunk*& chunk)
    {
        if (chunk->livePages != 0)
            return;
        ORVEL_FREE(Label, chunk);
        chunk = &s_EmptyChunk;
    }

    template <typename Self, typename Visit> static void VisitFull(Self& self, Visit& visit)
    {
        const uint32_t chunkLimit = (self.m_PageLimit + kPagesPerChunk - 1) >> ChunkBits;
        for (uint32_t c = 0; c < chunkLimit; ++c)
        {
            auto* chunk = self.m_Chunks[c];
            if (chunk == &s_EmptyChunk)
                continue;
            for (uint32_t p = 0; p < kPagesPerChunk; ++p)
            {
                std::conditional_t<std::is_const_v<Self>, const T, T>* slots = chunk->pages[p]->slots;
                for (uint32_t s = 0, left = chunk->pageLive[p]; left != 0; ++s)
                {
                    if (!Full::IsFull(slots[s]))
                        continue;
                    --left;
                    visit((((c << ChunkBits) | p) << PageBits) | s, slots[s]);
                }
            }
        }
    }

    // Read by lookups of absent pages and chunks; never written.
    static Page s_EmptyPage;
    static Chunk s_EmptyChunk;

    Chunk* m_Chunks[kChunkCount];
    uint32_t m_PageLimit = 0; // above the highest page made so far
    size_t m_Count = 0;
};

template <typename T, uint32_t IndexBits, uint32_t PageBits, uint32_t ChunkBits, int32_t Label, typename Full>
constinit typename PagedDirectTable<T, IndexBits, PageBits, ChunkBits, Label, Full>::Page
    PagedDirectTable<T, IndexBits, PageBits, ChunkBits, Label, Full>::s_EmptyPage{};

template <typename T, uint32_t IndexBits, uint32_t PageBits, uint32_t ChunkBits, int32_t Label, typename Full>
constinit typename PagedDirectTable<T, IndexBits, PageBits, ChunkBits, Label, Full>::Chunk
    PagedDirectTable<T, IndexBits, PageBits, ChunkBits, Label, Full>::s_EmptyChunk =
        PagedDirectTable<T, IndexBits, PageBits, ChunkBits, Label, Full>::EmptyChunk();
