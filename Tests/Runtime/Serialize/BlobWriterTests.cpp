#include "Runtime/Serialize/BlobWriter.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
struct Leaf
{
    int32_t a = 0;
    int32_t b = 0;
    template <typename F> void Transfer(F& transfer)
    {
        transfer.Transfer(a, "a");
        transfer.Transfer(b, "b");
    }
};

// A structure whose first member is an offset pointer to three 4-byte values.
struct Constant
{
    uint32_t count = 0;
    OffsetPtr<float> values;
    OffsetPtr<Leaf> leaf;
    int8_t tail = 0;
    template <typename F> void Transfer(F& transfer)
    {
        transfer.TransferBlobArray(count, values, "values");
        transfer.TransferOffsetPtr(leaf, "leaf");
        transfer.Transfer(tail, "tail");
    }
};

template <typename T> T Load(const dynamic_array<uint8_t>& blob, uint64_t position)
{
    T value;
    std::memcpy(&value, blob.data() + position, sizeof(T));
    return value;
}

struct Built
{
    float storage[3] = {1.5f, -2.f, 8.f};
    Leaf leafStorage{7, 9};
    Constant constant;
    Built()
    {
        constant.count = 3;
        constant.values.Set(storage);
        constant.leaf.Set(&leafStorage);
        constant.tail = 5;
    }
};
} // namespace

TEST(BlobWriter, OffsetsLeadFromEachPointerToItsTarget)
{
    struct Case
    {
        int32_t platform;
        uint64_t pointerSize;
    } cases[] = {{kRunningPlatform, 8}, {19, 8}, {9, 4}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.platform);
        Built built;
        dynamic_array<uint8_t> blob(kMemTempAlloc);
        BlobWriter writer(blob, 0, c.platform);
        EXPECT_EQ(writer.Uses64BitOffsets(), c.pointerSize == 8);
        writer.Transfer(built.constant, "Base");

        // count at 0, values pointer after it, leaf pointer, tail; the root rounded up to 16.
        uint64_t valuesField = c.pointerSize;
        uint64_t leafField = 2 * c.pointerSize;
        uint64_t tailField = 3 * c.pointerSize;
        uint64_t rootSize = (tailField + 1 + 15) / 16 * 16;
        EXPECT_EQ(Load<uint32_t>(blob, 0), 3u);
        int64_t valuesOffset =
            c.pointerSize == 8 ? Load<int64_t>(blob, valuesField) : Load<int32_t>(blob, valuesField);
        int64_t leafOffset =
            c.pointerSize == 8 ? Load<int64_t>(blob, leafField) : Load<int32_t>(blob, leafField);
        uint64_t values = valuesField + valuesOffset;
        EXPECT_EQ(values, rootSize); // the values start right after the structure
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(Load<float>(blob, values + 4 * i), built.storage[i]);
        uint64_t leaf = leafField + leafOffset;
        EXPECT_EQ(leaf % 8, 0u);
        EXPECT_GE(leaf, values + 12);
        EXPECT_EQ(Load<int32_t>(blob, leaf), 7);
        EXPECT_EQ(Load<int32_t>(blob, leaf + 4), 9);
        EXPECT_EQ(Load<int8_t>(blob, tailField), 5);
    }
}

TEST(BlobWriter, NullPointersStoreZeroAndNoData)
{
    Constant empty;
    dynamic_array<uint8_t> blob(kMemTempAlloc);
    BlobWriter writer(blob, 0, 9);
    writer.Transfer(empty, "Base");
    EXPECT_EQ(blob.size(), 16u);
    EXPECT_TRUE(std::all_of(blob.begin(), blob.end(), [](uint8_t b) { return b == 0; }));
}

TEST(BlobWriter, SwappedBlobsReverseValuesAndOffsets)
{
    Built built;
    dynamic_array<uint8_t> native(kMemTempAlloc);
    dynamic_array<uint8_t> swapped(kMemTempAlloc);
    BlobWriter(native, 0, 9).Transfer(built.constant, "Base");
    BlobWriter(swapped, kSwapEndianess, 9).Transfer(built.constant, "Base");
    ASSERT_EQ(native.size(), swapped.size());
    const uint8_t countBytes[] = {0, 0, 0, 3};
    EXPECT_EQ(std::memcmp(swapped.data(), countBytes, 4), 0);
    for (uint64_t at : {4u, 8u})
        EXPECT_EQ(Load<int32_t>(native, at), __builtin_bswap32(Load<uint32_t>(swapped, at)));
}

TEST(BlobWriter, LocationRecordsWhereAPointerAndItsTargetLand)
{
    dynamic_array<uint8_t> blob(kMemTempAlloc);
    BlobWriter writer(blob, 0, 9);
    writer.Push(16, nullptr, 16);
    BlobWriter::OffsetLocation location{};
    writer.WriteOffsetPointer(true, &location, 8);
    EXPECT_EQ(location.field, 0u);
    EXPECT_EQ(location.target, 16u);
    EXPECT_EQ(location.blobLength, 16u);
    writer.WriteOffsetPointer(false, &location, 8);
    EXPECT_EQ(location.field, 0xFFFFFu);
    EXPECT_EQ(location.target, 0xFFFFFu);
    writer.Pop();
}

namespace
{
struct alignas(16) Wide
{
    float v[4] = {};
    template <typename F> void Transfer(F& transfer)
    {
        for (float& f : v)
            transfer.Transfer(f, "v");
    }
};

// Small records in an array, a 16-aligned member after a 4-byte one, and a 16-aligned target.
struct Mixed
{
    uint32_t count = 0;
    OffsetPtr<Leaf> leaves;
    int32_t flag = 0;
    Wide inner;
    OffsetPtr<Wide> wide;
    template <typename F> void Transfer(F& transfer)
    {
        transfer.TransferBlobArray(count, leaves, "leaves");
        transfer.Transfer(flag, "flag");
        transfer.Transfer(inner, "inner");
        transfer.TransferOffsetPtr(wide, "wide");
    }
};
} // namespace

TEST(BlobWriter, StructuresKeepTheirInMemoryLayoutSoTheBlobReadsInPlace)
{
    Leaf leaves[3] = {{1, 2}, {3, 4}, {5, 6}};
    Wide wide{{9.f, 8.f, 7.f, 6.f}};
    Mixed source;
    source.count = 3;
    source.leaves.Set(leaves);
    source.flag = -7;
    source.inner = Wide{{1.f, 2.f, 3.f, 4.f}};
    source.wide.Set(&wide);
    EXPECT_EQ(BlobSize::Of(source, true), sizeof(Mixed));
    EXPECT_EQ(BlobSize::Of(leaves[0], true), sizeof(Leaf));

    dynamic_array<uint8_t> blob(kMemTempAlloc);
    BlobWriter(blob).Transfer(source, "Base");
    alignas(16) uint8_t block[256];
    ASSERT_LE(blob.size(), sizeof(block));
    std::memcpy(block, blob.data(), blob.size());
    const Mixed& read = *reinterpret_cast<const Mixed*>(block);
    ASSERT_EQ(read.count, 3u);
    for (int i = 0; i < 3; ++i) // 8-byte records at their own stride
    {
        EXPECT_EQ(read.leaves[i].a, leaves[i].a);
        EXPECT_EQ(read.leaves[i].b, leaves[i].b);
    }
    EXPECT_EQ(read.flag, -7);
    EXPECT_EQ(read.inner.v[3], 4.f);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(read.wide.Get()) % 16, 0u);
    EXPECT_EQ(read.wide->v[0], 9.f);
    EXPECT_EQ(read.wide->v[3], 6.f);
}
