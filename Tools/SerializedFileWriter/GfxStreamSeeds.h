#pragma once

#include <cstdint>
#include <vector>

// Command streams the threaded device client writes for one frame of the
// calls a sample's frame makes (states, targets, clears, matrices, buffers
// and draws, batches, shader values, names, immediate mode, a dynamic
// vertex-buffer chunk), over a recording back end. Each seed starts with one
// byte choosing the form the command-stream fuzz target reads: 0 the main
// stream, 1 a recorded display list (the same calls recorded, ending with
// its end command).
std::vector<uint8_t> MakeGfxMainStreamSeed();
std::vector<uint8_t> MakeGfxDisplayListSeed();
