#pragma once

#include "Runtime/Graphics/Device/TextureID.h"

#include <cstdint>

// The texture a shader samples where its property holds none, one per texture
// dimension (2 two-dimensional, 3 volume, 4 cube, 5 any). The built-in
// texture assets install theirs when they are made; until then, and for
// other dimensions, the answer is no texture.
TextureID GetBuiltinDefaultTexture(int32_t dimension);
void SetBuiltinDefaultTexture(int32_t dimension, TextureID texture);
