#pragma once

#include "Platform/LightingKitLinux/GpuTexture.h"

// The kit's texture allocator as the runtime manager hands it over. It
// answers null to every request, so the kit takes the textures each system
// makes in AtlasedSystem::CreateOutputTexture.
class OrvelGPUTextureAllocator final : public lkit::IGpuTextureAllocator
{
public:
    lkit::IGpuTexture* CreateIrradianceTexture(int32_t, int32_t) override { return nullptr; }
    lkit::IGpuTexture* CreateDirectionalTexture(int32_t, int32_t) override { return nullptr; }
    lkit::IGpuTexture* CreateEnvironmentTexture(int32_t) override { return nullptr; }
    // Answers null like the others: the kit would get no texture of it, so
    // making one would only leak it.
    lkit::IGpuTexture* CreateDynamicCubemap(int32_t) override { return nullptr; }
    lkit::IGpuTexture* CreateProbeTexture(int32_t, int32_t) override { return nullptr; }
};
