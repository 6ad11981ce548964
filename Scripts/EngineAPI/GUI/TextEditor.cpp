/*
 * Edits a text field's content by building a new string and storing it in the content object, then
 * moving the cursor and selection indices to fit. Indices count UTF-16 units and pass through
 * setters that clamp them to the current text, so an edit must store its text before it moves an
 * index. Paste builds on ReplaceSelection, which builds on DeleteSelection. Selection edits finish
 * by clearing the remembered horizontal cursor position.
 */
#include "Scripts/EngineAPI/GUI/TextEditor.h"

#include "Platform/Calvex/StringServices.h"
#include "Scripts/EngineAPI/GUI/GUIUtility.h"
#include "Scripts/EngineAPI/Math/Mathf.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>

using calvex::Ref;
using calvex::String;

namespace OrvelEngine
{
void TextEditor::Reflect(calvex::ClassBuilder<TextEditor>& r)
{
    constexpr uint16_t kField = calvex::FA::Public;
    r.Field("style", &TextEditor::style, kField);
    r.Field("multiline", &TextEditor::multiline, kField);
    r.Field("hasHorizontalCursorPos", &TextEditor::hasHorizontalCursorPos, kField);
    r.Field("isPasswordField", &TextEditor::isPasswordField, kField);
    // The m_ fields are public in C++ but flagged private in the reflected class.
    r.Field("m_HasFocus", &TextEditor::m_HasFocus, calvex::FA::Private);
    r.Field("scrollOffset", &TextEditor::scrollOffset, kField);
    r.Field("m_Content", &TextEditor::m_Content, calvex::FA::Private);
    r.Field("m_CursorIndex", &TextEditor::m_CursorIndex, calvex::FA::Private);
    r.Field("m_SelectIndex", &TextEditor::m_SelectIndex, calvex::FA::Private);
    r.Field("m_RevealCursor", &TextEditor::m_RevealCursor, calvex::FA::Private);
    r.Field("m_iAltCursorPos", &TextEditor::m_iAltCursorPos, calvex::FA::Private);
    r.Method(".ctor", &TextEditor::Ctor);
    r.Property("content", &TextEditor::get_content, &TextEditor::set_content);
    r.Property("text", &TextEditor::get_text);
    r.Property("cursorIndex", &TextEditor::get_cursorIndex, &TextEditor::set_cursorIndex);
    r.Property("selectIndex", &TextEditor::get_selectIndex, &TextEditor::set_selectIndex);
    r.Method("ClampTextIndex", &TextEditor::ClampTextIndex);
    r.Method("ClearCursorPosition", &TextEditor::ClearCursorPosition);
    r.Method("OnFocus", &TextEditor::OnFocus);
    r.Method("SelectAll", &TextEditor::SelectAll);
    r.Method("DeleteSelection", &TextEditor::DeleteSelection);
    r.Method("ReplaceSelection", &TextEditor::ReplaceSelection);
    r.Method("Copy", &TextEditor::Copy);
    r.Method("Paste", &TextEditor::Paste);
    r.Method("ReplaceNewlinesWithSpaces", &TextEditor::ReplaceNewlinesWithSpaces,
             calvex::MA::Public | calvex::MA::Static);
}

// The fields have no initialisers in the class, so each gets its first value here. The indices are
// assigned directly, which avoids the setters' clamping and reveal flag.
void TextEditor::Ctor()
{
    style = GUIStyle::get_none();
    multiline = false;
    hasHorizontalCursorPos = false;
    isPasswordField = false;
    m_HasFocus = false;
    scrollOffset = Vector2{0.0f, 0.0f};
    m_Content = calvex::New<GUIContent>();
    m_CursorIndex = 0;
    m_SelectIndex = 0;
    m_RevealCursor = false;
    m_iAltCursorPos = -1;
}

String& TextEditor::Text()
{
    if (m_Content.IsNull() || m_Content->m_Text.IsNull())
        calvex::RaiseNullReference();
    return *m_Content->m_Text;
}

void TextEditor::SetText(Ref<String> text)
{
    if (m_Content.IsNull())
        calvex::RaiseNullReference();
    m_Content->set_text(std::move(text));
}

Ref<String> TextEditor::get_text()
{
    if (m_Content.IsNull())
        calvex::RaiseNullReference();
    return m_Content->get_text();
}

// Changes the caller's variable in place. The text's length is itself a valid index, the place
// after the last unit: for "ab", 7 becomes 2 and -1 becomes 0.
void TextEditor::ClampTextIndex(int32_t& index)
{
    index = Mathf::ClampInt(index, 0, Text().Length());
}

void TextEditor::set_cursorIndex(int32_t value)
{
    const int32_t old = m_CursorIndex;
    m_CursorIndex = value;
    ClampTextIndex(m_CursorIndex);
    // Compared after clamping, so a request that ends on the same index reveals nothing: at the
    // end of a three-unit text, setting 9 gives 3 again.
    if (m_CursorIndex != old)
        m_RevealCursor = true;
}

// Moves only the selection end and leaves m_RevealCursor alone.
void TextEditor::set_selectIndex(int32_t value)
{
    m_SelectIndex = value;
    ClampTextIndex(m_SelectIndex);
}

void TextEditor::ClearCursorPosition()
{
    hasHorizontalCursorPos = false;
    m_iAltCursorPos = -1;
}

void TextEditor::OnFocus()
{
    if (multiline)
    {
        set_selectIndex(0);
        set_cursorIndex(0);
    }
    else
        SelectAll();
    m_HasFocus = true;
}

void TextEditor::SelectAll()
{
    // The cursor goes to the start and the selection end to the text's length, so on empty text
    // both are 0 and nothing is selected.
    set_cursorIndex(0);
    set_selectIndex(Text().Length());
    ClearCursorPosition();
}

bool TextEditor::DeleteSelection()
{
    // Fetched before the selection check, so null text raises even when nothing is selected.
    String& text = Text();
    if (m_CursorIndex == m_SelectIndex)
        return false;
    // The cursor may be at either end of the selection, so the range is put in order first; to is
    // exclusive.
    const int32_t from = std::min(m_CursorIndex, m_SelectIndex);
    const int32_t to = std::max(m_CursorIndex, m_SelectIndex);
    // The view points into the current string, so both kept parts are copied out before SetText
    // replaces it.
    const std::u16string_view units = text.View();
    std::u16string kept(units.substr(0, static_cast<size_t>(from)));
    kept += units.substr(static_cast<size_t>(to));
    SetText(String::FromUtf16(kept));
    // Collapses the selection onto its lower end, which is still inside the shortened text. With
    // "abcdef", cursor 5 and selection end 2, the text becomes "abf" and the cursor moves to 2.
    if (m_CursorIndex < m_SelectIndex)
        set_selectIndex(m_CursorIndex);
    else
        set_cursorIndex(m_SelectIndex);
    ClearCursorPosition();
    return true;
}

void TextEditor::ReplaceSelection(Ref<String> replace)
{
    // With nothing selected this changes nothing and the call is a plain insertion. Otherwise it
    // leaves the cursor where the removed text began, which is the insertion point below.
    DeleteSelection();
    SetText(calvex::StringInsert(&Text(), m_CursorIndex, replace.Get()));
    // With "hello", cursor 1 and selection end 3, deletion leaves "hlo"; inserting "XY" gives
    // "hXYlo", and both indices end at 3, just after the new text.
    const int32_t end = m_CursorIndex + replace->Length();
    set_cursorIndex(end);
    set_selectIndex(end);
    ClearCursorPosition();
}

void TextEditor::Copy()
{
    if (m_CursorIndex == m_SelectIndex || isPasswordField)
        return;
    const int32_t from = std::min(m_CursorIndex, m_SelectIndex);
    const int32_t length = std::abs(m_CursorIndex - m_SelectIndex);
    const std::u16string_view units = Text().View();
    GUIUtility::set_systemCopyBuffer(
        String::FromUtf16(units.substr(static_cast<size_t>(from), static_cast<size_t>(length))));
}

bool TextEditor::Paste()
{
    Ref<String> pasted = GUIUtility::get_systemCopyBuffer();
    // Only a non-null empty string stops here; a null one goes on, and in a single-line field
    // ReplaceNewlinesWithSpaces raises for it.
    if (!pasted.IsNull() && pasted->Length() == 0)
        return false;
    if (!multiline)
        pasted = ReplaceNewlinesWithSpaces(pasted);
    ReplaceSelection(pasted);
    return true;
}

Ref<String> TextEditor::ReplaceNewlinesWithSpaces(Ref<String> value)
{
    if (value.IsNull())
        calvex::RaiseNullReference();
    const Ref<String> pair = String::FromUtf16(u"\r\n");
    const Ref<String> lineFeed = String::FromUtf16(u"\n");
    // Pairs are reduced to one line feed first; replacing single characters straight away would
    // turn each pair into two spaces. "a\r\nb\rc" becomes "a\nb\rc" and then "a b c".
    std::u16string joined(calvex::StringReplace(value.Get(), pair.Get(), lineFeed.Get())->View());
    std::replace(joined.begin(), joined.end(), u'\n', u' ');
    std::replace(joined.begin(), joined.end(), u'\r', u' ');
    return String::FromUtf16(joined);
}
} // namespace OrvelEngine
