/*
 * Exercises VertexData: stream and channel layouts, resizing with the vertices kept, format
 * conversion, copying by channel mask, byte swapping, and reading stored bytes in current, older
 * and damaged forms. FillFloats and ReadFloat reach vertices through MakeStrided, so they need not
 * know which stream holds a channel. Convert wraps caller memory as one-channel data on both
 * sides. StoredVertexData writes the stored form by hand, which lets a test state records of its
 * own choosing. Tests that look at the log use a fixture derived from LogTest.
 */
#include "Runtime/Graphics/Mesh/VertexData.h"

#include "Runtime/Graphics/Image/HalfConversion.h"
#include "Tests/Runtime/Core/Logging/LogTestSupport.h"
#include "Tests/Runtime/Transfer/SerializeTestUtilities.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <limits>

namespace
{
// Bits 0 to 3, in channel order.
constexpr uint32_t kPosNormalColorUV = 0x0F;

uint32_t Bit(int32_t channel)
{
    return 1u << channel;
}

// Writes value v (per vertex and component) into a Float32 channel.
void FillFloats(VertexData& data, int32_t channel, float base)
{
    // Each value tells its place: with base 1, component 1 of vertex 2 gets 1 + 20 + 1 = 22. The
    // channel must be Float32, since components are written 4 bytes apart.
    StrideIterator it = data.MakeStrided(channel, 0);
    const uint32_t dimension = data.GetChannel(channel).dimension;
    for (uint32_t v = 0; v < data.GetVertexCount(); ++v, it.pointer += it.stride)
        for (uint32_t c = 0; c < dimension; ++c)
        {
            const float value = base + float(v) * 10.0f + float(c);
            std::memcpy(it.pointer + c * 4, &value, 4);
        }
}

// Copies the bytes out, as the data is a raw byte buffer. component must be below the channel's
// dimension, or the read lands in the next channel.
float ReadFloat(const VertexData& data, int32_t channel, uint32_t vertex, uint32_t component)
{
    float value;
    std::memcpy(&value, data.MakeStrided(channel, vertex).pointer + component * 4, 4);
    return value;
}

// A one-channel source and destination pair over caller arrays.
void Convert(const void* source, ChannelFormatPair from, void* destination, ChannelFormatPair to,
             uint32_t count = 1)
{
    // Both objects work directly on the caller's arrays, so each array must hold count vertices of
    // its format.
    VertexData in, out;
    // The const_cast only fits the parameter type; this side is the one read from.
    in.WrapSingleChannel(const_cast<void*>(source), count, kVertexChannelTexCoord0, from);
    out.WrapSingleChannel(destination, count, kVertexChannelTexCoord0, to);
    in.CopyChannelsTo(count, Bit(kVertexChannelTexCoord0), out);
}
} // namespace

TEST(VertexDataTests, LayoutRuleOverChannelSetsStreamMasksAndEveryRemainder)
{
    struct Case
    {
        uint32_t channels;
        const uint32_t* streamMasks;
        // Strides of streams 0 and 1, with 0 for a stream that has no channel.
        uint32_t strides[2];
    };
    // Position and normal take 12 bytes each, colour 4, a texture set 8 and the tangent 16. All
    // eight channels make 12 + 12 + 4 + 4 * 8 + 16 = 76. The skinned masks move colour and texture
    // sets to stream 1, which splits that into 40 and 36. Colour alone leaves stream 0 empty.
    const Case cases[] = {
        {kPosNormalColorUV, kDefaultStreamMasks, {36, 0}},
        {kPosNormalColorUV, kSkinnedStreamMasks, {24, 12}},
        {kAllChannelsMask, kDefaultStreamMasks, {76, 0}},
        {kAllChannelsMask, kSkinnedStreamMasks, {40, 36}},
        {Bit(kVertexChannelColor), kSkinnedStreamMasks, {0, 4}},
    };
    for (const Case& c : cases)
        for (uint32_t n = 0; n < 34; ++n)
        {
            // 0 to 33 vertices cover the empty case and each remainder of the stream size against
            // 16.
            VertexData data;
            data.ComputeLayout(n, c.channels, 0, c.streamMasks, kDefaultChannelFormats);
            SCOPED_TRACE(testing::Message() << "mask " << c.channels << " vertices " << n);
            EXPECT_EQ(data.GetChannelMask(), c.channels);
            EXPECT_EQ(data.GetStream(0).stride, c.strides[0]);
            EXPECT_EQ(data.GetStream(1).stride, c.strides[1]);
            EXPECT_EQ(data.GetVertexSize(), c.strides[0] + c.strides[1]);
            // Stream 1 starts at the next multiple of 16. With 11 vertices of 24 bytes stream 0
            // ends at 264, so stream 1 starts at 272. Without channels it keeps offset 0.
            const uint32_t stream1 = c.strides[1] != 0 ? ((n * c.strides[0] + 15) & ~15u) : 0;
            EXPECT_EQ(data.GetStream(1).offset, stream1);
            // Only the start of a stream is rounded up; the total ends with the last vertex.
            EXPECT_EQ(data.GetDataSize(), c.strides[1] != 0 ? stream1 + n * c.strides[1] : n * c.strides[0]);
        }
}

