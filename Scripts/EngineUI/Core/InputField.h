#pragma once

#include "Scripts/EngineAPI/Core/GenericEvents.h"
#include "Scripts/EngineAPI/GUI/Event.h"
#include "Scripts/EngineAPI/Input/TouchScreenKeyboard.h"
#include "Scripts/EngineUI/Core/Selectable.h"
#include "Scripts/EngineUI/Core/Text.h"

#include <string>
#include <string_view>

// An editable text control: its content shown through a Text label (the part of it that fits, masked for
// passwords), a caret model of anchor and focus kept within the text, validation of every added
// character by content type (numbers, names, e-mail, PIN) or a script callback, a character limit, and
// the in-place editing of key and command events for platforms without an on-screen keyboard. Read-only
// fields ignore every edit; moves and selection still work. Changes and the end of editing are reported
// through onValueChanged and onEndEdit.
namespace OrvelEngine::UI
{
enum class InputContentKind : int32_t
{
    Plain = 0,
    AutocorrectText = 1,
    WholeNumber = 2,
    DecimalNumber = 3,
    LettersDigits = 4,
    PersonName = 5,
    EmailText = 6,
    Masked = 7,
    PinCode = 8,
    Custom = 9,
};
enum class InputKind : int32_t
{
    Plain = 0,
    Autocorrect = 1,
    Masked = 2,
};
enum class InputLineMode : int32_t
{
    OneLine = 0,
    MultiLineEndsOnReturn = 1,
    MultiLineNewlineOnReturn = 2,
};
enum class InputValidation : int32_t
{
    None = 0,
    WholeNumber = 1,
    DecimalNumber = 2,
    LettersDigits = 3,
    PersonName = 4,
    EmailText = 5,
};
enum class EditResult : int32_t
{
    KeepEditing = 0,
    StopEditing = 1,
};

// The text events: a field's text, after each change and at the end of editing.
class EndEditEvent : public ScriptEventOf<ReferenceArgument>
{
    CALVEX_CLASS(EndEditEvent, ScriptEventOf<ReferenceArgument>);

public:
    void Ctor();
};
class ValueChangedEvent : public ScriptEventOf<ReferenceArgument>
{
    CALVEX_CLASS(ValueChangedEvent, ScriptEventOf<ReferenceArgument>);

public:
    void Ctor();
};

class InputField : public Selectable,
                   public ISelectionUpdatedHandler,
                   public IPointerClickedHandler,
                   public ISubmittedHandler,
                   public IDragStartedHandler,
                   public IDraggedHandler,
                   public IDragEndedHandler,
                   public ICanvasElement
{
    CALVEX_CLASS(InputField, Selectable);

public:
    // (text, index, character) -> the character to add, or 0 to refuse it.
    using ValidateInputHandler = calvex::Delegate<char16_t(calvex::Ref<calvex::String>, int32_t, char16_t)>;

    void Ctor();

    calvex::Ref<calvex::String> get_text();
    void set_text(calvex::Ref<calvex::String> value);
    bool get_editing() { return m_Editing; }
    bool get_cancelled() { return m_Cancelled; }
    calvex::Ref<Text> get_label() { return m_Label; }
    void set_label(calvex::Ref<Text> value) { m_Label = std::move(value); }
    calvex::Ref<Graphic> get_placeholderGraphic() { return m_PlaceholderGraphic; }
    void set_placeholderGraphic(calvex::Ref<Graphic> value) { m_PlaceholderGraphic = std::move(value); }
    calvex::Ref<EndEditEvent> get_onEndEdit() { return m_OnEndEdit; }
    void set_onEndEdit(calvex::Ref<EndEditEvent> value) { m_OnEndEdit = std::move(value); }
    calvex::Ref<ValueChangedEvent> get_onValueChanged() { return m_OnValueChanged; }
    void set_onValueChanged(calvex::Ref<ValueChangedEvent> value) { m_OnValueChanged = std::move(value); }
    ValidateInputHandler get_onValidateInput() { return ValidateInputHandler::FromList(m_OnValidateInput); }
    void set_onValidateInput(ValidateInputHandler value) { m_OnValidateInput = value.List(); }
    int32_t get_characterLimit() { return m_CharacterLimit; }
    void set_characterLimit(int32_t value);
    InputContentKind get_contentKind() { return m_ContentKind; }
    void set_contentKind(InputContentKind value);
    InputLineMode get_lineMode() { return m_LineMode; }
    void set_lineMode(InputLineMode value);
    InputKind get_inputType() { return m_InputType; }
    void set_inputType(InputKind value);
    int32_t get_keyboardType() { return m_KeyboardType; }
    void set_keyboardType(int32_t value);
    InputValidation get_validation() { return m_Validation; }
    void set_validation(InputValidation value);
    bool get_readOnly() { return m_ReadOnly; }
    void set_readOnly(bool value) { m_ReadOnly = value; }
    bool get_isMultiLine() { return m_LineMode != InputLineMode::OneLine; }
    char16_t get_asteriskChar() { return m_AsteriskChar; }
    void set_asteriskChar(char16_t value);
    bool get_hideMobileInput();
    void set_hideMobileInput(bool value) { m_HideMobileInput = value; }
    int32_t get_caret() { return FocusWithComposition(); }
    void set_caret(int32_t value);
    int32_t get_selectionAnchor() { return AnchorWithComposition(); }
    void set_selectionAnchor(int32_t value);
    int32_t get_selectionFocus() { return FocusWithComposition(); }
    void set_selectionFocus(int32_t value);
    static calvex::Ref<calvex::String> get_clipboard();
    static void set_clipboard(calvex::Ref<calvex::String> value);
    // True where no on-screen keyboard edits the text, so key events edit it in place.
    static bool EditsInPlace();

    // Focus: requested here, taken in the next LateUpdate (the on-screen keyboard opens there, the caret at
    // the end); ended by deselection, the keyboard's done or cancel, return or escape, and disabling.
    void BeginEditing();
    void EndEditing();
    bool get_activateOnSelect();
    void OnFocusGained() { SelectAll(); }
    void MoveToStart(bool shift);
    void MoveToEnd(bool shift);
    void MoveLeft(bool shift, bool word);
    void MoveRight(bool shift, bool word);
    void MoveUp(bool shift, bool goToFirstChar);
    void MoveDown(bool shift, bool goToLastChar);
    void SelectAll();
    void RefreshLabel() { UpdateLabelText(); }
    calvex::Ref<calvex::String> SelectedText();
    void DeleteSelection();
    EditResult HandleKey(calvex::Ref<Event> event);
    void HandleKeyEvent(calvex::Ref<Event> event) { HandleKey(std::move(event)); }
    virtual void AppendText(calvex::Ref<calvex::String> text);
    virtual void AppendChar(char16_t c);
    char16_t ValidateChar(calvex::Ref<calvex::String> text, int32_t pos, char16_t ch);
    void OnSelectionUpdated(calvex::Ref<SystemEventRecord> record) override;

    // The label update and the visible window over the field's own generator.
    void UpdateLabelText();
    void ScrollWindowToPosition(int32_t caretPos);
    bool SelectionInWindow();
    calvex::Ref<TextGenerator> get_fullGenerator();
    static int32_t LineOfCharacter(int32_t charPos, const calvex::Ref<TextGenerator>& g);
    static int32_t LineFirstChar(const calvex::Ref<TextGenerator>& g, int32_t line);
    static int32_t LineEndChar(const calvex::Ref<TextGenerator>& g, int32_t line);
    int32_t PositionOnLineAbove(int32_t pos, bool goToFirstChar);
    int32_t PositionOnLineBelow(int32_t pos, bool goToLastChar);
    int32_t LineAtPoint(Vector2 pos, const calvex::Ref<TextGenerator>& g);
    // Relative to the visible window.
    int32_t CharacterAtPoint(Vector2 pos);

    // The caret or the selection's line rectangles, drawn while focused by a companion object placed just
    // behind the label (named after the field with " caret"); nothing where the platform keyboard shows
    // its own input line (hideMobileInput false). Rebuilt in the late pre-render stage.
    void RequestCaretRebuild();
    void Rebuild(CanvasUpdateStage stage) override;
    void LayoutComplete() override {}
    void GraphicUpdateComplete() override {}
    bool IsDestroyed() override { return UIComponentBase::IsDestroyed(); }
    calvex::Ref<Transform> get_transform() override { return Component::get_transform(); }
    void RebuildCaretMesh();
    void SyncCaretRect();
    void FillCaretMesh(const calvex::Ref<Mesh>& mesh);
    calvex::Ref<Mesh> get_caretMesh();
    void RestartBlink();
    void StartBlinking();
    float get_blinkRate() { return m_BlinkRate; }
    void set_blinkRate(float value);
    int32_t get_caretThickness() { return m_CaretThickness; }
    void set_caretThickness(int32_t value);
    Color get_caretTint();
    void set_caretTint(Color value);
    bool get_useCaretTint() { return m_UseCaretTint; }
    void set_useCaretTint(bool value);
    Color get_selectionColor() { return m_SelectionColor; }
    void set_selectionColor(Color value);

    void OnEnable() override;
    void OnDisable() override;
    // The keyboard's text copied in each frame, validated and limited as typing is.
    void LateUpdate();
    void OnSelected(calvex::Ref<SystemEventRecord> record) override;
    void OnDeselected(calvex::Ref<SystemEventRecord> record) override;
    void OnSubmitted(calvex::Ref<SystemEventRecord> record) override;
    void OnPointerClicked(calvex::Ref<PointerEventRecord> record) override;
    void OnPointerPressed(calvex::Ref<PointerEventRecord> record) override;
    // Drags move the focus to the character under the pointer, and scroll while they stay outside the label.
    void OnDragStarted(calvex::Ref<PointerEventRecord> record) override;
    void OnDragged(calvex::Ref<PointerEventRecord> record) override;
    void OnDragEnded(calvex::Ref<PointerEventRecord> record) override;
    void ApplyTransition(SelectionState state, bool instant) override;
    // A screen point in the label's local space: an overlay canvas's points are the screen's, a camera's
    // canvas meets the camera's ray with the label's plane; (0, 0) for a camera canvas without a camera.
    Vector2 ScreenToLabel(Vector2 screen);

    calvex::Ref<Text> m_Label;
    calvex::Ref<Graphic> m_PlaceholderGraphic;
    InputContentKind m_ContentKind;
    InputKind m_InputType;
    char16_t m_AsteriskChar;
    int32_t m_KeyboardType;
    InputLineMode m_LineMode;
    bool m_HideMobileInput;
    InputValidation m_Validation;
    int32_t m_CharacterLimit;
    calvex::Ref<EndEditEvent> m_OnEndEdit;
    calvex::Ref<ValueChangedEvent> m_OnValueChanged;
    calvex::Ref<calvex::DelegateList> m_OnValidateInput;
    Color m_CaretTint;
    bool m_UseCaretTint;
    Color m_SelectionColor;
    calvex::Ref<calvex::String> m_Value;
    float m_BlinkRate;
    int32_t m_CaretThickness;
    bool m_ReadOnly;

    calvex::Ref<TouchScreenKeyboard> m_Keyboard;
    int32_t m_Anchor;
    int32_t m_Focus;
    calvex::Ref<TextGenerator> m_FullGenerator;
    bool m_UpdatingLabel;
    int32_t m_WindowStart;
    int32_t m_WindowEnd;
    bool m_Editing;
    calvex::Ref<calvex::String> m_TextBeforeEditing;
    bool m_Cancelled;
    bool m_KeepHighlight;
    bool m_ActivatePending;
    bool m_Dragging;
    bool m_DragOutside;
    bool m_DragScrolling;
    calvex::Ref<Event> m_EventScratch;
    calvex::Ref<RectTransform> m_CaretRect;
    calvex::Ref<CanvasRenderer> m_CaretRenderer;
    calvex::Ref<Mesh> m_CaretMesh;
    calvex::Ref<calvex::Array<UIVertex>> m_CaretQuad;
    bool m_CaretShown;
    bool m_BlinkRunning;
    float m_BlinkStart;

private:
    int32_t TextLength();
    int32_t CompositionLength();
    int32_t AnchorWithComposition() { return m_Anchor + CompositionLength(); }
    int32_t FocusWithComposition() { return m_Focus + CompositionLength(); }
    char16_t ValidateUnits(std::u16string_view text, int32_t pos, char16_t ch);
    void SetAnchorInternal(int32_t value);
    void SetFocusInternal(int32_t value);
    int32_t Clamped(int32_t value);
    void ApplyContentKind();
    void MakeCustom();
    void NotifyValueChanged();
    void NotifyEndEdit();
    void DeleteBackward();
    void DeleteForward();
    void InsertChar(char16_t c);
    bool FontCanShow(char16_t c);
    int32_t NextWordStart();
    int32_t PrevWordStart();
    bool IsCtrl(int32_t modifiers);
    bool CanDrag(const calvex::Ref<PointerEventRecord>& record);
    void Activate();
    void SyncFromKeyboard();
    std::u16string Limited(std::u16string text);
    void OnLabelVerticesDirty() { UpdateLabelText(); }
    void MakeCaretObject();
    void BuildCaretQuad(const calvex::Ref<VertexHelper>& vh, Vector2 offset);
    void BuildSelectionQuads(const calvex::Ref<VertexHelper>& vh, Vector2 offset);
};
} // namespace OrvelEngine::UI
