/*
 * Answers device queries with text from platform functions, through one shared Device that is made
 * on first use.
 */
#include "Platform/AppKitLinux/Device.h"

#include "Platform/Services/DeviceInfo.h"

namespace appkit
{
namespace
{
std::string OrEmpty(const char* text)
{
    // Building a std::string from a null pointer is undefined, so null becomes empty text.
    return text != nullptr ? text : "";
}
} // namespace

Device& Device::Current()
{
    static Device s_Device;
    return s_Device;
}

std::string Device::GetName() const
{
    return OrEmpty(OrvelDeviceName());
}

std::string Device::GetSystemName() const
{
    return OrEmpty(OrvelSystemName());
}

std::string Device::GetSystemVersion() const
{
    return OrEmpty(OrvelSystemVersion());
}

std::string Device::GetModel() const
{
    return OrEmpty(OrvelDeviceModel());
}
} // namespace appkit
