#pragma once

#include <cstdarg>

// A console print hook that formats the text into the system log. It answers
// 1, so the console copy is printed as well. The shell installs it when the
// standard output is not a file (no one would read it there).
int SystemLogConsoleHook(int level, const char* format, va_list args);
