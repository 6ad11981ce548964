// Feeds texture uploads with a random kind, format, size, level count, data
// and sub-rectangle to the Metal device over our Metal layer, as a texture's
// description and pixels from an asset file reach it. The layer must see no
// faulty use (a validation report traps) and nothing may be read or written
// out of bounds. Input: u8 kind (0 2D, 1 cube, 2 3D, 3 sub-rectangle of a
// 64 x 64 RGBA32 texture), u8 format, u16 width, u16 height, u8 depth, u8
// level count, u16 x, u16 y, u16 sub width, u16 sub height, u8 level (17 bytes), then
// the pixel bytes.
#include "Platform/MetalLinux/CommandQueue.h"
#include "Platform/MetalLinux/Device.h"
#include "Platform/MetalLinux/Validation.h"
#include "Runtime/Graphics/Device/Metal/GfxDeviceMetal.h"
#include "Runtime/Platform/iOS/ShellGraphicsMetal.h"
#include "Tests/Fuzz/FuzzSupport.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace
{
mtl::Device* s_Device = nullptr;
mtl::CommandQueue* s_Queue = nullptr;
GfxDeviceMetal* s_Gfx = nullptr;

template <class T> T Read(const uint8_t*& at)
{
    T value;
    std::memcpy(&value, at, sizeof(T));
    at += sizeof(T);
    return value;
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    StartQuietFuzzing();
    mtl::SetValidationHandler([](const std::string&) { __builtin_trap(); });
    s_Device = mtl::CreateSystemDefaultDevice();
    s_Queue = s_Device->NewCommandQueue();
    MetalShellCalls calls;
    calls.metalDevice = [] { return s_Device; };
    calls.mainDisplayCommandQueue = [] { return s_Queue; };
    SetMetalShellCalls(calls);
    s_Gfx = static_cast<GfxDeviceMetal*>(CreateGfxDeviceMetal());
    return s_Gfx != nullptr ? 0 : 1;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    constexpr size_t kHeader = 17;
    if (size < kHeader)
        return 0;
    const uint8_t* at = data;
    const auto kind = Read<uint8_t>(at);
    const auto format = Read<uint8_t>(at);
    const auto width = Read<uint16_t>(at);
    const auto height = Read<uint16_t>(at);
    const auto depth = Read<uint8_t>(at);
    const auto levels = Read<uint8_t>(at);
    const auto x = Read<uint16_t>(at);
    const auto y = Read<uint16_t>(at);
    const auto subWidth = Read<uint16_t>(at);
    const auto subHeight = Read<uint16_t>(at);
    const auto level = Read<uint8_t>(at);
    // An exact copy, so a read past the pixels is caught.
    const std::vector<uint8_t> pixels(at, data + size);
    const auto bytes = int32_t(pixels.size());
    const TextureID id(1);
    switch (kind % 4)
    {
    case 0:
        s_Gfx->UploadTexture2D(id, 2, pixels.data(), bytes, width, height, format, levels, 0, 0, 0);
        break;
    case 1:
        s_Gfx->UploadTextureCube(id, pixels.data(), bytes, bytes / 6, width, format, levels, 0, 0);
        break;
    case 2:
        s_Gfx->UploadTexture3D(id, pixels.data(), bytes, width, height, depth, format, levels, 0);
        break;
    default:
    {
        const std::vector<uint8_t> base(64 * 64 * 4 * 2, 0);
        s_Gfx->UploadTexture2D(id, 2, base.data(), int32_t(base.size()), 64, 64, 4, 7, 0, 0, 0);
        s_Gfx->UploadTextureSubData2D(id, pixels.data(), bytes, level, int16_t(x), int16_t(y),
                                      int16_t(subWidth), int16_t(subHeight), format, 0);
        break;
    }
    }
    s_Gfx->DeleteTexture(id);
    return 0;
}
