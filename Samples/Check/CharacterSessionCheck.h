#pragma once

#include <string>

// The CharacterModel sample's character session (Samples/check-character-model-session.sh) against what
// the log and the input script say must have happened, worked out without the character library:
// - audio: each voice the character logged ("Sound of GROUP: NAME", then the session probe's speech line
//   of its key with its frame F and message) is its description's WAV on both sides of the --audio-wav
//   output, from sample 1470 x F (raised in an update or at start) or 1470 x (F + 1) (in the render
//   message), F counted from 0, until its end or the next voice, within 1e-6; silence (1e-6) elsewhere;
// - face and tilt: the probe's "face X Y at T tilt A B C at U" lines, frame by frame, are the face
//   direction point and the tilt filter stepped at the logged clocks from the finger's view point (the
//   input script's touches located on the character's x-z plane through the orthographic camera, screen
//   size WIDTH x HEIGHT) and from its accelerometer lines (x, y read as -y, x on a landscape screen, as
//   the shell turns them to the content's orientation), within 1e-5; the first face step only records
//   its clock and the first filter step weighs 0.5; the face is back at (0, 0) within 1e-3 at the end.
// Prints what it checked; false with the first problems in report.
bool CheckCharacterSession(const std::string& manifest, const std::string& description,
                           const std::string& input, const std::string& log, const std::string& wav,
                           int width, int height, std::string& report);
