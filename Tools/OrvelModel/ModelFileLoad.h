#pragma once

#include "Scripts/CharacterModel/Runtime/PuppetData.h"
#include "Scripts/CharacterModel/Runtime/PuppetModel.h"

#include <cstdint>
#include <string>
#include <vector>

// A model file's bytes loaded by the character library as a game loads them: scripting is started without a
// scene (the engine's API, the library's assembly and the tool's, once per process) and the bytes go through
// PuppetModel.Load. data is null when the load failed; then error holds the raised error ("Class: message")
// or, for a load that only set flags, is empty and errorFlags says why. model is the model loaded into.
struct LoadedModel
{
    calvex::Ref<Puppet::PuppetModel> model;
    calvex::Ref<Puppet::PuppetData> data;
    int32_t version = 0;
    int32_t errorFlags = 0;
    std::string error;
};

LoadedModel LoadModelFile(const std::vector<uint8_t>& bytes);

// The largest file the tool reads: a model of the writer's largest description is far smaller.
constexpr int64_t kMaxModelFileBytes = 256 << 20;

// A model file's bytes; false with the reason when it cannot be read or is larger than kMaxModelFileBytes.
bool ReadModelBytes(const std::string& path, std::vector<uint8_t>& bytes, std::string& error);
