#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <utility>

// A stable least-significant-digit radix sort of plain records by their
// 64-bit member `key`, eight bits a pass. One read of the keys counts every
// digit; a pass whose digit all keys share is skipped, so keys of which only
// a few bits differ cost a pass for each byte that does. scratch holds as
// many records as the list; the sorted records end in records. Linear in the
// count, where a comparison sort of records that lie beyond the cache pays
// a miss per comparison.
template <typename Record> void RadixSortByKey(Record* records, Record* scratch, size_t count)
{
    constexpr uint32_t kPasses = 8;
    constexpr uint32_t kDigits = 256;
    if (count < 2)
        return;
    uint32_t counts[kPasses][kDigits];
    std::memset(counts, 0, sizeof(counts));
    for (size_t i = 0; i < count; ++i)
    {
        const uint64_t key = records[i].key;
        for (uint32_t pass = 0; pass < kPasses; ++pass)
            ++counts[pass][(key >> (8 * pass)) & 0xFFu];
    }
    Record* from = records;
    Record* to = scratch;
    for (uint32_t pass = 0; pass < kPasses; ++pass)
    {
        uint32_t* digitCounts = counts[pass];
        const uint32_t shift = 8 * pass;
        if (digitCounts[(records[0].key >> shift) & 0xFFu] == count)
            continue;
        uint32_t sum = 0;
        for (uint32_t d = 0; d < kDigits; ++d)
        {
            const uint32_t here = digitCounts[d];
            digitCounts[d] = sum;
            sum += here;
        }
        for (size_t i = 0; i < count; ++i)
            to[digitCounts[(from[i].key >> shift) & 0xFFu]++] = from[i];
        std::swap(from, to);
    }
    // An odd number of passes leaves the result in scratch.
    if (from != records)
        std::memcpy(static_cast<void*>(records), from, count * sizeof(Record));
}
