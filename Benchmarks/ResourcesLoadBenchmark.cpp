// A script's Resources.Load of one of 1,000 resource paths against what it
// stands for called natively: the resource manager's range lookup, the
// object's resolution with its dependencies, and its wrapper.
#include "Benchmarks/Support/BenchmarkScripting.h"
#include "Platform/Calvex/Calvex.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/BaseClasses/MessageDispatchTable.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/Core/Callbacks/InitializeAndCleanup.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingObjectAPI.h"
#include "Runtime/Mono/TextAsset.h"
#include "Runtime/Player/Settings/ResourceManager.h"
#include "Runtime/Scripting/Bindings/IncludedInternalCalls.h"
#include "Runtime/Startup/IncludedClasses.h"
#include "Scripts/EngineAPI/EngineAPI.h"
#include "Scripts/EngineAPI/Loading/Resources.h"

#include <benchmark/benchmark.h>

#include <string>

namespace
{
// Must be one of the paths StartEngine registers, "levels/item0" to "levels/item999"; here it is
// the one added when i is 500.
constexpr const char* kPath = "levels/item500";

// Scripting is started first, then the manager takes its slot, and then the assets are added, so
// the table is complete before either benchmark looks anything up.
void StartEngine()
{
    StartScriptingForBenchmarks();
    auto* resources = static_cast<ResourceManager*>(Object::RegisterWithNewInstanceID(
        ProduceObject<ResourceManager>(kMemBaseObject, kCreationModeNormal)));
    GetManagerTable().SetManager(kResourceManagerSlot, resources);
    for (int i = 0; i < 1000; ++i)
    {
        auto* asset = static_cast<TextAsset*>(
            Object::RegisterWithNewInstanceID(ProduceObject<TextAsset>(kMemBaseObject, kCreationModeNormal)));
        // The table is given a PPtr built from the asset's instance ID, not the pointer itself,
        // which is why LoadNative has to call Dereference on the entry it finds.
        resources->AddResource(("levels/item" + std::to_string(i)).c_str(),
                               PPtr<Object>(asset->GetInstanceID()));
    }
}

void SetUpOnce()
{
    // Both benchmarks call this, and the library may enter each function several times while it
    // settles on an iteration count; without the flag, each entry would register another manager
    // and 1,000 more assets.
    static bool s_Started = false;
    if (!s_Started)
        StartEngine();
    s_Started = true;
}

void LoadThroughResources(benchmark::State& state)
{
    SetUpOnce();
    calvex::InvocationScope invocation;
    // The string is made once, outside the loop, so the timing covers the load and not the
    // building of its argument.
    const calvex::Ref<calvex::String> path = calvex::NewString(std::string_view(kPath));
    for (auto _ : state)
        benchmark::DoNotOptimize(OrvelEngine::Resources::Load(path).Get());
}
BENCHMARK(LoadThroughResources);

void LoadNative(benchmark::State& state)
{
    SetUpOnce();
    ResourceManager& resources = GetResourceManager();
    for (auto _ : state)
    {
        const ResourceManager::Range range = resources.GetPathRange(kPath);
        // Equal ends mean that no entry has the path; otherwise the first entry of the range is
        // taken, even if the path has several.
        Object* object = range.first != range.second ? range.first->second.Dereference() : nullptr;
        resources.PreloadDependencies(object->GetInstanceID());
        benchmark::DoNotOptimize(GetOrCreateScriptingObject(object));
    }
}
BENCHMARK(LoadNative);
} // namespace
