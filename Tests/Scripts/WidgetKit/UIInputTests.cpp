/*
 * Exercises a text field end to end: editing and validation, change and submit callbacks, the
 * saved value, the drawn caret and the on-screen keyboard. Each field shares an object with the
 * label it writes to, and the bitmap font's fixed advances make text widths easy to work out. A
 * static fake takes the place of the shell's keyboard; tests write to its text and done flag, and
 * the field picks that up on the next frame. Selection, the current field, the fake and the
 * recorded callbacks are static state, so the fixture resets them around the tests.
 */
#include "Tests/Scripts/WidgetKit/EventCameraFixture.h"

#include "Platform/Services/UserDefaults.h"
#include "Runtime/Platform/iOS/NativeTouchScreenKeyboard.h"
#include "Runtime/Platform/iOS/ShellCallbacks.h"
#include "Runtime/Platform/iOS/ShellKeyboard.h"
#include "Scripts/EngineAPI/Platform/PlayerPrefs.h"
#include "Scripts/WidgetKit/Core/ControlHooks.h"
#include "Scripts/WidgetKit/Core/KitTexts.h"
#include "Scripts/WidgetKit/Core/UIFont.h"
#include "Scripts/WidgetKit/Core/UIInput.h"
#include "Scripts/WidgetKit/Core/UILabel.h"
#include "Scripts/WidgetKit/Core/UITexture.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
using calvex::Ref;
using OrvelEngine::Color;
using OrvelEngine::GameObject;
using OrvelEngine::PlayerPrefs;
using WidgetKit::UIInput;
using WidgetKit::UILabel;
using WidgetKit::UIWidget;
using Validation = UIInput::Validation;
using Pivot = UIWidget::Pivot;

Ref<calvex::String> Text(const std::u16string& text)
{
    return calvex::String::FromUtf16(text);
}

// Gives null a text of its own, so a failed comparison tells a null string from an empty one.
std::string Narrow(const Ref<calvex::String>& text)
{
    return text.IsNull() ? std::string("(null)") : text->ToUtf8();
}

// The shell's keyboard: opened active with its initial text; the test types into text and ends it.
struct FakeKeyboard
{
    // The shell's functions are plain pointers without a context argument, so the fake's state has
    // to be static.
    static inline std::vector<std::string> opened;
    static inline std::string text;
    static inline bool active = false;
    static inline bool done = false;

    static const ShellKeyboardFunctions& Functions()
    {
        // The lambdas fill the structure by position, so their order must follow its members. They
        // capture nothing, which lets them convert to function pointers.
        static constexpr ShellKeyboardFunctions kFunctions{
            [](uint32_t type, bool, bool multiline, bool secure, bool, const char* initial, const char*)
            {
                text = initial != nullptr ? initial : "";
                // One entry per opening: the type, then a digit each for multiline and secure,
                // then the initial text. "0 00 |" is type 0, neither multiline nor secure, holding
                // "|".
                opened.push_back(std::to_string(type) + " " + std::to_string(multiline) +
                                 std::to_string(secure) + " " + text);
                active = true;
            },
            [] {},
            [] { active = false; },
            [](const char* value) { text = value != nullptr ? value : ""; },
            [] { return text; },
            [] { return active; },
            [] { return done; },
            [] { return false; },
            [](bool) {},
        };
        return kFunctions;
    }
};

std::vector<std::string> s_Changes;
std::vector<std::string> s_Submits;

// Records a marker when no field is current, so a callback run without one fails a comparison
// instead of dereferencing null.
void RecordChange()
{
    s_Changes.push_back(UIInput::current.IsNull() ? "(no current)" : Narrow(UIInput::current->value));
}

// Reads the current field without a null check, so it may run only from a field's callback list.
void RecordSubmit()
{
    s_Submits.push_back(Narrow(UIInput::current->value));
}

// A change made while the list runs: it must not run the list again.
void ChangeAgain()
{
    RecordChange();
    // Runs inside the change callback. If the list ran again for this change, the recorder would
    // hold a second entry.
    UIInput::current->SetValue(Text(u"again"));
}

