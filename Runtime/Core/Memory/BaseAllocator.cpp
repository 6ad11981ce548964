/*
 * Gives allocators their identifiers and keeps their counters. The two ways of adding statistics
 * differ in whether several threads may write at once.
 */
#include "Runtime/Core/Memory/BaseAllocator.h"

namespace
{
std::atomic<uint32_t> g_NextAllocatorIdentifier{1};
}

BaseAllocator::BaseAllocator(const char* name)
    : m_Name(name), m_Identifier(g_NextAllocatorIdentifier.fetch_add(1, std::memory_order_relaxed))
{
}

bool BaseAllocator::DeallocateIfOwned(void* p)
{
    if (!Owns(p))
        return false;
    Deallocate(p);
    return true;
}

void BaseAllocator::AddStatsOwner(int64_t used, int64_t reserved, int64_t overhead, int32_t count)
{
    // A separate load and store, so a second writer would lose updates. Negative deltas work by
    // unsigned wraparound.
    auto add = [](auto& field, auto delta)
    { field.store(field.load(std::memory_order_relaxed) + delta, std::memory_order_relaxed); };
    add(m_UsedBytes, uint64_t(used));
    add(m_ReservedBytes, uint64_t(reserved));
    add(m_OverheadBytes, uint64_t(overhead));
    add(m_AllocationCount, uint32_t(count));
    uint64_t now = m_UsedBytes.load(std::memory_order_relaxed);
    if (now > m_PeakUsedBytes.load(std::memory_order_relaxed))
        m_PeakUsedBytes.store(now, std::memory_order_relaxed);
}

void BaseAllocator::RaisePeakShared(uint64_t used)
{
    uint64_t peak = m_PeakUsedBytes.load(std::memory_order_relaxed);
    // A failed exchange reloads peak, so the loop ends once another thread has stored a value as
    // high.
    while (used > peak && !m_PeakUsedBytes.compare_exchange_weak(peak, used, std::memory_order_relaxed))
    {
    }
}
