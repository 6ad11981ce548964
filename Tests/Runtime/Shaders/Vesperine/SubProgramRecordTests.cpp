/*
 * Checks the binary form of a sub-program from both sides: records made by the writer must decode
 * to the same contents, and damaged ones must give null with a single error message. Records are
 * either written from a filled-in structure or put together word by word, which allows counts and
 * lengths that the writer would not produce from real data. The cheap type peek is tested on the
 * same bytes, since it succeeds on many records that don't decode.
 */
#include "Runtime/Shaders/Vesperine/SubProgramRecord.h"

#include "Tests/Runtime/Shaders/Vesperine/ParseTreeDump.h"
#include "Tools/SubProgramRecordWriter/SubProgramRecordWriter.h"

#include <gtest/gtest.h>

using namespace Vesperine;

namespace
{
// The name in quotes is the one Decode passes along, so this text also checks that the caller's
// name reaches the message.
const char* const kFailure = "Failed to load GpuProgram from binary shader data in 'Tests/Binary'.";

std::unique_ptr<ParserSubProgram> Decode(const std::vector<uint8_t>& bytes, ShaderErrors& errors)
{
    return DecodeSubProgramRecord(bytes.data(), bytes.size(), "Tests/Binary", errors);
}

std::vector<std::string> Messages(const ShaderErrors& errors)
{
    std::vector<std::string> texts;
    for (const ShaderErrorMessage& message : errors.GetMessages())
        texts.push_back(message.message);
    return texts;
}

// Fills each list, so that cutting the record short hits every kind of field. It also holds
// special cases: an empty constant buffer, a texture without a sampler (-1) and code whose length
// isn't a multiple of four.
ParserSubProgram FullSubProgram()
{
    ParserSubProgram sub;
    sub.programType = 4;
    sub.code = "#version 300 es\nvoid main() {}"; // 30 bytes: padded
    sub.flags = 0x11;
    sub.keywords = {"FOG_EXP", "A", "LONGER_KEYWORD"};
    sub.channels = {{0, 0}, {1, 2}, {3, 4}, {6, 20}};
    sub.values = {{"_Color", kShaderParamFloat, 0, 4}, {"_Count", kShaderParamInt, 16, 1}};
    sub.matrices = {{"orvel_MatrixVP", kShaderParamFloat, 32, 4}};
    sub.constantBuffers = {
        {"PerDraw", 96, {{"_Half", kShaderParamHalf, 64, 3}}, {{"_M", kShaderParamHalf, 0, 3}}},
        {"Empty", 16, {}, {}}};
    sub.textures = {{"_MainTex", 0, 1, 2}, {"_Cube", 1, -1, 4}};
    sub.constantBufferBindings = {{"PerDraw", 2}};
    sub.buffers = {{"_Data", 3}};
    return sub;
}

TEST(SubProgramRecord, WrittenRecordDecodesToWhatWasWritten)
{
    const ParserSubProgram sub = FullSubProgram();
    const std::vector<uint8_t> bytes = SubProgramRecordWriter::Write(sub);
    EXPECT_EQ(PeekSubProgramType(bytes.data(), bytes.size()), 4);
    ShaderErrors errors;
    const auto decoded = Decode(bytes, errors);
    ASSERT_NE(decoded, nullptr);
    // Compares text dumps, so a mismatch shows which field differs.
    EXPECT_EQ(DumpSubProgram(*decoded), DumpSubProgram(sub));
    EXPECT_EQ(decoded->binaryIndex, -1);
    EXPECT_TRUE(Messages(errors).empty());
}

// Tries each length from 0 to one byte short of the whole. Each must give null and exactly one
// message, wherever the cut falls.
TEST(SubProgramRecord, EveryShortenedRecordFailsCleanly)
{
    const std::vector<uint8_t> bytes = SubProgramRecordWriter::Write(FullSubProgram());
    for (size_t length = 0; length < bytes.size(); ++length)
    {
        // A copy of just that many bytes, so reading past it is caught.
        const std::vector<uint8_t> prefix(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(length));
        // New for each length, so that messages of earlier lengths can't hide a missing one.
        ShaderErrors errors;
        EXPECT_EQ(Decode(prefix, errors), nullptr) << length;
        EXPECT_EQ(Messages(errors), std::vector<std::string>{kFailure}) << length;
        // The type is the second word, so 8 bytes are enough to read it although the record as a
        // whole is cut short.
        EXPECT_EQ(PeekSubProgramType(prefix.data(), prefix.size()), length >= 8 ? 4 : 0) << length;
    }
}

// The record up to its keyword count.
SubProgramRecordWriter Header(uint32_t magic = kSubProgramRecordMagic)
{
    SubProgramRecordWriter writer;
    // Five words, 20 bytes: the magic, type 5 and three zeros. Callers go on with the keyword
    // count.
    writer.Word(magic).Word(5).Word(0).Word(0).Word(0);
    return writer;
}

TEST(SubProgramRecord, FieldLayouts)
{
    // A five-byte keyword takes eight bytes after its length word: the code
    // length right after the padding is read as such.
    SubProgramRecordWriter padded = Header();
    padded.Word(1).String("ABCDE").String("xyz").Word(0).Word(0).Word(0).Word(0);
    // 20 bytes of header, the keyword count, the keyword as 4 + 8, the code as 4 + 4 and four more
    // words make 60. Padding is not part of the stored length, which stays 5 for "ABCDE" and 3 for
    // "xyz".
    EXPECT_EQ(padded.GetBytes().size(), 5 * 4 + 4 + 4 + 8 + 4 + 4 + 4 * 4);
    ShaderErrors errors;
    auto sub = Decode(padded.GetBytes(), errors);
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(sub->keywords, std::vector<std::string>{"ABCDE"});
    EXPECT_EQ(sub->code, "xyz");

    // Texture extras: dimension in the low byte, sampler above it, none
    // from 0xFFFFFF00 up. Unknown resource kinds are read and left out.
    SubProgramRecordWriter textures = Header();
    textures.Word(0).String("").Word(0).Word(0).Word(0);
    textures.Word(3);
    // A resource is its name, kind, index and extra word. For this one the extra word 0xFFFFFF02
    // gives dimension 2 and no sampler; for the next, 0x00000304 gives dimension 4 and sampler 3.
    textures.String("_A").Word(0).Word(5).Word(0xFFFFFF02);
    textures.String("_B").Word(0).Word(6).Word(0x00000304);
    textures.String("_C").Word(9).Word(7).Word(0);
    sub = Decode(textures.GetBytes(), errors);
    ASSERT_NE(sub, nullptr);
    ASSERT_EQ(sub->textures.size(), 2u);
    EXPECT_EQ(sub->textures[0].dimension, 2);
    EXPECT_EQ(sub->textures[0].samplerIndex, -1);
    EXPECT_EQ(sub->textures[1].dimension, 4);
    EXPECT_EQ(sub->textures[1].samplerIndex, 3);
    EXPECT_EQ(sub->textures[1].index, 6);
    EXPECT_TRUE(sub->buffers.empty());
    EXPECT_TRUE(errors.GetMessages().empty());
}

TEST(SubProgramRecord, MalformedRecords)
{
    struct Case
    {
        const char* what;
        std::vector<uint8_t> bytes;
        // Needs only the first two words, so it is 5 even where decoding fails later on, and 0
        // when those words are incomplete or the magic is wrong.
        int peekedType;
    };
    // Takes the writer by value, so each row extends its own copy of the header.
    auto after = [](SubProgramRecordWriter writer, std::initializer_list<uint32_t> words)
    {
        for (uint32_t word : words)
            writer.Word(word);
        return writer.GetBytes();
    };
    // The large counts are picked to wrap in 32 bits. 0x40000000 keywords of at least 4 bytes and
    // 0x10000000 resources of at least 16 both come to 2^32, which is 0 in 32 bits, and 0xFFFFFFFD
    // padded to a multiple of four also wraps to 0. A bounds check has to compare against the
    // bytes left without such a product or sum.
    const Case cases[] = {
        {"seven bytes", std::vector<uint8_t>{0xA6, 0xC8, 0x02, 0x0C, 5, 0, 0}, 0},
        {"another magic", after(Header(0x0C02C8A7), {0, 0, 0, 0, 0, 0}), 0},
        {"keyword count past the end", after(Header(), {0x40000000u}), 5},
        {"string length past the end", after(Header(), {1, 0xFFFFFFFFu}), 5},
        {"code length past the end", after(Header(), {0, 0xFFFFFFFDu}), 5},
        {"binding count past the end", after(Header(), {0, 0, 0, 0x20000000u}), 5},
        {"group count past the end", after(Header(), {0, 0, 0, 0, 0x15555555u}), 5},
        {"parameter count past the end", after(Header(), {0, 0, 0, 0, 1, 0, 0, 0x09249249u}), 5},
        {"resource count past the end", after(Header(), {0, 0, 0, 0, 0, 0x10000000u}), 5},
        // One parameter's worth of bytes is left after its count, but not
        // the whole parameter: its name is eight bytes long.
        {"ends inside a parameter",
         after(Header(), {0, 0, 0, 0, 1, 0, 0, 1, 8, 0x44434241u, 0x48474645u, 0, 1, 4, 0}), 5},
    };
    for (const Case& c : cases)
    {
        ShaderErrors errors;
        EXPECT_EQ(Decode(c.bytes, errors), nullptr) << c.what;
        EXPECT_EQ(Messages(errors), std::vector<std::string>{kFailure}) << c.what;
        EXPECT_EQ(PeekSubProgramType(c.bytes.data(), c.bytes.size()), c.peekedType) << c.what;
    }
    // Ending right after a resource count of 0 is a whole record.
    ShaderErrors errors;
    // The smallest whole record: the five header words and six zeros, 44 bytes. It adds no
    // message, so the list checked below holds only that of the null record.
    EXPECT_NE(Decode(after(Header(), {0, 0, 0, 0, 0, 0}), errors), nullptr);
    EXPECT_EQ(DecodeSubProgramRecord(nullptr, 0, nullptr, errors), nullptr);
    EXPECT_EQ(
        Messages(errors),
        std::vector<std::string>{"Failed to load GpuProgram from binary shader data in '<unknown shader>'."});
}

// A bad binding is not a damaged record: it is left out with a message and the rest still decodes.
TEST(SubProgramRecord, BindingsOutsideTheValidPairsAreDropped)
{
    ParserSubProgram sub;
    // Validity belongs to the pair, not to each number: source 0 may go to 0 but not to 3, and
    // source 1 to 2 but not to 1. Sources -1 and 8 and target 28 lie just outside the accepted
    // values.
    sub.channels = {{0, 0}, {0, 3}, {1, 2}, {1, 1}, {2, 1}, {5, 11}, {8, 12}, {7, 27}, {-1, 13}, {3, 28}};
    ShaderErrors errors;
    const auto decoded = Decode(SubProgramRecordWriter::Write(sub), errors);
    ASSERT_NE(decoded, nullptr);
    std::vector<std::pair<int, int>> kept;
    for (const ShaderChannelBindingRecord& channel : decoded->channels)
        kept.emplace_back(channel.source, channel.target);
    EXPECT_EQ(kept, (std::vector<std::pair<int, int>>{{0, 0}, {1, 2}, {2, 1}, {5, 11}, {7, 27}}));
    // The messages come back sorted by text and not in the order of the bindings, where 0 to 3
    // would be first and -1 to 13 fourth.
    EXPECT_EQ(Messages(errors), (std::vector<std::string>{
                                    "Invalid channel binding (-1 to 13)",
                                    "Invalid channel binding (0 to 3)",
                                    "Invalid channel binding (1 to 1)",
                                    "Invalid channel binding (3 to 28)",
                                    "Invalid channel binding (8 to 12)",
                                }));
}
} // namespace