// Fields over labels of a bitmap font whose letters and digits advance 10 and whose space advances 6,
// on the event camera's screen, with a fresh preference store and the shell's keyboard faked.
class UIInputs : public EventCameraFixture
{
protected:
    void SetUp() override
    {
        EventCameraFixture::SetUp();
        // Selection and the current field are static, so they are cleared before the first field
        // of the test exists.
        UIInput::ResetStaticState();
        FakeKeyboard::opened.clear();
        FakeKeyboard::text.clear();
        FakeKeyboard::active = FakeKeyboard::done = false;
        ShellCallbacks callbacks;
        callbacks.keyboard = &FakeKeyboard::Functions();
        SetShellCallbacks(callbacks);
        ProcessKeyboardShowRequest(); // a request left by an earlier test is not this one's
        char pattern[] = "/tmp/orvel-input-XXXXXX";
        // Each test gets a folder of its own, so saved values cannot pass from one test to
        // another.
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_Folder = pattern;
        UserDefaultsOpenStore((m_Folder + "/PlayerPrefs").c_str());
        s_Changes.clear();
        s_Submits.clear();
        font = AddKit<WidgetKit::UIFont>(Object("Font"), "UIFont");
        font->fontData->size = 20;
        font->fontData->textureWidth = 64;
        font->fontData->textureHeight = 64;
        for (char16_t c : std::u16string(u"abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789*-"))
            AddGlyph(c, 10);
        AddGlyph(u' ', 6);
    }
    void TearDown() override
    {
        UIInput::ResetStaticState();
        WidgetKit::GetControlHooks() = WidgetKit::ControlHooks{};
        SetShellCallbacks(ShellCallbacks{});
        // The store is closed before its folder is deleted.
        UserDefaultsCloseStore();
        std::filesystem::remove_all(m_Folder);
        ResetTextSettings();
        EventCameraFixture::TearDown();
    }

    // Creates the glyph if the table lacks it. A space has an empty box but still advances the
    // pen.
    void AddGlyph(char16_t code, int32_t advance)
    {
        Ref<WidgetKit::BitmapGlyph> glyph = font->fontData->GetGlyph(code, true);
        glyph->width = code == u' ' ? 0 : 8;
        glyph->height = code == u' ' ? 0 : 10;
        glyph->advance = advance;
    }

    // A field on its own label (width pixels wide, one cut line unless multiLine) showing the default text.
    Ref<UIInput> Field(Validation validation = Validation::None, int32_t limit = 0, int32_t width = 200,
                       bool multiLine = false)
    {
        Ref<GameObject> object = Object("Field", m_RootObject);
        object->set_layer(5);
        Ref<UILabel> label = AddKit<UILabel>(object, "UILabel");
        label->pivot = Pivot::Left;
        label->width = width;
        label->height = 20;
        // Truncated content and a limit of one line make the label cut its text, which is what the
        // scrolling test depends on. A limit of 0 lifts the restriction for multi-line fields.
        label->overflowMethod = UILabel::Overflow::TruncateContent;
        label->requestedSize = 20;
        label->SetLineLimit(multiLine ? 0 : 1);
        label->SetBitmapFont(font);
        // The label's text and colour are set before the field is added, because the field takes
        // them as its default text and default colour.
        label->SetText(Text(u"Your name"));
        label->SetColor(Color{0.5f, 0.5f, 0.5f, 1.0f});
        Ref<UIInput> field = AddKit<UIInput>(object, "UIInput");
        field->label = label;
        field->validation = validation;
        field->characterLimit = limit;
        field->activeTextColor = Color{1.0f, 1.0f, 0.0f, 1.0f};
        return field;
    }
    // Writes the members directly, so neither validation nor the change callbacks run. The
    // selection may be reversed or lie past the end, as the backspace cases need.
    static void Place(const Ref<UIInput>& field, const std::u16string& value, int32_t start, int32_t end)
    {
        field->value = Text(value);
        field->selectionStart = start;
        field->selectionEnd = end;
    }
    static void OnChange(const Ref<UIInput>& field, const WidgetKit::EventDelegate::Handler& handler)
    {
        WidgetKit::EventDelegate::Add(field->onChange, handler);
    }

