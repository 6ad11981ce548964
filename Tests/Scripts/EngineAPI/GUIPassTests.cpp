/*
 * Runs script GUI passes on display 0 with a layout that writes down each request, so the order of
 * layout steps can be compared as a list. SetUp opens an OnGUI call and makes the master event
 * current; a test then picks the event type, calls the begin, end or window functions, and reads
 * the steps and the current skin. Event type 8 is a layout event and 7 a repaint. BeginGUI
 * installs the default skin that later calls read.
 */
#include "Tests/Runtime/Mono/ScriptTestSupport.h"

#include "Runtime/GUI/DisplayGUIState.h"
#include "Runtime/GUI/IMGUIManager.h"
#include "Runtime/Input/InputEvent.h"
#include "Runtime/Interfaces/IIMGUI.h"
#include "Scripts/EngineAPI/Event.h"
#include "Scripts/EngineAPI/GUI.h"
#include "Scripts/EngineAPI/GUIContent.h"
#include "Scripts/EngineAPI/GUILayoutSeam.h"
#include "Scripts/EngineAPI/GUISkin.h"
#include "Scripts/EngineAPI/GUIUtility.h"

#include <string>
#include <vector>

namespace
{
using calvex::Ref;
using OrvelEngine::Event;
using OrvelEngine::GUI;
using OrvelEngine::GUIContent;
using OrvelEngine::GUISkin;
using OrvelEngine::GUIUtility;
using Steps = std::vector<std::string>;

// The layout as a list of the steps the pass asked for.
class RecordingLayout final : public OrvelEngine::GUILayoutSeam
{
public:
    void SelectCache(int32_t id, bool isWindow) override
    {
        steps.push_back("select " + std::to_string(id) + (isWindow ? " window" : ""));
    }
    void Begin(int32_t id) override { steps.push_back("begin " + std::to_string(id)); }
    void Layout() override { steps.push_back("layout"); }
    void LayoutFullScreen() override { steps.push_back("full screen"); }
    void BeginWindow(int32_t id, Ref<OrvelEngine::GUIStyle>, bool forceRect, float width,
                     float height) override
    {
        steps.push_back(
            "window " + std::to_string(id) +
            (forceRect ? " " + std::to_string(int(width)) + "x" + std::to_string(int(height)) : ""));
    }
    Steps steps;
};

// Display 0 inside an OnGUI call, its master event current, with the recording layout installed.
class GUIPass : public ScriptFixture
{
protected:
    void SetUp() override
    {
        ScriptFixture::SetUp();
        // Asked before the manager is created, so that TearDown destroys it only if this fixture
        // made it.
        m_Created = GetIMGUIManagerPtr() == nullptr;
        CreateIMGUIManager();
        state = GetDisplayGUIState(0);
        BeginOnGUI(*state, m_Record);
        Event::Internal_MakeMasterEventCurrent(0);
        OrvelEngine::SetGUILayoutSeam(&layout);
    }
    // The seam is cleared first because it points at the layout member, and the skins are released
    // while the OnGUI call is still open. The manager goes after the last use of the display
    // state.
    void TearDown() override
    {
        OrvelEngine::SetGUILayoutSeam(nullptr);
        GUI::ReleaseSkins();
        EndOnGUI(*state);
        state->SetCurrentEvent(nullptr);
        if (m_Created)
            DestroyIMGUIManager();
        ScriptFixture::TearDown();
    }
    // Changes the event that SetUp made current in place, so the type holds until the next change.
    void SetEventType(int64_t type) { state->currentEvent->type = type; }

