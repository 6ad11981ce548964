/*
 * Checks two text components against a bitmap font of fixed metrics, so that widths, heights and
 * times can be worked out by hand. TypedText drives a typewriter that reveals its text one step a
 * frame at most and calls back on the update after the last step. TextBox drives a box that slides
 * a long text up page by page, or moves it across as a marquee, and calls back at the end unless
 * it loops. Callbacks are plain functions that raise file-wide counters, which several helper
 * loops also use to stop.
 */
#include "Tests/Scripts/Game/Screens/ScreensFixture.h"

#include "Scripts/EngineAPI/Core/Time.h"
#include "Scripts/Game/Screens/TypewriterText.h"
#include "Scripts/Game/Screens/UITextMitiLineLabel.h"
#include "Scripts/WidgetKit/Core/UIFont.h"
#include "Scripts/WidgetKit/Core/UILabel.h"
#include "Scripts/WidgetKit/Core/UIPanel.h"
#include "Scripts/WidgetKit/Core/UnscaledClock.h"

#include <cmath>
#include <string>
#include <vector>

namespace
{
using calvex::Ref;
using TouchGame::TypewriterText;
using TouchGame::UITextMitiLineLabel;
using WidgetKit::UILabel;

// The callbacks are bound as plain functions and carry no state, so they count in statics that
// SetUp resets for each test.
int s_Finished = 0;
void Finished()
{
    ++s_Finished;
}
int s_Other = 0;
void Other()
{
    ++s_Other;
}

// Labels of a bitmap font whose characters are 10 wide and lines 20 high.
class ScreenText : public ScreensFixture
{
protected:
    void SetUp() override
    {
        ScreensFixture::SetUp();
        s_Finished = 0;
        s_Other = 0;
        m_Font = AddKit<WidgetKit::UIFont>(Object("Font"), "UIFont");
        m_Font->fontData->size = 20;
        // All printable ASCII characters get the same glyph, so a text's width is its length times
        // 10. "marquee text" has 12 characters and is 120 wide.
        for (char16_t c = u' '; c <= u'~'; ++c)
        {
            Ref<WidgetKit::BitmapGlyph> glyph = m_Font->fontData->GetGlyph(c, true);
            glyph->width = 10;
            glyph->height = 20;
            glyph->advance = 10;
        }
    }
    Ref<UILabel> Label(const char* name, const Ref<OrvelEngine::GameObject>& parent = {})
    {
        Ref<UILabel> label = AddKit<UILabel>(Object(name, parent), "UILabel");
        // The requested size equals the font's size, so glyphs keep their 10 by 20 and need no
        // scaling.
        label->requestedSize = 20;
        label->SetBitmapFont(m_Font);
        return label;
    }

    Ref<WidgetKit::UIFont> m_Font;
};

class TypedText : public ScreenText
{
protected:
    void SetUp() override
    {
        ScreenText::SetUp();
        m_Label = Label("Line");
        // Wide enough for 400 characters, so no line break of the label's own gets into the
        // compared texts.
        m_Label->width = 4000;
        // A marker text: a test that expects the label to be left alone looks for "keep"
        // afterwards.
        m_Label->SetText(S("keep"));
        m_Typer = m_Label->get_gameObject()->AddComponent<TypewriterText>();
    }
    void Begin(const char* text, int32_t perSecond)
    {
        m_Typer->charsPerSecond = perSecond;
        m_Typer->Begin(S(text), TypewriterText::Callback::Bind<&Finished>());
    }
    // Frames of a second each (one step a frame at most): the label's text after each, with the pause
    // to the next step in 320ths of a second, until the callback ran.
    std::vector<std::string> Steps()
    {
        std::vector<std::string> steps;
        // The frame limit ends the loop if the callback does not come. A count left above 0 would
        // end it at once, so tests reset s_Finished before they start another text.
        for (int frame = 0; frame < 40 && s_Finished == 0; ++frame)
        {
            // A second is longer than any pause at the rates used with this helper: at 320 a
            // second the longest is 4/320 s. Each frame thus finds one step due.
            ClockFrame(1.0);
            if (s_Finished != 0)
            {
                steps.push_back("done");
                break;
            }
            // The pause is rounded to whole 320ths, which absorbs the float error of subtracting
            // two clock times.
            const float pause = m_Typer->nextCharTime - WidgetKit::UnscaledClock::GetTime();
            steps.push_back(m_Label->GetText()->ToUtf8() + " " +
                            std::to_string(static_cast<int>(std::lround(pause * 320.0f))));
        }
        return steps;
    }

