#include "Tests/Scripts/WidgetKit/WidgetKitFixture.h"

#include "Scripts/WidgetKit/Core/KitTexts.h"
#include "Scripts/WidgetKit/Core/UIFont.h"

#include <array>

namespace
{
using calvex::Ref;
using WidgetKit::UIFont;

using UIFonts = WidgetKitFixture;

Ref<calvex::String> Text(const char* text)
{
    return calvex::NewString(std::string_view(text));
}

TEST_F(UIFonts, RedirectsChainButNeverCloseACycle)
{
    std::array<Ref<UIFont>, 3> fonts{calvex::New<UIFont>(), calvex::New<UIFont>(), calvex::New<UIFont>()};
    UIFont& a = *fonts[0];
    UIFont& b = *fonts[1];
    UIFont& c = *fonts[2];

    EXPECT_TRUE(a.SetRedirect(fonts[0]));
    EXPECT_TRUE(a.redirect.IsNull()) << "itself stands for null";

    ASSERT_TRUE(a.SetRedirect(fonts[1]));
    EXPECT_TRUE(a.fontData.IsNull()) << "a redirected font keeps no data of its own";
    EXPECT_EQ(a.End(), &b);
    ASSERT_TRUE(b.SetRedirect(fonts[0]));
    EXPECT_TRUE(a.redirect.IsNull()) << "the two-font cycle is broken at the other end";
    EXPECT_EQ(b.End(), &a);

    ASSERT_TRUE(a.SetRedirect(fonts[2]));
    EXPECT_EQ(b.End(), &c);
    EXPECT_TRUE(b.IsInChain(&c));
    EXPECT_FALSE(c.IsInChain(&b));
    EXPECT_FALSE(b.IsInChain(nullptr));
    EXPECT_FALSE(c.SetRedirect(fonts[1])) << "c -> b -> a -> c";
    EXPECT_TRUE(c.redirect.IsNull());
    EXPECT_EQ(LogsContaining(WidgetKit::kFontRedirectCycleError).size(), 1u);

    // Stored data may hold a cycle anyway: readers stop at the first font met twice.
    c.redirect = fonts[1];
    EXPECT_EQ(b.End(), &c);
    EXPECT_TRUE(a.IsInChain(&b));
    a.NotifyChanged();
    c.redirect = nullptr;
}

TEST_F(UIFonts, AChangedSymbolSequenceIsMeasuredAgain)
{
    Ref<UIFont> font = calvex::New<UIFont>();
    Ref<WidgetKit::FontSymbol> smile = font->LookUpSymbol(Text(":)"), true);
    EXPECT_EQ(font->LookUpSymbol(Text(":)"), false).Get(), smile.Get());
    EXPECT_EQ(smile->GetLength(), 2);
    smile->valid = true;
    font->ChangeSymbolSequence(Text(":)"), Text(":-)"));
    EXPECT_EQ(smile->GetLength(), 3);
    EXPECT_FALSE(smile->valid);
    EXPECT_TRUE(font->LookUpSymbol(Text(":)"), false).IsNull());
}
} // namespace
