#include "Runtime/Graphics/Device/Setup/GfxDeviceSetup.h"
#include "Runtime/Graphics/Device/HardwareReportGraphics.h"

#include "Platform/ProcessorCount.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Core/Logging/ConsolePrint.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Services/CommandLine.h"
#include "Runtime/Graphics/Device/CurrentGfxDevice.h"
#include "Runtime/Graphics/Device/GLES/GfxDeviceGLES.h"
#include "Runtime/Graphics/Device/GfxDevice.h"
#include "Runtime/Graphics/Device/GfxDeviceCallbacks.h"
#include "Runtime/Graphics/Device/GfxDeviceTextureCalls.h"
#include "Runtime/Graphics/Device/Metal/GfxDeviceMetal.h"
#include "Runtime/Graphics/Device/TextureIdMap.h"
#include "Runtime/Graphics/Device/Threaded/GfxDeviceClient.h"
#include "Runtime/Graphics/DeviceSupport/DynamicVBO.h"
#include "Runtime/Graphics/DeviceSupport/GraphicsCaps.h"
#include "Runtime/Platform/iOS/ExternalTextureFrame.h"
#include "Runtime/Platform/iOS/ShellCallbacks.h"
#include "Runtime/Platform/iOS/ShellGraphicsGLES.h"
#include "Runtime/Player/PlayerGfxDevice.h"
#include "Runtime/Player/PlayerStartup.h"

namespace
{
GfxDeviceFactory s_Factory = nullptr;
void* s_FactoryUser = nullptr;
bool s_ThreadedStartup = false;

void DestroyDevice(GfxDevice* device)
{
    // The Metal device lives in system memory, not the engine allocator's.
    if (auto* metal = dynamic_cast<GfxDeviceMetal*>(device))
        DestroyGfxDeviceMetal(metal);
    else
        OrvelDelete(device, kMemGfxDevice);
}

// Only a client in front of a back end hands the context over; a direct
// device releasing would leave the main thread without its context.
void OwnOnMainThread(bool acquire)
{
    GfxDevice* device = PeekGfxDevice();
    if (device == nullptr || device == GetBackendGfxDevice())
        return;
    if (acquire)
        device->AcquireThreadOwnership();
    else
        device->ReleaseThreadOwnership();
}

// The player's view of the current device; installed when this file is part
// of the program, which it is wherever a device can be made.
const PlayerGfxDeviceCalls kPlayerCalls{
    [](uint32_t flags) { return InitializeGfxDevice(flags) != nullptr; },
    [] { DestroyGfxDevice(); },
    [] { return HasGfxDevice(); },
    [] { return GetGfxDevice().IsValidState(); },
    [] { return GetGfxDevice().HandleInvalidState(); },
    [] { return GetGfxDevice().IsInsideFrame(); },
    [] { GetGfxDevice().BeginFrame(); },
    [] { GetGfxDevice().EndFrame(); },
    [] { GetGfxDevice().PresentFrame(); },
    [](bool enable) { GetGfxDevice().SetInvertProjectionMatrix(enable); },
    [] { return GetGfxDevice().ShouldSkipFrameStatsReset(); },
    [] { GetGfxDevice().ResetFrameStats(); },
    [] { GetGfxDevice().BeginStatsTiming(); },
    [](int32_t timeSliceMs, int32_t bufferSizeMB)
    { GetGfxDevice().ProcessAsyncResourceUploads(timeSliceMs, bufferSizeMB); },
    [] { GetGfxDevice().Flush(); },
    [] { GetGfxDevice().InvalidateState(); },
    [] { GetGfxDevice().EndAllGeometryJobs(); },
    [](uint16_t frame) { GetGfxDevice().ResetDynamicVBOFrame(frame); },
    [] { DynamicVBO::NextFrame(); },
    [](int32_t display) { GetGfxDevice().SetActiveDisplay(display); },
    [](bool rightEye) { GetGfxDevice().SetStereoTarget(rightEye); },
    [] { return GetGfxDevice().GetSRGBWrite(); },
    [](bool enable) { GetGfxDevice().SetSRGBWrite(enable); },
    // Screenshots are taken in the present, which a render worker runs on its
    // own thread: there the back end reads directly, since the client's wait
    // for its own worker would never end.
    [](int32_t x, int32_t y, int32_t width, int32_t height, uint8_t* rgba)
    {
        GfxDevice& device = IsOnRenderThread() ? *GetBackendGfxDevice() : GetGfxDevice();
        return device.ReadPixels(x, y, width, height, rgba);
    },
    [] { OwnOnMainThread(true); },
    [] { OwnOnMainThread(false); },
};
const bool s_PlayerCallsInstalled = (SetPlayerGfxDeviceCalls(&kPlayerCalls), true);

// Camera frames reach the current device, when there is one.
void RegisterExternalNativeTexture(int32_t textureID, intptr_t nativeTexture, int32_t dimension)
{
    if (GfxDevice* device = PeekGfxDevice())
        device->RegisterNativeTexture(TextureID(textureID), nativeTexture, dimension);
}
const bool s_NativeTexturesInstalled = (SetNativeTextureRegistrar(&RegisterExternalNativeTexture), true);

String UnsupportedGPUMessage()
{
    return GetUnsupportedGPUMessage(GetGraphicsCaps());
}

} // namespace

