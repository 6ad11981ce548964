#pragma once

#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Core/Memory/MemoryManager.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <utility>

// The one sort every render list goes through before drawing: an
// introspective quicksort that hands the smaller side of a partition of 32
// elements or more to a job (at most four jobs per sort, none below 64
// elements) and keeps the larger side itself. Elements are plain records
// moved by value; the sort is not stable. Less is a copyable comparison
// object (it carries whatever state the comparison needs).
//
// StartParallelSort sorts on the calling thread and returns the fence of a
// clean-up job (empty for a short list): the list must not be read or
// changed until that fence is done (SyncFence).

template <typename T, typename Less> struct ParallelSortJobBlock
{
    struct Slot
    {
        ParallelSortJobBlock* block = nullptr;
        T* first = nullptr;
        T* end = nullptr;
        int32_t count = 0; // also the depth budget of the sub-sort
        Less less{};
        JobFence fence;
    };
    static constexpr int32_t kSlotCount = 4;

    Slot slots[kSlotCount];
    std::atomic<int32_t> nextSlot{-1};
    int32_t slotLimit = 0;
};

// clamp(floor(log2 n) - 5, 0, 4), the logarithm of the low 32 bits of n.
inline int32_t ParallelSortSlotLimit(size_t n)
{
    const uint32_t low = uint32_t(n);
    if (low == 0)
        return 0;
    return std::clamp(int32_t(std::bit_width(low)) - 1 - 5, 0, 4);
}

namespace ParallelSortDetail
{
template <typename T, typename Less> void CompareSwap(T* a, T* b, const Less& less)
{
    if (less(*b, *a))
        std::swap(*a, *b);
}

template <typename T, typename Less> void Order3(T* a, T* b, T* c, const Less& less)
{
    CompareSwap(a, b, less);
    CompareSwap(b, c, less);
    CompareSwap(a, b, less);
}

// Puts the pivot (median of three, or Tukey's ninther on large ranges) at the end.
template <typename T, typename Less> void MovePivotToEnd(T* first, T* end, const Less& less)
{
    const ptrdiff_t n = end - first;
    T* middle = first + (n - 1) / 2;
    T* last = end - 1;
    if (n - 1 > 64)
    {
        const ptrdiff_t s = (n - 1) / 8;
        Order3(first, first + s, first + 2 * s, less);
        Order3(middle - s, middle, middle + s, less);
        Order3(last - 2 * s, last - s, last, less);
        Order3(first + s, middle, last - s, less);
    }
    else
    {
        Order3(first, middle, last, less);
    }
    std::swap(*middle, *last);
}

// Hoare partition around the pivot at the end; returns the pivot's final
// place. Both scans move on after a swap, so elements equal to the pivot
// cannot hold them in place.
template <typename T, typename Less> T* Partition(T* first, T* end, const Less& less)
{
    T* pivot = end - 1;
    T* i = first;
    T* j = pivot - 1;
    for (;;)
    {
        while (i < pivot && less(*i, *pivot))
            ++i;
        while (j > first && less(*pivot, *j))
            --j;
        if (i >= j)
            break;
        std::swap(*i, *j);
        ++i;
        --j;
    }
    std::swap(*i, *pivot);
    return i;
}

template <typename T, typename Less> void SiftDown(T* heap, ptrdiff_t root, ptrdiff_t count, const Less& less)
{
    for (;;)
    {
        ptrdiff_t child = 2 * root + 1;
        if (child >= count)
            return;
        if (child + 1 < count && less(heap[child], heap[child + 1]))
            ++child;
        if (!less(heap[root], heap[child]))
            return;
        std::swap(heap[root], heap[child]);
        root = child;
    }
}

template <typename T, typename Less> void HeapSort(T* first, T* end, const Less& less)
{
    const ptrdiff_t n = end - first;
    for (ptrdiff_t k = (n - 2) / 2; k >= 0; --k)
        SiftDown(first, k, n, less);
    for (ptrdiff_t count = n - 1; count > 0; --count)
    {
        std::swap(first[0], first[count]);
        SiftDown(first, 0, count, less);
    }
}

template <typename T, typename Less> void InsertionSort(T* first, T* end, const Less& less)
{
    for (T* k = first + 1; k < end; ++k)
    {
        for (T* p = k; p > first && less(*p, *(p - 1)); --p)
            std::swap(*p, *(p - 1));
    }
}
} // namespace ParallelSortDetail

