/*
 * Runs the templated Transfer methods of small test types through the write, native read,
 * byte-swapped read, type tree and reference remap passes, and compares what comes out. The round
 * trips check the end position as well as the fields, so a read that gets the values right but
 * leaves the cursor wrong still fails. Swapped input is either laid out by hand or made by
 * ReverseByTree, which needs the type tree generated from the same value to know where each field
 * lies. Damaged input must make the read return false and log a message.
 */
#include "Tests/Runtime/Transfer/EveryFieldKind.h"
#include "Tests/Runtime/Transfer/SerializeTestUtilities.h"

#include "Runtime/Transfer/PPtrRemapper.h"

#include <gtest/gtest.h>

namespace
{
struct StreamingInfoLike
{
    uint32_t offset = 0;
    uint32_t size = 0;
    String path;
    static const char* GetTypeString() { return "StreamingInfo"; }
    template <typename F> void Transfer(F& transfer)
    {
        transfer.Transfer(offset, "offset");
        transfer.Transfer(size, "size");
        transfer.Transfer(path, "path");
    }
};

// Holds the three kinds of counted data in a row: an array, a string and a raw block. The damaged
// streams below are laid out in this order, so reordering the fields changes what those bytes
// mean.
struct Blocks
{
    dynamic_array<int32_t> values;
    String name;
    dynamic_array<uint8_t> raw;
    static const char* GetTypeString() { return "Blocks"; }
    template <typename F> void Transfer(F& transfer)
    {
        transfer.Transfer(values, "values");
        transfer.Transfer(name, "name");
        // The count goes through the pass before the block does. On a write it keeps the current
        // size and the resize changes nothing; on a read it is replaced by the stored count, and
        // raw must then be resized before its data pointer is taken.
        uint32_t count = static_cast<uint32_t>(raw.size());
        transfer.TransferTypeless(&count, "raw");
        raw.resize_uninitialized(count);
        transfer.TransferTypelessData(count, raw.data());
    }
};

} // namespace

TEST(TransferPasses, EveryFieldKindRoundTripsThroughWriteAndFastRead)
{
    EveryFieldKind original = EveryFieldKind::Sample();
    dynamic_array<uint8_t> bytes = WriteToBytes(original);

    EveryFieldKind copy;
    uint64_t end = 0;
    EXPECT_TRUE(ReadFromBytes<BinaryStreamReader>(copy, bytes, &end));
    EXPECT_EQ(end, bytes.size());
    EXPECT_TRUE(copy == original);
}

TEST(TransferPasses, ByteReversedCopyReadsIdenticallyThroughSwappedPass)
{
    EveryFieldKind original = EveryFieldKind::Sample();
    dynamic_array<uint8_t> bytes = WriteToBytes(original);
    TypeTree tree;
    GenerateTypeTree(original, "EveryFieldKind", tree, 0);
    dynamic_array<uint8_t> reversed = bytes;
    ASSERT_EQ(ReverseByTree(tree.Root(), reversed, 0), bytes.size());
    // Guards against a reversal that did nothing, since the swapped read would then be given
    // native bytes.
    ASSERT_FALSE(std::equal(bytes.begin(), bytes.end(), reversed.begin()));

    EveryFieldKind copy;
    uint64_t end = 0;
    EXPECT_TRUE(ReadFromBytes<SwappedBinaryStreamReader>(copy, reversed, &end));
    EXPECT_EQ(end, bytes.size());
    EXPECT_TRUE(copy == original);
}

TEST(TransferPasses, LayoutMatchesHandAssembledBytes)
{
    // Two u32, then the string: i32 length, the bytes, padding to 4.
    dynamic_array<uint8_t> expected =
        Bytes({1, 0, 0, 0, 2, 0, 0, 0, 5, 0, 0, 0, 'a', 'b', 'c', 'd', 'e', 0, 0, 0});
    StreamingInfoLike info;
    info.offset = 1;
    info.size = 2;
    info.path = String("abcde");
    dynamic_array<uint8_t> written = WriteToBytes(info);
    // The sizes must match first: std::equal with three iterators trusts the second range to be as
    // long as the first. Here 4 + 4 + 4 + 5 + 3 makes 20 bytes.
    ASSERT_EQ(written.size(), expected.size());
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), written.begin()));

    StreamingInfoLike native;
    EXPECT_TRUE(ReadFromBytes<BinaryStreamReader>(native, expected));
    StreamingInfoLike swapped;
    // Only the numbers change their byte order. The characters and the padding stay where they
    // are.
    dynamic_array<uint8_t> bigEndian =
        Bytes({0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 5, 'a', 'b', 'c', 'd', 'e', 0, 0, 0});
    EXPECT_TRUE(ReadFromBytes<SwappedBinaryStreamReader>(swapped, bigEndian));
    for (const StreamingInfoLike* read : {&native, &swapped})
    {
        EXPECT_EQ(read->offset, 1u);
        EXPECT_EQ(read->size, 2u);
        EXPECT_EQ(read->path, "abcde");
    }
}

