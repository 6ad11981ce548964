#include "Runtime/Graphics/Device/GfxDevice.h"

#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Player/UnbuiltSubsystemCalls.h"

namespace
{
GfxDevice* s_Device = nullptr;
} // namespace

void GfxDevice::BeginFrame()
{
    m_InsideFrame = true;
    CallUnbuilt("GfxDevice::BeginFrame");
}

void GfxDevice::EndFrame()
{
    m_InsideFrame = false;
    CallUnbuilt("GfxDevice::EndFrame");
}

void GfxDevice::PresentFrame()
{
    ++m_PresentCount;
    CallUnbuilt("GfxDevice::PresentFrame");
}

void GfxDevice::ResetFrameStats()
{
    CallUnbuilt("GfxDevice::ResetFrameStats");
}

void GfxDevice::BeginStatsTiming()
{
    CallUnbuilt("GfxDevice::BeginStatsTiming");
}

void GfxDevice::SetAsyncUploadSettings(int32_t, int32_t)
{
    CallUnbuilt("GfxDevice::SetAsyncUploadSettings");
}

void GfxDevice::Flush()
{
    CallUnbuilt("GfxDevice::Flush");
}

void GfxDevice::ExecuteGeometryJobs()
{
    CallUnbuilt("GfxDevice::ExecuteGeometryJobs");
}

void GfxDevice::SetActiveDisplay(int32_t)
{
    CallUnbuilt("GfxDevice::SetActiveDisplay");
}

bool InitializeGfxDevice()
{
    if (s_Device == nullptr)
        s_Device = OrvelNew<GfxDevice>(kMemGfxDevice);
    return true;
}

void DestroyGfxDevice()
{
    OrvelDelete(s_Device, kMemGfxDevice);
    s_Device = nullptr;
}

bool HasGfxDevice()
{
    return s_Device != nullptr;
}

GfxDevice& GetGfxDevice()
{
    return *s_Device;
}
