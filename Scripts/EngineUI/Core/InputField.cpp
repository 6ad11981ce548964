/*
 * Edits a string kept in m_Value and shows the part that fits in a text label, with the caret or
 * selection drawn as a separate mesh. Key events are drained in OnSelectionUpdated and go through
 * HandleKey to the edit and move methods; with an on-screen keyboard, LateUpdate takes its text
 * over in SyncFromKeyboard. Both paths lead to UpdateLabelText, which lays out the whole text,
 * chooses the visible window and asks for a caret rebuild. m_Anchor and m_Focus are positions in
 * the full text, while the label's draw generator counts from m_WindowStart. Activate starts an
 * edit and EndEditing closes it.
 */
#include "Scripts/EngineUI/Core/InputField.h"

#include "Platform/Calvex/FieldFormerNames.h"
#include "Scripts/EngineAPI/Core/Attributes.h"
#include "Scripts/EngineAPI/Core/GameObject.h"
#include "Scripts/EngineAPI/Core/Time.h"
#include "Scripts/EngineAPI/Core/WaitInstruction.h"
#include "Scripts/EngineAPI/GUI/GUIUtility.h"
#include "Scripts/EngineAPI/GUI/RectTransformUtility.h"
#include "Scripts/EngineAPI/Input/Input.h"
#include "Scripts/EngineAPI/Math/Mathf.h"
#include "Scripts/EngineAPI/Platform/Application.h"
#include "Scripts/EngineAPI/Platform/Display.h"
#include "Scripts/EngineAPI/Platform/Screen.h"
#include "Scripts/EngineUI/Core/PropertySetter.h"
#include "Scripts/EngineUI/Core/UITexts.h"
#include "Scripts/EngineUI/EventSystem/EventSystem.h"
#include "Scripts/EngineUI/Layout/LayoutElement.h"

#include <algorithm>
#include <clocale>
#include <cwctype>
#include <string>
#include <string_view>

using calvex::Ref;
using calvex::String;

