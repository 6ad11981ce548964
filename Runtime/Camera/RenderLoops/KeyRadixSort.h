#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <utility>

// A stable least-significant-digit radix sort of plain records by their
// 64-bit member `key`, eight bits a pass. A first read of the keys finds the
// bytes in which they differ; only those take a pass (count, then scatter),
// so keys of which a few bits differ cost a pass for each byte that does.
// scratch holds as many records as the list; the sorted records end in
// records. Linear in the count, where a comparison sort of records that lie
// beyond the cache pays a miss per comparison.
template <typename Record> void RadixSortByKey(Record* records, Record* scratch, size_t count)
{
    constexpr uint32_t kDigits = 256;
    if (count < 2)
        return;
    const uint64_t first = records[0].key;
    uint64_t varying = 0;
    for (size_t i = 1; i < count; ++i)
        varying |= records[i].key ^ first;
    Record* from = records;
    Record* to = scratch;
    for (uint32_t shift = 0; shift < 64; shift += 8)
    {
        if (((varying >> shift) & 0xFFu) == 0)
            continue;
        uint32_t counts[kDigits];
        std::memset(counts, 0, sizeof(counts));
        for (size_t i = 0; i < count; ++i)
            ++counts[(from[i].key >> shift) & 0xFFu];
        uint32_t sum = 0;
        for (uint32_t& digitCount : counts)
        {
            const uint32_t here = digitCount;
            digitCount = sum;
            sum += here;
        }
        for (size_t i = 0; i < count; ++i)
            to[counts[(from[i].key >> shift) & 0xFFu]++] = from[i];
        std::swap(from, to);
    }
    // An odd number of passes leaves the result in scratch.
    if (from != records)
        std::memcpy(static_cast<void*>(records), from, count * sizeof(Record));
}
