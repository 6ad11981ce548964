#pragma once

namespace appkit
{
class Backend;
}

// The shell's Metal side: once the back end made a Metal device, the engine
// asks the shell for it, for the framework bundle, for the main display's
// command queue (made once from the device) and for the screen size. The
// view's Metal layer hands a drawable out at each frame start (with a depth
// texture of its size) and the shell presents it on the frame's command
// buffer. ReleaseMetalShell drops the layer, the queue and the calls.
void InstallMetalShell(appkit::Backend& backend);
void ReleaseMetalShell();
