/*
 * Checks that reading a TempVector accepts a stored count up to what the remaining bytes can hold
 * and refuses a larger one. Stored builds the bytes for each table row, Read runs them through a
 * native or a byte-swapping reader, and ExpectCountsChecked compares the outcome. Numbers and
 * strings share one table because both need at least 4 bytes per element.
 */
#include "Runtime/Core/Strings/String.h"
#include "Runtime/Transfer/MemoryCacheReader.h"
#include "Runtime/Transfer/TempVectorTransfer.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
// A stored count followed by the bytes of the elements, in either byte order.
dynamic_array<uint8_t> Stored(uint32_t count, uint32_t elementBytes, bool swapped)
{
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    const uint32_t stored = swapped ? __builtin_bswap32(count) : count;
    // The element bytes are zero, which reads as the int 0 or as a string of length 0. Zeros are
    // the same in both byte orders, so swapping the count alone is enough.
    bytes.resize(4 + elementBytes, 0);
    std::memcpy(bytes.data(), &stored, 4);
    return bytes;
}

template <typename Reader, typename T>
bool Read(const dynamic_array<uint8_t>& bytes, TempVector<T>& vector, bool& corrupted)
{
    MemoryCacheReader source(bytes);
    Reader reader(0, kMemTempAlloc);
    reader.GetCachedReader().Start(&source, 0, bytes.size());
    const bool read = TransferRead(vector, reader);
    // Taken before End, while the reader is still on this stream.
    corrupted = reader.GetCachedReader().IsOutOfBounds();
    reader.GetCachedReader().End();
    return read;
}

// A count is accepted while count * 4 <= elementBytes: 3 needs 12 of 12 and passes, 4 needs 16 of
// 12 and fails.
struct CountCase
{
    const char* name;
    uint32_t count;
    uint32_t elementBytes; // what follows the count
    bool accepted;
};

// Elements of 4 bytes at the least (an int, an empty string's length).
constexpr CountCase kCounts[] = {
    {"none, nothing after", 0, 0, true},
    {"the elements fill the rest exactly", 3, 12, true},
    {"one element more than the rest holds", 4, 12, false},
    {"the elements leave bytes over", 2, 12, true},
};

template <typename T> void ExpectCountsChecked()
{
    for (const CountCase& c : kCounts)
        for (bool swapped : {false, true})
        {
            SCOPED_TRACE(testing::Message() << c.name << (swapped ? ", swapped" : ""));
            const dynamic_array<uint8_t> bytes = Stored(c.count, c.elementBytes, swapped);
            TempVector<T> vector;
            bool corrupted = false;
            const bool read = swapped ? Read<SwappedBinaryStreamReader>(bytes, vector, corrupted)
                                      : Read<BinaryStreamReader>(bytes, vector, corrupted);
            EXPECT_EQ(read, c.accepted);
            EXPECT_EQ(corrupted, !c.accepted);
            // A refused count must leave the vector empty, not sized for elements that were not
            // there.
            EXPECT_EQ(vector.size(), c.accepted ? c.count : 0u);
        }
}
} // namespace

TEST(TempVectorTransfer, StoredCountsUpToWhatTheRestHoldsAreRead)
{
    {
        SCOPED_TRACE("numbers");
        ExpectCountsChecked<int32_t>();
    }
    {
        SCOPED_TRACE("strings");
        ExpectCountsChecked<TempString>();
    }
}
