#include "Tools/CharacterModelWriter/JsonText.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
using PuppetWriter::JsonText;

TEST(JsonTextTest, KeepsMemberOrderAndIndentsTwoSpacesALevel)
{
    JsonText json;
    json.BeginObject().Key("b").Integer(1).Key("a").BeginArray().String("x").BeginObject().EndObject();
    json.BeginArray().EndArray().EndArray().EndObject();
    EXPECT_EQ(json.Text(), "{\n  \"b\": 1,\n  \"a\": [\n    \"x\",\n    {},\n    []\n  ]\n}\n");
}

// Only letter escapes the reader knows; everything else goes as it is, never as \u.
TEST(JsonTextTest, EscapesWithTheReadersLetterEscapesOnly)
{
    JsonText json;
    json.String("q\"b\\s/\b\f\n\r\t\x01\xc3\xa9");
    EXPECT_EQ(json.Text(), "\"q\\\"b\\\\s/\\b\\f\\n\\r\\t\x01\xc3\xa9\"");
}

TEST(JsonTextTest, WritesNumbersAsThePlainDecimalsThatReadBackToTheFloat)
{
    const struct
    {
        float value;
        const char* text;
    } cases[] = {
        {0.0f, "0"},   {-0.0f, "-0"},        {1.5f, "1.5"},          {-30.0f, "-30"},
        {0.1f, "0.1"}, {1e-7f, "0.0000001"}, {1e10f, "10000000000"}, {0.3333333f, "0.3333333"},
    };
    for (const auto& number : cases)
    {
        JsonText json;
        json.Number(number.value);
        EXPECT_EQ(json.Text(), number.text);
    }
    // The largest float, to its last digit.
    JsonText huge;
    huge.Number(3.4028235e38f);
    EXPECT_EQ(huge.Text(), "340282346638528859811704183484516925440");
}

TEST(JsonTextTest, FindsCharactersTheReaderTakesForAQuoteOrABackslash)
{
    const struct
    {
        const char* text;
        bool readable;
    } cases[] = {
        {"plain \"quoted\" \\ text", true},
        {"caf\xc3\xa9", true},       // U+00E9
        {"\xc4\xa2", false},         // U+0122: low byte is the quote
        {"\xc5\x9c", false},         // U+015C: low byte is the backslash
        {"\xf0\x9f\x98\x80", true},  // U+1F600: units D83D DE00
        {"\xf0\x9f\x90\xa2", false}, // U+1F422: its low unit DC22
    };
    for (const auto& text : cases)
        EXPECT_EQ(!PuppetWriter::UnreadableInJson(text.text), text.readable) << text.text;
}
} // namespace