TEST(VertexDataTests, StandardLayoutsGiveTheirOffsetsAndSizes)
{
    VertexData data;
    data.Resize(10, kPosNormalColorUV, 0, kDefaultStreamMasks, kDefaultChannelFormats);
    EXPECT_EQ(data.GetChannel(kVertexChannelPosition).offset, 0);
    EXPECT_EQ(data.GetChannel(kVertexChannelNormal).offset, 12);
    EXPECT_EQ(data.GetChannel(kVertexChannelColor).offset, 24);
    EXPECT_EQ(data.GetChannel(kVertexChannelTexCoord0).offset, 28);
    EXPECT_EQ(data.GetStream(0).stride, 36);
    EXPECT_EQ(data.GetDataSize(), 360u);
    // The start of the data is aligned to 32 bytes.
    EXPECT_EQ(reinterpret_cast<uintptr_t>(data.GetDataPtr()) % 32, 0u);
    // These 16 bytes lie past GetDataSize() on purpose: the allocation is longer than the vertices
    // need, and the extra part must be zero.
    for (uint32_t i = 360; i < 376; ++i)
        EXPECT_EQ(data.GetDataPtr()[i], 0) << i;

    VertexData skinned;
    skinned.ComputeLayout(10, kPosNormalColorUV, 0, kSkinnedStreamMasks, kDefaultChannelFormats);
    // 10 * 24 = 240 is already a multiple of 16, so no gap follows stream 0.
    EXPECT_EQ(skinned.GetStream(1).offset, 240u);
    EXPECT_EQ(skinned.GetChannel(kVertexChannelColor).stream, 1);
    // Offsets count within the channel's own stream: colour takes the first 4 bytes of stream 1.
    EXPECT_EQ(skinned.GetChannel(kVertexChannelTexCoord0).offset, 4);
    // A channel mask of 0 adds no channel and drops none, as the mask check below shows. 11 * 24 =
    // 264 is rounded up to 272.
    skinned.ComputeLayout(11, 0, 0, kSkinnedStreamMasks, kDefaultChannelFormats);
    EXPECT_EQ(skinned.GetStream(1).offset, 272u);
    EXPECT_EQ(skinned.GetChannelMask(), kPosNormalColorUV);
}

