#pragma once

#include "Runtime/Core/Logging/ConsolePrint.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <string>

// Collects (and keeps off the console) what the engine prints while it is
// alive. One capture at a time.
class ConsoleCapture
{
public:
    ConsoleCapture()
    {
        Buffer().clear();
        SetConsolePrintHook(&Collect);
    }
    ~ConsoleCapture() { SetConsolePrintHook(nullptr); }

    std::string Text()
    {
        std::lock_guard<std::mutex> lock(Lock());
        return Buffer();
    }

private:
    static std::string& Buffer()
    {
        static std::string text;
        return text;
    }
    static std::mutex& Lock()
    {
        static std::mutex mutex;
        return mutex;
    }
    static int Collect(int32_t, const char* format, va_list arguments)
    {
        char line[4096];
        vsnprintf(line, sizeof(line), format, arguments);
        std::lock_guard<std::mutex> lock(Lock());
        Buffer() += line;
        return 0;
    }
};
