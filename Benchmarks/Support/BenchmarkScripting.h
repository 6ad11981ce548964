#pragma once

// The engine with its scripting layer for benchmarks that call the engine API
// as scripts do: the start-up table, every class registered and initialised,
// the internal calls, the runtime with "OrvelEngine.dll", a time manager and
// a scripting manager that has opened the assembly, and a benchmark's own
// assembly beside it when given. Once per process.
#include "Platform/Calvex/Calvex.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/BaseClasses/MessageDispatchTable.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/Core/Callbacks/InitializeAndCleanup.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Player/IncludedClasses.h"
#include "Runtime/Scripting/Bindings/IncludedInternalCalls.h"
#include "Scripts/EngineAPI/EngineAPI.h"

inline void StartScriptingForBenchmarks(const calvex::AssemblyEntry* own = nullptr)
{
    ExecuteInitializations();
    InitializeObjectRegistry();
    RegisterIncludedClasses();
    Object::SetUpClassRegistry();
    CreateMessageDispatchTable();
    Object::CallClassInitializers();
    BuildMessageDispatchTable();
    InitializeManagerTableClassIDs();
    RegisterIncludedInternalCalls();
    calvex::StartRuntime(calvex::RuntimeOptions{"CALVEX Root Domain", "v2.0.50727", "", ""});
    calvex::LoadAssembly(GetEngineAPIAssemblyEntry());
    if (own != nullptr)
        calvex::LoadAssembly(*own);
    auto* time = static_cast<TimeManager*>(
        Object::RegisterWithNewInstanceID(ProduceObject<TimeManager>(kMemBaseObject, kCreationModeNormal)));
    GetManagerTable().SetManager(kTimeManagerSlot, time);
    auto* manager = static_cast<MonoManager*>(
        Object::RegisterWithNewInstanceID(ProduceObject<MonoManager>(kMemBaseObject, kCreationModeNormal)));
    StringVector names(kMemTempAlloc);
    names.push_back(String("OrvelEngine.dll"));
    if (own != nullptr)
        names.push_back(String(own->fileName));
    manager->SetAssemblyNames(names);
    manager->AfterLoad(0);
}
