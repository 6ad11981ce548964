#pragma once

class ScreenManager;

// What the player's start-up, loop and shutdown ask of the engine's platform
// layer: making the platform's screen manager, raising the shell events
// recorded since the last pass, and releasing touch input at shutdown. The
// engine's iOS layer installs it (InstallPlayerPlatformHooksIPhone, run by its
// engine start-up); without it no screen manager is made and there are no
// shell events and no touch input.
struct PlayerPlatformHooks
{
    ScreenManager* (*makeScreenManager)();
    void (*raisePendingShellEvents)();
    // The touch tracker reset and cleared, the device-orientation notifications stopped.
    void (*shutdownTouchInput)();
    // The hardware report, sent once the graphics are up and released at shutdown.
    void (*sendHardwareReport)();
    void (*releaseHardwareReport)();
};

void SetPlayerPlatformHooks(const PlayerPlatformHooks* hooks);
// Null until installed.
const PlayerPlatformHooks* GetPlayerPlatformHooks();
