/*
 * Turns printf-style text into managed exceptions. The raise functions choose a class, either the
 * engine's own or one looked up by name in the core library, and pass it with the format and
 * arguments to calvex, which raises it. RaiseNullExceptionForObject needs neither and goes to
 * calvex directly.
 */
#include "Runtime/Mono/ScriptingExceptions.h"

#include "Platform/Calvex/Exception.h"
#include "Platform/Calvex/Runtime.h"
#include "Runtime/Mono/EngineExceptionClass.h"

namespace
{
[[noreturn]] void RaiseOfClass(ScriptingClassPtr klass, const char* format, va_list args)
{
    calvex::RaiseFormattedV(klass, format, args);
}

ScriptingClassPtr CorlibClass(const char* nameSpace, const char* className)
{
    return calvex::FindClassInImage(calvex::CorlibImage(), nameSpace, className);
}
} // namespace

void RaiseScriptingException(const char* nameSpace, const char* className, const char* format, va_list args)
{
    RaiseOfClass(CorlibClass(nameSpace, className), format, args);
}

// Expands inside a variadic function whose last named parameter must be called format, since both
// va_start and the raise use that name. It is a macro because va_start has to run in the function
// that received the arguments.
#define ORVEL_RAISE_WITH(klass)                                                                              \
    va_list args;                                                                                            \
    va_start(args, format);                                                                                  \
    RaiseOfClass((klass), format, args)

void RaiseOrvelException(const char* format, ...)
{
    ScriptingClassPtr klass = GetEngineExceptionClass();
    ORVEL_RAISE_WITH(klass != nullptr ? klass : CorlibClass("System", "Exception"));
}

void RaiseNullException(const char* format, ...)
{
    ORVEL_RAISE_WITH(CorlibClass("System", "NullReferenceException"));
}

void RaiseArgumentException(const char* format, ...)
{
    ORVEL_RAISE_WITH(CorlibClass("System", "ArgumentException"));
}

void RaiseOutOfRangeException(const char* format, ...)
{
    ORVEL_RAISE_WITH(CorlibClass("System", "IndexOutOfRangeException"));
}

void RaiseIndexOutOfRangeException(const char* format, ...)
{
    ORVEL_RAISE_WITH(CorlibClass("System", "IndexOutOfRangeException"));
}

void RaiseNullExceptionForObject(ScriptingObjectPtr /*object*/)
{
    calvex::RaiseNullReference("");
}
