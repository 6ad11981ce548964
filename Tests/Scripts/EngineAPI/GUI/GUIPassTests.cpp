/*
 * Tests of what happens around a script's OnGUI call: which skin is current, which layout tree the
 * layout calls go to, and what is cleaned up at the end. The fixture opens a pass on display 0; a
 * test then sets the type of the current event and calls BeginGUI, EndGUI or CallWindowDelegate
 * itself. The event type steers most results: 8 is the layout event, which brings fresh trees and
 * placement, and 7 a repaint. Trees and skins are compared by address, so a match means the same
 * object and not merely equal contents.
 */
#include "Tests/Runtime/Mono/ScriptTestSupport.h"

#include "Runtime/GUI/DisplayGUIState.h"
#include "Runtime/GUI/IMGUIManager.h"
#include "Runtime/Input/InputEvent.h"
#include "Runtime/Interfaces/IIMGUI.h"
#include "Scripts/EngineAPI/GUI/Event.h"
#include "Scripts/EngineAPI/GUI/GUI.h"
#include "Scripts/EngineAPI/GUI/GUIContent.h"
#include "Scripts/EngineAPI/GUI/GUILayoutUtility.h"
#include "Scripts/EngineAPI/GUI/GUISkin.h"
#include "Scripts/EngineAPI/GUI/GUIUtility.h"

#include <string>
#include <vector>

namespace
{
using calvex::Ref;
using OrvelEngine::Event;
using OrvelEngine::GUI;
using OrvelEngine::GUIContent;
using OrvelEngine::GUILayoutGroup;
using OrvelEngine::GUILayoutUtility;
using OrvelEngine::GUISkin;
using OrvelEngine::GUIUtility;

// Display 0 inside an OnGUI call, its master event current; the layout caches are given back after.
class GUIPass : public ScriptFixture
{
protected:
    void SetUp() override
    {
        ScriptFixture::SetUp();
        // Read before the manager is created: afterwards the pointer could no longer tell whether
        // this fixture made it, and TearDown would destroy one that was there before the test.
        m_Created = GetIMGUIManagerPtr() == nullptr;
        CreateIMGUIManager();
        state = GetDisplayGUIState(0);
        BeginOnGUI(*state, m_Record);
        Event::Internal_MakeMasterEventCurrent(0);
    }
    void TearDown() override
    {
        // The layout caches and skins are released while the pass is still open and the script
        // runtime is up; the base fixture is torn down last.
        GUILayoutUtility::ReleaseCaches();
        GUI::ReleaseSkins();
        // OutsideAPassTheSkinRaises has already ended the pass by now, so this call also has to
        // cope with a pass that is closed.
        EndOnGUI(*state);
        state->SetCurrentEvent(nullptr);
        if (m_Created)
            DestroyIMGUIManager();
        ScriptFixture::TearDown();
    }
    // Changes the current event in place, so code that already holds the event sees the new type
    // too. It needs the event SetUp made current.
    void SetEventType(int64_t type) { state->currentEvent->type = type; }

    // The top level of the tree the layout calls now go to.
    static const GUILayoutGroup* CurrentTopLevel() { return GUILayoutUtility::Current().topLevel.Get(); }
    // A 30 x 10 box appended to the current tree, placed only when a layout runs.
    static Ref<OrvelEngine::GUILayoutEntry> AddFixedBox()
    {
        // Both widths are 30 and both heights 10, and stretching is turned off below, so a layout
        // has no freedom: the width is 0 before placement and exactly 30 after it.
        const Ref<OrvelEngine::GUILayoutEntry> box = calvex::New<OrvelEngine::GUILayoutEntry>(
            Ref<OrvelEngine::GUIStyle>(), 30.0f, 30.0f, 10.0f, 10.0f);
        box->stretchWidth = box->stretchHeight = 0;
        GUILayoutUtility::Current().topLevel->Add(box);
        return box;
    }

