/*
 * Exposes the state of a native asynchronous operation to scripts: whether it is done, how far it
 * is, its priority and whether it may activate a scene. Every call resolves the managed object's
 * handle through Operation, which raises when no native operation is attached, so nothing is
 * cached between calls.
 */
#include "Runtime/Core/Logging/LogString.h"
#include "Runtime/Loading/AsyncOperation.h"
#include "Runtime/Scripting/Bindings/BindingConventions.h"
#include "Runtime/Scripting/Bindings/BindingRegistration.h"
#include "Runtime/Scripting/Bindings/ScriptingInterfaceBindings.h"

namespace
{
AsyncOperation& Operation(ScriptingObjectPtr self)
{
    return *GetHandleOrThrow<AsyncOperation>(self);
}

bool IsDone(ScriptingObjectPtr self)
{
    return Operation(self).IsDone();
}

float Progress(ScriptingObjectPtr self)
{
    return Operation(self).GetProgress();
}

int32_t Priority(ScriptingObjectPtr self)
{
    return Operation(self).GetPriority();
}

void SetPriority(ScriptingObjectPtr self, int32_t priority)
{
    // Resolved before the range check, so a missing operation raises without the priority message
    // being logged first.
    AsyncOperation& operation = Operation(self);
    // A negative value is reported and then replaced, not rejected: -3 logs an error and the
    // operation gets priority 0. No upper limit is applied here.
    if (priority < 0)
    {
        ORVEL_LOG_ERROR("Priority can't be set to negative value");
        priority = 0;
    }
    operation.SetPriority(priority);
}

bool AllowSceneActivation(ScriptingObjectPtr self)
{
    return Operation(self).GetAllowSceneActivation();
}

void SetAllowSceneActivation(ScriptingObjectPtr self, bool allow)
{
    Operation(self).SetAllowSceneActivation(allow);
}
} // namespace

void RegisterAsyncOperationBindings()
{
    RegisterBinding("OrvelEngine.AsyncOperation::get_isDone", &IsDone);
    RegisterBinding("OrvelEngine.AsyncOperation::get_progress", &Progress);
    RegisterBinding("OrvelEngine.AsyncOperation::get_priority", &Priority);
    RegisterBinding("OrvelEngine.AsyncOperation::set_priority", &SetPriority);
    RegisterBinding("OrvelEngine.AsyncOperation::get_allowSceneActivation", &AllowSceneActivation);
    RegisterBinding("OrvelEngine.AsyncOperation::set_allowSceneActivation", &SetAllowSceneActivation);
}