template <typename T, typename Less>
void ParallelIntroSort(ParallelSortJobBlock<T, Less>* block, T* first, T* end, int32_t budget,
                       const Less& less);

namespace ParallelSortDetail
{
template <typename T, typename Less> void SlotJob(void* userData)
{
    auto* slot = static_cast<typename ParallelSortJobBlock<T, Less>::Slot*>(userData);
    ParallelIntroSort(slot->block, slot->first, slot->end, slot->count, slot->less);
}

// A job slot when one is left, else the part is sorted here.
template <typename T, typename Less>
void SortPart(ParallelSortJobBlock<T, Less>* block, T* first, T* end, const Less& less)
{
    const int32_t count = int32_t(end - first);
    if (count >= 32)
    {
        const int32_t index = block->nextSlot.fetch_add(1) + 1;
        if (index >= 0 && index < block->slotLimit)
        {
            auto& slot = block->slots[index];
            slot.block = block;
            slot.first = first;
            slot.end = end;
            slot.count = count;
            slot.less = less;
            ScheduleJob(slot.fence, &SlotJob<T, Less>, &slot);
            return;
        }
        if (index >= block->slotLimit)
            block->nextSlot.store(block->slotLimit);
    }
    ParallelIntroSort(block, first, end, count, less);
}

// Slots are claimed in order and only by the starter or by jobs of lower
// slots, so once the slots below one are done nobody can still claim it.
template <typename T, typename Less> void CleanUpJob(void* userData)
{
    auto* block = static_cast<ParallelSortJobBlock<T, Less>*>(userData);
    for (auto& slot : block->slots)
        SyncFence(slot.fence);
    OrvelDelete(block, kMemTempJobAlloc);
}
} // namespace ParallelSortDetail

template <typename T, typename Less>
void ParallelIntroSort(ParallelSortJobBlock<T, Less>* block, T* first, T* end, int32_t budget,
                       const Less& less)
{
    using namespace ParallelSortDetail;
    while (end - first > 31 && budget >= 1)
    {
        MovePivotToEnd(first, end, less);
        T* pivot = Partition(first, end, less);
        budget = budget / 4 + budget / 2;
        if (pivot - first < end - (pivot + 1))
        {
            SortPart(block, first, pivot, less);
            first = pivot + 1;
        }
        else
        {
            SortPart(block, pivot + 1, end, less);
            end = pivot;
        }
    }
    if (end - first > 31)
        HeapSort(first, end, less);
    else if (end - first > 1)
        InsertionSort(first, end, less);
}

// Sorts [first, first + count) and returns the clean-up fence to wait on
// before the list is read. A list too short to hand out a part (below 64),
// or one without memory for the block, is sorted here and the fence is
// empty: a clean-up job would only wake a worker to free the block.
template <typename T, typename Less> JobFence StartParallelSort(T* first, size_t count, const Less& less)
{
    using Block = ParallelSortJobBlock<T, Less>;
    JobFence cleanUp;
    if (ParallelSortSlotLimit(count) == 0)
    {
        Block local; // no slot to claim: the same partitions as a jobbed sort
        ParallelIntroSort(&local, first, first + count, int32_t(count), less);
        return cleanUp;
    }
    Block* block = OrvelNew<Block>(kMemTempJobAlloc);
    if (block == nullptr)
    {
        std::sort(first, first + count, less);
        return cleanUp;
    }
    block->slotLimit = ParallelSortSlotLimit(count);
    ParallelIntroSort(block, first, first + count, int32_t(count), less);
    ScheduleJob(cleanUp, &ParallelSortDetail::CleanUpJob<T, Less>, block);
    return cleanUp;
}