    Ref<UILabel> m_Label;
    Ref<TypewriterText> m_Typer;
};

TEST_F(TypedText, StepsPauseLongerAfterSentenceEndsAndLineFeeds)
{
    struct Case
    {
        const char* text;
        std::vector<std::string> steps;
    };
    // At 320 characters a second a plain step waits one unit. After a full stop, an exclamation
    // mark, a question mark or a line feed it waits four.
    const Case cases[] = {
        {"ab.", {"a 1", "ab 1", "ab. 4", "done"}},
        {"a!\n?", {"a 1", "a! 4", "a!\n 4", "a!\n? 4", "done"}},
    };
    for (const Case& c : cases)
    {
        s_Finished = 0;
        Begin(c.text, 320);
        EXPECT_EQ(Steps(), c.steps) << c.text;
        EXPECT_EQ(s_Finished, 1) << "called back once, on the update after the end";
        EXPECT_FALSE(m_Typer->get_enabled());
    }
    ClockFrame(1.0);
    EXPECT_EQ(s_Finished, 1) << "disabled: never again";
}

TEST_F(TypedText, ColourTagsShowWholeAndATagCutByTheEndStopsThere)
{
    struct Case
    {
        const char* text;
        std::vector<std::string> shown;
    };
    // An opening or closing tag appears in a single step, and no step ends inside it. Where the
    // text ends within a tag, the rest is shown as one step: "ab[ff0" goes from "ab" straight to
    // the whole.
    const Case cases[] = {
        {"[ff0000]abc[-]", {"[ff0000]", "[ff0000]a", "[ff0000]ab", "[ff0000]abc", "[ff0000]abc[-]"}},
        {"Hi. [ff0000]Yo[-]!",
         {"H", "Hi", "Hi.", "Hi. ", "Hi. [ff0000]", "Hi. [ff0000]Y", "Hi. [ff0000]Yo", "Hi. [ff0000]Yo[-]",
          "Hi. [ff0000]Yo[-]!"}},
        {"ab[ff0", {"a", "ab", "ab[ff0"}},
        {"ab[-", {"a", "ab", "ab[-"}},
        {"ab[", {"a", "ab", "ab["}},
    };
    for (const Case& c : cases)
    {
        s_Finished = 0;
        Begin(c.text, 320);
        std::vector<std::string> shown;
        // The cut is at the last space, since the text itself may hold or end with one, as "Hi. "
        // does. "done" has no space and stays whole, to be dropped below.
        for (const std::string& step : Steps())
            shown.push_back(step.substr(0, step.rfind(' ')));
        shown.pop_back();
        EXPECT_EQ(shown, c.shown) << c.text;
        EXPECT_EQ(s_Finished, 1) << c.text;
    }
}

TEST_F(TypedText, AnEmptyTextCallsBackAtOnceAndLeavesTheLabel)
{
    Begin("", 320);
    // There is nothing to reveal, so the first update calls back and the label's text is not
    // cleared.
    ClockFrame(0.02);
    EXPECT_EQ(s_Finished, 1);
    EXPECT_FALSE(m_Typer->get_enabled());
    EXPECT_EQ(m_Label->GetText()->ToUtf8(), "keep");
}

TEST_F(TypedText, NoRateBecomesOneAndFinishShowsAllWithTheCallbackNextFrame)
{
    Begin("abcdef", 0);
    EXPECT_EQ(m_Typer->charsPerSecond, 1);
    // The first character comes on the first update without a wait. The second is due a full
    // second later, so half a second changes nothing.
    ClockFrame(0.02);
    EXPECT_EQ(m_Label->GetText()->ToUtf8(), "a");
    ClockFrame(0.5);
    EXPECT_EQ(m_Label->GetText()->ToUtf8(), "a") << "one a second";
    // Finish changes the label at once but leaves the callback to the next update, the same as a
    // text that runs to its end.
    m_Typer->Finish();
    EXPECT_EQ(m_Label->GetText()->ToUtf8(), "abcdef");
    EXPECT_EQ(s_Finished, 0);
    ClockFrame(0.02);
    EXPECT_EQ(s_Finished, 1);

    // Ten a second: every step waits its due time, one step a frame however late.
    s_Finished = 0;
    Begin("Hi. [ff0000]Yo[-]!", 10);
    std::vector<float> reveals;
    // The text the label shows before the first step is taken as the start, so it does not count
    // as a reveal.
    std::string last = m_Label->GetText()->ToUtf8();
    for (int frame = 0; frame < 200 && s_Finished == 0; ++frame)
    {
        ClockFrame(0.02);
        if (m_Label->GetText()->ToUtf8() != last)
        {
            last = m_Label->GetText()->ToUtf8();
            reveals.push_back(WidgetKit::UnscaledClock::GetTime());
        }
    }
    ASSERT_EQ(reveals.size(), 9u);
    // Nine steps leave eight gaps of 1/10 s, and the third follows "Hi." and lasts four times as
    // long.
    const float pauses[] = {0.1f, 0.1f, 0.4f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f};
    for (size_t i = 1; i < reveals.size(); ++i)
    {
        // A step cannot come before it is due, apart from rounding, and can be late by one frame
        // of 0.02 s at most.
        EXPECT_GT(reveals[i] - reveals[i - 1], pauses[i - 1] - 1e-4f) << i;
        EXPECT_LT(reveals[i] - reveals[i - 1], pauses[i - 1] + 0.0201f) << i;
    }
}

// Equal within a hundredth of a unit (the fixture's game time is not a whole number of quarter seconds).
void ExpectNear(const std::vector<float>& actual, const std::vector<float>& expected)
{
    // The size check must be fatal, because the loop indexes both lists by the first one's length.
    // It leaves this helper, and the calling test goes on.
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < actual.size(); ++i)
        EXPECT_NEAR(actual[i], expected[i], 0.05f) << "frame " << i;
}

