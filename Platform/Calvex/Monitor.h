#pragma once

#include "Platform/Calvex/MObject.h"

namespace calvex
{
struct Image;

// System.Threading.Monitor's Enter and Exit: a lock on a managed object, re-entrant on the thread that holds
// it; another thread's Enter waits until every Enter of the holder is matched by an Exit. A null object
// raises ArgumentNullException; Exit on a thread that does not hold the lock raises
// System.Threading.SynchronizationLockException. The lock keeps no record of an object it does not hold.
void MonitorEnter(MObject* object);
void MonitorExit(MObject* object);

// Holds a monitor for a scope (the lock statement): entered at construction, exited at destruction, also
// when a raise leaves the scope.
class MonitorScope
{
public:
    explicit MonitorScope(MObject* object) : m_Object(object) { MonitorEnter(object); }
    ~MonitorScope() { MonitorExit(m_Object); }
    MonitorScope(const MonitorScope&) = delete;
    MonitorScope& operator=(const MonitorScope&) = delete;

private:
    MObject* m_Object;
};

// Declares the lock's exception class in the core library.
void RegisterMonitor(Image& image);
} // namespace calvex
