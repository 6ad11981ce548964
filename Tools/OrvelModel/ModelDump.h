#pragma once

#include "Scripts/CharacterModel/Runtime/PuppetData.h"

#include <cstdint>
#include <string>
#include <vector>

// A loaded model as text, one record field per line and nested records indented by two spaces: what
// orvel-model dump prints and its golden file holds. Floats print as %g, arrays in brackets.
std::vector<std::string> DumpModel(const calvex::Ref<Puppet::PuppetData>& data, int32_t version);
