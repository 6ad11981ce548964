#pragma once

#include "Platform/AppKitLinux/View.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace appkit
{
// How the system keyboard should behave for an editor; the numbers are the
// system's own codes (keyboard type 0 to 7, return key 0 default, 9 done).
struct TextInputTraits
{
    int64_t keyboardType = 0;
    int64_t autocorrectionType = 0;
    bool secureTextEntry = false;
    int64_t keyboardAppearance = 0;
    int64_t autocapitalizationType = 0;
    int64_t returnKeyType = 0;
};

// The simulated keyboard: full width of the editor's root view, this high at
// its bottom. Its notifications carry a KeyboardFrame as userInfo with the
// frame in window points; the object is the editor.
constexpr float kKeyboardHeight = 216.0f;
inline constexpr const char* kKeyboardDidShowNotification = "KeyboardDidShowNotification";
inline constexpr const char* kKeyboardWillHideNotification = "KeyboardWillHideNotification";
inline constexpr const char* kKeyboardDidChangeFrameNotification = "KeyboardDidChangeFrameNotification";
inline constexpr const char* kTextFieldTextDidEndEditingNotification =
    "TextFieldTextDidEndEditingNotification";
struct KeyboardFrame
{
    Rect frameEnd;
};

// An editable text: a single-line text field or a multiline text view. The
// one that is first responder takes the typed input of the window (input
// script "text" lines, a window system's text events, the return,
// backspace and escape keys); becoming first responder shows the keyboard, resigning
// hides it. Text is UTF-8; typing replaces the selection, if any, else
// appends.
class TextEditor : public View
{
public:
    TextEditor(Rect frame, bool multiline) : View(frame), m_Multiline(multiline) {}
    ~TextEditor() override;

    bool IsMultiline() const { return m_Multiline; }
    const std::string& GetText() const { return m_Text; }
    // Replaces the text; clears the selection.
    void SetText(std::string text);
    std::string placeholder;
    TextInputTraits traits;

    // Asked when editing would begin (answer false to refuse focus) and, for
    // a text field, when Return is pressed (true ends editing).
    std::function<bool()> shouldBeginEditing;
    std::function<bool()> shouldReturn;
    // Called when Escape is pressed while the editor has the focus: its owner
    // cancels the edit. Without one Escape does nothing.
    std::function<void()> cancelEditing;

    // Takes the focus from any other editor; false when refused.
    bool BecomeFirstResponder();
    // Gives the focus up: the keyboard hides and a text field ends editing.
    void ResignFirstResponder();
    bool IsFirstResponder() const;

    void SelectAll() { m_AllSelected = !m_Text.empty(); }
    bool HasSelection() const { return m_AllSelected; }
    void InsertText(std::string_view utf8);
    // Removes the selection, else the last character (a whole UTF-8 sequence).
    void DeleteBackward();
    // A text view takes a new line; a text field asks shouldReturn.
    void PressReturn();
    void PressEscape();

private:
    void PostKeyboard(const char* name, bool shown) const;

    std::string m_Text;
    bool m_Multiline;
    bool m_AllSelected = false;
};

// The editor with the focus, null when none.
TextEditor* GetFirstResponder();
} // namespace appkit
