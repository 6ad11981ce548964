#pragma once

#include <cstdint>
#include <vector>

namespace appkit
{
class Screen;
}

// The engine's list of displays: the connected screens the shell can render
// to, in the order of the screen list. The shell rebuilds it whenever a
// screen joins or leaves; scripts hear of the change at the next player-loop
// pass (the pending displays-updated event). Main thread only.

// The shell's answer whether it keeps a display for the screen.
using DisplayAvailableQuery = bool (*)(const appkit::Screen& screen);

// Rebuilds the list from the connected screens for which `displayAvailable`
// answers true, hands the scripts' Display class the new handles (when the
// scripts are loaded) and marks the displays-updated event pending.
void IPhoneUpdateDisplayList(DisplayAvailableQuery displayAvailable);
// Empty until the first update.
const std::vector<const appkit::Screen*>& GetEngineDisplayList();

// A display's handle as scripts hold it: its screen's address. Handle 0 is
// the first display of the list, the one scripts know before any update.
std::vector<intptr_t> GetEngineDisplayHandles();
// The pixel size of the drawing surface the shell keeps for the display of
// that handle; 0 x 0 for a handle of no listed display or without a shell.
void GetDisplaySurfaceSize(intptr_t handle, int32_t* width, int32_t* height);
