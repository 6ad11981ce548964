#include "Runtime/Audio/sound/SoundGuards.h"

#include "Platform/ElapsedTime.h"
#include "Runtime/Core/Logging/LogString.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Core/Utilities/Format.h"

#include <cstdio>
#include <cstdlib>

namespace
{
constexpr double kLoopTimeoutSeconds = 15.0;
} // namespace

void CheckIsMainThread(const char* function)
{
    if (Thread::CurrentThreadIsMainThread())
        return;
    std::string message = Format("Function %s may only be called from main thread!", function);
    // The log may go to a file: the reason the program stops is printed as well.
    std::fprintf(stderr, "%s\n", message.c_str());
    ORVEL_LOG_ERROR(message.c_str());
    // Audio state is main-thread only: going on would corrupt it, so stop where the fault is.
    __builtin_trap();
}

void CheckLoopTimeout(double startTime, const char* file, int line)
{
    if (GetElapsedSeconds() - startTime <= kLoopTimeoutSeconds)
        return;
    std::string message = Format("Stuck in loop at %s line %d", file, line);
    std::fprintf(stderr, "%s\n", message.c_str());
    ORVEL_LOG_ERROR(message.c_str());
    std::exit(1);
}

LoopWatchdog::LoopWatchdog() : m_Start(GetElapsedSeconds())
{
}

void LoopWatchdog::Check(int line) const
{
    CheckLoopTimeout(m_Start, "Runtime/Audio/sound/SoundManager", line);
}
