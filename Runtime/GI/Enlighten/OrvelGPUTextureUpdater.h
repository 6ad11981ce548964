#pragma once

#include "Platform/LightingKitLinux/GpuTexture.h"

#include <cstdint>

// Tells the kit where a system's output goes: the address of the system's
// first texel inside the atlas texture's pixel memory and the atlas's row
// pitch. A null destination (no atlas entry) makes the kit skip the output.
// The kit writes RGBM texels there when it commits a finished update.
class OrvelGPUTextureUpdater final : public lkit::IGpuTextureUpdater
{
public:
    // The texture format tag every updater carries.
    static constexpr int32_t kFormatTag = 5;

    // Made through the kit's aligned allocation; Release destroys and frees it.
    static OrvelGPUTextureUpdater* Create(int32_t textureKind, int32_t rowPitch, void* destination,
                                          int32_t width, int32_t height, int32_t colorSpace,
                                          int32_t formatTag, int32_t outputIndex);
    OrvelGPUTextureUpdater(int32_t textureKind, int32_t rowPitch, void* destination, int32_t width,
                           int32_t height, int32_t colorSpace, int32_t formatTag, int32_t outputIndex);
    ~OrvelGPUTextureUpdater() override = default;

    void Release() override;
    void* GetDestination() override { return m_Destination; }
    int32_t GetRowPitch() override { return m_RowPitch; }
    int32_t GetMemoryFlags() override { return 0; }
    bool IsCpuWritable() override { return true; }
    void OnBeginUpdate() override {}
    void OnEndUpdate() override {}
    void OnDeviceLost() override {}
    void OnDeviceRestored() override {}
    bool IsKind(int32_t kind) override { return kind == m_TextureKind; }

    int32_t GetWidth() const { return m_Width; }
    int32_t GetHeight() const { return m_Height; }
    int32_t GetColorSpace() const { return m_ColorSpace; }
    int32_t GetFormatTag() const { return m_FormatTag; }
    int32_t GetOutputIndex() const { return m_OutputIndex; }

private:
    int32_t m_TextureKind = 0;
    int32_t m_RowPitch = 0;
    int32_t m_Width = 0;
    int32_t m_Height = 0;
    void* m_Destination = nullptr;
    int32_t m_ColorSpace = 0;
    int32_t m_FormatTag = kFormatTag;
    int32_t m_OutputIndex = 0;
};
