#pragma once

#include "Tools/CharacterModelWriter/ModelRecords.h"

#include <string>
#include <vector>

// What the CharacterModel sample's ModelProbe logs for the model a description makes, worked out from the
// writer's records, never the character library: "model: version V canvas W x H", one line per parameter
// ("model: parameter ID min A max B default C"), and per part its line and one per deformer and drawable
// with its entry count (one entry per key combination); then the error the half-cut file gives
// ("model: cut: MESSAGE"). Numbers print as %g does.
std::vector<std::string> CharacterModelSummary(const PuppetWriter::PuppetData& data);
