#include "Tools/OrvelPlayer/PlayerGfxOption.h"

#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Graphics/Device/GLES/DisplaySurfacesGLES.h"
#include "Runtime/Graphics/Device/GLES/GfxDeviceGLES.h"
#include "Runtime/Graphics/Device/Metal/GfxDeviceMetal.h"
#include "Runtime/Graphics/Device/Recording/LoggingGfxDevice.h"
#include "Runtime/Graphics/Device/Recording/RecordingGfxDevice.h"
#include "Runtime/Graphics/Device/Setup/GfxDeviceSetup.h"
#include "Runtime/Graphics/DeviceSupport/GraphicsCaps.h"
#include "Runtime/Graphics/DeviceSupport/TextureFormat.h"

PlayerGfxOption::PlayerGfxOption(const std::string& api, int32_t width, int32_t height, bool logging,
                                 bool threaded)
    : m_API(api), m_Width(width), m_Height(height), m_Logging(logging)
{
    SetGfxDeviceFactory(&PlayerGfxOption::Create, this);
    SetGfxDeviceThreadedStartup(threaded);
}

PlayerGfxOption::~PlayerGfxOption()
{
    SetGfxDeviceThreadedStartup(false);
    SetGfxDeviceFactory(nullptr, nullptr);
}

bool PlayerGfxOption::GetLogText(std::string& text, std::string& error) const
{
    return GfxLogToText(m_Log.GetBytes(), text, error);
}

GfxDevice* PlayerGfxOption::LogMetalDevice()
{
    // The Metal device lives in system memory and goes its own way.
    GfxDevice* metal = CreateGfxDeviceMetal();
    if (metal == nullptr)
        return nullptr;
    m_MadeLog = true;
    return OrvelNew<LoggingGfxDevice>(kMemGfxDevice, metal, m_Log,
                                      [](GfxDevice* inner)
                                      { DestroyGfxDeviceMetal(static_cast<GfxDeviceMetal*>(inner)); });
}

GfxDevice* PlayerGfxOption::Create(int32_t renderer, int32_t level, void* user)
{
    auto* self = static_cast<PlayerGfxOption*>(user);
    const bool recording = self->m_API == "recording";
    const bool metal = !recording && renderer == kGfxRendererMetal;
    // Without a log the OpenGL ES and Metal devices are made the usual way.
    if (!recording && (!self->m_Logging || (level <= 0 && !metal)))
        return nullptr;
    if (metal)
        return self->LogMetalDevice();
    GfxThreadableDevice* device = nullptr;
    GfxDeviceGLES* gles = nullptr;
    if (recording)
    {
        RecordingGfxDevice::Options options;
        options.renderer = renderer;
        options.width = self->m_Width;
        options.height = self->m_Height;
        device = OrvelNew<RecordingGfxDevice>(kMemGfxDevice, options);
        // The engine's calls should match those it makes on the OpenGL ES
        // device, so the capabilities that shape them are those of a
        // baseline OpenGL ES 3.0 device: 2048-texel sides, volume textures,
        // no 16-bit normalized single-channel textures.
        GraphicsCaps& caps = GetGraphicsCaps();
        caps.maxTextureSize = 2048;
        caps.has3DTextures = true;
        caps.supportsTextureFormat[kTexFormatR16] = false;
        // Which sub-programs load and run follows the context an OpenGL ES
        // device of that level would report (ES 2.0 or ES 3.0).
        caps.isGLES = true;
        caps.gles.level = level;
        caps.gles.majorVersion = level == 1 ? 2 : 3;
        caps.gles.minorVersion = 0;
        caps.gles.apiTags[0] = level == 1 ? "gles " : "gles3 ";
        caps.gles.apiTagCount = 1;
        InstallRecordingProgramMaker();
    }
    else
    {
        device = gles = OrvelNew<GfxDeviceGLES>(kMemGfxDevice, GetGraphicsCaps());
    }
    if (self->m_Logging)
    {
        device = OrvelNew<LoggingGfxDevice>(kMemGfxDevice, device, self->m_Log);
        self->m_MadeLog = true;
    }
    if (level > 0 && !device->Init(level))
    {
        OrvelDelete(device, kMemGfxDevice);
        return nullptr;
    }
    // The shell's surfaces are made by the device itself, as without a log.
    if (gles != nullptr)
        InstallDisplaySurfaceCallsGLES(gles);
    return device;
}
