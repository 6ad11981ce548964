/*
 * Locks managed objects for threads through one table, keyed by object address, that records the
 * holding thread and its depth. A single mutex guards the table, and threads that find their
 * object taken sleep on one condition variable shared by all objects. RegisterMonitor must run
 * before an unmatched exit, whose raise uses the class it stores.
 */
#include "Platform/Calvex/Monitor.h"

#include "Platform/Calvex/ClassBuilder.h"
#include "Platform/Calvex/Exception.h"
#include "Platform/Calvex/Runtime.h"

#include <condition_variable>
#include <mutex>
#include <thread>
#include <unordered_map>

namespace calvex
{
namespace
{
struct Holder
{
    std::thread::id thread;
    int32_t depth;
};

struct LockTable
{
    std::mutex mutex;
    std::condition_variable released;
    // An entry exists only while its object is locked.
    std::unordered_map<const MObject*, Holder> held;
};

LockTable& Table()
{
    // Never deleted, so a thread still locking during process exit finds the table intact.
    static LockTable* table = new LockTable();
    return *table;
}

const ClassInfo* s_LockException = nullptr;

MObject* ConstructException(void* memory)
{
    return ::new (memory) Exception(NoInit{});
}
} // namespace

void MonitorEnter(MObject* object)
{
    if (object == nullptr)
        RaiseFormatted(SystemExceptionClass("ArgumentNullException"), "%s", "Value cannot be null.");
    LockTable& table = Table();
    std::unique_lock<std::mutex> lock(table.mutex);
    const std::thread::id self = std::this_thread::get_id();
    for (;;)
    {
        // Looked up again on each pass, since the wait gives up the mutex and the entry may have
        // changed meanwhile.
        auto found = table.held.find(object);
        if (found == table.held.end())
        {
            table.held.emplace(object, Holder{self, 1});
            return;
        }
        if (found->second.thread == self)
        {
            ++found->second.depth;
            return;
        }
        table.released.wait(lock);
    }
}

void MonitorExit(MObject* object)
{
    if (object == nullptr)
        RaiseFormatted(SystemExceptionClass("ArgumentNullException"), "%s", "Value cannot be null.");
    LockTable& table = Table();
    {
        std::lock_guard<std::mutex> lock(table.mutex);
        auto found = table.held.find(object);
        if (found != table.held.end() && found->second.thread == std::this_thread::get_id())
        {
            // After two enters the depth is 2: the first exit leaves 1 and keeps the entry, the
            // second reaches 0 and removes it.
            if (--found->second.depth > 0)
                return;
            table.held.erase(found);
            // Waiters may want different objects, so waking just one could pick a thread whose
            // object is still held.
            table.released.notify_all();
            return;
        }
    }
    RaiseFormatted(s_LockException, "%s",
                   "Object synchronization method was called from an unsynchronized block of code.");
}

void RegisterMonitor(Image& image)
{
    const ClassInfo* system = FindClassInImage(&image, "System", "SystemException");
    ClassInfo* klass = DeclareClass(image, "System.Threading", "SynchronizationLockException", nullptr,
                                    TA::Public | TA::Serializable);
    klass->parent = system;
    klass->byValue = TypeInfo{kTypeClass, klass};
    klass->construct = &ConstructException;
    klass->instanceSize = sizeof(Exception);
    CompleteClass(*klass, system);
    s_LockException = klass;
}
} // namespace calvex
