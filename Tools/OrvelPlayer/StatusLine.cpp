/*
 * Draws one progress line on a terminal and lets a log share that terminal without mixing with it.
 * Update writes the line and sets m_Shown, and Clear erases it just when that flag is set. Log
 * text sent to the stream from LogStream arrives in WriteThrough, which clears the line first; the
 * next Update that is due draws it again.
 */
#include "Tools/OrvelPlayer/StatusLine.h"

#include <unistd.h>

namespace
{
constexpr auto kInterval = std::chrono::seconds(1);
// Back to the line's start and erase to its end.
constexpr char kClearLine[] = "\r\x1b[K";
} // namespace

StatusLine::StatusLine(FILE* terminal, bool enabled)
    : m_Terminal(terminal), m_Active(enabled && terminal != nullptr && isatty(fileno(terminal)) == 1),
      m_LastWrite(std::chrono::steady_clock::now())
{
}

StatusLine::~StatusLine()
{
    // The cookie stream points back at this object, so nothing may write to it once this has run.
    Clear();
    if (m_LogStream != nullptr)
        std::fclose(m_LogStream);
}

FILE* StatusLine::LogStream(FILE* log)
{
    if (!m_Active || log != m_Terminal)
        return log;
    if (m_LogStream == nullptr)
    {
        cookie_io_functions_t functions = {};
        functions.write = &StatusLine::WriteThrough;
        m_LogStream = fopencookie(this, "w", functions);
        if (m_LogStream == nullptr)
            return log;
        // Unbuffered, so a log write reaches WriteThrough at once and cannot surface later across
        // a redrawn line.
        setvbuf(m_LogStream, nullptr, _IONBF, 0);
    }
    return m_LogStream;
}

ssize_t StatusLine::WriteThrough(void* self, const char* data, size_t size)
{
    StatusLine& line = *static_cast<StatusLine*>(self);
    line.Clear();
    const size_t written = std::fwrite(data, 1, size, line.m_Terminal);
    std::fflush(line.m_Terminal);
    return written == size ? ssize_t(size) : -1;
}

void StatusLine::Update(uint64_t frame, double gameSeconds, double meanFrameSeconds)
{
    if (!m_Active)
        return;
    const auto now = std::chrono::steady_clock::now();
    if (now - m_LastWrite < kInterval)
        return;
    m_LastWrite = now;
    std::fprintf(m_Terminal, "%sframe %llu, game time %.1f s, mean frame %.3f ms", kClearLine,
                 static_cast<unsigned long long>(frame), gameSeconds, meanFrameSeconds * 1e3);
    std::fflush(m_Terminal);
    m_Shown = true;
}

void StatusLine::Clear()
{
    if (!m_Shown)
        return;
    m_Shown = false;
    std::fputs(kClearLine, m_Terminal);
    std::fflush(m_Terminal);
}
