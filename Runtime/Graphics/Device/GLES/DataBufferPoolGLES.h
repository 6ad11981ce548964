#pragma once

#include "Runtime/Graphics/Device/GLES/DataBufferGLES.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

// Released GL buffers of the OpenGL ES back end, kept for reuse. A released
// buffer the GPU may still read (used within the last three frames) waits in
// the pending list; after that it is free for a request of its usage needing
// more than half its capacity. Every tenth frame, free buffers that stayed
// unused too long are deleted, large ones sooner. The frame counter, advanced
// by OnFrameEnd, is the clock of every stamp; stamps compare by unsigned
// difference, so the counter may wrap.
//
// Render thread only; nothing is locked.
class DataBufferPoolGLES
{
public:
    explicit DataBufferPoolGLES(GLWrapperGLES& wrapper);
    // Deletes every pending and free buffer with its GL object.
    ~DataBufferPoolGLES();
    DataBufferPoolGLES(const DataBufferPoolGLES&) = delete;
    DataBufferPoolGLES& operator=(const DataBufferPoolGLES&) = delete;

    // A free buffer of the usage whose capacity is at least `size` and below
    // twice it (zeroed when `clear`), else a new one. Null, with a console
    // error, for a negative size.
    DataBufferGLES* Get(int32_t size, int32_t usage, bool clear);
    void Release(DataBufferGLES* buffer);
    void OnFrameEnd();
    // Drops every pending and free buffer without touching GL: for when the
    // context's objects are already gone.
    void ForgetAll();

    uint32_t GetFrame() const { return m_Frame; }
    GLWrapperGLES& GetWrapper() const { return m_Wrapper; }
    size_t GetPendingCount() const { return m_Pending.size(); }
    size_t GetFreeCount(int32_t usage) const;
    bool IsPending(const DataBufferGLES* buffer) const;
    bool IsFree(const DataBufferGLES* buffer) const;

private:
    static bool IsOld(uint32_t frame, const DataBufferGLES& buffer)
    {
        return frame - buffer.m_LastUseFrame > 3;
    }
    void InsertFree(DataBufferGLES* buffer);
    void Trim();

    GLWrapperGLES& m_Wrapper;
    uint32_t m_Frame = 0;
    std::vector<DataBufferGLES*> m_Pending;
    std::multimap<int32_t, DataBufferGLES*> m_Free[kDataBufferUsageCount];
};

// The process-wide pool over the active GL wrapper, made on first call.
DataBufferPoolGLES& GetDataBufferPool();
// Deletes the process-wide pool and its buffers.
void DestroyDataBufferPool();
