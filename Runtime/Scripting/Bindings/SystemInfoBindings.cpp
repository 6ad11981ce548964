/*
 * Answers the managed SystemInfo's questions about the device, its system and its graphics. The
 * functions ask the platform layer or the graphics capabilities on each call and make a new
 * managed string for a text answer, so nothing is cached here. Texts that come as string objects
 * are converted directly, while those that come as C pointers go through TextOrEmpty.
 */
#include "Platform/Services/DeviceInfo.h"
#include "Runtime/Graphics/DeviceSupport/GraphicsCaps.h"
#include "Runtime/Mono/ScriptingStrings.h"
#include "Runtime/Platform/iOS/SystemInformation.h"
#include "Runtime/Scripting/Bindings/BindingRegistration.h"
#include "Runtime/Scripting/Bindings/ScriptingInterfaceBindings.h"

namespace
{
// A fact the system could not give is the empty string.
ScriptingStringPtr TextOrEmpty(const char* text)
{
    return NewScriptingString(text != nullptr ? text : "");
}

ScriptingStringPtr OperatingSystem()
{
    return NewScriptingString(GetOperatingSystemString().c_str());
}

ScriptingStringPtr ProcessorType()
{
    return NewScriptingString(GetProcessorTypeString().c_str());
}

ScriptingStringPtr GraphicsDeviceVersion()
{
    return NewScriptingString(GetGraphicsCaps().deviceVersionString.c_str());
}

int32_t GraphicsShaderLevel()
{
    return GetGraphicsCaps().shaderLevel;
}

ScriptingStringPtr DeviceName()
{
    // The device services give a plain C pointer, which can be null, hence TextOrEmpty here and in
    // DeviceModel.
    return TextOrEmpty(OrvelDeviceName());
}

ScriptingStringPtr DeviceModel()
{
    return TextOrEmpty(OrvelDeviceModel());
}

// Every device this player runs on counts as a handheld.
int32_t DeviceType()
{
    return 1;
}
} // namespace

void RegisterSystemInfoBindings()
{
    RegisterBinding("OrvelEngine.SystemInfo::get_operatingSystem", &OperatingSystem);
    RegisterBinding("OrvelEngine.SystemInfo::get_processorType", &ProcessorType);
    // Bound straight to the native function: its result needs no conversion, so there is no
    // wrapper above.
    RegisterBinding("OrvelEngine.SystemInfo::get_systemMemorySize", &GetPhysicalMemoryMB);
    RegisterBinding("OrvelEngine.SystemInfo::get_graphicsDeviceVersion", &GraphicsDeviceVersion);
    RegisterBinding("OrvelEngine.SystemInfo::get_graphicsShaderLevel", &GraphicsShaderLevel);
    RegisterBinding("OrvelEngine.SystemInfo::get_deviceName", &DeviceName);
    RegisterBinding("OrvelEngine.SystemInfo::get_deviceModel", &DeviceModel);
    RegisterBinding("OrvelEngine.SystemInfo::get_deviceType", &DeviceType);
}
