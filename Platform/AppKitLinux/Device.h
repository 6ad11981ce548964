#pragma once

#include <cstdint>
#include <string>

namespace appkit
{
// The device the application runs on: names and versions from the platform's
// device facts, and whether orientation changes are being reported.
class Device
{
public:
    static Device& Current();

    std::string GetName() const;
    std::string GetSystemName() const;
    std::string GetSystemVersion() const;
    std::string GetModel() const;

    bool IsGeneratingDeviceOrientationNotifications() const { return m_GeneratingOrientation; }
    void BeginGeneratingDeviceOrientationNotifications() { m_GeneratingOrientation = true; }
    void EndGeneratingDeviceOrientationNotifications() { m_GeneratingOrientation = false; }

    // 0 a phone, 1 a tablet.
    int32_t userInterfaceIdiom = 0;

private:
    bool m_GeneratingOrientation = false;
};
} // namespace appkit
