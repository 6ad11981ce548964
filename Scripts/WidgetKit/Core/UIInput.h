#pragma once

#include "Platform/Calvex/Delegate.h"
#include "Scripts/EngineAPI/Core/MonoBehaviour.h"
#include "Scripts/EngineAPI/Input/TouchScreenKeyboard.h"
#include "Scripts/EngineAPI/Rendering/Texture2D.h"
#include "Scripts/WidgetKit/Core/EventDelegate.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace WidgetKit
{
class UILabel;
class UITexture;

// A text field: a component beside the label that shows its text and the
// collider that makes it pressable. While it is the event camera's selected
// object it takes text from the on-screen keyboard (opened the frame after
// the selection) or from typed characters and the composition string,
// validates every character, keeps a caret and a selection (indices into
// the value, the caret at the selection end), and runs onChange on every
// change of the value and onSubmit on submit; neither list runs again from
// inside a callback. The value never passes characterLimit (when positive).
// With savedAs set it is kept in the preferences (an empty value deletes
// the key) and loaded once at start. The display (UIInputDisplay.cpp)
// writes the value, the default text or the password mask into the label,
// scrolls a cut single-line label around the caret and draws the caret and
// the selection highlight as two child texture widgets of the label.
// Main thread only; one field is selected at a time.
class UIInput : public OrvelEngine::MonoBehaviour
{
    CALVEX_CLASS(UIInput, OrvelEngine::MonoBehaviour);

    template <class T> using Ref = calvex::Ref<T>;
    using String = calvex::String;
    using Color = OrvelEngine::Color;

    enum class InputType : int32_t
    {
        Standard = 0,
        AutoCorrect = 1,
        Password = 2,
    };
    enum class Validation : int32_t
    {
        None = 0,
        Integer = 1,
        Float = 2,
        Alphanumeric = 3,
        Username = 4,
        Name = 5,
    };
    enum class ReturnKeyMode : int32_t
    {
        Default = 0,
        Submit = 1,
        NewLine = 2,
    };
    // The character to put at index of text, or 0 to refuse it.
    using ValidationHandler = calvex::Delegate<char16_t(Ref<String>, int32_t, char16_t)>;

    // Settings.
    Ref<UILabel> label;
    InputType inputType;
    ReturnKeyMode onReturnKey;
    int32_t keyboardType;
    bool hideInput;
    bool selectAllTextOnFocus;
    Validation validation;
    int32_t characterLimit;
    Ref<String> savedAs;
    Ref<OrvelEngine::GameObject> selectOnTab;
    Color activeTextColor;
    Color caretColor;
    Color selectionColor;
    Ref<EventDelegate::List> onSubmit;
    Ref<EventDelegate::List> onChange;
    Ref<calvex::DelegateList> onValidate;
    Ref<String> value;
    // Run-time.
    Ref<String> defaultText;
    Color defaultColor;
    int32_t labelPivot;
    bool needsInit;
    bool loadSavedValue;
    int32_t selectionStart;
    int32_t selectionEnd;
    Ref<UITexture> highlight;
    Ref<UITexture> caret;
    Ref<OrvelEngine::Texture2D> blankTexture;
    float nextBlink;
    float lastAlpha;
    Ref<String> cachedKeyboardText;
    int32_t selectFrame;

    // The field whose onChange or onSubmit runs, the selected field, the
    // first character a scrolled field shows, the last composition string
    // and the keyboard the selected field opened.
    static inline Ref<UIInput> current;
    static inline Ref<UIInput> selection;
    static inline int32_t drawStart = 0;
    static inline Ref<String> lastComposition;
    static inline Ref<OrvelEngine::TouchScreenKeyboard> keyboard;
    static inline bool waitingForKeyboard = false;

    void Ctor();
    // No field current or selected, no keyboard: what a new game finds.
    static void ResetStaticState();

    // The value and the texts (UIInput.cpp).
    Ref<String> GetValue();
    void SetValue(Ref<String> text);
    Ref<String> GetDefaultText();
    void SetDefaultText(Ref<String> text);
    bool IsSelected();
    void SetSelected(bool selected);
    int32_t GetCursorPosition();
    void SetCursorPosition(int32_t index);
    int32_t GetSelectionStart();
    void SetSelectionStart(int32_t index);
    int32_t GetSelectionEnd();
    void SetSelectionEnd(int32_t index);
    // A single-line label shows the text while the keyboard hides its own box.
    bool ShouldHideInput();
    Ref<UITexture> GetCaret() { return caret; }

    // Editing.
    virtual void Insert(Ref<String> text);
    void DoBackspace();
    Ref<String> GetLeftText();
    Ref<String> GetRightText();
    Ref<String> GetSelection();
    Ref<String> Validate(Ref<String> text);
    char16_t Validate(Ref<String> text, int32_t pos, char16_t ch);
    void Submit();
    void RemoveFocus() { SetSelected(false); }
    void SaveValue();
    void LoadValue();

    // Engine messages and notifications.
    void Start();
    void Update();
    void OnDisable();
    void OnSelect(bool selected);
    void OnPress(bool pressed);
    void OnDrag(OrvelEngine::Vector2 delta);

    // The display (UIInputDisplay.cpp).
    void Init();
    void UpdateLabel();
    virtual void Cleanup();
    void RestoreLabelPivot();
    void SetPivotToLeft();
    void SetPivotToRight();
    int32_t GetCharUnderMouse();

private:
    // Appends ch to built when the validation lets it pass.
    void AppendValidated(std::u16string& built, char16_t ch);
    void ExecuteOnChange();
    void SaveToPlayerPrefs(const Ref<String>& text);
    bool SelectionEditable();
    void OnSelectEvent();
    void OnDeselectEvent();
    // Update's steps: the first frame after the selection, the keyboard's and the typed text, Return.
    void BeginEditing();
    void ReadKeyboard();
    void ReadTypedText();
    void HandleReturnKey();
    // The display's pieces.
    std::u16string ShownText(bool selected);
    void ScrollToCaret(std::u16string& shown, int32_t caretPos);
    Ref<UITexture> PrepareOverlay(const Ref<UITexture>& overlay, const char* name);
    void DrawOverlays();
    void UpdateBlinkAndAlpha();
    void SetPivotColumn(float column);
};
} // namespace WidgetKit
