/*
 * Holds the value of a text field and turns typed characters, composition strings, on-screen
 * keyboard text and calls from other code into edits of it. Edits rebuild the text character by
 * character through the validation, then refresh the label and run onChange. Selecting the field
 * notes the frame; a later Update begins the editing, and from then on Update reads the keyboard
 * or the typed text and looks at Return last. The selected field, the field whose callback runs,
 * the keyboard and the scroll position are static, so all fields share one of each. GetValue,
 * SetValue and the default text's accessors call Init first, because Init takes the default text
 * from the label.
 */
#include "Scripts/WidgetKit/Core/UIInput.h"

#include "Scripts/EngineAPI/Core/Time.h"
#include "Scripts/EngineAPI/Input/Input.h"
#include "Scripts/EngineAPI/Platform/Application.h"
#include "Scripts/EngineAPI/Platform/PlayerPrefs.h"
#include "Scripts/EngineAPI/Platform/Screen.h"
#include "Scripts/WidgetKit/Core/ControlHooks.h"
#include "Scripts/WidgetKit/Core/KitTexts.h"
#include "Scripts/WidgetKit/Core/UICamera.h"
#include "Scripts/WidgetKit/Core/UILabel.h"
#include "Scripts/WidgetKit/Core/UITexture.h"
#include "Scripts/WidgetKit/Core/WidgetTools.h"

#include <algorithm>

using calvex::Ref;
using calvex::String;

