/*
 * Drives the tooltip through its static Show and Hide calls on a clock the tests control. SetUp
 * installs that clock, builds a tooltip with a label of known letter widths and sets the hovered
 * object, and Frame then advances time and runs one update. Pointer state and the clock source are
 * static, so TearDown has to restore them.
 */
#include "Tests/Scripts/WidgetKit/ImageWidgetFixture.h"

#include "Platform/ElapsedTime.h"

#include "Scripts/WidgetKit/Core/UICamera.h"
#include "Scripts/WidgetKit/Core/UIFont.h"
#include "Scripts/WidgetKit/Core/UILabel.h"
#include "Scripts/WidgetKit/Core/UITooltip.h"

#include <gtest/gtest.h>

namespace
{
using calvex::Ref;
using OrvelEngine::Vector2;
using WidgetKit::UICamera;
using WidgetKit::UILabel;
using WidgetKit::UITooltip;

// The time source is installed as a plain function, so the time it returns is kept outside the
// fixture.
double s_VirtualNow = 0.0;
double VirtualNow()
{
    return s_VirtualNow;
}

// A tooltip whose label uses a bitmap font of size 20 whose letters advance 10.
class Tooltips : public ImageWidgetFixture
{
protected:
    void SetUp() override
    {
        ImageWidgetFixture::SetUp();
        SetScreen(1024, 768);
        s_VirtualNow = 0.0;
        SetElapsedTimeSource(&VirtualNow);
        // Reset and updated after the virtual clock is installed at 0, so the first Frame measures
        // its step from there and not from real time.
        m_Time->ResetTime(false);
        m_Time->Update();
        Ref<WidgetKit::UIFont> font = AddKit<WidgetKit::UIFont>(Object("Font"), "UIFont");
        font->fontData->size = 20;
        // Glyphs exist for a to z alone, so widths can be counted just for texts made of those
        // letters.
        for (char16_t c = u'a'; c <= u'z'; ++c)
        {
            Ref<WidgetKit::BitmapGlyph> glyph = font->fontData->GetGlyph(c, true);
            glyph->width = 10;
            glyph->height = 20;
            glyph->advance = 10;
        }
        tooltip = AddKit<UITooltip>(Object("Tooltip"), "UITooltip");
        label = AddKit<UILabel>(Object("Text", tooltip->get_gameObject()), "UILabel");
        label->overflowMethod = UILabel::Overflow::ExpandBoth;
        label->requestedSize = 20;
        label->SetBitmapFont(font);
        tooltip->outputLabel = label;
        hovered = Object("Hovered");
        // Must be set before Show, which remembers the hovered object in shownFor; a later frame
        // hides the tooltip when the two differ.
        UICamera::hoveredObject = hovered;
        RunFrame();
    }
    void TearDown() override
    {
        UICamera::hoveredObject = nullptr;
        UICamera::lastEventPosition = Vector2{};
        SetElapsedTimeSource(nullptr);
        ImageWidgetFixture::TearDown();
    }
    // A frame whose unscaled clock, the tooltip's, advances by the seconds.
    void Frame(double seconds)
    {
        // The clock moves before Update reads it; the other way round the step would arrive one
        // frame late.
        s_VirtualNow += seconds;
        m_Time->Update();
        RunFrame(seconds);
    }
    static Ref<calvex::String> Text(const char* text) { return calvex::String::FromUtf8(text); }

    Ref<UITooltip> tooltip;
    Ref<UILabel> label;
    Ref<OrvelEngine::GameObject> hovered;
};

TEST_F(Tooltips, ShowingFollowsTheTargetAlphaWhileTheWidgetsFadeBySquares)
{
    EXPECT_EQ(UITooltip::instance.Get(), tooltip.Get());
    EXPECT_FALSE(UITooltip::IsShowing());
    UITooltip::Show(Text("abc"));
    EXPECT_TRUE(UITooltip::IsShowing()) << "at once, before any fading";
    EXPECT_EQ(tooltip->shownFor.Get(), hovered.Get());
    Frame(1.0 / 60.0);
    const float alpha = tooltip->currentAlpha;
    EXPECT_NEAR(alpha, 1.0f / 6.0f, 1e-4f) << "a sixth of the way at 60 frames a second";
    // With alpha at 1/6 the label gets 1/36, about 0.028.
    EXPECT_NEAR(label->GetColor().a, alpha * alpha, 1e-5f) << "the widgets get the square";
    UITooltip::Hide();
    EXPECT_FALSE(UITooltip::IsShowing()) << "while it still fades out";
    // Hide changes the target alone; the current alpha moves on the next frame.
    EXPECT_EQ(tooltip->currentAlpha, alpha);

    UITooltip::Show(Text("abc"));
    UICamera::hoveredObject = Object("Elsewhere");
    Frame(1.0 / 60.0);
    EXPECT_FALSE(UITooltip::IsShowing()) << "the pointer left the object";
    UITooltip::Show(Text(""));
    EXPECT_FALSE(UITooltip::IsShowing()) << "an empty text hides";
}

TEST_F(Tooltips, AtTheRightEdgeTheTooltipStaysOnScreen)
{
    tooltip->renderCamera = nullptr;
    UICamera::lastEventPosition = Vector2{1024.0f, 400.0f};
    UITooltip::Show(Text("abcdefghijklmnopqrst"));
    ASSERT_NEAR(label->GetTextExtent().x, 200.0f, 1e-3f) << "twenty letters of 10";
    // Text starting at the pointer would run to 1224 on a 1024 wide screen, so its left edge moves
    // back to 824, which is 312 from the screen's centre at 512. No frame is run, as Show itself
    // sets the position.
    EXPECT_NEAR(tooltip->restPosition.x, 1024.0f - 200.0f - 512.0f, 1e-3f);
    EXPECT_NEAR(tooltip->restPosition.y, 400.0f - 384.0f, 1e-3f);
}
} // namespace
