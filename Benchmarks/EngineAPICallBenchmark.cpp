// The engine API's calls into native code against the native calls they
// stand for: a value property read and written through its internal calls
// (Transform.localPosition), a static getter (Time.deltaTime), a resolved
// slot against the same body through a plain function pointer, the first
// call of a slot, which resolves the name, and the start-up registrations
// with the internal-call table's check against inserting their names into a
// hash map.
#include "Benchmarks/Support/BenchmarkScripting.h"
#include "Platform/Calvex/Calvex.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/BaseClasses/MessageDispatchTable.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/Core/Callbacks/InitializeAndCleanup.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingObjectAPI.h"
#include "Runtime/Scene/GameObjectUtility.h"
#include "Runtime/Scene/Transform.h"
#include "Runtime/Scripting/Bindings/BindingRegistration.h"
#include "Runtime/Scripting/Bindings/IncludedInternalCalls.h"
#include "Runtime/Scripting/Bindings/InternalCallTable.h"
#include "Runtime/Startup/IncludedClasses.h"
#include "Scripts/EngineAPI/Core/Time.h"
#include "Scripts/EngineAPI/EngineAPI.h"

#include <benchmark/benchmark.h>

#include <string>
#include <unordered_map>

namespace
{
struct World
{
    Transform* native = nullptr;
    OrvelEngine::Transform* wrapper = nullptr;
};

World& GetWorld()
{
    static World world;
    if (world.native != nullptr)
        return world;
    StartScriptingForBenchmarks();
    world.native = CreateGameObjectWithTransform("Mover")->GetTransform();
    world.wrapper = static_cast<OrvelEngine::Transform*>(GetOrCreateScriptingObject(world.native));
    return world;
}

void LocalPositionThroughInternalCalls(benchmark::State& state)
{
    OrvelEngine::Transform* transform = GetWorld().wrapper;
    calvex::InvocationScope invocation;
    for (auto _ : state)
    {
        OrvelEngine::Vector3 position = transform->get_localPosition();
        position.x += 1.0f;
        transform->set_localPosition(position);
    }
    benchmark::DoNotOptimize(transform->get_localPosition());
}
BENCHMARK(LocalPositionThroughInternalCalls);

void LocalPositionNative(benchmark::State& state)
{
    Transform* transform = GetWorld().native;
    for (auto _ : state)
    {
        Vector3f position = transform->GetLocalPosition();
        position.x += 1.0f;
        transform->SetLocalPosition(position);
    }
    benchmark::DoNotOptimize(transform->GetLocalPosition());
}
BENCHMARK(LocalPositionNative);

void DeltaTimeThroughInternalCall(benchmark::State& state)
{
    GetWorld();
    calvex::InvocationScope invocation;
    float sum = 0.0f;
    for (auto _ : state)
        benchmark::DoNotOptimize(sum += OrvelEngine::Time::get_deltaTime());
}
BENCHMARK(DeltaTimeThroughInternalCall);

void DeltaTimeNative(benchmark::State& state)
{
    GetWorld();
    float sum = 0.0f;
    for (auto _ : state)
        benchmark::DoNotOptimize(sum += GetTimeManager().GetDeltaTime());
}
BENCHMARK(DeltaTimeNative);

constexpr const char* kDeltaTimeCall = "OrvelEngine.Time::get_deltaTime()";

// A resolved slot: what every internal call pays past its body.
void DeltaTimeThroughResolvedSlot(benchmark::State& state)
{
    GetWorld();
    static calvex::ICall<float()> s_Slot{kDeltaTimeCall};
    calvex::InvocationScope invocation;
    float sum = s_Slot();
    for (auto _ : state)
        benchmark::DoNotOptimize(sum += s_Slot());
}
BENCHMARK(DeltaTimeThroughResolvedSlot);

// The same body through a function pointer the compiler cannot see through.
void DeltaTimeThroughFunctionPointer(benchmark::State& state)
{
    GetWorld();
    float (*volatile body)() =
        reinterpret_cast<float (*)()>(calvex::ResolveInternalCall(kDeltaTimeCall).function);
    float sum = 0.0f;
    for (auto _ : state)
        benchmark::DoNotOptimize(sum += body());
}
BENCHMARK(DeltaTimeThroughFunctionPointer);

// What a slot's first call pays once: the name looked up in the table, with its fallback.
void ResolveByName(benchmark::State& state)
{
    GetWorld();
    for (auto _ : state)
        benchmark::DoNotOptimize(calvex::ResolveInternalCall(
            "OrvelEngine.Transform::INTERNAL_get_localPosition(OrvelEngine.Vector3&)"));
}
BENCHMARK(ResolveByName);

// Start-up's registration list, then the table's check of what it registered.
void RegistrationWithCheck(benchmark::State& state)
{
    GetWorld();
    for (auto _ : state)
    {
        RegisterIncludedInternalCalls();
        benchmark::DoNotOptimize(CheckInternalCallRegistrations(RegisteredBindingCounts()));
    }
}
BENCHMARK(RegistrationWithCheck);

// The floor it is held against: the same names inserted into a hash map.
void RegistrationNamesIntoHashMap(benchmark::State& state)
{
    GetWorld();
    const std::vector<std::string> names = RegisteredBindingNames();
    for (auto _ : state)
    {
        std::unordered_map<std::string, const void*> map;
        for (const std::string& name : names)
            map.emplace(name, name.data());
        benchmark::DoNotOptimize(map);
    }
}
BENCHMARK(RegistrationNamesIntoHashMap);
} // namespace
