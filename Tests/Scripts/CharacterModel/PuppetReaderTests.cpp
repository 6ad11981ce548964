/*
 * Checks how PuppetReader turns bytes into numbers, arrays and objects, and which error it raises
 * on bad input. Each test writes a stream with ModelEncoder, opens it with the fixture's Reader at
 * a chosen format version, and compares the result or the text that Raised returns. The version
 * decides which fields a record holds, so the bytes and the reader must agree on it. A reader
 * keeps its position and its table of numbered objects between calls, so reads must follow the
 * order of writing.
 */
#include "Tests/Scripts/CharacterModel/ModelFileFixture.h"

#include "Scripts/CharacterModel/Runtime/AffineFrame.h"
#include "Scripts/CharacterModel/Runtime/MeshDrawable.h"
#include "Scripts/CharacterModel/Runtime/PuppetPart.h"
#include "Tools/CharacterModelWriter/ModelEncoder.h"

#include <functional>
#include <string>
#include <vector>

namespace
{
using calvex::MObject;
using calvex::Ref;
using Puppet::PuppetReader;
namespace W = PuppetWriter;

using PuppetReaderStreams = ModelFileFixture;

// Raised text begins with the exception's type name, a colon and a space. Matching that whole
// prefix tells a malformed stream from one that simply ends too soon, without depending on the
// message.
constexpr const char* kFormatError = "Puppet.ModelFormatException: ";
constexpr const char* kEndOfStream = "Puppet.EndOfModelStreamException: ";

bool StartsWith(const std::string& text, const std::string& prefix)
{
    // Searching backwards from position 0 can match at the start only, so the text is not scanned
    // any further.
    return text.rfind(prefix, 0) == 0;
}

// A mesh of one key combination, its tag and fields as a version writes them.
std::vector<uint8_t> Mesh(int32_t version, int32_t optionBits, int32_t optionNumber, const char* clip)
{
    // The order of these calls is the record's layout, so a field added or moved in the reader has
    // to be matched here. The version conditions keep older records free of fields their readers
    // would not consume.
    W::ModelEncoder e;
    e.BeginObject(W::kTagMeshDrawable);
    e.Identifier(W::IdKind::Drawable, "m");
    e.Null();
    e.BeginObject(W::kTagKeyGrid);
    // An empty axis list leaves a single key combination, which is why one order, one opacity and
    // one point array follow.
    e.BeginList(0);
    e.Int(500);
    e.IntArray(std::vector<int32_t>{500});
    e.FloatArray(std::vector<float>{1});
    if (version >= 11)
        clip == nullptr ? e.Null() : e.Identifier(W::IdKind::Drawable, clip);
    e.Int(0);
    e.Int(1);
    e.Int(0);
    e.IntArrayObject({});
    e.BeginList(1);
    e.FloatArrayObject(std::vector<float>{0, 0});
    e.FloatArrayObject(std::vector<float>{0, 0});
    if (version >= 8)
        e.Int(optionBits);
    // The option number is present only when bit 0 of the option bits is set. Writing it without
    // that bit would leave four unread bytes behind the mesh.
    if (version >= 8 && (optionBits & 1) != 0)
        e.Int(optionNumber);
    return e.TakeBytes();
}

// Each byte gives seven bits, high group first, and its top bit says that another follows. {0x81,
// 0x05} is 1 * 128 + 5 = 133, and four full bytes reach 2^28 - 1 = 268435455. A fourth byte that
// still asks for more is a format error, while a stream that stops after a continuation byte is an
// end-of-stream error.
TEST_F(PuppetReaderStreams, NumbersTakeSevenBitsPerByteAndAtMostFour)
{
    struct Case
    {
        std::vector<uint8_t> bytes;
        std::string result;
    };
    W::ModelEncoder one;
    one.NumberIn(1, 4);
    W::ModelEncoder largest;
    largest.Number(W::kMaxEncodedNumber);
    for (const Case& c :
         {Case{one.Bytes(), "1"}, Case{largest.Bytes(), "268435455"}, Case{{0x81, 0x05}, "133"},
          Case{{0x80, 0x80, 0x80, 0x80, 0x01}, kFormatError}, Case{{0x80, 0x80}, kEndOfStream}})
    {
        std::string result;
        const std::string raised =
            Raised([&] { result = std::to_string(Reader(c.bytes, 11)->ReadNumber()); });
        // The result stays empty when the read raised, so the one expected string can hold either
        // a number or an exception prefix.
        EXPECT_TRUE(StartsWith(result.empty() ? raised : result, c.result)) << raised;
    }
    W::ModelEncoder e;
    e.BeginObject(W::kTagPuppetPart);
    // Tags use the same encoding as numbers: the part tag is 133 and takes two bytes.
    EXPECT_EQ(e.Bytes(), (std::vector<uint8_t>{0x81, 0x05}));
}

// The null takes index 0, the strings 1 and 2, and the list 3, because an object gets its number
// when it is complete and a list completes after its elements.
TEST_F(PuppetReaderStreams, ObjectsAreNumberedAsTheyComplete)
{
    W::ModelEncoder e;
    e.Null();
    e.BeginList(2);
    e.StringObject("a");
    e.StringObject("b");
    e.EndObject();
    for (int32_t index : {1, 2, 3, 0})
        e.BackReference(index);
    Ref<PuppetReader> reader = Reader(e.Bytes(), 11);
    std::vector<Ref<MObject>> read;
    EXPECT_EQ(Raised(
                  [&]
                  {
                      for (int32_t i = 0; i < 6; ++i)
                          read.push_back(reader->ReadObject());
                  }),
              "<nothing raised>");
    ASSERT_EQ(read.size(), 6u);
    auto* list = static_cast<calvex::Array<Ref<MObject>>*>(read[1].Get());
    // Pointers are compared, not texts: a back-reference must yield the very object read before,
    // not an equal copy.
    EXPECT_EQ(read[2].Get(), (*list)[0].Get()); // index n = 1: the first string
    EXPECT_EQ(read[3].Get(), (*list)[1].Get()); // n + 1
    EXPECT_EQ(read[4].Get(), list);             // n + 2: the list after its elements
    EXPECT_TRUE(read[5].IsNull());              // the null was counted
    // The back-references themselves were not numbered: index 4 does not exist yet.
    e.BackReference(4);
    // A new reader starts again from the first byte with an empty table. Its first six reads
    // succeed as before and the seventh asks for index 4, one past the last numbered object.
    Ref<PuppetReader> again = Reader(e.Bytes(), 11);
    const std::string raised = Raised(
        [&]
        {
            for (int32_t i = 0; i < 7; ++i)
                again->ReadObject();
        });
    EXPECT_TRUE(StartsWith(raised, kFormatError)) << raised;
    W::ModelEncoder negative;
    negative.BackReference(-1);
    EXPECT_TRUE(StartsWith(Raised([&] { Reader(negative.Bytes(), 11)->ReadObject(); }), kFormatError));
}

// A list read as a typed array is still the stream's list: numbered after its
// elements, and a back-reference to it reads as a list again, copied, checked
// against the element class asked for.
TEST_F(PuppetReaderStreams, TypedListsMetAgainAreCopiedAndChecked)
{
    using Floats = calvex::Array<float>;
    W::ModelEncoder e;
    e.BeginList(2);
    const float values[] = {1.5f};
    // The encoder returns the index each object gets: 0 for this array, 1 for the empty one and 2
    // for the list around them. They are used below to write the back-references.
    const int32_t first = e.FloatArrayObject(values);
    e.FloatArrayObject({});
    const int32_t list = e.EndObject();
    e.BackReference(list);  // as float[][] again
    e.BackReference(list);  // as a list of parts
    e.BackReference(first); // a float[] where a list is required
    e.BackReference(list);  // as a plain object
    Ref<PuppetReader> reader = Reader(e.Bytes(), 11);
    Ref<calvex::Array<Ref<Floats>>> read, again;
    EXPECT_EQ(Raised(
                  [&]
                  {
                      read = reader->ReadListOf<Floats>();
                      again = reader->ReadListOf<Floats>();
                  }),
              "<nothing raised>");
    ASSERT_FALSE(read.IsNull());
    ASSERT_FALSE(again.IsNull());
    ASSERT_EQ(read->Length(), 2u);
    // The copy is shallow: the two outer arrays differ, but their elements are the same float
    // arrays.
    EXPECT_NE(read.Get(), again.Get());
    EXPECT_EQ((*read)[0].Get(), (*again)[0].Get());
    EXPECT_EQ((*(*read)[0])[0], 1.5f);
    EXPECT_EQ((*read)[1]->Length(), 0u);
    // The failed cast has already consumed its back-reference, so the next read starts at the
    // following one. The four references must therefore be read in the order they were written.
    EXPECT_NE(Raised([&] { reader->ReadListOf<Puppet::PuppetPart>(); }).find("InvalidCastException"),
              std::string::npos);
    EXPECT_NE(Raised([&] { reader->ReadListOf<Floats>(); }).find("where a list is required"),
              std::string::npos);
    Ref<MObject> plain;
    EXPECT_EQ(Raised([&] { plain = reader->ReadObject(); }), "<nothing raised>");
    // The first typed read entered its own array in the table, so asking for a plain object
    // returns that same array, uncopied.
    EXPECT_EQ(plain.Get(), read.Get());
}

// Bit 0x40 is the visible flag and bit 0x80 the second one. 0xFF sets both, and its other six bits
// must not disturb the fields that follow.
TEST_F(PuppetReaderStreams, PartFlagsShareOneByte)
{
    for (uint8_t flags : {uint8_t{0x40}, uint8_t{0x80}, uint8_t{0xFF}})
    {
        W::ModelEncoder e;
        e.BeginObject(W::kTagPuppetPart);
        e.Byte(flags);
        e.Identifier(W::IdKind::Part, "p");
        e.BeginList(0);
        e.BeginList(0);
        Ref<Puppet::PuppetPart> part;
        EXPECT_EQ(Raised([&] { part = Reader(e.Bytes(), 11)->ReadObjectOf<Puppet::PuppetPart>(); }),
                  "<nothing raised>");
        ASSERT_FALSE(part.IsNull());
        EXPECT_EQ(part->visible, (flags & 0x40) != 0) << int(flags);
        EXPECT_EQ(part->secondFlag, (flags & 0x80) != 0) << int(flags);
        EXPECT_EQ(part->id->text->ToUtf8(), "p");
    }
}

TEST_F(PuppetReaderStreams, AffineFramesGainReflectionInVersion10)
{
    for (int32_t version : {9, 10})
    {
        W::ModelEncoder e;
        e.BeginObject(W::kTagAffineFrame);
        for (float value : {1, 2, 3, 4, 5})
            e.Float(value);
        // Both flags are written for both versions. A version 10 reader consumes them, and a
        // version 9 reader must stop before them.
        e.Flag(true);
        e.Flag(true);
        Ref<PuppetReader> reader = Reader(e.Bytes(), version);
        Ref<Puppet::AffineFrame> frame;
        EXPECT_EQ(Raised([&] { frame = reader->ReadObjectOf<Puppet::AffineFrame>(); }), "<nothing raised>");
        // Version 9: 20 bytes after the one-byte tag; the two flags are left.
        EXPECT_EQ(reader->Remaining(), version == 9 ? 2 : 0);
        EXPECT_EQ(frame->angle, 5.0f);
        EXPECT_EQ(frame->reflectX, version == 10);
    }
    Ref<Puppet::AffineFrame> fresh = calvex::New<Puppet::AffineFrame>();
    // A frame that was never read has a scale of 1, not the 0 that a plain zeroed float field
    // would hold.
    EXPECT_EQ(fresh->scaleX, 1.0f);
    EXPECT_EQ(fresh->scaleY, 1.0f);
}

TEST_F(PuppetReaderStreams, MeshOptionBitsSelectBlendCullingAndOptionNumber)
{
    struct Case
    {
        int32_t version;
        int32_t bits;
        int32_t blend;
        bool culling;
        int32_t number;
    };
    // 0x23 is 0x20 + 0x02 + 0x01: culling off, blend mode 1 and an option number. Dropping 0x02
    // gives 0x21 and blend mode 0, while 0x04 alone selects blend mode 2 and leaves culling on. In
    // version 7 the bits are not written at all, so the same 0x23 yields the defaults.
    for (const Case& c : {Case{11, 0x23, 1, false, 7}, Case{11, 0x21, 0, false, 7},
                          Case{11, 0x04, 2, true, -1}, Case{11, 0, 0, true, -1}, Case{7, 0x23, 0, true, -1}})
    {
        Ref<PuppetReader> reader = Reader(Mesh(c.version, c.bits, 7, nullptr), c.version);
        Ref<Puppet::MeshDrawable> mesh;
        EXPECT_EQ(Raised([&] { mesh = reader->ReadObjectOf<Puppet::MeshDrawable>(); }), "<nothing raised>");
        ASSERT_FALSE(mesh.IsNull());
        // Nothing may be left over: a wrong version condition in the reader would show here even
        // if the fields happened to look right.
        EXPECT_EQ(reader->Remaining(), 0) << c.bits;
        EXPECT_EQ(mesh->blendMode, c.blend) << c.bits;
        EXPECT_EQ(mesh->culling, c.culling) << c.bits;
        EXPECT_EQ(mesh->optionNumber, c.number) << c.bits;
        // The property table is created only together with an option number, here 7, and then
        // holds one entry. Without one the field stays null, so users of it must test for that.
        EXPECT_EQ(mesh->properties.IsNull(), c.number == -1) << c.bits;
        if (!mesh->properties.IsNull())
        {
            EXPECT_EQ(mesh->properties->get_Count(), 1);
        }
    }
}

TEST_F(PuppetReaderStreams, ClipListsSplitAtCommasFromVersion11)
{
    struct Case
    {
        int32_t version;
        const char* clip;
        std::vector<std::string> ids;
        bool none;
    };
    // Empty pieces at the edges are kept, so \",x,\" gives three identifiers. A null clip, or a
    // version 10 file that has no such field, leaves clipIds null instead of making an empty
    // array.
    for (const Case& c : {Case{11, "a,b", {"a", "b"}, false}, Case{11, "solo", {"solo"}, false},
                          Case{11, ",x,", {"", "x", ""}, false}, Case{11, "", {}, true},
                          Case{11, nullptr, {}, true}, Case{10, "a,b", {}, true}})
    {
        const std::vector<uint8_t> bytes = Mesh(c.version, 0, 0, c.clip);
        Ref<Puppet::MeshDrawable> mesh;
        EXPECT_EQ(Raised([&] { mesh = Reader(bytes, c.version)->ReadObjectOf<Puppet::MeshDrawable>(); }),
                  "<nothing raised>");
        ASSERT_FALSE(mesh.IsNull());
        ASSERT_EQ(mesh->clipIds.IsNull(), c.none) << (c.clip ? c.clip : "null");
        if (c.none)
            continue;
        ASSERT_EQ(mesh->clipIds->Length(), c.ids.size());
        for (size_t i = 0; i < c.ids.size(); ++i)
            EXPECT_EQ((*mesh->clipIds)[static_cast<uint32_t>(i)].Get(),
                      Puppet::DrawableId::Get(c.ids[i]).Get());
    }
}

TEST_F(PuppetReaderStreams, TagsOutsideTheTableAreFormatErrors)
{
    std::vector<uint32_t> tags{2, 3, 4, 5, 6, 7, 8, 9, 18, 19, 20, 23, 24, 28};
    for (uint32_t tag = 29; tag <= 47; ++tag)
        tags.push_back(tag);
    std::string tag23;
    for (uint32_t tag : tags)
    {
        W::ModelEncoder e;
        e.BareTag(tag);
        // Eight bytes follow each tag, so a refusal comes from the tag and not from running out of
        // data.
        e.Int(0);
        e.Int(0);
        const std::string raised = Raised([&] { Reader(e.Bytes(), 11)->ReadObject(); });
        EXPECT_TRUE(StartsWith(raised, kFormatError)) << tag << ": " << raised;
        if (tag == 23)
        {
            // Tag 23 is expected to raise a text of its own; the continue keeps it from being
            // compared with itself.
            tag23 = raised;
            continue;
        }
        EXPECT_NE(raised, tag23) << tag;
    }
}

// A tag of 99 is not an error, unlike the tags of the test above. It yields null after consuming
// just the tag, so the string behind it is still read correctly.
TEST_F(PuppetReaderStreams, AnUnknownClassTagIsLoggedOnceAndReadsAsNull)
{
    W::ModelEncoder e;
    e.BareTag(99);
    e.StringObject("next");
    Ref<PuppetReader> reader = Reader(e.Bytes(), 11);
    Ref<MObject> unknown;
    Ref<MObject> next;
    EXPECT_EQ(Raised(
                  [&]
                  {
                      unknown = reader->ReadObject();
                      next = reader->ReadObject();
                  }),
              "<nothing raised>");
    EXPECT_TRUE(unknown.IsNull());
    ASSERT_FALSE(next.IsNull()); // nothing more was read for the unknown tag
    EXPECT_EQ(static_cast<calvex::String*>(next.Get())->ToUtf8(), "next");
    EXPECT_EQ(LogsContaining("99").size(), 1u);
}

TEST_F(PuppetReaderStreams, ReadsPastTheEndRaiseTheEndOfStreamError)
{
    // Every primitive a record reads, one byte short (a flag and a byte with no byte left at all).
    struct Case
    {
        const char* what;
        std::vector<uint8_t> bytes;
        std::function<void(PuppetReader&)> read;
    };
    // Counts come first in the strings and arrays: 3 promises three characters but two follow, and
    // 2 floats need eight bytes but seven follow. FF FF FF 7F is the largest count, 268435455. In
    // the last case the leading 15 is the list's tag.
    const std::vector<Case> cases{
        {"byte", {}, [](PuppetReader& r) { r.ReadByte(); }},
        {"flag", {}, [](PuppetReader& r) { r.ReadFlag(); }},
        {"bit", {}, [](PuppetReader& r) { r.ReadBit(); }},
        {"int", {1, 2, 3}, [](PuppetReader& r) { r.ReadInt(); }},
        {"float", {1, 2, 3}, [](PuppetReader& r) { r.ReadFloat(); }},
        {"double", {1, 2, 3, 4, 5, 6, 7}, [](PuppetReader& r) { r.ReadDouble(); }},
        {"string", {3, 'a', 'b'}, [](PuppetReader& r) { r.ReadString(); }},
        {"float array", {2, 0, 0, 0, 0, 0, 0, 0}, [](PuppetReader& r) { r.ReadFloatArray(); }},
        // Counts near 2^28 with nothing behind them: refused before anything is allocated.
        {"huge string", {0xFF, 0xFF, 0xFF, 0x7F}, [](PuppetReader& r) { r.ReadString(); }},
        {"huge double array", {0xFF, 0xFF, 0xFF, 0x7F, 0}, [](PuppetReader& r) { r.ReadDoubleArray(); }},
        {"huge list", {15, 0xFF, 0xFF, 0xFF, 0x7F, 0}, [](PuppetReader& r) { r.ReadObject(); }},
    };
    for (const Case& c : cases)
    {
        Ref<PuppetReader> reader = Reader(c.bytes, 11);
        EXPECT_TRUE(StartsWith(Raised([&] { c.read(*reader); }), kEndOfStream)) << c.what;
    }
}

TEST_F(PuppetReaderStreams, ListsNestAtMost64Deep)
{
    for (int32_t depth : {64, 65})
    {
        W::ModelEncoder e;
        // The loop opens depth - 1 lists of one element and the empty list below closes the chain,
        // so depth 64 is 63 + 1 lists and still passes, while 65 is refused.
        for (int32_t i = 1; i < depth; ++i)
            e.BeginList(1);
        e.BeginList(0);
        const std::string raised = Raised([&] { Reader(e.Bytes(), 11)->ReadObject(); });
        EXPECT_TRUE(StartsWith(raised, depth == 64 ? "<nothing raised>" : kFormatError)) << raised;
    }
}

// Two different errors are expected. A string where a list belongs is a fault of the format, but a
// string where an identifier belongs is a failed cast, whose message must name both the class
// found and the class wanted.
TEST_F(PuppetReaderStreams, TypedFieldsRefuseOtherKindsNamingBoth)
{
    W::ModelEncoder grid;
    grid.BeginObject(W::kTagKeyGrid);
    grid.StringObject("not a list");
    const std::string notList = Raised([&] { Reader(grid.Bytes(), 11)->ReadObject(); });
    EXPECT_TRUE(StartsWith(notList, kFormatError)) << notList;
    W::ModelEncoder axis;
    axis.BeginObject(W::kTagKeyAxis);
    axis.StringObject("not an id");
    axis.Int(0);
    axis.FloatArrayObject({});
    const std::string cast = Raised([&] { Reader(axis.Bytes(), 11)->ReadObject(); });
    EXPECT_TRUE(StartsWith(cast, "System.InvalidCastException")) << cast;
    EXPECT_NE(cast.find("System.String"), std::string::npos) << cast;
    EXPECT_NE(cast.find("Puppet.ParameterId"), std::string::npos) << cast;
}
} // namespace
