/*
 * Runs the scripts' run-on-load methods around the awakening of the first scene's objects. Two
 * callbacks registered with the scene loading code look up the manager, check the load mode and
 * call ExecuteLoadPhase, which hands the engine's list and then the game's to ExecuteMethods.
 * There each index leads from method to class to assembly and namespace names, which go to the
 * installed script function. That function is shared file-level state and must be installed before
 * the first scene loads for the methods to run.
 */
#include "Runtime/Player/Settings/RuntimeInitializeOnLoadManager.h"

#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Core/Logging/LogString.h"

namespace
{
// While this is null, ExecuteMethods still checks and reports bad entries but calls nothing.
RunStaticScriptMethodFunction s_RunStaticMethod = nullptr;

// With three entries, 0 to 2 pass while -1 and 3 fail; an empty table rejects every index.
template <typename T> bool InTable(const dynamic_array<T>& table, int32_t index)
{
    return index >= 0 && static_cast<size_t>(index) < table.size();
}

bool IsFirstSceneLoad(int32_t mode)
{
    return mode == 2 || mode == 4;
}
} // namespace

void SetRunStaticScriptMethodFunction(RunStaticScriptMethodFunction function)
{
    s_RunStaticMethod = function;
}

RuntimeInitializeOnLoadManager::RuntimeInitializeOnLoadManager(int32_t label, CreationMode mode)
    : GlobalGameManager(label, mode)
{
}

void RuntimeInitializeOnLoadManager::ExecuteLoadPhase(LoadPhase phase)
{
    // Copies: a method may load data that replaces the lists.
    const bool before = phase == kBeforeSceneAwake;
    const dynamic_array<int32_t> orvel(before ? m_BeforeOrvelMethodExecutionOrders
                                              : m_AfterOrvelMethodExecutionOrders);
    ExecuteMethods(orvel);
    // Copied only after the engine methods have run, so a game list they replaced is the one used.
    const dynamic_array<int32_t> game(before ? m_BeforeMethodExecutionOrders : m_AfterMethodExecutionOrders);
    ExecuteMethods(game);
}

void RuntimeInitializeOnLoadManager::ExecuteMethods(const dynamic_array<int32_t>& list)
{
    // Local to the call, so each list can log once, at most twice per phase.
    bool reported = false;
    for (const int32_t methodIndex : list)
    {
        // Stored indices are checked before use: a damaged table skips its entry rather than read
        // outside the tables.
        const RuntimeInitializeMethodInfo* method =
            InTable(m_ClassMethodInfos, methodIndex) ? &m_ClassMethodInfos[methodIndex] : nullptr;
        // A bad method index leaves this null as well, so the single test below covers both
        // lookups.
        const RuntimeInitializeClassInfo* info =
            method != nullptr && InTable(m_ClassInfos, method->m_ClassIndex)
                ? &m_ClassInfos[method->m_ClassIndex]
                : nullptr;
        if (info == nullptr || !InTable(m_AssemblyNames, info->m_AssemblyNameIndex) ||
            !InTable(m_NamespaceNames, info->m_NamespaceIndex))
        {
            if (!reported)
                ORVEL_LOG_ERROR("A run-on-load method entry refers outside its tables and was skipped");
            reported = true;
            continue;
        }
        // The result is ignored: a method that is not found does not stop the ones after it.
        if (s_RunStaticMethod != nullptr)
            s_RunStaticMethod(m_AssemblyNames[info->m_AssemblyNameIndex].c_str(),
                              m_NamespaceNames[info->m_NamespaceIndex].c_str(), info->m_ClassName.c_str(),
                              method->m_MethodName.c_str());
    }
}

ORVEL_IMPLEMENT_OBJECT_SERIALIZE(RuntimeInitializeOnLoadManager)

RuntimeInitializeOnLoadManager* GetRuntimeInitializeOnLoadManagerIfExists()
{
    return static_cast<RuntimeInitializeOnLoadManager*>(
        GetManagerTable().GetManagerIfExists(kRuntimeInitializeOnLoadManagerSlot));
}

void RuntimeInitializeBeforeSceneAwake(int32_t, AfterLoadQueue&, int32_t mode)
{
    // Looked up at each call, because the callbacks are registered independently of whether a
    // manager exists.
    RuntimeInitializeOnLoadManager* manager = GetRuntimeInitializeOnLoadManagerIfExists();
    if (manager != nullptr && IsFirstSceneLoad(mode))
        manager->ExecuteLoadPhase(RuntimeInitializeOnLoadManager::kBeforeSceneAwake);
}

void RuntimeInitializeAfterSceneAwake(int32_t, AfterLoadQueue&, int32_t mode)
{
    RuntimeInitializeOnLoadManager* manager = GetRuntimeInitializeOnLoadManagerIfExists();
    if (manager != nullptr && IsFirstSceneLoad(mode))
        manager->ExecuteLoadPhase(RuntimeInitializeOnLoadManager::kAfterSceneAwake);
}

void InitializeRuntimeInitializeOnLoadManagerClass()
{
    // The same function addresses must be passed to Unregister in the cleanup, so a callback added
    // here needs its counterpart there.
    GetCallbackRegistry().beforeAfterLoad.Register(&RuntimeInitializeBeforeSceneAwake);
    GetCallbackRegistry().afterAfterLoad.Register(&RuntimeInitializeAfterSceneAwake);
}

void CleanupRuntimeInitializeOnLoadManagerClass()
{
    GetCallbackRegistry().beforeAfterLoad.Unregister(&RuntimeInitializeBeforeSceneAwake);
    GetCallbackRegistry().afterAfterLoad.Unregister(&RuntimeInitializeAfterSceneAwake);
}

void RegisterClass_RuntimeInitializeOnLoadManager()
{
    // Registers the parent class first if nobody has yet, since the call below refers to it by
    // class ID.
    if (Object::ClassIDToClassInfo(GlobalGameManager::kClassID) == nullptr)
        RegisterClass_GlobalGameManager();
    Object::RegisterClass(RuntimeInitializeOnLoadManager::kClassID, GlobalGameManager::kClassID,
                          "RuntimeInitializeOnLoadManager", sizeof(RuntimeInitializeOnLoadManager),
                          &ProduceObject<RuntimeInitializeOnLoadManager>, false);
}
