#pragma once

#include "Runtime/Mono/ScriptingTypes.h"

#include <cstdarg>
#include <cstdint>

// Managed exceptions raised by native code entered from scripts (internal-call
// bodies and what they call). None returns: the exception unwinds through the
// native frames, which release what they hold (RAII only), to the invocation.
// Messages are formatted into 5,120 bytes; longer text is cut.

[[noreturn]] void RaiseScriptingException(const char* nameSpace, const char* className, const char* format,
                                          va_list args);
// The engine's own "OrvelEngine" "OrvelException"; "System" "Exception" while
// the engine API assembly defines none.
[[noreturn]] void RaiseOrvelException(const char* format, ...) __attribute__((format(printf, 1, 2)));
[[noreturn]] void RaiseNullException(const char* format, ...) __attribute__((format(printf, 1, 2)));
[[noreturn]] void RaiseArgumentException(const char* format, ...) __attribute__((format(printf, 1, 2)));
[[noreturn]] void RaiseOutOfRangeException(const char* format, ...) __attribute__((format(printf, 1, 2)));
[[noreturn]] void RaiseIndexOutOfRangeException(const char* format, ...)
    __attribute__((format(printf, 1, 2)));
// NullReferenceException with an empty message; the object is not used.
[[noreturn]] void RaiseNullExceptionForObject(ScriptingObjectPtr object);

// A non-null argument unchanged; null raises NullReferenceException "(null)".
template <class T> T* ThrowIfNull(T* pointer)
{
    if (pointer == nullptr)
        RaiseNullException("(null)");
    return pointer;
}
inline uint64_t ThrowIfNullValue(uint64_t value)
{
    if (value == 0)
        RaiseNullException("(null)");
    return value;
}
