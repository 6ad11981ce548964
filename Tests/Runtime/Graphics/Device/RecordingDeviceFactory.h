#pragma once

#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Graphics/Device/CurrentGfxDevice.h"
#include "Runtime/Graphics/Device/Recording/RecordingGfxDevice.h"

// The device factory of tests: a recording device for every renderer,
// initialised at the level asked for, logging into the GfxLogWriter passed
// as user data (none when null).
inline GfxDevice* CreateTestRecordingDevice(int32_t renderer, int32_t level, void* log)
{
    RecordingGfxDevice::Options options;
    options.renderer = renderer;
    options.width = 64;
    options.height = 32;
    options.log = static_cast<GfxLogWriter*>(log);
    auto* device = OrvelNew<RecordingGfxDevice>(kMemGfxDevice, options);
    if (device != nullptr && level > 0 && !device->Init(level))
    {
        OrvelDelete(device, kMemGfxDevice);
        return nullptr;
    }
    return device;
}
