/*
 * Checks JsonText in both directions: Write turns boxed script values, lists, arrays and objects
 * into compact JSON text, and Parse turns text back into such values. Objects keep their insertion
 * order, so the expected texts can be compared character by character. Parse returns false on bad
 * input and leaves the caller's value as it was.
 */
#include "Tests/Runtime/Mono/ScriptTestSupport.h"

#include "Platform/Calvex/Boxed.h"
#include "Platform/Calvex/Decimal.h"
#include "Scripts/EngineAPI/JsonText.h"

#include <nlohmann/json.hpp>

#include <string>

namespace
{
using calvex::Boxed;
using calvex::MObject;
using calvex::Ref;
using OrvelEngine::JsonText;

Ref<MObject> Str(const char* text)
{
    return Ref<MObject>(calvex::String::FromUtf8(text).Get());
}

// Values are set as object references, so plain numbers and flags have to be boxed first; the
// box's class is what tells their types apart.
template <class T> Ref<MObject> Box(T value)
{
    return Ref<MObject>(Boxed<T>::New(value).Get());
}

using JsonTextScripts = ScriptFixture;

TEST_F(JsonTextScripts, WritesObjectsInInsertionOrderWithEveryBuiltInValue)
{
    Ref<JsonText::Object> object = JsonText::Object::New();
    object->Set(calvex::String::FromUtf8("z"), Str("a \"quoted\"\n\x01 text"));
    object->Set(calvex::String::FromUtf8("a"), Box(true));
    object->Set(calvex::String::FromUtf8("i"), Box(int32_t(-5)));
    // 2 to the power 40 does not fit 32 bits, and the next value is the largest unsigned 64-bit
    // one, which would turn negative if written as signed.
    object->Set(calvex::String::FromUtf8("l"), Box(int64_t(1) << 40));
    object->Set(calvex::String::FromUtf8("u"), Box(uint64_t(18446744073709551615ull)));
    object->Set(calvex::String::FromUtf8("d"), Box(0.25));
    // A character is written as a string of one character, in UTF-8 and not escaped.
    object->Set(calvex::String::FromUtf8("c"), Box(char16_t(u'\u00e9')));
    // The trailing zero of 12.50 is dropped, and a whole decimal such as 7 gets no decimal point.
    object->Set(calvex::String::FromUtf8("m"), Box(*calvex::Decimal::Parse("12.50")));
    object->Set(calvex::String::FromUtf8("w"), Box(*calvex::Decimal::Parse("7")));
    object->Set(calvex::String::FromUtf8("n"), Ref<MObject>());
    Ref<calvex::List<Ref<calvex::String>>> texts = calvex::List<Ref<calvex::String>>::New();
    texts->Add(calvex::String::FromUtf8("x"));
    object->Set(calvex::String::FromUtf8("list"), Ref<MObject>(texts.Get()));
    Ref<calvex::Array<int32_t>> numbers = calvex::Array<int32_t>::New(2);
    numbers->Elements()[0] = 1;
    numbers->Elements()[1] = 2;
    object->Set(calvex::String::FromUtf8("array"), Ref<MObject>(numbers.Get()));
    EXPECT_EQ(JsonText::Write(object.Get()),
              "{\"z\":\"a \\\"quoted\\\"\\n\\u0001 text\",\"a\":true,\"i\":-5,\"l\":1099511627776,"
              "\"u\":18446744073709551615,\"d\":0.25,\"c\":\"\xc3\xa9\",\"m\":12.5,\"w\":7,\"n\":null,"
              "\"list\":[\"x\"],\"array\":[1,2]}");
}

TEST_F(JsonTextScripts, WritesNullForValuesJsonHasNoFormFor)
{
    Ref<JsonText::Object> object = JsonText::Object::New();
    object->Set(calvex::String::FromUtf8("when"), Box(calvex::DateTime{5}));
    // JSON has no notation for NaN, so printing the number as it is would make the whole text
    // unreadable to a parser.
    object->Set(calvex::String::FromUtf8("nan"), Box(std::nan("")));
    EXPECT_EQ(JsonText::Write(object.Get()), "{\"when\":null,\"nan\":null}");
}

TEST_F(JsonTextScripts, ParsesWholeNumbersAsLongsAndKeepsObjectOrder)
{
    Ref<MObject> value;
    ASSERT_TRUE(JsonText::Parse(
        R"({"b":5,"a":[1.5,"t",true,null,{"x":-9223372036854775808}],"big":18446744073709551615})", value));
    ASSERT_EQ(value->GetClass(), calvex::ClassOf<JsonText::Object>());
    auto* object = static_cast<JsonText::Object*>(value.Get());
    ASSERT_EQ(object->Count(), 3);
    EXPECT_EQ(object->KeyAt(0)->ToUtf8(), "b");
    EXPECT_EQ(object->ValueAt(0)->GetClass(), calvex::ClassOf<int64_t>());
    // 2^64 - 1 fits no signed 64-bit integer, so it is read as the nearest double and written back
    // as 1.8446744073709552e+19. The lowest signed value, -9223372036854775808, still fits and
    // comes back digit for digit.
    EXPECT_EQ(static_cast<Boxed<double>*>(object->ValueAt(2).Get())->Get(), 18446744073709551615.0)
        << "a whole number past the 64-bit range reads as a double";
    // Writing what was read gives the same text, order and all.
    EXPECT_EQ(JsonText::Write(value.Get()),
              R"({"b":5,"a":[1.5,"t",true,null,{"x":-9223372036854775808}],"big":1.8446744073709552e+19})");
}

TEST_F(JsonTextScripts, TextThatIsNotJsonReportsFailureAndLeavesTheValue)
{
    // Nesting this deep must be refused by the depth limit and not by running out of stack.
    // Exactly kMaxDepth levels are still accepted.
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    const std::string justDeepEnough =
        std::string(JsonText::kMaxDepth, '[') + std::string(JsonText::kMaxDepth, ']');
    // Text after the end of the value is refused, but surrounding spaces are allowed, and a bare
    // number is a complete document. The byte 0xff never occurs in UTF-8, so that string fails as
    // well.
    const struct
    {
        std::string text;
        bool parses;
    } cases[] = {
        {"", false},         {"{", false},    {"{\"a\":1", false}, {"{\"a\":1}}", false},  {"nul", false},
        {"\"\xff\"", false}, {"[1,]", false}, {deep, false},       {justDeepEnough, true}, {"[1,2]", true},
        {"3", true},         {" {} ", true},
    };
    for (const auto& c : cases)
    {
        // The value starts with a known string, so a failed parse that clears it or stores a
        // partial result is noticed.
        Ref<MObject> value = Str("untouched");
        EXPECT_EQ(JsonText::Parse(c.text, value), c.parses) << c.text.substr(0, 20);
        if (!c.parses)
        {
            EXPECT_EQ(static_cast<calvex::String*>(value.Get())->ToUtf8(), "untouched");
        }
    }
}
} // namespace
