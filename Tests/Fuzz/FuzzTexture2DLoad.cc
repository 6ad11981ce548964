// Reads arbitrary bytes as a stored Texture2D object (the native read pass,
// or the byte-swapped one when the first byte is odd), then runs its
// after-load upload on a recording device that samples no compressed format
// and no side that is not a power of two, so that padding, scaling and
// software decoding all run. The first byte also picks the device's largest
// texture side.
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/Core/Callbacks/InitializeAndCleanup.h"
#include "Runtime/Graphics/Device/CurrentGfxDevice.h"
#include "Runtime/Graphics/Device/Recording/RecordingGfxDevice.h"
#include "Runtime/Graphics/DeviceSupport/GraphicsCaps.h"
#include "Runtime/Graphics/Textures/Texture2D.h"
#include "Runtime/Player/ObjectRegistryStartup.h"
#include "Runtime/Startup/EngineStartupTables.h"
#include "Runtime/Transfer/BinaryStreamReader.h"
#include "Runtime/Transfer/MemoryCacheReader.h"
#include "Tests/Fuzz/FuzzSupport.h"

#include <cstddef>
#include <cstdint>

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
    GetGraphicsCaps().npotSupport = 0;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    GetGraphicsCaps().maxTextureSize = 1 << (data[0] >> 4);
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    bytes.assign(data + 1, data + size);
    Texture2D* texture = CreateTexture2DObject();
    MemoryCacheReader source(bytes);
    if ((data[0] & 1) != 0)
    {
        SwappedBinaryStreamReader reader;
        reader.GetCachedReader().Start(&source, 0, bytes.size());
        texture->VirtualTransferSwappedRead(reader);
        reader.GetCachedReader().End();
    }
    else
    {
        BinaryStreamReader reader;
        reader.GetCachedReader().Start(&source, 0, bytes.size());
        texture->VirtualTransferRead(reader);
        reader.GetCachedReader().End();
    }
    texture->AfterLoadThreaded();
    texture->AfterLoad(0);
    DestroyObjectInstance(texture);
    return 0;
}
