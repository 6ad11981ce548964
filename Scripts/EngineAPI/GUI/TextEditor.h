#pragma once

#include "Platform/Calvex/Calvex.h"
#include "Runtime/Mono/EngineValueTypes.h"
#include "Scripts/EngineAPI/GUI/GUIContent.h"
#include "Scripts/EngineAPI/GUI/GUIStyle.h"

#include <cstdint>
#include <utility>

// The editing state of one text field: its content, the cursor and the other end of the selection (equal
// when nothing is selected), and the selection, deletion, replacement, copy and paste operations. Copy and
// paste go through the engine's process-wide copy buffer (GUIUtility.systemCopyBuffer), not a desktop
// clipboard; a password field never copies. Indices set out of range are clamped to the text. Every text
// operation raises NullReferenceException when the content or its text is null. Main thread only.
namespace OrvelEngine
{
class TextEditor : public calvex::MObject
{
    CALVEX_CLASS(TextEditor, calvex::MObject);

public:
    void Ctor();

    calvex::Ref<GUIContent> get_content() { return m_Content; }
    void set_content(calvex::Ref<GUIContent> content) { m_Content = std::move(content); }
    calvex::Ref<calvex::String> get_text();
    int32_t get_cursorIndex() const { return m_CursorIndex; }
    // Clamped; reveals the cursor when the index changes.
    void set_cursorIndex(int32_t value);
    int32_t get_selectIndex() const { return m_SelectIndex; }
    void set_selectIndex(int32_t value);
    void ClampTextIndex(int32_t& index);
    void ClearCursorPosition();
    // A multiline field puts the cursor at the start, a single-line one selects everything.
    void OnFocus();
    void SelectAll();
    bool DeleteSelection();
    // A null text raises ArgumentNullException.
    void ReplaceSelection(calvex::Ref<calvex::String> replace);
    void Copy();
    // False, changing nothing, for an empty copy buffer; a single-line field gets line breaks as spaces.
    bool Paste();
    // A CR LF pair becomes one space, every other line feed or carriage return one space each.
    static calvex::Ref<calvex::String> ReplaceNewlinesWithSpaces(calvex::Ref<calvex::String> value);

    calvex::Ref<GUIStyle> style;
    bool multiline;
    bool hasHorizontalCursorPos;
    bool isPasswordField;
    bool m_HasFocus;
    Vector2 scrollOffset;
    calvex::Ref<GUIContent> m_Content;
    int32_t m_CursorIndex;
    int32_t m_SelectIndex;
    bool m_RevealCursor;
    int32_t m_iAltCursorPos;

private:
    // The content's text; NullReferenceException when there is none.
    calvex::String& Text();
    void SetText(calvex::Ref<calvex::String> text);
};
} // namespace OrvelEngine
