/*
 * Drives the script text editor without any GUI event: an editor is built with a given text,
 * cursor and select index, an action runs, and the resulting state is compared as one string. The
 * two indices mark the ends of the selection in either order. Copy and paste go through the same
 * copy buffer as the GUI utility, so its content carries over from one editor to the next within a
 * test.
 */
#include "Tests/Runtime/Mono/ScriptTestSupport.h"

#include "Scripts/EngineAPI/GUI/GUIUtility.h"
#include "Scripts/EngineAPI/GUI/TextEditor.h"

#include <string>

namespace
{
using calvex::New;
using calvex::Ref;
using calvex::String;
using OrvelEngine::GUIContent;
using OrvelEngine::GUIUtility;
using OrvelEngine::TextEditor;

// Editors over the process-wide copy buffer, which is emptied before and after each test.
class TextEditors : public ScriptFixture
{
protected:
    // The base set-up comes first here and its tear-down last below, so the script strings are
    // made only while the fixture is up.
    void SetUp() override
    {
        ScriptFixture::SetUp();
        GUIUtility::set_systemCopyBuffer(String::FromUtf8(""));
    }
    void TearDown() override
    {
        GUIUtility::set_systemCopyBuffer(String::FromUtf8(""));
        ScriptFixture::TearDown();
    }
    // The content goes in before the indices, because these are clamped to the text length: set on
    // an empty editor, 11 would become 0. The reveal flag is cleared last, as moving the cursor
    // raises it.
    static Ref<TextEditor> Editing(const char* text, int32_t cursor, int32_t select)
    {
        const Ref<TextEditor> editor = New<TextEditor>();
        editor->set_content(New<GUIContent>(String::FromUtf8(text)));
        editor->set_cursorIndex(cursor);
        editor->set_selectIndex(select);
        editor->m_RevealCursor = false;
        return editor;
    }
    static std::string State(TextEditor& editor)
    {
        return editor.get_text()->ToUtf8() + " " + std::to_string(editor.get_cursorIndex()) + " " +
               std::to_string(editor.get_selectIndex());
    }
    static std::string CopyBuffer() { return GUIUtility::get_systemCopyBuffer()->ToUtf8(); }
};

TEST_F(TextEditors, IndicesAreClampedAndOnlyAMovedCursorIsRevealed)
{
    const Ref<TextEditor> editor = Editing("abc", 0, 0);
    editor->set_cursorIndex(-3);
    EXPECT_EQ(editor->get_cursorIndex(), 0);
    EXPECT_FALSE(editor->m_RevealCursor) << "the index did not change";
    editor->set_cursorIndex(2);
    editor->m_RevealCursor = false;
    editor->set_cursorIndex(-3);
    EXPECT_EQ(editor->get_cursorIndex(), 0);
    EXPECT_TRUE(editor->m_RevealCursor);
    // The text length itself is a valid index, standing after the last character, so 99 becomes 3
    // and not 2.
    editor->set_selectIndex(99);
    EXPECT_EQ(editor->get_selectIndex(), 3);

    const Ref<TextEditor> fresh = New<TextEditor>();
    EXPECT_EQ(State(*fresh), " 0 0") << "a new editor has an empty content";
    fresh->OnFocus();
    EXPECT_TRUE(fresh->m_HasFocus);
    const Ref<TextEditor> line = Editing("hello", 2, 2);
    line->OnFocus();
    EXPECT_EQ(State(*line), "hello 0 5") << "a single-line field selects all on focus";
    const Ref<TextEditor> lines = Editing("hello", 2, 4);
    lines->multiline = true;
    lines->OnFocus();
    EXPECT_EQ(State(*lines), "hello 0 0");
}

TEST_F(TextEditors, SelectionEditsGiveTheirTextAndIndices)
{
    struct Case
    {
        const char* name;
        const char* text;
        int32_t cursor, select;
        const char* insert; // null: delete only
        std::string expected;
        // The expected result of DeleteSelection; in the rows that insert text it has no effect on
        // the checks.
        bool changed;
    };
    for (const Case& c : {
             Case{"delete backwards selection", "abcdef", 4, 1, nullptr, "aef 1 1", true},
             Case{"delete forwards selection", "abcdef", 1, 4, nullptr, "aef 1 1", true},
             Case{"delete nothing", "abcdef", 2, 2, nullptr, "abcdef 2 2", false},
             Case{"replace", "abc", 1, 2, "xy", "axyc 3 3", true},
             Case{"insert at the cursor", "abc", 3, 3, "!", "abc! 4 4", false},
         })
    {
        const Ref<TextEditor> editor = Editing(c.text, c.cursor, c.select);
        editor->hasHorizontalCursorPos = true;
        if (c.insert == nullptr)
            EXPECT_EQ(editor->DeleteSelection(), c.changed) << c.name;
        else
            editor->ReplaceSelection(String::FromUtf8(c.insert));
        EXPECT_EQ(State(*editor), c.expected) << c.name;
        // The remembered horizontal position survives only a delete that had nothing to remove; an
        // insert drops it even with no selection.
        EXPECT_EQ(editor->hasHorizontalCursorPos, !c.changed && c.insert == nullptr) << c.name;
    }
    const Ref<TextEditor> empty = New<TextEditor>();
    empty->set_content(nullptr);
    // rfind from position 0 can match only at the start, so this checks the exception type and
    // leaves its message open.
    EXPECT_EQ(Raised([&] { empty->SelectAll(); }).rfind("System.NullReferenceException", 0), 0u);
    EXPECT_EQ(Raised([&] { (void)empty->get_text(); }).rfind("System.NullReferenceException", 0), 0u);
    EXPECT_EQ(Raised([] { (void)TextEditor::ReplaceNewlinesWithSpaces(nullptr); })
                  .rfind("System.NullReferenceException", 0),
              0u);
}

TEST_F(TextEditors, CopyAndPasteGoThroughTheCopyBuffer)
{
    const Ref<TextEditor> source = Editing("copied text here", 11, 0);
    source->Copy();
    EXPECT_EQ(CopyBuffer(), "copied text");

    const Ref<TextEditor> secret = Editing("password", 0, 8);
    secret->isPasswordField = true;
    secret->Copy();
    EXPECT_EQ(CopyBuffer(), "copied text") << "a password field never copies";
    Editing("nothing selected", 3, 3)->Copy();
    EXPECT_EQ(CopyBuffer(), "copied text");

    const Ref<TextEditor> target = New<TextEditor>();
    EXPECT_TRUE(target->Paste());
    EXPECT_EQ(State(*target), "copied text 11 11");

    // Holds three kinds of line break. A single-line editor turns each into one space, with CR LF
    // taken as a pair, while a multiline editor keeps them as they are.
    GUIUtility::set_systemCopyBuffer(String::FromUtf8("a\r\nb\nc\rd"));
    const Ref<TextEditor> line = Editing("<>", 1, 1);
    EXPECT_TRUE(line->Paste());
    EXPECT_EQ(line->get_text()->ToUtf8(), "<a b c d>") << "a CR LF pair is one space";
    const Ref<TextEditor> lines = Editing("", 0, 0);
    lines->multiline = true;
    lines->Paste();
    EXPECT_EQ(lines->get_text()->ToUtf8(), "a\r\nb\nc\rd");

    GUIUtility::set_systemCopyBuffer(String::FromUtf8(""));
    const Ref<TextEditor> unchanged = Editing("keep", 1, 3);
    // With nothing to paste the selected "ee" must stay, so the buffer has to be looked at before
    // the selection is deleted.
    EXPECT_FALSE(unchanged->Paste());
    EXPECT_EQ(State(*unchanged), "keep 1 3");
}
} // namespace
