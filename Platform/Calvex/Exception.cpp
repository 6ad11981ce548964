/*
 * Builds managed exceptions and throws them through C++ frames as ManagedThrow. The helpers for
 * single error kinds make an object with NewException, which allocates it, runs its constructor
 * and sets its message, and hand it to Raise, which fills in the stack text and throws. That text
 * comes from the thread's chain of StackFrame records, cut at the frame where the innermost
 * InvocationScope began. A raise therefore belongs inside an invocation, which debug builds
 * enforce by aborting.
 */
#include "Platform/Calvex/Exception.h"

#include "Platform/Calvex/Heap.h"
#include "Platform/Calvex/Runtime.h"

#include <cstdio>
#include <cstdlib>

namespace calvex
{
namespace detail
{
constinit thread_local StackFrame* t_TopFrame = nullptr;
constinit thread_local int32_t t_Invocations = 0;
// Null outside any invocation, and inside one entered before a frame was pushed; FormatStackTrace
// then walks the whole chain.
constinit thread_local StackFrame* t_InvocationBase = nullptr;
} // namespace detail

namespace
{

void AppendFrame(std::string& out, const StackFrame& frame)
{
    if (frame.method != nullptr)
    {
        const MethodInfo& m = *frame.method;
        out += FullNameOf(m.klass);
        out += ":";
        out += m.name;
        out += "(";
        for (size_t i = 0; i < m.parameters.size(); ++i)
        {
            if (i > 0)
                out += ",";
            if (m.parameters[i] != nullptr)
                out += FullNameOf(m.parameters[i]->klass);
        }
        out += ")";
    }
    else
    {
        // Internal calls show as their registered form "Namespace.Type:Method".
        std::string name = frame.name != nullptr ? frame.name : "";
        // Drops one of the two colons: "System.Array::Copy" becomes "System.Array:Copy" and gets
        // "()" below, while a name registered with a parameter list keeps that list.
        const size_t colons = name.find("::");
        if (colons != std::string::npos)
            name.erase(colons, 1);
        const size_t paren = name.find('(');
        out += paren == std::string::npos ? name + "()" : name;
    }
    if (frame.file != nullptr)
    {
        out += " (at ";
        out += frame.file;
        out += ":";
        out += std::to_string(frame.line);
        out += ")";
    }
    out += "\n";
}
} // namespace

std::string FormatStackTrace(const StackFrame* top, const StackFrame* end)
{
    std::string out;
    // The frames live on the C++ stack, so the chain can be walked only while their scopes are
    // open. If end is not on it, the walk runs to the last frame.
    for (const StackFrame* f = top; f != nullptr && f != end; f = f->previous)
        AppendFrame(out, *f);
    return out;
}

std::string CurrentStackTrace()
{
    return FormatStackTrace(detail::t_TopFrame);
}

const ClassInfo* SystemExceptionClass(const char* name)
{
    return FindClassInImage(CorlibImage(), "System", name);
}

Ref<Exception> NewException(const ClassInfo* exceptionClass, const char* message)
{
    if (exceptionClass == nullptr)
        exceptionClass = SystemExceptionClass("Exception");
    Ref<Exception> exception(static_cast<Exception*>(Heap::NewObject(exceptionClass)));
    if (exception.IsNull())
        return exception;
    RunDefaultConstructor(exception.Get());
    // Set after the constructor ran, so that the message given here replaces one the constructor
    // may have stored.
    exception->_message = String::FromUtf8(message != nullptr ? message : "");
    return exception;
}

void Raise(Ref<Exception> exception)
{
#ifndef NDEBUG
    if (!InsideInvocation())
    {
        std::fprintf(stderr, "calvex: managed exception raised outside any invocation\n");
        std::abort();
    }
#endif
    if (exception.IsNull())
        exception = NewException(SystemExceptionClass("NullReferenceException"), "");
    // Only the first raise captures the text; an exception raised again keeps what it has. It must
    // be taken before the throw, since unwinding destroys the StackFrameScope objects and pops
    // their frames.
    if (exception->_stackTrace.IsNull())
        exception->_stackTrace =
            String::FromUtf8(FormatStackTrace(detail::t_TopFrame, detail::t_InvocationBase));
    throw ManagedThrow{std::move(exception)};
}

void RaiseFormattedV(const ClassInfo* exceptionClass, const char* format, va_list args)
{
    char message[kMaxExceptionMessage + 1];
    // The output is cut to the buffer: a 6000-byte message keeps its first 5119 bytes and the
    // terminating zero.
    std::vsnprintf(message, sizeof(message), format, args);
    Raise(NewException(exceptionClass, message));
}

void RaiseFormatted(const ClassInfo* exceptionClass, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    RaiseFormattedV(exceptionClass, format, args);
}

void RaiseNullReference(const char* message)
{
    Raise(NewException(SystemExceptionClass("NullReferenceException"), message));
}

void RaiseNullReference()
{
    RaiseNullReference("Object reference not set to an instance of an object");
}

void RaiseIndexOutOfRange()
{
    Raise(NewException(SystemExceptionClass("IndexOutOfRangeException"), "Array index is out of range."));
}

void RaiseOverflow()
{
    Raise(NewException(SystemExceptionClass("OverflowException"),
                       "Arithmetic operation resulted in an overflow."));
}

std::string FormatCastMessage(const ClassInfo* from, const ClassInfo* to)
{
    return "Specified cast is not valid: '" + FullNameOf(from) + "' to '" + FullNameOf(to) + "'.";
}

void RaiseInvalidCast(const ClassInfo* from, const ClassInfo* to)
{
    Raise(NewException(SystemExceptionClass("InvalidCastException"), FormatCastMessage(from, to).c_str()));
}

void RaiseArrayTypeMismatch()
{
    Raise(NewException(SystemExceptionClass("ArrayTypeMismatchException"),
                       "Attempted to access an element as a type incompatible with the array."));
}

void RaiseMissingMethod(const char* name)
{
    RaiseFormatted(SystemExceptionClass("MissingMethodException"), "Internal call not found: %s", name);
}
} // namespace calvex