TEST(TransferPasses, EmptyContainersWriteOnlyTheirCounts)
{
    Blocks empty;
    dynamic_array<uint8_t> written = WriteToBytes(empty);
    // values count, name length, raw count: no padding after any of them.
    EXPECT_EQ(written.size(), 12u);
    EXPECT_TRUE(std::all_of(written.begin(), written.end(), [](uint8_t b) { return b == 0; }));
}

namespace
{
// Notes the flags of each call in order and returns an ID moved by 100, so a reference that was
// written back can be told from an untouched one.
struct RecordingRemap : GenerateIDFunctor
{
    dynamic_array<uint32_t> flagsSeen;
    int32_t GenerateInstanceID(int32_t oldInstanceID, uint32_t metaFlags) override
    {
        flagsSeen.push_back(metaFlags);
        return oldInstanceID + 100;
    }
};

// The push and pop compile only for the remap pass. They bracket children alone, so owner is seen
// with flags 0 and both children with the strong mask.
struct TwoReferences
{
    TestPPtr owner;
    dynamic_array<TestPPtr> children;
    int32_t plain = 5;
    static const char* GetTypeString() { return "TwoReferences"; }
    template <typename F> void Transfer(F& transfer)
    {
        transfer.Transfer(owner, "owner");
        if constexpr (std::is_same_v<F, PPtrRemapper>)
            transfer.PushMetaFlag(kStrongPPtrMask);
        transfer.Transfer(children, "children");
        if constexpr (std::is_same_v<F, PPtrRemapper>)
            transfer.PopMetaFlag();
        transfer.Transfer(plain, "plain");
    }
};
} // namespace

TEST(TransferPasses, RemapPassHandsEveryReferenceToTheFunctor)
{
    TwoReferences refs;
    refs.owner.m_FileID = 1;
    refs.children.push_back({2, 0});
    refs.children.push_back({3, 0});
    for (bool writeBack : {false, true})
    {
        RecordingRemap remap;
        // A fresh copy for each round, so the IDs written back in one round cannot reach the next.
        TwoReferences copy = refs;
        PPtrRemapper remapper(&remap, writeBack);
        copy.Transfer(remapper);
        // One call for owner and one for each of the two children; plain is no reference and adds
        // none. The functor is called with writeBack false too, but its result is then dropped:
        // owner stays 1 instead of becoming 101.
        ASSERT_EQ(remap.flagsSeen.size(), 3u);
        EXPECT_EQ(remap.flagsSeen[0], 0u);
        EXPECT_EQ(remap.flagsSeen[1], uint32_t(kStrongPPtrMask));
        EXPECT_EQ(remap.flagsSeen[2], uint32_t(kStrongPPtrMask));
        EXPECT_EQ(copy.owner.m_FileID, writeBack ? 101 : 1);
        EXPECT_EQ(copy.children[1].m_FileID, writeBack ? 103 : 3);
        EXPECT_EQ(copy.plain, 5);
    }
}

TEST(TransferPasses, ImpossibleCountsMarkTheStreamCorruptedBeforeAllocating)
{
    struct Case
    {
        const char* what;
        dynamic_array<uint8_t> bytes;
    };
    // Each stream is read as values count, name length, raw count. The second case claims
    // 0x40000000 ints, whose byte size is exactly 2 to the power 32 and would wrap to 0 in 32
    // bits. The third needs 12 bytes where 8 are left. The last one ends two bytes into the name
    // length.
    Case cases[] = {
        {"negative array count", Bytes({0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0})},
        {"array count beyond the data", Bytes({0x00, 0x00, 0x00, 0x40, 0, 0, 0, 0, 0, 0, 0, 0})},
        {"array of 3 ints in 8 bytes", Bytes({3, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0})},
        {"string longer than the data", Bytes({0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0x7F, 0, 0, 0, 0})},
        {"raw block longer than the data", Bytes({0, 0, 0, 0, 0, 0, 0, 0, 0xF0, 0xFF, 0xFF, 0xFF})},
        {"truncated stream", Bytes({0, 0, 0, 0, 0, 0})},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Blocks read;
        read.values = {7};
        testing::internal::CaptureStdout();
        EXPECT_FALSE(ReadFromBytes<BinaryStreamReader>(read, c.bytes));
        std::string log = testing::internal::GetCapturedStdout();
        EXPECT_NE(log.find("is corrupted!"), std::string::npos);
        // The first and last match are the same place, so the message was logged exactly once.
        EXPECT_EQ(log.find("is corrupted!"), log.rfind("is corrupted!"));
        // Two ints are the most that the 8 bytes after the first count could hold.
        EXPECT_LE(read.values.size(), 2u);
        EXPECT_LE(read.name.size(), c.bytes.size());
        EXPECT_LE(read.raw.size(), c.bytes.size());
    }
}

