#pragma once

#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/BaseClasses/MessageDispatchTable.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Core/Logging/ConsolePrint.h"
#include "Runtime/Core/Logging/LogString.h"
#include "Runtime/GameCode/DelayedCallManager.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Scene/GameObjectUtility.h"
#include "Runtime/Scene/SceneRootList.h"
#include "Runtime/Scene/Transform.h"
#include "Runtime/Startup/IncludedClasses.h"
#include "Tests/Runtime/BaseClasses/ObjectTestSupport.h"
#include "Tests/Scripts/ScriptCoreTestAssembly.h"

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

// What reached the log: the message, its mode and the instance ID it names.
struct ScriptLogEntry
{
    std::string message;
    uint32_t mode;
    int32_t instanceID;
};

// The scripting layer with "OrvelEngine.dll" and "ScriptCoreTests.dll", a
// fresh registry with the engine classes, the time and delayed-call
// managers, a scripting manager opening the two assemblies (and a missing
// one between them), a scene root list, and the log recorded. A frame runs
// the passes of the player loop in their order.
class ScriptFixture : public FreshObjectRegistry
{
public:
    static ScriptingClassPtr TestClass(const char* nameSpace, const char* name);

protected:
    static void SetUpTestSuite();
    void SetUp() override;
    void TearDown() override;
    // Engine classes of a test, registered with the build's own.
    virtual void RegisterTestClasses() {}

    // Records the log through the preprocess hook, in place of the stack-trace
    // hook that the manager installs at every AfterLoad.
    void RecordLog();
    // Makes the fixture's manager open these assemblies, in order, and records
    // the log again (the manager's load installs its own hook).
    void OpenAssemblies(std::initializer_list<const char*> fileNames);
    // A runtime script asset for a class of the test assembly.
    MonoScript* MakeScript(const char* className, const char* nameSpace = "");
    Orvel::GameObject* MakeObject(const char* name);
    MonoBehaviour* AddScript(Orvel::GameObject& gameObject, MonoScript* script);
    static void Parent(Orvel::GameObject* child, Orvel::GameObject* parent);

    // One frame of dt seconds with the fixed steps that fall due.
    void RunFrame(double dt = 0.02);
    std::vector<std::string> TakeCalls();
    std::vector<ScriptLogEntry> LogsContaining(const std::string& text) const;
    std::vector<ScriptLogEntry> Exceptions() const;
    // "<exception class>: <message>" of the managed exception the call raised,
    // or "<nothing raised>".
    static std::string Raised(const std::function<void()>& call);

    MonoManager* m_Manager = nullptr;
    TimeManager* m_Time = nullptr;
    DelayedCallManager* m_Calls = nullptr;
    SceneRootList m_Roots;
    std::vector<ScriptLogEntry> m_Log;
    double m_Now = 0.0;
    double m_FixedNow = 0.0;

private:
    static void Preprocess(String& message, String&, String&, int32_t, String&, int32_t&, uint32_t mode,
                           int32_t instanceID);
    static int Console(int32_t, const char*, va_list) { return 1; }
    static SceneRootList* ActiveRoots();
};
