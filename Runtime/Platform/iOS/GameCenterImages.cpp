/*
 * Makes textures through the installed factory and answers null without one. Each function reads
 * the pointer once and uses that copy, so a change in between cannot turn it null after the check.
 */
#include "Runtime/Platform/iOS/GameCenterImages.h"

#include <atomic>

namespace
{
constexpr int32_t kUserImageSize = 76;
std::atomic<const GameCenterTextureFactory*> s_Factory{nullptr};
} // namespace

void SetGameCenterTextureFactory(const GameCenterTextureFactory* factory)
{
    // Pairs with the acquire loads: a thread that sees the pointer also sees the function pointers
    // written to the factory before it was installed.
    s_Factory.store(factory, std::memory_order_release);
}

ScriptingObjectPtr CreateBlankUserImage()
{
    const GameCenterTextureFactory* factory = s_Factory.load(std::memory_order_acquire);
    return factory != nullptr ? factory->createBlank(kUserImageSize, kUserImageSize) : nullptr;
}

ScriptingObjectPtr TextureFromImage(const appkit::GameKit::Photo& image)
{
    const GameCenterTextureFactory* factory = s_Factory.load(std::memory_order_acquire);
    if (factory == nullptr)
        return nullptr;
    return factory->fromPNG(image.width, image.height, image.png.data(), image.png.size());
}

ScriptingObjectPtr TextureFromGameKitPhoto(const std::optional<appkit::GameKit::Photo>& photo)
{
    return photo ? TextureFromImage(*photo) : CreateBlankUserImage();
}

bool HasGameCenterTextureFactory()
{
    return s_Factory.load(std::memory_order_acquire) != nullptr;
}
