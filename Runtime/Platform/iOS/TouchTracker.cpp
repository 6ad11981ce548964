#include "Runtime/Platform/iOS/TouchTracker.h"

namespace
{
uint32_t s_FrameCounter = 0;
} // namespace

void InitTouchInput()
{
    s_FrameCounter = 1;
}

void ShutdownTouchInput()
{
    s_FrameCounter = 0;
}

void ProcessTouchesForFrame()
{
    ++s_FrameCounter;
}

uint32_t GetTouchFrameCounter()
{
    return s_FrameCounter;
}
