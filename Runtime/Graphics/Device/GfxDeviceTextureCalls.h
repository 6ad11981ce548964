#pragma once

#include "Runtime/Graphics/Device/TextureID.h"

#include <cstdint>

class AsyncUploadRequest;
class GfxDevice;

// What the device's start-up, shutdown and resets ask of the textures above
// it. The textures install the calls at static initialisation, each part
// where its textures are made: the upload manager's in
// AsyncResourceUploadManager.cpp, the render textures' in RenderTexture.cpp.
// A part not installed has no textures to serve; its steps are skipped.
// Nothing here runs per draw.
struct GfxDeviceUploadCalls
{
    void (*create)();
    void (*destroy)();
    bool (*exists)();
    void (*process)(GfxDevice& device, int32_t timeSliceMs, int32_t bufferSizeMB);
    bool (*pending)(const AsyncUploadRequest& request, int32_t version);
};

struct GfxDeviceTextureCalls
{
    // Once the device and its texture ID map exist: the render surfaces'
    // map, then (after the upload manager) the back buffer as the active target.
    void (*createSurfaceMap)();
    void (*activateBackBuffer)();
    // After a lost device: every texture uploaded again.
    void (*reloadAllTextures)();
    // Before the back buffer is remade or the device state is rebuilt.
    void (*releaseAllRenderTextures)();
    // False when the ID names no render texture; else its colour format.
    bool (*renderTextureColorFormat)(TextureID id, int32_t& format);
};

// Null uninstalls.
void SetGfxDeviceUploadCalls(const GfxDeviceUploadCalls* calls);
const GfxDeviceUploadCalls* GetGfxDeviceUploadCalls();
void SetGfxDeviceTextureCalls(const GfxDeviceTextureCalls* calls);
const GfxDeviceTextureCalls* GetGfxDeviceTextureCalls();
