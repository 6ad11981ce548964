#pragma once

// A platform counting semaphore kept in a caller-owned slot. A slot is null
// until Create succeeds and again after Destroy. Signal and Wait on a null
// slot do nothing, so a failed creation never blocks a thread for ever.
struct DispatchSemaphoreObject;
using DispatchSemaphoreRef = DispatchSemaphoreObject*;

namespace DispatchSemaphore
{
// Makes a semaphore with count 0 in the slot; false (slot null) when out of memory.
bool Create(DispatchSemaphoreRef& slot);
// Adds one to the count, waking one waiter.
void Signal(DispatchSemaphoreRef slot);
// Waits without time limit until the count is positive and takes one.
void Wait(DispatchSemaphoreRef slot);
// Releases the semaphore and makes a fresh one with count 0: pending signals are dropped.
// No thread may be waiting on it.
bool Reset(DispatchSemaphoreRef& slot);
// Releases the semaphore and clears the slot; a null slot is accepted.
void Destroy(DispatchSemaphoreRef& slot);
} // namespace DispatchSemaphore
