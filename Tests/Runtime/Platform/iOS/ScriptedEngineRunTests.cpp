/*
 * Runs a built bundle with scripts from its first scene to shutdown through the iPhone entry
 * points and checks which script messages arrive, and when. The scripts leave lines such as
 * "hero:Update" in a call list of the test assembly; the test empties that list after each step,
 * so a check sees just what that step caused. The fixture goes through the start stages itself
 * instead of calling Start(), because the script assemblies and a manager naming them must be in
 * place before IPhoneStart.
 */
#include "Tests/Runtime/Player/EngineRunTestSupport.h"

#include "Platform/Calvex/Calvex.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/Mono/MonoManager.h"
#include "Scripts/EngineAPI/EngineAPI.h"
#include "Tests/Scripts/ScriptCoreTestAssembly.h"

#include <algorithm>

namespace
{
using Calls = std::vector<std::string>;

// A built bundle whose scene has script components of the test assembly, started through the entry points.
class ScriptedEngineRunThreaded : public EngineRunTest
{
protected:
    // Returns false at the first entry point that fails without saying which, so the caller prints
    // the captured console text with the failure.
    bool StartWithScripts()
    {
        const char* argv[] = {"orvel-test"};
        if (!IPhoneInitCommandLine(1, argv) || !IPhoneInitEngine(m_Bundle.c_str()))
            return false;
        // The assemblies a player executable links; its manager names them (the builder writes none yet).
        for (const calvex::AssemblyEntry& entry :
             {GetEngineAPIAssemblyEntry(), ScriptCoreTests::GetScriptCoreTestsAssemblyEntry()})
            calvex::LoadAssembly(entry);
        if (!IPhoneInitGraphics())
            return false;
        auto* manager = static_cast<MonoManager*>(Object::RegisterWithNewInstanceID(
            ProduceObject<MonoManager>(kMemBaseObject, kCreationModeNormal)));
        StringVector names(kMemTempAlloc);
        for (const char* name : {"OrvelEngine.dll", "ScriptCoreTests.dll"})
            names.push_back(String(name));
        // The manager is produced here and not read from a file, so its names are set by hand and
        // AfterLoad is called by hand, in that order.
        manager->SetAssemblyNames(names);
        manager->AfterLoad(0);
        GetManagerTable().SetManager(kMonoManagerSlot, manager);
        ScriptCoreTests::Calls().clear();
        return IPhoneStart();
    }

    static Calls TakeCalls()
    {
        // Swapping with an empty list hands over the lines and clears the shared list in one step.
        Calls calls;
        calls.swap(ScriptCoreTests::Calls());
        return calls;
    }
    static long Count(const Calls& calls, const std::string& call)
    {
        return std::count(calls.begin(), calls.end(), call);
    }
};

TEST_F(ScriptedEngineRunThreaded, ScriptsReceiveTheirMessagesInOrderOverAHundredFramesAPauseAndTheQuit)
{
    Build("[bundle]\nidentifier = \"com.orvel.test\"\n[build]\nm_Version = \"5.3.1f1\"\n"
          "[[assemblies]]\nname = \"ScriptCoreTests.dll\"\n"
          "[[scripts]]\nclass = \"LifeCycle\"\nassembly = \"ScriptCoreTests.dll\"\n"
          "[[scripts]]\nclass = \"MessageScript\"\nassembly = \"ScriptCoreTests.dll\"\n"
          "[[scenes]]\npath = \"Assets/Main.scene\"\n"
          "[[scenes.objects]]\nname = \"hero\"\nactive = true\n"
          "components = [{ type = \"MonoBehaviour\", script = \"LifeCycle\" }]\n"
          "[[scenes.objects]]\nname = \"pauser\"\nactive = true\n"
          "components = [{ type = \"MonoBehaviour\", script = \"MessageScript\" }]\n");
    // Counted after the build and before any engine stage, so the last check compares just the
    // threads the engine itself adds.
    const EngineFootprint before = EngineFootprint::Now();
    ASSERT_TRUE(StartWithScripts()) << m_Printed;
    // Awake and OnEnable come while the scene is started; Start waits for the first frame.
    EXPECT_EQ(TakeCalls(), (Calls{"hero:Awake", "hero:OnEnable"}));

    IPhoneSendApplicationFocus(true);
    for (int frame = 0; frame < 100; ++frame)
    {
        IPhoneUpdateInput();
        IPhoneRunFrame();
        const Calls calls = TakeCalls();
        ASSERT_GE(calls.size(), 2u) << frame;
        // Start once before the first update; the fixed steps before Update; LateUpdate last.
        const Calls tail(calls.end() - 2, calls.end());
        EXPECT_EQ(tail, (Calls{"hero:Update", "hero:LateUpdate"})) << frame;
        EXPECT_EQ(Count(calls, "hero:Start"), frame == 0 ? 1 : 0) << frame;
        // Accounts for every call: with one fixed step, frame 0 has 1 + 1 + 2 = 4 calls and a
        // later frame 1 + 2 = 3. The number of fixed steps is left open, but a stray message from
        // either object breaks the sum.
        EXPECT_EQ(Count(calls, "hero:FixedUpdate") + (frame == 0 ? 1 : 0) + 2, long(calls.size())) << frame;
    }

    // Resign active: one more frame delivers the pause, then the shell pauses and runs no frames.
    IPhoneSendApplicationFocus(false);
    IPhoneWillResignActive();
    IPhoneRunFrame();
    IPhoneSetPausedAndSync(true);
    const Calls paused = TakeCalls();
    // The pause message comes ahead of the frame's updates, and hero still gets its one Update in
    // that frame.
    EXPECT_EQ(paused.front(), "pauser:Pause true") << testing::PrintToString(paused);
    EXPECT_EQ(Count(paused, "hero:Update"), 1);
    EXPECT_TRUE(IPhoneIsPaused());
    // Become active: resumed, and the next frame delivers the end of the pause.
    IPhoneSetPausedAndSync(false);
    IPhoneDidBecomeActive();
    IPhoneSendApplicationFocus(true);
    EXPECT_TRUE(TakeCalls().empty()) << "no Update while paused";
    IPhoneRunFrame();
    const Calls resumed = TakeCalls();
    EXPECT_EQ(resumed.front(), "pauser:Pause false") << testing::PrintToString(resumed);
    EXPECT_EQ(Count(resumed, "hero:Update"), 1);

    // Called here so that the shutdown messages can be read; the base TearDown calls it once more.
    IPhoneCleanup();
    const Calls shutdown = TakeCalls();
    EXPECT_EQ(Count(shutdown, "hero:OnDisable"), 1) << testing::PrintToString(shutdown);
    EXPECT_EQ(Count(shutdown, "hero:OnDestroy"), 1);
    EXPECT_LE(EngineFootprint::ThreadsSettledTo(before.threads), before.threads)
        << "every engine thread is joined";
}
} // namespace
