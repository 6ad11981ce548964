/*
 * Checks the CRC-32 functions against fixed values and against zlib, so the one-shot, table and
 * incremental paths must all agree. Begin supplies a running state, the update calls carry it over
 * the data, and Finish turns it into the checksum.
 */
#include "Runtime/Core/Services/CRC32.h"

#include <cstring>
#include <gtest/gtest.h>
#include <random>
#include <vector>
#include <zlib.h>

TEST(CRC32, KnownValues)
{
    EXPECT_EQ(0x352441C2u, CRC32("abc", 3));
    // With no data between Begin and Finish the checksum is 0.
    EXPECT_EQ(0u, CRC32Finish(CRC32Begin()));
    EXPECT_EQ(0xCBF43926u, CRC32("123456789", 9));
}

TEST(CRC32, MatchesZlibOnRandomBuffersAndSplits)
{
    // The fixed seed makes a failure repeatable.
    std::mt19937 random(1234);
    // The furthest read ends at 69990 + 3 = 69993, inside the buffer.
    std::vector<unsigned char> buffer(70000);
    for (unsigned char& byte : buffer)
        byte = static_cast<unsigned char>(random());
    // Lengths around the 16-byte block size and odd start offsets exercise
    // the block loop, the byte tail and unaligned loads.
    const size_t lengths[] = {0,  1,  7,  15,  16,  17,  31,   33,    63,   64,
                              65, 79, 80, 127, 128, 255, 4096, 65537, 69990};
    for (size_t length : lengths)
        for (size_t start : {size_t(0), size_t(1), size_t(3)})
        {
            const unsigned char* data = buffer.data() + start;
            uLong expected = crc32(crc32(0L, Z_NULL, 0), data, static_cast<uInt>(length));
            EXPECT_EQ(expected, CRC32(data, length)) << "length " << length << " start " << start;
            EXPECT_EQ(expected, CRC32Finish(CRC32UpdateTable(CRC32Begin(), data, length)))
                << "table, " << length;

            // Length 17 splits into 5 and 12, so the second call continues from a carried state at
            // another alignment. Lengths 0 and 1 give an empty first part.
            size_t split = length / 3;
            uint32_t crc = CRC32Update(CRC32Begin(), data, split);
            crc = CRC32Update(crc, data + split, length - split);
            EXPECT_EQ(expected, CRC32Finish(crc)) << "split at " << split << " of " << length;
        }
}