TEST(VertexDataTests, ResizeKeepsVerticesAcrossGrowShrinkAndStreamMoves)
{
    VertexData data;
    // Position fills stream 0 and colour stream 1. Five positions end at byte 60, so the colours
    // start at 64; with nine they end at 108 and the colours have to move to 112.
    data.Resize(5, Bit(0) | Bit(2), 0, kSkinnedStreamMasks, kDefaultChannelFormats);
    FillFloats(data, kVertexChannelPosition, 1.0f);
    // Two streams: the colour stream moves, the copy path keeps positions.
    data.Resize(9, 0, 0, kSkinnedStreamMasks, kDefaultChannelFormats);
    // Fills 4 vertices from vertex 5 on, which are just the new ones. Their positions become 0 and
    // their colour alpha 255.
    data.FillDefaults(5, 4, kAllChannelsMask);
    for (uint32_t v = 0; v < 5; ++v)
        EXPECT_EQ(ReadFloat(data, kVertexChannelPosition, v, 2), 1.0f + float(v) * 10.0f + 2.0f);
    EXPECT_EQ(ReadFloat(data, kVertexChannelPosition, 7, 0), 0.0f);
    EXPECT_EQ(data.MakeStrided(kVertexChannelColor, 8).pointer[3], 0xFF);
    // Vertex 4 is an old one, so the fill must leave its colour at the zero it already had.
    EXPECT_EQ(data.MakeStrided(kVertexChannelColor, 4).pointer[0], 0);

    // One stream: grown in place, new vertices zeroed.
    VertexData single;
    single.Resize(3, Bit(0), 0, kDefaultStreamMasks, kDefaultChannelFormats);
    FillFloats(single, kVertexChannelPosition, 5.0f);
    single.Resize(7, 0, 0, kDefaultStreamMasks, kDefaultChannelFormats);
    // 5 + 2 * 10 + 1 = 26.
    EXPECT_EQ(ReadFloat(single, kVertexChannelPosition, 2, 1), 26.0f);
    EXPECT_EQ(ReadFloat(single, kVertexChannelPosition, 6, 1), 0.0f);
    // Growing must leave the bytes behind the new end zeroed too.
    for (uint32_t i = single.GetDataSize(); i < single.GetDataSize() + 16; ++i)
        EXPECT_EQ(single.GetDataPtr()[i], 0);

    // Resizing to no vertices gives up the data but keeps the channel description: mask and
    // dimension are still there afterwards.
    single.Resize(0, 0, 0, kDefaultStreamMasks, kDefaultChannelFormats);
    EXPECT_EQ(single.GetDataPtr(), nullptr);
    EXPECT_EQ(single.GetChannelMask(), Bit(0));
    EXPECT_EQ(single.GetChannel(0).dimension, 3);
    // Without data a valid channel gives a null pointer, so callers must check the vertex count
    // before they read.
    EXPECT_EQ(single.MakeStrided(kVertexChannelPosition, 0).pointer, nullptr);
    // An invalid channel number still gives an iterator, with stride 1.
    EXPECT_EQ(single.MakeStrided(-1, 0).stride, 1u);
}

TEST(VertexDataTests, FloatToByteConversionsGiveTheDocumentedValues)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Halves round away from zero: 0.5 * 127 = 63.5 gives 64, -63.5 gives -64, and 0.5 * 255 =
    // 127.5 gives 128. Values outside the range are clamped, so 2 gives 127 or 255 and negative
    // ones give 0 in UNorm8. NaN becomes 0 in both formats.
    const float inputs[] = {0.5f, -0.25f, -0.5f, 2.0f, -2.0f, -0.1f, 1.0f, -1.0f, nan};
    const int8_t snorm[] = {64, -32, -64, 127, -127, -13, 127, -127, 0};
    const uint8_t unorm[] = {128, 0, 0, 255, 0, 0, 255, 0, 0};
    for (size_t i = 0; i < std::size(inputs); ++i)
    {
        // No expected result is 99, so a conversion that writes nothing cannot pass.
        int8_t s = 99;
        uint8_t u = 99;
        Convert(&inputs[i], MakeChannelFormatPair(kChannelFormatFloat32, 1), &s,
                MakeChannelFormatPair(kChannelFormatSNorm8, 1));
        Convert(&inputs[i], MakeChannelFormatPair(kChannelFormatFloat32, 1), &u,
                MakeChannelFormatPair(kChannelFormatUNorm8, 1));
        EXPECT_EQ(s, snorm[i]) << inputs[i];
        EXPECT_EQ(u, unorm[i]) << inputs[i];
    }
}

