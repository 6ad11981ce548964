#pragma once

// The frame's skinning of skinned renderers as the player loop drives it,
// once a frame before the cameras render on a valid device. The skinned
// renderer installs it at class initialisation; the loop also reports the
// step's name to the unbuilt-call recorder, so the order stays testable.
// With nothing installed the step only reports. Main thread.
using PlayerSkinningStep = void (*)();

// Null uninstalls.
void SetPlayerSkinningStep(PlayerSkinningStep step);
PlayerSkinningStep GetPlayerSkinningStep();
