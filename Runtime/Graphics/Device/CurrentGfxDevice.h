#pragma once

class GfxDevice;

// The current graphics device and, behind a threaded client, the back end
// its render worker drives. Start-up publishes them (GfxDeviceSetup, the
// factory above the back ends); everything that draws, the back ends and the
// render worker read them here, so this pair names no back end. The current
// device is written once at start-up, then read; the back end and the render
// thread are published with release and read with acquire order.

bool HasGfxDevice();
// The current device; callers may assume it exists after start-up.
GfxDevice& GetGfxDevice();
GfxDevice* PeekGfxDevice();
void SetGfxDevice(GfxDevice* device);
// The back end behind a threaded client, else the current device.
GfxDevice* GetBackendGfxDevice();
// Publishes the back end and makes the calling thread the render thread.
void SetBackendGfxDevice(GfxDevice* device);
// Clears the published back end and answers it (null when none); the caller destroys it.
GfxDevice* TakeBackendGfxDevice();
void SetRenderThreadToCurrent();
// True on the render worker's thread, and on every thread while no back end is published.
bool IsOnRenderThread();
