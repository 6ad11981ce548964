#pragma once

#include "Platform/Calvex/Calvex.h"

#include <cstdint>

// What scripts may know of the device they run on: its system, processor,
// memory, graphics device, name and model. A fact the system does not give is
// the empty string (the processor type: "UNKNOWN"); the graphics facts are
// those of the running device, defaults before one starts.
namespace OrvelEngine
{
class SystemInfo : public calvex::MObject
{
    CALVEX_CLASS(SystemInfo, calvex::MObject);
    // "<system name> <system version>".
    static calvex::Ref<calvex::String> get_operatingSystem();
    static calvex::Ref<calvex::String> get_processorType();
    // Physical memory in megabytes.
    static int32_t get_systemMemorySize();
    static calvex::Ref<calvex::String> get_graphicsDeviceVersion();
    static int32_t get_graphicsShaderLevel();
    static calvex::Ref<calvex::String> get_deviceName();
    static calvex::Ref<calvex::String> get_deviceModel();
    // 1, a handheld device, on every device.
    static int32_t get_deviceType();
};
} // namespace OrvelEngine
