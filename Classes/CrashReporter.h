#pragma once

#include <exception>

// The process's two last-resort handlers.

// Installed first thing at start: an exception nobody caught is logged with
// its type, its text and the call stack, then the handler that was installed
// before runs with the same exception (it ends the process).
void InstallUncaughtExceptionLogger();
// The installed handler's work, for the exception in flight (none: only the
// log line is written, naming no exception).
void LogUncaughtException(const std::exception_ptr& exception);
// The handler that was in place before the logger's.
std::terminate_handler GetPreviousUncaughtExceptionHandler();

// The exit status of a stop on an unhandled script exception.
constexpr int kUnhandledExceptionExitStatus = 3;
// The engine's stop when a script exception goes unhandled on the main
// thread: one line on standard error, then the process ends at once without
// unwinding or clean-up, with kUnhandledExceptionExitStatus.
[[noreturn]] void AbortOnUnhandledException();
// Installs what runs just before that stop, on the main thread where the stop
// is decided: the process's owner saves what it still holds (a log file's
// held and buffered lines). Null removes it.
void SetBeforeUnhandledExceptionStop(void (*hook)());