// A box of 300 by 60 with its label "Text": lines 20 high, so nine lines are three pages.
class TextBox : public ScreenText
{
protected:
    void SetUp() override
    {
        ScreenText::SetUp();
        Ref<OrvelEngine::GameObject> object = Object("Box");
        m_Label = Label("Text", object);
        m_Label->pivot = WidgetKit::UIWidget::Pivot::TopLeft;
        m_Label->SetOverflowMethod(UILabel::Overflow::ExpandHeight);
        // The box component sits on the parent and the label on its child, so the text can move
        // while the clipping area stays.
        m_Box = object->AddComponent<UITextMitiLineLabel>();
        m_Box->clipWidth = 300;
        m_Box->boxHeight = 60.0f;
        m_Box->transitionTime = 0.5f;
    }
    // Mode 0 turns pages and mode 1 runs the marquee. The mode has to be set before Play starts.
    void Play(const char* text, float duration, int32_t mode = 0)
    {
        m_Box->mode = mode;
        m_Box->Play(S(text), UITextMitiLineLabel::Callback::Bind<&Finished>(), duration);
    }
    float Y() const { return m_Label->get_transform()->get_localPosition().y; }
    float X() const { return m_Label->get_transform()->get_localPosition().x; }
    // The label's y after each frame of a quarter second, until the box stopped or the frames ran out.
    std::vector<float> Ys(int frames)
    {
        std::vector<float> ys;
        // State 0 means the box has stopped. The position is taken after the frame, so the frame
        // that stops it is in the list too.
        for (int i = 0; i < frames && m_Box->GetState() != 0; ++i)
        {
            Frame(0.25);
            ys.push_back(Y());
        }
        return ys;
    }

    Ref<UILabel> m_Label;
    Ref<UITextMitiLineLabel> m_Box;
};

constexpr const char* kNineLines = "1\n2\n3\n4\n5\n6\n7\n8\n9";

TEST_F(TextBox, PagesSlideUpOneBoxHeightAndTheLastCallsBackOnce)
{
    Frame(0.25);
    Play(kNineLines, 1.0f);
    // Nine lines of 20 make 180, which is three pages of the box's 60.
    EXPECT_EQ(m_Box->textHeight, 180.0f);
    EXPECT_EQ(m_Label->GetPivot(), WidgetKit::UIWidget::Pivot::TopLeft);
    EXPECT_EQ(m_Label->GetWidth(), 300);
    Ref<WidgetKit::UIPanel> panel = m_Box->get_gameObject()->GetComponent<WidgetKit::UIPanel>();
    ASSERT_FALSE(panel.IsNull()) << "added when missing";
    EXPECT_EQ(m_Label->panel.Get(), panel.Get()) << "the label is clipped by the added panel";
    EXPECT_EQ(panel->GetClipping(), WidgetKit::UIPanel::Clipping::SoftEdge);
    // The region is a centre and a size: 300 by 60 hanging from the top left corner has its centre
    // at (150, -30).
    const OrvelEngine::Vector4 region = panel->GetBaseClipRegion();
    EXPECT_EQ(region.x, 150.0f);
    EXPECT_EQ(region.y, -30.0f);
    EXPECT_EQ(region.z, 300.0f);
    EXPECT_EQ(region.w, 60.0f);
    EXPECT_EQ(m_Box->GetState(), 2);
    // A page rests for 1 s, four frames, and slides for 0.5 s, two frames: 0 four times, then 30
    // and 60, and so on. Three rests and two slides take 4 s, hence 16 values.
    ExpectNear(Ys(40), {0, 0, 0, 0, 30, 60, 60, 60, 60, 60, 90, 120, 120, 120, 120, 120});
    EXPECT_EQ(s_Finished, 1);
    EXPECT_EQ(LogsContaining("The text box showed its last page").size(), 1u);
    Frame(0.25);
    EXPECT_EQ(s_Finished, 1);
}

