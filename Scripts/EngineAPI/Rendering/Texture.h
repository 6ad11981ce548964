#pragma once

#include "Scripts/EngineAPI/EngineAPI.h"

// The base of every texture as scripts see it: its size and the sampler
// settings every kind shares. Each call reaches the native texture of this
// object; a destroyed texture raises.
namespace OrvelEngine
{
class Texture : public Object
{
    CALVEX_CLASS(Texture, Object);

public:
    int32_t get_width();
    int32_t get_height();
    void set_filterMode(int32_t mode);
    void set_anisoLevel(int32_t level);
    // The bare internal-call wrappers beside the members above; each shares its member's call slot.
    static int32_t Internal_GetWidth(calvex::Ref<Texture> texture);
    static int32_t Internal_GetHeight(calvex::Ref<Texture> texture);
};
} // namespace OrvelEngine
