#pragma once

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
// answers true, and marks the displays-updated event pending.
void IPhoneUpdateDisplayList(DisplayAvailableQuery displayAvailable);
// Empty until the first update.
const std::vector<const appkit::Screen*>& GetEngineDisplayList();
