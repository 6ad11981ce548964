#pragma once

#include "Samples/Check/CharacterTimeline.h"

#include <string>
#include <vector>

// The Character sample's check of a player log against the timeline worked
// out from the manifest (CharacterTimeline.h). Each character's
// Character.Jumper lines ("animator state frame F NAME time T dt D full H
// short S normalized N length L", every frame from 1) give the frames' delta
// times; each character's state information must show the timeline's current
// base-layer state (both hashes exactly, normalized time and length within
// 1e-3) and the first character with bone objects must log, every frame,
// every transform below it ("animator bone frame F NAME PATH px py pz rx ry
// rz rw") at the timeline's pose within 1e-3 (a rotation or its negation). A
// line the check cannot read, a frame logged twice or missing, or a value
// not finite is refused with "LOG:LINE: reason". Report lines go to report;
// false when anything differs or fails.
bool CheckCharacterLog(const std::string& manifest, const std::string& log, std::vector<std::string>& report);

// The lines the sample's scripts would log for the timeline of these delta
// times, for every character, in the order the player logs them; a test feeds
// them (whole or damaged) back to CheckCharacterLog.
std::vector<std::string> CharacterLogLines(const CharacterSample& sample,
                                           const std::vector<double>& deltaTimes);

// Checks the PNG frames "frame-NNNNN.png" of folder: in each, the centres of
// every character's head and right-hand quads (placed by the figure
// orvel-scene-assets --character writes, posed by the timeline of that frame
// from the log's delta times, projected by the scene's orthographic camera;
// another camera is refused) show the character's material colour within 2
// per channel. The optimized character is posed like the first one: both
// share the avatar, so the first one's rest transforms stand for its bones.
bool CheckCharacterPixels(const std::string& manifest, const std::string& log, const std::string& folder,
                          std::vector<std::string>& report);
