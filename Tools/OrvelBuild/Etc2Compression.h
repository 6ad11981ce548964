#pragma once

#include <array>
#include <cstdint>

// An ETC2 RGBA8 block encoder for the importer, built on the block builder
// of the serialized-file writer: EAC alpha (the base, multiplier and table
// that fit the block's alpha best), then an ETC colour block in
// differential mode (individual mode where the halves differ too much), one
// colour per half and the table that fits each half best. Plain and
// deterministic rather than close to optimal.

// texels: the 4x4 block's RGBA, row by row (texels[(y * 4 + x) * 4 + c]).
std::array<uint8_t, 16> CompressEtc2Rgba8Block(const std::array<uint8_t, 64>& texels);
