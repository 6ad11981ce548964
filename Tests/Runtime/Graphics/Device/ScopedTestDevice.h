#pragma once

#include "Tests/Runtime/Graphics/Device/RecordingDeviceFactory.h"

// A recording device of the given renderer made current for a scope; the
// previous current device comes back afterwards. With a log, every call
// from outside is recorded there.
class ScopedTestDevice
{
public:
    explicit ScopedTestDevice(int32_t renderer, GfxLogWriter* log = nullptr)
        : m_Previous(PeekGfxDevice()), m_Device(CreateTestRecordingDevice(renderer, 0, log))
    {
        SetGfxDevice(m_Device);
    }
    ~ScopedTestDevice()
    {
        SetGfxDevice(m_Previous);
        OrvelDelete(m_Device, kMemGfxDevice);
    }
    ScopedTestDevice(const ScopedTestDevice&) = delete;
    ScopedTestDevice& operator=(const ScopedTestDevice&) = delete;

    GfxDevice& Device() { return *m_Device; }

private:
    GfxDevice* m_Previous;
    GfxDevice* m_Device;
};
