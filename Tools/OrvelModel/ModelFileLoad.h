#pragma once

#include "Scripts/CharacterModel/Runtime/PuppetData.h"

#include <cstdint>
#include <string>
#include <vector>

// A model file's bytes loaded by the character library as a game loads them: scripting is started without a
// scene (the engine's API and the library's assembly, once per process) and the bytes go through
// PuppetModel.Load. data is null when the load failed; then error holds the raised error ("Class: message")
// or, for a load that only set flags, is empty and errorFlags says why.
struct LoadedModel
{
    calvex::Ref<Puppet::PuppetData> data;
    int32_t version = 0;
    int32_t errorFlags = 0;
    std::string error;
};

LoadedModel LoadModelFile(const std::vector<uint8_t>& bytes);
