#include "Runtime/GI/Enlighten/OrvelGPUTextureUpdater.h"

#include "Platform/LightingKitLinux/KitMemory.h"

#include <new>

OrvelGPUTextureUpdater* OrvelGPUTextureUpdater::Create(int32_t textureKind, int32_t rowPitch,
                                                       void* destination, int32_t width, int32_t height,
                                                       int32_t colorSpace, int32_t formatTag,
                                                       int32_t outputIndex)
{
    void* memory = lkit::AlignedMalloc(sizeof(OrvelGPUTextureUpdater), alignof(OrvelGPUTextureUpdater),
                                       "OrvelGPUTextureUpdater");
    if (memory == nullptr)
        return nullptr;
    return new (memory) OrvelGPUTextureUpdater(textureKind, rowPitch, destination, width, height, colorSpace,
                                               formatTag, outputIndex);
}

OrvelGPUTextureUpdater::OrvelGPUTextureUpdater(int32_t textureKind, int32_t rowPitch, void* destination,
                                               int32_t width, int32_t height, int32_t colorSpace,
                                               int32_t formatTag, int32_t outputIndex)
    : m_TextureKind(textureKind), m_RowPitch(rowPitch), m_Width(width), m_Height(height),
      m_Destination(destination), m_ColorSpace(colorSpace), m_FormatTag(formatTag), m_OutputIndex(outputIndex)
{
}

void OrvelGPUTextureUpdater::Release()
{
    this->~OrvelGPUTextureUpdater();
    lkit::AlignedFree(this, "OrvelGPUTextureUpdater this");
}
