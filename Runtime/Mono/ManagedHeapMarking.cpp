/*
 * Connects the runtime's liveness calculation to the collector through a table of plain functions.
 * Begin allocates a HeapPass and hands it out as an opaque pointer, statics and script components
 * are then fed in as roots, and End frees it. Objects the calculation reaches arrive in
 * ReportReached, which passes the instance IDs of live wrappers to the collector's callback.
 */
#include "Runtime/Mono/ManagedHeapMarking.h"

#include "Runtime/Mono/Coroutine.h"
#include "Runtime/Mono/EngineScriptingClasses.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/ScriptingClassForClassID.h"
#include "Runtime/Mono/ScriptingGarbageCollection.h"
#include "Runtime/Mono/ScriptingObjects.h"
#include "Runtime/SceneManager/GarbageCollector.h"

namespace
{
struct HeapPass
{
    ManagedHeapMarking::ReportInstanceID report;
    void* collector;
    ScriptingLivenessState* liveness;
};

// A wrapper whose native is gone names nothing: its instance ID may since belong to another object (the
// registry hands IDs out again after a restart), and a persistent object it named comes back from disk
// when the wrapper is used again.
void ReportReached(ScriptingObjectPtr* objects, int32_t count, void* userData)
{
    const HeapPass& pass = *static_cast<const HeapPass*>(userData);
    for (int32_t i = 0; i < count; ++i)
    {
        if (GetCachedPtrFromScriptingObject(objects[i]) != nullptr)
            pass.report(GetInstanceIDFromScriptingObject(objects[i]), pass.collector);
    }
}

// Only managed objects of engine classes carry an instance ID worth reporting.
ScriptingClassPtr EngineObjectClass()
{
    // The class bound to ID 0 is preferred; the engine class table stands in while there is none,
    // and null from both makes Begin give up.
    const ScriptingClassPtr bound = GetScriptingClassForClassID(0);
    return bound != nullptr ? bound : GetEngineScriptingClasses().object;
}

void* Begin(int32_t expectedObjectCount, ManagedHeapMarking::ReportInstanceID report, void* collector)
{
    const ScriptingClassPtr filter = EngineObjectClass();
    // A null pass is a legal result: FromStatics, FromScriptComponent and End each accept it and
    // do nothing.
    if (filter == nullptr)
        return nullptr;
    // The pass is allocated before the calculation starts because its address is the callback's
    // user data; the liveness state is filled in just after.
    auto* pass = new HeapPass{report, collector, nullptr};
    pass->liveness = BeginScriptingLivenessCalculation(filter, expectedObjectCount, &ReportReached, pass,
                                                       nullptr, nullptr);
    return pass;
}

void FromStatics(void* pass)
{
    if (pass != nullptr)
        CalculateScriptingLivenessFromStatics(static_cast<HeapPass*>(pass)->liveness);
}

void FromScriptComponent(void* pass, Object& scriptComponent)
{
    if (pass == nullptr)
        return;
    ScriptingLivenessState* liveness = static_cast<HeapPass*>(pass)->liveness;
    const auto& behaviour = static_cast<const MonoBehaviour&>(scriptComponent);
    if (ScriptingObjectPtr instance = behaviour.GetInstance())
        CalculateScriptingLivenessFromRoot(instance, liveness);
    // Each coroutine's enumerator is walked as a root of its own, since the script instance need
    // not refer to it.
    for (const Coroutine* coroutine = behaviour.GetFirstCoroutine(); coroutine != nullptr;
         coroutine = coroutine->next)
    {
        if (coroutine->enumerator != nullptr)
            CalculateScriptingLivenessFromRoot(coroutine->enumerator, liveness);
    }
}

void End(void* pass)
{
    if (pass == nullptr)
        return;
    auto* heapPass = static_cast<HeapPass*>(pass);
    // The calculation ends before the delete, as it was given the pass as user data.
    EndScriptingLivenessCalculation(heapPass->liveness);
    delete heapPass;
}

void WillUnloadScriptableObject(Object& scriptComponent)
{
    static_cast<MonoBehaviour&>(scriptComponent).WillUnloadScriptableObject();
}

const ManagedHeapMarking kMarking{&Begin, &FromStatics, &FromScriptComponent, &End,
                                  &WillUnloadScriptableObject};
} // namespace

const ManagedHeapMarking& GetScriptingHeapMarking()
{
    return kMarking;
}
