/*
 * Keeps one default texture per dimension number from 0 to 5; other numbers read as TextureID()
 * and are ignored on set.
 */
#include "Runtime/Graphics/DeviceSupport/BuiltinDefaultTextures.h"

namespace
{
constexpr int32_t kDimensionCount = 6;
// Initialized at compile time, so static constructors elsewhere can already use it.
constinit TextureID s_DefaultTextures[kDimensionCount];

bool IsDimension(int32_t dimension)
{
    return dimension >= 0 && dimension < kDimensionCount;
}
} // namespace

TextureID GetBuiltinDefaultTexture(int32_t dimension)
{
    return IsDimension(dimension) ? s_DefaultTextures[dimension] : TextureID();
}

void SetBuiltinDefaultTexture(int32_t dimension, TextureID texture)
{
    if (IsDimension(dimension))
        s_DefaultTextures[dimension] = texture;
}