TEST(VertexDataTests, WideningConversionsAreExactAndZeroExtraComponents)
{
    // As half floats: 1, negative zero, the smallest denormal and positive infinity.
    const uint16_t halves[4] = {0x3C00, 0x8000, 0x0001, 0x7C00};
    float floats[4] = {};
    Convert(halves, MakeChannelFormatPair(kChannelFormatFloat16, 4), floats,
            MakeChannelFormatPair(kChannelFormatFloat32, 4));
    EXPECT_EQ(floats[0], 1.0f);
    // Compared as bits, because -0.0f == 0.0f would hide a lost sign.
    EXPECT_EQ(std::bit_cast<uint32_t>(floats[1]), 0x80000000u);
    EXPECT_EQ(floats[2], std::ldexp(1.0f, -24));
    EXPECT_TRUE(std::isinf(floats[3]) && floats[3] > 0);

    // The same bytes are read both ways. As signed values 129 is -127 and 127 is the largest, so
    // they give -1 and 1; as UNorm8, 255 gives 1.
    const uint8_t bytes[4] = {255, 0, 129, 127};
    float fromUNorm[4], fromSNorm[4];
    Convert(bytes, MakeChannelFormatPair(kChannelFormatUNorm8, 4), fromUNorm,
            MakeChannelFormatPair(kChannelFormatFloat32, 4));
    Convert(bytes, MakeChannelFormatPair(kChannelFormatSNorm8, 4), fromSNorm,
            MakeChannelFormatPair(kChannelFormatFloat32, 4));
    EXPECT_EQ(fromUNorm[0], 1.0f);
    EXPECT_FLOAT_EQ(fromSNorm[3], 1.0f);
    EXPECT_FLOAT_EQ(fromSNorm[2], -127.0f / 127.0f);

    // Fewer source components: the rest become 0; more: the first ones stay.
    const float two[2] = {3.0f, 4.0f};
    // Filled with 9 to show that components 2 and 3 are really written as 0 and not just left
    // alone.
    float four[4] = {9, 9, 9, 9};
    Convert(two, MakeChannelFormatPair(kChannelFormatFloat32, 2), four,
            MakeChannelFormatPair(kChannelFormatFloat32, 4));
    EXPECT_EQ(four[1], 4.0f);
    EXPECT_EQ(four[2], 0.0f);
    EXPECT_EQ(four[3], 0.0f);
    // Has room for two floats only, so the surplus source components must not be written.
    float narrow[2] = {};
    const float wide[4] = {1, 2, 3, 4};
    Convert(wide, MakeChannelFormatPair(kChannelFormatFloat32, 4), narrow,
            MakeChannelFormatPair(kChannelFormatFloat32, 2));
    EXPECT_EQ(narrow[1], 2.0f);
}

// Adds nothing to LogTest; it gives the tests that read m_Capture a name of their own.
class VertexDataLogTests : public LogTest
{
};

TEST_F(VertexDataLogTests, UnsupportedConversionIsRefusedWithTheError)
{
    const float source[2] = {1.0f, 2.0f};
    // The marker value must survive: a refused conversion logs one error and leaves the
    // destination untouched. Float16 to Float32 works, as tested above, but not this direction.
    uint16_t destination[2] = {0xABCD, 0xABCD};
    Convert(source, MakeChannelFormatPair(kChannelFormatFloat32, 2), destination,
            MakeChannelFormatPair(kChannelFormatFloat16, 2));
    EXPECT_EQ(destination[0], 0xABCD);
    ASSERT_EQ(m_Capture.entries.size(), 1u);
    EXPECT_EQ(m_Capture.entries[0].message, "Unsupported conversion of vertex formats");
}

