#pragma once

#include <cstdint>
#include <vector>

// Block compression of RGBA32 images for the importer: DXT5 through
// stb_dxt, ETC2 RGBA8 by `CompressEtc2Rgba8Block`, the ASTC formats through the ASTC codec library. Blocks
// are laid out as the engine's decoders read them (rows of blocks in the image's own row order, edge texels
// repeated into partial blocks). Single-threaded, so equal pixels always give equal blocks.

// Whether the format is one of the compressed formats compressed here.
bool CanCompressTextureFormat(int32_t format);
// The image (rowBytes = width * 4) compressed into the format's blocks,
// empty when the codec refuses it.
std::vector<uint8_t> CompressTextureImage(const uint8_t* rgba, int32_t width, int32_t height, int32_t format);