    Ref<WidgetKit::UIFont> font;
    std::string m_Folder;
};

TEST_F(UIInputs, InsertValidatesEachCharacterAndKeepsTheLimitCountingTheTextRightOfTheCaret)
{
    struct Case
    {
        const char* what;
        Validation validation;
        int32_t limit;
        std::u16string before;
        int32_t start, end;
        std::u16string typed;
        std::string after;
        int32_t caret;
    };
    // In the second case the caret sits between "a" and "b". The kept "b" already counts, so "x"
    // makes three characters and "y" is refused, leaving the caret at 2. Typing a minus in front
    // of "-5" gives "-5" with the caret after the sign and not "--5". In the last name case the
    // second apostrophe and the second space are dropped, so seven typed characters leave five.
    const Case cases[] = {
        {"the limit cuts the typed text", Validation::None, 3, u"", 0, 0, u"abcd", "abc", 3},
        {"the right text counts toward the limit", Validation::None, 3, u"ab", 1, 1, u"xy", "axb", 2},
        {"a typed selection is replaced", Validation::None, 0, u"abcd", 1, 3, u"x", "axd", 2},
        {"a backspace code is dropped", Validation::None, 0, u"", 0, 0, u"ab\bc", "abc", 3},
        {"integer: a leading minus", Validation::Integer, 0, u"", 0, 0, u"-5", "-5", 2},
        {"integer: no minus after a digit", Validation::Integer, 0, u"5", 1, 1, u"-", "5", 1},
        {"integer: a typed minus takes the old one's place", Validation::Integer, 0, u"-5", 0, 0, u"-", "-5",
         1},
        {"integer: letters refused", Validation::Integer, 0, u"", 0, 0, u"12a34", "1234", 4},
        {"float: one point", Validation::Float, 0, u"", 0, 0, u"3.1.4", "3.14", 4},
        {"alphanumeric", Validation::Alphanumeric, 0, u"", 0, 0, u"a-B 9", "aB9", 3},
        {"username lowers capitals", Validation::Username, 0, u"", 0, 0, u"Bob_1", "bob1", 4},
        {"name capitalises after spaces", Validation::Name, 0, u"", 0, 0, u"john smith", "John Smith", 10},
        {"name lowers inner capitals", Validation::Name, 0, u"", 0, 0, u"JOHN", "John", 4},
        {"name: no double space or apostrophe", Validation::Name, 0, u"", 0, 0, u"o''b  c", "O'b C", 5},
    };
    for (const Case& c : cases)
    {
        Ref<UIInput> field = Field(c.validation, c.limit);
        Place(field, c.before, c.start, c.end);
        field->Insert(Text(c.typed));
        EXPECT_EQ(Narrow(field->value), c.after) << c.what;
        EXPECT_EQ(field->selectionStart, c.caret) << c.what;
        EXPECT_EQ(field->selectionEnd, c.caret) << c.what;
    }
    Ref<UIInput> number = Field(Validation::Float);
    // Validate gets the text, the position and the typed character, and returns the character to
    // insert or 0 to refuse it. The position matters: a minus at 0 is fine before "5" but not
    // before "-5".
    EXPECT_EQ(number->Validate(Text(u"-5"), 0, u'-'), 0) << "no minus in front of a minus";
    EXPECT_EQ(number->Validate(Text(u"5"), 0, u'-'), u'-');
    EXPECT_EQ(number->Validate(Text(u"3.1"), 3, u'.'), 0);
    // A second point, refused just above, passes once the field is disabled.
    number->set_enabled(false);
    EXPECT_EQ(number->Validate(Text(u"3.1"), 3, u'.'), u'.') << "a disabled field validates nothing";
}

