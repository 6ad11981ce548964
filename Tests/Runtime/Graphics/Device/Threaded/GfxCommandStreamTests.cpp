/*
 * Checks the byte layout the command writer produces and that the reader gets the same values back
 * from it. Both sides work out padding from their own position, so the reader has to repeat the
 * writer's calls in the same order with the same sizes and flags. U32At and U64At look at raw
 * offsets, which pins the layout itself and not merely that the two sides agree. Growable streams
 * stand for recordings, and threaded ones are rings that can wrap.
 */
#include "Runtime/Graphics/Device/Threaded/GfxCommandStream.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
// Copies with memcpy, so the offset needs no alignment. Nothing checks that four bytes are left
// there; the caller must see to it.
uint32_t U32At(const RingStreamBuffer& stream, uint32_t offset)
{
    uint32_t value;
    std::memcpy(&value, static_cast<const uint8_t*>(stream.GetBuffer()) + offset, sizeof(value));
    return value;
}

uint64_t U64At(const RingStreamBuffer& stream, uint32_t offset)
{
    uint64_t value;
    std::memcpy(&value, static_cast<const uint8_t*>(stream.GetBuffer()) + offset, sizeof(value));
    return value;
}

// Just its address is used: the tests send it as a pointer and compare what comes back.
int g_StencilRecord;

TEST(GfxCommandStream, PointersAlignToEightAndPaddingFollowsTheStartOffset)
{
    struct Case
    {
        uint32_t start, pointer, reference, end;
    };
    // The stencil command at 16 pads 20-23; at 20 its pointer follows at once.
    const Case cases[] = {{16, 24, 32, 36}, {20, 24, 32, 36}};
    for (const Case& c : cases)
    {
        RingStreamBuffer stream;
        ASSERT_TRUE(stream.Create(RingStreamBuffer::kModeGrowable, 0));
        GfxCommandWriter writer(stream);
        // Filler words bring the writer to the start offset, four of them for 16.
        for (uint32_t i = 0; i < c.start / 4; ++i)
            writer.WriteI32(-1);
        writer.WriteCommand(kGfxCmdSetStencilState);
        writer.WritePtr(&g_StencilRecord);
        writer.WriteI32(7);
        // The pointer takes 24 to 31 and the reference 32 to 35, so both starts end at 36 although
        // one of them has padding.
        EXPECT_EQ(stream.GetWritePosition(), c.end) << c.start;
        EXPECT_EQ(U32At(stream, c.start), 10015u) << c.start;
        EXPECT_EQ(U64At(stream, c.pointer), uint64_t(reinterpret_cast<uintptr_t>(&g_StencilRecord)))
            << c.start;
        EXPECT_EQ(U32At(stream, c.reference), 7u) << c.start;

        RingStreamBuffer view(stream.GetBuffer(), stream.GetCurrentSize());
        GfxCommandReader reader(view);
        // The reader pads by its own offset, so it must pass the same filler or it would look for
        // the pointer in the wrong place.
        for (uint32_t i = 0; i < c.start / 4; ++i)
            reader.ReadI32();
        EXPECT_EQ(reader.ReadCommand(), 10015u);
        EXPECT_EQ(reader.ReadPtr(), &g_StencilRecord);
        EXPECT_EQ(reader.ReadI32(), 7);
    }
}

TEST(GfxCommandStream, NamesCarryTheirLengthWithTheZeroRoundedToFourBytes)
{
    struct Case
    {
        const char* name;
        uint32_t reserved;
    };
    const Case cases[] = {{"", 4}, {"ab", 4}, {"abc", 4}, {"abcd", 8}, {"abcdefg", 8}, {"abcdefgh", 12}};
    for (const Case& c : cases)
    {
        RingStreamBuffer stream;
        ASSERT_TRUE(stream.Create(RingStreamBuffer::kModeGrowable, 0));
        GfxCommandWriter writer(stream);
        writer.WriteCommand(kGfxCmdSetTextureName);
        writer.WriteI32(42);
        writer.WriteName(c.name);
        // The command is at 0, the 42 at 4, the length at 8 and the text from 12. For "abcd" the
        // length is 5 with the zero, rounded up to 8 bytes, so writing ends at 20.
        EXPECT_EQ(U32At(stream, 8), uint32_t(std::strlen(c.name) + 1)) << c.name;
        EXPECT_EQ(stream.GetWritePosition(), 12 + c.reserved) << c.name;

        RingStreamBuffer view(stream.GetBuffer(), stream.GetCurrentSize());
        GfxCommandReader reader(view);
        reader.ReadCommand();
        reader.ReadI32();
        const char* read = reader.ReadName();
        ASSERT_NE(read, nullptr) << c.name;
        EXPECT_STREQ(read, c.name);
    }
}

