/*
 * Checks how HTML colour text is read, how floats are packed into 16-bit halves, and which type
 * trees the two colour forms generate. The tests walk lists of inputs and print the failing one,
 * so covering a new case means adding a row. Half conversion reads tables that have to be filled
 * first: one test builds its own, the other takes the shared set and stops if that isn't ready.
 * Halves are compared as bit patterns, which keeps the two zeros apart.
 */
#include "Runtime/Math/ColorRGBA32.h"
#include "Runtime/Math/ColorRGBAf.h"
#include "Runtime/Math/FloatToHalf.h"
#include "Runtime/Math/HtmlColor.h"
#include "Runtime/Transfer/TypeTreeBuilder.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

TEST(HtmlColor, ParsesHexadecimalForms)
{
    struct Case
    {
        const char* text;
        ColorRGBA32 expected;
    };
    // The digit count picks the form. Three and four digits are doubled one by one, so #1234 gives
    // 0x11, 0x22, 0x33 and alpha 0x44, and #ff00 is yellow with alpha 0, not a short six-digit
    // colour. Forms without alpha come out opaque.
    const Case cases[] = {
        {"#F00", {255, 0, 0, 255}},          {"#abc", {0xaa, 0xbb, 0xcc, 255}},
        {"#1234", {0x11, 0x22, 0x33, 0x44}}, {"#ff000080", {255, 0, 0, 128}},
        {"#ff00", {255, 255, 0, 0}},         {"#0A0b0C", {10, 11, 12, 255}},
        {"#00000000", {0, 0, 0, 0}},
    };
    for (const Case& c : cases)
    {
        ColorRGBA32 out;
        EXPECT_TRUE(ParseHtmlColor(c.text, out)) << c.text;
        EXPECT_EQ(out, c.expected) << c.text;
    }
}

TEST(HtmlColor, ParsesNamesWithoutRegardToCase)
{
    struct Case
    {
        const char* text;
        ColorRGBA32 expected;
    };
    const Case cases[] = {
        {"red", {255, 0, 0, 255}},       {"Red", {255, 0, 0, 255}},           {"RED", {255, 0, 0, 255}},
        {"cyan", {0, 255, 255, 255}},    {"aqua", {0, 255, 255, 255}},        {"fuchsia", {255, 0, 255, 255}},
        {"Magenta", {255, 0, 255, 255}}, {"lightblue", {173, 216, 230, 255}}, {"darkblue", {0, 0, 160, 255}},
        {"grey", {128, 128, 128, 255}},  {"brown", {165, 42, 42, 255}},       {"black", {0, 0, 0, 255}}};
    for (const Case& c : cases)
    {
        ColorRGBA32 out;
        EXPECT_TRUE(ParseHtmlColor(c.text, out)) << c.text;
        EXPECT_EQ(out, c.expected) << c.text;
    }
}

TEST(HtmlColor, RejectsMalformedTextAsOpaqueWhite)
{
    // Five digits match no form, "re" and "redd" show that a name has to match whole, and "red "
    // that a trailing space isn't trimmed.
    for (const char* text : {"#ff000", "#fffffffff", "#ff00000000", "#", "#ggg", "#12345z", "gray", "", "re",
                             "redd", "# ff", "red "})
    {
        // Starts from a colour that is not white, so the check below proves that a failed parse
        // overwrites the output.
        ColorRGBA32 out(1, 2, 3, 4);
        EXPECT_FALSE(ParseHtmlColor(text, out)) << '"' << text << '"';
        EXPECT_EQ(out, ColorRGBA32(255, 255, 255, 255)) << text;
    }
}

