#pragma once

#include <cstdint>

// Where a system's solved output goes. The host answers a texture per output
// index; its updater names the memory the kit writes RGBM texels into and
// the row pitch. The kit writes only while committing a finished update, on
// the thread that calls IUpdateManager::Update.
namespace lkit
{
class IGpuTextureUpdater
{
public:
    virtual void Release() = 0;
    virtual ~IGpuTextureUpdater() = default;
    virtual void* GetDestination() = 0;
    virtual int32_t GetRowPitch() = 0;
    virtual int32_t GetMemoryFlags() = 0;
    virtual bool IsCpuWritable() = 0;
    virtual void OnBeginUpdate() = 0;
    virtual void OnEndUpdate() = 0;
    virtual void OnDeviceLost() = 0;
    virtual void OnDeviceRestored() = 0;
    virtual bool IsKind(int32_t kind) = 0;
};

class IGpuTexture
{
public:
    virtual void Release() = 0;
    virtual ~IGpuTexture() = default;
    virtual IGpuTextureUpdater* GetUpdater() = 0;
};

class IGpuTextureAllocator
{
public:
    virtual ~IGpuTextureAllocator() = default;
    virtual IGpuTexture* CreateIrradianceTexture(int32_t width, int32_t height) = 0;
    virtual IGpuTexture* CreateDirectionalTexture(int32_t width, int32_t height) = 0;
    virtual IGpuTexture* CreateEnvironmentTexture(int32_t size) = 0;
    virtual IGpuTexture* CreateDynamicCubemap(int32_t size) = 0;
    virtual IGpuTexture* CreateProbeTexture(int32_t width, int32_t height) = 0;
};

// Output index 0 is the RGBM irradiance; the texture kind the kit asks with.
constexpr int32_t kOutputIrradiance = 0;
constexpr int32_t kOutputCount = 5;
constexpr int32_t kTextureKindIrradianceRGBM = 6;
} // namespace lkit
