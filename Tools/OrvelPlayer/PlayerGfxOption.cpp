#include "Tools/OrvelPlayer/PlayerGfxOption.h"

#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Graphics/Device/GfxDeviceSetup.h"
#include "Runtime/Graphics/Device/Recording/RecordingGfxDevice.h"

PlayerGfxOption::PlayerGfxOption(const std::string& api, int32_t width, int32_t height, bool logging)
    : m_API(api), m_Width(width), m_Height(height), m_Logging(logging)
{
    SetGfxDeviceFactory(&PlayerGfxOption::Create, this);
}

PlayerGfxOption::~PlayerGfxOption()
{
    SetGfxDeviceFactory(nullptr, nullptr);
}

bool PlayerGfxOption::GetLogText(std::string& text, std::string& error) const
{
    return GfxLogToText(m_Log.GetBytes(), text, error);
}

GfxDevice* PlayerGfxOption::Create(int32_t renderer, int32_t level, void* user)
{
    auto* self = static_cast<PlayerGfxOption*>(user);
    if (self->m_API != "recording")
        return nullptr;
    RecordingGfxDevice::Options options;
    options.renderer = renderer;
    options.width = self->m_Width;
    options.height = self->m_Height;
    options.log = self->m_Logging ? &self->m_Log : nullptr;
    auto* device = OrvelNew<RecordingGfxDevice>(kMemGfxDevice, options);
    if (device != nullptr && level > 0 && !device->Init(level))
    {
        OrvelDelete(device, kMemGfxDevice);
        return nullptr;
    }
    return device;
}
