#include "Runtime/Mono/ScriptingObjectHooks.h"

#include "Runtime/Mono/ScriptingObjectStandIn.h"

#include <atomic>

namespace
{
ScriptingHookCounts s_Counts;
std::atomic<uint32_t> s_NextHandle{1};
} // namespace

uint32_t NewScriptingGCHandle(ScriptingObjectPtr object)
{
    if (object == nullptr)
        return 0;
    ++s_Counts.handlesCreated;
    // Relaxed order is enough, because callers need only distinct numbers and nothing else is
    // published through the counter.
    return s_NextHandle.fetch_add(1, std::memory_order_relaxed);
}

void FreeScriptingGCHandle(uint32_t handle)
{
    if (handle != 0)
        ++s_Counts.handlesFreed;
}

void SetScriptingObjectInstanceID(ScriptingObjectPtr object, int32_t instanceID)
{
    ++s_Counts.instanceIDsSet;
    AsStandIn(object)->instanceID = instanceID;
}

void SetScriptingObjectCachedPtr(ScriptingObjectPtr object, Object* cachedPtr)
{
    ++s_Counts.cachedPtrsSet;
    AsStandIn(object)->cachedPtr = cachedPtr;
}

const ScriptingHookCounts& GetScriptingHookCounts()
{
    return s_Counts;
}

void ResetScriptingHookCounts()
{
    s_Counts = ScriptingHookCounts{};
}
