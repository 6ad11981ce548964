#pragma once

#include <atomic>

// The shell's process-wide flags. Main thread only, no locks, except the two
// the present callback reads, which runs on the render worker when the
// device is threaded.
struct ShellState
{
    // Back to the state at start-up.
    void Reset()
    {
        engineReady = false;
        inactive = false;
        suppressPresent = false;
        startedOnce = false;
        graphicsInitialised = false;
        engineQuit = false;
    }

    // Set when the game view is first shown; until then lifecycle handlers
    // leave the engine alone.
    bool engineReady = false;
    // Resigned active, or the engine quit: the display link does not repaint
    // and nothing is presented.
    std::atomic<bool> inactive{false};
    // The shell renders a frame outside the display link: nothing is presented.
    std::atomic<bool> suppressPresent{false};
    // The first activation scheduled the engine's graphics start.
    bool startedOnce = false;
    // The graphics device exists; surfaces may be rebuilt from now on.
    bool graphicsInitialised = false;
    // The engine has shut itself down after a quit: no engine call follows.
    bool engineQuit = false;
};

ShellState& GetShellState();
