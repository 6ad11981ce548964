#include "Runtime/Mono/EngineScriptingClasses.h"

#include "Runtime/Core/Threads/Mutex.h"
#include "Runtime/Mono/CommonScriptingClasses.h"
#include "Runtime/Mono/ScriptingObjectAPI.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

namespace
{
constexpr const char* kEngineAssembly = "OrvelEngine.dll";

// Readers on the loading thread may still hold an earlier record, so
// replaced records are kept, not freed.
struct Records
{
    Mutex lock;
    std::atomic<const EngineScriptingClasses*> current{nullptr};
    std::vector<std::unique_ptr<EngineScriptingClasses>> all;
    std::once_flag callbacksRegistered;
};

Records& GetRecords()
{
    static Records s_Records;
    return s_Records;
}

void Fill(EngineScriptingClasses& record)
{
#define ENGINE_CLASS(field, logged, nameSpace, name)                                                         \
    record.field = (logged) ? FindScriptingClassOrLog(kEngineAssembly, nameSpace, name)                      \
                            : FindScriptingClass(kEngineAssembly, nameSpace, name);
#define ENGINE_METHOD(field, logged, nameSpace, className, name)                                             \
    record.field = (logged) ? FindScriptingMethodOrLog(kEngineAssembly, nameSpace, className, name)          \
                            : FindScriptingMethod(kEngineAssembly, nameSpace, className, name);
#include "Runtime/Mono/EngineScriptingClassList.h"
#undef ENGINE_CLASS
#undef ENGINE_METHOD
}

// Called with the lock held.
const EngineScriptingClasses* BuildRecord(Records& records)
{
    auto record = std::make_unique<EngineScriptingClasses>();
    Fill(*record);
    const EngineScriptingClasses* published = record.get();
    records.all.push_back(std::move(record));
    records.current.store(published, std::memory_order_release);
    return published;
}

void FillCallback(CommonScriptingClasses&)
{
    Records& records = GetRecords();
    Mutex::AutoLock lock(records.lock);
    BuildRecord(records);
}

// Nothing in the engine clears the record; the clear list is never run.
void ClearCallback(CommonScriptingClasses&)
{
}
} // namespace

const EngineScriptingClasses& GetEngineScriptingClasses()
{
    Records& records = GetRecords();
    if (const EngineScriptingClasses* current = records.current.load(std::memory_order_acquire))
        return *current;
    // Registered before the record's lock is taken: the fill callback takes
    // that lock while the callback list's lock is held.
    std::call_once(records.callbacksRegistered,
                   [] { RegisterScriptingClassCacheCallbacks(&FillCallback, &ClearCallback); });
    Mutex::AutoLock lock(records.lock);
    if (const EngineScriptingClasses* current = records.current.load(std::memory_order_acquire))
        return *current;
    return *BuildRecord(records);
}
