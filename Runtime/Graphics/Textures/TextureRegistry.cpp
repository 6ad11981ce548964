#include "Runtime/Graphics/Textures/TextureRegistry.h"

#include <map>
#include <mutex>

namespace
{
struct Registry
{
    std::mutex mutex;
    std::map<int32_t, Texture*> textures;
};

Registry& TheRegistry()
{
    static Registry s_Registry;
    return s_Registry;
}
} // namespace

void RegisterTexture(TextureID id, Texture* texture)
{
    if (!id.IsValid() || texture == nullptr)
        return;
    Registry& registry = TheRegistry();
    std::lock_guard<std::mutex> lock(registry.mutex);
    registry.textures[id.m_ID] = texture;
}

void UnregisterTexture(TextureID id, const Texture* texture)
{
    Registry& registry = TheRegistry();
    std::lock_guard<std::mutex> lock(registry.mutex);
    const auto found = registry.textures.find(id.m_ID);
    // Only the texture itself leaves: an ID handed out again belongs to its new owner.
    if (found != registry.textures.end() && found->second == texture)
        registry.textures.erase(found);
}

Texture* FindRegisteredTexture(TextureID id)
{
    Registry& registry = TheRegistry();
    std::lock_guard<std::mutex> lock(registry.mutex);
    const auto found = registry.textures.find(id.m_ID);
    return found != registry.textures.end() ? found->second : nullptr;
}
