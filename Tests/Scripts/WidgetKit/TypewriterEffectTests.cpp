/*
 * Types text into a label one frame at a time and compares what the label shows after exact time
 * steps. The fixture replaces the elapsed time source with a virtual clock, builds a bitmap font
 * and label, and provides a callback target that records the end of a run. Type sets the text and
 * attaches the effect, Frame advances the clock and runs the scripts, and Shown reads the label
 * back, including any colour or alpha codes the effect put in. Settings such as the fade time are
 * changed after Type but before the first Frame, which is when the run starts.
 */
#include "Tests/Scripts/WidgetKit/CallbackScripts.h"

#include "Platform/ElapsedTime.h"

#include "Scripts/WidgetKit/Controls/TypewriterEffect.h"
#include "Scripts/WidgetKit/Core/UIFont.h"
#include "Scripts/WidgetKit/Core/UILabel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using calvex::Ref;
using WidgetKit::TypewriterEffect;
using WidgetKit::UILabel;

double s_VirtualNow = 0.0;
double VirtualNow()
{
    return s_VirtualNow;
}

// A wide single-line label of a bitmap font whose printable characters all
// advance 10, typed out by an effect on its object; the effect's finished
// list calls Done.A.
class Typewriter : public CallbackScripts::CallbackFixture
{
protected:
    void SetUp() override
    {
        CallbackFixture::SetUp();
        // Set before the time manager is reset, so each test starts from the same clock reading.
        s_VirtualNow = 100.0;
        SetElapsedTimeSource(&VirtualNow);
        m_Time->ResetTime(false);
        m_Time->Update();
        Ref<WidgetKit::UIFont> font = AddKit<WidgetKit::UIFont>(Object("Font"), "UIFont");
        font->fontData->size = 20;
        for (char16_t c = u' '; c <= u'~'; ++c)
        {
            // Passing true creates the missing glyph, so the empty font gains one for each
            // character in the range.
            Ref<WidgetKit::BitmapGlyph> glyph = font->fontData->GetGlyph(c, true);
            glyph->width = 10;
            glyph->height = 20;
            glyph->advance = 10;
        }
        label = AddKit<UILabel>(Object("Text"), "UILabel");
        // At 10 units a character, even the longest text here, 52 letters or 520 units, fits on
        // one line, so wrapping can't alter what Shown returns.
        label->width = 4000;
        label->height = 40;
        label->requestedSize = 20;
        label->SetBitmapFont(font);
        done = Add<CallbackScripts::CallbackTarget>("Done", "CallbackTarget");
    }
    void TearDown() override
    {
        SetElapsedTimeSource(nullptr);
        CallbackFixture::TearDown();
    }
    // The effect on the label, enabled with the text in place: it starts on the next frame.
    Ref<TypewriterEffect> Type(const char* text, int32_t perSecond)
    {
        label->SetText(calvex::String::FromUtf8(text));
        Ref<TypewriterEffect> effect = AddKit<TypewriterEffect>(label->get_gameObject(), "TypewriterEffect");
        effect->charsPerSecond = perSecond;
        effect->onFinished->Add(WidgetKit::EventDelegate::New(Ref<OrvelEngine::MonoBehaviour>(done.Get()),
                                                              calvex::NewString("A")));
        return effect;
    }
    // A frame whose unscaled clock advances by the seconds.
    void Frame(double seconds)
    {
        s_VirtualNow += seconds;
        m_Time->Update();
        RunFrame(seconds);
    }
    std::string Shown() const { return label->GetText()->ToUtf8(); }

    Ref<UILabel> label;
    Ref<CallbackScripts::CallbackTarget> done;
};

TEST_F(Typewriter, RevealsItsRateInTheFirstSecondAndNoRateAsOne)
{
    struct Case
    {
        int32_t perSecond;
        size_t shown;
    };
    // The first frame shows one character, and the later ones add 0.97 s. At 20 a second a
    // character is due each 0.05 s, so 19 more follow, which makes 20; a 0.1 s frame therefore has
    // to reveal two. Rates of 0 and -5 act as 1, whose second character is not due yet.
    for (const Case& c : {Case{20, 20}, Case{1, 1}, Case{0, 1}, Case{-5, 1}})
    {
        Ref<TypewriterEffect> effect =
            Type("abcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwxyz", c.perSecond);
        Frame(0.02); // the first reveal
        for (int i = 0; i < 9; ++i)
            Frame(0.1);
        Frame(0.07); // 0.99 s after the first
        EXPECT_EQ(Shown().size(), c.shown) << c.perSecond;
        EXPECT_TRUE(effect->IsActive());
        // The label is reused, so the old effect has to go before the next pass adds its own.
        OrvelEngine::Object::DestroyImmediate(effect);
    }
}

