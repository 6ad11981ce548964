#pragma once

#include <cstdint>

// The two guards of the audio code. CheckIsMainThread: a call from any other
// thread than the engine's main thread logs "Function %s may only be called
// from main thread!" with the function's text and stops the program.
// CheckLoopTimeout: a loop still running 15 seconds after `startTime`
// (GetElapsedSeconds) prints and logs "Stuck in loop at %s line %d" and exits
// with status 1.
void CheckIsMainThread(const char* function);
void CheckLoopTimeout(double startTime, const char* file, int line);

// Records the loop's start; each iteration then calls Check.
class LoopWatchdog
{
public:
    LoopWatchdog();
    void Check(int line) const;

private:
    double m_Start;
};
