// Replays arbitrary bytes as a rendering command buffer's stream on the
// recording device, with a render-texture pool and one registered plugin
// event. A replay must finish without reading past the bytes, and leave the
// device's matrices and bound target as they were; its temporaries go back
// to the pool after each input.
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/Camera/CommandBuffers/RenderPluginEvents.h"
#include "Runtime/Camera/CommandBuffers/RenderingCommandBuffer.h"
#include "Runtime/Core/Callbacks/InitializeAndCleanup.h"
#include "Runtime/Graphics/Device/CurrentGfxDevice.h"
#include "Runtime/Graphics/Device/Recording/RecordingGfxDevice.h"
#include "Runtime/Graphics/DeviceSupport/GraphicsCaps.h"
#include "Runtime/Graphics/Textures/RenderBufferManager.h"
#include "Runtime/Graphics/Textures/RenderTexture.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Player/ObjectRegistryStartup.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Runtime/Startup/EngineStartupTables.h"
#include "Tests/Fuzz/FuzzSupport.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace
{
RenderingCommandBuffer* s_Buffer = nullptr;
RenderTexture* s_Target = nullptr;

void CountEvent(int32_t)
{
}

bool Initialize()
{
    StartQuietFuzzing();
    InstallEngineStartupTables();
    ExecuteInitializations();
    InitializeObjectRegistry();
    SetUpObjectClasses();
    InitializeObjectClasses();
    PostInitializeObjectClasses();
    RecordingGfxDevice::Options options;
    options.width = 64;
    options.height = 32;
    SetGfxDevice(new RecordingGfxDevice(options));
    GraphicsCaps& caps = GetGraphicsCaps();
    caps.hasRenderTextures = caps.hasRenderToCubemap = caps.hasDepthTextures = caps.hasShadowSamplers = true;
    caps.maxRenderTextureSize = 256;
    caps.npotRenderTextureSupport = 2;
    std::fill(std::begin(caps.supportsRenderTextureFormat), std::end(caps.supportsRenderTextureFormat), true);
    CreateRenderSurfaceMap();
    CreateRenderBufferManager();
    RegisterRenderPluginEvent(&CountEvent);
    s_Buffer = RenderingCommandBuffer::Create("fuzz");
    s_Target = GetRenderBufferManager()->GetTempBuffer(16, 16, 0, 0, 0, 0, 1);
    return true;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bool initialized = Initialize();
    (void)initialized;
    s_Buffer->GetStream().assign(data, data + size);
    GfxDevice& device = GetGfxDevice();
    RenderTexture::SetActive(s_Target);
    Matrix4x4f view, world;
    view.SetIdentity();
    world.SetIdentity();
    view.m_Data[12] = 3.0f;
    world.m_Data[13] = -2.0f;
    device.SetViewMatrix(view);
    device.SetWorldMatrix(world);
    // A context of its own each input, so global values do not pile up.
    ShaderPassContext context(kMemTempAlloc);
    context.setsStencilState = false;
    s_Buffer->Execute(context);
    if (RenderTexture::GetActive(0) != s_Target || context.setsStencilState ||
        std::memcmp(&device.GetViewMatrix(), &view, sizeof(view)) != 0 ||
        std::memcmp(&device.GetWorldMatrix(), &world, sizeof(world)) != 0)
        __builtin_trap();
    s_Buffer->ReleaseTemporaries();
    return 0;
}
