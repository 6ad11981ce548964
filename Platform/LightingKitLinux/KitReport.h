#pragma once

// Where the kit's messages go. The kit reports only errors (a damaged file,
// an unknown chunk); the engine installs a hook that routes them into its
// log. Without one they go to stderr.
namespace lkit
{
using ReportHook = void (*)(const char* message);

// Null puts back the stderr default.
void SetReportHook(ReportHook hook);
// printf-style; the text goes to the hook as one message.
void Report(const char* format, ...) __attribute__((format(printf, 1, 2)));
} // namespace lkit
