/*
 * Gives script tests a small player of their own: the managed runtime is started for the suite,
 * and each test gets a new class registry, message dispatch table, managers and scene root list,
 * which TearDown takes apart again. The log and scene root hooks are static functions with no link
 * to a fixture, so two file-level pointers lead them to the current one; SetUp sets these and
 * TearDown clears them. Nothing advances by itself: RunFrame moves the time and runs the delayed
 * calls and behaviour passes, and TakeCalls and the log queries then show what the scripts did.
 */
#include "Tests/Runtime/Mono/ScriptTestSupport.h"

#include "Platform/Calvex/Calvex.h"
#include "Runtime/Scripting/Bindings/IncludedInternalCalls.h"

namespace
{
ScriptFixture* s_Current = nullptr;
SceneRootList* s_Roots = nullptr;
} // namespace

void ScriptFixture::SetUpTestSuite()
{
    FreshObjectRegistry::SetUpTestSuite();
    // As the scripting runtime's start-up does: the engine API reaches native code only through these.
    RegisterIncludedInternalCalls();
    calvex::RuntimeOptions options{"CALVEX Root Domain", "v2.0.50727", "", ""};
    calvex::StartRuntime(options);
    // Several suites can come through here in one process, so an assembly that is already loaded
    // is left alone.
    for (const calvex::AssemblyEntry& entry :
         {GetEngineAPIAssemblyEntry(), ScriptCoreTests::GetScriptCoreTestsAssemblyEntry()})
        if (calvex::FindImage(entry.fileName) == nullptr)
            calvex::LoadAssembly(entry);
}

void ScriptFixture::Preprocess(String& message, String&, String&, int32_t, String&, int32_t&, uint32_t mode,
                               int32_t instanceID)
{
    // The text is copied into the entry, so it outlives the caller's string. With no current
    // fixture the message is not recorded.
    if (s_Current != nullptr)
        s_Current->m_Log.push_back({message.c_str(), mode, instanceID});
}

void ScriptFixture::RecordLog()
{
    SetLogPreprocessCallback(&Preprocess);
}

SceneRootList* ScriptFixture::ActiveRoots()
{
    return s_Roots;
}

void ScriptFixture::SetUp()
{
    FreshObjectRegistry::SetUp();
    s_Current = this;
    SetConsolePrintHook(&Console);
    ScriptCoreTests::Calls().clear();
    RegisterIncludedClasses();
    // The order counts here. Test classes join before the class registry is set up, and the class
    // initializers run between the creation and the building of the dispatch table, so anything
    // they add is in place when it is built.
    RegisterTestClasses();
    Object::SetUpClassRegistry();
    CreateMessageDispatchTable();
    Object::CallClassInitializers();
    BuildMessageDispatchTable();
    InitializeManagerTableClassIDs();
    s_Roots = &m_Roots;
    SetSceneRootListProviders(&ActiveRoots, nullptr);

    m_Time = static_cast<TimeManager*>(
        Object::RegisterWithNewInstanceID(ProduceObject<TimeManager>(kMemBaseObject, kCreationModeNormal)));
    m_Calls = static_cast<DelayedCallManager*>(Object::RegisterWithNewInstanceID(
        ProduceObject<DelayedCallManager>(kMemBaseObject, kCreationModeNormal)));
    GetManagerTable().SetManager(kTimeManagerSlot, m_Time);
    GetManagerTable().SetManager(kDelayedCallManagerSlot, m_Calls);
    // The scripting manager is not put into its manager slot here; a fixture that needs it there
    // does so itself and clears the slot again.
    m_Manager = static_cast<MonoManager*>(
        Object::RegisterWithNewInstanceID(ProduceObject<MonoManager>(kMemBaseObject, kCreationModeNormal)));
    OpenAssemblies({"OrvelEngine.dll", "Missing.dll", "ScriptCoreTests"});
    m_Time->BeginFrame(0.0);
}

void ScriptFixture::OpenAssemblies(std::initializer_list<const char*> fileNames)
{
    StringVector names(kMemTempAlloc);
    for (const char* name : fileNames)
        names.push_back(String(name));
    m_Manager->SetAssemblyNames(names);
    m_Manager->AfterLoad(0);
    RecordLog();
}

std::string ScriptFixture::Raised(const std::function<void()>& call)
{
    calvex::InvocationScope invocation;
    // Only managed exceptions are turned into text; any other C++ exception passes through to the
    // test. An exception without a message gives its class name followed by a colon and a space.
    try
    {
        call();
    }
    catch (const calvex::ManagedThrow& thrown)
    {
        const auto& message = thrown.exception->_message;
        return calvex::FullNameOf(thrown.exception->GetClass()) + ": " +
               (message.IsNull() ? std::string() : message->ToUtf8());
    }
    return "<nothing raised>";
}