// The field's value, editing, validation, keyboard and submission.
namespace WidgetKit
{
namespace
{
// The platform whose keyboard puts its own text in place of a space, and the ones with an on-screen keyboard.
constexpr int32_t kSpaceSwappingPlatform = 22;
constexpr int32_t kKeyboardPlatforms[] = {8, 11, 18, 19, 20, 21, 22};
constexpr char16_t kBackspace = 8;
constexpr int32_t kReturnKey = 13;
constexpr int32_t kKeypadEnterKey = 271;
constexpr int32_t kRightControlKey = 305;
constexpr int32_t kLeftControlKey = 306;
// Private-use codes some platforms give the arrow keys in typed text.
constexpr char16_t kFirstArrowCode = 0xF700;
constexpr char16_t kLastArrowCode = 0xF703;

// A null string reads as an empty text, so callers need no null check. The view points into the
// string object, so the Ref has to outlive it.
std::u16string_view View(const Ref<String>& text)
{
    return text.IsNull() ? std::u16string_view() : text->View();
}

Ref<String> Text(std::u16string_view text)
{
    return String::FromUtf16(text);
}

// Scans from the left and steps past each match, so text just put in is not searched again: "a" to
// "aa" in "aba" gives "aabaa". An empty from copies the text unchanged; matching it would leave i
// where it is and never end the loop.
std::u16string ReplaceAll(std::u16string_view text, std::u16string_view from, std::u16string_view to)
{
    std::u16string result;
    for (size_t i = 0; i < text.size();)
    {
        if (!from.empty() && text.substr(i, from.size()) == from)
        {
            result += to;
            i += from.size();
            continue;
        }
        result += text[i++];
    }
    return result;
}

bool IsDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

bool IsLower(char16_t c)
{
    return c >= u'a' && c <= u'z';
}

bool IsUpper(char16_t c)
{
    return c >= u'A' && c <= u'Z';
}

bool Contains(std::u16string_view text, std::u16string_view part)
{
    return text.find(part) != std::u16string_view::npos;
}

// A sign passes only in front of a text that has none.
char16_t ValidateSign(std::u16string_view text, int32_t pos, char16_t ch)
{
    return pos == 0 && !Contains(text, kInputMinus) ? ch : char16_t(0);
}

// Puts names into title case as they grow: "john SMITH" comes out as "John Smith". Letters are
// recased rather than refused, while characters other than ASCII letters, a space or the
// apostrophe give 0. An empty text counts as following a space, so the first letter is raised and
// a leading space is refused.
char16_t ValidateName(std::u16string_view text, int32_t pos, char16_t ch)
{
    const int32_t last = static_cast<int32_t>(text.size()) - 1;
    // Both neighbours are clamped into the text. AppendValidated passes the text's length as pos,
    // so with "John" and pos 4 both prev and next are the final "n".
    const char16_t prev = text.empty() ? u' ' : text[static_cast<size_t>(std::clamp(pos, 0, last))];
    const char16_t next = text.empty() ? u'\n' : text[static_cast<size_t>(std::clamp(pos + 1, 0, last))];
    const char16_t apostrophe = kInputApostrophe[0];
    // A capital may stay after a space or an apostrophe, but a small letter is raised after a
    // space alone, so both spellings of the letter after an apostrophe are kept.
    const bool afterBreak = prev == u' ' || prev == apostrophe;
    if (IsLower(ch))
        return prev == u' ' ? static_cast<char16_t>(ch - 32) : ch;
    if (IsUpper(ch))
        return afterBreak ? ch : static_cast<char16_t>(ch + 32);
    // One apostrophe per text, and not at the start of a word.
    if (ch == apostrophe)
        return !afterBreak && next != apostrophe && !Contains(text, kInputApostrophe) ? ch : char16_t(0);
    if (ch == u' ')
        return !afterBreak && next != u' ' && next != apostrophe ? ch : char16_t(0);
    return 0;
}

bool IsKeyboardPlatform(int32_t platform)
{
    return std::find(std::begin(kKeyboardPlatforms), std::end(kKeyboardPlatforms), platform) !=
           std::end(kKeyboardPlatforms);
}
} // namespace

// The registered names differ from the C++ members: "mValue" is the raw field, while "value" and
// "text" are properties that go through SetValue and so through validation, the label and
// onChange.
void UIInput::Reflect(calvex::ClassBuilder<UIInput>& r)
{
    using calvex::FA::Public;
    const uint16_t runTime = calvex::FA::Private | calvex::FA::NotSerialized;
    const uint16_t virtualMethod = calvex::MA::Public | calvex::MA::Virtual;
    r.Field("label", &UIInput::label, Public);
    r.Field("inputType", &UIInput::inputType, Public);
    r.Field("onReturnKey", &UIInput::onReturnKey, Public);
    r.Field("keyboardType", &UIInput::keyboardType, Public);
    r.Field("hideInput", &UIInput::hideInput, Public);
    r.Field("selectAllTextOnFocus", &UIInput::selectAllTextOnFocus, Public);
    r.Field("validation", &UIInput::validation, Public);
    r.Field("characterLimit", &UIInput::characterLimit, Public);
    r.Field("savedAs", &UIInput::savedAs, Public);
    r.Field("selectOnTab", &UIInput::selectOnTab, calvex::FA::Private);
    r.Field("activeTextColor", &UIInput::activeTextColor, Public);
    r.Field("caretColor", &UIInput::caretColor, Public);
    r.Field("selectionColor", &UIInput::selectionColor, Public);
    r.Field("onSubmit", &UIInput::onSubmit, Public);
    r.Field("onChange", &UIInput::onChange, Public);
    r.Field("onValidate", &UIInput::onValidate, calvex::FA::Public | calvex::FA::NotSerialized);
    r.Field("mValue", &UIInput::value, calvex::FA::Private);
    r.Field("mDefaultText", &UIInput::defaultText, runTime);
    r.Field("mDefaultColor", &UIInput::defaultColor, runTime);
    r.Field("mLabelPivot", &UIInput::labelPivot, runTime);
    r.Field("mNeedsInit", &UIInput::needsInit, runTime);
    r.Field("mLoadSavedValue", &UIInput::loadSavedValue, runTime);
    r.Field("mSelectionStart", &UIInput::selectionStart, runTime);
    r.Field("mSelectionEnd", &UIInput::selectionEnd, runTime);
    r.Field("mHighlight", &UIInput::highlight, runTime);
    r.Field("mCaret", &UIInput::caret, runTime);
    r.Field("mBlankTexture", &UIInput::blankTexture, runTime);
    r.Field("mNextBlink", &UIInput::nextBlink, runTime);
    r.Field("mLastAlpha", &UIInput::lastAlpha, runTime);
    r.Field("mCachedKeyboardText", &UIInput::cachedKeyboardText, runTime);
    r.Field("mSelectFrame", &UIInput::selectFrame, runTime);
    r.StaticField("current", &UIInput::current, Public);
    r.StaticField("selection", &UIInput::selection, Public);
    r.StaticField("mDrawStart", &UIInput::drawStart, calvex::FA::Private);
    r.StaticField("mLastComposition", &UIInput::lastComposition, calvex::FA::Private);
    r.StaticField("mKeyboard", &UIInput::keyboard, calvex::FA::Private);
    r.StaticField("mWaitingForKeyboard", &UIInput::waitingForKeyboard, calvex::FA::Private);
    r.Method(".ctor", &UIInput::Ctor);
    r.Property("value", &UIInput::GetValue, &UIInput::SetValue);
    r.Property("text", &UIInput::GetValue, &UIInput::SetValue);
    r.Property("defaultText", &UIInput::GetDefaultText, &UIInput::SetDefaultText);
    r.Property("isSelected", &UIInput::IsSelected, &UIInput::SetSelected);
    r.Property("selected", &UIInput::IsSelected, &UIInput::SetSelected);
    r.Property("cursorPosition", &UIInput::GetCursorPosition, &UIInput::SetCursorPosition);
    r.Property("selectionStart", &UIInput::GetSelectionStart, &UIInput::SetSelectionStart);
    r.Property("selectionEnd", &UIInput::GetSelectionEnd, &UIInput::SetSelectionEnd);
    r.Property("caret", &UIInput::GetCaret);
    r.Method("Insert", &UIInput::Insert, virtualMethod);
    r.Method("DoBackspace", &UIInput::DoBackspace);
    r.Method("GetLeftText", &UIInput::GetLeftText);
    r.Method("GetRightText", &UIInput::GetRightText);
    r.Method("GetSelection", &UIInput::GetSelection);
    // Two overloads share this registered name, so a cast has to choose the member for each.
    r.Method("Validate", static_cast<Ref<String> (UIInput::*)(Ref<String>)>(&UIInput::Validate));
    r.Method("Validate",
             static_cast<char16_t (UIInput::*)(Ref<String>, int32_t, char16_t)>(&UIInput::Validate));
    r.Method("Submit", &UIInput::Submit);
    r.Method("RemoveFocus", &UIInput::RemoveFocus);
    r.Method("SaveValue", &UIInput::SaveValue);
    r.Method("LoadValue", &UIInput::LoadValue);
    r.Method<&UIInput::Start>("Start");
    r.Method<&UIInput::Update>("Update");
    r.Method<&UIInput::OnDisable>("OnDisable");
    r.Method(kSelectMessage, &UIInput::OnSelect);
    r.Method(kPressMessage, &UIInput::OnPress);
    r.Method(kDragMessage, &UIInput::OnDrag);
    r.Method("UpdateLabel", &UIInput::UpdateLabel);
    r.Method("Cleanup", &UIInput::Cleanup, virtualMethod);
    r.Method("GetCharUnderMouse", &UIInput::GetCharUnderMouse);
}

// The strings start as empty objects rather than null and the event lists exist from the start, so
// code can add to the lists at once.
void UIInput::Ctor()
{
    selectAllTextOnFocus = true;
    savedAs = Text(u"");
    activeTextColor = Color{1.0f, 1.0f, 1.0f, 1.0f};
    caretColor = Color{1.0f, 1.0f, 1.0f, 0.8f};
    selectionColor = Color{1.0f, 223.0f / 255.0f, 141.0f / 255.0f, 0.5f};
    onSubmit = EventDelegate::List::New();
    onChange = EventDelegate::List::New();
    value = Text(u"");
    defaultText = Text(u"");
    defaultColor = Color{1.0f, 1.0f, 1.0f, 1.0f};
    needsInit = true;
    loadSavedValue = true;
    cachedKeyboardText = Text(u"");
    // -1 means that no start of editing is pending; frame counts are compared with it in Update.
    selectFrame = -1;
    OrvelEngine::MonoBehaviour::Ctor();
}

// Clears each static of the class. A static added later needs its line here too, or its value is
// carried into the next game.
void UIInput::ResetStaticState()
{
    current = nullptr;
    selection = nullptr;
    drawStart = 0;
    lastComposition = nullptr;
    keyboard = nullptr;
    waitingForKeyboard = false;
}

Ref<String> UIInput::GetValue()
{
    Init();
    return value;
}

// Validates the whole text, stores it if it differs and then tells the label and the listeners. An
// equal text ends early without onChange. While the field is selected nothing is written to the
// preferences; that waits for Submit or SaveValue.
void UIInput::SetValue(Ref<String> text)
{
    Init();
    drawStart = 0;
    if (OrvelEngine::Application::get_platform() == kSpaceSwappingPlatform)
        text = Text(ReplaceAll(View(text), kInputPlatformSpace, kInputPlainSpace));
    text = Validate(text);
    // ReadKeyboard caches the keyboard's text before it calls here, so after typing this sends
    // back just what validation altered. In a Username field "Bob" becomes "bob", which goes to
    // the keyboard and the cache, and the next frame finds no difference.
    if (IsSelected() && !keyboard.IsNull() && View(cachedKeyboardText) != View(text))
    {
        keyboard->set_text(text);
        cachedKeyboardText = text;
    }
    if (View(text) == View(value))
        return;
    value = text;
    // A value set before Start wins over the saved one, since Start loads only while this flag is
    // still true.
    loadSavedValue = false;
    if (IsSelected())
        selectionStart = selectionEnd = value->Length();
    else
        SaveToPlayerPrefs(value);
    // The label comes first so that onChange callbacks find it already showing the new value.
    UpdateLabel();
    ExecuteOnChange();
}

Ref<String> UIInput::GetDefaultText()
{
    Init();
    return defaultText;
}

void UIInput::SetDefaultText(Ref<String> text)
{
    // Init has to run before the assignment: its first run overwrites defaultText with the label's
    // text.
    Init();
    defaultText = text.IsNull() ? Text(u"") : text;
    UpdateLabel();
}

bool UIInput::IsSelected()
{
    return selection.Get() == this;
}

// Goes through the event camera's selected object; the static selection changes in OnSelectEvent
// and OnDeselectEvent. Deselecting is skipped when this field is not the selected one, so another
// field's focus is not taken away.
void UIInput::SetSelected(bool selected)
{
    if (selected)
        UICamera::SetSelectedObject(get_gameObject());
    else if (IsSelected())
        UICamera::SetSelectedObject(nullptr);
}

// The caret can be moved when the label is the place of editing: no keyboard is open, or its own
// box is hidden. With a visible box the keyboard keeps its own caret and the setters below do
// nothing.
bool UIInput::SelectionEditable()
{
    return IsSelected() && (keyboard.IsNull() || ShouldHideInput());
}

// The caret is the selection end. When it cannot be edited here, the end of the value stands in
// for it.
int32_t UIInput::GetCursorPosition()
{
    Init();
    return SelectionEditable() ? selectionEnd : value->Length();
}

void UIInput::SetCursorPosition(int32_t index)
{
    SetSelectionEnd(index);
}

int32_t UIInput::GetSelectionStart()
{
    Init();
    if (!keyboard.IsNull() && !ShouldHideInput())
        return 0;
    return IsSelected() ? selectionStart : value->Length();
}

// The index is stored as given, without a range check; the methods that cut the text by it do the
// clamping.
void UIInput::SetSelectionStart(int32_t index)
{
    Init();
    if (!SelectionEditable())
        return;
    selectionStart = index;
    UpdateLabel();
}

int32_t UIInput::GetSelectionEnd()
{
    return GetCursorPosition();
}

void UIInput::SetSelectionEnd(int32_t index)
{
    Init();
    if (!SelectionEditable())
        return;
    selectionEnd = index;
    UpdateLabel();
}

bool UIInput::ShouldHideInput()
{
    return hideInput && !label.IsNull() && label->GetLineLimit() == 1 && inputType != InputType::Password;
}

// The indices clamped into the value: a caret left past the end of a value
// shortened behind the field's back still edits the text that is there.
Ref<String> UIInput::GetLeftText()
{
    // Start and end may come in either order, because the caret can lie before the anchor. With
    // "hello", start 4 and end 1, the left text is "h", the selection "ell" and the right text
    // "o".
    const std::u16string_view text = View(value);
    const int32_t end =
        std::clamp(std::min(selectionStart, selectionEnd), 0, static_cast<int32_t>(text.size()));
    return Text(text.substr(0, static_cast<size_t>(end)));
}

Ref<String> UIInput::GetRightText()
{
    const std::u16string_view text = View(value);
    const int32_t start =
        std::clamp(std::max(selectionStart, selectionEnd), 0, static_cast<int32_t>(text.size()));
    return Text(text.substr(static_cast<size_t>(start)));
}

Ref<String> UIInput::GetSelection()
{
    const std::u16string_view text = View(value);
    const int32_t length = static_cast<int32_t>(text.size());
    const int32_t start = std::clamp(std::min(selectionStart, selectionEnd), 0, length);
    const int32_t end = std::clamp(std::max(selectionStart, selectionEnd), 0, length);
    return Text(text.substr(static_cast<size_t>(start), static_cast<size_t>(end - start)));
}

// A handler in onValidate replaces the built-in validation altogether; the two are not combined.
// Either may change the character or return 0 to drop it, and both see the text accepted so far
// with its length as the position.
void UIInput::AppendValidated(std::u16string& built, char16_t ch)
{
    const ValidationHandler handler = ValidationHandler::FromList(onValidate);
    if (!handler.IsEmpty())
        ch = handler(Text(built), static_cast<int32_t>(built.size()), ch);
    else if (validation != Validation::None)
        ch = Validate(Text(built), static_cast<int32_t>(built.size()), ch);
    if (ch != 0)
        built += ch;
}

// Builds the result from nothing, so each character is judged against those already accepted, not
// against the raw input. In a Username field "Ab_1" gives "ab1": the capital is lowered and the
// underscore dropped.
Ref<String> UIInput::Validate(Ref<String> text)
{
    std::u16string built;
    for (char16_t ch : View(text))
        AppendValidated(built, ch);
    // The cut comes after validation, so refused characters do not use up the limit. Zero or a
    // negative limit means no limit.
    if (characterLimit > 0 && static_cast<int32_t>(built.size()) > characterLimit)
        built.resize(static_cast<size_t>(characterLimit));
    return Text(built);
}

char16_t UIInput::Validate(Ref<String> text, int32_t pos, char16_t ch)
{
    // A disabled field lets every character through, whatever its validation mode.
    if (validation == Validation::None || !get_enabled())
        return ch;
    const std::u16string_view before = View(text);
    switch (validation)
    {
    case Validation::Integer:
        return IsDigit(ch) ? ch : ch == kInputMinus[0] ? ValidateSign(before, pos, ch) : char16_t(0);
    case Validation::Float:
        // The first decimal point passes at any position, even in front of all digits; a second
        // one is dropped.
        if (ch == kInputDecimalPoint[0])
            return Contains(before, kInputDecimalPoint) ? char16_t(0) : ch;
        return IsDigit(ch) ? ch : ch == kInputMinus[0] ? ValidateSign(before, pos, ch) : char16_t(0);
    case Validation::Alphanumeric:
        return IsDigit(ch) || IsLower(ch) || IsUpper(ch) ? ch : char16_t(0);
    case Validation::Username:
        if (IsUpper(ch))
            return static_cast<char16_t>(ch + 32);
        return IsDigit(ch) || IsLower(ch) ? ch : char16_t(0);
    case Validation::Name:
        return ValidateName(before, pos, ch);
    case Validation::None:
        break;
    }
    return ch;
}

// Replaces the selection with text, or inserts at the caret when nothing is selected: the selected
// part is in neither left nor right and so falls away. An empty text therefore deletes the
// selection. Unlike SetValue, this makes no comparison with the old value before it runs onChange.
void UIInput::Insert(Ref<String> text)
{
    const Ref<String> left = GetLeftText();
    const Ref<String> right = GetRightText();
    std::u16string built(View(left));
    const int32_t rightLength = right->Length();
    for (char16_t ch : View(text))
    {
        // The field deletes through DoBackspace; a backspace code typed inside text is dropped.
        if (ch == kBackspace)
            continue;
        // The text right of the caret is counted in advance, so typing cannot push it out. With
        // limit 5, value "abcd" and the caret at 2, inserting "xyz" takes "x" (2 + 2 is below 5),
        // then stops at 3 + 2, giving "abxcd".
        if (characterLimit > 0 && static_cast<int32_t>(built.size()) + rightLength >= characterLimit)
            break;
        AppendValidated(built, ch);
    }
    // Taken before the right part is added, which leaves the caret just behind the inserted text.
    selectionStart = selectionEnd = static_cast<int32_t>(built.size());
    // The right part is validated again because the text before it has changed; a sign that no
    // longer stands at the front, for example, is dropped.
    for (char16_t ch : View(right))
        AppendValidated(built, ch);
    value = Text(built);
    UpdateLabel();
    ExecuteOnChange();
}

// With no selection it first selects the character before the caret, then lets Insert remove the
// selection. For "abc" with the caret at 3 the end becomes 2, so left is "ab", right is empty and
// the caret lands at 2. At position 0 nothing happens.
void UIInput::DoBackspace()
{
    if (View(value).empty())
        return;
    if (selectionStart == selectionEnd)
    {
        if (selectionStart < 1)
            return;
        selectionEnd = selectionStart - 1;
    }
    Insert(Text(u""));
}

// The static current blocks nested runs across all fields: a callback that sets a value, here or
// in another field, changes that value and its label but starts no further onChange. Callbacks can
// read current to learn which field called them.
void UIInput::ExecuteOnChange()
{
    if (!current.IsNull() || !EventDelegate::IsValid(onChange))
        return;
    current = Ref<UIInput>(this);
    EventDelegate::Execute(onChange);
    current = nullptr;
}

// Does nothing on an inactive field. Called from inside a callback, it skips onSubmit but still
// saves.
void UIInput::Submit()
{
    if (!WidgetTools::GetActive(Ref<OrvelEngine::Behaviour>(this)))
        return;
    Init();
    if (current.IsNull())
    {
        current = Ref<UIInput>(this);
        EventDelegate::Execute(onSubmit);
        current = nullptr;
    }
    // Saving follows the callbacks, so a value that onSubmit corrects or clears is the one that is
    // stored.
    SaveToPlayerPrefs(value);
}

// Without a savedAs key nothing is stored. Deleting the key for an empty value makes the next
// LoadValue fall back on the field's own value.
void UIInput::SaveToPlayerPrefs(const Ref<String>& text)
{
    if (View(savedAs).empty())
        return;
    if (View(text).empty())
        OrvelEngine::PlayerPrefs::DeleteKey(savedAs);
    else
        OrvelEngine::PlayerPrefs::SetString(savedAs, text);
}

void UIInput::SaveValue()
{
    SaveToPlayerPrefs(value);
}

void UIInput::LoadValue()
{
    if (View(savedAs).empty())
        return;
    // The field's own value, with escaped line breaks made real, is used when the preferences have
    // no such key. It is read here because the next step empties value.
    const Ref<String> fallback = Text(ReplaceAll(View(value), kTableEscapedLineBreak, kInputLineBreak));
    // Emptied so that SetValue sees a difference and updates the label and listeners even if the
    // loaded text equals the old value. A loaded text that is empty still counts as no change.
    value = Text(u"");
    SetValue(OrvelEngine::PlayerPrefs::HasKey(savedAs) ? OrvelEngine::PlayerPrefs::GetString(savedAs)
                                                       : fallback);
}

void UIInput::Start()
{
    // The navigation target is handed to the hook once and then cleared, also when no hook is
    // installed.
    if (!selectOnTab.IsNull())
    {
        const ControlHooks& hooks = GetControlHooks();
        if (hooks.addKeyNavigationDown != nullptr)
            hooks.addKeyNavigationDown(get_gameObject(), selectOnTab);
        selectOnTab = nullptr;
    }
    // The other path passes the value through SetValue too, so a text set up beforehand is
    // validated and cut to the limit before use.
    if (loadSavedValue && !View(savedAs).empty())
        LoadValue();
    else
        SetValue(Text(ReplaceAll(View(value), kTableEscapedLineBreak, kInputLineBreak)));
}

void UIInput::OnSelect(bool selected)
{
    if (selected)
        OnSelectEvent();
    else
        OnDeselectEvent();
}

void UIInput::OnSelectEvent()
{
    // Set before Init, whose first run calls UpdateLabel and needs IsSelected to be right already.
    selection = Ref<UIInput>(this);
    Init();
    // Records the frame only; Update begins the editing once the frame count has moved on.
    if (!label.IsNull() && WidgetTools::GetActive(Ref<OrvelEngine::Behaviour>(this)))
        selectFrame = OrvelEngine::Time::get_frameCount();
}

// Closes an open keyboard, gives the label its text, colour and pivot back and ends the
// composition mode that BeginEditing turned on. The value is not saved here.
void UIInput::OnDeselectEvent()
{
    Init();
    if (!label.IsNull() && WidgetTools::GetActive(Ref<OrvelEngine::Behaviour>(this)))
    {
        if (!keyboard.IsNull())
        {
            waitingForKeyboard = false;
            keyboard->set_active(false);
            keyboard = nullptr;
        }
        if (View(value).empty())
        {
            label->SetText(defaultText);
            label->SetColor(defaultColor);
        }
        else
            label->SetText(value);
        OrvelEngine::Input::set_imeCompositionMode(0);
        RestoreLabelPivot();
    }
    // Cleared before UpdateLabel, which then takes the unselected path: default colour for an
    // empty value, the mask for a password, and Cleanup for the caret and highlight.
    selection = nullptr;
    UpdateLabel();
}

// Runs the selected field's frame in a fixed order: wait for the keyboard, begin editing, read
// input, blink, Return. Return comes last so that characters typed in the same frame are in the
// value before it is submitted.
void UIInput::Update()
{
    if (!IsSelected())
        return;
    Init();
    if (waitingForKeyboard)
    {
        // An opened keyboard may need some frames to become active. Until then nothing is read,
        // since ReadKeyboard takes an inactive keyboard for a finished one.
        if (!keyboard.IsNull() && !keyboard->get_active())
            return;
        waitingForKeyboard = false;
    }
    if (selectFrame != -1 && selectFrame != OrvelEngine::Time::get_frameCount())
    {
        BeginEditing();
        UpdateLabel();
        // Characters that arrived in the very frame editing begins are still read below rather
        // than lost.
        if (View(OrvelEngine::Input::get_inputString()).empty())
            return;
    }
    if (!keyboard.IsNull())
        ReadKeyboard();
    else
        ReadTypedText();
    // A keyboard that finished has deselected the field: its Return was the submit.
    if (!IsSelected())
        return;
    UpdateBlinkAndAlpha();
    HandleReturnKey();
}

// Runs once per selection: resetting selectFrame keeps Update from coming back here. It places the
// caret, then either opens the on-screen keyboard or sets up the composition window, not both.
void UIInput::BeginEditing()
{
    selectFrame = -1;
    selectionEnd = value->Length();
    drawStart = 0;
    selectionStart = selectAllTextOnFocus ? 0 : selectionEnd;
    if (!label.IsNull())
        label->SetColor(activeTextColor);
    using OrvelEngine::TouchScreenKeyboard;
    if (IsKeyboardPlatform(OrvelEngine::Application::get_platform()))
    {
        // With a hidden box the label shows the editing, so the selection made above stays and the
        // keyboard starts with a placeholder. A visible box starts with the value, and the
        // selection collapses to its end.
        const bool hidden = ShouldHideInput();
        TouchScreenKeyboard::set_hideInput(hidden);
        const int32_t type = hidden || inputType != InputType::Password ? keyboardType : 0;
        const auto keyboardKind = static_cast<OrvelEngine::TouchScreenKeyboardType>(type);
        const Ref<String> initial = hidden ? Text(kInputHiddenPlaceholder) : value;
        if (!hidden)
            selectionStart = selectionEnd;
        // Makes Update hold back until the new keyboard reports itself active.
        waitingForKeyboard = true;
        if (inputType == InputType::Password)
            keyboard = TouchScreenKeyboard::Open(initial, keyboardKind, false, false, true);
        else
        {
            const bool multiLine = !label.IsNull() && label->GetLineLimit() != 1 && !hideInput;
            keyboard = TouchScreenKeyboard::OpenWithAllOptions(initial, keyboardKind,
                                                               !hidden && inputType == InputType::AutoCorrect,
                                                               multiLine, false, false, defaultText);
        }
        return;
    }
    // Composition windows are placed in screen pixels, so the label's first corner is projected
    // through the event camera when there is one; without a label the corner is zero.
    OrvelEngine::Vector3 corner = label.IsNull() ? OrvelEngine::Vector3{} : label->GetWorldCorners()[0];
    if (!UICamera::current.IsNull() && !UICamera::current->GetCachedCamera().IsNull())
        corner = UICamera::current->GetCachedCamera()->WorldToScreenPoint(corner);
    OrvelEngine::Input::set_imeCompositionMode(1);
    // The vertical axis is turned over here: with a screen height of 720, a corner at y 100 is
    // passed as 620.
    OrvelEngine::Input::set_compositionCursorPos(
        OrvelEngine::Vector2{corner.x, static_cast<float>(OrvelEngine::Screen::get_height()) - corner.y});
}

void UIInput::ReadKeyboard()
{
    // Polled each frame, as the keyboard's text is compared with what was last seen instead of
    // arriving as events. The hidden box delivers single edits at the caret, the visible one the
    // whole text.
    const Ref<String> text = keyboard->get_text();
    if (ShouldHideInput())
    {
        if (View(text) != std::u16string_view(kInputHiddenPlaceholder))
        {
            // The box starts with the placeholder: a longer text is typed characters, an empty one a
            // deletion.
            if (!View(text).empty())
                Insert(Text(View(text).substr(1)));
            else
                DoBackspace();
            // Put back after each edit, so the next frame's difference is again just the new
            // typing or deletion.
            keyboard->set_text(Text(kInputHiddenPlaceholder));
        }
    }
    else if (View(text) != View(cachedKeyboardText))
    {
        // Cached before SetValue, which compares against it to decide whether validation changed
        // the text and the keyboard must be corrected.
        cachedKeyboardText = text;
        SetValue(text);
    }
    // A keyboard that was closed without being canceled submits as well. Submit runs while the
    // field is still selected.
    if (keyboard->get_done() || !keyboard->get_active())
    {
        if (!keyboard->get_wasCanceled())
            Submit();
        // Dropped before the deselection, so OnDeselectEvent finds no keyboard left to close.
        keyboard = nullptr;
        SetSelected(false);
        cachedKeyboardText = Text(u"");
    }
}

void UIInput::ReadTypedText()
{
    const Ref<String> composition = OrvelEngine::Input::get_compositionString();
    const std::u16string_view ime = View(composition);
    const Ref<String> typed = OrvelEngine::Input::get_inputString();
    // While a composition is open typed characters are held back. Codes up to 31, among them
    // backspace and Return, and the arrow codes are not text. The rest go in one at a time, each
    // with its own Insert and onChange.
    if (ime.empty())
        for (char16_t ch : View(typed))
            if (ch > 31 && (ch < kFirstArrowCode || ch > kLastArrowCode))
                Insert(Text(std::u16string_view(&ch, 1)));
    if (ime == View(lastComposition))
        return;
    // An open composition puts the end beyond the value: 3 characters and a composition of 2 give
    // 5. Code that cuts the value by this index has to clamp it. Once the composition is empty,
    // the selection collapses to its start.
    selectionEnd = ime.empty() ? selectionStart : value->Length() + static_cast<int32_t>(ime.size());
    lastComposition = Text(ime);
    UpdateLabel();
    ExecuteOnChange();
}

void UIInput::HandleReturnKey()
{
    using OrvelEngine::Input;
    if (!Input::GetKeyDown(kReturnKey) && !Input::GetKeyDown(kKeypadEnterKey))
        return;
    const bool multiLine = !label.IsNull() && label->GetLineLimit() != 1;
    // In Default mode Return breaks the line only in a multi-line label that does not truncate,
    // without validation and with neither Control key held; otherwise it submits. The multiLine
    // test must stay ahead of the overflow test, as it also shows that label is not null.
    const bool newLine =
        onReturnKey == ReturnKeyMode::NewLine ||
        (onReturnKey == ReturnKeyMode::Default && multiLine && !Input::GetKey(kLeftControlKey) &&
         !Input::GetKey(kRightControlKey) &&
         label->GetOverflowMethod() != UILabel::Overflow::TruncateContent && validation == Validation::None);
    if (newLine)
    {
        // Goes through Insert, so the character limit or a validation can still refuse the break.
        Insert(Text(kInputLineBreak));
        return;
    }
    // Callbacks of onSubmit can see that the Return key caused the submit. The key is reset
    // afterwards, while the control scheme stays on Controller.
    UICamera::currentScheme = UICamera::ControlScheme::Controller;
    UICamera::currentKey = kReturnKey;
    Submit();
    UICamera::currentKey = 0;
}

// Hides the overlays and frees their texture; the selection is left as it is.
void UIInput::OnDisable()
{
    Cleanup();
}
} // namespace WidgetKit