TEST_F(Typewriter, PausesAfterASentenceEndFollowedBySpaceOnly)
{
    // The first period is followed by a space, so the wait after it is 0.05 + 0.5 = 0.55 s: the
    // 0.5 s frame shows nothing new, and the 0.06 s one brings the space. The period in 3.5 is
    // followed by a digit and costs only the usual 0.05 s.
    Ref<TypewriterEffect> effect = Type("a. 3.5b", 20);
    effect->periodDelay = 0.5f;
    const struct
    {
        double after;
        const char* shown;
    } steps[] = {{0.02, "a"},    {0.05, "a."},    {0.5, "a."},     {0.06, "a. "},
                 {0.05, "a. 3"}, {0.05, "a. 3."}, {0.05, "a. 3.5"}};
    for (const auto& step : steps)
    {
        Frame(step.after);
        EXPECT_EQ(Shown(), step.shown) << "after " << step.after;
    }
}

TEST_F(Typewriter, CodesShowWithTheNextCharacterAndATrailingCodeEndsTheRun)
{
    // The colour code takes no time of its own and arrives together with "a". After "b" the
    // closing code is still unread, so the run is not over; the next due update consumes it and
    // calls the finished list.
    Type("[ff0000]ab[-]", 20);
    Frame(0.02);
    EXPECT_EQ(Shown(), "[ff0000]a");
    Frame(0.05);
    EXPECT_EQ(Shown(), "[ff0000]ab");
    EXPECT_TRUE(TakeCallbackCalls().empty());
    Frame(0.06);
    EXPECT_EQ(TakeCallbackCalls(), std::vector<std::string>{"Done.A"});
}

TEST_F(Typewriter, FadedPiecesFinishOnceTheLastHasFadedIn)
{
    // Each piece carries its alpha as a two-digit hex code, the alpha times 255, rounded. After
    // 0.07 s "a" has 0.07 * 255 = 17.85, so 18 or 12 in hex, and "b", one frame old, has 12.75, so
    // 13 or 0D. A piece that reaches 1 loses its code and becomes plain text.
    Ref<TypewriterEffect> effect = Type("ab", 20);
    effect->fadeInTime = 1.0f;
    Frame(0.02);
    EXPECT_EQ(Shown(), "[05]a");
    Frame(0.05);
    EXPECT_EQ(Shown(), "[12]a[0D]b") << "alphas 0.07 and 0.05";
    Frame(0.9);
    EXPECT_EQ(Shown(), "[F7]a[F2]b");
    Frame(0.04);
    EXPECT_EQ(Shown(), "a[FC]b") << "the first piece reached 1 and left the list";
    EXPECT_TRUE(TakeCallbackCalls().empty()) << "every character shows, but one still fades";
    Frame(0.05);
    EXPECT_EQ(Shown(), "ab");
    EXPECT_TRUE(TakeCallbackCalls().empty()) << "the update that ended the fades does not finish";
    Frame(0.02);
    EXPECT_EQ(TakeCallbackCalls(), std::vector<std::string>{"Done.A"});
    EXPECT_FALSE(effect->IsActive());
}

TEST_F(Typewriter, KeepFullSizeHidesTheRestBehindAnInvisibleCode)
{
    // The whole text is in the label from the first reveal, with the unrevealed part at alpha 0,
    // so the label can take its final size at once.
    Ref<TypewriterEffect> effect = Type("abc", 20);
    effect->keepFullSize = true;
    Frame(0.02);
    EXPECT_EQ(Shown(), "a[00]bc");
}

TEST_F(Typewriter, RestartFinishesTheRunThenStartsOverAtOnce)
{
    Ref<TypewriterEffect> effect = Type("abcd", 20);
    Frame(0.02);
    Frame(0.05);
    EXPECT_EQ(Shown(), "ab");
    {
        calvex::InvocationScope invocation;
        // No frame runs between this call and the checks, so both the finished callback and the
        // first character of the new run have to come from Restart itself.
        effect->Restart();
    }
    EXPECT_EQ(TakeCallbackCalls(), std::vector<std::string>{"Done.A"}) << "the first run finished";
    EXPECT_EQ(Shown(), "a") << "and the second began with the label's text then";
    EXPECT_TRUE(effect->IsActive());
    EXPECT_TRUE(TypewriterEffect::current.IsNull());
}
} // namespace
