/*
 * Writes archives through ArchiveStorageCreator and checks the file's bytes at fixed offsets, the
 * creator's own tables, and which files remain on disk. The calls run in the order Create,
 * BeginBlock, AddData, optionally EndBlock and AddNode, then Finalize, and one test checks calls
 * that come too early. The big-endian reader and the CRC here are written out by hand, so the
 * expected values do not come from the runtime code under test.
 */
#include "../FileTestSupport.h"
#include "ArchiveTestUtilities.h"

#include "Runtime/Files/Archive/ArchiveDiskFile.h"
#include "Runtime/Files/Archive/ArchiveStorageCreator.h"
#include "Runtime/Files/Compression/Compressor.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
// Shifts the value up a byte for each byte read: 0x12 0x34 gives 0x12, then 0x1234. It does no
// bounds check, so callers make sure that at + size lies within the file, and size must be at most
// 8.
uint64_t BigEndian(const std::vector<uint8_t>& bytes, size_t at, int size)
{
    uint64_t value = 0;
    for (int i = 0; i < size; ++i)
        value = (value << 8) | bytes[at + i];
    return value;
}

// The common reflected CRC-32, worked one bit at a time without a table. Empty input gives 0,
// because the start value is inverted at the end.
uint32_t ReferenceCrc32(const std::vector<uint8_t>& bytes)
{
    uint32_t crc = 0xFFFFFFFFu;
    for (uint8_t byte : bytes)
    {
        crc ^= byte;
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1) ? (crc >> 1) ^ 0xEDB88320u : crc >> 1;
    }
    return ~crc;
}
} // namespace

TEST(ArchiveStorageCreator, BlocksInfoAtEndLayout)
{
    TemporaryFolder dir;
    std::string path = dir / "end.orvel";
    std::vector<uint8_t> payload = MakeArchivePayload(0x50000, 11);
    ArchiveStorageCreator creator;
    ASSERT_TRUE(creator.Create(path.c_str(), false));
    ASSERT_TRUE(creator.BeginBlock(false, kCompressionLz4, 1, 0x20000));
    ASSERT_TRUE(creator.AddData(payload.data(), 100));
    // The data is split at 100 bytes to show that blocks are cut by size and not by AddData call:
    // 0x50000 bytes in blocks of 0x20000 give 0x20000, 0x20000 and a last block of 0x10000.
    ASSERT_TRUE(creator.AddData(payload.data() + 100, payload.size() - 100));
    ASSERT_TRUE(creator.EndBlock());
    ASSERT_TRUE(creator.AddNode("x", 0, 0, payload.size()));
    uint32_t crc = 0;
    ASSERT_TRUE(creator.Finalize(crc));
    // The checksum covers the uncompressed data, not the bytes of the archive file.
    EXPECT_EQ(crc, ReferenceCrc32(payload));

    const dynamic_array<StorageBlock>& blocks = creator.GetBlocksInfo().blocks;
    ASSERT_EQ(blocks.size(), 3u);
    EXPECT_EQ(blocks[0].uncompressedSize, 0x20000u);
    EXPECT_EQ(blocks[1].uncompressedSize, 0x20000u);
    EXPECT_EQ(blocks[2].uncompressedSize, 0x10000u);
    EXPECT_EQ(blocks[0].flags, kCompressionLz4);

    std::vector<uint8_t> file = ReadWholeFile(path);
    // The fixed header fields read below end at 42 + 4 = 46, so a shorter file must stop the test
    // here.
    ASSERT_GE(file.size(), 46u);
    EXPECT_EQ(0, memcmp(file.data(), "OrvelFS\0\0\0\0\x06", 12));
    // The two strings are separate literals because "\0" followed directly by "5" would be read as
    // the single octal escape \05. They take 6 + 8 bytes, so the next field starts at 12 + 14 =
    // 26.
    EXPECT_EQ(0, memcmp(file.data() + 12,
                        "5.x.x\0"
                        "5.3.1f1\0",
                        14));
    EXPECT_EQ(BigEndian(file, 26, 8), file.size());
    uint64_t blocksInfoSize = BigEndian(file, 34, 4);
    // 20 bytes for the hash and block count, 3 records of 10, 4 for the node count, and 22 for the
    // node: two 8-byte fields, 4 bytes of flags and "x" with its terminator. That makes 76.
    EXPECT_EQ(blocksInfoSize, 20u + 3 * 10 + 4 + 22);
    // The compressed and uncompressed sizes agree because this blocks info is stored uncompressed.
    EXPECT_EQ(BigEndian(file, 38, 4), blocksInfoSize);
    // 0x80 says that the blocks info is at the end; the archive with it at the start has just
    // 0x40.
    EXPECT_EQ(BigEndian(file, 42, 4), 0xC0u);
    // The blocks info is the file's tail: its node path ends the file.
    EXPECT_EQ(0, memcmp(file.data() + file.size() - 2, "x\0", 2));
    EXPECT_FALSE(ArchiveDiskFile::Exists((path + ".part").c_str()));
}

