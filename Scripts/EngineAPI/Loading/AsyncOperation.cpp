/*
 * Gives scripts the state and controls of a running native operation. The class keeps no progress
 * or flags of its own: each getter and setter passes the handle to an internal call, so a script
 * that polls isDone reads the current state each time.
 */
#include "Scripts/EngineAPI/EngineAPI.h"

#include "Scripts/EngineAPI/Core/InternalCallSlot.h"

using calvex::MObject;
using calvex::MA::Public;

namespace OrvelEngine
{
namespace
{
InternalCall<bool(MObject*)> s_GetIsDone{"OrvelEngine.AsyncOperation::get_isDone()"};
InternalCall<float(MObject*)> s_GetProgress{"OrvelEngine.AsyncOperation::get_progress()"};
InternalCall<int32_t(MObject*)> s_GetPriority{"OrvelEngine.AsyncOperation::get_priority()"};
InternalCall<void(MObject*, int32_t)> s_SetPriority{"OrvelEngine.AsyncOperation::set_priority(System.Int32)"};
InternalCall<bool(MObject*)> s_GetAllowSceneActivation{
    "OrvelEngine.AsyncOperation::get_allowSceneActivation()"};
InternalCall<void(MObject*, bool)> s_SetAllowSceneActivation{
    "OrvelEngine.AsyncOperation::set_allowSceneActivation(System.Boolean)"};
InternalCall<void(MObject*)> s_InternalDestroy{"OrvelEngine.AsyncOperation::InternalDestroy()"};
} // namespace

void AsyncOperation::Reflect(calvex::ClassBuilder<AsyncOperation>& r)
{
    r.Native(&AsyncOperation::m_Operation);
    // Registered on this base class, so the request classes derived from it release their
    // operation the same way.
    r.Finalizer(&AsyncOperation::Finalize);
    ReflectMembers(r);
}

void AsyncOperation::Finalize()
{
    // Passes the handle itself, not m_Operation, so the object must still be intact when the
    // finalizer runs.
    s_InternalDestroy(this);
}

void AsyncOperation::ReflectMembers(calvex::ClassBuilder<AsyncOperation>& r)
{
    r.Property("isDone", &AsyncOperation::get_isDone);
    r.Property("progress", &AsyncOperation::get_progress);
    r.Property("priority", &AsyncOperation::get_priority, &AsyncOperation::set_priority);
    r.Property("allowSceneActivation", &AsyncOperation::get_allowSceneActivation,
               &AsyncOperation::set_allowSceneActivation);
}

bool AsyncOperation::get_isDone()
{
    return s_GetIsDone(this);
}

float AsyncOperation::get_progress()
{
    return s_GetProgress(this);
}

int32_t AsyncOperation::get_priority()
{
    return s_GetPriority(this);
}

void AsyncOperation::set_priority(int32_t priority)
{
    // The number is passed on unchanged; the rule for negatives is applied behind the call. After
    // setting -3, get_priority therefore reads 0.
    s_SetPriority(this, priority);
}

bool AsyncOperation::get_allowSceneActivation()
{
    return s_GetAllowSceneActivation(this);
}

void AsyncOperation::set_allowSceneActivation(bool allow)
{
    s_SetAllowSceneActivation(this, allow);
}
} // namespace OrvelEngine
