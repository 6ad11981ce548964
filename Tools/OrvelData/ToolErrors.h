#pragma once

// Errors of the orvel-data commands go to standard error, apart from their
// results on standard output; a test may take them in-process instead.

void PrintError(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Receives each error's text in place of standard error; null restores it.
using ErrorHook = void (*)(const char* text);
void SetErrorHook(ErrorHook hook);

// The usage text: on standard output when asked for, as an error otherwise.
// Answers the exit code (0 when asked for, 2 for bad usage).
int PrintUsage(const char* usage, bool asked);