TEST(GfxCommandStream, ANameWhoseLengthMissesItsZeroIsRefused)
{
    // A length of 3 means two letters and a zero, but the third byte is 'c'.
    const uint32_t bytes[] = {3, 0x00636261u | 0x7A000000u}; // "abcz": the zero is not where the length says
    RingStreamBuffer view(const_cast<uint32_t*>(bytes), sizeof(bytes));
    GfxCommandReader reader(view);
    EXPECT_EQ(reader.ReadName(), nullptr);
}

// i * 7 repeats every 256 bytes, so without the second term all 4096-byte blocks would be equal
// and a swapped or repeated chunk would pass. With it, block 0 starts with 0 and block 1 with 1.
std::vector<uint8_t> Pattern(uint32_t size)
{
    std::vector<uint8_t> bytes(size);
    for (uint32_t i = 0; i < size; ++i)
        bytes[i] = uint8_t(i * 7 + i / 4096);
    return bytes;
}

TEST(GfxCommandStream, LargePayloadsAreStreamedInMarkedChunksOutsideARecording)
{
    // With its size word and markers the payload takes 5,248,004 bytes, which fits the 8 MiB ring,
    // so one thread can write it all before reading any of it.
    constexpr uint32_t kSize = 5 * 1024 * 1024;
    const std::vector<uint8_t> data = Pattern(kSize);
    RingStreamBuffer stream;
    ASSERT_TRUE(stream.Create(RingStreamBuffer::kModeThreaded, 0x800000));
    GfxCommandWriter writer(stream);
    EXPECT_EQ(GfxCommandWriter::ChoosePayloadForm(stream, kSize, false, false), GfxCommandWriter::kStreamed);
    writer.WritePayload(data.data(), kSize, false, false);

    EXPECT_EQ(U32At(stream, 0), kSize);
    constexpr uint32_t kChunks = kSize / 4096;
    ASSERT_EQ(kChunks, 1280u);
    EXPECT_EQ(stream.GetWritePosition(), 4 + kChunks * (4096 + 4));
    const uint8_t* bytes = static_cast<const uint8_t*>(stream.GetBuffer());
    for (uint32_t chunk = 0; chunk < kChunks; ++chunk)
    {
        // Each chunk is followed by a 4-byte marker: chunk 0 starts at 4, chunk 1 at 4104 with its
        // marker at 8200.
        const uint32_t at = 4 + chunk * (4096 + 4);
        ASSERT_EQ(std::memcmp(bytes + at, data.data() + chunk * 4096, 4096), 0) << chunk;
        ASSERT_EQ(U32At(stream, at + 4096), 1234u) << chunk;
    }

    GfxCommandReader reader(stream);
    std::vector<uint8_t> read(kSize);
    // A streamed payload is copied into the given buffer and the call returns null, unlike the
    // recorded form, which returns a pointer.
    EXPECT_EQ(reader.ReadPayload(read.data(), kSize, false, false), nullptr);
    EXPECT_EQ(read, data);
}