TEST(VertexDataTests, CopyConstructLimitsToTheMaskAndByteSwapReversesFloats)
{
    VertexData source;
    source.Resize(4, Bit(0) | Bit(2) | Bit(3), 0, kDefaultStreamMasks, kDefaultChannelFormats);
    FillFloats(source, kVertexChannelPosition, 1.0f);
    FillFloats(source, kVertexChannelTexCoord0, 100.0f);
    source.MakeStrided(kVertexChannelColor, 1).pointer[0] = 0x12;

    VertexData copy;
    // Leaving out the colour closes its gap: the stride goes from 24 to 12 + 8 = 20, and the
    // texture set moves from offset 16 to 12.
    copy.CopyConstruct(source, Bit(0) | Bit(3));
    EXPECT_EQ(copy.GetChannelMask(), Bit(0) | Bit(3));
    EXPECT_EQ(copy.GetStream(0).stride, 20);
    // 100 + 3 * 10 + 1 = 131.
    EXPECT_EQ(ReadFloat(copy, kVertexChannelTexCoord0, 3, 1), 131.0f);

    VertexData full;
    // A mask wider than the source's channels adds nothing, so layout and bytes stay the same and
    // can be compared whole.
    full.CopyConstruct(source, kAllChannelsMask);
    EXPECT_EQ(std::memcmp(full.GetDataPtr(), source.GetDataPtr(), source.GetDataSize()), 0);

    // Reverses each 4-byte float in place. Colours are single bytes with no order to change, so
    // 0x12 stays where it was.
    full.ByteSwap();
    float swapped = ReadFloat(full, kVertexChannelPosition, 0, 0);
    EXPECT_EQ(__builtin_bswap32(std::bit_cast<uint32_t>(swapped)), std::bit_cast<uint32_t>(1.0f));
    EXPECT_EQ(full.MakeStrided(kVertexChannelColor, 1).pointer[0], 0x12);
}

namespace
{
// Stored bytes of a VertexData with the given records and data.
dynamic_array<uint8_t> StoredVertexData(uint32_t channelMask, uint32_t vertexCount,
                                        std::initializer_list<ChannelInfo> records, uint32_t dataBytes)
{
    // The order is channel mask, vertex count, record count, four bytes per record, data length,
    // data, then zeros up to a multiple of 4. Nothing is checked here, so a caller can store
    // counts and sizes that do not fit together.
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    auto put32 = [&](uint32_t v)
    {
        // Lowest byte first, by shifting, so the result does not depend on the host.
        for (int i = 0; i < 4; ++i)
            bytes.push_back(uint8_t(v >> (8 * i)));
    };
    put32(channelMask);
    put32(vertexCount);
    put32(uint32_t(records.size()));
    for (const ChannelInfo& r : records)
        for (uint8_t b : {r.stream, r.offset, r.format, r.dimension})
            bytes.push_back(b);
    put32(dataBytes);
    for (uint32_t i = 0; i < dataBytes; ++i)
        bytes.push_back(uint8_t(i));
    while (bytes.size() % 4 != 0)
        bytes.push_back(0);
    return bytes;
}
} // namespace

TEST(VertexDataTests, WrittenDataReadsBackByteForByteAndStoredOffsetsAreIgnored)
{
    VertexData source;
    source.Resize(3, kPosNormalColorUV, 0, kSkinnedStreamMasks, kDefaultChannelFormats);
    FillFloats(source, kVertexChannelNormal, 7.0f);
    dynamic_array<uint8_t> bytes = WriteToBytes(source);

    VertexData read;
    ASSERT_TRUE(ReadFromBytes<BinaryStreamReader>(read, bytes));
    EXPECT_TRUE(read.IsLayoutValid());
    EXPECT_EQ(read.GetDataSize(), source.GetDataSize());
    EXPECT_EQ(read.GetStream(1).offset, source.GetStream(1).offset);
    EXPECT_EQ(std::memcmp(read.GetDataPtr(), source.GetDataPtr(), source.GetDataSize()), 0);

    // Offsets 99 on disk: the layout rule decides.
    dynamic_array<uint8_t> odd =
        StoredVertexData(0x03, 2, {{0, 99, 0, 3}, {0, 99, 0, 3}, {}, {}, {}, {}, {}, {}}, 48);
    // Reuses an object that already holds another mesh, so the read must replace the earlier
    // layout. Two vertices of 12 + 12 bytes make the 48 bytes of data.
    ASSERT_TRUE(ReadFromBytes<BinaryStreamReader>(read, odd));
    EXPECT_EQ(read.GetChannel(kVertexChannelNormal).offset, 12);
    EXPECT_TRUE(read.IsLayoutValid());
}

