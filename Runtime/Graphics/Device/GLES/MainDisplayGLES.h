#pragma once

#include <cstdint>

namespace appkit
{
class GLESContext;
}

// What the OpenGL ES device needs of the shell's main display: its master
// context, the framebuffer over the display's screen buffer on that context,
// and how a finished frame is presented. The shell installs it before the
// device is created and keeps it alive while the device runs. Until the
// shell's surface code installs one, the device falls back to the context
// current at creation with framebuffer 0 and presents by flushing.
struct MainDisplayGLES
{
    appkit::GLESContext* context = nullptr;
    uint32_t framebuffer = 0;
    // Called by PresentFrame with `user`; null presents nothing.
    void (*present)(void* user) = nullptr;
    void* user = nullptr;
};

void SetMainDisplayGLES(const MainDisplayGLES* display);
// Null when none is installed.
const MainDisplayGLES* GetMainDisplayGLES();
