/*
 * Holds the process-wide device pointers and the render thread's id, which the accessors read
 * without locks.
 */
#include "Runtime/Graphics/Device/CurrentGfxDevice.h"

#include "Runtime/Core/Threads/Thread.h"

#include <atomic>

namespace
{
GfxDevice* s_Current = nullptr;
std::atomic<GfxDevice*> s_Backend{nullptr};
std::atomic<ThreadId> s_RenderThread{};
} // namespace

bool HasGfxDevice()
{
    return s_Current != nullptr;
}

GfxDevice& GetGfxDevice()
{
    return *s_Current;
}

GfxDevice* PeekGfxDevice()
{
    return s_Current;
}

void SetGfxDevice(GfxDevice* device)
{
    s_Current = device;
}

GfxDevice* GetBackendGfxDevice()
{
    // Loaded once, so the null test and the returned pointer agree even if another thread takes
    // the back end in between.
    GfxDevice* backend = s_Backend.load(std::memory_order_acquire);
    return backend != nullptr ? backend : s_Current;
}

void SetBackendGfxDevice(GfxDevice* device)
{
    s_Backend.store(device, std::memory_order_release);
    SetRenderThreadToCurrent();
}

GfxDevice* TakeBackendGfxDevice()
{
    // The exchange reads and clears in one step, so two concurrent callers can't both receive the
    // same pointer to destroy.
    return s_Backend.exchange(nullptr, std::memory_order_acq_rel);
}

void SetRenderThreadToCurrent()
{
    s_RenderThread.store(Thread::GetCurrentThreadID(), std::memory_order_release);
}

bool IsOnRenderThread()
{
    if (s_Backend.load(std::memory_order_acquire) == nullptr)
        return true;
    return s_RenderThread.load(std::memory_order_acquire) == Thread::GetCurrentThreadID();
}
