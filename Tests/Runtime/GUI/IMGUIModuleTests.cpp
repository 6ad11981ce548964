/*
 * Runs the OnGUI methods of scripts through the installed GUI module and checks what they receive
 * and what state they leave behind. The tests add a script to a game object, drive the manager
 * with Repaint or DoGUIEvent, and read the script's log through TakeCalls, which also drops the
 * entries of earlier steps. Tests that cast the installed interface to IMGUIModule skip themselves
 * when another implementation is in place.
 */
#include "Runtime/GUI/IMGUIModule.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Core/Logging/ConsolePrint.h"
#include "Runtime/GUI/DisplayGUIState.h"
#include "Runtime/GUI/IMGUIClassCache.h"
#include "Runtime/GUI/IMGUIManager.h"
#include "Runtime/Interfaces/ModuleInterfaces.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Scripts/EngineAPI/GUI/GUI.h"
#include "Tests/Runtime/Mono/ScriptTestSupport.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <iterator>

namespace
{
using Calls = std::vector<std::string>;

// The module as the player runs it, over scripts of the test assembly.
class GUIModuleScripts : public ScriptFixture
{
protected:
    void SetUp() override
    {
        ScriptFixture::SetUp();
        // Remembers whether this fixture installed the module, so TearDown cleans up only what was
        // made here. The module comes up after the script fixture and goes down before it.
        m_Created = GetIIMGUI() == nullptr;
        if (m_Created)
            InitializeIMGUIModule();
    }
    void TearDown() override
    {
        // Passes install the default skin, which goes with the registry.
        OrvelEngine::GUI::ReleaseSkins();
        if (m_Created)
            CleanupIMGUIModule();
        ScriptFixture::TearDown();
    }

private:
    bool m_Created = false;
};
} // namespace

TEST_F(GUIModuleScripts, OnGUIScriptsJoinTheModuleAndHearTheMasterEvent)
{
    if (dynamic_cast<IMGUIModule*>(GetIIMGUI()) == nullptr)
        GTEST_SKIP() << "another GUI module is installed";
    Orvel::GameObject* hero = MakeObject("hero");
    MonoBehaviour* behaviour = AddScript(*hero, MakeScript("GUIScript"));
    EXPECT_TRUE(behaviour->IsInGUIList());
    EXPECT_EQ(behaviour->GetGUIDisplayMask(), 1u) << "no GUI target attribute: display 0 only";
    TakeCalls();

    GetIMGUIManagerPtr()->Repaint(0);
    EXPECT_EQ(TakeCalls(), (Calls{"hero:OnGUI 8", "hero:OnGUI 7"})) << "a layout pass, then the repaint";
    // With layout off, one repaint gives one call with type 7. The repaint of display 1 adds
    // nothing, because mask 1 has just the bit of display 0.
    behaviour->SetUseGUILayout(false);
    GetIMGUIManagerPtr()->Repaint(0);
    GetIMGUIManagerPtr()->Repaint(1);
    EXPECT_EQ(TakeCalls(), (Calls{"hero:OnGUI 7"}));

    behaviour->SetEnabled(false);
    EXPECT_FALSE(behaviour->IsInGUIList()) << "leaving the managers leaves the GUI";
    GetIMGUIManagerPtr()->Repaint(0);
    EXPECT_TRUE(TakeCalls().empty());
    EXPECT_TRUE(Exceptions().empty());
}

TEST_F(GUIModuleScripts, AnExceptionInOnGUIEmptiesTheClipAndIsLogged)
{
    if (dynamic_cast<IMGUIModule*>(GetIIMGUI()) == nullptr)
        GTEST_SKIP() << "another GUI module is installed";
    Orvel::GameObject* hero = MakeObject("hero");
    MonoBehaviour* behaviour = AddScript(*hero, MakeScript("GUIThrower"));
    // Without a layout pass the script runs once, so exactly one call and one exception are
    // expected.
    behaviour->SetUseGUILayout(false);
    TakeCalls();
    InputEvent down;
    down.type = InputEvent::kMouseDown;
    GetIMGUIManagerPtr()->DoGUIEvent(down, true);
    EXPECT_EQ(TakeCalls(), (Calls{"hero:OnGUI"}));
    ASSERT_EQ(Exceptions().size(), 1u) << "the managed GUI did not take it as its own end";
    // The exception leaves OnGUI early, so the clip entries, nesting count and current record must
    // be unwound on that path too.
    const DisplayGUIState& state = *GetDisplayGUIState(0);
    EXPECT_TRUE(state.clips.entries.empty());
    EXPECT_EQ(state.onGUINesting, 0u);
    EXPECT_EQ(state.behaviourRecord, nullptr);
    EXPECT_EQ(GetCurrentDisplayGUIState(), &state);
}

