#include "Runtime/Lighting/ShadowCache.h"

#include "Runtime/Graphics/Textures/RenderBufferManager.h"

const ShadowCache::Entry* ShadowCache::Find(int32_t lightID) const
{
    for (const Entry& entry : m_Entries)
        if (entry.lightID == lightID)
            return &entry;
    return nullptr;
}

void ShadowCache::Insert(int32_t lightID, RenderTexture* texture, const ShadowMapData& data)
{
    if (Find(lightID) == nullptr)
    {
        m_Entries.push_back(Entry{lightID, texture, data});
        return;
    }
    // The first map of the light stays; a second one would never be found,
    // so it goes back to the pool now rather than at Clear.
    RenderBufferManager* pool = GetRenderBufferManager();
    if (texture != nullptr && pool != nullptr)
        pool->ReleaseTempBuffer(texture);
}

void ShadowCache::Clear()
{
    // A camera's cache is emptied after each of its frames; an empty one
    // touches no pool, so a camera deleted on the batch-delete thread does
    // not read the main thread's pool.
    if (m_Entries.empty())
        return;
    RenderBufferManager* pool = GetRenderBufferManager();
    for (const Entry& entry : m_Entries)
        if (entry.texture != nullptr && pool != nullptr)
            pool->ReleaseTempBuffer(entry.texture);
    m_Entries.clear();
}
