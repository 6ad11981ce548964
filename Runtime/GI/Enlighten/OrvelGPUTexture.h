#pragma once

#include "Platform/LightingKitLinux/GpuTexture.h"

class OrvelGPUTextureUpdater;

// One output texture of a system as the kit sees it: only a holder of its
// updater, which it owns. Made through the kit's aligned allocation; Release
// releases the updater, then destroys and frees the texture.
class OrvelGPUTexture final : public lkit::IGpuTexture
{
public:
    static OrvelGPUTexture* Create(OrvelGPUTextureUpdater* updater);
    explicit OrvelGPUTexture(OrvelGPUTextureUpdater* updater) : m_Updater(updater) {}
    ~OrvelGPUTexture() override = default;

    void Release() override;
    lkit::IGpuTextureUpdater* GetUpdater() override;

private:
    OrvelGPUTextureUpdater* m_Updater = nullptr;
};
