#pragma once

#include <array>
#include <cstdint>

// An ETC2 RGBA8 block encoder for the importer, built on the block builder
// of the serialized-file writer: EAC alpha (the base, multiplier and table
// that fit the block's alpha best), then the ETC2 colour block of whichever
// mode keeps the block best once decoded: individual or differential halves
// side by side or stacked, planar, T or H. Deterministic.

// texels: the 4x4 block's RGBA, row by row (texels[(y * 4 + x) * 4 + c]).
std::array<uint8_t, 16> CompressEtc2Rgba8Block(const std::array<uint8_t, 64>& texels);
