/*
 * Holds the installed display as a borrowed pointer; the latest call replaces it.
 */
#include "Runtime/Graphics/Device/GLES/MainDisplayGLES.h"

namespace
{
const MainDisplayGLES* s_Display = nullptr;
}

void SetMainDisplayGLES(const MainDisplayGLES* display)
{
    s_Display = display;
}

const MainDisplayGLES* GetMainDisplayGLES()
{
    return s_Display;
}
