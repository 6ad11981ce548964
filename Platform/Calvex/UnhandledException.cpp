/*
 * Holds the handlers of the unhandled-exception event and calls them when an exception is raised
 * through here. All access to the combined delegate goes through s_HandlersLock;
 * RaiseUnhandledException copies it under the lock and invokes the copy afterwards. Exceptions
 * thrown by a handler as ManagedThrow end in the log.
 */
#include "Platform/Calvex/UnhandledException.h"

#include "Platform/Calvex/Exception.h"
#include "Platform/Calvex/Heap.h"
#include "Platform/Calvex/Runtime.h"

#include <mutex>
#include <string>

namespace calvex
{
namespace
{
std::mutex s_HandlersLock;
// Never destroyed: its list is a managed object, which must not outlive the heap at exit.
UnhandledExceptionEventHandler& Handlers()
{
    static UnhandledExceptionEventHandler* s_Handlers = new UnhandledExceptionEventHandler();
    return *s_Handlers;
}
} // namespace

void AddUnhandledExceptionHandler(const UnhandledExceptionEventHandler& handler)
{
    std::lock_guard<std::mutex> guard(s_HandlersLock);
    // Reading, combining and storing happen under one lock, so two threads adding at once do not
    // lose a handler.
    Handlers() = UnhandledExceptionEventHandler::Combine(Handlers(), handler);
}

void RemoveUnhandledExceptionHandler(const UnhandledExceptionEventHandler& handler)
{
    std::lock_guard<std::mutex> guard(s_HandlersLock);
    Handlers() = UnhandledExceptionEventHandler::Remove(Handlers(), handler);
}

size_t UnhandledExceptionHandlerCount()
{
    std::lock_guard<std::mutex> guard(s_HandlersLock);
    return Handlers().Count();
}

void ClearUnhandledExceptionHandlers()
{
    std::lock_guard<std::mutex> guard(s_HandlersLock);
    Handlers() = nullptr;
}

bool RaiseUnhandledException(MObject* exception)
{
    // The handlers run from this copy with the lock released, because the mutex is not recursive
    // and a handler that adds or removes one would otherwise deadlock. A handler removed after the
    // copy is taken can still be called.
    UnhandledExceptionEventHandler handlers;
    {
        std::lock_guard<std::mutex> guard(s_HandlersLock);
        handlers = Handlers();
    }
    if (handlers.IsEmpty())
        return false;
    InvocationScope invocation;
    try
    {
        Ref<UnhandledExceptionEventArgs> args(static_cast<UnhandledExceptionEventArgs*>(
            Heap::NewObject(ClassOf<UnhandledExceptionEventArgs>())));
        if (args.IsNull())
            RaiseOutOfMemory();
        args->_exception = Ref<MObject>(exception);
        args->_isTerminating = true;
        handlers(nullptr, args);
    }
    catch (const ManagedThrow& thrown)
    {
        std::string text =
            "Exception in an unhandled-exception handler: " + FullNameOf(thrown.exception->GetClass());
        // The message may be null, in which case the log line has just the class name.
        if (thrown.exception->_message)
            text += ": " + thrown.exception->_message->ToUtf8();
        LogMessage(text.c_str(), true);
    }
    // True says that handlers were registered, even if one of them threw.
    return true;
}
} // namespace calvex
