#pragma once

#include <string>

// Inputs of the script-field fuzz target: its pass byte, then the fields of the field tests' all-kinds
// script as the engine's write pass stores them, byte-swapped by their type tree for the swapped passes.
// The style field holds the style the UI sample's scene stores (named "laid out", font "Sans", margins 4,
// padding 2, black text on the texture "White"), one seed per pass:
// script-fields-ui-style-{stream,swapped,safe,safe-swapped}. Starts and stops the builder's engine;
// false when it does not start or a seed is not written.
bool WriteUIStyleScriptFieldSeeds(const std::string& folder);
