/*
 * Passes the function's name to CallUnbuilt and ignores all its arguments.
 */
#include "Runtime/Camera/ForwardRendering.h"

#include "Runtime/Player/UnbuiltSubsystemCalls.h"

void RenderForwardObjects(RenderLoopState&, RenderItemList&, bool, bool, const ActiveLights&, bool, uint32_t)
{
    CallUnbuilt("RenderForwardObjects");
}
