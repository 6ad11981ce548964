// Loads arbitrary bytes as an image file into a texture (PNG after 0x89,
// JPEG after 0xFF, the missing-image picture otherwise) on a recording
// device, then applies it. Images whose header names a side above 2048 are
// skipped here only, so that the sanitizer's memory limit holds; the engine
// itself takes sides up to 16384. libpng and libjpeg print their own
// warnings and errors on stderr (libFuzzer's -close_fd_mask=2 hides them).
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/Core/Callbacks/InitializeAndCleanup.h"
#include "Runtime/Graphics/Device/CurrentGfxDevice.h"
#include "Runtime/Graphics/Device/Recording/RecordingGfxDevice.h"
#include "Runtime/Graphics/Image/JpegDecoder.h"
#include "Runtime/Graphics/Image/PngDecoder.h"
#include "Runtime/Graphics/Textures/ImageFileLoading.h"
#include "Runtime/Graphics/Textures/Texture2D.h"
#include "Runtime/Player/ObjectRegistryStartup.h"
#include "Runtime/Startup/EngineStartupTables.h"
#include "Tests/Fuzz/FuzzSupport.h"

#include <cstddef>
#include <cstdint>

namespace
{
constexpr int32_t kLargestFuzzedSide = 2048;

template <typename Decoder> bool HeaderFits(const uint8_t* data, size_t size)
{
    Decoder decoder;
    ImageMemorySource source{data, size};
    SetDecoderMemorySource(decoder, source);
    return decoder.GetWidth() <= kLargestFuzzedSide && decoder.GetHeight() <= kLargestFuzzedSide;
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    StartQuietFuzzing();
    InstallEngineStartupTables();
    ExecuteInitializations();
    InitializeObjectRegistry();
    SetUpObjectClasses();
    InitializeObjectClasses();
    PostInitializeObjectClasses();
    SetGfxDevice(OrvelNew<RecordingGfxDevice>(kMemGfxDevice, RecordingGfxDevice::Options{}));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 0 && ((data[0] == 0x89 && !HeaderFits<PngDecoder>(data, size)) ||
                     (data[0] == 0xFF && !HeaderFits<JpegDecoder>(data, size))))
        return 0;
    Texture2D* texture = CreateTexture2DObject();
    LoadImageAndApply(*texture, data, size, size > 1 && (data[size - 1] & 1) != 0, false);
    DestroyObjectInstance(texture);
    return 0;
}
