/*
 * Checks a character model's encoding byte for byte. ModelEncoder appends numbers, strings and
 * objects to one stream and hands out an index for each finished object; RecordEncoder writes
 * whole records through a ModelEncoder passed to it and picks the fields by format version. The
 * tests start from an empty stream, make the calls in stream order and compare the bytes, the
 * sizes or the returned indices. Call order is part of the result, because an identifier's bytes
 * depend on what the same encoder wrote before it.
 */
#include "Tools/CharacterModelWriter/ModelEncoder.h"
#include "Tools/CharacterModelWriter/RecordEncoder.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace
{
using PuppetWriter::IdKind;
using PuppetWriter::ModelEncoder;
using Bytes = std::vector<uint8_t>;

// One row of the table: write runs on a fresh encoder, so expected starts at the stream's first
// byte and object indices count from 0.
struct StreamCase
{
    const char* name;
    std::function<void(ModelEncoder&)> write;
    Bytes expected;
};

// The primitives and objects the reader's tests are built from, byte for byte.
TEST(ModelEncoder, WritesEachPrimitiveAndObjectAsTheReaderTakesIt)
{
    // Numbers go out in groups of 7 bits, highest first, with the top bit set on each byte but the
    // last: 133 = 1 * 128 + 5 gives 0x81, 0x05, and 268435455 = 2^28 - 1 fills four groups.
    // NumberIn pads with 0x80 in front to reach the width asked for.
    const StreamCase cases[] = {
        {"number in one byte", [](ModelEncoder& out) { out.Number(127); }, {0x7F}},
        {"tag 133 in two bytes", [](ModelEncoder& out) { out.Number(133); }, {0x81, 0x05}},
        {"largest number", [](ModelEncoder& out) { out.Number(268435455); }, {0xFF, 0xFF, 0xFF, 0x7F}},
        {"1 spread over four bytes", [](ModelEncoder& out) { out.NumberIn(1, 4); }, {0x80, 0x80, 0x80, 0x01}},
        {"int big-endian", [](ModelEncoder& out) { out.Int(-2); }, {0xFF, 0xFF, 0xFF, 0xFE}},
        {"float big-endian", [](ModelEncoder& out) { out.Float(1.0f); }, {0x3F, 0x80, 0x00, 0x00}},
        {"double big-endian",
         [](ModelEncoder& out) { out.Double(-2.0); },
         {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}},
        {"string", [](ModelEncoder& out) { out.StringObject("ab"); }, {0x01, 0x02, 'a', 'b'}},
        {"float array object",
         [](ModelEncoder& out) { out.FloatArrayObject(std::vector<float>{2.0f}); },
         {27, 0x01, 0x40, 0x00, 0x00, 0x00}},
        {"back-reference", [](ModelEncoder& out) { out.BackReference(3); }, {33, 0x00, 0x00, 0x00, 0x03}},
        {"header and end marker",
         [](ModelEncoder& out)
         {
             out.Header(11);
             out.EndMarker();
         },
         {'m', 'o', 'c', 11, 0x88, 0x88, 0x88, 0x88}},
        {"identifier written once, then referenced",
         [](ModelEncoder& out)
         {
             // The null takes index 0, so the first "p" becomes object 1, the index its repeat
             // refers to (33, 0, 0, 0, 1). The Drawable "p" is written in full under its own tag:
             // the same text under another kind is another identifier.
             out.Null();
             out.Identifier(IdKind::Part, "p");
             out.Identifier(IdKind::Part, "p");
             out.Identifier(IdKind::Drawable, "p");
         },
         {0x00, 0x81, 0x06, 0x01, 'p', 33, 0, 0, 0, 1, 50, 0x01, 'p'}},
    };
    for (const StreamCase& streamCase : cases)
    {
        ModelEncoder out;
        streamCase.write(out);
        EXPECT_EQ(out.Bytes(), streamCase.expected) << streamCase.name;
    }
}

// Indices follow completion: a list's elements come before the list, a null counts, a reference never.
TEST(ModelEncoder, NumbersObjectsInTheOrderTheyComplete)
{
    ModelEncoder out;
    out.Null();
    // The list is begun before its strings but finishes after them: they take 1 and 2, and
    // EndObject gives the list 3.
    out.BeginList(2);
    EXPECT_EQ(out.StringObject("a"), 1);
    EXPECT_EQ(out.StringObject("b"), 2);
    EXPECT_EQ(out.EndObject(), 3);
    EXPECT_EQ(out.BackReference(0), 0);
    EXPECT_EQ(out.Identifier(IdKind::Parameter, "x"), 4);
    // The repeat returns the index of the identifier already written and uses up no number, so the
    // bare tag that follows gets 5.
    EXPECT_EQ(out.Identifier(IdKind::Parameter, "x"), 4);
    EXPECT_EQ(out.BareTag(99), 5);
    // Null, two strings, the list, one identifier and the bare tag make six; the back-reference
    // and the repeated identifier add nothing.
    EXPECT_EQ(out.ObjectCount(), 6);
}

// The fields a version leaves out of each record are the ones the reader does not read at it.
TEST(RecordEncoder, LeavesOutTheFieldsAVersionDoesNotCarry)
{
    PuppetWriter::AffineFrame frame;
    PuppetWriter::MeshDrawable drawable;
    drawable.id = "d";
    drawable.target = "t";
    drawable.clip = {"a", "b"};
    drawable.optionBits = 0x23;
    drawable.optionNumber = 7;
    struct VersionCase
    {
        int version;
        size_t frameBytes;    // after the tag
        size_t drawableBytes; // after the tag
    };
    // The drawable: two identifiers (3 bytes each), an empty key grid (3), the base order (4), empty
    // orders and opacities (1 each), three ints (12), empty index, point and uv arrays (2 each); from 8
    // the option int and its number (8); from 11 the clip identifier (50, 3, "a,b").
    const VersionCase cases[] = {{7, 20, 33}, {9, 20, 41}, {10, 22, 41}, {11, 22, 46}};
    // Version 7 adds up to 6 + 3 + 4 + 2 + 12 + 6 = 33 bytes; the option pair brings it to 41 and
    // the clip identifier's 5 bytes to 46. A new field in either record changes these sums from
    // its first version on.
    for (const VersionCase& versionCase : cases)
    {
        ModelEncoder frameOut;
        PuppetWriter::RecordEncoder(frameOut, versionCase.version).Frame(frame);
        EXPECT_EQ(frameOut.Bytes().size(), 1 + versionCase.frameBytes) << versionCase.version;
        ModelEncoder drawableOut;
        PuppetWriter::RecordEncoder(drawableOut, versionCase.version).Drawable(drawable);
        EXPECT_EQ(drawableOut.Bytes().size(), 1 + versionCase.drawableBytes) << versionCase.version;
    }
}

// Runs the whole-model entry point on empty data on both sides of the version where the marker
// starts.
TEST(RecordEncoder, WritesTheEndMarkerFromVersion8)
{
    for (uint8_t version : {7, 8, 11})
    {
        PuppetWriter::PuppetData data;
        data.version = version;
        const Bytes bytes = PuppetWriter::EncodeModel(data);
        // Ends the test before the slice of the last four bytes and the read of byte 3 could leave
        // the vector.
        ASSERT_GE(bytes.size(), 8u);
        const bool marked = Bytes(bytes.end() - 4, bytes.end()) == Bytes{0x88, 0x88, 0x88, 0x88};
        // The cast makes a failure print the version as a number; a uint8_t would be streamed as a
        // character.
        EXPECT_EQ(marked, version >= 8) << int(version);
        // The header is three letters and then the version, which puts the version at index 3.
        EXPECT_EQ(bytes[3], version);
    }
}

TEST(RecordEncoder, PacksAPartsFlagsIntoOneByte)
{
    struct FlagCase
    {
        bool visible;
        bool second;
        uint8_t byte;
    };
    // One flag is set per row, so a swap of the two bits fails both rows: visible is 0x40, the
    // second flag 0x80.
    for (const FlagCase& flags : {FlagCase{true, false, 0x40}, FlagCase{false, true, 0x80}})
    {
        PuppetWriter::PuppetPart part;
        part.visible = flags.visible;
        part.secondFlag = flags.second;
        ModelEncoder out;
        PuppetWriter::RecordEncoder(out, 11).Part(part);
        ASSERT_GE(out.Bytes().size(), 3u);
        EXPECT_EQ(out.Bytes()[2], flags.byte);
    }
}
} // namespace
