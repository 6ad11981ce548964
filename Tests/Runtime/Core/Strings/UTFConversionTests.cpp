#include "Runtime/Core/Strings/UTFConversion.h"

#include "Runtime/Core/Strings/UTF16String.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(UTFConversion, UTF8ToUTF16AgainstVectors)
{
    struct Case
    {
        const char* name;
        std::string bytes;
        bool ok;
        std::vector<uint16_t> units;
    };
    const Case cases[] = {
        {"ascii", "Az~", true, {0x41, 0x7A, 0x7E}},
        {"two-byte", "\xC3\xA9", true, {0xE9}},
        {"three-byte", "\xE2\x82\xAC", true, {0x20AC}},
        {"last of the basic plane", "\xEF\xBF\xBF", true, {0xFFFF}},
        {"outside the basic plane", "\xF0\x9F\x98\x80", true, {0xFFFD}},
        {"highest code point", "\xF4\x8F\xBF\xBF", true, {0xFFFD}},
        {"embedded NUL", std::string("a\0b", 3), true, {0x61, 0x00, 0x62}},
        {"bad trailing byte", "\xC3\x28", false, {}},
        {"lone trailing byte", "a\x80", false, {}},
        {"overlong two-byte", "\xC0\xAF", false, {}},
        {"overlong three-byte", "\xE0\x80\xAF", false, {}},
        {"overlong four-byte", "\xF0\x80\x80\xAF", false, {}},
        {"encoded surrogate", "\xED\xA0\x80", false, {}},
        {"above U+10FFFF", "\xF4\x90\x80\x80", false, {}},
        {"lead above F4", "\xF5\x80\x80\x80", false, {}},
        {"five-byte form", "\xF8\x88\x80\x80\x80", false, {}},
        {"illegal after good text", "ok\xC3\x28", false, {}},
        {"truncated three-byte", "\xE2\x82", true, {}},
        {"truncated after text", "ab\xF0\x9F\x98", true, {0x61, 0x62}},
        {"truncated five-byte lead", "a\xFC", true, {0x61}},
        {"empty", "", true, {}},
    };
    for (const Case& c : cases)
    {
        std::vector<uint16_t> target(c.bytes.size() + 1, 0xAAAA);
        size_t length = 99;
        EXPECT_EQ(ConvertUTF8ToUTF16(c.bytes.data(), c.bytes.size(), target.data(), &length), c.ok) << c.name;
        ASSERT_EQ(length, c.units.size()) << c.name;
        EXPECT_EQ(std::vector<uint16_t>(target.begin(), target.begin() + length), c.units) << c.name;
    }
}

TEST(UTFConversion, UTF16ToUTF8AgainstVectors)
{
    struct Case
    {
        const char* name;
        std::vector<uint16_t> units;
        std::string bytes;
    };
    const Case cases[] = {
        {"ascii", {0x41, 0x00, 0x7F}, std::string("A\0\x7F", 3)},
        {"two-byte", {0xE9, 0x7FF}, "\xC3\xA9\xDF\xBF"},
        {"three-byte", {0x800, 0x20AC, 0xFFFF}, "\xE0\xA0\x80\xE2\x82\xAC\xEF\xBF\xBF"},
        {"surrogate pair", {0xD83D, 0xDE00}, "\xF0\x9F\x98\x80"},
        {"highest pair", {0xDBFF, 0xDFFF}, "\xF4\x8F\xBF\xBF"},
        {"lone low surrogate", {0xDC00}, "\xED\xB0\x80"},
        {"high surrogate last", {0x61, 0xD800}, "a\xED\xA0\x80"},
        {"high surrogate then text",
         {0xD800, 0x62},
         "\xED\xA0\x80"
         "b"},
        {"two high surrogates", {0xD800, 0xD83D, 0xDE00}, "\xED\xA0\x80\xF0\x9F\x98\x80"},
        {"empty", {}, ""},
    };
    for (const Case& c : cases)
    {
        std::string target(4 * c.units.size() + 1, '#');
        size_t count = 99;
        EXPECT_TRUE(ConvertUTF16ToUTF8(c.units.data(), c.units.size(), target.data(), &count)) << c.name;
        EXPECT_EQ(target.substr(0, count), c.bytes) << c.name;
        EXPECT_EQ(target[count], '#') << c.name << ": no terminator";
    }
}

TEST(UTF16String, ConvertsOwnsAndCopies)
{
    UTF16String text("h\xC3\xA9llo");
    EXPECT_TRUE(text.IsOwned());
    ASSERT_EQ(text.GetLength(), 5);
    EXPECT_EQ(text.GetData()[1], 0xE9);

    UTF16String copy(text);
    EXPECT_TRUE(copy.IsOwned());
    EXPECT_NE(copy.GetData(), text.GetData());
    EXPECT_EQ(copy.GetLength(), 5);
    EXPECT_EQ(copy.GetData()[4], 'o');

    UTF16String empty("");
    EXPECT_EQ(empty.GetData(), nullptr);
    EXPECT_FALSE(empty.IsOwned());
    UTF16String emptyCopy(empty);
    EXPECT_EQ(emptyCopy.GetData(), nullptr);

    UTF16String illegal("ok\xC3\x28");
    EXPECT_TRUE(illegal.IsOwned());
    EXPECT_EQ(illegal.GetLength(), 0);

    copy = illegal;
    EXPECT_EQ(copy.GetData(), nullptr);
}

TEST(UTF16String, RefersToManagedCharactersWithoutOwning)
{
    const uint16_t managed[] = {'a', 'b', 'c'};
    UTF16String text("owned first");
    text.AssignManaged(managed, 3);
    EXPECT_FALSE(text.IsOwned());
    EXPECT_EQ(text.GetData(), managed);
    EXPECT_EQ(text.GetLength(), 3);
    text.AssignManaged(managed, 0);
    EXPECT_EQ(text.GetData(), nullptr);
    EXPECT_EQ(text.GetLength(), 0);
}