TEST_F(UIInputs, BackspaceDeletesTheSelectionOrTheCharacterBeforeTheCaret)
{
    struct Case
    {
        int32_t start, end;
        std::string after;
        int32_t caret;
    };
    // The reversed selection 2..0 deletes the same two characters as 0..2. A caret at 0 has
    // nothing before it, and positions past the end delete nothing but bring the caret back to 3.
    const Case cases[] = {
        {3, 3, "ab", 2}, {0, 2, "c", 0}, {2, 0, "c", 0}, {0, 0, "abc", 0}, {9, 9, "abc", 3}};
    for (const Case& c : cases)
    {
        Ref<UIInput> field = Field();
        Place(field, u"abc", c.start, c.end);
        field->DoBackspace();
        EXPECT_EQ(Narrow(field->value), c.after) << c.start << ".." << c.end;
        EXPECT_EQ(field->selectionEnd, c.caret) << c.start << ".." << c.end;
    }
    Ref<UIInput> empty = Field();
    OnChange(empty, WidgetKit::EventDelegate::Handler::Bind<&RecordChange>());
    // The callback must stay silent here too, since the value did not change.
    empty->DoBackspace();
    EXPECT_TRUE(s_Changes.empty()) << "an empty field has nothing to delete";
}

TEST_F(UIInputs, OnChangeRunsOncePerChangeWithTheFieldCurrentAndNeverFromItsOwnCallback)
{
    Ref<UIInput> field = Field(Validation::Name);
    OnChange(field, WidgetKit::EventDelegate::Handler::Bind<&RecordChange>());
    // Name validation turns this into "Ann Lee", the very value set next, so the second call is no
    // change.
    field->SetValue(Text(u"ann lee"));
    field->SetValue(Text(u"Ann Lee"));
    EXPECT_EQ(s_Changes, (std::vector<std::string>{"Ann Lee"}))
        << "validated first; the same value twice is one change";
    // The current field is set for the duration of the callbacks and is null again afterwards.
    EXPECT_TRUE(UIInput::current.IsNull());

    Ref<UIInput> echo = Field();
    OnChange(echo, WidgetKit::EventDelegate::Handler::Bind<&ChangeAgain>());
    s_Changes.clear();
    // The callback sets "again" while the list is running. That value is kept, but the list is not
    // started a second time, so "first" is the one entry.
    echo->SetValue(Text(u"first"));
    EXPECT_EQ(s_Changes, (std::vector<std::string>{"first"}));
    EXPECT_EQ(Narrow(echo->value), "again") << "the callback's change is kept";
}

TEST_F(UIInputs, TheSavedValueIsStoredLoadedOnceAndDeletedWhenSubmittedEmpty)
{
    const Ref<calvex::String> key = Text(u"name");
    Ref<UIInput> field = Field();
    field->savedAs = key;
    field->SetValue(Text(u"Ann"));
    EXPECT_EQ(Narrow(PlayerPrefs::GetString(key)), "Ann") << "an unselected change is stored";

    Ref<UIInput> next = Field();
    next->savedAs = key;
    // The callback is attached before the first frame, so it also sees the change that loading the
    // saved value makes.
    OnChange(next, WidgetKit::EventDelegate::Handler::Bind<&RecordChange>());
    Frame();
    EXPECT_EQ(Narrow(next->GetValue()), "Ann") << "loaded at start";
    EXPECT_EQ(s_Changes, (std::vector<std::string>{"Ann"}));
    EXPECT_EQ(Narrow(next->label->GetText()), "Ann");

    // The value is written directly, so the submission itself has to deal with the empty text in
    // the store.
    next->value = Text(u"");
    next->Submit();
    EXPECT_FALSE(PlayerPrefs::HasKey(key)) << "an empty submitted value deletes the key";
    // Shares the key, which is gone by now, so its start finds nothing to load.
    Ref<UIInput> third = Field();
    third->savedAs = key;
    Frame();
    EXPECT_EQ(Narrow(third->label->GetText()), "Your name") << "the next start shows the default text";
}

