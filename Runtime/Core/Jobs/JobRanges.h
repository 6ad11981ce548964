#pragma once

#include "Runtime/Core/Containers/dynamic_array.h"

#include <cstdint>

// Splitting work over the engine's workers.

constexpr uint32_t kMaxJobsPerSplit = 16;

// One contiguous range of items of a split, and how many ranges the split has.
struct BlockRange
{
    uint64_t startIndex;
    uint64_t itemCount;
    uint64_t rangeCount;
};

// Jobs worth making for itemCount items of at least minItemsPerJob each:
// 1 without workers, else min(2 x workers + 2, ceil(items / minimum), 16);
// 0 for no items or a minimum of 0.
uint32_t CalculateJobCountForWorkers(uint32_t workerCount, uint64_t itemCount, uint64_t minItemsPerJob);
// The same for the engine queue's workers.
uint32_t CalculateJobCount(uint64_t itemCount, uint64_t minItemsPerJob);

// Fills ranges (room for kMaxJobsPerSplit) with equal ranges, the last one
// holding the rest; answers the range count (0 for no items).
uint32_t SplitIntoBlockRangesForJobCount(BlockRange* ranges, uint64_t itemCount, uint32_t jobCount);
uint32_t SplitIntoBlockRanges(BlockRange* ranges, uint64_t itemCount, uint64_t minItemsPerJob);

// Packs the item ranges of successive requests into batches of at most
// batchCapacity items; a request may straddle batches.
struct ItemRange
{
    uint32_t startIndex; // within its request
    uint32_t itemCount;
};

struct ItemRangeBatch
{
    uint32_t firstRange;
    uint32_t rangeCount;
};

struct ItemRangePacker
{
    explicit ItemRangePacker(uint32_t capacity) : batchCapacity(capacity > 0 ? capacity : 1) {}

    uint32_t currentBatch = 0;
    uint32_t itemsInBatch = 0;
    dynamic_array<ItemRangeBatch> batches{kMemTempJobAlloc};
    uint32_t batchCapacity;
    uint32_t requestCount = 0;
};

struct PackedRanges
{
    uint32_t firstRange; // ranges before this request
    uint32_t rangeCount; // ranges it added
};

PackedRanges PackItemRanges(ItemRangePacker& packer, uint32_t itemCount, dynamic_array<ItemRange>& ranges,
                            dynamic_array<uint32_t>& ownerIndices);
