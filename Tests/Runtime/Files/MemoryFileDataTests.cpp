/*
 * Checks how in-memory file contents behave when resized, written past their end, locked or
 * shared, and how MemoryFile and FileAccessor work on top of them. The first tests drive two kinds
 * of contents directly: one allocates blocks as bytes reach them, the other keeps a single range
 * that may belong to the caller. The later tests go through MemoryFile, which adds a position and
 * an open mode, and through an entry that FileAccessor opens.
 */
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Files/FileAccessor.h"
#include "Runtime/Files/MemoryFile.h"
#include "Runtime/Files/MemoryFileData.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{
// Releases the contents when the test scope ends. A failed ASSERT returns from the test at once
// and would skip a release written as the last statement.
struct DataHolder
{
    explicit DataHolder(MemoryFileData* d) : data(d) {}
    ~DataHolder() { data->ReleaseWithLabel(kMemFile); }
    MemoryFileData* data;
};

std::vector<uint8_t> Pattern(size_t size, uint8_t seed)
{
    std::vector<uint8_t> bytes(size);
    // The step of 7 is odd, so 256 neighbouring bytes all differ before the pattern repeats; seed
    // 3 gives 3, 10, 17 and so on, cut to the low byte.
    for (size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<uint8_t>(seed + i * 7);
    return bytes;
}
} // namespace

TEST(MultiBlocksMemoryFileData, SetSizeKeepsOnlyBlocksBelowTheNewSize)
{
    auto* blocks = OrvelNew<MultiBlocksMemoryFileData>(kMemFile, kMemFile, 8192);
    DataHolder holder(blocks);
    std::vector<uint8_t> bytes = Pattern(10000, 3);
    ASSERT_EQ(10000u, blocks->Write(0, bytes.size(), bytes.data()));
    EXPECT_EQ(2u, blocks->GetAllocatedBlockCount());

    // 9000 still reaches 808 bytes into the second 8192-byte block, so both blocks have to stay.
    blocks->SetSize(9000);
    EXPECT_EQ(2u, blocks->GetAllocatedBlockCount());
    std::vector<uint8_t> read(10000, 0xEE);
    ASSERT_EQ(9000u, blocks->Read(0, read.size(), read.data()));
    EXPECT_EQ(0, std::memcmp(bytes.data(), read.data(), 9000));

    // Growing again shows zeros where the cut bytes were, not the old data.
    blocks->SetSize(10000);
    // The tail of the buffer still holds 0xEE from before, so the zeros must come from this read.
    ASSERT_EQ(10000u, blocks->Read(0, read.size(), read.data()));
    EXPECT_EQ(std::vector<uint8_t>(1000, 0), std::vector<uint8_t>(read.begin() + 9000, read.end()));

    blocks->SetSize(8192);
    EXPECT_EQ(1u, blocks->GetAllocatedBlockCount());
    EXPECT_EQ(8192u, blocks->GetSize());
}

TEST(MultiBlocksMemoryFileData, SparseWriteReadsZerosBeforeAndAllocatesOnlyTouchedBlocks)
{
    auto* blocks = OrvelNew<MultiBlocksMemoryFileData>(kMemFile, kMemFile, 8192);
    DataHolder holder(blocks);
    std::vector<uint8_t> bytes = Pattern(300, 9);
    // Offset 100000 lies in block 12, which covers 98304 to 106495, and the 300 bytes end inside
    // it. The twelve blocks before it stay unallocated, yet read as zeros.
    ASSERT_EQ(300u, blocks->Write(100000, bytes.size(), bytes.data()));
    EXPECT_EQ(100300u, blocks->GetSize());
    EXPECT_EQ(1u, blocks->GetAllocatedBlockCount());

    std::vector<uint8_t> read(100300, 0xEE);
    ASSERT_EQ(100300u, blocks->Read(0, read.size(), read.data()));
    EXPECT_EQ(std::vector<uint8_t>(100000, 0), std::vector<uint8_t>(read.begin(), read.begin() + 100000));
    EXPECT_EQ(bytes, std::vector<uint8_t>(read.begin() + 100000, read.end()));
    // Reads stop at the end of the file.
    EXPECT_EQ(0u, blocks->Read(100300, 10, read.data()));
}

