#include "Runtime/GI/Enlighten/OrvelGPUTexture.h"

#include "Platform/LightingKitLinux/KitMemory.h"
#include "Runtime/GI/Enlighten/OrvelGPUTextureUpdater.h"

#include <new>

OrvelGPUTexture* OrvelGPUTexture::Create(OrvelGPUTextureUpdater* updater)
{
    void* memory = lkit::AlignedMalloc(sizeof(OrvelGPUTexture), alignof(OrvelGPUTexture), "OrvelGPUTexture");
    if (memory == nullptr)
        return nullptr;
    return new (memory) OrvelGPUTexture(updater);
}

void OrvelGPUTexture::Release()
{
    if (m_Updater != nullptr)
        m_Updater->Release();
    m_Updater = nullptr;
    this->~OrvelGPUTexture();
    lkit::AlignedFree(this, "OrvelGPUTexture this");
}

lkit::IGpuTextureUpdater* OrvelGPUTexture::GetUpdater()
{
    return m_Updater;
}
