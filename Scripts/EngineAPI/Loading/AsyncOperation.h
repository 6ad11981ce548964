#pragma once

#include "Scripts/EngineAPI/Core/WaitInstruction.h"
#include <cstdint>

namespace OrvelEngine
{
// An asynchronous operation's handle; its first field is the native operation.
class AsyncOperation : public WaitInstruction
{
    CALVEX_CLASS(AsyncOperation, WaitInstruction);
    void* m_Operation;

public:
    // Each raises NullReferenceException "GetRef" on a handle without an operation.
    bool get_isDone();
    float get_progress();
    // Higher runs first; a negative priority is logged and stored as 0.
    int32_t get_priority();
    void set_priority(int32_t priority);
    // A scene load held false keeps itself and every operation behind it
    // from finishing; other operations always answer true.
    bool get_allowSceneActivation();
    void set_allowSceneActivation(bool allow);
    // The handle's reference to the native operation goes with it (every
    // request class inherits this).
    void Finalize();
    static void ReflectMembers(calvex::ClassBuilder<AsyncOperation>& r);
};
} // namespace OrvelEngine
