/*
 * Drives a text input field along its two ways of editing: key events taken from a queue, and an
 * on-screen keyboard whose whole text the field reads back. The base fixture builds a field with a
 * label and records each announced change in a global list; a derived fixture adds a fake shell
 * keyboard. Key tests queue events and then call OnSelectionUpdated, which consumes them, while
 * keyboard tests set the fake's text or flags and then call LateUpdate. Editing has to be on in
 * both cases, either through Focus or by setting the field's flag directly. Layout numbers rest on
 * letters 10 pixels wide in a label of 50.
 */
#include "Tests/Scripts/EngineUI/TextFixture.h"

#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/Input/GUIEventManager.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Platform/iOS/ShellCallbacks.h"
#include "Runtime/Platform/iOS/ShellKeyboard.h"
#include "Scripts/EngineAPI/GUI/GUIUtility.h"
#include "Scripts/EngineUI/Core/InputField.h"
#include "Scripts/EngineUI/EventSystem/EventDispatch.h"
#include "Scripts/EngineUI/EventSystem/EventSystem.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using calvex::Ref;
using calvex::String;
using OrvelEngine::Vector2;
using OrvelEngine::UI::InputContentKind;
using OrvelEngine::UI::InputField;
using OrvelEngine::UI::InputKind;
using OrvelEngine::UI::InputLineMode;
using OrvelEngine::UI::InputValidation;

// Global because the listener is bound as a plain function and has no object to write to. SetUp
// clears it, and so do tests that want to count only the changes after a certain point.
std::vector<std::string> g_Changes;
void RecordChange(Ref<calvex::MObject> text)
{
    // The cast is unchecked and relies on the event passing a string. A null is recorded under its
    // own mark so that it can't pass for an empty text.
    g_Changes.push_back(text == nullptr ? "<null>" : static_cast<String*>(text.Get())->ToUtf8());
}

std::string Utf8(const Ref<String>& s)
{
    return s == nullptr ? "<null>" : s->ToUtf8();
}

// A field 200 x 30 with a label of the fixture's font (letters 10 px wide) 50 px wide inside it.
class InputFieldTests : public TextFixture
{
protected:
    void SetUp() override
    {
        TextFixture::SetUp();
        // The composition string the positions add comes from the input manager.
        m_Input = static_cast<InputManager*>(Object::RegisterWithNewInstanceID(
            ProduceObject<InputManager>(kMemBaseObject, kCreationModeNormal)));
        // The input manager is in its slot before the field exists, because the field's position
        // code reads the composition string from it.
        GetManagerTable().SetManager(kInputManagerSlot, m_Input);
        g_Changes.clear();
        Ref<OrvelEngine::GameObject> object = ElementObject("Field", m_Canvas);
        m_Label = MakeText("", object);
        m_Label->get_rectTransform()->set_sizeDelta(Vector2{50.0f, 30.0f});
        m_Field = AddUI<InputField>(object, "InputField");
        m_Field->set_label(m_Label);
        m_Field->get_onValueChanged()->AddListener(
            OrvelEngine::UI::ValueChangedEvent::Callback::Bind<&RecordChange>());
        // The event queue is shared by the whole process, so keys left over from another test
        // would reach this field.
        GetGUIEventManager().Clear();
    }
    void TearDown() override
    {
        GetGUIEventManager().Clear();
        // The base is torn down while the input manager is still in its slot; only then is the
        // slot emptied.
        TextFixture::TearDown();
        GetManagerTable().SetManager(kInputManagerSlot, nullptr);
    }
    void SetText(const char* text) { m_Field->set_text(calvex::NewString(text)); }
    std::string Text() { return Utf8(m_Field->get_text()); }
    // Each character validated at the end of the text as typing adds it.
    std::string Typed(InputValidation validation, const char* start, const char* keys)
    {
        m_Field->set_validation(validation);
        SetText(start);
        for (const char* k = keys; *k != 0; ++k)
        {
            m_Field->set_caret(m_Field->get_text()->Length());
            // ValidateChar only decides: it returns the character to insert, which may differ from
            // the one typed, or 0 to drop it. Adding the result to the text is left to this loop,
            // and the caret is first put at the end so that it agrees with the position passed in.
            const char16_t c = m_Field->ValidateChar(m_Field->get_text(), m_Field->get_text()->Length(), *k);
            if (c != 0)
                SetText((Text() + static_cast<char>(c)).c_str());
        }
        return Text();
    }
    // Only puts the key in the queue; nothing happens until OnSelectionUpdated runs. Keys without
    // a character of their own, such as the arrows, leave it at 0.
    static void QueueKey(uint16_t keyCode, uint16_t character = 0, int32_t modifiers = 0)
    {
        InputEvent event;
        event.type = InputEvent::kKeyDown;
        event.keyCode = keyCode;
        event.character = character;
        event.modifiers = modifiers;
        GetGUIEventManager().QueueEvent(event);
    }

    InputManager* m_Input = nullptr;
    Ref<OrvelEngine::UI::Text> m_Label;
    Ref<InputField> m_Field;
};

