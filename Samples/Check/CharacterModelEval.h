#pragma once

#include <string>
#include <vector>

// The CharacterModel sample's evaluation lines worked out without the character library: the ModelProbe's
// fields read from the sample's manifest (its table of frames, parameters and values, the drawables it
// watches, one part and its opacity), the model from its description by the model writer's reader, and
// each frame by the character model reference. At frames 2, 10 and 20 the probe logs per watched drawable
// "model: frame F drawable ID order O opacity P available 0|1 points X Y ..." and then "model: frame F draws
// ID ..." (the ids the draw pass received, in order); values to 6 significant digits.
// False with the reason when the manifest or the description cannot be read.
bool CharacterModelEvalLines(const std::string& manifest, const std::string& description,
                             std::vector<std::string>& lines, std::string& error);

// The frames at which the probe logs.
inline constexpr int kCharacterModelLogFrames[] = {2, 10, 20};
