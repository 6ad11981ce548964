#pragma once

#include "Platform/AppKitLinux/NotificationCenter.h"
#include "Platform/AppKitLinux/TextEditor.h"
#include "Platform/AppKitLinux/Toolbar.h"

#include <cstdint>
#include <memory>
#include <string>

// What a script asks of the keyboard it opens; the numbers are the system's
// (keyboard type, autocorrection type 0 default / 1 no, appearance 0 default
// / 1 alert). The texts are UTF-8 and may be null.
struct KeyboardParams
{
    const char* text = nullptr;
    const char* placeholder = nullptr;
    int64_t keyboardType = 0;
    int64_t autocorrectionType = 0;
    int64_t keyboardAppearance = 0;
    bool multiline = false;
    bool secure = false;
};

// The shell's on-screen keyboard: a single-line text field on a toolbar with
// Done and Cancel, or a multiline text view, placed over the game view while
// the keyboard shows. One per process; the application controller makes it
// at launch and frees it as it goes (its views live in the game view while
// shown). Main thread only.
class KeyboardDelegate
{
public:
    // Makes the instance; a second call reports the misuse and keeps the first.
    static void Initialize();
    // The instance, made on first use.
    static KeyboardDelegate& Instance();
    // Null when none was made.
    static KeyboardDelegate* InstanceIfExists();
    // Hides the keyboard and frees the instance.
    static void Destroy();
    // Around an interface rotation: an open keyboard's editor goes and comes
    // back, without counting as done.
    static void StartReorientation();
    static void FinishReorientation();

    KeyboardDelegate();
    ~KeyboardDelegate();
    KeyboardDelegate(const KeyboardDelegate&) = delete;
    KeyboardDelegate& operator=(const KeyboardDelegate&) = delete;

    // Opens a keyboard (hiding an open one first): active, not done, not cancelled.
    void SetKeyboardParams(const KeyboardParams& params);
    void Show();
    void Hide();
    // The keyboard's frame in the game view, with the editor when it shows;
    // zero while the system keeps the keyboard hidden.
    appkit::Rect QueryArea() const;
    // The initial text after a cancel, else the editor's text.
    std::string GetText() const;
    void SetText(const std::string& text);
    bool IsActive() const { return m_Active; }
    bool IsDone() const { return m_Done; }
    bool WasCanceled() const { return m_Canceled; }
    // The stored hide-input request applies to the open keyboard at once.
    void UpdateInputHidden();

    appkit::TextEditor& GetTextField() const { return *m_TextField; }
    appkit::TextEditor& GetTextView() const { return *m_TextView; }
    appkit::Toolbar& GetFieldToolbar() const { return *m_FieldToolbar; }
    appkit::Toolbar& GetViewToolbar() const { return *m_ViewToolbar; }
    // The editor in use and the view placed over the game view.
    appkit::TextEditor* GetInputView() const { return m_InputView; }
    appkit::View* GetEditView() const { return m_EditView; }

private:
    std::unique_ptr<appkit::Toolbar> CreateToolbarWithView(appkit::View* view);
    static void SetTextInputTraits(appkit::TextEditor& editor, const KeyboardParams& params,
                                   int64_t autocapitalization);
    void ShowUI();
    void HideUI();
    void SystemHideKeyboard();
    void PositionInput(appkit::Rect keyboard, float x, float y);
    void ShouldHideInput(bool hide);
    void TextInputDone() { Hide(); }
    void TextInputCancel();
    // The notification's keyboard frame in the game view; false without one.
    bool KeyboardRect(const appkit::Notification& notification, appkit::Rect& rect) const;
    void KeyboardDidShow(const appkit::Notification& notification);
    void KeyboardDidChangeFrame(const appkit::Notification& notification);
    // Takes back a view the game view holds.
    void Reclaim(appkit::View* view);

    // Owned here while not in the game view.
    std::unique_ptr<appkit::View> m_OwnedTextView;
    std::unique_ptr<appkit::View> m_OwnedFieldToolbar;
    std::unique_ptr<appkit::Toolbar> m_ViewToolbar;
    appkit::TextEditor* m_TextView;
    appkit::TextEditor* m_TextField;
    appkit::Toolbar* m_FieldToolbar;
    appkit::TextEditor* m_InputView = nullptr;
    appkit::View* m_EditView = nullptr;
    appkit::Rect m_Area;
    std::string m_InitialText;
    int64_t m_KeyboardType = 0;
    bool m_Multiline = false;
    bool m_InputHidden = false;
    bool m_Active = false;
    bool m_Done = false;
    bool m_Canceled = false;
    bool m_Rotating = false;
    bool m_HidingUI = false;
    appkit::NotificationCenter::Token m_Observers[4] = {};
};

// The keyboard functions the engine reaches through the shell callbacks.
// Types above 7 count as 0; KeyboardSetText with null sets the empty text.
void KeyboardCreate(uint32_t keyboardType, bool autocorrection, bool multiline, bool secure, bool alert,
                    const char* text, const char* placeholder);
void KeyboardShow();
void KeyboardHide();
void KeyboardSetText(const char* text);
std::string KeyboardGetText();
bool KeyboardIsActive();
bool KeyboardIsDone();
bool KeyboardWasCanceled();
// Kept for the next keyboard too; an open, active one takes it at once.
void KeyboardSetInputHidden(bool hidden);
