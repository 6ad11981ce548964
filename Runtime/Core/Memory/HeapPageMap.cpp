/*
 * Records pages that Mark has not found marked: MarkNew finds or creates the leaf for the
 * address's span, then sets the page's bit. Leaves stay in place until the destructor frees them,
 * so readers need no lock.
 */
#include "Runtime/Core/Memory/HeapPageMap.h"

#include "Runtime/Core/Memory/LowLevelAllocator.h"

HeapPageMap::~HeapPageMap()
{
    for (auto& slot : m_Root)
        LowLevelAllocator::Free(slot.load(std::memory_order_relaxed));
}

bool HeapPageMap::MarkNew(const void* p)
{
    uintptr_t address = reinterpret_cast<uintptr_t>(p);
    if (address >= kAddressLimit)
        return false;
    std::atomic<Leaf*>& slot = m_Root[address >> kSpanShift];
    Leaf* leaf = slot.load(std::memory_order_acquire);
    if (leaf == nullptr)
    {
        // Zeroed pages from the system: only the touched parts get backed.
        Leaf* fresh = static_cast<Leaf*>(LowLevelAllocator::CallocChecked(1, sizeof(Leaf)));
        if (fresh == nullptr)
            return false;
        // When two threads add the same leaf, the loser's failed exchange loads the winner's leaf
        // into leaf, and its own is freed.
        if (slot.compare_exchange_strong(leaf, fresh, std::memory_order_acq_rel, std::memory_order_acquire))
        {
            leaf = fresh;
            m_NodeBytes.fetch_add(sizeof(Leaf), std::memory_order_relaxed);
        }
        else
        {
            LowLevelAllocator::Free(fresh);
        }
    }
    size_t page = (address >> kPageShift) & (kPagesPerSpan - 1);
    std::atomic<uint64_t>& word = leaf->words[page / 64];
    uint64_t bit = uint64_t(1) << (page % 64);
    if ((word.load(std::memory_order_relaxed) & bit) == 0)
        word.fetch_or(bit, std::memory_order_release);
    return true;
}
