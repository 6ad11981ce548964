/*
 * Checks the bit-level format in which view IDs and script state travel. View IDs are written in
 * forms of 16 or 32 bits chosen by their range. The state packer runs the same calls for writing
 * and reading, either plainly or against a reference of earlier values, where an unchanged value
 * costs one bit. Both sides build their next reference as they go, and it must come out equal, or
 * later differences would be applied to the wrong values.
 */
#include "Runtime/Network/NetworkStatePacker.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>

namespace
{
using netkit::BitStream;

// Two marker bits leave 14 in the short form: 4 for the level and 10 for a scene ID, or all 14 for
// an allocated ID. So level 16 or scene ID 1024 needs 32 bits, and so does allocated ID 16384.
TEST(NetworkViewIDPacking, EachRangeTakesItsForm)
{
    struct Case
    {
        NetworkViewID id;
        uint32_t bits;
    } cases[] = {
        {{3, 1023, NetworkViewID::kSceneID}, 16},
        {{16, 5, NetworkViewID::kSceneID}, 32},
        {{3, 1024, NetworkViewID::kSceneID}, 32},
        {{32767, 16383, NetworkViewID::kSceneID}, 32},
        {{0, 16383, NetworkViewID::kAllocatedID}, 16},
        {{0, 16384, NetworkViewID::kAllocatedID}, 32},
        {{0, (1u << 29) - 1, NetworkViewID::kAllocatedID}, 32},
    };
    for (const Case& c : cases)
    {
        BitStream stream;
        ASSERT_TRUE(WriteViewID(c.id, stream)) << c.id.ToString();
        // The size is checked as well as the value, since a longer form would also read back
        // correctly.
        EXPECT_EQ(stream.GetNumberOfBitsUsed(), c.bits) << c.id.ToString();
        NetworkViewID back;
        ASSERT_TRUE(ReadViewID(back, stream));
        EXPECT_EQ(back, c.id) << c.id.ToString();
    }
    // Scene ID 7 in level 2: 0, 0, prefix 0010, ID 7 right-aligned (00000111, then 00).
    BitStream stream;
    WriteViewID(NetworkViewID{2, 7, NetworkViewID::kSceneID}, stream);
    EXPECT_EQ(stream.GetData()[0], 0x08);
    EXPECT_EQ(stream.GetData()[1], 0x1C);
}

// Each row is one past a limit of the 32-bit forms: 14 bits of scene ID, 15 bits of level and 29
// bits of allocated ID.
TEST(NetworkViewIDPacking, IDsWithoutAFormAreRefusedUnwritten)
{
    const NetworkViewID outside[] = {
        {0, 16384, NetworkViewID::kSceneID},
        {32768, 1, NetworkViewID::kSceneID},
        {0, 1u << 29, NetworkViewID::kAllocatedID},
    };
    for (const NetworkViewID& id : outside)
    {
        BitStream stream;
        EXPECT_FALSE(WriteViewID(id, stream)) << id.ToString();
        EXPECT_EQ(stream.GetNumberOfBitsUsed(), 0u);
        NetworkStatePacker packer(stream, false);
        NetworkViewID value = id;
        // The packer has no return value to check here, so the refusal shows in HasSucceeded, and
        // the stream again stays empty.
        packer.SerializeViewID(value);
        EXPECT_FALSE(packer.HasSucceeded());
        EXPECT_EQ(stream.GetNumberOfBitsUsed(), 0u);
    }
}

TEST(NetworkViewIDPacking, ShortStreamsFailAndTheReservedFormIsSkippedWhole)
{
    BitStream fifteen;
    const uint8_t zero[2] = {};
    // One bit less than the shortest form. The ID starts with nonzero values, so the zeros checked
    // below prove that a failed read resets it.
    fifteen.WriteBits(zero, 15);
    NetworkViewID id{1, 2, 1};
    EXPECT_FALSE(ReadViewID(id, fifteen));
    EXPECT_EQ(id, (NetworkViewID{0, 0, 0}));

    // A 32-bit form cut after 16 bits.
    BitStream cut;
    // 20000 is above 16383, so this takes 32 bits, and the two bytes copied below hold half of it.
    WriteViewID(NetworkViewID{0, 20000, NetworkViewID::kAllocatedID}, cut);
    BitStream head(cut.GetData(), 2);
    EXPECT_FALSE(ReadViewID(id, head));

    // 1, 1, kind 1, then 61 bits, then a 16-bit allocated ID that must still read right.
    BitStream reserved;
    reserved.WriteBit(true);
    reserved.WriteBit(true);
    reserved.WriteBit(true);
    // Together with the three leading bits this makes 64. The reader has to step over all of them
    // and report success with an ID of 0, or the 77 behind them would be read from the wrong
    // position.
    for (int i = 0; i < 61; ++i)
        reserved.WriteBit(i % 2 == 0);
    WriteViewID(NetworkViewID{0, 77, NetworkViewID::kAllocatedID}, reserved);
    ASSERT_TRUE(ReadViewID(id, reserved));
    EXPECT_EQ(id, (NetworkViewID{0, 0, NetworkViewID::kAllocatedID}));
    ASSERT_TRUE(ReadViewID(id, reserved));
    EXPECT_EQ(id, (NetworkViewID{0, 77, NetworkViewID::kAllocatedID}));
}

// The values of the sample's packed script state, in order.
struct State
{
    int32_t i = 0;
    float f = 0;
    bool b = false;
    int16_t s = 0;
    uint8_t c = 0;
    std::string text;
    Vector3f v;
    Quaternionf q;
    NetworkViewID id;
    int32_t player = 0;