TEST_F(TextBox, ATextNoTallerThanTheBoxFinishesAfterOneDurationAndNoSlideIsInstant)
{
    Frame(0.25);
    // One line is 20 high and fits the box, so there is one page and nothing slides.
    Play("one line", 1.0f);
    ExpectNear(Ys(10), {0, 0, 0, 0});
    EXPECT_EQ(s_Finished, 1);

    // A slide of no length turns the page at once instead of dividing by it.
    m_Box->transitionTime = 0.0f;
    Play(kNineLines, 1.0f);
    const std::vector<float> ys = Ys(40);
    for (float y : ys)
        EXPECT_FALSE(std::isnan(y));
    // Without a slide the page turns in the very frame that ends the rest, so the fourth value is
    // already 60. Three rests of 1 s make 12 frames.
    ExpectNear(ys, {0, 0, 0, 60, 60, 60, 60, 120, 120, 120, 120, 120});
    // The counter runs on from the first text, so 2 means one call for each.
    EXPECT_EQ(s_Finished, 2);
}

TEST_F(TextBox, ASecondPlayRestartsFromTheFirstOriginWithItsOwnCallback)
{
    // An origin other than zero shows that pages are offsets from where the label stood: the
    // second page is at -7 + 60 = 53.
    m_Label->get_transform()->set_localPosition(OrvelEngine::Vector3{5.0f, -7.0f, 0.0f});
    Frame(0.25);
    Play(kNineLines, 1.0f);
    Ys(6);
    EXPECT_NEAR(Y(), 53.0f, 0.05f) << "on the second page";
    // The second Play comes while the label is at 53. It must start from the origin kept at the
    // first Play, or each restart would drift further up.
    m_Box->Play(S(kNineLines), UITextMitiLineLabel::Callback::Bind<&Other>(), 1.0f);
    EXPECT_EQ(Y(), -7.0f);
    EXPECT_EQ(X(), 5.0f);
    Ys(40);
    EXPECT_EQ(s_Finished, 0) << "the first callback was replaced";
    EXPECT_EQ(s_Other, 1);
}

TEST_F(TextBox, LoopingStartsAgainBelowTheBoxAndNeverCallsBack)
{
    m_Box->loop = true;
    Frame(0.25);
    Play(kNineLines, 1.0f);
    // A looping box does not stop, so this runs for all 40 frames.
    std::vector<float> ys = Ys(40);
    EXPECT_EQ(s_Finished, 0);
    EXPECT_EQ(m_Box->GetState() != 0, true);
    bool below = false;
    // One box height below the origin is y -60, the place where the text enters again from
    // underneath.
    for (float y : ys)
        below = below || std::fabs(y + 60.0f) < 0.05f;
    EXPECT_TRUE(below) << "once the text left the box it comes in from below";
}

TEST_F(TextBox, AMarqueeCrossesTheBoxFromRightToLeftInItsDuration)
{
    // The label has to grow with its text in both directions, so that its width is the text's own
    // 120.
    m_Label->SetOverflowMethod(UILabel::Overflow::ExpandBoth);
    Frame(0.25);
    Play("marquee text", 3.0f, 1);
    EXPECT_EQ(m_Box->textWidth, 120.0f);
    std::vector<float> xs;
    // Thirteen frames are 3.25 s, one frame more than the run of 3 s, so the end is included.
    for (int i = 0; i < 13; ++i)
    {
        Frame(0.25);
        xs.push_back(X());
    }
    // The label travels from x 300, just outside the right edge, to -120, where it has left on the
    // left. Index 5 is after six frames, half the run, so x is 300 - 210 = 90.
    EXPECT_NEAR(xs[5], 0.0f + 300.0f - 0.5f * (300.0f + 120.0f), 0.05f) << "at 1.5 s";
    EXPECT_EQ(s_Finished, 1) << "after the run";
    EXPECT_EQ(m_Box->GetState(), 0);

    m_Box->loop = true;
    Play("marquee text", 3.0f, 1);
    // Thirty frames are 7.5 s, two and a half runs, so the end of a run has passed twice without a
    // call. The count of 1 is from the run before.
    for (int i = 0; i < 30; ++i)
        Frame(0.25);
    EXPECT_EQ(s_Finished, 1) << "a loop never calls back";
    EXPECT_EQ(m_Box->GetState(), 2);
}
} // namespace
