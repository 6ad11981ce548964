#pragma once

// Installs what the player asks of this platform layer (PlayerPlatformHooks):
// the iOS screen manager, the pending shell events and the touch input; and
// the keyboard hide of a single scene activation; and the delivery of
// game-centre answers to scripts. The engine start-up of the
// entry points runs it; it stays installed.
void InstallPlayerPlatformHooksIPhone();