TEST_F(UIInputs, SelectingShowsAnEmptyActiveLabelWithACaretAndDeselectingTheDefaultText)
{
    Ref<UIInput> field = Field();
    Frame();
    EXPECT_EQ(Narrow(field->label->GetText()), "Your name");
    EXPECT_EQ(field->label->GetColor().r, 0.5f) << "the default colour";
    field->hideInput = true; // the keyboard's box hides, so the field draws its own caret
    field->SetSelected(true);
    EXPECT_TRUE(field->IsSelected());
    // The focus flag is raised by the selection itself, before a frame has run.
    EXPECT_TRUE(WidgetKit::UICamera::inputHasFocus) << "the event camera leaves the letter keys to the field";
    Frame(); // editing starts on the frame after the selection
    EXPECT_EQ(Narrow(field->label->GetText()), "");
    EXPECT_EQ(field->label->GetColor().g, 1.0f) << "the active colour";
    ASSERT_FALSE(field->caret.IsNull());
    EXPECT_TRUE(field->caret->get_enabled());
    // Four vertices make a single quad. The highlight has no widget yet, as there is no selected
    // range to draw.
    EXPECT_EQ(field->caret->geometry->verts->count, 4) << "one caret quad";
    EXPECT_TRUE(field->highlight.IsNull()) << "no selection, no highlight";
    field->SetSelected(false);
    EXPECT_TRUE(UIInput::selection.IsNull());
    EXPECT_EQ(Narrow(field->label->GetText()), "Your name");
    EXPECT_FALSE(field->caret->get_enabled());
}

TEST_F(UIInputs, APasswordShowsOneMaskPerCharacterAndTheFallbackWithoutAStarGlyph)
{
    Ref<UIInput> field = Field(Validation::Integer);
    field->inputType = UIInput::InputType::Password;
    // Validation comes before masking: the "a" is dropped, so four stars stand for "1234".
    field->SetValue(Text(u"12a34"));
    EXPECT_EQ(Narrow(field->value), "1234");
    EXPECT_EQ(Narrow(field->label->GetText()), "****");
    // Clearing the table removes the star glyph, and "-" is the one glyph added back. The label is
    // refreshed by hand because the value did not change.
    font->fontData->Clear();
    AddGlyph(u'-', 10);
    field->UpdateLabel();
    EXPECT_EQ(Narrow(field->label->GetText()), "----");
}

TEST_F(UIInputs, ACutSingleLineFieldScrollsToTheCaretAndSwitchesItsLabelsPivotColumn)
{
    Ref<UIInput> field = Field(Validation::None, 0, 100);
    field->SetSelected(true);
    field->Insert(Text(u"abcdefghijklmno"));
    // Fifteen letters of 10 need 150 in a label 100 wide. The caret is at the end, so the last ten
    // are drawn and the start is 15 - 10 = 5. The right pivot keeps that end in view.
    EXPECT_EQ(UIInput::drawStart, 5) << "ten letters fit 100";
    EXPECT_EQ(Narrow(field->label->GetText()), "fghijklmno");
    EXPECT_EQ(field->label->GetPivot(), Pivot::Right);
    // Both ends of the selection go to 0, so the caret is at the front. Drawing starts at the
    // first letter, and the label receives the full text, cutting the overflow at the right
    // itself.
    field->SetCursorPosition(0);
    field->SetSelectionStart(0);
    EXPECT_EQ(UIInput::drawStart, 0);
    EXPECT_EQ(field->label->GetPivot(), Pivot::Left);
    EXPECT_EQ(Narrow(field->label->GetText()), "abcdefghijklmno");
    field->SetSelected(false);
    EXPECT_EQ(field->label->GetPivot(), Pivot::Left);
}

TEST_F(UIInputs, TheCaretBlinksHalfASecondOnAndHalfASecondOff)
{
    Ref<UIInput> field = Field();
    field->hideInput = true; // the keyboard's box hides, so the field draws its own caret
    field->SetSelected(true);
    Frame(); // the keyboard opens on the frame after the selection
    Frame();
    ASSERT_FALSE(field->caret.IsNull());
    std::vector<bool> shown;
    for (int i = 0; i < 10; ++i)
    {
        // At steps of 0.2 s the caret goes off at 0.6, comes back at 1.2 and goes off again at
        // 1.8. The next 0.5 s counts from the frame that flipped: 0.6 + 0.5 = 1.1, first reached
        // at 1.2.
        Frame({}, 0.2);
        shown.push_back(field->caret->get_enabled());
    }
    EXPECT_EQ(shown, (std::vector<bool>{true, true, false, false, false, true, true, true, false, false}))
        << "each state holds 0.5 s and flips on the first frame after";
    // The last frame above left the caret off, so seeing it now is due to the insertion and not to
    // the timer.
    field->Insert(Text(u"a"));
    EXPECT_TRUE(field->caret->get_enabled()) << "a change shows the caret again";
}

