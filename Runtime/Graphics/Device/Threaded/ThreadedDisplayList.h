#pragma once

#include "Runtime/Graphics/Device/GfxDevice.h"

#include <atomic>
#include <cstdint>
#include <vector>

class GfxDeviceClient;

// A recorded run of command-stream commands, ending with 10106, that a
// client plays again as often as wanted (GfxDeviceClient::BeginRecording /
// EndRecording / CallDisplayList). Shared between the main thread and the
// render worker by reference count: it starts at 1 (the owner's), every play
// holds one more until its end command, and an outer list holds one on every
// list called while it was recorded. Release may destroy it on any thread.
class ThreadedDisplayList
{
public:
    ThreadedDisplayList(const void* bytes, uint32_t size, const uint8_t (&stageActive)[kShaderStageCount],
                        uint8_t programsSet, int32_t stencilRef, std::vector<ThreadedDisplayList*> nested);
    ThreadedDisplayList(const ThreadedDisplayList&) = delete;
    ThreadedDisplayList& operator=(const ThreadedDisplayList&) = delete;

    void AddRef() { m_RefCount.fetch_add(1, std::memory_order_relaxed); }
    // Drops one reference; the last one destroys the list.
    void Release();
    int32_t GetRefCount() const { return m_RefCount.load(std::memory_order_acquire); }

    uint8_t* GetBytes() { return m_Bytes.data(); }
    uint32_t GetSize() const { return uint32_t(m_Bytes.size()); }
    const uint8_t* GetStageActive() const { return m_StageActive; }
    bool ProgramsSet() const { return m_ProgramsSet != 0; }
    int32_t GetStencilRef() const { return m_StencilRef; }

private:
    ~ThreadedDisplayList();

    std::atomic<int32_t> m_RefCount{1};
    std::vector<uint8_t> m_Bytes;
    std::vector<ThreadedDisplayList*> m_Nested;
    uint8_t m_StageActive[kShaderStageCount] = {};
    uint8_t m_ProgramsSet;
    int32_t m_StencilRef;
};
