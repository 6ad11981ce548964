/*
 * Keeps one process-wide map from device texture ID to texture object. Changes take the lock
 * exclusively, while lookups share it and can run side by side. The map holds plain pointers and
 * never deletes a texture, so an entry must be removed before its texture dies.
 */
#include "Runtime/Graphics/Textures/TextureRegistry.h"

#include <map>
#include <mutex>
#include <shared_mutex>

namespace
{
struct Registry
{
    std::shared_mutex mutex;
    std::map<int32_t, Texture*> textures;
};

Registry& TheRegistry()
{
    // Constructed on first use, which C++ makes thread-safe and independent of static
    // initialisation order in other files.
    static Registry s_Registry;
    return s_Registry;
}
} // namespace

void TextureRegistry::Add(TextureID id, Texture* texture)
{
    if (!id.IsValid() || texture == nullptr)
        return;
    Registry& registry = TheRegistry();
    std::unique_lock lock(registry.mutex);
    registry.textures.emplace(id.m_ID, texture);
}

bool TextureRegistry::Remove(TextureID id)
{
    Registry& registry = TheRegistry();
    std::unique_lock lock(registry.mutex);
    return registry.textures.erase(id.m_ID) != 0;
}

void TextureRegistry::RemoveIfOwned(TextureID id, const Texture* texture)
{
    Registry& registry = TheRegistry();
    std::unique_lock lock(registry.mutex);
    const auto found = registry.textures.find(id.m_ID);
    if (found != registry.textures.end() && found->second == texture)
        registry.textures.erase(found);
}

Texture* TextureRegistry::Find(TextureID id)
{
    Registry& registry = TheRegistry();
    // The lock covers the lookup alone; the caller must keep the returned texture alive while
    // using it.
    std::shared_lock lock(registry.mutex);
    const auto found = registry.textures.find(id.m_ID);
    return found != registry.textures.end() ? found->second : nullptr;
}

void TextureRegistry::Clear()
{
    Registry& registry = TheRegistry();
    std::unique_lock lock(registry.mutex);
    registry.textures.clear();
}