TEST(MultiBlocksMemoryFileData, LockDataGivesTheWholeContentsContiguously)
{
    auto* blocks = OrvelNew<MultiBlocksMemoryFileData>(kMemFile, kMemFile, 8192);
    DataHolder holder(blocks);
    // A non-null start value proves that LockData itself sets null for empty contents. The call
    // still succeeds, so it needs its UnlockData.
    void* pointer = reinterpret_cast<void*>(1);
    ASSERT_TRUE(blocks->LockData(pointer));
    EXPECT_EQ(nullptr, pointer);
    blocks->UnlockData(pointer);

    std::vector<uint8_t> bytes = Pattern(20000, 1);
    blocks->Write(0, bytes.size(), bytes.data());
    ASSERT_TRUE(blocks->LockData(pointer));
    // The lock is recursive: the same thread may read while holding it.
    std::vector<uint8_t> read(10);
    EXPECT_EQ(10u, blocks->Read(0, read.size(), read.data()));
    EXPECT_EQ(0, std::memcmp(bytes.data(), pointer, bytes.size()));
    blocks->UnlockData(pointer);
}

TEST(MultiBlocksMemoryFileData, WritesThatCannotBeAddressedAreRefused)
{
    auto* blocks = OrvelNew<MultiBlocksMemoryFileData>(kMemFile, kMemFile, 8192);
    DataHolder holder(blocks);
    uint8_t byte = 1;
    // The end offset would wrap to 0 here. The next one does not wrap but lies near block 2^51,
    // and the third falls in block 2^27; each returns 0.
    EXPECT_EQ(0u, blocks->Write(UINT64_MAX, 1, &byte));
    EXPECT_EQ(0u, blocks->Write(UINT64_MAX - 8, 1, &byte));
    EXPECT_EQ(0u, blocks->Write(uint64_t(1) << 40, 1, &byte));
    blocks->SetSize(UINT64_MAX);
    EXPECT_EQ(0u, blocks->GetSize());
}

TEST(SingleBlockMemoryFileData, CallerMemoryWithoutOwnershipNeverGrows)
{
    uint8_t memory[16] = {};
    auto* single = OrvelNew<SingleBlockMemoryFileData>(kMemFile, kMemFile, memory, sizeof(memory), false);
    DataHolder holder(single);
    std::vector<uint8_t> bytes = Pattern(20, 5);
    // From offset 10 only 6 of the 16 bytes remain, so the write is cut to 6 of 20 and reports
    // that count. At offset 16 nothing fits.
    EXPECT_EQ(6u, single->Write(10, bytes.size(), bytes.data()));
    EXPECT_EQ(0u, single->Write(16, 4, bytes.data()));
    EXPECT_EQ(16u, single->GetSize());
    EXPECT_EQ(0, std::memcmp(bytes.data(), memory + 10, 6));
}

TEST(SingleBlockMemoryFileData, OwnedMemoryGrowsAndGapsReadAsZeros)
{
    // Without memory passed in, the 4 does not count as length: the contents start empty and can
    // grow.
    auto* single = OrvelNew<SingleBlockMemoryFileData>(kMemFile, kMemFile, nullptr, 4, false);
    DataHolder holder(single);
    EXPECT_EQ(0u, single->GetSize());
    std::vector<uint8_t> bytes = Pattern(8, 2);
    ASSERT_EQ(8u, single->Write(100, bytes.size(), bytes.data()));
    ASSERT_EQ(108u, single->GetSize());
    std::vector<uint8_t> read(108, 0xEE);
    ASSERT_EQ(108u, single->Read(0, read.size(), read.data()));
    EXPECT_EQ(std::vector<uint8_t>(100, 0), std::vector<uint8_t>(read.begin(), read.begin() + 100));

    single->SetSize(200);
    ASSERT_EQ(92u, single->Read(108, 100, read.data()));
    EXPECT_EQ(std::vector<uint8_t>(92, 0), std::vector<uint8_t>(read.begin(), read.begin() + 92));
}