void ScriptFixture::TearDown()
{
    dynamic_array<Object*> objects(kMemTempAlloc);
    Object::FindObjectsOfType(Object::kClassID, objects, false);
    // Destroying one object may destroy others listed after it (a game object its components), so
    // each is looked up again by its instance ID rather than touched through the list.
    std::vector<int32_t> ids;
    // The three managers are held back and destroyed last, so they are still there while scripts
    // and game objects go.
    for (Object* object : objects)
        if (object != m_Manager && object != m_Calls && object != m_Time)
            ids.push_back(object->GetInstanceID());
    for (int32_t id : ids)
        if (Object* object = Find(id))
            DestroyObjectInstance(object);
    DestroyObjectInstance(m_Calls);
    DestroyObjectInstance(m_Manager);
    DestroyObjectInstance(m_Time);
    // The hooks stay in until all objects are gone, so messages logged during the destruction
    // still reach m_Log and the scene roots can still be asked for.
    SetSceneRootListProviders(nullptr, nullptr);
    s_Roots = nullptr;
    SetLogPreprocessCallback(nullptr);
    SetConsolePrintHook(nullptr);
    s_Current = nullptr;
    FreshObjectRegistry::TearDown();
}

MonoScript* ScriptFixture::MakeScript(const char* className, const char* nameSpace)
{
    auto* script = static_cast<MonoScript*>(
        Object::RegisterWithNewInstanceID(ProduceObject<MonoScript>(kMemBaseObject, kCreationModeNormal)));
    script->Init("", className, nameSpace, "ScriptCoreTests.dll", false);
    script->AfterLoad(4);
    return script;
}

Orvel::GameObject* ScriptFixture::MakeObject(const char* name)
{
    return CreateGameObjectWithTransform(name);
}

MonoBehaviour* ScriptFixture::AddScript(Orvel::GameObject& gameObject, MonoScript* script)
{
    // The reason for a refusal is not passed on; callers see only null. The behaviour is added
    // without a script and bound to it afterwards.
    std::string error;
    auto* behaviour = static_cast<MonoBehaviour*>(AddComponent(gameObject, MonoBehaviour::kClassID, error));
    if (behaviour != nullptr)
        behaviour->SetScript(PPtr<MonoScript>(script->GetInstanceID()));
    return behaviour;
}

void ScriptFixture::Parent(Orvel::GameObject* child, Orvel::GameObject* parent)
{
    child->GetTransform()->SetParentWithFlags(parent->GetTransform(), 0);
}

void ScriptFixture::RunFrame(double dt)
{
    m_Now += dt;
    m_Time->BeginFrame(m_Now);
    m_Calls->Update(kRunStartupFrame);
    // The step is read once, so a script that changes it takes effect from the next frame; it must
    // be positive or the loop would not end. With a step of 0.02 and frames of 0.05, the first
    // frame runs steps at 0.02 and 0.04, and the second at 0.06, 0.08 and 0.10. The 1e-9 keeps
    // rounding in the sums from pushing a due step into the next frame.
    const double step = m_Time->GetFixedDeltaTime();
    while (m_FixedNow + step <= m_Now + 1e-9)
    {
        m_FixedNow += step;
        m_Time->BeginFixedStep(m_FixedNow);
        GetFixedBehaviourManager().Update();
        m_Calls->Update(kRunFixedFrameRate);
    }
    m_Time->EndFixedSteps();
    GetBehaviourManager().Update();
    m_Calls->Update(kRunDynamicFrameRate);
    GetLateBehaviourManager().Update();
    // The second run for this mode picks up calls that fall due during the late pass, which would
    // otherwise wait for the next frame.
    m_Calls->Update(kRunDynamicFrameRate);
    m_Calls->Update(kEndOfFrame);
}

std::vector<std::string> ScriptFixture::TakeCalls()
{
    std::vector<std::string> calls;
    // The swap empties the shared list, so each call returns only what was recorded since the last
    // one.
    calls.swap(ScriptCoreTests::Calls());
    return calls;
}

std::vector<ScriptLogEntry> ScriptFixture::LogsContaining(const std::string& text) const
{
    std::vector<ScriptLogEntry> found;
    for (const ScriptLogEntry& entry : m_Log)
        if (entry.message.find(text) != std::string::npos)
            found.push_back(entry);
    return found;
}

std::vector<ScriptLogEntry> ScriptFixture::Exceptions() const
{
    std::vector<ScriptLogEntry> found;
    for (const ScriptLogEntry& entry : m_Log)
        if ((entry.mode & 0x20000) != 0)
            found.push_back(entry);
    return found;
}

ScriptingClassPtr ScriptFixture::TestClass(const char* nameSpace, const char* name)
{
    // Asks the loaded image directly and not the fixture's manager, so it depends only on the
    // suite's set-up.
    return calvex::FindClassInImage(calvex::FindImage("ScriptCoreTests.dll"), nameSpace, name);
}
