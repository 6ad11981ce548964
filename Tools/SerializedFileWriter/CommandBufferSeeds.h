#pragma once

#include <cstdint>
#include <vector>

// Command-buffer streams the recorder writes, for the command-buffer fuzz
// target: the event-10 inversion (a temporary acquired, the target blitted
// into it and back, released), global values with clears and render-target
// lists, draws with a plugin event and shadow-map sampling, and draws whose
// property sheets put a value at the end of their data and one 4 bytes past
// it (the second must be refused). Targets are
// named by built-in type and temporary name only, since instance IDs differ
// from run to run.
std::vector<uint8_t> MakeCommandBufferInvertSeed();
std::vector<uint8_t> MakeCommandBufferGlobalsSeed();
std::vector<uint8_t> MakeCommandBufferDrawsSeed();
std::vector<uint8_t> MakeCommandBufferSheetEdgeSeed();