TEST_F(InputFieldTests, ValidationOfEachKind)
{
    struct Case
    {
        InputValidation validation;
        const char* start;
        const char* keys;
        const char* want;
    };
    // A few rows traced: after "12" the minus is not at the start, the point and the letter are no
    // digits, so only 3 is added. After "Ann" the first space is kept, the second dropped, and the
    // b becomes a capital because it begins a word. The email row loses its second @ and the
    // second of two points in a row.
    const Case cases[] = {
        {InputValidation::WholeNumber, "", "-12", "-12"},
        {InputValidation::WholeNumber, "12", "-.a3", "123"},
        {InputValidation::DecimalNumber, "1", ".5.", "1.5"},
        {InputValidation::LettersDigits, "", "aZ9 _-\xc3", "aZ9"},
        {InputValidation::PersonName, "", "john smith", "John Smith"},
        {InputValidation::PersonName, "Jo", "X", "Jox"},
        {InputValidation::PersonName, "Ann", "  b", "Ann B"},
        {InputValidation::PersonName, "O", "''x", "O'x"},
        {InputValidation::EmailText, "", "a@b@c..d!", "a@bc.d!"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Typed(c.validation, c.start, c.keys), c.want) << c.start << " + " << c.keys;

    // These calls pass a position other than the end of the text, which Typed never does.
    m_Field->set_validation(InputValidation::WholeNumber);
    SetText("-5");
    m_Field->set_caret(0);
    EXPECT_EQ(m_Field->ValidateChar(m_Field->get_text(), 0, u'-'), 0) << "a second leading minus";
    EXPECT_EQ(m_Field->ValidateChar(m_Field->get_text(), 0, u'7'), 0) << "nothing goes before the minus";
    SetText("12");
    m_Field->set_caret(1);
    EXPECT_EQ(m_Field->ValidateChar(m_Field->get_text(), 1, u'-'), 0) << "a minus inside";
    // While it was enabled the field would have dropped an x as not being a digit; disabled, it
    // hands the character back unchanged.
    m_Field->set_enabled(false);
    EXPECT_EQ(m_Field->ValidateChar(m_Field->get_text(), 1, u'x'), u'x')
        << "a disabled field validates nothing";
}

TEST_F(InputFieldTests, ContentKindsSetTheirFieldsAndOtherChangesMakeThemCustom)
{
    m_Field->set_contentKind(InputContentKind::PinCode);
    EXPECT_EQ(m_Field->get_lineMode(), InputLineMode::OneLine);
    EXPECT_EQ(m_Field->get_inputType(), InputKind::Masked);
    EXPECT_EQ(m_Field->get_keyboardType(), 4);
    EXPECT_EQ(m_Field->get_validation(), InputValidation::WholeNumber);
    // Changing one setting by hand moves the kind to Custom but must not touch the others, which
    // still hold what PinCode gave them.
    m_Field->set_inputType(InputKind::Plain);
    EXPECT_EQ(m_Field->get_contentKind(), InputContentKind::Custom);
    EXPECT_EQ(m_Field->get_keyboardType(), 4) << "the rest is kept";
    EXPECT_EQ(m_Field->get_validation(), InputValidation::WholeNumber);

    m_Field->set_contentKind(InputContentKind::PersonName);
    m_Field->set_lineMode(InputLineMode::MultiLineNewlineOnReturn);
    EXPECT_EQ(m_Field->get_contentKind(), InputContentKind::Custom);
    // Unlike PersonName above, Plain is not tied to one line mode, so setting the mode leaves the
    // kind as it is.
    m_Field->set_contentKind(InputContentKind::Plain);
    m_Field->set_lineMode(InputLineMode::OneLine);
    EXPECT_EQ(m_Field->get_contentKind(), InputContentKind::Plain);

    // A negative limit is stored as 0, which stands for no limit.
    m_Field->set_characterLimit(-3);
    EXPECT_EQ(m_Field->get_characterLimit(), 0);
}

TEST_F(InputFieldTests, WordMovesBackspaceAtTheStartAndASelectionBeyondANewText)
{
    SetText("ab cd.ef");
    struct Move
    {
        int32_t from;
        bool right;
        int32_t want;
    };
    // The text has c at 3, the point at 5 and 8 characters in all. From 1 a move right goes past
    // the space to 3, from 6 it finds no further word and stops at the end, 8. From 4 or 5 a move
    // left goes back to the start of "cd" at 3.
    for (const Move& m : {Move{1, true, 3}, Move{5, false, 3}, Move{6, true, 8}, Move{7, true, 8},
                          Move{1, false, 0}, Move{4, false, 3}})
    {
        m_Field->set_caret(m.from);
        if (m.right)
            m_Field->MoveRight(false, true);
        else
            m_Field->MoveLeft(false, true);
        EXPECT_EQ(m_Field->get_caret(), m.want) << m.from << (m.right ? " right" : " left");
        // The anchor follows the caret, so a word move without shift leaves no selection.
        EXPECT_EQ(m_Field->get_selectionAnchor(), m.want);
    }

    m_Field->set_caret(0);
    g_Changes.clear();
    QueueKey(8);
    // Setting the flag directly turns on key handling without a focus request or a late update.
    m_Field->m_Editing = true;
    m_Field->OnSelectionUpdated(nullptr);
    EXPECT_EQ(Text(), "ab cd.ef");
    EXPECT_TRUE(g_Changes.empty()) << "backspace at 0 announces nothing";

    // A selection whose focus lies past a shorter new text stays within it.
    m_Field->set_selectionAnchor(0);
    m_Field->set_selectionFocus(8);
    SetText("xy");
    EXPECT_LE(m_Field->get_selectionFocus(), 2);
    EXPECT_EQ(Utf8(m_Field->SelectedText()), "xy");
    m_Field->DeleteSelection();
    EXPECT_EQ(Utf8(m_Field->m_Value), "");
}

TEST_F(InputFieldTests, TheKeyTableOnTheInPlacePath)
{
    SetText("abc def");
    m_Field->m_Editing = true;
    // This is the text escape must bring back. It differs from the field's text so that a restore
    // can be told from a plain end of editing.
    m_Field->m_TextBeforeEditing = calvex::NewString("before");
    const int32_t ctrl = 2, shift = 1;

    // Selecting everything puts the anchor at the end and the focus at the start, so the anchor is
    // 7 and the focus 0.
    QueueKey('a', 'a', ctrl);
    m_Field->OnSelectionUpdated(nullptr);
    EXPECT_EQ(m_Field->get_selectionAnchor(), 7);
    EXPECT_EQ(m_Field->get_selectionFocus(), 0);
    QueueKey('c', 'c', ctrl);
    m_Field->OnSelectionUpdated(nullptr);
    EXPECT_EQ(Utf8(OrvelEngine::GUIUtility::get_systemCopyBuffer()), "abc def");

    // The copy from a masked field replaces the earlier "abc def" with an empty text; the old
    // contents do not stay in the buffer.
    m_Field->set_inputType(InputKind::Masked);
    QueueKey('c', 'c', ctrl);
    m_Field->OnSelectionUpdated(nullptr);
    EXPECT_EQ(Utf8(OrvelEngine::GUIUtility::get_systemCopyBuffer()), "") << "a masked field copies nothing";
    QueueKey('c', 'c', ctrl | shift);
    m_Field->OnSelectionUpdated(nullptr);
    EXPECT_EQ(Utf8(OrvelEngine::GUIUtility::get_systemCopyBuffer()), "") << "ctrl-shift-c is no copy";

    // One update works through all three keys in order: home puts both ends at 0, shift-end moves
    // the focus to 7 and shift-left takes it back to 6.
    QueueKey(278);           // home
    QueueKey(279, 0, shift); // shift-end: the focus moves
    QueueKey(276, 0, shift); // shift-left
    m_Field->OnSelectionUpdated(nullptr);
    EXPECT_EQ(m_Field->get_selectionAnchor(), 0);
    EXPECT_EQ(m_Field->get_selectionFocus(), 6);
    // The selection covers characters 0 to 6, "abc de", so only the f is left.
    QueueKey(127); // delete removes the selection
    m_Field->OnSelectionUpdated(nullptr);
    EXPECT_EQ(Text(), "f");
    // Deleting left the caret at 0, where backspace does nothing, so it first has to step past the
    // f.
    QueueKey(275); // right
    QueueKey(8);   // backspace
    m_Field->OnSelectionUpdated(nullptr);
    EXPECT_EQ(Text(), "");

    g_Changes.clear();
    QueueKey(27); // escape: cancelled, editing ends, the text before editing comes back
    QueueKey(8);  // left in the queue: the loop stops at the end of editing
    m_Field->OnSelectionUpdated(nullptr);
    EXPECT_TRUE(m_Field->get_cancelled());
    EXPECT_FALSE(m_Field->get_editing());
    EXPECT_EQ(Text(), "before");
    EXPECT_EQ(g_Changes, std::vector<std::string>{"before"});
    EXPECT_EQ(GetGUIEventManager().GetEventCount(), 1);

    // The backspace left over above would otherwise be handled as the first key of the next edit.
    GetGUIEventManager().Clear();
    m_Field->m_Editing = true;
    m_Field->set_lineMode(InputLineMode::MultiLineNewlineOnReturn);
    QueueKey(13, 13);
    m_Field->OnSelectionUpdated(nullptr);
    EXPECT_TRUE(m_Field->get_editing()) << "return makes a new line there";
    m_Field->set_lineMode(InputLineMode::OneLine);
    QueueKey(271);
    m_Field->OnSelectionUpdated(nullptr);
    EXPECT_FALSE(m_Field->get_editing()) << "keypad enter ends a one-line edit";
}

TEST_F(InputFieldTests, TheLabelShowsAMaskedOrComposedWindowOfTheText)
{
    // Masking changes only what the label shows, one sign for each character; going back to Plain
    // shows the same text again.
    m_Field->set_inputType(InputKind::Masked);
    SetText("abc");
    EXPECT_EQ(Utf8(m_Label->get_text()), "***");
    m_Field->set_inputType(InputKind::Plain);
    m_Field->set_asteriskChar(u'#');
    EXPECT_EQ(Utf8(m_Label->get_text()), "abc");

    // Ten letters of 10 px in a 50 px label: the window follows the focus.
    SetText("ABCDEFGHIJ");
    m_Field->m_Editing = true;
    struct Step
    {
        int32_t focus, start, end;
    };
    // The steps run in this order because each starts from the window the one before left behind.
    // Focus 6 lies past the end at 5, so the window moves on to 1 to 6. Focus 3 is inside that and
    // moves nothing. Focus 0 lies before the start and pulls the window back to 0 to 5.
    for (const Step& s : {Step{0, 0, 5}, Step{5, 0, 5}, Step{6, 1, 6}, Step{3, 1, 6}, Step{0, 0, 5}})
    {
        m_Field->set_caret(s.focus);
        m_Field->UpdateLabelText();
        EXPECT_EQ(m_Field->m_WindowStart, s.start) << s.focus;
        EXPECT_EQ(m_Field->m_WindowEnd, s.end) << s.focus;
    }
    EXPECT_EQ(Utf8(m_Label->get_text()), "ABCDE");

    // The full layout wraps the ten letters at the label's width: two lines of five.
    const Ref<OrvelEngine::TextGenerator> g = m_Field->get_fullGenerator();
    ASSERT_EQ(g->get_lineCount(), 2);
    EXPECT_EQ(InputField::LineOfCharacter(3, g), 0);
    EXPECT_EQ(InputField::LineOfCharacter(7, g), 1);
    EXPECT_EQ(InputField::LineOfCharacter(70, g), 1);
    EXPECT_EQ(InputField::LineEndChar(g, 0), 5);
    EXPECT_EQ(InputField::LineEndChar(g, 1), g->GetVisibleCharacterCount());
    EXPECT_EQ(InputField::LineFirstChar(g, 9), 5) << "lines beyond the last are the last";
    EXPECT_EQ(InputField::LineFirstChar(g, -1), 0);
}

// The shell's keyboard as the user drives it: what the field writes back, and what it last opened with.
struct FakeKeyboard
{
    // The state is static because the shell takes plain function pointers, and lambdas without
    // captures can reach nothing else. It outlives a test, so the fixture's SetUp resets what the
    // tests depend on.
    static inline std::string text;
    static inline std::string opened;
    static inline bool active = false, done = false, canceled = false;
    static const ShellKeyboardFunctions& Functions()
    {
        // The entries are matched to the members of the table by position, so their order must
        // follow its declaration. The table is static and stays valid for as long as the shell
        // callbacks point to it.
        static constexpr ShellKeyboardFunctions kFunctions{
            [](uint32_t type, bool autocorrection, bool multiline, bool secure, bool, const char* initial,
               const char*)
            {
                // Records the keyboard type, a space, then one digit each for autocorrection,
                // multi-line and secure. "0 010" is thus type 0 with only multi-line on.
                opened = std::to_string(type) + " " + std::to_string(autocorrection) +
                         std::to_string(multiline) + std::to_string(secure);
                text = initial != nullptr ? initial : "";
                active = true;
            },
            [] {},
            [] { active = false; },
            [](const char* value) { text = value != nullptr ? value : ""; },
            [] { return text; },
            [] { return active; },
            [] { return done; },
            [] { return canceled; },
            [](bool) {},
        };
        return kFunctions;
    }
};

// Installs the fake keyboard through the shell callbacks, so that a field gaining focus opens it.
class InputFieldKeyboardTests : public InputFieldTests
{
protected:
    void SetUp() override
    {
        InputFieldTests::SetUp();
        FakeKeyboard::text.clear();
        // Flags left set by an earlier test would end the next edit in its first update.
        FakeKeyboard::active = FakeKeyboard::done = FakeKeyboard::canceled = false;
        ShellCallbacks callbacks;
        callbacks.keyboard = &FakeKeyboard::Functions();
        SetShellCallbacks(callbacks);
    }
    void TearDown() override
    {
        // The field is torn down while the fake is still installed; the callbacks are cleared
        // after that.
        InputFieldTests::TearDown();
        SetShellCallbacks(ShellCallbacks{});
    }
    // Needs a field that is not being edited. BeginEditing only asks for the focus, and LateUpdate
    // grants it and opens the keyboard. The recorded changes are cleared last, so a test sees only
    // those made by its own typing. A failed assertion returns from this helper alone, not from
    // the test that called it.
    void Focus()
    {
        m_Field->BeginEditing();
        EXPECT_FALSE(m_Field->get_editing()) << "focus comes with the next late update";
        m_Field->LateUpdate();
        ASSERT_TRUE(m_Field->get_editing());
        g_Changes.clear();
    }
    // Replaces the whole text of the keyboard, as the field reads it whole, and gives the field
    // one update to take it in.
    void Type(const char* text)
    {
        FakeKeyboard::text = text;
        m_Field->LateUpdate();
    }
};

TEST_F(InputFieldKeyboardTests, TheKeyboardsTextIsValidatedLimitedAndWrittenBack)
{
    // The kind is set before the focus, since the keyboard type is handed over when the keyboard
    // opens.
    m_Field->set_contentKind(InputContentKind::WholeNumber);
    m_Field->set_characterLimit(5);
    Focus();
    EXPECT_EQ(FakeKeyboard::opened, "4 000") << "the number pad, no autocorrection, one line, not secure";
    Type("12a3");
    EXPECT_EQ(Text(), "123");
    EXPECT_EQ(FakeKeyboard::text, "123") << "the keyboard shows the validated text";
    EXPECT_EQ(m_Field->get_caret(), 3);
    Type("1234567");
    EXPECT_EQ(Text(), "12345");
    EXPECT_EQ(FakeKeyboard::text, "12345");
    // There is one change for each update and not for each character, and it carries the text
    // after validation and the limit.
    EXPECT_EQ(g_Changes, (std::vector<std::string>{"123", "12345"}));
    m_Field->set_characterLimit(3);
    Type("98765");
    EXPECT_EQ(Text(), "987");

    // The user's done flag is noticed in the next update, which ends the edit and keeps the text.
    FakeKeyboard::done = true;
    m_Field->LateUpdate();
    EXPECT_FALSE(m_Field->get_editing());
    EXPECT_FALSE(FakeKeyboard::active) << "the keyboard closes with the edit";
    EXPECT_EQ(Text(), "987");
}

// The field's press and deselect handlers are its selectable base's: a press on the label reaches it
// through the event dispatch and the keyboard opens in that frame's late update, before any click; a
// deselect sent to the field closes it.
TEST_F(InputFieldKeyboardTests, APressOnTheLabelOpensTheKeyboardInThatFramesLateUpdate)
{
    using namespace OrvelEngine::UI;
    const Ref<PointerEventRecord> press = calvex::New<PointerEventRecord>(Ref<EventSystem>());
    press->pressedButton = PointerButton::Left;
    // The label doesn't handle the press itself, so it travels up to the parent. The call returns
    // the object that handled it, which must be the field.
    EXPECT_EQ(EventDispatch::SendUpHierarchy<IPointerPressedHandler>(m_Label->get_gameObject(), press,
                                                                     &EventDispatch::pointerPressed),
              m_Field->get_gameObject());
    // The press alone opens nothing; it leaves a request for the next late update.
    EXPECT_FALSE(FakeKeyboard::active);
    m_Field->LateUpdate();
    EXPECT_TRUE(m_Field->get_editing());
    EXPECT_TRUE(FakeKeyboard::active);

    EXPECT_TRUE(EventDispatch::Send<IDeselectedHandler>(m_Field->get_gameObject(), press,
                                                        &EventDispatch::deselected));
    EXPECT_FALSE(m_Field->get_editing());
    EXPECT_FALSE(FakeKeyboard::active);
}

TEST_F(InputFieldKeyboardTests, LineModesCancelAndReadOnly)
{
    m_Field->set_lineMode(InputLineMode::MultiLineNewlineOnReturn);
    Focus();
    EXPECT_EQ(FakeKeyboard::opened, "0 010");
    Type("ab\rcd");
    EXPECT_EQ(Text(), "ab\ncd") << "a carriage return is a new line";
    // The edit is ended by hand because Focus expects a field that is not being edited.
    m_Field->EndEditing();

    m_Field->set_lineMode(InputLineMode::MultiLineEndsOnReturn);
    SetText("");
    Focus();
    // The line feed ends the edit at once, so the z behind it is lost as well.
    Type("xy\nz");
    EXPECT_EQ(Text(), "xy") << "the new line submits and is not kept";
    EXPECT_FALSE(m_Field->get_editing());

    // Cancelling brings back the text from before the edit, with a change and the end of editing.
    SetText("keep");
    m_Field->set_lineMode(InputLineMode::OneLine);
    Focus();
    Type("gone");
    // A cancelled keyboard reports both flags. The field must look at the cancel, or it would
    // accept "gone" as a finished text.
    FakeKeyboard::done = FakeKeyboard::canceled = true;
    m_Field->LateUpdate();
    EXPECT_TRUE(m_Field->get_cancelled());
    EXPECT_EQ(Text(), "keep");
    EXPECT_EQ(g_Changes, (std::vector<std::string>{"gone", "keep"}));

    // With the flags still set, the next edit would end in its first update.
    FakeKeyboard::done = FakeKeyboard::canceled = false;
    m_Field->set_readOnly(true);
    Focus();
    Type("typed");
    EXPECT_EQ(Text(), "keep");
    EXPECT_EQ(FakeKeyboard::text, "keep") << "a read-only field writes its text back";
}

// The last text typed before the edit ends is validated and limited as the rest of typing: before a
// submitting line feed, and as the keyboard closes without reporting done (it keeps its text).
TEST_F(InputFieldKeyboardTests, TextTypedAsTheEditEndsKeepsTheLimitAndTheValidation)
{
    struct Case
    {
        InputContentKind kind;
        InputLineMode mode;
        int32_t limit;
        // True if the keyboard goes inactive in the same update that brings the last text; false
        // if the typed line feed ends the edit.
        bool closes;
        const char* typed;
        const char* want;
    };
    // In the first row the limit of 3 cuts "abcdef" to "abc" and the line feed still submits,
    // although it lies past the limit. The last two rows differ in the limit alone: 3 cuts the
    // text, 0 leaves it whole.
    const Case cases[] = {
        {InputContentKind::Plain, InputLineMode::MultiLineEndsOnReturn, 3, false, "abcdef\nx", "abc"},
        {InputContentKind::WholeNumber, InputLineMode::OneLine, 0, true, "1a2b", "12"},
        {InputContentKind::Plain, InputLineMode::OneLine, 3, true, "abcdef", "abc"},
        {InputContentKind::Plain, InputLineMode::OneLine, 0, true, "kept", "kept"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.typed);
        m_Field->set_contentKind(c.kind);
        m_Field->set_lineMode(c.mode);
        m_Field->set_characterLimit(c.limit);
        SetText("");
        Focus();
        // Cleared after Focus, which opened the keyboard, and before Type, so that one update
        // finds both the new text and the closed keyboard.
        if (c.closes)
            FakeKeyboard::active = false;
        Type(c.typed);
        EXPECT_FALSE(m_Field->get_editing());
        EXPECT_EQ(Text(), c.want);
    }
}

// The keyboard's text is validated in one pass: 10,000 digits make a few strings, not a copy of the text
// so far for each character (100 MB until the frame's end).
TEST_F(InputFieldKeyboardTests, ValidatingALongKeyboardTextCopiesNoTextPerCharacter)
{
    m_Field->set_contentKind(InputContentKind::WholeNumber);
    Focus();
    // Counted after the focus, so that opening the keyboard isn't included. Queued and live
    // objects are added up, so an object counts in either state.
    const size_t before = calvex::Heap::QueuedObjectCount() + calvex::Heap::LiveObjectCount();
    Type(std::string(10000, '7').c_str());
    EXPECT_EQ(m_Field->get_text()->Length(), 10000);
    // One string for each character would add some 10,000 objects; 200 leaves room for the few
    // that one pass needs.
    EXPECT_LT(calvex::Heap::QueuedObjectCount() + calvex::Heap::LiveObjectCount(), before + 200);
}

TEST_F(InputFieldKeyboardTests, AFieldMadeNonInteractableClosesItsKeyboardWhenTheEditEnds)
{
    Focus();
    Type("abc");
    // The field stops being interactable while its keyboard is open, so ending the edit must close
    // the keyboard without asking whether the field can still be used.
    m_Field->set_interactable(false);
    m_Field->EndEditing();
    EXPECT_FALSE(m_Field->get_editing());
    EXPECT_FALSE(FakeKeyboard::active) << "no keyboard is left open without an owner";
    EXPECT_EQ(m_Field->m_Keyboard.Get(), nullptr);
}

// The caret and selection meshes, read back through a helper loaded from the field's mesh.
std::vector<OrvelEngine::UIVertex> CaretMesh(const Ref<InputField>& field)
{
    // Fills the mesh at once from the field's present state, so a test can change the field and
    // look again without another canvas pass. The result is empty when neither a caret nor a
    // selection is drawn.
    field->FillCaretMesh(field->get_caretMesh());
    const Ref<OrvelEngine::UI::VertexHelper> helper =
        calvex::New<OrvelEngine::UI::VertexHelper>(field->get_caretMesh());
    std::vector<OrvelEngine::UIVertex> vertices(static_cast<size_t>(helper->vertexCount()));
    for (int32_t i = 0; i < helper->vertexCount(); ++i)
        helper->ReadVertex(vertices[static_cast<size_t>(i)], i);
    helper->Dispose();
    return vertices;
}

TEST_F(InputFieldKeyboardTests, TheCaretObjectSitsBehindTheLabelAndDrawsOnlyWhenTheFieldDrawsIt)
{
    SetText("AB");
    // A rate of 0 keeps the caret steadily visible, so the checks don't depend on the time.
    m_Field->set_blinkRate(0.0f);
    Focus();
    RunCanvasPass();
    EXPECT_EQ(m_Field->m_CaretRenderer.Get(), nullptr) << "the keyboard shows its own line: no caret object";

    // With the mobile input hidden the field has to draw its own caret. The rebuild request makes
    // the next canvas pass create the object for it.
    m_Field->set_hideMobileInput(true);
    m_Field->RequestCaretRebuild();
    RunCanvasPass();
    ASSERT_NE(m_Field->m_CaretRenderer.Get(), nullptr);
    const Ref<OrvelEngine::GameObject> caret = m_Field->m_CaretRect->get_gameObject();
    EXPECT_EQ(Utf8(caret->get_name()), "Field caret");
    // Siblings are drawn in their order, so the first child lies behind the label.
    EXPECT_EQ(m_Field->get_transform()->GetChild(0).Get(), m_Field->m_CaretRect->get_transform().Get())
        << "drawn behind the label";
    EXPECT_FALSE(m_Field->m_BlinkRunning) << "rate 0: always shown, no routine";
    EXPECT_TRUE(m_Field->m_CaretShown);

    const std::vector<OrvelEngine::UIVertex> quad = CaretMesh(m_Field);
    ASSERT_EQ(quad.size(), 4u);
    // In these quads corners 0 and 1 are the left and right ends of the same edge, so their
    // distance is the caret's thickness.
    EXPECT_NEAR(quad[1].position.x - quad[0].position.x, 1.0f, 1e-4f) << "one pixel thick";
    const float left = m_Label->get_rectTransform()->get_rect().x;
    // Two letters of 10 pixels put the caret at 20 from the label's left edge, give or take its
    // own thickness.
    EXPECT_NEAR(quad[0].position.x - left, 20.0f, 1.0f) << "after the two letters";

    m_Field->set_blinkRate(0.85f);
    EXPECT_TRUE(m_Field->m_BlinkRunning) << "a blinking rate starts the routine";
    m_Field->EndEditing();
    EXPECT_TRUE(CaretMesh(m_Field).empty()) << "an unfocused field draws nothing";
}

TEST_F(InputFieldKeyboardTests, ASelectionOverThreeLinesDrawsARectanglePerLine)
{
    // Twice the usual height makes room for all three lines.
    m_Label->get_rectTransform()->set_sizeDelta(Vector2{50.0f, 60.0f});
    m_Field->set_lineMode(InputLineMode::MultiLineNewlineOnReturn);
    m_Field->set_hideMobileInput(true);
    SetText("ABCDEFGHIJKLMNO"); // three wrapped lines of five letters
    Focus();
    // Characters 2 to 12 cover 2 to 5 on the first line, 5 to 10 on the second and 10 to 12 on the
    // third. At 10 pixels a letter the rectangles run from 20 to 50, from 0 to 50 and from 0 to
    // 20.
    m_Field->set_selectionAnchor(2);
    m_Field->set_selectionFocus(12);
    m_Field->UpdateLabelText();
    RunCanvasPass();
    ASSERT_EQ(m_Label->get_drawGenerator()->get_lineCount(), 3);
    const std::vector<OrvelEngine::UIVertex> quads = CaretMesh(m_Field);
    // Three quads of four vertices, so the lines begin at index 0, 4 and 8.
    ASSERT_EQ(quads.size(), 12u);
    const float left = m_Label->get_rectTransform()->get_rect().x;
    EXPECT_NEAR(quads[0].position.x - left, 20.0f, 1e-3f) << "line 1 from the third letter";
    EXPECT_NEAR(quads[1].position.x - left, 50.0f, 1e-3f) << "to its end";
    EXPECT_NEAR(quads[5].position.x - quads[4].position.x, 50.0f, 1e-3f) << "the whole of line 2";
    EXPECT_NEAR(quads[9].position.x - quads[8].position.x, 20.0f, 1e-3f) << "line 3 up to the twelfth letter";
    // Index 2 and index 6 are the same corner of the first and the second rectangle.
    EXPECT_GT(quads[2].position.y, quads[6].position.y) << "each rectangle a line lower";
    EXPECT_EQ(quads[0].color.a, 192);
}

// Bad keyboard texts (an unpaired surrogate, controls, NUL, 10,000 characters) and a fixed stream of
// random keys and position writes under every content kind and line mode: positions and the visible
// window always stay within the text.
TEST_F(InputFieldKeyboardTests, BadTextsAndRandomKeysKeepEveryPositionInsideTheText)
{
    // Surrogates and NUL reach the field through its text; the keyboard hands over UTF-8.
    std::u16string bad = u"a";
    for (const char16_t c : {char16_t(0xD800), u'b', char16_t(0), u'x', char16_t(0xDFFF), char16_t(1)})
        bad.push_back(c);
    const std::string typed = std::string("a\x01\x7f\n\rx-.'@ ") + std::string(10000, '7');
    uint32_t seed = 12345;
    // A generator with a fixed seed gives the same steps in each run, so a failure can be
    // repeated. The state is unsigned, which makes its overflow a defined wrap, and the upper bits
    // are used, as the low bits of such a generator repeat quickly.
    const auto next = [&seed] { return seed = seed * 1103515245u + 12345u, (seed >> 16) & 0x7FFF; };
    // Holds the editing keys of the key table test, such as backspace, delete, home, end, return
    // and escape, and the codes of a, c, v and x, which act as commands with ctrl.
    const uint16_t keys[] = {8, 127, 278, 279, 97, 99, 118, 120, 276, 275, 273, 274, 13, 271, 27, 'q', 3, 9};
    for (int32_t kind = 0; kind <= 9; ++kind)
        for (int32_t mode = 0; mode <= 2; ++mode)
        {
            m_Field->set_contentKind(static_cast<InputContentKind>(kind));
            m_Field->set_lineMode(static_cast<InputLineMode>(mode));
            // Kinds 0, 3, 6 and 9 run without a limit, the others with 5 times their number, so
            // kind 1 allows 5 characters and kind 8 allows 40.
            m_Field->set_characterLimit(kind % 3 == 0 ? 0 : 5 * kind);
            m_Field->set_hideMobileInput(true);
            SetText("");
            Focus();
            m_Field->set_text(calvex::String::FromUtf16(bad));
            Type(typed.c_str());
            // The typed text contains a line feed, which ends the edit in a mode that submits on
            // return, so the focus may have to be taken again.
            if (!m_Field->get_editing())
                Focus();
            for (int32_t step = 0; step < 200; ++step)
            {
                const uint32_t r = next();
                // The values run from -10 to 29, so some lie before the text and, for a short
                // text, some lie past it. The setters must cope with both.
                if (r % 7 == 0)
                    m_Field->set_selectionAnchor(static_cast<int32_t>(r % 40) - 10);
                else if (r % 7 == 1)
                    m_Field->set_selectionFocus(static_cast<int32_t>(r % 40) - 10);
                else
                    QueueKey(keys[r % std::size(keys)], static_cast<uint16_t>(r & 0xFF),
                             static_cast<int32_t>(r % 16));
                // An escape or a return in the step before may have ended the edit; without this
                // the remaining keys would do nothing.
                m_Field->m_Editing = true;
                m_Field->OnSelectionUpdated(nullptr);
                // Read after the keys were handled, because they may have changed the text. The
                // fields are then checked directly, not through their getters, so a getter that
                // corrects its value can't hide a bad one.
                const int32_t length = m_Field->get_text()->Length();
                ASSERT_GE(m_Field->m_Anchor, 0);
                ASSERT_LE(m_Field->m_Anchor, length) << kind << " " << mode << " " << step;
                ASSERT_GE(m_Field->m_Focus, 0);
                ASSERT_LE(m_Field->m_Focus, length) << kind << " " << mode << " " << step;
                ASSERT_LE(0, m_Field->m_WindowStart);
                // An end below 0 is taken as 0, so a start of 0 is accepted with it.
                ASSERT_LE(m_Field->m_WindowStart, std::max(m_Field->m_WindowEnd, 0));
                ASSERT_LE(m_Field->m_WindowEnd, length);
                (void)m_Field->SelectedText();
            }
            RunCanvasPass();
            m_Field->EndEditing();
            // Keys still waiting after an edit ended early must not run into the next kind and
            // mode.
            GetGUIEventManager().Clear();
        }
}

// A drag on an overlay canvas puts the focus on the character under the pointer (the nearer edge), the
// anchor staying; a drag outside the label starts scrolling, which ends with the drag.
TEST_F(InputFieldTests, DraggingMovesTheFocusToTheCharacterUnderThePointer)
{
    SetText("ABCDE");
    RunCanvasPass();
    const Ref<OrvelEngine::UI::PointerEventRecord> record =
        calvex::New<OrvelEngine::UI::PointerEventRecord>(Ref<OrvelEngine::UI::EventSystem>());
    record->pressedButton = OrvelEngine::UI::PointerButton::Left;
    // On an overlay canvas world positions are screen pixels. The rect's x is measured from the
    // pivot, so adding it to the label's position gives the left edge on the screen.
    const OrvelEngine::Vector3 origin = m_Label->get_transform()->get_position();
    const float left = origin.x + m_Label->get_rectTransform()->get_rect().x;
    // The drag must be started first; this is what marks the field as dragging.
    m_Field->OnDragStarted(record);
    EXPECT_TRUE(m_Field->m_Dragging);
    // The third letter spans 20 to 30. At 27 the pointer is past its middle at 25, so the nearer
    // edge is the right one and the focus becomes 3.
    record->position = Vector2{left + 27.0f, origin.y};
    m_Field->OnDragged(record);
    EXPECT_EQ(m_Field->get_selectionFocus(), 3) << "past the middle of the third letter";
    EXPECT_EQ(m_Field->get_selectionAnchor(), 0);
    EXPECT_TRUE(record->get_isConsumed());
    EXPECT_FALSE(m_Field->m_DragOutside);
    // Far to the right of a label only 50 wide, at the same height.
    record->position = Vector2{left + 500.0f, origin.y};
    m_Field->OnDragged(record);
    EXPECT_TRUE(m_Field->m_DragOutside);
    EXPECT_TRUE(m_Field->m_DragScrolling);
    m_Field->OnDragEnded(record);
    EXPECT_FALSE(m_Field->m_Dragging);
}
} // namespace