namespace OrvelEngine::UI
{
namespace
{
// Word moves stop just behind one of these units. Tabs and line feeds are not in the set, so a
// word jump can run across a line break.
constexpr std::u16string_view kWordSeparators = u" .,";
// Modifier bits. Several can be set at once, so they are tested with a mask and not compared as a
// whole.
constexpr int32_t kShift = 1, kControl = 2, kAlt = 4, kCommand = 8;
// Event type numbers tested in OnSelectionUpdated: a key press by the raw type, the two command
// types by the plain type.
constexpr int32_t kKeyDown = 4, kValidateCommand = 13, kExecuteCommand = 14;

// A null string reads as empty, so callers need no null test of their own. The view does not own
// the units: the edit methods copy it into a std::u16string before they change anything.
std::u16string_view View(const Ref<String>& s)
{
    return s == nullptr ? std::u16string_view{} : s->View();
}

Ref<String> Str(std::u16string_view units)
{
    return String::FromUtf16(units);
}

bool Contains(std::u16string_view text, std::u16string_view part)
{
    return text.find(part) != std::u16string_view::npos;
}

// Letters and their cases as the class library classifies them (Unicode, not only ASCII).
locale_t UnicodeLocale()
{
    // Created on the first call and kept for the life of the process. newlocale returns null when
    // the system lacks this locale; the helpers below then use the functions that follow the
    // global C locale.
    static const locale_t locale = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
    return locale;
}
bool IsLetter(char16_t c)
{
    const locale_t l = UnicodeLocale();
    return l != nullptr ? iswalpha_l(static_cast<wint_t>(c), l) != 0 : std::iswalpha(static_cast<wint_t>(c));
}
bool IsLower(char16_t c)
{
    const locale_t l = UnicodeLocale();
    return l != nullptr ? iswlower_l(static_cast<wint_t>(c), l) != 0 : std::iswlower(static_cast<wint_t>(c));
}
bool IsUpper(char16_t c)
{
    const locale_t l = UnicodeLocale();
    return l != nullptr ? iswupper_l(static_cast<wint_t>(c), l) != 0 : std::iswupper(static_cast<wint_t>(c));
}
char16_t Upper(char16_t c)
{
    const locale_t l = UnicodeLocale();
    const wint_t u =
        l != nullptr ? towupper_l(static_cast<wint_t>(c), l) : std::towupper(static_cast<wint_t>(c));
    // A mapping above 0xFFFF does not fit one UTF-16 unit, so c is returned unchanged instead of
    // being cut to a different character.
    return u <= 0xFFFF ? static_cast<char16_t>(u) : c;
}
char16_t Lower(char16_t c)
{
    const locale_t l = UnicodeLocale();
    const wint_t u =
        l != nullptr ? towlower_l(static_cast<wint_t>(c), l) : std::towlower(static_cast<wint_t>(c));
    return u <= 0xFFFF ? static_cast<char16_t>(u) : c;
}
// Compares exactly, with no tolerance: the smallest change in one component makes SyncCaretRect
// copy the transform again.
bool SameVector(Vector3 a, Vector3 b)
{
    return a.x == b.x && a.y == b.y && a.z == b.z;
}
bool SameVector(Vector2 a, Vector2 b)
{
    return a.x == b.x && a.y == b.y;
}
bool SameRotation(Quaternion a, Quaternion b)
{
    return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
}

// ASCII only, unlike IsLetter: an accented letter can pass the PersonName rule but is refused by
// LettersDigits and EmailText.
bool IsAsciiLetterOrDigit(char16_t c)
{
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9');
}

// While the field is focused and blinks: the caret shows for the first half of each period since the last
// caret move; the mesh is rebuilt only when the phase changes and no selection is shown.
calvex::Enumerator BlinkRoutine(Ref<InputField> field)
{
    field->m_CaretShown = true;
    co_yield nullptr;
    // The rate is read again on each pass, so a new rate takes effect without a restart, and a
    // rate of zero or less ends the loop.
    while (field->m_Editing && field->m_BlinkRate > 0.0f)
    {
        // At the default rate of 0.85 the period is about 1.18 s: the caret shows for about 0.59 s
        // and is hidden for as long. Unscaled time keeps it blinking while the game's time scale
        // is zero.
        const float period = 1.0f / field->m_BlinkRate;
        const bool visible =
            std::fmod(Time::get_unscaledTime() - field->m_BlinkStart, period) < period * 0.5f;
        if (visible != field->m_CaretShown)
        {
            // The phase is recorded even while a selection hides the caret, so that BuildCaretQuad
            // finds the current phase once the selection collapses.
            field->m_CaretShown = visible;
            if (field->get_selectionAnchor() == field->get_selectionFocus())
                field->RequestCaretRebuild();
        }
        co_yield nullptr;
    }
    // StartBlinking starts no routine while this flag is set, so it has to be cleared on the way
    // out or the caret would not blink again.
    field->m_BlinkRunning = false;
}
} // namespace

// While a drag stays outside the label: the focus moves a line (multi-line) or a character at a time,
// every 0.1 s or 0.05 s of scaled time.
calvex::Enumerator DragScrollRoutine(Ref<InputField> field, Ref<PointerEventRecord> record)
{
    // OnDragged refreshes m_DragOutside, so the loop ends once a drag event lands inside the
    // label, or when m_Dragging is cleared. The position is read from the record on each pass, not
    // remembered from the start.
    while (field->m_Dragging && field->m_DragOutside)
    {
        Vector2 local{0.0f, 0.0f};
        RectTransformUtility::ScreenPointToLocalPoint(field->m_Label->get_rectTransform(), record->position,
                                                      record->get_pressCamera(), local);
        const Rect r = field->m_Label->get_rectTransform()->get_rect();
        if (field->get_isMultiLine())
        {
            // Local y grows upward, so a point above the rectangle's top edge asks for an earlier
            // line. The first argument is shift: only the focus moves, and the anchor holds the
            // other end of the selection.
            if (local.y > r.y + r.height)
                field->MoveUp(true, true);
            else if (local.y < r.y)
                field->MoveDown(true, true);
        }
        else if (local.x < r.x)
            field->MoveLeft(true, false);
        else if (local.x > r.x + r.width)
            field->MoveRight(true, false);
        field->UpdateLabelText();
        co_yield calvex::New<WaitForSeconds>(field->get_isMultiLine() ? 0.1f : 0.05f);
    }
    // Lets OnDragged start a new routine the next time the pointer leaves the label.
    field->m_DragScrolling = false;
}

void EndEditEvent::Reflect(calvex::ClassBuilder<EndEditEvent>& r)
{
    r.Method(".ctor", &EndEditEvent::Ctor);
}
void EndEditEvent::Ctor()
{
    ScriptEventOf<ReferenceArgument>::Ctor();
    // One declared argument type, matching the single string that NotifyEndEdit hands to Invoke.
    SetDeclared({calvex::ClassOf<String>()});
}
void ValueChangedEvent::Reflect(calvex::ClassBuilder<ValueChangedEvent>& r)
{
    r.Method(".ctor", &ValueChangedEvent::Ctor);
}
void ValueChangedEvent::Ctor()
{
    ScriptEventOf<ReferenceArgument>::Ctor();
    SetDeclared({calvex::ClassOf<String>()});
}

// Registers the interfaces, fields, properties and methods under the names the runtime knows them
// by. FormerName is not told which field it concerns, so its place directly after a Field call is
// what ties the older name to that field. Keep the pairs together when fields are moved or added;
// one field may have several older names, as m_OnEndEdit does.
void InputField::Reflect(calvex::ClassBuilder<InputField>& r)
{
    using calvex::FA::NotSerialized;
    using calvex::FA::Private;
    constexpr uint16_t kVirtual = calvex::MA::Public | calvex::MA::Virtual;
    r.Implements<ISelectionUpdatedHandler>();
    r.Implements<IPointerClickedHandler>();
    r.Implements<ISubmittedHandler>();
    r.Implements<IDragStartedHandler>();
    r.Implements<IDraggedHandler>();
    r.Implements<IDragEndedHandler>();
    r.Implements<ICanvasElement>();
    r.Field("m_Label", &InputField::m_Label, Private).Attr<SerializeField>();
    calvex::FormerName(r, "text");
    r.Field("m_PlaceholderGraphic", &InputField::m_PlaceholderGraphic, Private).Attr<SerializeField>();
    r.Field("m_ContentKind", &InputField::m_ContentKind, Private).Attr<SerializeField>();
    r.Field("m_InputType", &InputField::m_InputType, Private).Attr<SerializeField>();
    calvex::FormerName(r, "inputType");
    r.Field("m_AsteriskChar", &InputField::m_AsteriskChar, Private).Attr<SerializeField>();
    calvex::FormerName(r, "asteriskChar");
    r.Field("m_KeyboardType", &InputField::m_KeyboardType, Private).Attr<SerializeField>();
    calvex::FormerName(r, "keyboardType");
    r.Field("m_LineMode", &InputField::m_LineMode, Private).Attr<SerializeField>();
    r.Field("m_HideMobileInput", &InputField::m_HideMobileInput, Private).Attr<SerializeField>();
    calvex::FormerName(r, "hideMobileInput");
    r.Field("m_Validation", &InputField::m_Validation, Private).Attr<SerializeField>();
    calvex::FormerName(r, "validation");
    r.Field("m_CharacterLimit", &InputField::m_CharacterLimit, Private).Attr<SerializeField>();
    calvex::FormerName(r, "characterLimit");
    r.Field("m_OnEndEdit", &InputField::m_OnEndEdit, Private).Attr<SerializeField>();
    calvex::FormerName(r, "m_OnSubmit");
    calvex::FormerName(r, "m_EndEdit");
    calvex::FormerName(r, "onSubmit");
    r.Field("m_OnValueChanged", &InputField::m_OnValueChanged, Private).Attr<SerializeField>();
    calvex::FormerName(r, "onValueChange");
    calvex::FormerName(r, "m_OnValueChange");
    r.Field("m_OnValidateInput", &InputField::m_OnValidateInput, Private | NotSerialized);
    r.Field("m_CaretTint", &InputField::m_CaretTint, Private).Attr<SerializeField>();
    r.Field("m_UseCaretTint", &InputField::m_UseCaretTint, Private).Attr<SerializeField>();
    r.Field("m_SelectionColor", &InputField::m_SelectionColor, Private).Attr<SerializeField>();
    calvex::FormerName(r, "selectionColor");
    r.Field("m_Value", &InputField::m_Value, Private).Attr<SerializeField>();
    calvex::FormerName(r, "mValue");
    r.Field("m_BlinkRate", &InputField::m_BlinkRate, Private).Attr<SerializeField>();
    r.Field("m_CaretThickness", &InputField::m_CaretThickness, Private).Attr<SerializeField>();
    r.Field("m_ReadOnly", &InputField::m_ReadOnly, Private).Attr<SerializeField>();
    r.Field("m_Keyboard", &InputField::m_Keyboard, Private | NotSerialized);
    r.Field("m_FullGenerator", &InputField::m_FullGenerator, Private | NotSerialized);
    r.Field("m_TextBeforeEditing", &InputField::m_TextBeforeEditing, Private | NotSerialized);
    r.Field("m_EventScratch", &InputField::m_EventScratch, Private | NotSerialized);
    r.Method(".ctor", &InputField::Ctor);
    r.Property("text", &InputField::get_text, &InputField::set_text);
    r.Property("editing", &InputField::get_editing);
    r.Property("cancelled", &InputField::get_cancelled);
    r.Property("label", &InputField::get_label, &InputField::set_label);
    r.Property("placeholderGraphic", &InputField::get_placeholderGraphic,
               &InputField::set_placeholderGraphic);
    r.Property("onEndEdit", &InputField::get_onEndEdit, &InputField::set_onEndEdit);
    r.Property("onValueChanged", &InputField::get_onValueChanged, &InputField::set_onValueChanged);
    r.Property("characterLimit", &InputField::get_characterLimit, &InputField::set_characterLimit);
    r.Property("contentKind", &InputField::get_contentKind, &InputField::set_contentKind);
    r.Property("lineMode", &InputField::get_lineMode, &InputField::set_lineMode);
    r.Property("inputType", &InputField::get_inputType, &InputField::set_inputType);
    r.Property("keyboardType", &InputField::get_keyboardType, &InputField::set_keyboardType);
    r.Property("validation", &InputField::get_validation, &InputField::set_validation);
    r.Property("readOnly", &InputField::get_readOnly, &InputField::set_readOnly);
    r.Property("isMultiLine", &InputField::get_isMultiLine);
    r.Property("asteriskChar", &InputField::get_asteriskChar, &InputField::set_asteriskChar);
    r.Property("hideMobileInput", &InputField::get_hideMobileInput, &InputField::set_hideMobileInput);
    r.Property("caret", &InputField::get_caret, &InputField::set_caret);
    r.Property("selectionAnchor", &InputField::get_selectionAnchor, &InputField::set_selectionAnchor);
    r.Property("selectionFocus", &InputField::get_selectionFocus, &InputField::set_selectionFocus);
    r.Property("clipboard", &InputField::get_clipboard, &InputField::set_clipboard);
    r.Property("fullGenerator", &InputField::get_fullGenerator);
    r.Method("EditsInPlace", &InputField::EditsInPlace, calvex::MA::Public | calvex::MA::Static);
    r.Method("BeginEditing", &InputField::BeginEditing);
    r.Method("EndEditing", &InputField::EndEditing);
    r.Method("OnFocusGained", &InputField::OnFocusGained);
    r.Property("activateOnSelect", &InputField::get_activateOnSelect);
    r.Method<&InputField::LateUpdate>("LateUpdate", calvex::MA::Private);
    r.Method("OnSubmitted", &InputField::OnSubmitted, kVirtual);
    r.Method("Rebuild", &InputField::Rebuild, kVirtual);
    r.Method("LayoutComplete", &InputField::LayoutComplete, kVirtual);
    r.Method("GraphicUpdateComplete", &InputField::GraphicUpdateComplete, kVirtual);
    r.Property("blinkRate", &InputField::get_blinkRate, &InputField::set_blinkRate);
    r.Property("caretThickness", &InputField::get_caretThickness, &InputField::set_caretThickness);
    r.Property("caretTint", &InputField::get_caretTint, &InputField::set_caretTint);
    r.Property("useCaretTint", &InputField::get_useCaretTint, &InputField::set_useCaretTint);
    r.Property("selectionColor", &InputField::get_selectionColor, &InputField::set_selectionColor);
    r.Field("m_CaretRect", &InputField::m_CaretRect, Private | NotSerialized);
    r.Field("m_CaretRenderer", &InputField::m_CaretRenderer, Private | NotSerialized);
    r.Field("m_CaretMesh", &InputField::m_CaretMesh, Private | NotSerialized);
    r.Field("m_CaretQuad", &InputField::m_CaretQuad, Private | NotSerialized);
    r.Method("OnPointerClicked", &InputField::OnPointerClicked, kVirtual);
    r.Method("OnDragStarted", &InputField::OnDragStarted, kVirtual);
    r.Method("OnDragged", &InputField::OnDragged, kVirtual);
    r.Method("OnDragEnded", &InputField::OnDragEnded, kVirtual);
    r.Method("MoveToStart", &InputField::MoveToStart);
    r.Method("MoveToEnd", &InputField::MoveToEnd);
    r.Method("RefreshLabel", &InputField::RefreshLabel);
    r.Method("HandleKeyEvent", &InputField::HandleKeyEvent);
    r.Method("AppendText", &InputField::AppendText, kVirtual);
    r.Method("AppendChar", &InputField::AppendChar, kVirtual);
    r.Method("OnSelectionUpdated", &InputField::OnSelectionUpdated, kVirtual);
}

void InputField::Ctor()
{
    m_ContentKind = InputContentKind::Plain;
    m_InputType = InputKind::Plain;
    m_AsteriskChar = u'*';
    m_KeyboardType = 0;
    m_LineMode = InputLineMode::OneLine;
    m_HideMobileInput = false;
    m_Validation = InputValidation::None;
    // Zero means no limit: the length checks apply only when this is above zero.
    m_CharacterLimit = 0;
    m_OnEndEdit = calvex::New<EndEditEvent>();
    m_OnValueChanged = calvex::New<ValueChangedEvent>();
    m_CaretTint = Color{50.0f / 255.0f, 50.0f / 255.0f, 50.0f / 255.0f, 1.0f};
    m_UseCaretTint = false;
    m_SelectionColor = Color{168.0f / 255.0f, 206.0f / 255.0f, 1.0f, 192.0f / 255.0f};
    m_Value = calvex::NewString("");
    m_BlinkRate = 0.85f;
    m_CaretThickness = 1;
    m_ReadOnly = false;
    // Equal ends mean a plain caret; ends that differ mark a selection, and either one may be the
    // larger.
    m_Anchor = m_Focus = 0;
    m_UpdatingLabel = false;
    // The window is the half-open range from m_WindowStart up to, but not including, m_WindowEnd
    // of the full text. The label receives only this part.
    m_WindowStart = m_WindowEnd = 0;
    m_Editing = false;
    m_TextBeforeEditing = calvex::NewString("");
    m_Cancelled = false;
    m_KeepHighlight = false;
    m_ActivatePending = false;
    m_Dragging = m_DragOutside = m_DragScrolling = false;
    m_CaretShown = false;
    m_BlinkRunning = false;
    m_BlinkStart = 0.0f;
    // One event object is filled again by each PopEvent call, so the loop in OnSelectionUpdated
    // creates none of its own.
    m_EventScratch = calvex::New<Event>();
    Selectable::Ctor();
}

// --- properties -------------------------------------------------------------------------------------

Ref<String> InputField::get_text()
{
    // The keyboard's text stands in for m_Value only while the keyboard is active and this object
    // is the current selection. It can be ahead of m_Value until the next SyncFromKeyboard, so
    // code that wants the stored value must read m_Value itself.
    if (m_Keyboard != nullptr && m_Keyboard->get_active() && TouchScreenKeyboard::IsSupported())
    {
        const Ref<EventSystem> system = EventSystem::get_primary();
        if (system != nullptr && system->get_currentSelection() == get_gameObject())
            return m_Keyboard->get_text();
    }
    return m_Value;
}

void InputField::set_text(Ref<String> value)
{
    // An equal text returns early, with no event and no new layout. A null that passes this test
    // is replaced before it is stored, because code such as UpdateLabelText reads
    // m_Value->Length() without a null check.
    if (get_text() == value)
        return;
    m_Value = value == nullptr ? calvex::NewString("") : std::move(value);
    if (m_Keyboard != nullptr)
        m_Keyboard->set_text(m_Value);
    // Both ends are kept within the new text: a focus beyond it would index past the text in the
    // selection's reads and deletes.
    m_Anchor = Clamped(m_Anchor);
    m_Focus = Clamped(m_Focus);
    // Listeners run before the label is refreshed. A handler that sets the text again runs this
    // method nested, and the outer UpdateLabelText then lays out the newest text, since it reads
    // get_text afresh.
    NotifyValueChanged();
    UpdateLabelText();
}

// Negative limits become 0, which means no limit. A new limit acts on later input; text that is
// already longer is not shortened here.
void InputField::set_characterLimit(int32_t value)
{
    if (PropertySetter::SetValue(m_CharacterLimit, std::max(value, 0)))
        UpdateLabelText();
}

void InputField::set_contentKind(InputContentKind value)
{
    if (PropertySetter::SetValue(m_ContentKind, value))
        ApplyContentKind();
}

void InputField::set_lineMode(InputLineMode value)
{
    if (!PropertySetter::SetValue(m_LineMode, value))
        return;
    // Plain and AutocorrectText leave the line mode free, as their rows in ApplyContentKind show,
    // so they survive the change. The other kinds fix the mode to one line and would no longer
    // describe the field, so it becomes Custom.
    if (m_ContentKind != InputContentKind::Plain && m_ContentKind != InputContentKind::AutocorrectText)
        set_contentKind(InputContentKind::Custom);
}

void InputField::set_inputType(InputKind value)
{
    if (PropertySetter::SetValue(m_InputType, value))
        MakeCustom();
}

void InputField::set_keyboardType(int32_t value)
{
    if (PropertySetter::SetValue(m_KeyboardType, value))
        MakeCustom();
}

void InputField::set_validation(InputValidation value)
{
    if (PropertySetter::SetValue(m_Validation, value))
        MakeCustom();
}

void InputField::set_asteriskChar(char16_t value)
{
    if (PropertySetter::SetValue(m_AsteriskChar, value))
        UpdateLabelText();
}

bool InputField::get_hideMobileInput()
{
    switch (Application::get_platform())
    {
    case 8:
    case 11:
    case 22:
    case 23:
    case 31:
        return m_HideMobileInput;
    // Here the stored flag has no effect and the answer is true. RebuildCaretMesh depends on that:
    // it draws a caret only when this getter returns true.
    default:
        return true;
    }
}

void InputField::set_caret(int32_t value)
{
    set_selectionAnchor(value);
    set_selectionFocus(value);
}

void InputField::set_selectionAnchor(int32_t value)
{
    // Dropped while an input method is composing. The composed text is shown at the anchor but is
    // not part of the stored text, so moving the anchor now would move the half-typed word with
    // it.
    if (CompositionLength() == 0)
        m_Anchor = Clamped(value);
}

void InputField::set_selectionFocus(int32_t value)
{
    if (CompositionLength() == 0)
        m_Focus = Clamped(value);
}

Ref<String> InputField::get_clipboard()
{
    return GUIUtility::get_systemCopyBuffer();
}

void InputField::set_clipboard(Ref<String> value)
{
    GUIUtility::set_systemCopyBuffer(std::move(value));
}

// Tells which way text comes in. Where an on-screen keyboard is supported this is false, and
// AppendText and AppendChar return at once, because typed text then arrives through
// SyncFromKeyboard.
bool InputField::EditsInPlace()
{
    return !TouchScreenKeyboard::IsSupported();
}

// --- content types and the caret model ---------------------------------------------------------------

void InputField::ApplyContentKind()
{
    // One preset per content kind. oneLine only ever forces the one-line mode; when it is false
    // the current line mode is kept.
    struct Row
    {
        bool oneLine;
        InputKind input;
        int32_t keyboard;
        InputValidation validation;
    };
    Row row;
    switch (m_ContentKind)
    {
    case InputContentKind::Plain:
        row = {false, InputKind::Plain, 0, InputValidation::None};
        break;
    case InputContentKind::AutocorrectText:
        row = {false, InputKind::Autocorrect, 0, InputValidation::None};
        break;
    case InputContentKind::WholeNumber:
        row = {true, InputKind::Plain, 4, InputValidation::WholeNumber};
        break;
    case InputContentKind::DecimalNumber:
        row = {true, InputKind::Plain, 2, InputValidation::DecimalNumber};
        break;
    case InputContentKind::LettersDigits:
        row = {true, InputKind::Plain, 1, InputValidation::LettersDigits};
        break;
    case InputContentKind::PersonName:
        row = {true, InputKind::Plain, 0, InputValidation::PersonName};
        break;
    case InputContentKind::EmailText:
        row = {true, InputKind::Plain, 7, InputValidation::EmailText};
        break;
    case InputContentKind::Masked:
        row = {true, InputKind::Masked, 0, InputValidation::None};
        break;
    case InputContentKind::PinCode:
        row = {true, InputKind::Masked, 4, InputValidation::WholeNumber};
        break;
    // A kind without a preset, such as Custom, leaves the settings as the caller made them. The
    // early return also means that row, which has no initial value, is never read unset.
    default:
        return;
    }
    if (row.oneLine)
        m_LineMode = InputLineMode::OneLine;
    m_InputType = row.input;
    m_KeyboardType = row.keyboard;
    m_Validation = row.validation;
}

// Run after one setting of a preset was changed by hand. ApplyContentKind has no row for Custom
// and returns without writing, so the value just set is not overwritten.
void InputField::MakeCustom()
{
    if (m_ContentKind != InputContentKind::Custom)
        set_contentKind(InputContentKind::Custom);
}

// Measures what get_text returns, which may be the keyboard's text and not m_Value. The position
// clamps below all depend on this length.
int32_t InputField::TextLength()
{
    const Ref<String> text = get_text();
    return text == nullptr ? 0 : text->Length();
}

int32_t InputField::CompositionLength()
{
    const Ref<String> composition = Input::get_compositionString();
    return composition == nullptr ? 0 : composition->Length();
}

// Valid positions run from 0 to the length inclusive, since a caret may stand after the last
// character. With a text of 5, a value of 7 gives 5 and -1 gives 0.
int32_t InputField::Clamped(int32_t value)
{
    return std::clamp(value, 0, TextLength());
}

// Takes a position counted in the text with the composition in it, and stores it without. With a
// composition of 2 and a text of 5, a value of 7 is stored as 5, and 1 becomes -1 and is clamped
// to 0.
void InputField::SetAnchorInternal(int32_t value)
{
    m_Anchor = Clamped(value - CompositionLength());
}

void InputField::SetFocusInternal(int32_t value)
{
    m_Focus = Clamped(value - CompositionLength());
}

void InputField::NotifyValueChanged()
{
    if (m_OnValueChanged != nullptr)
        m_OnValueChanged->Invoke(Ref<calvex::MObject>(get_text().Get()));
}

// Listeners receive m_Value, the stored text. EndEditing calls this after a cancel has put the old
// text back, so a cancelled edit reports the restored text.
void InputField::NotifyEndEdit()
{
    if (m_OnEndEdit != nullptr)
        m_OnEndEdit->Invoke(Ref<calvex::MObject>(m_Value.Get()));
}

// --- editing ----------------------------------------------------------------------------------------

Ref<String> InputField::SelectedText()
{
    const int32_t a = Clamped(AnchorWithComposition()), f = Clamped(FocusWithComposition());
    if (a == f)
        return calvex::NewString("");
    const std::u16string_view text = View(get_text());
    // Either end may be the lower one: anchor 6 with focus 2 takes the 4 units that begin at 2,
    // the same as anchor 2 with focus 6.
    return Str(text.substr(static_cast<size_t>(std::min(a, f)), static_cast<size_t>(std::abs(a - f))));
}

// Changes m_Value and the ends only. It raises no event and does not lay out the label; both are
// left to the caller, so that typing over a selection does not report a separate deletion.
void InputField::DeleteSelection()
{
    const int32_t a = Clamped(AnchorWithComposition()), f = Clamped(FocusWithComposition());
    if (m_ReadOnly || a == f)
        return;
    std::u16string text(View(get_text()));
    const int32_t lo = std::min(a, f), hi = std::max(a, f);
    text.erase(static_cast<size_t>(lo), static_cast<size_t>(hi - lo));
    m_Value = Str(text);
    // The higher end is brought down to the lower one, so both meet where the text was cut. After
    // removing 2 to 6 with the anchor at 2, the focus moves from 6 to 2.
    if (a < f)
        SetFocusInternal(a);
    else
        SetAnchorInternal(f);
}

void InputField::DeleteBackward()
{
    if (m_ReadOnly)
        return;
    if (AnchorWithComposition() != FocusWithComposition())
        DeleteSelection();
    else
    {
        const int32_t a = Clamped(AnchorWithComposition());
        // Nothing lies before the start of the text, so listeners are not told of a change.
        if (a == 0)
            return;
        std::u16string text(View(get_text()));
        text.erase(static_cast<size_t>(a - 1), 1);
        // Stored before the ends move, because the setters clamp to the length of the current
        // text. Deleting at position 3 in "abcd" removes the c, leaves "abd" and puts the caret at
        // 2.
        m_Value = Str(text);
        SetAnchorInternal(a - 1);
        SetFocusInternal(a - 1);
    }
    NotifyValueChanged();
    UpdateLabelText();
}

void InputField::DeleteForward()
{
    if (m_ReadOnly)
        return;
    if (AnchorWithComposition() != FocusWithComposition())
        DeleteSelection();
    else
    {
        const int32_t a = AnchorWithComposition();
        // At the end of the text no character lies to the right. In the other cases the caret
        // keeps its position, since the text closes up from the right, so neither end is set
        // again.
        if (a < 0 || a >= TextLength())
            return;
        std::u16string text(View(get_text()));
        text.erase(static_cast<size_t>(a), 1);
        m_Value = Str(text);
    }
    NotifyValueChanged();
    UpdateLabelText();
}

void InputField::InsertChar(char16_t c)
{
    if (m_ReadOnly)
        return;
    // The selection goes first, so the limit is measured on the shortened text: with a limit of 5
    // and a full field, typing over 2 selected characters is accepted.
    DeleteSelection();
    if (m_CharacterLimit > 0 && TextLength() >= m_CharacterLimit)
        return;
    const int32_t anchor = AnchorWithComposition();
    std::u16string text(View(get_text()));
    // The stored text holds no composition, so the index is the bare m_Anchor and not the local
    // anchor. The clamp keeps it within the copy, as insert throws when the index is beyond the
    // end.
    text.insert(static_cast<size_t>(std::clamp(m_Anchor, 0, static_cast<int32_t>(text.size()))), 1, c);
    m_Value = Str(text);
    SetAnchorInternal(anchor + 1);
    SetFocusInternal(anchor + 1);
    // Listeners hear of each character, but the label is not laid out here. OnSelectionUpdated
    // does that once after draining its events, so a long paste costs one layout; other callers
    // have to refresh the label themselves.
    NotifyValueChanged();
}

void InputField::AppendText(Ref<String> text)
{
    if (m_ReadOnly || !EditsInPlace())
        return;
    // Copied first, because AppendChar can run a validator and listeners while the loop is still
    // reading.
    const std::u16string units(View(text));
    // Each character is validated and limited by itself, so unsuitable ones drop out and the rest
    // stay: pasting "12a3" into an empty whole-number field gives "123".
    for (const char16_t c : units)
        if (c >= 32 || c == 9 || c == 10 || c == 13)
            AppendChar(c);
}

void InputField::AppendChar(char16_t c)
{
    if (m_ReadOnly || !EditsInPlace())
        return;
    // A custom validator replaces the built-in rule; the two are not combined. Either may return
    // another character, or 0 to drop the one typed.
    if (m_OnValidateInput != nullptr)
        c = get_onValidateInput()(get_text(), AnchorWithComposition(), c);
    else if (m_Validation != InputValidation::None)
        c = ValidateChar(get_text(), AnchorWithComposition(), c);
    if (c != 0)
        InsertChar(c);
}

char16_t InputField::ValidateChar(Ref<String> textRef, int32_t pos, char16_t ch)
{
    return ValidateUnits(View(textRef), pos, ch);
}

// Judges ch against the text as it is before the insertion at pos. Returns the character to
// insert, which may have its case changed, or 0 to refuse it.
char16_t InputField::ValidateUnits(std::u16string_view text, int32_t pos, char16_t ch)
{
    if (m_Validation == InputValidation::None || !get_enabled())
        return ch;
    const int32_t len = static_cast<int32_t>(text.size());
    // Needs a text that is not empty, as clamp must not get an upper bound below its lower one;
    // the callers test len first. A position past the end reads the last character: position 3 in
    // "Ann" gives the final n.
    const auto at = [&](int32_t i) { return text[static_cast<size_t>(std::clamp(i, 0, len - 1))]; };
    switch (m_Validation)
    {
    case InputValidation::WholeNumber:
    case InputValidation::DecimalNumber:
        // A minus sign has to stay first, so nothing is accepted in front of it: with the caret at
        // 0 in "-5", a digit is refused.
        if (pos == 0 && len > 0 && text[0] == u'-')
            return 0;
        if (ch >= u'0' && ch <= u'9')
            return ch;
        if (ch == u'.' && m_Validation == InputValidation::DecimalNumber && !Contains(text, kDecimalMarker))
            return ch;
        // pos is the anchor, which is the right end of a selection made from right to left.
        // Testing the focus as well lets a minus replace a selection that reaches the start, such
        // as anchor 3 with focus 0.
        if (ch == u'-' && (pos == 0 || AnchorWithComposition() == 0 || FocusWithComposition() == 0))
            return ch;
        return 0;
    case InputValidation::LettersDigits:
        return IsAsciiLetterOrDigit(ch) ? ch : 0;
    case InputValidation::PersonName:
    {
        // At the end of the text the clamp makes this the character before the caret; an empty
        // text counts as a space. So a first "a" becomes "A", an "N" typed after it becomes "n",
        // and a letter typed after "Ann " is made a capital again.
        const char16_t current = len > 0 ? at(pos) : u' ';
        const char16_t following = len > 0 ? at(pos + 1) : u'\n';
        if (IsLetter(ch))
        {
            if (IsLower(ch) && current == u' ')
                return Upper(ch);
            if (IsUpper(ch) && current != u' ' && current != u'\'')
                return Lower(ch);
            return ch;
        }
        // No space beside another space or an apostrophe. As an empty text counts as a space, a
        // name cannot begin with one either.
        if (ch == u' ')
            return current == u' ' || current == u'\'' || following == u' ' || following == u'\'' ? 0 : ch;
        if (ch == u'\'')
            return current == u' ' || current == u'\'' || following == u'\'' ||
                           Contains(text, kApostropheMarker)
                       ? 0
                       : ch;
        return 0;
    }
    case InputValidation::EmailText:
    {
        if (IsAsciiLetterOrDigit(ch))
            return ch;
        if (ch == u'@' && !Contains(text, u"@"))
            return ch;
        if (Contains(kEmailSpecials, std::u16string_view(&ch, 1)))
            return ch;
        if (ch != u'.')
            return 0;
        // A dot may not stand beside another dot. At the end of "a." position 2 is clamped to the
        // last character, which is the dot, so a second one is refused.
        const char16_t current = len > 0 ? at(pos) : u' ';
        const bool followingDot = len > 0 && at(pos + 1) == u'.';
        return current != u'.' && !followingDot ? ch : 0;
    }
    default:
        return 0;
    }
}

// --- moves ------------------------------------------------------------------------------------------

void InputField::SelectAll()
{
    // The focus goes to the start and not to the end. The window follows the focus, so selecting a
    // long text shows its beginning.
    SetAnchorInternal(TextLength());
    SetFocusInternal(0);
}

// With shift only the focus moves, which stretches the selection from the fixed anchor; without it
// both ends meet at the end of the text. The left, right, up and down moves keep the same rule but
// leave the layout to their callers, while this one refreshes the label itself.
void InputField::MoveToEnd(bool shift)
{
    const int32_t end = TextLength();
    if (shift)
        SetFocusInternal(end);
    else
    {
        SetAnchorInternal(end);
        SetFocusInternal(AnchorWithComposition());
    }
    UpdateLabelText();
}

void InputField::MoveToStart(bool shift)
{
    if (shift)
        SetFocusInternal(0);
    else
    {
        SetAnchorInternal(0);
        SetFocusInternal(AnchorWithComposition());
    }
    UpdateLabelText();
}

int32_t InputField::NextWordStart()
{
    const int32_t f = FocusWithComposition(), len = TextLength();
    if (f + 1 >= len)
        return len;
    // The search begins one past the focus, so a separator under the focus is not found again. In
    // "one two" the focus goes from 0 to 4, just behind the space at 3, and from 4 to the end at
    // 7.
    const size_t found = View(get_text()).find_first_of(kWordSeparators, static_cast<size_t>(f + 1));
    return found == std::u16string_view::npos ? len : static_cast<int32_t>(found) + 1;
}

int32_t InputField::PrevWordStart()
{
    const int32_t f = FocusWithComposition();
    if (f - 2 < 0)
        return 0;
    const std::u16string_view text = View(get_text());
    // Starting two back steps over the separator right before a word. In "one two" the focus goes
    // from 7 to 4, then from 4 to 0; a search from 3 would find the same space again and the caret
    // would stay at 4.
    const size_t from = std::min(static_cast<size_t>(f - 2), text.empty() ? 0 : text.size() - 1);
    const size_t found = text.find_last_of(kWordSeparators, from);
    return found == std::u16string_view::npos ? 0 : static_cast<int32_t>(found) + 1;
}

void InputField::MoveLeft(bool shift, bool word)
{
    const int32_t a = AnchorWithComposition(), f = FocusWithComposition();
    // Without shift a selection only collapses to its lower end, and the caret goes no further: 2
    // to 6 becomes a caret at 2.
    if (a != f && !shift)
    {
        SetAnchorInternal(std::min(a, f));
        SetFocusInternal(std::min(a, f));
        return;
    }
    // The target may be -1 at the start of the text; the setters clamp it to 0.
    const int32_t target = word ? PrevWordStart() : f - 1;
    if (!shift)
        SetAnchorInternal(target);
    SetFocusInternal(target);
}

void InputField::MoveRight(bool shift, bool word)
{
    const int32_t a = AnchorWithComposition(), f = FocusWithComposition();
    // The mirror of MoveLeft: the selection 2 to 6 collapses to its upper end, a caret at 6. A
    // step past the last character is clamped by the setters.
    if (a != f && !shift)
    {
        SetAnchorInternal(std::max(a, f));
        SetFocusInternal(std::max(a, f));
        return;
    }
    const int32_t target = word ? NextWordStart() : f + 1;
    if (!shift)
        SetAnchorInternal(target);
    SetFocusInternal(target);
}

void InputField::MoveUp(bool shift, bool goToFirstChar)
{
    const int32_t a = AnchorWithComposition(), f = FocusWithComposition();
    if (a != f && !shift)
    {
        SetAnchorInternal(std::min(a, f));
        SetFocusInternal(std::min(a, f));
    }
    // Unlike the left and right moves, this goes on after collapsing a selection. The focus is
    // read again because f may still hold the end that was given up. In a one-line field, up means
    // the start of the text.
    const int32_t target = get_isMultiLine() ? PositionOnLineAbove(FocusWithComposition(), goToFirstChar) : 0;
    if (!shift)
        SetAnchorInternal(target);
    SetFocusInternal(target);
}

void InputField::MoveDown(bool shift, bool goToLastChar)
{
    const int32_t a = AnchorWithComposition(), f = FocusWithComposition();
    if (a != f && !shift)
    {
        SetAnchorInternal(std::max(a, f));
        SetFocusInternal(std::max(a, f));
    }
    // Starts from the upper end when a selection was collapsed, so the focus is read again here
    // too. In a one-line field, down means the end of the text.
    const int32_t target =
        get_isMultiLine() ? PositionOnLineBelow(FocusWithComposition(), goToLastChar) : TextLength();
    if (!shift)
        SetAnchorInternal(target);
    SetFocusInternal(target);
}

// --- keys and commands ------------------------------------------------------------------------------

bool InputField::IsCtrl(int32_t modifiers)
{
    const int32_t platform = Application::get_platform();
    const bool mac = platform == 0 || platform == 1 || platform == 3;
    // On the platforms counted as mac the command key takes the place of control, for the
    // shortcuts and for moves by word alike.
    return (modifiers & (mac ? kCommand : kControl)) != 0;
}

bool InputField::FontCanShow(char16_t c)
{
    if (c == 127)
        return false;
    // Passed without asking the font, so that a font with no glyph for a line feed does not block
    // line breaks in a multi-line field.
    if (c == 9 || c == 10)
        return true;
    return m_Label != nullptr && m_Label->get_font() != nullptr && m_Label->get_font()->HasCharacter(c);
}

EditResult InputField::HandleKey(Ref<Event> event)
{
    const int32_t modifiers = event->get_modifiers();
    const bool ctrl = IsCtrl(modifiers);
    const bool shift = (modifiers & kShift) != 0;
    // The letter shortcuts want control without shift or alt. On Windows AltGr is reported as
    // control plus alt and types characters, so such a combination has to fall through to the text
    // path below.
    const bool ctrlOnly = ctrl && !shift && (modifiers & kAlt) == 0;
    // Copy and cut share this. A masked field never hands its selected text to the clipboard.
    const auto copyOut = [&]
    { set_clipboard(m_InputType == InputKind::Masked ? calvex::NewString("") : SelectedText()); };
    switch (event->get_keyCode())
    {
    case 8:
        DeleteBackward();
        return EditResult::KeepEditing;
    case 127:
        DeleteForward();
        return EditResult::KeepEditing;
    case 278:
        MoveToStart(shift);
        return EditResult::KeepEditing;
    case 279:
        MoveToEnd(shift);
        return EditResult::KeepEditing;
    case 276:
        MoveLeft(shift, ctrl);
        return EditResult::KeepEditing;
    case 275:
        MoveRight(shift, ctrl);
        return EditResult::KeepEditing;
    case 273:
        MoveUp(shift, true);
        return EditResult::KeepEditing;
    case 274:
        MoveDown(shift, true);
        return EditResult::KeepEditing;
    case 27:
        // Only marks the edit as cancelled; the old text is put back by EndEditing, which the
        // caller runs on StopEditing.
        m_Cancelled = true;
        return EditResult::StopEditing;
    case 13:
    case 271:
        // Return ends the edit in every mode but this one. There it goes on to the text path,
        // where it is turned into a line feed and inserted like any other character.
        if (m_LineMode != InputLineMode::MultiLineNewlineOnReturn)
            return EditResult::StopEditing;
        break;
    case 97:
        if (!ctrlOnly)
            break;
        SelectAll();
        return EditResult::KeepEditing;
    case 99:
        if (!ctrlOnly)
            break;
        copyOut();
        return EditResult::KeepEditing;
    case 118:
        if (!ctrlOnly)
            break;
        AppendText(get_clipboard());
        return EditResult::KeepEditing;
    case 120:
        if (!ctrlOnly)
            break;
        copyOut();
        DeleteSelection();
        NotifyValueChanged();
        UpdateLabelText();
        return EditResult::KeepEditing;
    default:
        break;
    }
    char16_t c = event->get_character();
    if (get_isMultiLine())
    {
        // Stored text keeps one kind of line break, so both codes become a line feed.
        if (c == 3 || c == 13)
            c = 10;
    }
    else
    {
        // A one-line field swallows tabs and line breaks, pasted ones excepted, since AppendText
        // does not pass through here.
        if (c == 9 || c == 10 || c == 13)
            return EditResult::KeepEditing;
        if (c == 3)
            c = 10;
    }
    if (FontCanShow(c))
        AppendChar(c);
    // Composing brings events without a character, yet the label has to show the composition as it
    // grows.
    if (c == 0 && CompositionLength() > 0)
        UpdateLabelText();
    return EditResult::KeepEditing;
}

void InputField::OnSelectionUpdated(Ref<SystemEventRecord> record)
{
    if (!m_Editing)
        return;
    bool consumed = false;
    bool stopped = false;
    while (Event::PopEvent(m_EventScratch))
    {
        const int32_t type = m_EventScratch->get_type();
        if (m_EventScratch->get_rawType() == kKeyDown)
        {
            consumed = true;
            if (HandleKey(m_EventScratch) == EditResult::StopEditing)
            {
                // The edit is over, so the loop is left at once and the events still queued are
                // not applied to this field.
                EndEditing();
                UpdateLabelText();
                stopped = true;
                break;
            }
        }
        else if ((type == kValidateCommand || type == kExecuteCommand) &&
                 View(m_EventScratch->get_commandName()) == std::u16string_view(kSelectAllCommand))
        {
            SelectAll();
            consumed = true;
        }
    }
    // One layout covers the whole batch of events. After a stop the label has already been
    // refreshed.
    if (consumed && !stopped)
        UpdateLabelText();
    // The record is consumed whenever the field is being edited, even if no event was waiting.
    if (record != nullptr)
        record->Consume();
}

void InputField::EndEditing()
{
    if (!m_Editing)
        return;
    // Cleared so that later transitions show their own state again; see ApplyTransition.
    m_KeepHighlight = false;
    // Cleared before any listener runs. A listener that disables the field or ends the edit again
    // then returns at the first test, and the end event is not raised twice.
    m_Editing = false;
    const bool owner = m_Label != nullptr && CanInteract();
    // Done before NotifyEndEdit, so its listeners see the restored text. set_text also raises the
    // value-changed event when the text differs.
    if (owner && m_Cancelled)
        set_text(m_TextBeforeEditing);
    // A field that became non-interactable still closes its keyboard: left open with no owner, typed
    // text would go nowhere and it would never close.
    if (m_Keyboard != nullptr)
    {
        // Dropping the reference as well makes get_text return m_Value again and lets CanDrag
        // accept presses, which it refuses while a keyboard is held.
        m_Keyboard->set_active(false);
        m_Keyboard = nullptr;
    }
    if (owner)
    {
        m_Anchor = m_Focus = 0;
        NotifyEndEdit();
        Input::set_imeCompositionMode(0);
    }
    // m_Editing is false by now, so the rebuild writes a mesh with no quads and the caret
    // disappears.
    RequestCaretRebuild();
}

void InputField::OnEnable()
{
    Selectable::OnEnable();
    // Ensures a string before its length is read below.
    if (m_Value == nullptr)
        m_Value = calvex::NewString("");
    m_WindowStart = 0;
    m_WindowEnd = m_Value->Length();
    if (m_Label == nullptr)
        return;
    // Bound to this object; OnDisable removes it with the same binding, so the two have to be
    // changed together.
    m_Label->RegisterDirtyVerticesCallback(
        Graphic::DirtyCallback::Bind<&InputField::OnLabelVerticesDirty>(this));
    UpdateLabelText();
}

void InputField::OnDisable()
{
    // The engine stops the field's coroutines with it.
    m_BlinkRunning = false;
    // A stopped routine cannot clear its own flag. Left set, the flags would keep StartBlinking
    // and OnDragged from starting new routines after the field is enabled again.
    m_Dragging = m_DragScrolling = false;
    EndEditing();
    if (m_Label != nullptr)
    {
        m_Label->UnregisterDirtyVerticesCallback(
            Graphic::DirtyCallback::Bind<&InputField::RequestCaretRebuild>(this));
        m_Label->UnregisterDirtyVerticesCallback(
            Graphic::DirtyCallback::Bind<&InputField::OnLabelVerticesDirty>(this));
    }
    // Has to follow EndEditing, which registers a caret rebuild; the other way round, the disabled
    // field would stay queued.
    CanvasUpdateRegistry::UnregisterFromRebuild(Ref<ICanvasElement>::FromObject(this));
    if (m_CaretRenderer != nullptr)
        m_CaretRenderer->Clear();
    if (m_CaretMesh != nullptr)
        Object::DestroyImmediate(Ref<Object>(m_CaretMesh.Get()));
    // Forgotten after it is destroyed, so get_caretMesh builds a new one when the field is next
    // edited.
    m_CaretMesh = nullptr;
    Selectable::OnDisable();
}

// --- focus and the on-screen keyboard ---------------------------------------------------------------

bool InputField::get_activateOnSelect()
{
    // Where this is false, selecting the field does not begin an edit; a click or a submit has to.
    return Application::get_platform() != 31;
}

void InputField::BeginEditing()
{
    if (m_Label == nullptr || m_Label->get_font() == nullptr || !IsActive() || !CanInteract())
        return;
    // An edit that is still running but whose keyboard went inactive gets the same keyboard back,
    // filled with the current text.
    if (m_Editing && m_Keyboard != nullptr && !m_Keyboard->get_active())
    {
        m_Keyboard->set_active(true);
        m_Keyboard->set_text(m_Value);
    }
    // Only a request. LateUpdate carries it out, so several calls in one frame start a single
    // edit.
    m_ActivatePending = true;
}

void InputField::Activate()
{
    const Ref<EventSystem> system = EventSystem::get_primary();
    // Selecting this object can lead back to OnSelected and set m_ActivatePending again. That does
    // no harm: the next LateUpdate finds m_Editing set and only clears the request.
    if (system != nullptr && system->get_currentSelection() != get_gameObject())
        system->SetSelection(get_gameObject());
    if (TouchScreenKeyboard::IsSupported())
    {
        if (Input::get_touchSupported())
            TouchScreenKeyboard::set_hideInput(get_hideMobileInput());
        const auto type = static_cast<TouchScreenKeyboardType>(m_KeyboardType);
        m_Keyboard = m_InputType == InputKind::Masked
                         ? TouchScreenKeyboard::Open(m_Value, type, false, get_isMultiLine(), true)
                         : TouchScreenKeyboard::Open(m_Value, type, m_InputType == InputKind::Autocorrect,
                                                     get_isMultiLine(), false);
        MoveToEnd(false);
    }
    else
    {
        Input::set_imeCompositionMode(1);
        OnFocusGained();
    }
    // Set before the calls below, which depend on it: RestartBlink does nothing without it, and
    // UpdateLabelText would leave the placeholder visible over an empty field.
    m_Editing = true;
    // The text a cancelled edit returns to. m_Cancelled is reset with it, or the mark from an
    // earlier edit would undo this one.
    m_TextBeforeEditing = get_text();
    m_Cancelled = false;
    RestartBlink();
    UpdateLabelText();
}

void InputField::LateUpdate()
{
    if (m_ActivatePending)
    {
        m_ActivatePending = false;
        if (!m_Editing)
        {
            Activate();
            // The keyboard was opened just now; its state is looked at from the next frame on.
            return;
        }
    }
    // From here on only the on-screen keyboard is followed. Without one, text changes come from
    // OnSelectionUpdated.
    if (!TouchScreenKeyboard::IsSupported() || !m_Editing)
        return;
    if (m_Keyboard == nullptr || !m_Keyboard->get_active())
    {
        if (m_Keyboard != nullptr)
        {
            // What was typed just before the keyboard closed is validated and limited as typing is, not
            // taken as it stands: a number field would otherwise keep letters.
            SyncFromKeyboard();
            if (!m_Editing)
                return; // a submitting line feed ended the edit
            // Asked before OnDeselected, because EndEditing drops the keyboard and reads
            // m_Cancelled to decide whether the old text comes back.
            if (m_Keyboard->get_wasCanceled())
                m_Cancelled = true;
        }
        OnDeselected(nullptr);
        return;
    }
    SyncFromKeyboard();
    // Both are tested again because SyncFromKeyboard can end the edit, which clears m_Editing and
    // sets m_Keyboard to null.
    if (m_Editing && m_Keyboard != nullptr && m_Keyboard->get_done())
    {
        if (m_Keyboard->get_wasCanceled())
            m_Cancelled = true;
        OnDeselected(nullptr);
    }
}

// Keeps the beginning and counts UTF-16 units: a limit of 3 turns "abcde" into "abc". A limit of 0
// cuts nothing.
std::u16string InputField::Limited(std::u16string text)
{
    if (m_CharacterLimit > 0 && static_cast<int32_t>(text.size()) > m_CharacterLimit)
        text.resize(static_cast<size_t>(m_CharacterLimit));
    return text;
}

void InputField::SyncFromKeyboard()
{
    // The value is built anew from the whole keyboard text, with each unit judged against those
    // accepted before it, as if typed at the end. In a whole-number field "1a2" becomes "12", and
    // that result is written back to the keyboard.
    const Ref<String> typed = m_Keyboard->get_text();
    if (typed == m_Value)
        return;
    if (m_ReadOnly)
    {
        // A read-only field answers typing by putting its own text back into the keyboard.
        m_Keyboard->set_text(m_Value);
        return;
    }
    const std::u16string units(View(typed));
    std::u16string value;
    for (char16_t c : units)
    {
        // Brings the codes for a line break down to one, so the test for a submitting line feed
        // needs to know only 10.
        if (c == 13 || c == 3)
            c = 10;
        if (m_OnValidateInput != nullptr)
            c = get_onValidateInput()(Str(value), static_cast<int32_t>(value.size()), c);
        else if (m_Validation != InputValidation::None)
            c = ValidateUnits(value, static_cast<int32_t>(value.size()), c); // no copy per character
        // Tested after validation, so a rule that drops line feeds also keeps them from
        // submitting. Whatever follows the first submitting line feed is discarded.
        if (m_LineMode == InputLineMode::MultiLineEndsOnReturn && c == 10)
        {
            // The text before a submitting line feed keeps the limit too.
            m_Value = Str(Limited(std::move(value)));
            m_Keyboard->set_text(m_Value);
            OnDeselected(nullptr);
            return;
        }
        if (c != 0)
            value.push_back(c);
    }
    m_Value = Str(Limited(std::move(value)));
    // The selection does not follow a caret inside the keyboard's own box: after each change both
    // ends go to the end of the text.
    m_Focus = Clamped(m_Value->Length());
    m_Anchor = Clamped(m_Value->Length());
    // Written back only when validation or the limit altered the text.
    if (!(m_Value == typed))
        m_Keyboard->set_text(m_Value);
    NotifyValueChanged();
    UpdateLabelText();
}

void InputField::OnSelected(Ref<SystemEventRecord> record)
{
    Selectable::OnSelected(std::move(record));
    if (get_activateOnSelect())
        BeginEditing();
}

void InputField::OnDeselected(Ref<SystemEventRecord> record)
{
    // Goes first because it clears m_KeepHighlight: with the flag still set, a transition asked
    // for by the base class would be forced to Highlighted.
    EndEditing();
    Selectable::OnDeselected(std::move(record));
}

void InputField::OnSubmitted(Ref<SystemEventRecord>)
{
    if (IsActive() && CanInteract() && !m_Editing)
        m_ActivatePending = true;
}

void InputField::OnPointerClicked(Ref<PointerEventRecord> record)
{
    if (record->pressedButton == PointerButton::Left)
        BeginEditing();
}

bool InputField::CanDrag(const Ref<PointerEventRecord>& record)
{
    // OnPointerPressed and OnDragged use m_Label without another null check and rely on this test.
    // While a keyboard is held, presses and drags leave the selection alone.
    return IsActive() && CanInteract() && record->pressedButton == PointerButton::Left &&
           m_Label != nullptr && m_Keyboard == nullptr;
}

void InputField::OnPointerPressed(Ref<PointerEventRecord> record)
{
    if (!CanDrag(record))
        return;
    const Ref<EventSystem> system = EventSystem::get_primary();
    if (system != nullptr)
        system->SetSelection(get_gameObject(), record);
    const bool wasFocused = m_Editing;
    Selectable::OnPointerPressed(record);
    // With no active on-screen keyboard, a press asks for an edit and does not place the caret.
    if (TouchScreenKeyboard::IsSupported() && (m_Keyboard == nullptr || !m_Keyboard->get_active()))
    {
        OnSelected(record);
        return;
    }
    // The caret is put under the pointer only if the edit was already running; a first press just
    // gives the field the focus.
    if (wasFocused)
    {
        // CharacterAtPoint counts within the visible text, so the window start is added: a hit on
        // character 3 with the window at 10 is position 13 of the full text.
        const int32_t at = CharacterAtPoint(ScreenToLabel(record->position)) + m_WindowStart;
        m_Anchor = Clamped(at);
        m_Focus = Clamped(at);
    }
    UpdateLabelText();
    record->Consume();
}

// The first press passes through as Pressed and sets m_KeepHighlight. From then on each requested
// state is replaced by Highlighted until EndEditing clears the flag, so the field keeps its look
// while it is edited, wherever the pointer goes.
void InputField::ApplyTransition(SelectionState state, bool instant)
{
    if (m_KeepHighlight)
        state = SelectionState::Highlighted;
    else if (state == SelectionState::Pressed)
        m_KeepHighlight = true;
    Selectable::ApplyTransition(state, instant);
}

Vector2 InputField::ScreenToLabel(Vector2 screen)
{
    const Ref<Canvas> canvas = m_Label->get_canvas();
    if (canvas == nullptr)
        return screen;
    Vector3 world{screen.x, screen.y, 0.0f};
    // In render mode 0 the screen point itself serves as the world point. In the other modes a ray
    // through the pointer is cut with the label's plane, which also works for a rotated label.
    if (canvas->get_renderMode() != 0)
    {
        const Ref<Camera> camera = canvas->get_worldCamera();
        if (camera == nullptr)
            return Vector2{0.0f, 0.0f};
        const Ray ray = camera->ScreenPointToRay(Vector3{screen.x, screen.y, 0.0f});
        const Ref<Transform> label = m_Label->get_transform();
        const Plane plane(label->TransformDirection(Vector3{0.0f, 0.0f, 1.0f}), label->get_position());
        float distance = 0.0f;
        plane.Raycast(ray, distance);
        world = ray.GetPoint(distance);
    }
    const Vector3 local = m_Label->get_transform()->InverseTransformPoint(world);
    return Vector2{local.x, local.y};
}

void InputField::OnDragStarted(Ref<PointerEventRecord> record)
{
    if (CanDrag(record))
        m_Dragging = true;
}

void InputField::OnDragEnded(Ref<PointerEventRecord> record)
{
    if (CanDrag(record))
        m_Dragging = false;
}

void InputField::OnDragged(Ref<PointerEventRecord> record)
{
    if (!CanDrag(record))
        return;
    const Ref<RectTransform> labelRect = m_Label->get_rectTransform();
    Vector2 local{0.0f, 0.0f};
    RectTransformUtility::ScreenPointToLocalPoint(labelRect, record->position, record->get_pressCamera(),
                                                  local);
    // Only the focus follows the pointer; the anchor stays where the press put it. The hit counts
    // from the window start, as in OnPointerPressed.
    m_Focus = Clamped(CharacterAtPoint(local) + m_WindowStart);
    RequestCaretRebuild();
    m_DragOutside = !RectTransformUtility::RectangleContainsScreenPoint(labelRect, record->position,
                                                                        record->get_pressCamera());
    if (m_DragOutside && !m_DragScrolling)
    {
        // Set before the routine starts and cleared by it at its end, so that further drag events
        // outside the label do not start a second one.
        m_DragScrolling = true;
        StartCoroutine(DragScrollRoutine(Ref<InputField>(this), record));
    }
    record->Consume();
}

// --- the label and the visible window ---------------------------------------------------------------

Ref<TextGenerator> InputField::get_fullGenerator()
{
    // Holds the layout of the whole text, while the label's draw generator holds only the visible
    // window. Line moves and scrolling use this one with full-text positions; hit tests and
    // drawing use the other with positions counted from m_WindowStart. Mixing the two shifts the
    // caret as soon as the field has scrolled.
    if (m_FullGenerator == nullptr)
        m_FullGenerator = calvex::New<TextGenerator>();
    return m_FullGenerator;
}

void InputField::UpdateLabelText()
{
    if (m_Label == nullptr || m_Label->get_font() == nullptr || m_UpdatingLabel)
        return;
    // Cuts off a nested call, such as one caused by setting the label's text below. Every path
    // after this line has to reach the reset at the end, or the label would no longer be updated.
    m_UpdatingLabel = true;
    std::u16string full(View(get_text()));
    const std::u16string_view composition = View(Input::get_compositionString());
    // Text being composed is shown but not stored: "abcd" with the anchor at 2 and the composition
    // "xy" is laid out as "abxycd", while m_Value stays "abcd".
    if (!composition.empty())
        full.insert(static_cast<size_t>(std::clamp(m_Anchor, 0, static_cast<int32_t>(full.size()))),
                    composition);
    // One mask character per unit keeps the length the same, so a position in the text is also a
    // position in the masked layout.
    std::u16string processed =
        m_InputType == InputKind::Masked ? std::u16string(full.size(), m_AsteriskChar) : full;
    const bool empty = full.empty();
    if (m_PlaceholderGraphic != nullptr)
        m_PlaceholderGraphic->set_enabled(empty && !m_Editing);
    // Outside an edit the window goes back to the whole text, so a field that was scrolled shows
    // its beginning again. ScrollWindowToPosition then cuts it to what fits.
    if (!m_Editing)
    {
        m_WindowStart = 0;
        m_WindowEnd = m_Value->Length();
    }
    if (empty)
        m_WindowStart = m_WindowEnd = 0;
    else
    {
        const Rect r = m_Label->get_rectTransform()->get_rect();
        TextGeneratorSettings settings = m_Label->MakeGeneratorSettings(Vector2{r.width, r.height});
        // The layout has to go on beyond the label's rectangle, because scrolling needs the widths
        // and lines of text that does not fit.
        settings.generateOutOfBounds = true;
        get_fullGenerator()->Populate(Str(processed), settings);
        ScrollWindowToPosition(FocusWithComposition());
        // The window is kept within the text, whatever the layout reported.
        const int32_t length = static_cast<int32_t>(processed.size());
        m_WindowStart = std::clamp(m_WindowStart, 0, length);
        m_WindowEnd = std::clamp(m_WindowEnd, m_WindowStart, length);
        processed = processed.substr(static_cast<size_t>(m_WindowStart),
                                     static_cast<size_t>(m_WindowEnd - m_WindowStart));
        // A change shows the caret at once for a fresh half period, so it does not vanish while
        // the user types or moves it.
        RestartBlink();
    }
    m_Label->set_text(Str(processed));
    RequestCaretRebuild();
    m_UpdatingLabel = false;
}

bool InputField::SelectionInWindow()
{
    const int32_t a = AnchorWithComposition(), f = FocusWithComposition();
    return !(m_WindowStart > a || m_WindowStart > f || m_WindowEnd < a || m_WindowEnd < f);
}

int32_t InputField::LineOfCharacter(int32_t charPos, const Ref<TextGenerator>& g)
{
    const Ref<calvex::List<UILineInfo>> lines = g->get_lines();
    const int32_t count = lines->Count();
    for (int32_t i = 0; i < count - 1; ++i)
        if (lines->At(i + 1).startCharIdx > charPos)
            return i;
    return std::max(count - 1, 0);
}

int32_t InputField::LineFirstChar(const Ref<TextGenerator>& g, int32_t line)
{
    const Ref<calvex::List<UILineInfo>> lines = g->get_lines();
    if (lines->Count() == 0)
        return 0;
    return lines->At(std::clamp(line, 0, lines->Count() - 1)).startCharIdx;
}

int32_t InputField::LineEndChar(const Ref<TextGenerator>& g, int32_t line)
{
    line = std::max(line, 0);
    const Ref<calvex::List<UILineInfo>> lines = g->get_lines();
    if (line + 1 < lines->Count())
        return lines->At(line + 1).startCharIdx;
    return g->GetVisibleCharacterCount();
}

void InputField::ScrollWindowToPosition(int32_t caretPos)
{
    const Ref<TextGenerator> g = get_fullGenerator();
    if (g->get_lineCount() < 1)
        return;
    const Rect extents = g->get_rectExtents();
    if (get_isMultiLine())
    {
        const Ref<calvex::List<UILineInfo>> lines = g->get_lines();
        const int32_t count = lines->Count();
        const int32_t caretLine = LineOfCharacter(caretPos, g);
        int32_t room = static_cast<int32_t>(extents.height);
        if (m_WindowEnd <= caretPos)
        {
            m_WindowEnd = LineEndChar(g, caretLine);
            for (int32_t i = caretLine; i >= 0 && i < count; --i)
            {
                room -= lines->At(i).height;
                if (room < 0)
                    break;
                m_WindowStart = LineFirstChar(g, i);
            }
            return;
        }
        // The caret is above the window, so its line becomes the first one shown.
        if (m_WindowStart > caretPos)
            m_WindowStart = LineFirstChar(g, caretLine);
        int32_t startLine = LineOfCharacter(m_WindowStart, g);
        int32_t endLine = startLine;
        m_WindowEnd = LineEndChar(g, endLine);
        room -= lines->At(endLine).height;
        // Fills the height that is left with lines below, and turns to lines above only when the
        // last line is already in. So the window stays full after text near the end is deleted.
        // The first line that does not fit stops the search.
        while (true)
        {
            if (endLine < count - 1)
            {
                ++endLine;
                if (room < lines->At(endLine).height)
                    break;
                m_WindowEnd = LineEndChar(g, endLine);
                room -= lines->At(endLine).height;
            }
            else if (startLine > 0)
            {
                --startLine;
                if (room < lines->At(startLine).height)
                    break;
                m_WindowStart = LineFirstChar(g, startLine);
                room -= lines->At(startLine).height;
            }
            else
                break;
        }
        return;
    }
    const Ref<calvex::List<UICharInfo>> chars = g->get_characters();
    const int32_t visible = std::min(g->GetVisibleCharacterCount(), chars->Count());
    if (m_WindowEnd > visible)
        m_WindowEnd = visible;
    caretPos = std::clamp(caretPos, 0, visible);
    float width = 0.0f;
    // The caret is past the right edge, or on it in a window that has scrolled: the window is made
    // to end at the caret and grows to the left. With a width of 100, characters 30 wide and the
    // caret at 10, it takes 9, 8 and 7; a fourth would need 120.
    if (caretPos > m_WindowEnd || (caretPos == m_WindowEnd && m_WindowStart > 0))
    {
        m_WindowEnd = caretPos;
        for (m_WindowStart = caretPos - 1; m_WindowStart >= 0; --m_WindowStart)
        {
            const float w = chars->At(m_WindowStart).charWidth;
            if (width + w > extents.width)
                break;
            width += w;
        }
        // The loop stops on the character that did not fit, or at -1, so the window begins one
        // after it.
        m_WindowStart += 1;
    }
    else
    {
        // The left edge moves only when the caret is before it; a caret inside the window does not
        // scroll the text.
        if (caretPos < m_WindowStart)
            m_WindowStart = caretPos;
        m_WindowEnd = m_WindowStart;
    }
    // Grows to the right with the width that is left. After the first branch, width already holds
    // the characters before the caret; after the second it is 0, so the whole window is measured
    // again.
    while (m_WindowEnd < visible)
    {
        width += chars->At(m_WindowEnd).charWidth;
        if (width > extents.width)
            break;
        ++m_WindowEnd;
    }
}

int32_t InputField::PositionOnLineAbove(int32_t pos, bool goToFirstChar)
{
    const Ref<TextGenerator> g = get_fullGenerator();
    const Ref<calvex::List<UICharInfo>> chars = g->get_characters();
    if (pos < 0 || pos >= g->GetVisibleCharacterCount() || pos >= chars->Count())
        return 0;
    // The caret keeps its column by cursor position, not by character count: the target is the
    // first character of the line above that stands at or to the right of this x.
    const float x = chars->At(pos).cursorPos.x;
    const int32_t line = LineOfCharacter(pos, g);
    if (line <= 0)
        return goToFirstChar ? 0 : pos;
    // One before this line's start, which is where the caret goes when the line above is shorter
    // than the column. If that line is "abc" and a line feed, this line starts at 4 and the result
    // is 3, right behind the c.
    const int32_t end = g->get_lines()->At(line).startCharIdx - 1;
    for (int32_t i = g->get_lines()->At(line - 1).startCharIdx; i < end; ++i)
        if (chars->At(i).cursorPos.x >= x)
            return i;
    return end;
}

int32_t InputField::PositionOnLineBelow(int32_t pos, bool goToLastChar)
{
    const Ref<TextGenerator> g = get_fullGenerator();
    const Ref<calvex::List<UICharInfo>> chars = g->get_characters();
    if (pos < 0 || pos >= g->GetVisibleCharacterCount() || pos >= chars->Count())
        return TextLength();
    // As in PositionOnLineAbove, the column is kept by x: the line below is searched for the first
    // character at or to the right of it.
    const float x = chars->At(pos).cursorPos.x;
    const int32_t line = LineOfCharacter(pos, g);
    if (line + 1 >= g->get_lineCount())
        return goToLastChar ? TextLength() : pos;
    const int32_t end = std::min(LineEndChar(g, line + 1), chars->Count());
    for (int32_t i = g->get_lines()->At(line + 1).startCharIdx; i < end; ++i)
        if (chars->At(i).cursorPos.x >= x)
            return i;
    return end;
}

int32_t InputField::LineAtPoint(Vector2 pos, const Ref<TextGenerator>& g)
{
    if (!get_isMultiLine())
        return 0;
    // The generator's line positions are in pixels and pos is in the label's units, so y is scaled
    // before they are compared.
    const float y = pos.y * m_Label->get_pixelsPerUnit();
    float lastBottom = 0.0f;
    const Ref<calvex::List<UILineInfo>> lines = g->get_lines();
    for (int32_t i = 0; i < lines->Count(); ++i)
    {
        const float top = lines->At(i).topY;
        const float bottom = top - static_cast<float>(lines->At(i).height);
        if (y > top)
            return y > top - 0.5f * (top - lastBottom) ? i - 1 : i;
        if (y > bottom)
            return i;
        lastBottom = bottom;
    }
    // Below the last line; one past the valid indexes, which CharacterAtPoint takes as the end of
    // the visible text.
    return lines->Count();
}

int32_t InputField::CharacterAtPoint(Vector2 pos)
{
    const Ref<TextGenerator> g = m_Label->get_drawGenerator();
    if (g->get_lineCount() == 0)
        return 0;
    const int32_t line = LineAtPoint(pos, g);
    if (line < 0)
        return 0;
    if (line >= g->get_lineCount())
        return g->GetVisibleCharacterCount();
    const int32_t start = g->get_lines()->At(line).startCharIdx;
    const int32_t end = LineEndChar(g, line);
    const Ref<calvex::List<UICharInfo>> chars = g->get_characters();
    const float ppu = m_Label->get_pixelsPerUnit();
    for (int32_t i = start; i < end && i < g->GetVisibleCharacterCount() && i < chars->Count(); ++i)
    {
        const UICharInfo& info = chars->At(i);
        const float px = info.cursorPos.x / ppu, w = info.charWidth / ppu;
        // The nearer edge of the character decides. For one from 10 to 20, x = 14 puts the caret
        // before it, while x = 16 goes on to the next.
        if (pos.x - px < px + w - pos.x)
            return i;
    }
    return end;
}

// --- the caret and the selection ------------------------------------------------------------------

void InputField::set_blinkRate(float value)
{
    // A running routine picks up the new rate by itself. The call is needed when a rate of zero
    // had ended the routine, and when the new rate is zero, to leave the caret shown steadily.
    if (PropertySetter::SetValue(m_BlinkRate, value) && m_Editing)
        StartBlinking();
}

void InputField::set_caretThickness(int32_t value)
{
    if (PropertySetter::SetValue(m_CaretThickness, value))
        RequestCaretRebuild();
}

Color InputField::get_caretTint()
{
    // Without a tint of its own, the caret follows the label's text colour.
    return m_UseCaretTint || m_Label == nullptr ? m_CaretTint : m_Label->get_color();
}

void InputField::set_caretTint(Color value)
{
    if (value.r == m_CaretTint.r && value.g == m_CaretTint.g && value.b == m_CaretTint.b &&
        value.a == m_CaretTint.a)
        return;
    m_CaretTint = value;
    RequestCaretRebuild();
}

void InputField::set_useCaretTint(bool value)
{
    if (PropertySetter::SetValue(m_UseCaretTint, value))
        RequestCaretRebuild();
}

void InputField::set_selectionColor(Color value)
{
    const Color& c = m_SelectionColor;
    if (value.r == c.r && value.g == c.g && value.b == c.b && value.a == c.a)
        return;
    m_SelectionColor = value;
    RequestCaretRebuild();
}

void InputField::RestartBlink()
{
    if (!m_Editing)
        return;
    m_CaretShown = true;
    // The routine measures its phase from this moment, so the caret stays solid for the first half
    // period after each restart.
    m_BlinkStart = Time::get_unscaledTime();
    StartBlinking();
}

void InputField::StartBlinking()
{
    if (!m_Editing)
        return;
    if (m_BlinkRate > 0.0f)
    {
        if (!m_BlinkRunning)
        {
            // Set at once, not by the routine, so a second call before its first step does not
            // start another one.
            m_BlinkRunning = true;
            StartCoroutine(BlinkRoutine(Ref<InputField>(this)));
        }
    }
    else
        m_CaretShown = true;
}

// Only queues this object. The registry calls Rebuild later, so the mesh is built from the state
// at that time and not from the state at the request.
void InputField::RequestCaretRebuild()
{
    CanvasUpdateRegistry::RegisterForGraphicRebuild(Ref<ICanvasElement>::FromObject(this));
}

void InputField::Rebuild(CanvasUpdateStage stage)
{
    if (stage == CanvasUpdateStage::LatePreRender)
        RebuildCaretMesh();
}

Ref<Mesh> InputField::get_caretMesh()
{
    if (m_CaretMesh == nullptr)
    {
        m_CaretMesh = calvex::New<Mesh>();
        // The mesh is made by code and destroyed in OnDisable, so it is marked not to be saved
        // with the scene.
        m_CaretMesh->set_hideFlags(HideFlags::DontSave);
    }
    return m_CaretMesh;
}

void InputField::MakeCaretObject()
{
    const Ref<GameObject> self = get_gameObject();
    const std::string name = self->get_name()->ToUtf8() + kCaretSuffix;
    const Ref<GameObject> caret = calvex::New<GameObject>(calvex::NewString(name));
    caret->set_hideFlags(static_cast<HideFlags>(52));
    caret->get_transform()->SetParent(m_Label->get_transform()->get_parent());
    // The caret is a sibling of the label, not its child. UI siblings are drawn in order, so being
    // first puts the selection colour behind the text.
    caret->get_transform()->SetAsFirstSibling();
    caret->set_layer(self->get_layer());
    m_CaretRect = caret->AddComponent<RectTransform>();
    m_CaretRenderer = caret->AddComponent<CanvasRenderer>();
    m_CaretRenderer->SetMaterial(Graphic::get_defaultGraphicMaterial(), Texture2D::get_whiteTexture());
    // Keeps a layout group on the shared parent from giving the caret a place of its own.
    caret->AddComponent<LayoutElement>()->set_excludeFromLayout(true);
    SyncCaretRect();
}

void InputField::RebuildCaretMesh()
{
    // Where the keyboard's own input box is left visible, this field draws no caret or selection.
    if (!get_hideMobileInput())
        return;
    // The caret object is made at the first rebuild that needs it and kept from then on; without a
    // label there is nothing to attach it to.
    if (m_CaretRenderer == nullptr && m_Label != nullptr)
        MakeCaretObject();
    if (m_CaretRenderer == nullptr)
        return;
    FillCaretMesh(get_caretMesh());
    m_CaretRenderer->SetMesh(get_caretMesh());
}

void InputField::SyncCaretRect()
{
    if (m_Label == nullptr || m_CaretRect == nullptr)
        return;
    const Ref<RectTransform> from = m_Label->get_rectTransform();
    const Ref<RectTransform>& to = m_CaretRect;
    if (SameVector(to->get_localPosition(), from->get_localPosition()) &&
        SameRotation(to->get_localRotation(), from->get_localRotation()) &&
        SameVector(to->get_localScale(), from->get_localScale()) &&
        SameVector(to->get_anchorMin(), from->get_anchorMin()) &&
        SameVector(to->get_anchorMax(), from->get_anchorMax()) &&
        SameVector(to->get_anchoredPosition(), from->get_anchoredPosition()) &&
        SameVector(to->get_sizeDelta(), from->get_sizeDelta()) &&
        SameVector(to->get_pivot(), from->get_pivot()))
        return;
    to->set_localPosition(from->get_localPosition());
    to->set_localRotation(from->get_localRotation());
    to->set_localScale(from->get_localScale());
    // The anchors come before the anchored position and the size delta, because those two are
    // measured relative to the anchors.
    to->set_anchorMin(from->get_anchorMin());
    to->set_anchorMax(from->get_anchorMax());
    to->set_anchoredPosition(from->get_anchoredPosition());
    to->set_sizeDelta(from->get_sizeDelta());
    to->set_pivot(from->get_pivot());
}

void InputField::FillCaretMesh(const Ref<Mesh>& mesh)
{
    const Ref<VertexHelper> helper = calvex::New<VertexHelper>();
    // Outside an edit no quads are added, and the empty result is what takes the old caret or
    // selection off the screen.
    if (m_Editing && m_Label != nullptr)
    {
        const Rect r = m_Label->get_rectTransform()->get_rect();
        const Vector2 p = Text::AnchorPivot(m_Label->get_alignment());
        // The point of the rectangle that the text alignment hangs on. With x = -50, a width of
        // 100 and a centred pivot of 0.5 this is 0.
        const Vector2 reference{Mathf::Lerp(r.x, r.x + r.width, p.x), Mathf::Lerp(r.y, r.y + r.height, p.y)};
        const Vector2 snapped = m_Label->PixelAdjustPoint(reference);
        Vector2 offset{snapped.x - reference.x + r.width * p.x, snapped.y - reference.y + r.height * p.y};
        // Only the part below one pixel is kept, between -0.5 and 0.5: 2.3 leaves 0.3 and 2.7
        // leaves -0.3. The quads are moved by it to line up with the text as it is drawn.
        offset.x -= std::floor(0.5f + offset.x);
        offset.y -= std::floor(0.5f + offset.y);
        if (AnchorWithComposition() == FocusWithComposition())
            BuildCaretQuad(helper, offset);
        else
            BuildSelectionQuads(helper, offset);
    }
    helper->WriteToMesh(mesh);
    helper->Dispose();
}

void InputField::BuildCaretQuad(const Ref<VertexHelper>& vh, Vector2 offset)
{
    if (!m_CaretShown)
        return;
    // The four vertices are made once and reused; later rebuilds overwrite just their colour and
    // position.
    if (m_CaretQuad == nullptr)
    {
        m_CaretQuad = calvex::Array<UIVertex>::New(4);
        for (int32_t i = 0; i < 4; ++i)
            m_CaretQuad->At(i) = UIVertex::simpleVert();
    }
    const float width = static_cast<float>(m_CaretThickness);
    // Turned into a position within the visible text: anchor 13 with the window at 10 is 3. The
    // draw generator knows only the window.
    const int32_t pos = std::max(0, AnchorWithComposition() - m_WindowStart);
    const Ref<TextGenerator> g = m_Label->get_drawGenerator();
    if (g == nullptr || g->get_lineCount() == 0)
        return;
    const Ref<calvex::List<UICharInfo>> chars = g->get_characters();
    const float ppu = m_Label->get_pixelsPerUnit();
    const Rect r = m_Label->get_rectTransform()->get_rect();
    float x = 0.0f;
    // The position equal to the visible count is allowed, since the caret may stand after the last
    // character. If the generator has no entry at that index, x stays 0.
    if ((pos <= g->GetVisibleCharacterCount() || pos == 0) && pos < chars->Count())
        x = chars->At(pos).cursorPos.x;
    // Dividing turns generator pixels into the label's units, and the minimum keeps the caret from
    // leaving the label on the right.
    x = std::min(x / ppu, r.x + r.width);
    const UILineInfo line = g->get_lines()->At(LineOfCharacter(pos, g));
    const float top = line.topY / ppu, height = static_cast<float>(line.height) / ppu;
    const Color32 color = Color32::FromColor(get_caretTint());
    const Vector2 corners[4] = {{x, top - height}, {x + width, top - height}, {x + width, top}, {x, top}};
    for (int32_t i = 0; i < 4; ++i)
    {
        UIVertex& v = m_CaretQuad->At(i);
        v.color = color;
        v.position = Vector3{corners[i].x + offset.x, corners[i].y + offset.y, 0.0f};
    }
    vh->AddQuad(m_CaretQuad);

    // The composition window of the IME opens at the caret, on the canvas's display when it has one.
    float screenHeight = static_cast<float>(Screen::get_height());
    const Ref<Canvas> canvas = m_Label->get_canvas();
    const Display::Displays displays = Display::get_allDisplays();
    if (Screen::get_fullScreen() && canvas != nullptr && displays != nullptr)
    {
        const int32_t index = canvas->get_targetDisplay();
        if (index >= 0 && index < displays->GetLength())
            screenHeight = static_cast<float>(displays->At(index)->get_renderingHeight());
    }
    Input::set_compositionCursorPos(Vector2{x, screenHeight - top});
}

void InputField::BuildSelectionQuads(const Ref<VertexHelper>& vh, Vector2 offset)
{
    const int32_t a = std::max(0, AnchorWithComposition() - m_WindowStart);
    const int32_t f = std::max(0, FocusWithComposition() - m_WindowStart);
    int32_t start = std::min(a, f);
    // Inclusive, hence the minus one: a selection from 2 to 6 covers the characters 2 to 5.
    const int32_t last = std::max(a, f) - 1;
    const Ref<TextGenerator> g = m_Label->get_drawGenerator();
    if (g->get_lineCount() == 0)
        return;
    const Ref<calvex::List<UICharInfo>> chars = g->get_characters();
    const Ref<calvex::List<UILineInfo>> lines = g->get_lines();
    const float ppu = m_Label->get_pixelsPerUnit();
    const Rect r = m_Label->get_rectTransform()->get_rect();
    const Color32 color = Color32::FromColor(m_SelectionColor);
    int32_t line = LineOfCharacter(start, g);
    int32_t lineEnd = LineEndChar(g, line);
    const int32_t visible = std::min(g->GetVisibleCharacterCount(), chars->Count());
    for (int32_t c = start; c <= last && c < visible; ++c)
    {
        // One quad per line, closed at the line's last character or at the last selected one;
        // other characters are only passed over. With characters 3 to 11 selected and lines ending
        // at 5 and 9, the quads cover 3 to 4, 5 to 8 and 9 to 11.
        if (c != lineEnd - 1 && c != last)
            continue;
        const UILineInfo info = lines->At(std::clamp(line, 0, lines->Count() - 1));
        const float left = chars->At(start).cursorPos.x / ppu;
        const float top = info.topY / ppu;
        float right = (chars->At(c).cursorPos.x + chars->At(c).charWidth) / ppu;
        const float bottom = top - static_cast<float>(info.height) / ppu;
        // A right edge outside the label on either side is replaced by the label's right edge, so
        // the colour never spills over.
        if (right > r.x + r.width || right < r.x)
            right = r.x + r.width;
        // Taken before the corners are added: the triangles name vertices by their index in the
        // whole helper, which may already hold the quads of earlier lines.
        const int32_t i = vh->vertexCount();
        UIVertex v = UIVertex::simpleVert();
        v.color = color;
        for (const Vector2 corner :
             {Vector2{left, bottom}, Vector2{right, bottom}, Vector2{right, top}, Vector2{left, top}})
        {
            v.position = Vector3{corner.x + offset.x, corner.y + offset.y, 0.0f};
            vh->AddVertex(v);
        }
        vh->AddTriangle(i, i + 1, i + 2);
        vh->AddTriangle(i + 2, i + 3, i);
        // The next quad begins with the first character of the next line, so start, line and
        // lineEnd have to move on together.
        start = c + 1;
        ++line;
        lineEnd = LineEndChar(g, line);
    }
}
} // namespace OrvelEngine::UI
