/*
 * Checks splitting by separators, splitting at line breaks, substrings and containment on managed
 * strings. Helpers turn C texts into managed strings and arrays, and turn resulting arrays back
 * into vectors that can be compared. Raised runs a call and gives the exception's class and
 * message as text, so refusals compare like ordinary results.
 */
#include "CalvexTestAssembly.h"
#include "Platform/Calvex/StringSplits.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

using namespace calvextest;

namespace
{
class StringSplits : public testing::Test
{
protected:
    static void SetUpTestSuite() { EnsureTestRuntime(); }
    void TearDown() override { ScriptingFrameSafePoint(); }
    // "Class: message" of what the call raised, "" when it raised nothing.
    template <class F> static std::string Raised(F call)
    {
        try
        {
            // Unwinding closes this scope before the handler below reads the exception.
            InvocationScope invocation;
            call();
            return "";
        }
        catch (const ManagedThrow& thrown)
        {
            return FullNameOf(thrown.exception->GetClass()) + ": " + thrown.exception->_message->ToUtf8();
        }
    }
    // The text must not be null and ends at its first zero character. Texts handles null entries
    // itself, before calling this.
    static Ref<String> S(const char* text) { return NewString(std::string_view(text)); }
    // The separators; a null entry stays null.
    static Ref<Array<Ref<String>>> Texts(std::initializer_list<const char*> texts)
    {
        Ref<Array<Ref<String>>> array = Array<Ref<String>>::New(static_cast<int64_t>(texts.size()));
        uint32_t i = 0;
        for (const char* text : texts)
            (*array)[i++] = text == nullptr ? Ref<String>() : S(text);
        return array;
    }
    static std::vector<std::string> Pieces(const Ref<Array<Ref<String>>>& array)
    {
        std::vector<std::string> pieces;
        // Each element is dereferenced, so an empty piece must be an empty string, not a null
        // reference.
        for (uint32_t i = 0; i < array->Length(); ++i)
            pieces.push_back((*array)[i]->ToUtf8());
        return pieces;
    }
};

using Lines = std::vector<std::string>;

TEST_F(StringSplits, SplitsFindSeparatorsLeftToRightAndTheFirstOfTheArrayWinsAtAPlace)
{
    struct Case
    {
        const char* text;
        // The list only points at its elements; they live as long as the table that is initialized
        // with them, so a copied Case must not outlive it.
        std::initializer_list<const char*> separators;
        Lines pieces;
        Lines nonEmpty;
    };
    // With "::" listed first, "a::b:c" gives a, b, c; with ":" first, the double colon is two
    // separators around an empty piece. In "aaa" the match at 0 uses up two characters, so "aa" is
    // not found again at 1. Null and empty separators are passed over, and when no others are
    // given, white space splits. An empty text gives one empty piece, or none when empty pieces
    // are removed.
    const Case cases[] = {
        {"a,b,,c", {","}, {"a", "b", "", "c"}, {"a", "b", "c"}},
        {",a,", {","}, {"", "a", ""}, {"a"}},
        {"", {","}, {""}, {}},
        {"abc", {"x"}, {"abc"}, {"abc"}},
        {"a::b:c", {"::", ":"}, {"a", "b", "c"}, {"a", "b", "c"}},
        {"a::b:c", {":", "::"}, {"a", "", "b", "c"}, {"a", "b", "c"}},
        {"aaa", {"aa"}, {"", "a"}, {"a"}},
        {"k = v = w", {" = "}, {"k", "v", "w"}, {"k", "v", "w"}},
        {"a|b", {nullptr, "", "|"}, {"a", "b"}, {"a", "b"}},
        {"a  b\tc\r\n", {}, {"a", "", "b", "c", "", ""}, {"a", "b", "c"}},
        {"a b", {nullptr, ""}, {"a", "b"}, {"a", "b"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        const Ref<Array<Ref<String>>> separators = Texts(c.separators);
        EXPECT_EQ(Pieces(StringSplit(S(c.text).Get(), separators.Get(), StringSplitOptions::None)), c.pieces);
        EXPECT_EQ(
            Pieces(StringSplit(S(c.text).Get(), separators.Get(), StringSplitOptions::RemoveEmptyEntries)),
            c.nonEmpty);
    }
    // A null array behaves like an empty one.
    EXPECT_EQ(Pieces(StringSplit(S("a b").Get(), nullptr, StringSplitOptions::None)), (Lines{"a", "b"}))
        << "no array: white space";
}

TEST_F(StringSplits, LinesEndAtLineFeedsCarriageReturnsAndTheirPairs)
{
    struct Case
    {
        const char* text;
        Lines lines;
    };
    // A carriage return directly before a line feed is one break with it, so "\r\r\n" holds two
    // breaks and three lines. The reverse order, "\n\r", is two breaks. A break at the end leaves
    // an empty last line.
    const Case cases[] = {
        {"a\r\nb\rc\n", {"a", "b", "c", ""}},
        {"\r\r\n", {"", "", ""}},
        {"a\n\rb", {"a", "", "b"}},
        {"", {""}},
        {"one", {"one"}},
        {"x\r", {"x", ""}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Pieces(StringSplitAtLineBreaks(S(c.text).Get())), c.lines) << c.text;
}

TEST_F(StringSplits, SubstringsAndContainmentCheckTheirArguments)
{
    EXPECT_EQ(StringSubstring(S("hello").Get(), 1)->ToUtf8(), "ello");
    // A start equal to the length is still in range and gives an empty string; 3 in "ab" below is
    // the first one refused.
    EXPECT_EQ(StringSubstring(S("hello").Get(), 5)->ToUtf8(), "");
    EXPECT_EQ(StringSubstring(S("hello").Get(), 1, 3)->ToUtf8(), "ell");
    EXPECT_EQ(StringSubstring(S("hello").Get(), 5, 0)->ToUtf8(), "");
    EXPECT_TRUE(StringContains(S("speed=2.5").Get(), S("=2").Get()));
    EXPECT_TRUE(StringContains(S("").Get(), S("").Get()));
    EXPECT_FALSE(StringContains(S("abc").Get(), S("C").Get())) << "ordinal: case counts";
    EXPECT_FALSE(StringContains(S("ab").Get(), S("abc").Get()));

    // The expected text ends in the parameter's name, so a row tells which argument was refused. A
    // null string to work on is reported as "this".
    const std::string outOfRange =
        "System.ArgumentOutOfRangeException: Argument is out of range.\nParameter name: ";
    const std::string nullArgument = "System.ArgumentNullException: Value cannot be null.\nParameter name: ";
    struct Case
    {
        std::string raised;
        std::string expected;
    };
    // The calls run while this table is built; the loop below only compares their texts. In the
    // row with 2147483647 the start 2 is valid, but start plus length exceeds 32 bits, so the
    // range check must not depend on that sum. With 2 - 2 = 0 characters left, the length is
    // refused.
    const Case cases[] = {
        {Raised([] { StringSubstring(S("ab").Get(), 3); }), outOfRange + "startIndex"},
        {Raised([] { StringSubstring(S("ab").Get(), -1); }), outOfRange + "startIndex"},
        {Raised([] { StringSubstring(S("ab").Get(), -1, 1); }), outOfRange + "startIndex"},
        {Raised([] { StringSubstring(S("ab").Get(), 1, 2); }), outOfRange + "length"},
        {Raised([] { StringSubstring(S("ab").Get(), 0, -1); }), outOfRange + "length"},
        {Raised([] { StringSubstring(S("ab").Get(), 2, 2147483647); }), outOfRange + "length"},
        {Raised([] { StringContains(S("ab").Get(), nullptr); }), nullArgument + "value"},
        {Raised([] { StringContains(nullptr, S("a").Get()); }), nullArgument + "this"},
        {Raised([] { StringSplit(nullptr, nullptr, StringSplitOptions::None); }), nullArgument + "this"},
        {Raised([] { StringSplitAtLineBreaks(nullptr); }), nullArgument + "this"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.raised, c.expected);
}
} // namespace
