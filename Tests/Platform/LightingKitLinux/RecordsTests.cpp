/*
 * Writes lighting records of four kinds into memory streams, reads them back and checks what is
 * accepted, what is refused and what stays allocated. One group of tests takes a filled file per
 * kind from a table and cuts or overwrites its bytes before reading it again. Others pin the byte
 * layout of a written file, the block slots each read flag fills, and the helpers that allocate
 * and free single blocks. A counting allocator is set up before the records it watches, and its
 * live count must be back at zero once they are freed.
 */
#include "Platform/LightingKitLinux/Records.h"

#include "Tests/Platform/LightingKitLinux/CountingKitAllocator.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace
{
using namespace lkit;
using lkit::test::CountingKitAllocator;

// Allocates the block and fills it with seed, seed + 1 and so on, wrapping at 256, so shifted or
// swapped bytes show up in a comparison. The caller frees the block. A failed assertion returns
// from this helper only, not from the calling test.
void FillBlock(DataBlock& block, int32_t length, uint16_t tag1, uint16_t tag2, uint8_t seed)
{
    ASSERT_TRUE(AllocateBlock(block, length, tag1, tag2));
    for (int32_t i = 0; i < length; ++i)
        static_cast<uint8_t*>(block.m_DataStart)[i] = uint8_t(seed + i);
}

// Lengths are compared first, so memcmp stays inside both buffers. Empty blocks hold a null
// pointer and skip memcmp altogether.
bool SameBlock(const DataBlock& a, const DataBlock& b)
{
    return a.m_Length == b.m_Length && a.m_Tag1 == b.m_Tag1 && a.m_Tag2 == b.m_Tag2 &&
           (a.m_Length == 0 || std::memcmp(a.m_DataStart, b.m_DataStart, size_t(a.m_Length)) == 0);
}

// One record kind behind plain functions, so the framing cases run as a table.
struct Kind
{
    const char* m_Name;
    uint32_t m_Version;
    // Bytes between the version and the first block; the damage cases use it to find that block's
    // length field.
    size_t m_HeadBytes;
    int m_Slots;
    std::function<std::vector<uint8_t>()> m_MakeFile;
    // Returns whether the read gave a record. The free runs in both cases, so a refused read
    // passes null to it.
    std::function<bool(IGeoStream&)> m_ReadAndFree;
};

// Builds a record with every slot filled, writes it and returns a copy of the bytes. Slot i holds
// 3 + 7·i bytes, so slots 0, 1 and 2 hold 3, 10 and 17: all differ and none is empty. Slot 0
// carries the variant in its second tag.
template <typename Record>
std::vector<uint8_t> WriteFilled(bool (*write)(IGeoStream&, const Record&), int slots)
{
    Record record;
    // Only the head in front of the blocks is overwritten; the slots must keep their initial state
    // for AllocateBlock.
    std::memset(reinterpret_cast<uint8_t*>(&record), 0x5A, offsetof(Record, m_Blocks));
    for (int i = 0; i < slots; ++i)
        FillBlock(record.m_Blocks[i], 3 + 7 * i, uint16_t(10 + i), i == 0 ? kVariantNeo : uint16_t(i),
                  uint8_t(i));
    MemoryGeoStream stream;
    EXPECT_TRUE(write(stream, record));
    // Freed before returning, so a caller that counts allocations starts its reads from zero.
    for (DataBlock& block : record.m_Blocks)
        FreeBlock(block);
    return stream.GetBytes();
}

std::vector<Kind> Kinds()
{
    return {
        {"material data", kMaterialDataVersion, 16, 2, [] { return WriteFilled(&WriteMaterialData, 2); },
         [](IGeoStream& s)
         {
             auto* r = ReadMaterialData(s);
             FreeMaterialData(r);
             return r != nullptr;
         }},
        {"input workspace", kInputWorkspaceVersion, 16, 5,
         [] { return WriteFilled(&WriteInputWorkspace, 5); },
         [](IGeoStream& s)
         {
             auto* r = ReadInputWorkspace(s, kReadAllBlocks);
             FreeInputWorkspace(r);
             return r != nullptr;
         }},
        {"system core", kSystemCoreVersion, 48, 4, [] { return WriteFilled(&WriteSystemCore, 4); },
         [](IGeoStream& s)
         {
             auto* r = ReadSystemCore(s, kReadAllBlocks);
             FreeSystemCore(r);
             return r != nullptr;
         }},
        {"probe-set core", kProbeSetCoreVersion, 128, 6, [] { return WriteFilled(&WriteProbeSetCore, 6); },
         [](IGeoStream& s)
         {
             auto* r = ReadProbeSetCore(s, kReadAllBlocks);
             FreeProbeSetCore(r);
             return r != nullptr;
         }},
    };
}

// Overwrites four bytes in the machine's own byte order; at + 4 must not exceed the vector's size.
void PutU32(std::vector<uint8_t>& bytes, size_t at, uint32_t value)
{
    std::memcpy(bytes.data() + at, &value, 4);
}

TEST(KitRecordsTest, EveryKindReadsItsOwnFileAndRefusesDamagedOnesLeavingNothing)
{
    for (const Kind& kind : Kinds())
    {
        SCOPED_TRACE(kind.m_Name);
        CountingKitAllocator memory;
        const std::vector<uint8_t> file = kind.m_MakeFile();
        // Building the file must leave nothing behind, or the count at the end would say nothing
        // about the reads.
        ASSERT_EQ(memory.Live(), 0);
        {
            MemoryGeoStream whole(file);
            EXPECT_TRUE(kind.m_ReadAndFree(whole));
            EXPECT_EQ(memory.Misaligned(), 0);
        }
        // Cut anywhere: refused, nothing left allocated.
        for (size_t cut = 0; cut < file.size(); ++cut)
        {
            MemoryGeoStream truncated(std::vector<uint8_t>(file.begin(), file.begin() + cut));
            EXPECT_FALSE(kind.m_ReadAndFree(truncated)) << "cut at " << cut;
        }
        std::vector<uint8_t> wrongTag = file;
        // Flipping one bit is enough to make the tag a different one.
        PutU32(wrongTag, 0, kRecordTag ^ 1);
        std::vector<uint8_t> newerVersion = file;
        PutU32(newerVersion, 4, kind.m_Version + 1);
        // The first block's length (after tag, version, head and two tags) past the end, and negative.
        const size_t firstLength = 8 + kind.m_HeadBytes + 4;
        // For material data the length field sits at 8 + 16 + 4 = 28.
        std::vector<uint8_t> huge = file;
        // Still positive as a signed 32-bit length, but far more than the file holds.
        PutU32(huge, firstLength, 0x7FFFFFF0u);
        std::vector<uint8_t> negative = file;
        // Reads as -16 when taken as a signed 32-bit length.
        PutU32(negative, firstLength, 0xFFFFFFF0u);
        for (const std::vector<uint8_t>* damaged : {&wrongTag, &newerVersion, &huge, &negative})
        {
            MemoryGeoStream stream(*damaged);
            EXPECT_FALSE(kind.m_ReadAndFree(stream));
        }
        // One count covers the good read, every cut and all four damaged files, so a block kept by
        // any refused read fails here.
        EXPECT_EQ(memory.Live(), 0);
    }
}

TEST(KitRecordsTest, TagVersionAndHeadAreFramedAsFilesHoldThem)
{
    RadSystemCore core;
    // The two halves differ in every byte, so swapped halves or bytes would show in the head
    // comparison.
    core.m_SystemGuid = GeoGuid{0x1122334455667788ull, 0x99AABBCCDDEEFF00ull};
    core.m_OutputWidth = 64;
    core.m_OutputHeight = 32;
    core.m_PointCount = 512;
    FillBlock(core.m_Blocks[0], 5, 1, kVariantNeo, 0);
    MemoryGeoStream stream;
    ASSERT_TRUE(WriteSystemCore(stream, core));
    const std::vector<uint8_t>& bytes = stream.GetBytes();
    uint32_t tag = 0, version = 0;
    std::memcpy(&tag, bytes.data(), 4);
    std::memcpy(&version, bytes.data() + 4, 4);
    EXPECT_EQ(tag, 0xAD105174u);
    EXPECT_EQ(version, 36u);
    // The head goes to the file as the first 48 bytes of the struct, directly after tag and
    // version.
    EXPECT_EQ(std::memcmp(bytes.data() + 8, &core, 48), 0);
    // First block: tag 1, tag 2, length, bytes; then three empty blocks.
    uint16_t tags[2];
    int32_t length = 0;
    // The first block starts at 8 + 48 = 56: two 16-bit tags, the length at 60 and the data from
    // 64.
    std::memcpy(tags, bytes.data() + 56, 4);
    std::memcpy(&length, bytes.data() + 60, 4);
    EXPECT_EQ(tags[0], 1);
    EXPECT_EQ(tags[1], kVariantNeo);
    EXPECT_EQ(length, 5);
    // An empty block still takes its 8 bytes of tags and length, which gives 8 + 48 + 8 + 5 + 24 =
    // 93.
    EXPECT_EQ(bytes.size(), 8u + 48 + 8 + 5 + 3 * 8);
    FreeBlock(core.m_Blocks[0]);
}

// Which slots a read fills, by kind and flags: skipped blocks leave their slot empty.
TEST(KitRecordsTest, FlagsSelectTheOptionalBlocksAndSkippedOnesStayEmpty)
{
    CountingKitAllocator memory;
    struct Case
    {
        const char* m_Name;
        std::function<std::vector<bool>()> m_Run;
        std::vector<bool> m_Filled;
    };
    const std::vector<uint8_t> iws = WriteFilled(&WriteInputWorkspace, 5);
    const std::vector<uint8_t> rsc = WriteFilled(&WriteSystemCore, 4);
    const std::vector<uint8_t> rpc = WriteFilled(&WriteProbeSetCore, 6);
    // Every slot was written with at least 3 bytes, so a null pointer here means the read skipped
    // the block, not that it was empty.
    auto filled = [](const DataBlock* blocks, int n)
    {
        std::vector<bool> out;
        for (int i = 0; i < n; ++i)
            out.push_back(blocks[i].m_DataStart != nullptr);
        return out;
    };
    // For the workspace, 4 | 16 fills slots 2 and 4 besides slot 0, which comes without any flag.
    // For the probe-set core, flag 2 fills slot 3 alone and slot 0 is optional too. Slot 1 of both
    // cores stays empty even when all blocks are asked for, although the file holds 10 bytes for
    // it.
    const Case cases[] = {
        {"iws, no optional",
         [&]
         {
             MemoryGeoStream s(iws);
             auto* r = ReadInputWorkspace(s, 0);
             auto f = filled(r->m_Blocks, 5);
             FreeInputWorkspace(r);
             return f;
         },
         {true, false, false, false, false}},
        {"iws, bits 4 and 16",
         [&]
         {
             MemoryGeoStream s(iws);
             auto* r = ReadInputWorkspace(s, 4 | 16);
             auto f = filled(r->m_Blocks, 5);
             FreeInputWorkspace(r);
             return f;
         },
         {true, false, true, false, true}},
        {"rsc, runtime blocks",
         [&]
         {
             MemoryGeoStream s(rsc);
             auto* r = ReadSystemCore(s, kSystemCoreRuntimeBlocks);
             auto f = filled(r->m_Blocks, 4);
             FreeSystemCore(r);
             return f;
         },
         {true, false, true, false}},
        {"rsc, all",
         [&]
         {
             MemoryGeoStream s(rsc);
             auto* r = ReadSystemCore(s, kReadAllBlocks);
             auto f = filled(r->m_Blocks, 4);
             FreeSystemCore(r);
             return f;
         },
         {true, false, true, true}},
        {"rpc, bit 2 only",
         [&]
         {
             MemoryGeoStream s(rpc);
             auto* r = ReadProbeSetCore(s, 2);
             auto f = filled(r->m_Blocks, 6);
             FreeProbeSetCore(r);
             return f;
         },
         {false, false, false, true, false, false}},
        {"rpc, all",
         [&]
         {
             MemoryGeoStream s(rpc);
             auto* r = ReadProbeSetCore(s, kReadAllBlocks);
             auto f = filled(r->m_Blocks, 6);
             FreeProbeSetCore(r);
             return f;
         },
         {true, false, true, true, true, true}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.m_Run(), c.m_Filled) << c.m_Name;
    EXPECT_EQ(memory.Live(), 0);
}

TEST(KitRecordsTest, ReadBlocksEqualWrittenOnesAndCarryTheVariant)
{
    CountingKitAllocator memory;
    InputWorkspace written;
    written.m_SystemGuid = GeoGuid{7, 9};
    for (int i = 0; i < 5; ++i)
        FillBlock(written.m_Blocks[i], 17 * i, uint16_t(i + 1), i == 0 ? kVariantNeo : 0, uint8_t(40 * i));
    MemoryGeoStream stream;
    ASSERT_TRUE(WriteInputWorkspace(stream, written));
    // Writing leaves the position behind the record, so the stream is rewound before it is read.
    ASSERT_TRUE(stream.SetPosition(0));
    InputWorkspace* read = ReadInputWorkspace(stream, kReadAllBlocks);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->m_SystemGuid, written.m_SystemGuid);
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(SameBlock(read->m_Blocks[i], written.m_Blocks[i])) << "block " << i;
    EXPECT_EQ(GetRecordVariant(read), int32_t(kVariantNeo));
    // A null record has no variant and answers -1; the cast only picks the overload.
    EXPECT_EQ(GetRecordVariant(static_cast<const InputWorkspace*>(nullptr)), -1);
    FreeInputWorkspace(read);
    for (DataBlock& block : written.m_Blocks)
        FreeBlock(block);
    EXPECT_EQ(memory.Live(), 0);
}

TEST(KitRecordsTest, BlockHelpersAlignClearAndRefuseNegativeLengths)
{
    CountingKitAllocator memory;
    DataBlock block;
    // 33 is no multiple of 16, so the alignment cannot come from the length.
    ASSERT_TRUE(AllocateBlock(block, 33, 1, 2));
    EXPECT_EQ(reinterpret_cast<uintptr_t>(block.m_DataStart) % 16, 0u);
    // Freeing also resets the length and tags, which lets the same block be allocated again below.
    FreeBlock(block);
    EXPECT_EQ(block.m_DataStart, nullptr);
    EXPECT_EQ(block.m_Length, 0);
    EXPECT_EQ(block.m_Tag1, 0);
    // Length zero succeeds without memory, while a negative length is refused.
    ASSERT_TRUE(AllocateBlock(block, 0, 3, 4));
    EXPECT_EQ(block.m_DataStart, nullptr);
    EXPECT_FALSE(AllocateBlock(block, -1, 3, 4));
    EXPECT_EQ(memory.Live(), 0);
    FreeMaterialData(nullptr);
}
} // namespace
