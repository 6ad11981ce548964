#pragma once

// The engine with its scripting layer for benchmarks that call the engine API
// as scripts do: the start-up table, every class registered and initialised
// (`between` as in StartEngineClasses), the internal calls, the runtime with
// "OrvelEngine.dll", a time manager, a delayed-call manager and a scripting
// manager that has opened the assembly, and a benchmark's own assembly beside
// it when given. Once per process.
#include "Benchmarks/Support/BenchmarkEngineClasses.h"
#include "Platform/Calvex/Calvex.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/GameCode/DelayedCallManager.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Scripting/Bindings/IncludedInternalCalls.h"
#include "Scripts/EngineAPI/EngineAPI.h"

template <class Between = void (*)()>
void StartScriptingForBenchmarks(
    const calvex::AssemblyEntry* own = nullptr, Between between = [] {})
{
    StartEngineClasses(between);
    InitializeManagerTableClassIDs();
    RegisterIncludedInternalCalls();
    calvex::StartRuntime(calvex::RuntimeOptions{"CALVEX Root Domain", "v2.0.50727", "", ""});
    calvex::LoadAssembly(GetEngineAPIAssemblyEntry());
    if (own != nullptr)
        calvex::LoadAssembly(*own);
    auto* time = static_cast<TimeManager*>(
        Object::RegisterWithNewInstanceID(ProduceObject<TimeManager>(kMemBaseObject, kCreationModeNormal)));
    time->Reset();
    auto* calls = static_cast<DelayedCallManager*>(Object::RegisterWithNewInstanceID(
        ProduceObject<DelayedCallManager>(kMemBaseObject, kCreationModeNormal)));
    GetManagerTable().SetManager(kTimeManagerSlot, time);
    GetManagerTable().SetManager(kDelayedCallManagerSlot, calls);
    auto* manager = static_cast<MonoManager*>(
        Object::RegisterWithNewInstanceID(ProduceObject<MonoManager>(kMemBaseObject, kCreationModeNormal)));
    StringVector names(kMemTempAlloc);
    names.push_back(String("OrvelEngine.dll"));
    if (own != nullptr)
        names.push_back(String(own->fileName));
    manager->SetAssemblyNames(names);
    manager->AfterLoad(0);
}

// A script asset naming class `name` (no namespace) of `assembly`, loaded.
inline MonoScript* MakeBenchmarkScript(const char* name, const char* assembly)
{
    auto* script = static_cast<MonoScript*>(
        Object::RegisterWithNewInstanceID(ProduceObject<MonoScript>(kMemBaseObject, kCreationModeNormal)));
    script->Init("", name, "", assembly, false);
    script->AfterLoad(4);
    return script;
}
