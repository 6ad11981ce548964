#pragma once

#include "Platform/Calvex/ClassBuilder.h"
#include "Platform/Calvex/Delegate.h"

namespace calvex
{
// System.UnhandledExceptionEventArgs: what went unhandled (any object, not
// only a System.Exception) and whether the runtime ends the process after
// the handlers (it never does itself: that is the handlers' choice).
class UnhandledExceptionEventArgs : public MObject
{
    CALVEX_CLASS(UnhandledExceptionEventArgs, MObject);

public:
    Ref<MObject> _exception;
    bool _isTerminating;

    Ref<MObject> get_ExceptionObject() const { return _exception; }
    bool get_IsTerminating() const { return _isTerminating; }
};

// System.UnhandledExceptionEventHandler (sender, event arguments).
using UnhandledExceptionEventHandler = Delegate<void(Ref<MObject>, Ref<UnhandledExceptionEventArgs>)>;

// The domain's unhandled-exception event (System.AppDomain.UnhandledException).
// Any thread; the runtime's shutdown drops every handler.
void AddUnhandledExceptionHandler(const UnhandledExceptionEventHandler& handler);
void RemoveUnhandledExceptionHandler(const UnhandledExceptionEventHandler& handler);
size_t UnhandledExceptionHandlerCount();
void ClearUnhandledExceptionHandlers();

// Where an exception left every script handler (a finalizer, an asynchronous
// call's callback): hands it to the event's handlers on the calling thread,
// with no sender (null). What a handler raises in turn is logged. False
// when no handler is registered: the caller reports the exception itself.
bool RaiseUnhandledException(MObject* exception);
} // namespace calvex
