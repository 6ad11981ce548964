#pragma once

namespace appkit
{
class Backend;
}

// The shell's Metal side: once the back end made a Metal device, the engine
// asks the shell for it, for the framework bundle, for the main display's
// command queue (made once from the device) and for the screen size.
// ReleaseMetalShell drops the queue and the calls.
void InstallMetalShell(appkit::Backend& backend);
void ReleaseMetalShell();
