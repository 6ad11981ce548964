/*
 * Turns an exception that no script caught into error log entries and then hands control to the
 * engine. RegisterUECatcher must run first, as it puts HandleUnhandledException on the runtime's
 * event. When the event fires, that method prints the chain through PrintException and ends with
 * the native handler.
 */
#include "Scripts/EngineAPI/Core/UnhandledExceptionHandler.h"

#include "Scripts/EngineAPI/Core/Debug.h"
#include "Scripts/EngineAPI/Core/InternalCallSlot.h"

using calvex::MObject;
using calvex::Ref;
using calvex::String;
using calvex::MA::Public;
using calvex::MA::Static;

namespace OrvelEngine
{
namespace
{
InternalCall<void()> s_NativeUnhandledExceptionHandler{
    "OrvelEngine.UnhandledExceptionHandler::NativeUnhandledExceptionHandler()"};

// What System.Exception's ToString gives: the class, the message, the stack text.
std::string ExceptionText(const calvex::Exception& exception)
{
    // Gives "Class: message", a line break and the stack text. A null or empty message or stack is
    // left out with its separator, so an exception with neither gives the class name alone.
    std::string text = calvex::FullNameOf(exception.GetClass());
    if (exception._message && !exception._message->ToUtf8().empty())
        text += ": " + exception._message->ToUtf8();
    if (exception._stackTrace && !exception._stackTrace->ToUtf8().empty())
        text += "\n" + exception._stackTrace->ToUtf8();
    return text;
}
} // namespace

void UnhandledExceptionHandler::Reflect(calvex::ClassBuilder<UnhandledExceptionHandler>& r)
{
    r.Method("RegisterUECatcher", &UnhandledExceptionHandler::RegisterUECatcher, Public | Static);
    r.Method("HandleUnhandledException", &UnhandledExceptionHandler::HandleUnhandledException, Static);
    r.Method("PrintException", &UnhandledExceptionHandler::PrintException, Static);
    r.Method("NativeUnhandledExceptionHandler", &UnhandledExceptionHandler::NativeUnhandledExceptionHandler,
             Static);
}

// Each engine start asks again; the handler is on the event once all the same.
void UnhandledExceptionHandler::RegisterUECatcher()
{
    const auto handler =
        calvex::UnhandledExceptionEventHandler::Bind<&UnhandledExceptionHandler::HandleUnhandledException>();
    // Removing first keeps the count at one: on a second start the old entry goes and the new one
    // takes its place. With the add alone, two starts would log each unhandled exception twice.
    calvex::RemoveUnhandledExceptionHandler(handler);
    calvex::AddUnhandledExceptionHandler(handler);
}

void UnhandledExceptionHandler::HandleUnhandledException(Ref<MObject>,
                                                         Ref<calvex::UnhandledExceptionEventArgs> args)
{
    if (args.IsNull())
        calvex::RaiseNullReference();
    const Ref<MObject> exception = args->_exception;
    // The payload is a plain object, so its class is checked before the cast. Anything that is not
    // an exception is not printed, but the native handler still runs.
    if (!exception.IsNull() && calvex::IsInstanceOf(exception.Get(), calvex::ClassOf<calvex::Exception>()))
        PrintException(calvex::NewString(std::string_view("Unhandled Exception: ")),
                       Ref<calvex::Exception>(static_cast<calvex::Exception*>(exception.Get())));
    // Comes last because the engine may stop the process here, and the entries must be logged
    // before that.
    NativeUnhandledExceptionHandler();
}

// One error entry per exception of the chain, outermost first.
void UnhandledExceptionHandler::PrintException(Ref<String> title, Ref<calvex::Exception> exception)
{
    for (Ref<calvex::Exception> current = exception; !current.IsNull(); current = current->_innerException)
    {
        Debug::LogError(
            Ref<MObject>(calvex::NewString(std::string_view(title->ToUtf8() + ExceptionText(*current)))));
        // Only the first entry carries the caller's title. An outer A with message "x" around an
        // inner B with message "y" gives "Unhandled Exception: A: x" and then "Inner Exception: B:
        // y", each followed by its stack text.
        title = calvex::NewString(std::string_view("Inner Exception: "));
    }
}

void UnhandledExceptionHandler::NativeUnhandledExceptionHandler()
{
    s_NativeUnhandledExceptionHandler();
}
} // namespace OrvelEngine
