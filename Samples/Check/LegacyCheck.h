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
// game times never decreasing. An object a Legacy.Dancer script plays (its
// Animation does not play automatically) is checked by the script's lines
// instead: the events of its first clip in the frames the state crosses them
// (from 0 at frame 1, at the logged game-time steps, reversed from the script's
// reverse frame; exactly before its cross-fade frame, then what the fade-out
// may still fire), the state lines' times, speeds and lengths, and the
// out-of-bounds answer for state index 2.
// Report lines go to report; false when anything differs or fails.
bool CheckLegacySample(const std::string& manifest, const std::string& log, std::vector<std::string>& report);
