#pragma once

#include "Runtime/Graphics/Device/GfxDeviceTypes.h"

#include <cstdint>
#include <vector>

class DataBufferGLES;
class DataBufferPoolGLES;

// Engine buffer usage (0 static, 1 dynamic, 2 streamed, 3 GPU-written) to the
// back end's buffer usage: index buffers take 4-6 (dynamic for any other),
// vertex buffers 0-3 (dynamic for any other).
int32_t IndexBufferUsageGLES(int32_t engineUsage);
int32_t VertexBufferUsageGLES(int32_t engineUsage);

// A mesh's index or vertex buffer on the OpenGL ES back end: owns at most one
// pooled GL buffer, swapped for another from the pool whenever the GPU may
// still read the one it has. The device writes its contents.
class DrawBufferGLES : public GfxBuffer
{
public:
    DrawBufferGLES(GfxBufferTarget target, DataBufferPoolGLES& pool);
    // Hands the owned buffer back to the pool.
    ~DrawBufferGLES() override;

    // Re-derives the back end's usage; the owned buffer goes back to the pool.
    void SetEngineUsage(int32_t engineUsage);
    // Makes sure the owned buffer holds `size` bytes and is not one the GPU
    // may still read, taking one from the pool when needed.
    void EnsureDataBuffer(int32_t size);

    DataBufferGLES* GetDataBuffer() const { return m_DataBuffer; }
    int32_t GetDataUsage() const { return m_DataUsage; }
    int32_t GetEngineUsage() const { return m_EngineUsage; }
    // The update mode last given to the buffer; the device does not act on it.
    void SetUpdateMode(int32_t mode) { m_UpdateMode = mode; }
    int32_t GetUpdateMode() const { return m_UpdateMode; }

    std::vector<uint8_t> m_Staging;
    bool m_WritingMapped = false;
    uint32_t m_WriteOffset = 0;

private:
    void ReleaseDataBuffer();

    DataBufferPoolGLES& m_Pool;
    int32_t m_EngineUsage = 0;
    int32_t m_DataUsage = 0;
    int32_t m_UpdateMode = 0;
    DataBufferGLES* m_DataBuffer = nullptr;
};