TEST_F(VertexDataLogTests, OlderRecordFormsAndBadRecordsRead)
{
    VertexData read;
    // Six records: colour UNorm8 x 1 becomes x 4, record 5 is the tangent.
    dynamic_array<uint8_t> six =
        StoredVertexData(0x85, 1, {{0, 0, 0, 3}, {}, {0, 12, 2, 1}, {}, {}, {0, 16, 0, 4}}, 32);
    ASSERT_TRUE(ReadFromBytes<BinaryStreamReader>(read, six));
    EXPECT_EQ(read.GetChannelMask(), 0x85u);
    // Widened from 1 to 4 components. The size does not grow, as the stored tangent already starts
    // 4 bytes after the colour.
    EXPECT_EQ(read.GetChannel(kVertexChannelColor).dimension, 4);
    EXPECT_EQ(read.GetChannel(kVertexChannelTangent).offset, 16);
    EXPECT_TRUE(read.IsLayoutValid());

    // No records: bit 5 moves to bit 7 and the default formats apply.
    dynamic_array<uint8_t> none = StoredVertexData(0x21 | 0x40, 1, {}, 28);
    ASSERT_TRUE(ReadFromBytes<BinaryStreamReader>(read, none));
    // 0x61 becomes 0x81: bit 0 stays, bit 5 moves to bit 7 and bit 6 is dropped.
    EXPECT_EQ(read.GetChannelMask(), 0x81u);
    // Position with 3 floats and tangent with 4: 12 + 16 = 28.
    EXPECT_EQ(read.GetStream(0).stride, 28);
    EXPECT_TRUE(m_Capture.entries.empty());

    dynamic_array<uint8_t> three = StoredVertexData(0x01, 1, {{0, 0, 0, 3}, {}, {}}, 12);
    // A new object, so the channel mask of 0 below cannot be confused with channels left from an
    // earlier read.
    VertexData fresh;
    ASSERT_TRUE(ReadFromBytes<BinaryStreamReader>(fresh, three));
    // A record count that is not understood does not fail the read: the channels are dropped, the
    // 12 data bytes are kept, and one error is logged.
    EXPECT_EQ(fresh.GetChannelMask(), 0u);
    EXPECT_EQ(fresh.GetDataSize(), 12u);
    ASSERT_EQ(m_Capture.entries.size(), 1u);
    EXPECT_EQ(m_Capture.entries[0].message, "Unknown shader channel count");
}

TEST(VertexDataTests, DamagedLayoutsAreReportedInvalid)
{
    struct Case
    {
        const char* what;
        dynamic_array<uint8_t> bytes;
    };
    // Each case breaks one rule and keeps the rest in order. 4 vertices of 12 bytes need 48, so 47
    // is one short. Dimension 200 gets its full 800 bytes, so only the limit of 4 can refuse it.
    // The huge count of 0x40000000 times 16 bytes wraps to 0 in 32 bits, so the size must be
    // worked out in a wider type to be caught.
    const Case cases[] = {
        {"data shorter than the vertices",
         StoredVertexData(0x01, 4, {{0, 0, 0, 3}, {}, {}, {}, {}, {}, {}, {}}, 47)},
        {"dimension above 4", StoredVertexData(0x01, 1, {{0, 0, 0, 200}, {}, {}, {}, {}, {}, {}, {}}, 800)},
        {"unknown format", StoredVertexData(0x01, 1, {{0, 0, 9, 3}, {}, {}, {}, {}, {}, {}, {}}, 64)},
        {"fifth stream", StoredVertexData(0x01, 1, {{4, 0, 0, 3}, {}, {}, {}, {}, {}, {}, {}}, 64)},
        {"huge vertex count",
         StoredVertexData(0x01, 0x40000000, {{0, 0, 0, 4}, {}, {}, {}, {}, {}, {}, {}}, 64)},
    };
    for (const Case& c : cases)
    {
        VertexData read;
        // The return value plays no part here: damage is reported by IsLayoutValid, which has to
        // be asked after a read.
        ReadFromBytes<BinaryStreamReader>(read, c.bytes);
        EXPECT_FALSE(read.IsLayoutValid()) << c.what;
    }
    // The counterpart of the first case: exactly 48 bytes are enough.
    VertexData exact;
    ASSERT_TRUE(ReadFromBytes<BinaryStreamReader>(
        exact, StoredVertexData(0x01, 4, {{0, 0, 0, 3}, {}, {}, {}, {}, {}, {}, {}}, 48)));
    EXPECT_TRUE(exact.IsLayoutValid());
}
