#pragma once

#include "Platform/Calvex/Ref.h"
#include "Platform/Calvex/String.h"
#include "Platform/Calvex/Types.h"

#include <cstdarg>
#include <string>

namespace calvex
{
// System.Exception: message, the stack text captured when it was raised, and
// the inner exception.
class Exception : public MObject
{
public:
    explicit Exception(NoInit tag) noexcept : MObject(tag) {}

    Ref<String> _message;
    Ref<String> _stackTrace;
    Ref<Exception> _innerException;
    int32_t _HResult;

    Ref<String> get_Message() const { return _message; }
    Ref<String> get_StackTrace() const { return _stackTrace; }
    Ref<Exception> get_InnerException() const { return _innerException; }
    int32_t get_HResult() const { return _HResult; }
};

// System.Runtime.Serialization.SerializationInfo and StreamingContext, as
// far as exception constructors take them: the runtime serializes no
// exceptions, so they carry nothing.
class SerializationInfo final : public MObject
{
public:
    explicit SerializationInfo(NoInit tag) noexcept : MObject(tag) {}
};
struct StreamingContext
{
    int32_t state;
};

// What a managed raise throws through C++ frames; caught only by an
// invocation (and by scripts where they are meant to catch).
struct ManagedThrow
{
    Ref<Exception> exception;
};

// Longest exception message, in bytes; longer messages are cut.
constexpr size_t kMaxExceptionMessage = 5119;

// Raises an exception object, capturing into it the stack text from the raise
// to the invocation that catches it (the frames outside that invocation are
// the stack texts of whoever rethrows, so a logged chain shows each frame once).
[[noreturn]] void Raise(Ref<Exception> exception);
// Raises a new exception of a class with a printf-formatted message.
[[noreturn]] void RaiseFormatted(const ClassInfo* exceptionClass, const char* format, ...)
    __attribute__((format(printf, 2, 3)));
[[noreturn]] void RaiseFormattedV(const ClassInfo* exceptionClass, const char* format, va_list args);
// Makes an exception of a class with a message, constructor run, not raised.
Ref<Exception> NewException(const ClassInfo* exceptionClass, const char* message);

// The core library's exception classes by "System" name ("NullReferenceException"), or null.
const ClassInfo* SystemExceptionClass(const char* name);

[[noreturn]] void RaiseNullReference(const char* message);
[[noreturn]] void RaiseIndexOutOfRange();
[[noreturn]] void RaiseOverflow();
[[noreturn]] void RaiseInvalidCast(const ClassInfo* from, const ClassInfo* to);
[[noreturn]] void RaiseArrayTypeMismatch();
[[noreturn]] void RaiseMissingMethod(const char* name);

// "Specified cast is not valid."-style text naming both classes.
std::string FormatCastMessage(const ClassInfo* from, const ClassInfo* to);

// One frame of the shadow stack that thunks and internal calls push, so raises
// can capture a stack text. Frames are RAII and live on the C++ stack.
struct StackFrame
{
    const MethodInfo* method; // null for internal calls
    const char* name;         // internal-call name when method is null
    const char* file;
    int32_t line;
    StackFrame* previous;
};

namespace detail
{
// The calling thread's innermost frame and invocation depth; constant-initialised
// so that the inline scopes below reach them without a wrapper call.
extern constinit thread_local StackFrame* t_TopFrame;
extern constinit thread_local int32_t t_Invocations;
// The innermost frame outside the innermost invocation scope: a raise's stack
// text stops there, as that invocation catches it.
extern constinit thread_local StackFrame* t_InvocationBase;
} // namespace detail

class StackFrameScope
{
public:
    explicit StackFrameScope(const MethodInfo* method, const char* file = nullptr, int32_t line = 0) noexcept
        : m_Frame{method, nullptr, file, line, detail::t_TopFrame}
    {
        detail::t_TopFrame = &m_Frame;
    }
    explicit StackFrameScope(const char* internalCallName) noexcept
        : m_Frame{nullptr, internalCallName, nullptr, 0, detail::t_TopFrame}
    {
        detail::t_TopFrame = &m_Frame;
    }
    ~StackFrameScope() { detail::t_TopFrame = m_Frame.previous; }
    StackFrameScope(const StackFrameScope&) = delete;
    StackFrameScope& operator=(const StackFrameScope&) = delete;

private:
    StackFrame m_Frame;
};

// The calling thread's innermost frame (null when none): the chain that
// stack texts are made of, for callers that format frames themselves.
inline const StackFrame* CurrentStackFrame() noexcept
{
    return detail::t_TopFrame;
}
// The calling thread's stack text, innermost frame first, one line per frame:
// "Namespace.Type:Method(ParamType,ParamType)" plus " (at file:line)" when known.
std::string CurrentStackTrace();
// The stack text of a frame chain (for tests and the bridge), from top up to
// but not including end (null: the whole chain).
std::string FormatStackTrace(const StackFrame* top, const StackFrame* end = nullptr);

// Invocations on the thread are counted so that debug builds can abort on a
// raise that no invocation would catch.
inline void EnterInvocation() noexcept
{
    ++detail::t_Invocations;
}
inline void LeaveInvocation() noexcept
{
    --detail::t_Invocations;
}
inline bool InsideInvocation() noexcept
{
    return detail::t_Invocations > 0;
}
class InvocationScope
{
public:
    InvocationScope() noexcept : m_OuterBase(detail::t_InvocationBase)
    {
        detail::t_InvocationBase = detail::t_TopFrame;
        EnterInvocation();
    }
    ~InvocationScope()
    {
        LeaveInvocation();
        detail::t_InvocationBase = m_OuterBase;
    }
    InvocationScope(const InvocationScope&) = delete;
    InvocationScope& operator=(const InvocationScope&) = delete;

private:
    StackFrame* m_OuterBase;
};
} // namespace calvex
