#pragma once

#include <cstdint>

// Times any behaviour was attached to or detached from its managers so far, that is became active and
// enabled or stopped being so (main thread): who keeps those states knows by it whether they may be out
// of date.
uint32_t GetBehaviourActivationCount();