TEST(ArchiveStorageCreator, BlocksInfoAtStartLeavesNoTemporaryFile)
{
    TemporaryFolder dir;
    std::string path = dir / "start.orvel";
    std::vector<uint8_t> payload = MakeArchivePayload(1000, 12);
    ArchiveStorageCreator creator;
    ASSERT_TRUE(creator.Create(path.c_str(), true));
    ASSERT_TRUE(creator.BeginBlock(false, kCompressionNone, 1, 0x20000));
    ASSERT_TRUE(creator.AddData(payload.data(), payload.size()));
    uint32_t crc = 0;
    // Neither EndBlock nor AddNode was called: Finalize closes the open block itself and accepts
    // an empty directory.
    ASSERT_TRUE(creator.Finalize(crc));
    std::vector<uint8_t> file = ReadWholeFile(path);
    EXPECT_EQ(BigEndian(file, 42, 4), 0x40u);
    // With the blocks info in front, the stored data is the tail of the file.
    EXPECT_EQ(0, memcmp(file.data() + file.size() - payload.size(), payload.data(), payload.size()));
    EXPECT_FALSE(ArchiveDiskFile::Exists((path + ".tmp").c_str()));
    EXPECT_FALSE(ArchiveDiskFile::Exists((path + ".part").c_str()));
}

TEST(ArchiveStorageCreator, NodesMayTouchButNotOverlapOrRepeat)
{
    TemporaryFolder dir;
    ArchiveStorageCreator creator;
    ASSERT_TRUE(creator.Create((dir / "nodes").c_str(), false));
    EXPECT_TRUE(creator.AddNode("a", 0, 0, 100));
    EXPECT_TRUE(creator.AddNode("b", 0, 100, 50));
    // The range at 500 is free, so it is the repeated path alone that is refused.
    EXPECT_FALSE(creator.AddNode("a", 0, 500, 1));
    // Node "b" covers bytes 100 to 149, so this one shares just byte 149 with it.
    EXPECT_FALSE(creator.AddNode("c", 0, 149, 10));
    // Starts where "a" does and reaches past both nodes, so comparing with one neighbour's start
    // would not be enough.
    EXPECT_FALSE(creator.AddNode("d", 0, 0, 1000));
    // An empty node at the end of "b" covers no byte and overlaps nothing.
    EXPECT_TRUE(creator.AddNode("e", 0, 150, 0));
    // The refused nodes left no entry behind: "a", "b" and "e" remain.
    EXPECT_EQ(creator.GetDirectory().size(), 3u);
}

TEST(ArchiveStorageCreator, DataBeforeBeginBlockFails)
{
    TemporaryFolder dir;
    ArchiveStorageCreator creator;
    ASSERT_TRUE(creator.Create((dir / "early").c_str(), false));
    uint8_t byte = 1;
    EXPECT_FALSE(creator.AddData(&byte, 1));
    EXPECT_FALSE(creator.EndBlock());
    // The arguments are those of a working call except for the block size of zero.
    EXPECT_FALSE(creator.BeginBlock(false, kCompressionLz4, 1, 0));
}

// Data that does not shrink is stored with its block keeping the compressor's id.
TEST(ArchiveStorageCreator, IncompressibleBlocksAreStored)
{
    TemporaryFolder dir;
    std::vector<uint8_t> noise(5000);
    uint32_t state = 1;
    for (uint8_t& byte : noise)
        byte = static_cast<uint8_t>((state = state * 1664525u + 1013904223u) >> 24);
    ArchiveStorageCreator creator;
    ASSERT_TRUE(creator.Create((dir / "noise").c_str(), false));
    ASSERT_TRUE(creator.BeginBlock(false, kCompressionLz4, 1, 0x20000));
    ASSERT_TRUE(creator.AddData(noise.data(), noise.size()));
    uint32_t crc = 0;
    ASSERT_TRUE(creator.Finalize(crc));
    const StorageBlock& block = creator.GetBlocksInfo().blocks[0];
    // Equal sizes, not the compressor's id, show that the block is stored.
    EXPECT_EQ(block.compressedSize, block.uncompressedSize);
    EXPECT_EQ(block.GetCompression(), kCompressionLz4);
}

// A creator that fails or is abandoned leaves an existing archive at the
// path untouched and removes its own partial files.
TEST(ArchiveStorageCreator, AbandonedCreationKeepsTheExistingArchive)
{
    TemporaryFolder dir;
    std::string path = dir / "keep.orvel";
    std::vector<uint8_t> payload = MakeArchivePayload(0x30000, 13);
    ASSERT_FALSE(WriteTestArchive(path, kArchiveVariants[0], payload).empty());
    std::vector<uint8_t> before = ReadWholeFile(path);
    for (bool atStart : {true, false})
    {
        // Scoped to the loop body, so each creator is destroyed without Finalize before the next
        // starts, and before the checks after the loop.
        ArchiveStorageCreator creator;
        ASSERT_TRUE(creator.Create(path.c_str(), atStart));
        ASSERT_TRUE(creator.BeginBlock(false, kCompressionLz4, 1, 0x1000));
        // 0x8000 bytes in blocks of 0x1000 complete eight blocks, so the creator is abandoned well
        // into its output and not just after opening it.
        ASSERT_TRUE(creator.AddData(payload.data(), 0x8000));
        EXPECT_TRUE(ReadWholeFile(path) == before);
    }
    EXPECT_TRUE(ReadWholeFile(path) == before);
    EXPECT_FALSE(ArchiveDiskFile::Exists((path + ".tmp").c_str()));
    EXPECT_FALSE(ArchiveDiskFile::Exists((path + ".part").c_str()));
}