void SetGfxDeviceFactory(GfxDeviceFactory factory, void* user)
{
    s_Factory = factory;
    s_FactoryUser = user;
}

void SetGfxDeviceThreadedStartup(bool threaded)
{
    s_ThreadedStartup = threaded;
}

int32_t RendererForShellAPI(int32_t shellAPI)
{
    switch (shellAPI)
    {
    case 2:
        return kGfxRendererOpenGLES20;
    case 3:
        return kGfxRendererOpenGLES3x;
    case 4:
        return kGfxRendererMetal;
    default:
        return kGfxRendererNone;
    }
}

int32_t GLESLevelForHint(int32_t hint, int32_t shellAPI)
{
    if (hint != 4)
        return hint;
    return shellAPI >= 2 && shellAPI <= 5 ? shellAPI - 1 : 4;
}

GfxDevice* InitializeGfxDevice(uint32_t flags)
{
    return InitializeGfxDeviceWith(flags, GetProcessorCount(), IsHumanControllingUs());
}

GfxDevice* InitializeGfxDeviceWith(uint32_t flags, int32_t processorCount, bool humanControlling)
{
    GetCallbackRegistry().beforeGfxDeviceCreated.Invoke();
    // The threaded candidate is carried along; the direct flag decides.
    const bool threaded = processorCount > 1 && humanControlling;
    uint32_t createFlags = flags | (threaded ? kGfxCreateThreaded : 0u) | kGfxCreateDirect;
    if (s_ThreadedStartup)
        createFlags = (flags | kGfxCreateThreaded) & ~uint32_t(kGfxCreateDirect);
    GfxDevice* device = CreateGfxDevice(RendererForShellAPI(ShellSelectedRenderingAPI()), createFlags);
    if (device == nullptr)
        return nullptr;
    if ((flags & kGfxCreateDontMakeCurrent) == 0)
        SetGfxDevice(device);
    FinalizeGraphicsCaps();
    CreateTextureIdMap();
    const GfxDeviceTextureCalls* textures = GetGfxDeviceTextureCalls();
    const GfxDeviceUploadCalls* uploads = GetGfxDeviceUploadCalls();
    if (textures != nullptr)
        textures->createSurfaceMap();
    if (uploads != nullptr)
        uploads->create();
    if (textures != nullptr)
        textures->activateBackBuffer();
    SetUnsupportedGPUMessageSource(&UnsupportedGPUMessage);
    SetHardwareReportGraphicsSource(&ReadHardwareReportGraphics);
    GetGfxDeviceCallbacks().lists[1].Invoke();
    return device;
}

GfxDevice* CreateGfxDevice(int32_t renderer, uint32_t flags)
{
    const int32_t workerFlag = (flags & kGfxCreateWorkerFlag) != 0 ? 1 : 0;
    if ((flags & kGfxCreateDirect) != 0)
        return CreateBackendGfxDevice(renderer, workerFlag);
    const bool threaded = (flags & kGfxCreateThreaded) != 0;
    ConsolePrintf("GfxDevice: creating device client; threaded=%i\n", threaded ? 1 : 0);
    // A worker without a thread of its own never reads a stream: the client
    // then calls the back end directly instead of writing commands nobody executes.
    const bool runThreaded = threaded && (flags & kGfxCreateNoWorkerThread) == 0;
    auto* client = OrvelNew<GfxDeviceClient>(kMemGfxDevice, runThreaded, flags);
    if (client == nullptr || (flags & kGfxCreateNoBackend) != 0)
        return client;
    if (!client->CreateWorker(renderer, runThreaded, workerFlag))
    {
        DestroyDevice(client);
        return nullptr;
    }
    // The back end learns it has a client while the context is held here.
    if (auto* backend = dynamic_cast<GfxThreadableDevice*>(client->GetBackend()))
    {
        client->AcquireThreadOwnership();
        backend->OnClientAttached(0);
        client->ReleaseThreadOwnership();
    }
    return client;
}

GfxDevice* CreateBackendGfxDevice(int32_t renderer, int32_t)
{
    const bool gles = renderer == kGfxRendererOpenGLES20 || renderer == kGfxRendererOpenGLES3x ||
                      renderer == kGfxRendererOpenGLCore;
    const int32_t level = gles ? GLESLevelForHint(4, GetSelectedGLESAPI()) : 0;
    if (s_Factory != nullptr)
        if (GfxDevice* device = s_Factory(renderer, level, s_FactoryUser))
            return device;
    // The desktop GL back end is not built.
    if (renderer == kGfxRendererOpenGLES20 || renderer == kGfxRendererOpenGLES3x)
        return CreateGfxDeviceGLES(level);
    if (renderer == kGfxRendererMetal)
        return CreateGfxDeviceMetal();
    return nullptr;
}

void DestroyBackendGfxDevice()
{
    if (GfxDevice* backend = TakeBackendGfxDevice())
        DestroyDevice(backend);
}

void DestroyGfxDevice()
{
    if (HasGfxDevice())
    {
        GetGfxDeviceCallbacks().lists[0].Invoke();
        GetGfxDeviceCallbacks().lists[2].Invoke();
        GetGfxDeviceCallbacks().lists[3].Invoke();
    }
    if (const GfxDeviceUploadCalls* uploads = GetGfxDeviceUploadCalls())
        uploads->destroy();
    DestroyDevice(PeekGfxDevice());
    SetGfxDevice(nullptr);
}
