#pragma once

// The frame's skinning of skinned renderers as the player loop drives it,
// once a frame before the cameras render on a valid device. The skinned
// renderer installs it at class initialisation; with nothing installed the
// step does nothing. Main thread.
using PlayerSkinningStep = void (*)();

// Null uninstalls.
void SetPlayerSkinningStep(PlayerSkinningStep step);
PlayerSkinningStep GetPlayerSkinningStep();