TEST(FloatToHalf, ConvertsByTheExponentTables)
{
    FloatToHalfTables tables;
    EXPECT_FALSE(tables.ready);
    BuildFloatToHalfTables(tables);
    EXPECT_TRUE(tables.ready);
    struct Case
    {
        float value;
        uint16_t half;
    };
    const float inf = std::numeric_limits<float>::infinity();
    // Surplus mantissa bits are cut off, not rounded: 65520, halfway from 65504 to 65536, stays
    // 0x7BFF, and 1.0004883, half a step above 1, stays 0x3C00. Below 2^-14 halves count in steps
    // of 2^-24, so 2^-15 is 512 steps, 0x0200.
    const Case cases[] = {
        {0.0f, 0x0000},          {-0.0f, 0x8000},         {1.0f, 0x3C00},       {-2.0f, 0xC000},
        {0.5f, 0x3800},          {65504.0f, 0x7BFF},      {65520.0f, 0x7BFF},   {1e5f, 0x7C00},
        {inf, 0x7C00},           {-inf, 0xFC00},          {1e-8f, 0x0000},      {6.1035156e-5f, 0x0400},
        {5.9604645e-8f, 0x0001}, {3.0517578e-5f, 0x0200}, {1.0009766f, 0x3C01}, {1.0004883f, 0x3C00},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FloatToHalf(tables, c.value), c.half) << c.value;
    // NaN stays NaN: exponent all ones and a mantissa that survives the shift.
    const uint16_t nan = FloatToHalf(tables, std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(nan & 0x7C00, 0x7C00);
    EXPECT_NE(nan & 0x03FF, 0);
}

// A NaN whose payload sits below the kept ten bits must not come out as an
// infinity; every other input keeps its table conversion.
TEST(FloatToHalf, NaNsStayNaNsWithTheirSign)
{
    const FloatToHalfTables& tables = SharedFloatToHalfTables();
    ASSERT_TRUE(tables.ready);
    struct Case
    {
        uint32_t bits;
        uint16_t half;
    };
    // Thirteen mantissa bits are dropped. For 0x7F801FFF that leaves 0, which under a full
    // exponent would read as infinity, hence 0x7E00. 0x337FFFFF is the float just under 2^-24, the
    // smallest half, and becomes 0.
    const Case cases[] = {
        {0x7F800001u, 0x7E00}, {0xFF800001u, 0xFE00}, {0x7F801FFFu, 0x7E00}, // payload below the kept bits
        {0x7F802000u, 0x7C01}, {0xFFC00000u, 0xFE00}, {0x7FFFFFFFu, 0x7FFF}, // kept bits survive as they are
        {0x7F800000u, 0x7C00}, {0xFF800000u, 0xFC00},                        // infinities stay infinities
        {0x49742400u, 0x7C00}, {0x337FFFFFu, 0x0000}, {0x322BCC77u, 0x0000}, // 1e6, tiny
        {0x3380D959u, 0x0001},                                               // 6e-8
    };
    for (const Case& c : cases)
        EXPECT_EQ(FloatToHalf(tables, std::bit_cast<float>(c.bits)), c.half) << std::hex << c.bits;
}

// Engine classes store colours in the same trees as script fields: the
// components of both colour forms carry meta flag 1.
TEST(ColorSerialize, ComponentLeavesCarryMetaFlagOne)
{
    ColorRGBAf floats;
    ColorRGBA32 bytes;
    TypeTree floatTree;
    TypeTree byteTree;
    GenerateTypeTree(floats, "ColorRGBA", floatTree, 0);
    GenerateTypeTree(bytes, "ColorRGBA", byteTree, 0);
    struct Case
    {
        const TypeTree* tree;
        uint32_t rootFlags;
        int32_t version;
        std::vector<std::string> leaves;
    };
    const Case cases[] = {
        {&floatTree, kTransferUsingFlowMappingStyle, 1, {"r", "g", "b", "a"}},
        {&byteTree, 0, 2, {"rgba"}},
    };
    for (const Case& c : cases)
    {
        TypeTreeIterator root = c.tree->Root();
        EXPECT_EQ(root.GetNode().m_MetaFlag, c.rootFlags);
        EXPECT_EQ(root.GetNode().m_Version, c.version);
        std::vector<std::string> names;
        for (TypeTreeIterator leaf = root.FirstChild(); !leaf.IsNull(); leaf = leaf.NextSibling())
        {
            names.push_back(leaf.Name());
            // Leaves repeat the root's flags and add 1, so the four float leaves carry the flow
            // mapping flag too.
            EXPECT_EQ(leaf.GetNode().m_MetaFlag, c.rootFlags | 1u) << leaf.Name();
            EXPECT_EQ(leaf.GetNode().m_ByteSize, 4) << leaf.Name();
        }
        EXPECT_EQ(names, c.leaves);
    }
}
