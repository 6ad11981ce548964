#pragma once

#include <string>
#include <vector>

// The Legacy sample's check, worked out from its manifest alone. Each game
// object with an Animation component plays the manifest's clip (its
// "m_Animation") from the scene's load, at game time 0; the PoseLogger lines
// of the player's log ("legacy frame F NAME time T x X y Y z Z active A") must
// show, at frame F, the clip's position curves evaluated as cubic Hermite
// segments at the frame's game time T, wrapped into the clip's length for a
// looping clip (wrap mode 2), within 1e-5; and the first child, if any,
// active exactly while the clip's "m_IsActive" curve has |value| > 0.001.
// An object of culling type 1 keeps its stored position up to and including
// the frame the camera's CameraMover moves the camera (it is not seen before)
// and from the next frame follows the curve at the same global time. Every
// animated object must log every frame from 1 to the last one logged, its
// game times never decreasing.
// Report lines go to report; false when anything differs or fails.
bool CheckLegacySample(const std::string& manifest, const std::string& log, std::vector<std::string>& report);
