#include "Runtime/Graphics/Textures/TextureRegistry.h"

#include <gtest/gtest.h>

namespace
{
TEST(TextureRegistry, AnIdHandedOutAgainStaysWithItsNewTextureWhenTheOldOneLeaves)
{
    // Never dereferenced: the registry only keeps the addresses.
    auto* first = reinterpret_cast<Texture*>(0x1000);
    auto* second = reinterpret_cast<Texture*>(0x2000);
    const TextureID id(0x7FFF0001);
    RegisterTexture(id, first);
    EXPECT_EQ(FindRegisteredTexture(id), first);
    RegisterTexture(id, second);
    UnregisterTexture(id, first);
    EXPECT_EQ(FindRegisteredTexture(id), second);
    UnregisterTexture(id, second);
    EXPECT_EQ(FindRegisteredTexture(id), nullptr);
    RegisterTexture(TextureID(), first);
    EXPECT_EQ(FindRegisteredTexture(TextureID()), nullptr) << "no texture is registered under ID 0";
}
} // namespace
