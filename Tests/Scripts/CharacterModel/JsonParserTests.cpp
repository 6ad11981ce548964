/*
 * Parses short JSON texts and checks either the value tree that comes back or the error that is
 * raised. Accepted input is read through Read and compared by kind, by converted value or by the
 * text form that TextOf gives. Refused input goes through Refusal, which flattens the error and
 * its cause into one string, and AtLine builds the string to expect, so class, line, message and
 * cause are checked in a single comparison. The cases pin down how lenient the parser is, and a
 * change that makes it stricter will show up here as well as one that breaks it.
 */
#include "Tests/Scripts/CharacterModel/CharacterModelFixture.h"

#include "Scripts/CharacterModel/CharacterTexts.h"
#include "Scripts/CharacterModel/Runtime/JsonParser.h"

#include <cmath>
#include <limits>
#include <string>

namespace
{
using Puppet::JsonParser;
using Puppet::JsonValue;
using JsonReading = CharacterModelFixture;

calvex::Ref<JsonValue> Read(std::u16string_view text)
{
    return JsonParser::Parse(text);
}

std::string TextOf(const calvex::Ref<JsonValue>& value)
{
    return value->ToText()->ToUtf8();
}

// The refusal's full text: the wrapped message, then the inner error's class.
std::string Refusal(std::u16string_view text)
{
    calvex::InvocationScope invocation;
    try
    {
        JsonParser::Parse(text);
    }
    catch (const calvex::ManagedThrow& thrown)
    {
        const calvex::Ref<calvex::Exception>& cause = thrown.exception->_innerException;
        return calvex::FullNameOf(thrown.exception->GetClass()) + ": " +
               thrown.exception->_message->ToUtf8() + " | " +
               (cause.IsNull() ? "<no inner error>" : calvex::FullNameOf(cause->GetClass()));
    }
    return "<nothing raised>";
}

std::string AtLine(int line, const std::string& message)
{
    char text[512];
    std::snprintf(text, sizeof text, Puppet::kJsonAtLineFormat, line, message.c_str());
    return std::string("Puppet.JsonException: ") + text + " | Puppet.JsonException";
}

TEST_F(JsonReading, AMapKeepsItsKeysInTheTextsOrder)
{
    const calvex::Ref<JsonValue> root = Read(u"{\"b\":1.5,\"a\":[true,null,\"x\"],\"b\":2}");
    ASSERT_EQ(root->GetKind(), JsonValue::kMap);
    const calvex::Ref<Puppet::OrderedMap::Keys> keys = root->Keys();
    ASSERT_EQ(keys->Count(), 2);
    // A repeated key replaces the value where the key first stood.
    EXPECT_EQ(keys->At(0)->ToUtf8(), "b");
    EXPECT_EQ(keys->At(1)->ToUtf8(), "a");
    // The repeated "b" leaves two keys, not three, and the later value 2 wins over 1.5.
    EXPECT_EQ(root->Get(u"b")->ToFloat(), 2.0f);
    const calvex::Ref<JsonValue> list = root->Get(u"a");
    ASSERT_EQ(list->ToList()->Count(), 3);
    EXPECT_EQ(list->At(0)->GetKind(), JsonValue::kBoolean);
    EXPECT_TRUE(list->At(0)->boolean);
    EXPECT_TRUE(list->At(1)->IsNull());
    EXPECT_EQ(TextOf(list->At(2)), "x");
    // Each level indents by two spaces. The null in the list prints as empty text, so its line
    // holds nothing but the four spaces of indentation.
    EXPECT_EQ(TextOf(root), "{\n  b : 2\n  a : [\n    True\n    \n    x\n  ]\n}");
}

TEST_F(JsonReading, ValuesReadLenientlyAsTheirFirstTokenSays)
{
    struct Case
    {
        std::u16string_view text;
        JsonValue::Kind kind;
        std::string asText;
    };
    // The first letter alone picks a keyword: "nope" reads as null and "fake!" as false, since the
    // letters after it are not compared. Empty text and a stray closer give a null value, not an
    // error.
    for (const Case& c : {
             Case{u"-.5", JsonValue::kNumber, "-0.5"},
             Case{u"1e3", JsonValue::kNumber, "1"}, // no exponent: the rest is ignored
             Case{u"+2", JsonValue::kNumber, "2"},  // the sign is skipped as any other byte
             Case{u" \t\n 12.25 ", JsonValue::kNumber, "12.25"},
             Case{u"\"a\\nb\"", JsonValue::kText, "a\nb"},
             Case{u"\"a\\qb\"", JsonValue::kText, "ab"}, // an unknown escape is dropped
             Case{u"\"\\\"\\/\\\\\\b\\f\\r\\t\"", JsonValue::kText, "\"/\\\b\f\r\t"},
             Case{u"\"\u4E22\u5C5C\"", JsonValue::kText,
                  "\xE4\xB8\xA2\xE5\xB1\x9C"}, // low bytes " and \ are letters
             Case{u"nope", JsonValue::kNull, ""},
             Case{u"fake!", JsonValue::kBoolean, "False"},
             Case{u"", JsonValue::kNull, ""},
             Case{u"]}", JsonValue::kNull, ""},
         })
    {
        const calvex::Ref<JsonValue> value = Read(c.text);
        EXPECT_EQ(value->GetKind(), c.kind) << calvex::String::FromUtf16(c.text)->ToUtf8();
        EXPECT_EQ(TextOf(value), c.asText) << calvex::String::FromUtf16(c.text)->ToUtf8();
    }
}

TEST_F(JsonReading, ListsAndMapsSkipWhatStandsBetweenTheirTokens)
{
    EXPECT_EQ(Read(u"[]")->ToList()->Count(), 0);
    EXPECT_EQ(Read(u"{ }")->ToMap()->Count(), 0);
    // Without a comma the 2 is not taken as a second element; it is passed over on the way to the
    // closer.
    const calvex::Ref<JsonValue> list = Read(u"[1 2]");
    ASSERT_EQ(list->ToList()->Count(), 1);
    EXPECT_EQ(list->At(0)->ToInt(), 1);
    // A comma before the closer ends a map; in a list it asks for one more value.
    EXPECT_EQ(Read(u"{\"a\":1,}")->ToMap()->Count(), 1);
    EXPECT_EQ(Refusal(u"[1,]"), AtLine(0, Puppet::kJsonUnterminatedMessage));
}

TEST_F(JsonReading, RefusalsNameTheLineTheyStandOn)
{
    struct Case
    {
        std::u16string_view text;
        int line;
        const char* message;
    };
    for (const Case& c : {
             Case{u"[1,\n2,\n,3]", 2, Puppet::kJsonCommaMessage},
             // Line feeds before keys and inside texts count too.
             Case{u"{\n\"a\": \"x\ny\",\n\"b\" }", 3, Puppet::kJsonBraceForColonMessage},
             Case{u"\"\\u0041\"", 0, Puppet::kJsonUnicodeEscapeMessage},
             Case{u"\"ab\\", 0, Puppet::kJsonBackslashAtEndMessage},
             Case{u"\n\"ab", 1, Puppet::kJsonOpenTextMessage},
             Case{u"{:1}", 0, Puppet::kJsonColonForKeyMessage},
             Case{u"{", 0, Puppet::kJsonNoFirstKeyMessage},
             Case{u"{\"a\":1,", 0, Puppet::kJsonNoNextKeyMessage},
             Case{u"{\"a\"", 0, Puppet::kJsonNoColonMessage},
             Case{u"[1", 0, Puppet::kJsonUnterminatedMessage},
             Case{u"{\"a\":1", 0, Puppet::kJsonUnterminatedMessage},
             Case{u"tru", 0, Puppet::kJsonTrueCutMessage},
             Case{u"fals", 0, Puppet::kJsonFalseCutMessage},
             Case{u"nul", 0, Puppet::kJsonNullCutMessage},
         })
        EXPECT_EQ(Refusal(c.text), AtLine(c.line, c.message)) << calvex::String::FromUtf16(c.text)->ToUtf8();
}

TEST_F(JsonReading, NestingDeeperThanTheLimitIsRefusedNotOverflowed)
{
    // Builds depth openers, the number 1 and depth closers, so depth 2 with brackets gives
    // "[[1]]".
    const auto nested = [](int depth, char16_t open, std::u16string_view close)
    {
        std::u16string text(static_cast<size_t>(depth), open);
        text += u"1";
        for (int i = 0; i < depth; ++i)
            text += close;
        return text;
    };
    // The limit itself is still accepted; one level more is refused.
    EXPECT_EQ(Read(nested(JsonParser::kMaxDepth, u'[', u"]"))->ToList()->Count(), 1);
    char tooDeep[128];
    std::snprintf(tooDeep, sizeof tooDeep, Puppet::kJsonTooDeepFormat, JsonParser::kMaxDepth);
    EXPECT_EQ(Refusal(nested(JsonParser::kMaxDepth + 1, u'[', u"]")), AtLine(0, tooDeep));
    std::u16string maps;
    // These maps are never closed, so the depth check has to stop the parser long before the end
    // of the text. Each level holds one line feed, which puts the first opener beyond the limit on
    // line kMaxDepth.
    for (int i = 0; i < 200000; ++i)
        maps += u"{\"k\":\n";
    EXPECT_EQ(Refusal(maps), AtLine(JsonParser::kMaxDepth, tooDeep));
}

TEST_F(JsonReading, NumberConversionsHoldToTheirRange)
{
    struct Case
    {
        std::u16string_view text;
        int32_t asInt;
        float asFloat;
    };
    constexpr float kInfinity = std::numeric_limits<float>::infinity();
    // The cases hold views of these strings, not copies, so the strings must be named locals that
    // outlive the loop.
    const std::u16string huge = u"1" + std::u16string(400, u'0');
    const std::u16string negativeHuge = u"-" + huge;
    // 1e300 fits a double, whose largest value is about 1.8e308, but not a float with about
    // 3.4e38. It therefore tests the narrowing step, while 1e400 already overflows the double.
    const std::u16string finiteHuge = u"1" + std::u16string(300, u'0'); // a finite double, no float
    const std::u16string tiny = u"0." + std::u16string(400, u'0') + u"1";
    for (const Case& c : {
             Case{u"2.9", 2, 2.9f},
             Case{u"-2.9", -2, -2.9f},
             Case{u"10000000000", INT32_MAX, 1e10f},
             Case{u"-10000000000", INT32_MIN, -1e10f},
             Case{u"1e39", 1, 1.0f},
             Case{huge, INT32_MAX, kInfinity},
             Case{negativeHuge, INT32_MIN, -kInfinity},
             Case{finiteHuge, INT32_MAX, kInfinity},
             Case{tiny, 0, 0.0f},
             Case{u"\"5\"", 7, 7.0f}, // not a number: the default
             Case{u"true", 7, 7.0f},
         })
    {
        const calvex::Ref<JsonValue> value = Read(c.text);
        // The default is 7, not 0, so that a returned default can't be mistaken for a number that
        // was read as zero.
        EXPECT_EQ(value->ToInt(7), c.asInt) << calvex::String::FromUtf16(c.text)->ToUtf8();
        EXPECT_EQ(value->ToFloat(7.0f), c.asFloat) << calvex::String::FromUtf16(c.text)->ToUtf8();
    }
}

TEST_F(JsonReading, AccessorsOfTheWrongKindGiveDefaults)
{
    const calvex::Ref<JsonValue> text = Read(u"\"x\"");
    const calvex::Ref<JsonValue::Values> fallback = JsonValue::Values::New();
    // Compares pointers: the caller's own fallback object comes back, not an equal copy.
    EXPECT_EQ(text->ToList(fallback).Get(), fallback.Get());
    EXPECT_TRUE(text->ToMap().IsNull());
    EXPECT_TRUE(text->Keys().IsNull());
    // Looking into a value of the wrong kind gives a value object that reports null, not a null
    // reference, so lookups can be chained as in the next line.
    EXPECT_TRUE(text->At(0)->IsNull());
    EXPECT_TRUE(text->Get(u"a")->Get(u"b")->IsNull());
    EXPECT_TRUE(Read(u"{\"a\":1}")->Get(u"missing")->IsNull());
    // A real list is strict about its range, unlike At on a text above. Searching backwards from
    // position 0 matches only a prefix, so the rest of the error text is left unchecked.
    EXPECT_EQ(Raised([] { Read(u"[1]")->At(1); }).rfind("System.IndexOutOfRangeException", 0), 0u);
    EXPECT_EQ(Raised([] { Read(u"[1]")->At(-1); }).rfind("System.IndexOutOfRangeException", 0), 0u);
}

TEST_F(JsonReading, UtfEightBytesAndCharacterArraysReadAlike)
{
    const calvex::Ref<JsonValue> bytes = JsonParser::ParseUtf8("{\"name\":\"\xE3\x83\x92\"}");
    EXPECT_EQ(TextOf(bytes->Get(u"name")), "\xE3\x83\x92");
    const std::u16string text = u"[1,2]";
    calvex::Ref<calvex::Array<char16_t>> chars =
        calvex::Array<char16_t>::New(static_cast<int64_t>(text.size()));
    // The array is exactly as long as the text and has no terminator, so the parser has to go by
    // its length.
    std::copy(text.begin(), text.end(), chars->Elements());
    EXPECT_EQ(JsonParser::Parse(chars)->At(1)->ToInt(), 2);
}
} // namespace
