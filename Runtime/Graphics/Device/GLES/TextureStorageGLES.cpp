#include "Runtime/Graphics/Device/GLES/TextureStorageGLES.h"

#include "Runtime/Graphics/Device/GLES/GLEnumTablesGLES.h"

#include <algorithm>
#include <bit>

namespace
{
int32_t MinimumMipSize(int32_t row, const GLFormatRecord& record, int32_t dimension)
{
    switch (row)
    {
    case 39:
    case 40:
    case 43:
    case 44:
        return 16; // PVRTC 2 bits per pixel
    case 41:
    case 42:
    case 45:
    case 46:
        return dimension == 2 ? 8 : 16; // PVRTC 4 bits per pixel
    default:
        return (record.flags & kGLFormatBlock4) != 0 ? 4 : 1;
    }
}
} // namespace

int32_t FullMipChainLength(int32_t width, int32_t height, int32_t depth)
{
    const uint32_t largest = static_cast<uint32_t>(std::max({width, height, depth, 1}));
    return static_cast<int32_t>(std::bit_width(largest));
}

int32_t TextureStorageLevels(int32_t row, const GLFormatRecord& record, int32_t dimension, int32_t mipCount,
                             int32_t width, int32_t height, int32_t depth)
{
    const int32_t requested = std::clamp(mipCount, 1, FullMipChainLength(width, height, depth));
    if (requested < 2)
        return requested;
    const int32_t minimum = MinimumMipSize(row, record, dimension);
    // The levels below the format's smallest side; a volume's depth has no
    // such limit, so it must not lengthen the tail (it would drop real levels).
    const int32_t tail = FullMipChainLength(minimum, minimum, 1);
    return tail > requested ? 1 : requested - tail + 1;
}