    DisplayGUIState* state = nullptr;

private:
    BehaviourGUIRecord m_Record;
    bool m_Created = false;
};

TEST_F(GUIPass, BeginInstallsTheDefaultSkinAndBeginsLayoutOnlyForLayoutScripts)
{
    // Set beforehand so that the 0 expected below proves BeginGUI cleared it.
    state->changed = 1;
    SetEventType(8);
    // Kept for comparing addresses only and not dereferenced, as the second BeginGUI replaces the
    // tree.
    const GUILayoutGroup* before = CurrentTopLevel();
    // 42 is the id the layout cache is filed under; the last argument turns layout on or off.
    GUIUtility::BeginGUI(0, 42, 0);
    EXPECT_EQ(CurrentTopLevel(), before) << "use-layout 0 touches no layout";
    EXPECT_EQ(state->changed, 0);
    const Ref<GUISkin> skin = GUI::get_skin();
    ASSERT_FALSE(skin.IsNull());
    EXPECT_EQ(GUISkin::get_current().Get(), skin.Get());
    EXPECT_EQ(skin->get_label()->get_name()->ToUtf8(), "label") << "the default skin is enabled";

    GUIUtility::BeginGUI(0, 42, 1);
    EXPECT_NE(CurrentTopLevel(), before);
    EXPECT_EQ(CurrentTopLevel(), GUILayoutUtility::SelectCache(42, false)->topLevel.Get())
        << "the layout event gives the behaviour's cache a fresh tree";
    EXPECT_EQ(GUI::get_skin().Get(), skin.Get()) << "one default skin";
}

TEST_F(GUIPass, EndRunsTheLayoutOfItsTypeOnLayoutEventsOnlyAndAlwaysClearsTheTemporaries)
{
    // One EndGUI call: the event type it sees, the layout type it is given, and whether the box
    // has its width afterwards.
    struct Case
    {
        int64_t eventType;
        int32_t layoutType;
        bool placed;
    };
    // Types 1 and 2 place the box on event 8, while 0 and 3 leave it alone. The pair 7, 1 shows
    // that a placing type does nothing on another event.
    for (const Case& c :
         {Case{8, 0, false}, Case{7, 1, false}, Case{8, 1, true}, Case{8, 2, true}, Case{8, 3, false}})
    {
        // BeginGUI sees a layout event in each case, which gives the box a fresh tree. The case's
        // own type is set only afterwards, so the outcome depends on EndGUI alone.
        SetEventType(8);
        GUIUtility::BeginGUI(0, 7, 1);
        const Ref<OrvelEngine::GUILayoutEntry> box = AddFixedBox();
        SetEventType(c.eventType);
        GUIContent::TempText(calvex::String::FromUtf8("temporary"));
        GUIUtility::EndGUI(c.layoutType);
        EXPECT_EQ(box->rect.width, c.placed ? 30.0f : 0.0f)
            << "event " << c.eventType << ", type " << c.layoutType;
        EXPECT_EQ(CurrentTopLevel(), GUILayoutUtility::SelectCache(7, false)->topLevel.Get())
            << "the pass's cache is selected again";
        EXPECT_TRUE(GUIContent::TempText(nullptr)->get_text().IsNull());
    }
}

// At namespace scope because the delegate is bound to a plain function, which can't capture locals
// of the test.
std::vector<std::string> s_WindowCalls;
const GUISkin* s_WindowSkin = nullptr;

// Notes the window's id and whether the expected skin was installed during the call, such as "3
// own skin".
void WindowContents(int32_t id)
{
    s_WindowCalls.push_back(std::to_string(id) +
                            (GUI::get_skin().Get() == s_WindowSkin ? " own skin" : " other"));
}

TEST_F(GUIPass, AWindowRunsWithItsSkinAndLaysOutOnLayoutEvents)
{
    // Installs the default skin without touching layout, so there is an outer skin to come back to
    // after each window.
    GUIUtility::BeginGUI(0, 7, 0);
    const Ref<GUISkin> outer = GUI::get_skin();
    const Ref<GUISkin> windowSkin = OrvelEngine::ScriptableObject::CreateInstance<GUISkin>();
    ASSERT_FALSE(windowSkin.IsNull());
    s_WindowCalls.clear();
    s_WindowSkin = windowSkin.Get();
    const auto function = GUI::WindowFunction::Bind<&WindowContents>();

    SetEventType(8);
    GUI::CallWindowDelegate(function, 3, windowSkin, 1, 120.0f, 80.0f, GUISkin::get_error());
    // The second argument, true, picks a window's cache rather than a behaviour's, so the two
    // kinds of id don't meet.
    const OrvelEngine::Rect forced = GUILayoutUtility::SelectCache(3, true)->topLevel->rect;
    EXPECT_EQ((std::vector<float>{forced.x, forced.y, forced.width, forced.height}),
              (std::vector<float>{0.0f, 0.0f, 120.0f, 80.0f}))
        << "a forced window gets its size";
    GUI::CallWindowDelegate(function, 6, windowSkin, 0, 120.0f, 80.0f, GUISkin::get_error());
    EXPECT_EQ(GUILayoutUtility::SelectCache(6, true)->topLevel->rect.width, 0.0f)
        << "without force-rect the sizes before measuring, 0, limit it";
    EXPECT_EQ(s_WindowCalls, (std::vector<std::string>{"3 own skin", "6 own skin"}));
    EXPECT_EQ(GUI::get_skin().Get(), outer.Get()) << "the skin before is back";

    SetEventType(7);
    const GUILayoutGroup* stored = GUILayoutUtility::SelectCache(4, true)->topLevel.Get();
    GUI::CallWindowDelegate(function, 4, windowSkin, 0, 0.0f, 0.0f, GUISkin::get_error());
    EXPECT_EQ(CurrentTopLevel(), stored) << "no new tree on a repaint, the window's cache is selected";
    // Only the start of the text is compared: rfind with position 0 gives 0 just when the string
    // begins with the exception's name.
    EXPECT_EQ(Raised([&] { GUI::CallWindowDelegate(nullptr, 5, windowSkin, 0, 0.0f, 0.0f, nullptr); })
                  .rfind("System.NullReferenceException", 0),
              0u);
    EXPECT_EQ(GUI::get_skin().Get(), windowSkin.Get()) << "a failing window leaves its skin installed";
    // The skin it points to is held by this test's references, so the pointer must not outlast
    // them.
    s_WindowSkin = nullptr;
}

TEST_F(GUIPass, OutsideAPassTheSkinRaises)
{
    EndOnGUI(*state);
    EXPECT_EQ(Raised([] { (void)GUI::get_skin(); }),
              "System.ArgumentException: GUI calls are only allowed inside OnGUI.");
    // A null skin gives the same error, so the check for an open pass comes before any use of the
    // argument.
    EXPECT_EQ(Raised([] { GUI::set_skin(nullptr); }),
              "System.ArgumentException: GUI calls are only allowed inside OnGUI.");
}
TEST_F(GUIPass, TextFieldDrawsUseTheSkinAndACleanedUpStyleRaises)
{
    GUIUtility::BeginGUI(0, 7, 0);
    SetEventType(8);
    const OrvelEngine::Rect box{0.0f, 0.0f, 100.0f, 20.0f};
    const Ref<OrvelEngine::GUIStyle> style = calvex::New<OrvelEngine::GUIStyle>();
    const Ref<GUIContent> text = calvex::New<GUIContent>(calvex::String::FromUtf8("aceace"));
    EXPECT_EQ(Raised([&] { style->DrawWithTextSelection(box, text, 0, 1, 4); }), "<nothing raised>");
    EXPECT_EQ(Raised([&] { style->DrawCursor(box, text, 0, 2); }), "<nothing raised>");

    // Needs the skin BeginGUI installed above. The capital L also shows that case is ignored, as
    // the style's own name is "label".
    EXPECT_EQ(OrvelEngine::GUIStyle::op_Implicit(calvex::String::FromUtf8("Label")).Get(),
              GUI::get_skin()->get_label().Get())
        << "a name finds the current skin's style";
    // Finalized by hand while the reference is held, which leaves a live wrapper without a record.
    // The selection draw must then raise on event 8 and the cursor draw on event 7, instead of
    // reaching freed memory.
    style->Finalize();
    EXPECT_EQ(Raised([&] { style->DrawWithTextSelection(box, text, 0, 1, 4); }),
              "System.NullReferenceException: GetRef");
    SetEventType(7);
    EXPECT_EQ(Raised([&] { style->DrawCursor(box, text, 0, 2); }), "System.NullReferenceException: GetRef");
}
} // namespace