namespace
{
// A record stored as its memory image: arrays of it are copied in one block by the fast read.
struct PlainPair
{
    float weight = 0.0f;
    int32_t index = 0;
    static constexpr bool kStoredAsMemoryImage = true;
    static const char* GetTypeString() { return "PlainPair"; }
    template <typename F> void Transfer(F& transfer)
    {
        transfer.Transfer(weight, "weight");
        transfer.Transfer(index, "index");
    }
    friend bool operator==(const PlainPair&, const PlainPair&) = default;
};
// Two fields of 4 bytes in a size of 8 leave no padding, which a block copy relies on: memory and
// stored bytes must line up record after record.
static_assert(sizeof(PlainPair) == 8 && SerializePlainRecord<PlainPair>);
static_assert(!SerializePlainRecord<StreamingInfoLike>);

struct PlainPairs
{
    dynamic_array<PlainPair> pairs;
    // Sits behind the array to show that the read goes on at the right byte after the block.
    int32_t after = 0;
    static const char* GetTypeString() { return "PlainPairs"; }
    template <typename F> void Transfer(F& transfer)
    {
        transfer.Transfer(pairs, "pairs");
        transfer.Transfer(after, "after");
    }
};
} // namespace

// The block read gives what the field-by-field write wrote; the byte-swapped read still reverses each field;
// a count the remaining bytes cannot hold whole records of fails before anything is read.
TEST(TransferPasses, PlainRecordArraysReadAsTheirFieldsWereWritten)
{
    PlainPairs original;
    original.pairs = {{1.5f, -2}, {0.25f, 7}, {-8.0f, 1 << 20}};
    original.after = 99;
    const dynamic_array<uint8_t> bytes = WriteToBytes(original);
    ASSERT_EQ(bytes.size(), 4u + 3 * 8 + 4);
    TypeTree tree;
    GenerateTypeTree(original, "PlainPairs", tree, 0);
    dynamic_array<uint8_t> reversed = bytes;
    ASSERT_EQ(ReverseByTree(tree.Root(), reversed, 0), bytes.size());
    for (bool swapped : {false, true})
    {
        SCOPED_TRACE(swapped ? "swapped" : "native");
        PlainPairs copy;
        // Starts with one unrelated record, so a read that appended instead of replacing would end
        // with four.
        copy.pairs = {{5.0f, 5}};
        uint64_t end = 0;
        EXPECT_TRUE(swapped ? ReadFromBytes<SwappedBinaryStreamReader>(copy, reversed, &end)
                            : ReadFromBytes<BinaryStreamReader>(copy, bytes, &end));
        EXPECT_EQ(end, bytes.size());
        ASSERT_EQ(copy.pairs.size(), 3u);
        for (size_t i = 0; i < 3; ++i)
            EXPECT_TRUE(copy.pairs[i] == original.pairs[i]) << i;
        EXPECT_EQ(copy.after, 99);
    }

    // Three records claimed where 20 bytes follow the count: 2.5 records.
    dynamic_array<uint8_t> short3 =
        Bytes({3, 0, 0, 0, 0, 0, 0x80, 0x3F, 1, 0, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0});
    PlainPairs damaged;
    testing::internal::CaptureStdout();
    EXPECT_FALSE(ReadFromBytes<BinaryStreamReader>(damaged, short3));
    EXPECT_NE(testing::internal::GetCapturedStdout().find("is corrupted!"), std::string::npos);
    // Two whole records are present, but none of them is kept: 3 records need 24 bytes and the
    // count is refused as a whole.
    EXPECT_TRUE(damaged.pairs.empty());
}
