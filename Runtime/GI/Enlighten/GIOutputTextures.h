#pragma once

#include <cstdint>

class Cubemap;
class String;
class Texture2D;

// The engine textures the GI code makes: hidden, with private pixel data
// filled with zero bytes and uploaded. The caller owns the result.

// A width x height texture without mip chain, one image; lightmapFormat is
// stored as m_LightmapFormat (2 = RGBM). Null, with the texture's error
// logged, when the store cannot be made.
Texture2D* CreateGIOutputTexture2D(int32_t width, int32_t height, int32_t textureFormat,
                                   int32_t lightmapFormat, const String& name);

// A size x size cubemap named "Orvel GI cubemap", six faces, filter mode 2;
// flags 1 gives a mip chain. Null when the cubemap refuses the size (it must
// be a power of two) or the format.
Cubemap* CreateGICubemap(int32_t size, int32_t textureFormat, int32_t lightmapFormat, uint32_t flags);
