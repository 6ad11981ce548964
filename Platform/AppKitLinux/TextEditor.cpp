/*
 * Edits text in memory and moves a single, process-wide keyboard focus between editors. Taking the
 * focus first resigns the previous holder, so observers hear its keyboard hide before the new one
 * shows. Edits change only the stored text and the select-all flag; there is no caret, so typing
 * and deleting work at the end.
 */
#include "Platform/AppKitLinux/TextEditor.h"

#include "Platform/AppKitLinux/NotificationCenter.h"

namespace appkit
{
namespace
{
TextEditor* s_FirstResponder = nullptr;

const View& RootOf(const View& view)
{
    const View* root = &view;
    while (root->GetSuperview() != nullptr)
        root = root->GetSuperview();
    return *root;
}
} // namespace

TextEditor* GetFirstResponder()
{
    return s_FirstResponder;
}

TextEditor::~TextEditor()
{
    // Without this the global would dangle; no notification is posted from here.
    if (s_FirstResponder == this)
        s_FirstResponder = nullptr;
}

void TextEditor::SetText(std::string text)
{
    m_Text = std::move(text);
    m_AllSelected = false;
}

bool TextEditor::IsFirstResponder() const
{
    return s_FirstResponder == this;
}

bool TextEditor::BecomeFirstResponder()
{
    if (IsFirstResponder())
        return true;
    // Asked before the current holder is touched, so a refusal leaves the focus where it was.
    if (shouldBeginEditing && !shouldBeginEditing())
        return false;
    if (s_FirstResponder != nullptr)
        s_FirstResponder->ResignFirstResponder();
    s_FirstResponder = this;
    PostKeyboard(kKeyboardDidChangeFrameNotification, true);
    PostKeyboard(kKeyboardDidShowNotification, true);
    return true;
}

void TextEditor::ResignFirstResponder()
{
    if (!IsFirstResponder())
        return;
    // Cleared before posting, so an observer that calls ResignFirstResponder again returns at
    // once.
    s_FirstResponder = nullptr;
    PostKeyboard(kKeyboardWillHideNotification, false);
    PostKeyboard(kKeyboardDidChangeFrameNotification, false);
    if (!m_Multiline)
        NotificationCenter::Default().Post(kTextFieldTextDidEndEditingNotification, this);
}

// Shown: the bottom of the root view; hidden: just below it.
void TextEditor::PostKeyboard(const char* name, bool shown) const
{
    const Rect root = RootOf(*this).GetFrame();
    // For a root 1000 points high the top is 784 when shown and 1000 when hidden.
    const float top = root.size.height - (shown ? kKeyboardHeight : 0.0f);
    const KeyboardFrame frame{{{0.0f, top}, {root.size.width, kKeyboardHeight}}};
    NotificationCenter::Default().Post(name, this, frame);
}

void TextEditor::InsertText(std::string_view utf8)
{
    if (m_AllSelected)
        m_Text.clear();
    m_AllSelected = false;
    m_Text.append(utf8);
}

void TextEditor::DeleteBackward()
{
    if (m_AllSelected)
    {
        SetText({});
        return;
    }
    // Continuation bytes are 10xxxxxx: drop them with their lead byte.
    while (!m_Text.empty() && (uint8_t(m_Text.back()) & 0xC0) == 0x80)
        m_Text.pop_back();
    // Removes the lead byte, or the single byte of an ASCII character; empty text stays empty.
    if (!m_Text.empty())
        m_Text.pop_back();
}

void TextEditor::PressReturn()
{
    if (m_Multiline)
        InsertText("\n");
    else if (shouldReturn)
        shouldReturn();
}

void TextEditor::PressEscape()
{
    if (cancelEditing)
        cancelEditing();
}
} // namespace appkit
