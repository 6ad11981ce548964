#pragma once

#include "Platform/Calvex/Calvex.h"

namespace OrvelEngine
{
// Catches what left every script handler (see calvex::RaiseUnhandledException):
// logs the exception and its inner ones as errors, then asks the engine to
// stop the process when this happens on the main thread.
class UnhandledExceptionHandler : public calvex::MObject
{
    CALVEX_CLASS(UnhandledExceptionHandler, calvex::MObject);
    static void RegisterUECatcher();
    static void HandleUnhandledException(calvex::Ref<calvex::MObject> sender,
                                         calvex::Ref<calvex::UnhandledExceptionEventArgs> args);
    static void PrintException(calvex::Ref<calvex::String> title, calvex::Ref<calvex::Exception> exception);
    static void NativeUnhandledExceptionHandler();
};
} // namespace OrvelEngine