TEST(MemoryFile, SeekFromTheEndCountsBackAndRefusesPastTheEnd)
{
    MemoryFile file(kMemFile, nullptr, kFileReadWrite);
    std::vector<uint8_t> bytes = Pattern(100, 0);
    uint64_t count = 0;
    ASSERT_TRUE(file.Write(bytes.size(), bytes.data(), &count));

    struct Case
    {
        int64_t offset;
        int32_t origin;
        bool accepted;
        uint64_t position;
    };
    // The cases run in order on one file, each starting where the one before left the position.
    // From the end a positive offset counts backwards, so 10 gives 90 and -1 would be 101. A
    // refused seek changes nothing: 40 + 61 passes 100, so the position stays 40.
    const Case cases[] = {
        {10, kSeekEnd, true, 90},     {0, kSeekEnd, true, 100},      {101, kSeekBegin, false, 100},
        {-1, kSeekEnd, false, 100},   {100, kSeekEnd, true, 0},      {-5, kSeekCurrent, false, 0},
        {40, kSeekCurrent, true, 40}, {61, kSeekCurrent, false, 40},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.accepted, file.Seek(c.offset, c.origin)) << c.offset << " origin " << c.origin;
        EXPECT_EQ(c.position, file.GetPosition()) << c.offset << " origin " << c.origin;
    }
}

TEST(MemoryFile, ModeDecidesWhatIsAllowed)
{
    MemoryFile reader(kMemFile, nullptr, kFileRead);
    uint8_t byte = 7;
    uint64_t count = 0;
    EXPECT_FALSE(reader.Write(1, &byte, &count));
    EXPECT_FALSE(reader.SetFileLength(4));
    // Reading at the end is a success with a count of 0, so the count and not the result tells a
    // caller that the data ran out.
    EXPECT_TRUE(reader.Read(1, &byte, &count));
    EXPECT_EQ(0u, count);

    MemoryFile writer(kMemFile, reader.GetData(), kFileWrite);
    EXPECT_TRUE(writer.Write(1, &byte, &count));
    EXPECT_FALSE(writer.ReadAt(0, 1, &byte, &count));
    // Both views share the contents.
    EXPECT_EQ(1u, reader.GetFileLength());

    EXPECT_TRUE(writer.Close());
    EXPECT_FALSE(writer.IsValid());
    EXPECT_FALSE(writer.Write(1, &byte, &count));
    EXPECT_EQ(0u, writer.GetFileLength());
}

TEST(MemoryFile, EntryOverCallerMemoryReadsItAndRefusesWritesBeyondIt)
{
    char memory[6] = {'a', 'b', 'c', 'd', 'e', 'f'};
    FileSystemEntry entry = CreateMemoryFileEntry(kMemFile, kFileReadWrite, memory, sizeof(memory), false);
    ASSERT_NE(nullptr, entry.AccessorHandler());
    EXPECT_EQ(nullptr, entry.Handler());

    FileAccessor accessor;
    ASSERT_TRUE(accessor.Open(entry, kFileReadWrite, 0));
    char read[6] = {};
    uint64_t count = 0;
    ASSERT_TRUE(accessor.Read(sizeof(read), read, &count));
    EXPECT_EQ(6u, count);
    EXPECT_EQ(0, std::memcmp(memory, read, 6));

    // The read left the position at 6, the end of memory that cannot grow. The write returns true
    // with a count of 0, so callers have to compare counts.
    EXPECT_TRUE(accessor.Write(2, "XY", &count));
    EXPECT_EQ(0u, count);
    EXPECT_TRUE(accessor.Seek(2, kSeekEnd));
    EXPECT_TRUE(accessor.Write(3, "XYZ", &count));
    EXPECT_EQ(2u, count);
    EXPECT_EQ(6u, accessor.GetFileLength());
    EXPECT_TRUE(accessor.Close());
    EXPECT_EQ(0, std::memcmp("abcdXY", memory, 6));
}

TEST(MemoryFile, EntryWithOwnershipFreesTheMemoryOnClose)
{
    // The true flag below hands this block over, so it comes from ORVEL_MALLOC under the label
    // given to the entry, and the test must not free it.
    auto* memory = static_cast<char*>(ORVEL_MALLOC(kMemFile, 4));
    std::memcpy(memory, "data", 4);
    FileSystemEntry entry = CreateMemoryFileEntry(kMemFile, kFileRead, memory, 4, true);
    FileAccessor accessor;
    ASSERT_TRUE(accessor.Open(entry, kFileRead, 0));
    char read[4] = {};
    uint64_t count = 0;
    ASSERT_TRUE(accessor.Read(4, read, &count));
    EXPECT_EQ(0, std::memcmp("data", read, 4));
    // The sanitizer run reports a leak or a double free if ownership is wrong.
    EXPECT_TRUE(accessor.Close());
}