TEST(GfxCommandStream, RecordingsCopyPayloadsWholeAndPermittedOnesGoByPointer)
{
    constexpr uint32_t kSize = 5 * 1024 * 1024 + 3; // not a multiple of four: rounded up in the stream
    const std::vector<uint8_t> data = Pattern(kSize);
    {
        RingStreamBuffer recording;
        ASSERT_TRUE(recording.Create(RingStreamBuffer::kModeGrowable, 0));
        GfxCommandWriter writer(recording);
        writer.WritePayload(data.data(), kSize, false, true);
        // The size leaves a remainder of 3 when divided by 4, so one byte of padding follows.
        // There is no size word and no marker, although a payload this large would be streamed
        // outside a recording.
        EXPECT_EQ(recording.GetCurrentSize(), kSize + 1);
        EXPECT_EQ(std::memcmp(recording.GetBuffer(), data.data(), kSize), 0);

        RingStreamBuffer view(recording.GetBuffer(), recording.GetCurrentSize());
        GfxCommandReader reader(view);
        std::vector<uint8_t> read(kSize);
        EXPECT_NE(reader.ReadPayload(read.data(), kSize, false, true), nullptr);
        EXPECT_EQ(read, data);
    }
    {
        RingStreamBuffer stream;
        ASSERT_TRUE(stream.Create(RingStreamBuffer::kModeThreaded, 0x800000));
        GfxCommandWriter writer(stream);
        writer.WriteI32(1);
        writer.WritePayload(data.data(), kSize, true, false);
        // The integer takes 0 to 3, padding 4 to 7 and the address 8 to 15. Since the stream holds
        // just the address, the caller's data must stay alive and unchanged until the reader is
        // done with it.
        EXPECT_EQ(stream.GetWritePosition(), 16u);
        EXPECT_EQ(U64At(stream, 8), uint64_t(reinterpret_cast<uintptr_t>(data.data())));
    }
}

TEST(GfxCommandStream, CommandsStraddlingTheRingsEndDecodeFieldByField)
{
    // A 64-byte ring, filled and drained up to `start`, then a stencil
    // command and a copied payload: whichever field no longer fits before
    // the end continues at offset 0.
    for (uint32_t start = 40; start <= 60; start += 4)
    {
        RingStreamBuffer stream;
        ASSERT_TRUE(stream.Create(RingStreamBuffer::kModeThreaded, 64));
        GfxCommandWriter writer(stream);
        GfxCommandReader reader(stream);
        for (uint32_t i = 0; i < start / 4; ++i)
            writer.WriteI32(int32_t(i));
        writer.Submit();
        for (uint32_t i = 0; i < start / 4; ++i)
            ASSERT_EQ(reader.ReadI32(), int32_t(i));
        // The commands below take up to 32 bytes, more than the 24 left after the smallest start
        // of 40, so they need the drained space back.
        reader.Release();

        const uint8_t payload[6] = {1, 2, 3, 4, 5, 6};
        writer.WriteCommand(kGfxCmdSetStencilState);
        writer.WritePtr(&g_StencilRecord);
        writer.WriteI32(9);
        writer.WriteI32(6);
        writer.WritePayload(payload, 6, false, false);
        // Writer and reader share this thread, so everything has to be submitted before the first
        // read. From start 40 the payload is what lands at offset 0; from 60 the command fills the
        // last word and the pointer already wraps.
        writer.Submit();

        EXPECT_EQ(reader.ReadCommand(), 10015u) << start;
        EXPECT_EQ(reader.ReadPtr(), &g_StencilRecord) << start;
        EXPECT_EQ(reader.ReadI32(), 9) << start;
        ASSERT_EQ(reader.ReadI32(), 6) << start;
        uint8_t read[6] = {};
        reader.ReadPayload(read, 6, false, false);
        EXPECT_EQ(std::memcmp(read, payload, 6), 0) << start;
    }
}

TEST(GfxCommandStream, OnlyIdentifiersWithHandlersAreKnown)
{
    uint32_t known = 0;
    // Runs one identifier past each end of the range, so a bound that is off by one changes the
    // count.
    for (uint32_t command = kGfxCommandFirst - 1; command <= kGfxCommandLast + 1; ++command)
        known += IsKnownGfxCommand(command);
    EXPECT_EQ(known, 145u);
    for (uint32_t command : {10002u, 10092u, 10107u, 10112u, 10118u, 10126u, 10148u, 10000u, 10164u})
        EXPECT_FALSE(IsKnownGfxCommand(command)) << command;
    for (uint32_t command : {10001u, 10071u, 10106u, 10113u, 10127u, 10154u, 10163u})
        EXPECT_TRUE(IsKnownGfxCommand(command)) << command;
}
} // namespace