    // The order of these calls is the format, as nothing in the stream names a field. The packer's
    // direction decides whether the members are sources or targets, so one function serves both
    // sides.
    void Serialize(NetworkStatePacker& packer, float maxDelta)
    {
        packer.SerializeInt(i);
        packer.SerializeFloat(f, maxDelta);
        packer.SerializeBool(b);
        packer.SerializeShort(s);
        packer.SerializeByte(c);
        packer.SerializeString(text);
        packer.SerializeVector3(v, maxDelta);
        packer.SerializeQuaternion(q, maxDelta);
        packer.SerializeViewID(id);
        packer.SerializeInt(player);
    }
};

State Sample()
{
    State s;
    s.i = -123456;
    s.f = 2.5f;
    s.b = true;
    s.s = -300;
    s.c = 'Q';
    // Longer than the 4095 characters that a string keeps, so the round trip is expected to cut
    // it.
    s.text = std::string(5000, 'z');
    s.v = Vector3f(1, -2, 3);
    s.q = Quaternionf(0, 0, 0.6f, 0.8f);
    s.id = NetworkViewID{0, 149, NetworkViewID::kAllocatedID};
    s.player = 2;
    return s;
}

TEST(NetworkStatePacker, RoundTripsEveryKindWithAndWithoutAReference)
{
    for (bool delta : {false, true})
    {
        State sent = Sample();
        BitStream stream;
        std::vector<uint8_t> writerReference, readerReference;
        {
            // With delta the writer starts from an empty previous state, which counts as zeros;
            // without it there is no reference at all, and both vectors stay empty.
            NetworkStatePacker packer = delta
                                            ? NetworkStatePacker(stream, &writerReference, nullptr, 0, false)
                                            : NetworkStatePacker(stream, false);
            sent.Serialize(packer, 0.001f);
            EXPECT_TRUE(packer.HasChanged());
            EXPECT_TRUE(packer.HasSucceeded());
        }
        State got;
        NetworkStatePacker reader = delta ? NetworkStatePacker(stream, &readerReference, nullptr, 0, true)
                                          : NetworkStatePacker(stream, true);
        got.Serialize(reader, 0.001f);
        EXPECT_TRUE(reader.HasSucceeded());
        // The reader must use up exactly what the writer produced; leftover bits would shift
        // everything packed after this state.
        EXPECT_EQ(stream.GetNumberOfUnreadBits(), 0u);
        EXPECT_EQ(got.i, sent.i);
        // Exact equality holds despite the maximum delta, because the delta only decides whether a
        // float is sent, and a sent float travels with all its bits.
        EXPECT_EQ(got.f, sent.f);
        EXPECT_EQ(got.b, sent.b);
        EXPECT_EQ(got.s, sent.s);
        EXPECT_EQ(got.c, sent.c);
        EXPECT_EQ(got.text, std::string(4095, 'z'));
        EXPECT_EQ(got.v, sent.v);
        EXPECT_EQ(got.q, sent.q);
        EXPECT_EQ(got.id, sent.id);
        EXPECT_EQ(got.player, sent.player);
        EXPECT_EQ(readerReference, writerReference) << "both sides must hold the same reference";
    }
}

TEST(NetworkStatePacker, UnchangedValuesCostOneBitAgainstTheReference)
{
    State first = Sample();
    BitStream stream;
    std::vector<uint8_t> reference;
    NetworkStatePacker writer(stream, &reference, nullptr, 0, false);
    first.Serialize(writer, 0.0f);

    BitStream again;
    std::vector<uint8_t> next;
    // The reference that the first pass built now serves as the previous state, while a separate
    // vector collects the new one.
    NetworkStatePacker unchanged(again, &next, reference.data(), static_cast<uint32_t>(reference.size()),
                                 false);
    first.Serialize(unchanged, 0.0f);
    EXPECT_FALSE(unchanged.HasChanged());
    // One change bit per value and float component; the boolean is its own bit.
    EXPECT_EQ(again.GetNumberOfBitsUsed(), 1u + 1 + 1 + 1 + 1 + 1 + 3 + 4 + 1 + 1);
    // The new reference is complete even though no value was sent, so it can be the previous state
    // of the next pass.
    EXPECT_EQ(next, reference);
}

// Keeping the old reference stops small steps from adding up unseen. With a delta of 0.25, going
// from 1.0 to 1.2 sends nothing, but a further step to 1.4 is compared with 1.0 and is sent.
TEST(NetworkStatePacker, FloatsWithinMaxDeltaKeepTheOldReference)
{
    struct Case
    {
        float previous, current;
        // 1 is the change bit alone, and 33 is that bit plus the 32 bits of the float.
        uint32_t bits;
        float referenceAfter;
    } cases[] = {
        {1.0f, 1.25f, 1, 1.0f},             // exactly maxDelta: unchanged
        {1.0f, 1.2500001f, 33, 1.2500001f}, // just above
        {1.0f, 0.75f, 1, 1.0f},
    };
    for (const Case& c : cases)
    {
        BitStream stream;
        std::vector<uint8_t> reference;
        NetworkStatePacker writer(stream, &reference, reinterpret_cast<const uint8_t*>(&c.previous), 4,
                                  false);
        float value = c.current;
        writer.SerializeFloat(value, 0.25f);
        EXPECT_EQ(stream.GetNumberOfBitsUsed(), c.bits) << c.current;
        EXPECT_EQ(writer.HasChanged(), c.bits != 1);
        float stored = 0;
        ASSERT_EQ(reference.size(), 4u);
        std::memcpy(&stored, reference.data(), 4);
        EXPECT_EQ(stored, c.referenceAfter);
    }
}

// A separate change bit would cost as much as the value, so the boolean is sent itself each time.
// HasChanged still compares it with the previous state.
TEST(NetworkStatePacker, BooleansAreOneBitChangedOrNot)
{
    for (bool previous : {false, true})
        for (bool value : {false, true})
        {
            const uint8_t stored = previous ? 1 : 0;
            BitStream stream;
            std::vector<uint8_t> reference;
            NetworkStatePacker writer(stream, &reference, &stored, 1, false);
            bool v = value;
            writer.SerializeBool(v);
            EXPECT_EQ(stream.GetNumberOfBitsUsed(), 1u);
            EXPECT_EQ(writer.HasChanged(), previous != value);
            EXPECT_EQ(reference, std::vector<uint8_t>{static_cast<uint8_t>(value)});
        }
}

TEST(NetworkStatePacker, EmptyReferenceReadsZerosAndShortStreamsFail)
{
    // Every change bit 0 against an empty reference: zeros and empty texts.
    BitStream zeros;
    // More than the 15 bits that one unchanged state takes, so the reader cannot fail for lack of
    // data.
    for (int i = 0; i < 32; ++i)
        zeros.WriteBit(false);
    std::vector<uint8_t> reference;
    NetworkStatePacker reader(zeros, &reference, nullptr, 0, true);
    // Starts from the filled sample, so each zero found afterwards was put there by the reader.
    // The quaternion, too, becomes four zeros and not the identity.
    State got = Sample();
    got.Serialize(reader, 0.0f);
    EXPECT_TRUE(reader.HasSucceeded());
    EXPECT_EQ(got.i, 0);
    EXPECT_EQ(got.f, 0.0f);
    EXPECT_EQ(got.text, "");
    EXPECT_EQ(got.id, NetworkViewID{});
    EXPECT_EQ(got.q, Quaternionf(0, 0, 0, 0));

    // A stream cut inside a value: success false, the value keeps what it had.
    BitStream full;
    NetworkStatePacker writer(full, false);
    int32_t i = 0x12345678;
    writer.SerializeInt(i);
    // Three of the integer's four bytes.
    BitStream cut(full.GetData(), 3);
    NetworkStatePacker shortReader(cut, true);
    int32_t back = 9;
    shortReader.SerializeInt(back);
    EXPECT_FALSE(shortReader.HasSucceeded());
    EXPECT_EQ(back, 9);

    // A string that does not decode leaves no failure, and the empty string without a reference.
    BitStream badText;
    // Only a 16-bit number is written, with no text behind it. Unlike the integer above, which
    // kept its 9, the string loses its old value.
    badText.WriteNetworkOrder(uint16_t{100});
    NetworkStatePacker textReader(badText, true);
    std::string text = "old";
    textReader.SerializeString(text);
    EXPECT_TRUE(textReader.HasSucceeded());
    EXPECT_EQ(text, "");
}

TEST(NetworkStatePacker, ByteBlocksNeedTheirWholeLength)
{
    BitStream stream;
    stream.WriteBit(true); // off the byte boundary
    const uint8_t bytes[3] = {1, 2, 3};
    stream.WriteBytes(bytes, 3);
    bool bit = false;
    stream.ReadBit(bit);
    NetworkStatePacker reader(stream, true);
    uint8_t out[4] = {9, 9, 9, 9};
    uint32_t four = 4;
    // After the single bit, 24 bits are left, and four bytes would need 32. The failed read must
    // neither touch the buffer nor use up the stream.
    reader.SerializeBytes(out, four);
    EXPECT_FALSE(reader.HasSucceeded());
    EXPECT_EQ(out[0], 9);
    NetworkStatePacker again(stream, true);
    uint32_t three = 3;
    // A new packer on the same stream still gets all three bytes, which shows that the failed
    // attempt consumed nothing.
    again.SerializeBytes(out, three);
    EXPECT_TRUE(again.HasSucceeded());
    EXPECT_EQ(out[2], 3);
}
} // namespace
