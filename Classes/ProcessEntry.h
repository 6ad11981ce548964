#pragma once

#include <cstdio>

namespace appkit
{
class Backend;
}
class OrvelAppController;

// Where the shell sends the engine's log: every console line goes to the
// stream (standard error unless a log file is given), whatever standard
// output is. When systemLog is set and standard output is not a file, the
// lines also go to the system log.
struct ShellLogOptions
{
    FILE* stream = stderr;
    bool systemLog = false;
    // Nothing that differs between two runs is printed (addresses).
    bool deterministic = false;
};

// Before the engine exists: the exception logger, the system version flags,
// the log destination.
void ShellPreInitialize(const ShellLogOptions& options);
// Whether engine lines also go to the system log: only when asked for and
// when the stream is no file (ftell fails on pipes and terminals).
bool LogsGoToSystemLog(FILE* standardOutput, bool systemLog);

// The process entry: pre-initialises the shell, hands the command line to
// the engine, ignores SIGPIPE and runs the application with the controller
// as its delegate on the back end until it ends. Answers 0, or 1 when a
// start-up step of the engine failed (the engine is shut down either way).
int OrvelMain(int argc, char** argv, appkit::Backend& backend, OrvelAppController& controller,
              const ShellLogOptions& options);