namespace
{
std::vector<std::string>* s_Console = nullptr;
// Text beyond 511 characters is cut off, which the message expected below stays well under. Prints
// that arrive while no list is set are dropped.
int RecordConsole(int32_t, const char* format, va_list arguments)
{
    char text[512];
    vsnprintf(text, sizeof(text), format, arguments);
    if (s_Console != nullptr)
        s_Console->push_back(text);
    return 1;
}
} // namespace

TEST_F(GUIModuleScripts, WithoutTheModuleOnGUIScriptsAreToldTheyAreNotCalled)
{
    IIMGUI* module = GetIIMGUI();
    // The module is hidden, not shut down, while the script is added, since that is when the
    // warning is printed. The pointer goes back before the test ends so that TearDown finds the
    // module again.
    SetIIMGUI(nullptr);
    std::vector<std::string> console;
    s_Console = &console;
    SetConsolePrintHook(&RecordConsole);
    Orvel::GameObject* hero = MakeObject("hero");
    MonoBehaviour* behaviour = AddScript(*hero, MakeScript("GUIScript"));
    s_Console = nullptr; // the hook swallows prints until the fixture's tear-down removes it
    SetIIMGUI(module);
    EXPECT_FALSE(behaviour->IsInGUIList());
    EXPECT_EQ(std::count(console.begin(), console.end(),
                         "OnGUI function detected on MonoBehaviour, but not called, because IMGUI module is "
                         "stripped.\n"),
              1);
}

TEST_F(GUIModuleScripts, APassGivesOnGUITheDefaultSkinOnTheDisplaysOfItsFirstTargetAndExitsInOrder)
{
    if (dynamic_cast<IMGUIModule*>(GetIIMGUI()) == nullptr)
        GTEST_SKIP() << "another GUI module is installed";
    Orvel::GameObject* hero = MakeObject("hero");
    MonoBehaviour* behaviour = AddScript(*hero, MakeScript("GUISkinReader"));
    // Mask 6 is 2 + 4, the bits of displays 1 and 2, so display 0 gives no call while display 2
    // and the event sent to display 1 each give one.
    EXPECT_EQ(behaviour->GetGUIDisplayMask(), 6u) << "the first of two target attributes";
    behaviour->SetUseGUILayout(false);
    TakeCalls();

    GetIMGUIManagerPtr()->Repaint(0);
    EXPECT_TRUE(TakeCalls().empty());
    GetIMGUIManagerPtr()->Repaint(2);
    EXPECT_EQ(TakeCalls(), (Calls{"hero:skin label"}));

    InputEvent down(1);
    down.type = InputEvent::kMouseDown;
    GetIMGUIManagerPtr()->DoGUIEvent(down, true);
    EXPECT_EQ(TakeCalls(), (Calls{"hero:skin label"}));
    EXPECT_TRUE(Exceptions().empty()) << "ExitGUIException ends the pass in order";
    const DisplayGUIState& state = *GetDisplayGUIState(1);
    EXPECT_TRUE(state.clips.entries.empty());
    EXPECT_EQ(state.onGUINesting, 0u);
}

TEST_F(GUIModuleScripts, TheClassCacheFindsEveryClassAndMethodTheDispatchNames)
{
    const IMGUIClassCache& cache = GetIMGUIClassCache();
    for (ScriptingClassPtr klass : {cache.guiStyle, cache.guiSkin, cache.event, cache.sliderState})
        EXPECT_NE(klass, nullptr);
    // Holds the addresses of the cache's members, so a failure can name the missing method by its
    // index.
    const ScriptingMethodPtr* methods[] = {
        &cache.makeMasterEventCurrent, &cache.callWindowDelegate,   &cache.beginGUI, &cache.endGUI,
        &cache.endGUIFromException,    &cache.getGUITargetAttrValue};
    for (size_t i = 0; i < std::size(methods); ++i)
        EXPECT_FALSE(methods[i]->IsNull()) << "method " << i;
}
