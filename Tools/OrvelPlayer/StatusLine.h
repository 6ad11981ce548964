#pragma once

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <sys/types.h>

// One line of progress on a terminal (frame, game time, mean frame time),
// rewritten in place about once a second. It is shown only when enabled and
// its stream is a terminal; it never goes into a file or a pipe. A log that
// shares the terminal goes through LogStream, which clears the line before
// each write so log lines never run into it.
class StatusLine
{
public:
    StatusLine(FILE* terminal, bool enabled);
    ~StatusLine();
    StatusLine(const StatusLine&) = delete;
    StatusLine& operator=(const StatusLine&) = delete;

    bool IsActive() const { return m_Active; }
    // The stream to write the log to: log itself, or, when log is the status
    // line's terminal, a stream over it that clears the line first.
    FILE* LogStream(FILE* log);
    // Rewrites the line when a second has passed since it was last written.
    void Update(uint64_t frame, double gameSeconds, double meanFrameSeconds);
    // Removes the line (before the summary, or when the run ends).
    void Clear();

private:
    static ssize_t WriteThrough(void* self, const char* data, size_t size);

    FILE* m_Terminal;
    bool m_Active;
    bool m_Shown = false;
    FILE* m_LogStream = nullptr;
    std::chrono::steady_clock::time_point m_LastWrite; // or the start
};
