#pragma once

#include "Runtime/Lighting/ShadowMapRendering.h"

#include <cstdint>
#include <deque>

class RenderTexture;

// One camera's shadow maps of the frame, by light instance ID, so a second
// forward call of the camera (the transparent list, a deferred path's
// leftovers) samples the maps the first one drew. Entries stay in place until
// Clear. Owned by its camera. Main thread.
class ShadowCache
{
public:
    struct Entry
    {
        int32_t lightID = 0;
        RenderTexture* texture = nullptr;
        ShadowMapData data;
    };

    ShadowCache() = default;
    ~ShadowCache() { Clear(); }
    ShadowCache(const ShadowCache&) = delete;
    ShadowCache& operator=(const ShadowCache&) = delete;

    // Null when the light has no entry.
    const Entry* Find(int32_t lightID) const;
    // The texture belongs to the cache from here on. A light already cached
    // keeps its first entry; the texture goes back to the pool at once.
    void Insert(int32_t lightID, RenderTexture* texture, const ShadowMapData& data);
    // Every texture back to the temporary pool; the cache is empty.
    void Clear();
    bool IsEmpty() const { return m_Entries.empty(); }

private:
    std::deque<Entry> m_Entries;
};
