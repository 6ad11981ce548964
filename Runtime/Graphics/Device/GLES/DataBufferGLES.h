#pragma once

#include <cstdint>

class DataBufferPoolGLES;
class GLWrapperGLES;

// Buffer usages of the OpenGL ES back end: vertex data static, dynamic,
// streamed and GPU-written (0-3); index data static, dynamic, streamed
// (4-6); general static and dynamic (7, 8); compute (9); atomic counters (10).
constexpr int32_t kDataBufferUsageCount = 11;

// The buffer-target index every update of a buffer of `usage` binds to;
// 0xDEADDEAD for a usage outside the table.
uint32_t BufferTargetForUsage(const GLWrapperGLES& wrapper, int32_t usage);
// The GL usage hint of `usage`; GL_DYNAMIC_DRAW outside the table.
uint32_t GLUsageForDataBuffer(int32_t usage);

// One GL buffer object with its capacity, usage and frame stamps. The stamps
// are frames of the owning pool; a buffer used within the last three frames
// may still be read by the GPU, so writers release it and take another one
// from the pool. GL storage is made on first use. Offsets and sizes outside
// the capacity are refused with a console error and no GL call.
class DataBufferGLES
{
public:
    DataBufferGLES(DataBufferPoolGLES& pool, int32_t size, int32_t usage, bool clear);
    ~DataBufferGLES();
    DataBufferGLES(const DataBufferGLES&) = delete;
    DataBufferGLES& operator=(const DataBufferGLES&) = delete;

    void Allocate(int32_t size, const void* data);
    void EnsureStorage(int32_t size);
    void Upload(int32_t offset, int32_t size, const void* data);
    void MarkWritten();
    void* Map(int32_t offset, int32_t length, uint32_t access);
    void FlushMapped(int32_t offset, int32_t length);
    void Unmap();
    void CopyFrom(DataBufferGLES& source, int32_t sourceOffset, int32_t destinationOffset, int32_t size);
    void MarkUsed();
    bool IsRecentlyUsed() const;
    // Hands the buffer back to its pool; the caller forgets it.
    void Release();

    uint32_t GetName() const { return m_Name; }
    int32_t GetCapacity() const { return m_Capacity; }
    int32_t GetUsage() const { return m_Usage; }
    bool IsAllocated() const { return m_Allocated; }
    uint32_t GetAllocationFrame() const { return m_AllocationFrame; }
    uint32_t GetLastWriteFrame() const { return m_LastWriteFrame; }
    uint32_t GetLastUseFrame() const { return m_LastUseFrame; }

private:
    friend class DataBufferPoolGLES;

    bool InCapacity(const char* operation, int32_t offset, int32_t size) const;
    uint32_t Target() const;
    GLWrapperGLES& Wrapper() const;

    DataBufferPoolGLES& m_Pool;
    uint32_t m_Name = 0;
    int32_t m_Capacity = 0;
    int32_t m_Usage = 0;
    uint32_t m_GLUsage = 0;
    bool m_Allocated = false;
    bool m_MappedReadOnly = false;
    uint32_t m_AllocationFrame = 0;
    uint32_t m_LastWriteFrame = 0;
    uint32_t m_LastUseFrame = 0;
};
