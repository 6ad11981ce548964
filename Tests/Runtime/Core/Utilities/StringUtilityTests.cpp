/*
 * Checks byte-wise string comparison, joining, trimming and splitting. Comparisons are held to
 * exact return values and not just to their sign, and the split tests fix which pieces are dropped
 * and what a limit does to the remainder.
 */
#include "Runtime/Core/Utilities/StringUtility.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// Copies the pieces into a standard vector, so that a whole result can be compared with an
// expected list in one step.
std::vector<std::string> ToVector(const dynamic_array<std::string>& pieces)
{
    return std::vector<std::string>(pieces.begin(), pieces.end());
}
} // namespace

TEST(StringUtility, ComparisonIsBytewiseWithoutLocale)
{
    EXPECT_TRUE(StartsWith("abc", ""));
    EXPECT_TRUE(StartsWith("abc", "ab"));
    EXPECT_FALSE(StartsWith("ab", "abc"));

    struct Case
    {
        const char* a;
        const char* b;
        // The difference of the first two bytes that differ. A string that ends early contributes
        // its terminator, so "ab" against "abc" gives 0 - 'c'.
        int cmp;
        int icmp;
    };
    const Case cases[] = {
        {"abc", "abc", 0, 0},
        {"abc", "abd", 'c' - 'd', 'c' - 'd'},
        {"ABC", "abc", 'A' - 'a', 0},
        {"ab", "abc", -'c', -'c'},
        {"\xE9", "a", 0xE9 - 'a', 0xE9 - 'a'},      // bytes compare as unsigned
        {"\xC9", "\xE9", 0xC9 - 0xE9, 0xC9 - 0xE9}, // no folding outside A-Z
        {"[", "a", '[' - 'a', '[' - 'a'},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(StrCmp(c.a, c.b), c.cmp) << c.a << " " << c.b;
        EXPECT_EQ(StrICmp(c.a, c.b), c.icmp) << c.a << " " << c.b;
    }
}

TEST(StringUtility, ConcatenationAndTrimming)
{
    EXPECT_EQ(ConcatWithSeparator("a", ", ", "b"), "a, b");
    EXPECT_EQ(ConcatWithSeparator("", ", ", "b"), "b");
    EXPECT_EQ(ConcatWithSeparator("a", ", ", ""), "a");
    EXPECT_EQ(ConcatCStrings("ab", "cd"), "abcd");
    EXPECT_EQ(ConcatStringCString(std::string("ab"), "cd"), "abcd");

    EXPECT_EQ(Trim("  \tname \n", " \t\n"), "name");
    EXPECT_EQ(Trim("xxx", "x"), "");
    EXPECT_EQ(Trim("a b", " "), "a b");
    EXPECT_EQ(Trim("", " "), "");
}

TEST(StringUtility, SplittingSkipsEmptyPiecesAndHonoursTheLimit)
{
    const char text[] = ",a,,b,";
    // The length is passed explicitly, and the subtraction keeps the array's terminator out of the
    // last piece.
    EXPECT_EQ(ToVector(SplitByCharacter(text, sizeof(text) - 1, ',')), (std::vector<std::string>{"a", "b"}));
    EXPECT_TRUE(SplitByCharacter(",,", 2, ',').empty());

    struct Case
    {
        const char* text;
        int maximum;
        std::vector<std::string> pieces;
    };
    // The last allowed piece takes the rest unsplit, so "a,b,c" with 2 gives "a" and "b,c". Zero
    // or a negative maximum means no limit. Empty pieces do not use up the limit: "a,,b,c" with 3
    // still yields three.
    const Case cases[] = {
        {"a,b,c", 2, {"a", "b,c"}},
        {"a,,b,c", 3, {"a", "b", "c"}},
        {"a,b,c", 1, {"a,b,c"}},
        {"a,b,c", 0, {"a", "b", "c"}},
        {"a,b,c", -1, {"a", "b", "c"}},
        {"a,b,c", 9, {"a", "b", "c"}},
        {"a,", 2, {"a"}},
        {"", 1, {}},
    };
    for (const Case& c : cases)
    {
        dynamic_array<std::string> pieces;
        // An entry already in the output must survive, since the split appends and does not clear.
        // It does not count toward the maximum either.
        pieces.emplace_back("existing");
        SplitWithLimit(c.text, ',', pieces, c.maximum);
        std::vector<std::string> expected{"existing"};
        expected.insert(expected.end(), c.pieces.begin(), c.pieces.end());
        EXPECT_EQ(ToVector(pieces), expected) << c.text << " max " << c.maximum;
    }
}
