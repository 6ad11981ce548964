#include "Runtime/GI/Enlighten/AtlasedSystem.h"

#include "Platform/LightingKitLinux/KitMemory.h"
#include "Runtime/GI/Enlighten/EnlightenRuntimeManager.h"
#include "Runtime/GI/Enlighten/OrvelGPUTextureUpdater.h"

#include <gtest/gtest.h>

namespace
{
// Without a runtime manager no system has an atlas entry: its textures
// still exist, writing nowhere.
TEST(AtlasedSystemTest, WithoutAnAtlasTheTextureIsMadeWithANullDestination)
{
    ASSERT_EQ(GetRuntimeManager(), nullptr);
    lkit::SystemCreateInfo info;
    auto* system = new AtlasedSystem(info);
    ASSERT_NE(system, nullptr);
    for (int32_t index : {0, 1, 4})
    {
        lkit::IGpuTexture* texture = system->CreateOutputTexture(index, lkit::kTextureKindIrradianceRGBM);
        ASSERT_NE(texture, nullptr) << index;
        EXPECT_EQ(system->GetOutputTexture(index), texture);
        auto* updater = static_cast<OrvelGPUTextureUpdater*>(texture->GetUpdater());
        EXPECT_EQ(updater->GetDestination(), nullptr);
        EXPECT_EQ(updater->GetRowPitch(), 0);
        EXPECT_EQ(updater->GetOutputIndex(), index);
        EXPECT_EQ(updater->GetFormatTag(), 5);
        EXPECT_TRUE(updater->IsKind(lkit::kTextureKindIrradianceRGBM));
    }
    EXPECT_EQ(system->CreateOutputTexture(5, 6), nullptr);
    EXPECT_EQ(system->CreateOutputTexture(-1, 6), nullptr);
    EXPECT_EQ(system->GetAtlasRecord(), nullptr);
    // Committing clears the flags it finds, with no record to mark.
    system->SetOutputUpdated(0);
    system->SetOutputUpdated(3);
    system->CommitOutput();
    EXPECT_FALSE(system->IsOutputUpdated(0));
    EXPECT_FALSE(system->IsOutputUpdated(3));
    // The kit destroys its systems in place and frees them through its memory.
    system->~AtlasedSystem();
    lkit::AlignedFree(system, "CpuSystem");
}
} // namespace
