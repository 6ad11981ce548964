/*
 * Answers script queries about the device by forwarding each one to an engine function. A query
 * runs from the static method through the file-local slot for the same fact and back. Nothing is
 * cached here, so each call asks the engine again.
 */
#include "Scripts/EngineAPI/Platform/SystemInfo.h"

#include "Scripts/EngineAPI/Core/InternalCallSlot.h"

using calvex::Ref;
using calvex::String;
using calvex::MA::Public;
using calvex::MA::Static;

namespace OrvelEngine
{
namespace
{
// Each slot pairs a C++ signature with a text key. The compiler cannot compare the two, so a
// change to a key or to a return type must be matched on the engine's side.
InternalCall<String*()> s_GetOperatingSystem{"OrvelEngine.SystemInfo::get_operatingSystem()"};
InternalCall<String*()> s_GetProcessorType{"OrvelEngine.SystemInfo::get_processorType()"};
InternalCall<int32_t()> s_GetSystemMemorySize{"OrvelEngine.SystemInfo::get_systemMemorySize()"};
InternalCall<String*()> s_GetGraphicsDeviceVersion{"OrvelEngine.SystemInfo::get_graphicsDeviceVersion()"};
InternalCall<int32_t()> s_GetGraphicsShaderLevel{"OrvelEngine.SystemInfo::get_graphicsShaderLevel()"};
InternalCall<String*()> s_GetDeviceName{"OrvelEngine.SystemInfo::get_deviceName()"};
InternalCall<String*()> s_GetDeviceModel{"OrvelEngine.SystemInfo::get_deviceModel()"};
InternalCall<int32_t()> s_GetDeviceType{"OrvelEngine.SystemInfo::get_deviceType()"};
} // namespace

// A new query needs three matching parts: a slot above, a static method below and an entry here
// under the name scripts use.
void SystemInfo::Reflect(calvex::ClassBuilder<SystemInfo>& r)
{
    using S = SystemInfo;
    r.Method("get_operatingSystem", &S::get_operatingSystem, Public | Static);
    r.Method("get_processorType", &S::get_processorType, Public | Static);
    r.Method("get_systemMemorySize", &S::get_systemMemorySize, Public | Static);
    r.Method("get_graphicsDeviceVersion", &S::get_graphicsDeviceVersion, Public | Static);
    r.Method("get_graphicsShaderLevel", &S::get_graphicsShaderLevel, Public | Static);
    r.Method("get_deviceName", &S::get_deviceName, Public | Static);
    r.Method("get_deviceModel", &S::get_deviceModel, Public | Static);
    r.Method("get_deviceType", &S::get_deviceType, Public | Static);
}

// The engine hands back a raw String pointer, which is wrapped in a Ref at once; the other text
// queries do the same.
Ref<String> SystemInfo::get_operatingSystem()
{
    return Ref<String>(s_GetOperatingSystem());
}

Ref<String> SystemInfo::get_processorType()
{
    return Ref<String>(s_GetProcessorType());
}

int32_t SystemInfo::get_systemMemorySize()
{
    return s_GetSystemMemorySize();
}

Ref<String> SystemInfo::get_graphicsDeviceVersion()
{
    return Ref<String>(s_GetGraphicsDeviceVersion());
}

int32_t SystemInfo::get_graphicsShaderLevel()
{
    return s_GetGraphicsShaderLevel();
}

Ref<String> SystemInfo::get_deviceName()
{
    return Ref<String>(s_GetDeviceName());
}

Ref<String> SystemInfo::get_deviceModel()
{
    return Ref<String>(s_GetDeviceModel());
}

// The device type travels as a plain integer, so no cast is needed.
int32_t SystemInfo::get_deviceType()
{
    return s_GetDeviceType();
}
} // namespace OrvelEngine
