/*
 * Keeps the OpenGL ES call table by address, so the table must outlive its installation.
 */
#include "Runtime/Platform/iOS/DisplaySurfaceCallsGLES.h"

namespace
{
const DisplaySurfaceCallsGLES* s_Calls = nullptr;
}

void SetDisplaySurfaceCallsGLES(const DisplaySurfaceCallsGLES* calls)
{
    s_Calls = calls;
}

const DisplaySurfaceCallsGLES* GetDisplaySurfaceCallsGLES()
{
    return s_Calls;
}
