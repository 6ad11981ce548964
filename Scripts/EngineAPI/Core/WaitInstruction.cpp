/*
 * Describes the coroutine wait classes to the reflection layer, where most have nothing to list
 * because their class alone says what to wait for.
 */
#include "Scripts/EngineAPI/Core/WaitInstruction.h"

namespace OrvelEngine
{
void WaitInstruction::Reflect(calvex::ClassBuilder<WaitInstruction>&)
{
}

void WaitForSeconds::Reflect(calvex::ClassBuilder<WaitForSeconds>& r)
{
    // The waiting time is the only value these classes carry; the constructor below fills it.
    r.Field("m_Seconds", &WaitForSeconds::m_Seconds, calvex::FA::Private);
    r.Method(".ctor", &WaitForSeconds::Ctor);
}

void WaitForFixedUpdate::Reflect(calvex::ClassBuilder<WaitForFixedUpdate>&)
{
}

void WaitForEndOfFrame::Reflect(calvex::ClassBuilder<WaitForEndOfFrame>&)
{
}

void FrameWaitInstruction::Reflect(calvex::ClassBuilder<FrameWaitInstruction>&)
{
}
} // namespace OrvelEngine