TEST_F(UIInputs, AHiddenKeyboardBoxInsertsTypedTextAtTheCaretAndResetsThePlaceholder)
{
    Ref<UIInput> field = Field();
    field->hideInput = true;
    field->SetSelected(true);
    EXPECT_TRUE(FakeKeyboard::opened.empty()) << "not on the frame of the selection";
    Frame();
    ASSERT_EQ(FakeKeyboard::opened.size(), 1u);
    EXPECT_EQ(FakeKeyboard::opened[0], "0 00 |") << "the box holds the placeholder";
    // What follows the placeholder is the newly typed text. The field inserts it at its own caret
    // and puts the box back to "|", so the next frame does not insert it twice.
    FakeKeyboard::text = "|a";
    Frame();
    EXPECT_EQ(Narrow(field->value), "a");
    EXPECT_EQ(FakeKeyboard::text, "|");
    FakeKeyboard::text = "|bc";
    Frame();
    EXPECT_EQ(Narrow(field->value), "abc");
    // An empty box means that the placeholder itself was deleted. With "abc" and the caret at 3
    // this removes "c".
    FakeKeyboard::text = "";
    Frame();
    EXPECT_EQ(Narrow(field->value), "ab") << "a deleted placeholder deletes before the caret";
    EXPECT_EQ(field->selectionEnd, 2);
}

TEST_F(UIInputs, AKeyboardThatFinishesSubmitsOnceStoresTheValueAndDeselects)
{
    Ref<UIInput> field = Field(Validation::Name, 12);
    field->savedAs = Text(u"name");
    OnChange(field, WidgetKit::EventDelegate::Handler::Bind<&RecordChange>());
    WidgetKit::EventDelegate::Add(field->onSubmit, WidgetKit::EventDelegate::Handler::Bind<&RecordSubmit>());
    field->SetSelected(true);
    Frame();
    Frame();
    ASSERT_EQ(FakeKeyboard::opened.size(), 1u);
    // With the box visible, its text stands for the whole value and not for an insertion. The
    // validated form is written back to the keyboard.
    FakeKeyboard::text = "john smith";
    Frame();
    EXPECT_EQ(Narrow(field->value), "John Smith");
    EXPECT_EQ(FakeKeyboard::text, "John Smith") << "the keyboard shows the validated text";
    FakeKeyboard::done = true;
    // The first frame sees the finished keyboard. The second shows that the submission is not
    // repeated while the done flag is still set.
    Frame();
    Frame();
    EXPECT_EQ(s_Changes, (std::vector<std::string>{"John Smith"}));
    EXPECT_EQ(s_Submits, (std::vector<std::string>{"John Smith"}));
    EXPECT_FALSE(field->IsSelected());
    // The submission stores the value under the field's key, and the label keeps showing it after
    // the field is deselected.
    EXPECT_EQ(Narrow(PlayerPrefs::GetString(Text(u"name"))), "John Smith");
    EXPECT_EQ(Narrow(field->label->GetText()), "John Smith");
}

// Stands in for the navigation hook and notes the pair of objects in the list of changes, which
// this test does not otherwise use.
void AddNavigation(const Ref<GameObject>& object, const Ref<GameObject>& target)
{
    s_Changes.push_back(Narrow(object->get_name()) + " down " + Narrow(target->get_name()));
}

TEST_F(UIInputs, TheTabTargetMovesIntoKeyNavigationAtStart)
{
    // The hook table is global; TearDown puts the default back.
    WidgetKit::GetControlHooks().addKeyNavigationDown = &AddNavigation;
    Ref<UIInput> field = Field();
    field->selectOnTab = Object("Next");
    Frame();
    EXPECT_EQ(s_Changes, (std::vector<std::string>{"Field down Next"}));
    // The field clears its target once the hook has received it, so navigation alone holds the
    // link from then on.
    EXPECT_TRUE(field->selectOnTab.IsNull());
}

} // namespace
