#pragma once

#include "Platform/Calvex/Calvex.h"

namespace OrvelEngine
{
// What a coroutine yields to wait. The scheduler tells the kinds apart by
// class: seconds of game time, the next fixed step, the end of the frame,
// an asynchronous operation; any other wait instruction, FrameWaitInstruction
// among them, resumes the coroutine on the next frame.
class WaitInstruction : public calvex::MObject
{
    CALVEX_CLASS(WaitInstruction, calvex::MObject);
};

class WaitForSeconds : public WaitInstruction
{
    CALVEX_CLASS(WaitForSeconds, WaitInstruction);
    void Ctor(float seconds) { m_Seconds = seconds; }
    float m_Seconds;
};

class WaitForFixedUpdate : public WaitInstruction
{
    CALVEX_CLASS(WaitForFixedUpdate, WaitInstruction);
};

class WaitForEndOfFrame : public WaitInstruction
{
    CALVEX_CLASS(WaitForEndOfFrame, WaitInstruction);
};

class FrameWaitInstruction : public WaitInstruction
{
    CALVEX_CLASS(FrameWaitInstruction, WaitInstruction);
};
} // namespace OrvelEngine
