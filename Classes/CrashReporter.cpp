/*
 * Writes down why the process is about to die, on two separate paths. An uncaught C++ exception
 * reaches the installed terminate handler, which logs it with a call stack and then passes on to
 * the handler found at installation. An unhandled script exception goes through
 * AbortOnUnhandledException, which runs an optional hook, writes one line and exits. Each path
 * keeps one static function pointer.
 */
#include "Classes/CrashReporter.h"

#include "Runtime/Core/Logging/ConsolePrint.h"

#include <cstdlib>
#include <cxxabi.h>
#include <execinfo.h>
#include <string>
#include <typeinfo>
#include <unistd.h>

namespace
{
std::terminate_handler s_PreviousHandler = nullptr;
void (*s_BeforeUnhandledExceptionStop)() = nullptr;

std::string DemangledName(const std::type_info* type)
{
    if (type == nullptr)
        return "unknown";
    int status = 0;
    // The returned buffer comes from malloc, hence the free below; when demangling fails, the raw
    // type name is used.
    char* name = abi::__cxa_demangle(type->name(), nullptr, nullptr, &status);
    std::string result = status == 0 && name != nullptr ? name : type->name();
    std::free(name);
    return result;
}

std::string CallStack()
{
    void* frames[64];
    const int count = backtrace(frames, 64);
    char** symbols = backtrace_symbols(frames, count);
    std::string text;
    // At most 64 frames are listed. The symbols are a single allocation, so the array is freed but
    // not its strings.
    for (int i = 0; symbols != nullptr && i < count; ++i)
    {
        text += symbols[i];
        text += '\n';
    }
    std::free(symbols);
    return text;
}

// The exception's type and text, read while it is rethrown and caught here.
void DescribeException(const std::exception_ptr& exception, std::string& name, std::string& reason)
{
    try
    {
        std::rethrow_exception(exception);
    }
    catch (const std::exception& e)
    {
        name = DemangledName(abi::__cxa_current_exception_type());
        reason = e.what();
    }
    catch (...)
    {
        // What was thrown is no std::exception and has no text to read, so the reason stays empty.
        name = DemangledName(abi::__cxa_current_exception_type());
    }
}

void UncaughtExceptionHandler()
{
    const std::exception_ptr exception = std::current_exception();
    LogUncaughtException(exception);
    // When the handler returns, the runtime ends the process itself.
    if (s_PreviousHandler != nullptr)
        s_PreviousHandler();
}
} // namespace

void InstallUncaughtExceptionLogger()
{
    std::terminate_handler current = std::get_terminate();
    // Saving our own handler as the previous one would make it call itself without end.
    if (current == &UncaughtExceptionHandler)
        return;
    s_PreviousHandler = current;
    std::set_terminate(&UncaughtExceptionHandler);
}

std::terminate_handler GetPreviousUncaughtExceptionHandler()
{
    return s_PreviousHandler;
}

void LogUncaughtException(const std::exception_ptr& exception)
{
    std::string name = "none";
    std::string reason;
    // Rethrowing a null exception_ptr is undefined, so without an exception the name stays "none".
    if (exception != nullptr)
        DescribeException(exception, name, reason);
    const std::string stack = CallStack();
    ConsolePrintf("Uncaught exception: %s: %s\n%s", name.c_str(), reason.c_str(), stack.c_str());
}

void SetBeforeUnhandledExceptionStop(void (*hook)())
{
    s_BeforeUnhandledExceptionStop = hook;
}

void AbortOnUnhandledException()
{
    if (s_BeforeUnhandledExceptionStop != nullptr)
        s_BeforeUnhandledExceptionStop();
    static const char kLine[] = "Unhandled script exception on the main thread: stopping.\n";
    // Only async-safe calls: the process may be in any state.
    [[maybe_unused]] ssize_t written = write(STDERR_FILENO, kLine, sizeof(kLine) - 1);
    _exit(kUnhandledExceptionExitStatus);
}
