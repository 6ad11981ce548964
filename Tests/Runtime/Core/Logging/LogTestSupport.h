/*
 * Redirects the console hook and the log callback into a LogCapture that tests read back. The
 * hooks are static functions with no context argument, so they find their target through the one
 * pointer behind Current(), and one capture can be active at a time. LogTest and ScopedLogCapture
 * set that pointer before they install the hooks and clear it after removing them, since a hook
 * that ran without it would dereference null. Printer is installed by neither; a test adds it when
 * needed.
 */
#pragma once

#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Core/Logging/LogPrinters.h"
#include "Runtime/Core/Logging/LogString.h"

#include <gtest/gtest.h>

#include <cstdarg>
#include <string>
#include <vector>

// Records what the console, the log callbacks and the printers receive. The
// console hook consumes the text unless told otherwise, so tests print nothing.
struct LogCapture
{
    struct ConsoleLine
    {
        int32_t level;
        std::string text;
    };
    struct Entry
    {
        std::string message;
        std::string stackTrace;
        LogType type;
        bool mainThread;
    };
    struct Printed
    {
        LogType type;
        // Kept beside the expanded text so a test can tell which format was chosen, not just what
        // it produced.
        std::string format;
        std::string text;
    };

    std::vector<ConsoleLine> console;
    std::vector<Entry> entries;
    std::vector<Printed> printed;
    int consoleHookResult = 0;

    // The messages of the entries of one kind, in order.
    std::vector<std::string> Messages(LogType type) const
    {
        std::vector<std::string> messages;
        for (const Entry& entry : entries)
            if (entry.type == type)
                messages.push_back(entry.message);
        return messages;
    }

    // Returns a reference so that fixtures can assign to it. The function-local static gives all
    // files that include this header the same pointer without a separate definition.
    static LogCapture*& Current()
    {
        static LogCapture* s_Current = nullptr;
        return s_Current;
    }

    // Text beyond 2047 characters is cut off. The argument list is used up by the call, so a hook
    // can format its arguments just once.
    static std::string Format(const char* format, va_list arguments)
    {
        char buffer[2048];
        vsnprintf(buffer, sizeof(buffer), format, arguments);
        return buffer;
    }

    static int ConsoleHook(int32_t level, const char* format, va_list arguments)
    {
        Current()->console.push_back({level, Format(format, arguments)});
        return Current()->consoleHookResult;
    }

    static void Callback(const char* message, const char* stackTrace, LogType type, bool mainThread)
    {
        Current()->entries.push_back({message, stackTrace, type, mainThread});
    }

    static void Printer(LogType type, const char* format, va_list arguments)
    {
        Current()->printed.push_back({type, format, Format(format, arguments)});
    }
};

// For tests outside a LogTest fixture: the engine log's entries while it lives, printing nothing.
struct ScopedLogCapture : LogCapture
{
    ScopedLogCapture()
    {
        Current() = this;
        SetConsolePrintHook(&LogCapture::ConsoleHook);
        GetCallbackRegistry().logMessage.Register(&LogCapture::Callback);
    }
    // Leaves printers, the preprocess callback and the stack trace type alone, so a test that
    // changes them outside LogTest has to restore them itself.
    ~ScopedLogCapture()
    {
        GetCallbackRegistry().logMessage.Unregister(&LogCapture::Callback);
        SetConsolePrintHook(nullptr);
        Current() = nullptr;
    }
};

class LogTest : public testing::Test
{
protected:
    void SetUp() override
    {
        LogCapture::Current() = &m_Capture;
        SetConsolePrintHook(&LogCapture::ConsoleHook);
        GetCallbackRegistry().logMessage.Register(&LogCapture::Callback);
    }
    // Runs after a failed ASSERT as well, so settings changed by a failing test do not leak into
    // the next.
    void TearDown() override
    {
        GetCallbackRegistry().logMessage.Unregister(&LogCapture::Callback);
        SetConsolePrintHook(nullptr);
        SetLogPreprocessCallback(nullptr);
        SetStackTraceLogType(kStackTraceLogNone);
        CleanupLogPrinters();
        LogCapture::Current() = nullptr;
    }
    std::vector<std::string> ConsoleTexts() const
    {
        std::vector<std::string> texts;
        for (const LogCapture::ConsoleLine& line : m_Capture.console)
            texts.push_back(line.text);
        return texts;
    }

    LogCapture m_Capture;
};
