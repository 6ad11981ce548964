/*
 * Pins down the bracketed codes inside a text: which character runs count as codes, how far the
 * parser moves, and what each code does to the style, the alpha and the colour stack. ParseCode
 * takes its index by reference, moves it past a code and leaves it alone otherwise, so a caller
 * can walk through a text with repeated calls. Style flags and colours go to the objects passed
 * in, but an alpha code writes the static codeAlpha, which outlives the call. Stripping and the
 * encoding and reading of colours are covered as well, partly through the WidgetTools functions of
 * the same purpose.
 */
#include "Tests/Scripts/WidgetKit/WidgetKitFixture.h"

#include "Scripts/WidgetKit/Core/BufferList.h"
#include "Scripts/WidgetKit/Core/WidgetText.h"
#include "Scripts/WidgetKit/Core/WidgetTools.h"

#include <string>

namespace
{
using calvex::Ref;
using calvex::String;
using OrvelEngine::Color;
using WidgetKit::BufferList;
using WidgetKit::NewBufferList;
using WidgetKit::WidgetText;
using WidgetKit::WidgetTools;

using WidgetTextCodes = WidgetKitFixture;

const Color kWhite{1, 1, 1, 1};

// The last colour listed ends up on top, where the next colour code reads its alpha and a pop
// takes effect.
Ref<BufferList<Color>> StackOf(std::initializer_list<Color> colors)
{
    Ref<BufferList<Color>> stack = NewBufferList<Color>();
    for (const Color& c : colors)
        stack->Add(c);
    return stack;
}

void ExpectColor(const Color& actual, const Color& expected, const std::string& what)
{
    EXPECT_NEAR(actual.r, expected.r, 1e-6f) << what;
    EXPECT_NEAR(actual.g, expected.g, 1e-6f) << what;
    EXPECT_NEAR(actual.b, expected.b, 1e-6f) << what;
    EXPECT_NEAR(actual.a, expected.a, 1e-6f) << what;
}

// A null string becomes a readable text, so an unexpected null fails the comparison instead of
// being dereferenced.
std::string Utf8(const Ref<String>& text)
{
    return text.IsNull() ? "(null)" : text->ToUtf8();
}

TEST_F(WidgetTextCodes, CodesAreRecognisedAtTheirLengthsAndOthersAreNot)
{
    struct Case
    {
        std::u16string text;
        int32_t start;
        bool parsed;
        int32_t end;
    };
    // Six and eight digits, and the two of an alpha code, count only if the value read encodes
    // back to the same digits, ignoring case: the g in ff80g0 reads as F, giving FF80F0, so the
    // text is no code. At least three characters must remain from the bracket on, and a url code
    // needs something after its equals sign.
    const Case cases[] = {
        {u"[-]", 0, true, 3},
        {u"x[b]y", 1, true, 4},
        {u"[/i]", 0, true, 4},
        {u"[80]", 0, true, 4},
        {u"[sub]", 0, true, 5},
        {u"[/sup]", 0, true, 6},
        {u"[/url]", 0, true, 6},
        {u"[url=orvel]here", 0, true, 11},
        {u"[url=orvel here", 0, true, 15}, // no closing bracket: the rest of the text
        {u"[ff8000]", 0, true, 8},         // lower case digits
        {u"[FF800080]", 0, true, 10},
        {u"[ff80g0]", 0, false, 0}, // a non-digit reads as F and does not read back
        {u"[FF80008g]", 0, false, 0},
        {u"[B]", 0, false, 0}, // style codes are case-sensitive
        {u"[g0]", 0, false, 0},
        {u"ab[", 2, false, 2}, // too close to the end to be a code
        {u"a[-", 1, false, 1},
        {u"[url=", 0, false, 0},
        {u"(b)", 0, false, 0},
    };
    for (const Case& c : cases)
    {
        int32_t index = c.start;
        EXPECT_EQ(WidgetText::ParseCode(c.text, index), c.parsed)
            << std::string(c.text.begin(), c.text.end());
        // On a failed parse the index must stay put, so that the caller can treat the bracket as
        // an ordinary character.
        EXPECT_EQ(index, c.parsed ? c.end : c.start) << std::string(c.text.begin(), c.text.end());
    }
}

TEST_F(WidgetTextCodes, StyleScriptAndAlphaCodesSetTheirState)
{
    WidgetText::Style style;
    int32_t index = 0;
    const std::u16string text = u"[b][i][u][s][c][/i][sup][40]";
    // The assertion leaves the test on a code that is not recognised; the index would not move
    // then and the loop would never end.
    while (index < static_cast<int32_t>(text.size()))
        ASSERT_TRUE(WidgetText::ParseCode(text, index, nullptr, false, style)) << index;
    EXPECT_TRUE(style.bold && style.underline && style.strike && style.ignoreTint);
    EXPECT_FALSE(style.italic);
    // scriptShift is 0 for normal text, 1 for sub and 2 for sup. A url code leaves it as it is.
    EXPECT_EQ(style.scriptShift, 2);
    // The digits 40 are hexadecimal: 64 of 255.
    EXPECT_FLOAT_EQ(WidgetText::codeAlpha, 64.0f / 255.0f);
    index = 0;
    ASSERT_TRUE(WidgetText::ParseCode(u"[/sup]", index, nullptr, false, style));
    EXPECT_EQ(style.scriptShift, 0);
    index = 0;
    ASSERT_TRUE(WidgetText::ParseCode(u"[sub]", index, nullptr, false, style));
    EXPECT_EQ(style.scriptShift, 1);
    index = 0;
    ASSERT_TRUE(WidgetText::ParseCode(u"[/url]", index, nullptr, false, style));
    EXPECT_EQ(style.scriptShift, 1);
    WidgetText::codeAlpha = 1.0f;
}

TEST_F(WidgetTextCodes, ColourCodesPushAndPopTheStack)
{
    struct Case
    {
        const char* what;
        std::u16string code;
        Color top;
        bool premultiplied;
        Color pushed;
    };
    // Premultiplying scales the alpha along with the colour: red over a top of alpha 0.5 takes
    // that alpha, then each channel is multiplied by 0.5, which gives (0.5, 0, 0, 0.25). With an
    // alpha of 1 nothing changes.
    const Case cases[] = {
        {"six digits take the top's alpha", u"[ff0000]", {1, 1, 1, 0.5f}, false, {1, 0, 0, 0.5f}},
        {"premultiplied by that alpha", u"[ff0000]", {1, 1, 1, 0.5f}, true, {0.5f, 0, 0, 0.25f}},
        {"opaque stays as it is", u"[00ff00]", kWhite, true, {0, 1, 0, 1}},
        {"eight digits keep their own", u"[0000ff80]", kWhite, false, {0, 0, 1, 128.0f / 255.0f}},
        {"and premultiply by it", u"[ffffff00]", kWhite, true, {0, 0, 0, 0}},
    };
    for (const Case& c : cases)
    {
        Ref<BufferList<Color>> stack = StackOf({c.top});
        WidgetText::Style style;
        int32_t index = 0;
        ASSERT_TRUE(WidgetText::ParseCode(c.code, index, stack.Get(), c.premultiplied, style)) << c.what;
        // Must hold before entry 1 is read; the old top stays below the pushed colour.
        ASSERT_EQ(stack->count, 2) << c.what;
        ExpectColor(stack->Get(1), c.pushed, c.what);
    }

    Ref<BufferList<Color>> stack = StackOf({kWhite, {1, 0, 0, 1}});
    WidgetText::Style style;
    // The first pop removes the red. The second finds only the base colour and keeps it, yet the
    // code is still recognised and its three characters are skipped.
    for (int32_t pops = 0; pops < 2; ++pops)
    {
        int32_t index = 0;
        EXPECT_TRUE(WidgetText::ParseCode(u"[-]", index, stack.Get(), false, style));
        EXPECT_EQ(index, 3);
    }
    ASSERT_EQ(stack->count, 1) << "the last colour is never popped";
    ExpectColor(stack->Get(0), kWhite, "the base colour");
}

TEST_F(WidgetTextCodes, StrippingRemovesEveryCodeAndKeepsTheRest)
{
    struct Case
    {
        const char* text;
        const char* stripped;
    };
    // A bracket that starts no code is kept and the search goes on at the next character, so
    // "[[b]" loses only its inner code. An unclosed url code takes the rest of the text with it.
    for (const Case& c : {
             Case{"[b][ff0000][-][/b][80][sub][/sub]", ""},
             Case{"[ff0000]red[-] and [00ff00]green[-]", "red and green"},
             Case{"see [url=orvel]here[/url].", "see here."},
             Case{"[ff00g0]x", "[ff00g0]x"},
             Case{"[[b]", "["},
             Case{"a[", "a["},
             Case{"[url=open", ""},
         })
        EXPECT_EQ(Utf8(WidgetText::StripSymbols(calvex::NewString(std::string_view(c.text)))), c.stripped)
            << c.text;
    EXPECT_TRUE(WidgetText::StripSymbols(nullptr).IsNull());
    EXPECT_EQ(Utf8(WidgetTools::StripSymbols(calvex::NewString(std::string_view("[i]x")))), "x");
}

TEST_F(WidgetTextCodes, ColoursEncodeAsUpperCaseDigitsAndReadBack)
{
    // 0.5 becomes 128 (80) and 0.25 becomes 64 (40); below, 0.04 * 255 = 10.2 gives 0A, with its
    // leading zero.
    const Color orange{1, 0.5f, 0, 0.25f};
    EXPECT_EQ(Utf8(WidgetText::EncodeColor(orange)), "FF8000");
    EXPECT_EQ(Utf8(WidgetTools::EncodeColor(orange)), "FF8000");
    EXPECT_EQ(Utf8(WidgetText::EncodeColorRGBA(orange)), "FF800040");
    EXPECT_EQ(Utf8(WidgetText::EncodeColorRGB(Color{0, 0, 0.04f, 1})), "00000A");
    EXPECT_EQ(Utf8(WidgetText::EncodeAlphaCode(0.5f)), "80");
    EXPECT_EQ(Utf8(WidgetText::EncodeAlphaCode(2.0f)), "FF");
    EXPECT_EQ(Utf8(WidgetText::EncodeAlphaCode(-1.0f)), "00");
    EXPECT_EQ(Utf8(WidgetText::EncodeColor(calvex::NewString(std::string_view("hi")), Color{1, 0, 0, 1})),
              "[FF0000]hi[-]");

    // The colour readers start at the first digit, so 1 skips the x, whereas ParseAlphaCode is
    // given the position of the bracket.
    ExpectColor(WidgetText::ParseColorRGB(u"x80ff00", 1), {128.0f / 255.0f, 1, 0, 1}, "RGB");
    ExpectColor(WidgetText::ParseColorRGBA(u"00ff0080", 0), {0, 1, 0, 128.0f / 255.0f}, "RGBA");
    // Unlike ParseCode, reading a colour directly rejects nothing: zz reads as FF and gives a full
    // red.
    ExpectColor(WidgetTools::ParseColor(calvex::NewString(std::string_view("zz0000")), 0), {1, 0, 0, 1},
                "non-digits read as F");
    EXPECT_FLOAT_EQ(WidgetText::ParseAlphaCode(u"[40]", 0), 64.0f / 255.0f);
}
} // namespace
