/*
 * Divides item counts into contiguous ranges for jobs, in two separate ways. The block split
 * derives a job count from the worker count and the minimum per job, rounds the items per job up
 * and fills the caller's array. The packer instead carries a partly filled batch over from one
 * request to the next, so successive calls with one packer must keep passing the same ranges and
 * ownerIndices arrays.
 */
#include "Runtime/Core/Jobs/JobRanges.h"

#include "Runtime/Core/Jobs/JobSystem.h"

#include <algorithm>

namespace
{
uint64_t DivideRoundingUp(uint64_t value, uint64_t divisor)
{
    return (value + divisor - 1) / divisor;
}
} // namespace

uint32_t CalculateJobCountForWorkers(uint32_t workerCount, uint64_t itemCount, uint64_t minItemsPerJob)
{
    if (workerCount == 0)
        return 1;
    if (minItemsPerJob == 0)
        return 0;
    uint64_t jobs = std::min<uint64_t>(2ull * workerCount + 2, DivideRoundingUp(itemCount, minItemsPerJob));
    return static_cast<uint32_t>(std::min<uint64_t>(jobs, kMaxJobsPerSplit));
}

uint32_t CalculateJobCount(uint64_t itemCount, uint64_t minItemsPerJob)
{
    return CalculateJobCountForWorkers(GetJobQueueThreadCount(), itemCount, minItemsPerJob);
}

uint32_t SplitIntoBlockRangesForJobCount(BlockRange* ranges, uint64_t itemCount, uint32_t jobCount)
{
    if (itemCount == 0)
        return 0;
    // A job count of 0 (minimum of 0) still covers every item, in one range.
    uint64_t perJob = DivideRoundingUp(itemCount, std::clamp<uint32_t>(jobCount, 1, kMaxJobsPerSplit));
    // Rounding perJob up can leave fewer ranges than jobs: 10 items for 6 jobs make 2 per job,
    // hence 5 ranges.
    uint32_t rangeCount = static_cast<uint32_t>(DivideRoundingUp(itemCount, perJob));
    for (uint32_t i = 0; i < rangeCount; ++i)
    {
        ranges[i].startIndex = i * perJob;
        ranges[i].itemCount = std::min(perJob, itemCount - i * perJob);
        ranges[i].rangeCount = rangeCount;
    }
    return rangeCount;
}

uint32_t SplitIntoBlockRanges(BlockRange* ranges, uint64_t itemCount, uint64_t minItemsPerJob)
{
    return SplitIntoBlockRangesForJobCount(ranges, itemCount, CalculateJobCount(itemCount, minItemsPerJob));
}

PackedRanges PackItemRanges(ItemRangePacker& packer, uint32_t itemCount, dynamic_array<ItemRange>& ranges,
                            dynamic_array<uint32_t>& ownerIndices)
{
    PackedRanges packed{static_cast<uint32_t>(ranges.size()), 0};
    uint32_t start = 0;
    while (start < itemCount)
    {
        // A batch is opened only once an item needs it, so a request for 0 items adds none.
        if (packer.batches.empty() || packer.itemsInBatch == packer.batchCapacity)
        {
            packer.batches.push_back(ItemRangeBatch{static_cast<uint32_t>(ranges.size()), 0});
            packer.currentBatch = static_cast<uint32_t>(packer.batches.size() - 1);
            packer.itemsInBatch = 0;
        }
        // With a capacity of 8, requests of 5 and 6 items give ranges of 5, 3 and 3, the last in a
        // second batch.
        uint32_t count = std::min(packer.batchCapacity - packer.itemsInBatch, itemCount - start);
        ranges.push_back(ItemRange{start, count});
        ownerIndices.push_back(packer.requestCount);
        packer.batches[packer.currentBatch].rangeCount++;
        packer.itemsInBatch += count;
        start += count;
        packed.rangeCount++;
    }
    // Empty requests count too, which keeps owner indices equal to the call order.
    packer.requestCount++;
    return packed;
}
