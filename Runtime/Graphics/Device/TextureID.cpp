/*
 * Counts up atomically, so concurrent callers get different IDs.
 */
#include "Runtime/Graphics/Device/TextureID.h"

#include <atomic>

static std::atomic<int32_t> s_LastTextureID{0};

TextureID CreateTextureID()
{
    return TextureID(s_LastTextureID.fetch_add(1, std::memory_order_relaxed) + 1);
}