    DisplayGUIState* state = nullptr;
    RecordingLayout layout;

private:
    BehaviourGUIRecord m_Record;
    bool m_Created = false;
};

TEST_F(GUIPass, BeginInstallsTheDefaultSkinAndBeginsLayoutOnlyForLayoutScripts)
{
    state->changed = 1;
    GUIUtility::BeginGUI(0, 42, 0);
    EXPECT_TRUE(layout.steps.empty()) << "use-layout 0 touches no layout";
    EXPECT_EQ(state->changed, 0);
    const Ref<GUISkin> skin = GUI::get_skin();
    ASSERT_FALSE(skin.IsNull());
    EXPECT_EQ(GUISkin::get_current().Get(), skin.Get());
    EXPECT_EQ(skin->get_label()->get_name()->ToUtf8(), "label") << "the default skin is enabled";

    // A second begin, now with layout, selects the cache of 42 before beginning it, and keeps the
    // skin object that the first begin installed.
    GUIUtility::BeginGUI(0, 42, 1);
    EXPECT_EQ(layout.steps, (Steps{"select 42", "begin 42"}));
    EXPECT_EQ(GUI::get_skin().Get(), skin.Get()) << "one default skin";
}

TEST_F(GUIPass, EndRunsTheLayoutOfItsTypeOnLayoutEventsOnlyAndAlwaysClearsTheTemporaries)
{
    // The id given here is the one EndGUI selects again below, though EndGUI itself receives just
    // the layout type.
    GUIUtility::BeginGUI(0, 7, 0);
    struct Case
    {
        int64_t eventType;
        int32_t layoutType;
        Steps steps;
    };
    // Type 1 runs the plain layout and type 2 the full-screen one. Types 0 and 3 run neither, and
    // nor does type 1 on a repaint. Each row ends by selecting the cache, after the layout has
    // run.
    for (const Case& c :
         {Case{8, 0, {"select 7"}}, Case{7, 1, {"select 7"}}, Case{8, 1, {"layout", "select 7"}},
          Case{8, 2, {"full screen", "select 7"}}, Case{8, 3, {"select 7"}}})
    {
        SetEventType(c.eventType);
        layout.steps.clear();
        GUIContent::TempText(calvex::String::FromUtf8("temporary"));
        GUIUtility::EndGUI(c.layoutType);
        EXPECT_EQ(layout.steps, c.steps) << "event " << c.eventType << ", layout type " << c.layoutType;
        EXPECT_TRUE(GUIContent::TempText(nullptr)->get_text().IsNull());
    }
}

// Global because the window function is bound as a plain function and cannot reach the fixture.
std::vector<std::string> s_WindowCalls;
// Compared by address only. The test holds the skin in a Ref while this is set, and resets it at
// the end.
const GUISkin* s_WindowSkin = nullptr;

void WindowContents(int32_t id)
{
    s_WindowCalls.push_back(std::to_string(id) +
                            (GUI::get_skin().Get() == s_WindowSkin ? " own skin" : " other"));
}

TEST_F(GUIPass, AWindowRunsWithItsSkinAndLaysOutOnLayoutEvents)
{
    GUIUtility::BeginGUI(0, 7, 0);
    const Ref<GUISkin> outer = GUI::get_skin();
    const Ref<GUISkin> windowSkin = OrvelEngine::ScriptableObject::CreateInstance<GUISkin>();
    ASSERT_FALSE(windowSkin.IsNull());
    s_WindowCalls.clear();
    s_WindowSkin = windowSkin.Get();
    const auto function = GUI::WindowFunction::Bind<&WindowContents>();

    SetEventType(8);
    layout.steps.clear();
    // The flag 1 forces the rectangle, so 120 by 80 reaches BeginWindow. The skin is switched for
    // the contents alone and put back when the call returns.
    GUI::CallWindowDelegate(function, 3, windowSkin, 1, 120.0f, 80.0f, GUISkin::get_error());
    EXPECT_EQ(layout.steps, (Steps{"select 3 window", "window 3 120x80", "layout"}));
    EXPECT_EQ(s_WindowCalls, (std::vector<std::string>{"3 own skin"}));
    EXPECT_EQ(GUI::get_skin().Get(), outer.Get()) << "the skin before is back";

    SetEventType(7);
    layout.steps.clear();
    GUI::CallWindowDelegate(function, 4, windowSkin, 0, 0.0f, 0.0f, GUISkin::get_error());
    EXPECT_EQ(layout.steps, (Steps{"select 4 window"})) << "no layout on a repaint";
    EXPECT_EQ(Raised([&] { GUI::CallWindowDelegate(nullptr, 5, windowSkin, 0, 0.0f, 0.0f, nullptr); })
                  .rfind("System.NullReferenceException", 0),
              0u);
    EXPECT_EQ(GUI::get_skin().Get(), windowSkin.Get()) << "a failing window leaves its skin installed";
    s_WindowSkin = nullptr;
}

TEST_F(GUIPass, OutsideAPassTheSkinRaises)
{
    // Closes the call that SetUp opened. The skin setter checks for an open call before it looks
    // at its argument, so even a null skin gives this same message.
    EndOnGUI(*state);
    EXPECT_EQ(Raised([] { (void)GUI::get_skin(); }),
              "System.ArgumentException: GUI calls are only allowed inside OnGUI.");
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

    // The style's own name is "label" and it is found as "Label", so the lookup does not depend on
    // letter case.
    EXPECT_EQ(OrvelEngine::GUIStyle::op_Implicit(calvex::String::FromUtf8("Label")).Get(),
              GUI::get_skin()->get_label().Get())
        << "a name finds the current skin's style";
    // The script object lives on after this, but its engine side is gone. The handle is checked
    // whatever the event type: a draw raises on a layout event and on a repaint alike.
    style->Finalize();
    EXPECT_EQ(Raised([&] { style->DrawWithTextSelection(box, text, 0, 1, 4); }),
              "System.NullReferenceException: GetRef");
    SetEventType(7);
    EXPECT_EQ(Raised([&] { style->DrawCursor(box, text, 0, 2); }), "System.NullReferenceException: GetRef");
}
} // namespace
