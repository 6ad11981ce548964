/*
 * Checks the conversions between text and numbers: integers, simple floats, hex digits,
 * printf-style formatting and version strings. Much of it concerns input that is malformed, cut
 * short or too long, where the result is a defined value instead of an error.
 */
#include "Runtime/Core/Utilities/NumberConversion.h"

#include "Runtime/Core/Utilities/Format.h"
#include "Runtime/Core/Utilities/VersionString.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>

TEST(NumberConversion, IntegersRoundTripThroughDecimalText)
{
    EXPECT_EQ(StringToInt("42"), 42);
    EXPECT_EQ(StringToInt("  -17xyz"), -17);
    EXPECT_EQ(StringToInt("abc"), 0);
    EXPECT_EQ(StringToInt("99999999999999999999999"), LONG_MAX);
    EXPECT_EQ(IntToString(0), "0");
    // The smallest int is written as a subtraction because the literal 2147483648 does not fit an
    // int.
    EXPECT_EQ(IntToString(-2147483647 - 1), "-2147483648");
    EXPECT_EQ(IntToString(123456), "123456");
}

TEST(NumberConversion, ParseSimpleFloatReadsSignDigitsAndFraction)
{
    struct Case
    {
        const char* text;
        float value;
        size_t consumed;
    };
    // Exponents are not read, so "1e3" gives 1 and consumes one character. A trailing dot is
    // consumed, but a sign without digits consumes nothing.
    const Case cases[] = {
        {"-12.5x", -12.5f, 5}, {"7.", 7.0f, 2},    {"1e3", 1.0f, 1}, {"+0.25", 0.25f, 5},
        {".5", 0.5f, 2},       {"abc", 0.0f, 0},   {"-", 0.0f, 0},   {"3.14159", 3.14159f, 7},
        {"", 0.0f, 0},         {"100", 100.0f, 3},
    };
    for (const Case& c : cases)
    {
        // No row expects 99, so a call that left the count unwritten would fail.
        size_t consumed = 99;
        EXPECT_FLOAT_EQ(ParseSimpleFloat(c.text, &consumed), c.value) << c.text;
        EXPECT_EQ(consumed, c.consumed) << c.text;
    }
    EXPECT_FLOAT_EQ(ParseSimpleFloat("2.5", nullptr), 2.5f);
}

TEST(NumberConversion, HexTextAndBytes)
{
    uint8_t bytes[2] = {};
    // The count is in bytes, not digits: 2 bytes take four digits, of either case.
    HexStringToBytes("0aFF", 2, bytes);
    EXPECT_EQ(bytes[0], 0x0A);
    EXPECT_EQ(bytes[1], 0xFF);
    EXPECT_EQ(BytesToHexString(bytes, 2), "0aff");

    const uint8_t all[] = {0x00, 0x12, 0xAB, 0xCD, 0xEF, 0x90};
    char out[13];
    out[12] = '#';
    BytesToHex(all, 6, out);
    EXPECT_EQ(std::string(out, 12), "0012abcdef90");
    EXPECT_EQ(out[12], '#') << "no terminator is written";
    uint8_t back[6];
    HexStringToBytes("0012ABcdef90", 6, back);
    EXPECT_EQ(memcmp(back, all, 6), 0);
    EXPECT_EQ(BytesToHexString(all, 0), "");
}

TEST(Format, FormatsAndCutsAtTheBufferSize)
{
    EXPECT_EQ(Format("%s-%d-%.2f", "x", 7, 1.5), "x-7-1.50");
    EXPECT_EQ(FormatToTempString("%05i", 42), "00042");
    std::string longText = Format("%s", std::string(20000, 'z').c_str());
    EXPECT_EQ(longText.size(), kFormatBufferSize - 1);
    // The text fills the buffer exactly, leaving no room for the terminator, so one character is
    // cut.
    EXPECT_EQ(FormatToTempString("%s", std::string(kFormatBufferSize, 'y').c_str()).size(),
              kFormatBufferSize - 1);
    EXPECT_EQ(Format("%s", ""), "");
}

TEST(VersionString, VersionsBecomeOrderedNumbers)
{
    struct Case
    {
        const char* text;
        uint32_t number;
    };
    // Decimal digits are stored as hex digits: two for the major version, one each for minor and
    // patch, one for the release letter and three for the build. So "5.3.1f1" is 05, 3, 1, 8, 001.
    // The letters rank d 2, a 4, b 6, f 8, p A, and an unknown one gives 0. Missing parts count as
    // zero with letter f, and build digits after the third are dropped.
    const Case cases[] = {
        {"5.3.1f1", 0x05318001},  {"2.6.1f3", 0x02618003},    {"5.0.0a12", 0x05004012},
        {"19.1.0f1", 0x19108001}, {"5", 0x05008000},          {"", 0},
        {"5.", 0x05008000},       {"5.3.", 0x05308000},       {"4.7.2p4", 0x0472A004},
        {"3.5.0b7", 0x03506007},  {"5.4.0d123", 0x05402123},  {"5.4.0R9", 0x05408009},
        {"5.4.0x1", 0x05400001},  {"5.4.0f1234", 0x05408123}, {"5.4", 0x05408000},
        {"5.4.1f", 0x05418000},
    };
    for (const Case& c : cases)
        EXPECT_EQ(VersionStringToNumber(c.text), c.number) << c.text;
    EXPECT_LT(VersionStringToNumber("5.3.0b2"), VersionStringToNumber("5.3.0f1"));
    // The version digits sit above the letter, so 0x05398009 stays below 0x05404001 although f
    // ranks above a.
    EXPECT_LT(VersionStringToNumber("5.3.9f9"), VersionStringToNumber("5.4.0a1"));
}
