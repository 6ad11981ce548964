/*
 * Checks which static script methods the manager runs around the first scene's load, and in what
 * order. `RecordCall` stands in for the script runtime and writes to `s_Calls`, where `LoadScene`
 * also puts an "awake" mark between the two load callbacks, so one list shows what ran before and
 * after it. `Sample` builds small tables linked by index: an order entry names a method, the
 * method its class, and the class its assembly and namespace. The callbacks reach the manager
 * through its slot, so a test without `Sample` runs nothing.
 */
#include "Tests/Runtime/Player/Settings/SettingsTestSupport.h"

#include "Runtime/BaseClasses/AfterLoadQueue.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/Player/Settings/RuntimeInitializeOnLoadManager.h"

namespace
{
// Lives outside the fixture because the recorder is installed as a plain function pointer and has
// no object to write to.
std::vector<std::string> s_Calls;
bool RecordCall(const char* assembly, const char* nameSpace, const char* className, const char* method)
{
    // Returning false plays the part of a class that cannot be found; nothing is recorded for it.
    // With an empty namespace a recorded call reads "OrvelEngine.dll:.Boot.EngineInit".
    if (std::string(className) == "Missing")
        return false;
    s_Calls.push_back(std::string(assembly) + ":" + nameSpace + "." + className + "." + method);
    return true;
}

class RuntimeInitializeOnLoadTest : public SettingsTest
{
protected:
    void SetUp() override
    {
        SettingsTest::SetUp();
        s_Calls.clear();
        SetRunStaticScriptMethodFunction(&RecordCall);
        // `LoadScene` just fires the registry's callbacks, so the manager's class must have hooked
        // itself in here for anything to run.
        InitializeRuntimeInitializeOnLoadManagerClass();
    }
    void TearDown() override
    {
        CleanupRuntimeInitializeOnLoadManagerClass();
        SetRunStaticScriptMethodFunction(nullptr);
        // Emptied before the base class destroys the manager the slot points to.
        GetManagerTable().SetManager(kRuntimeInitializeOnLoadManagerSlot, nullptr);
        SettingsTest::TearDown();
    }

    // Classes: 0 "Boot" (engine), 1 "Game", 2 "Missing"; one method each: 0 "EngineInit", 1 "GameInit",
    // 2 "Lost".
    RuntimeInitializeOnLoadManager* Sample()
    {
        auto* manager = Produce<RuntimeInitializeOnLoadManager>();
        manager->m_AssemblyNames.push_back(String("OrvelEngine.dll"));
        manager->m_AssemblyNames.push_back(String("Assembly-CSharp.dll"));
        manager->m_NamespaceNames.push_back(String(""));
        const char* classes[] = {"Boot", "Game", "Missing"};
        const char* methods[] = {"EngineInit", "GameInit", "Lost"};
        for (int32_t i = 0; i < 3; ++i)
        {
            RuntimeInitializeClassInfo info;
            info.m_AssemblyNameIndex = i == 0 ? 0 : 1;
            info.m_ClassName = classes[i];
            manager->m_ClassInfos.push_back(info);
            RuntimeInitializeMethodInfo method;
            method.m_ClassIndex = i;
            method.m_MethodName = methods[i];
            manager->m_ClassMethodInfos.push_back(method);
        }
        manager->m_BeforeOrvelMethodExecutionOrders.push_back(0);
        // Indices into `m_ClassMethodInfos`: 2 is "Lost", whose class is not found, and 1 is
        // "GameInit", listed twice. The recorded calls are therefore two, since repeats are not
        // merged.
        manager->m_BeforeMethodExecutionOrders = dynamic_array<int32_t>({2, 1, 1});
        manager->m_AfterOrvelMethodExecutionOrders.push_back(0);
        manager->m_AfterMethodExecutionOrders.push_back(1);
        // Tests get the copy that was read back, so the tables they run from have been through
        // storage; changes must be made to the returned object.
        RuntimeInitializeOnLoadManager* read = RoundTrip(*manager);
        GetManagerTable().SetManager(kRuntimeInitializeOnLoadManagerSlot, read);
        return read;
    }
    void LoadScene(int32_t mode)
    {
        AfterLoadQueue queue(kMemTempAlloc);
        GetCallbackRegistry().beforeAfterLoad.Invoke(1, queue, mode);
        // Marks the moment at which the scene's objects would wake, between the two phases.
        s_Calls.push_back("awake");
        GetCallbackRegistry().afterAfterLoad.Invoke(1, queue, mode);
    }
};

TEST_F(RuntimeInitializeOnLoadTest, FirstSceneRunsEngineThenGameMethodsAroundTheAwake)
{
    Sample();
    // Before the mark come the engine list and then the game list, after it the same two lists for
    // the later phase.
    LoadScene(2);
    EXPECT_EQ(s_Calls, (std::vector<std::string>{
                           "OrvelEngine.dll:.Boot.EngineInit", "Assembly-CSharp.dll:.Game.GameInit",
                           "Assembly-CSharp.dll:.Game.GameInit", "awake", "OrvelEngine.dll:.Boot.EngineInit",
                           "Assembly-CSharp.dll:.Game.GameInit"}));
    EXPECT_TRUE(Log().empty()) << "a class that is not found is skipped silently";
}

TEST_F(RuntimeInitializeOnLoadTest, OnlyTheFirstSceneLoadModesRunTheLists)
{
    Sample();
    for (int32_t mode : {0, 1, 3})
        LoadScene(mode);
    EXPECT_EQ(s_Calls, (std::vector<std::string>{"awake", "awake", "awake"}));
    s_Calls.clear();
    LoadScene(4);
    // Three calls come before the mark (one engine, two game) and two after it; with the mark that
    // makes six. "Lost" is listed but not recorded.
    EXPECT_EQ(s_Calls.size(), 6u) << "five listed calls and the awake";
}

TEST_F(RuntimeInitializeOnLoadTest, WithoutTheManagerNothingRuns)
{
    // The callbacks are registered but the slot is empty, which has to be accepted without a
    // crash.
    LoadScene(2);
    EXPECT_EQ(s_Calls, (std::vector<std::string>{"awake"}));
}

TEST_F(RuntimeInitializeOnLoadTest, EntriesOutsideTheirTablesAreSkippedAndLoggedOnce)
{
    RuntimeInitializeOnLoadManager* manager = Sample();
    manager->m_ClassInfos[1].m_NamespaceIndex = 5;
    manager->m_ClassMethodInfos[2].m_ClassIndex = -1;
    // 7 and -2 lie outside the three methods; 1 leads to a class whose namespace index is 5 in a
    // table of one; 2 leads to class -1. That leaves 0, which runs once here and once from the
    // engine list, while the four bad entries share a single log message.
    manager->m_BeforeMethodExecutionOrders = dynamic_array<int32_t>({7, -2, 1, 2, 0});
    manager->ExecuteLoadPhase(RuntimeInitializeOnLoadManager::kBeforeSceneAwake);
    EXPECT_EQ(s_Calls, (std::vector<std::string>{"OrvelEngine.dll:.Boot.EngineInit",
                                                 "OrvelEngine.dll:.Boot.EngineInit"}));
    EXPECT_EQ(Log().size(), 1u);
}
} // namespace
