/*
 * Keeps a mesh buffer's pooled GL buffer fit for the next write, trading it when it is too small,
 * still in use or of the wrong usage.
 */
#include "Runtime/Graphics/Device/GLES/DrawBufferGLES.h"

#include "Runtime/Graphics/Device/GLES/DataBufferGLES.h"
#include "Runtime/Graphics/Device/GLES/DataBufferPoolGLES.h"

namespace
{
constexpr int32_t kGPUWrittenVertexUsage = 3;

int32_t DataUsageFor(GfxBufferTarget target, int32_t engineUsage)
{
    return target == kGfxBufferIndex ? IndexBufferUsageGLES(engineUsage) : VertexBufferUsageGLES(engineUsage);
}
} // namespace

int32_t IndexBufferUsageGLES(int32_t engineUsage)
{
    // Usages 0, 1 and 2 become 4, 5 and 6; 3 or -1 becomes 5.
    return engineUsage >= 0 && engineUsage <= 2 ? engineUsage + 4 : 5;
}

int32_t VertexBufferUsageGLES(int32_t engineUsage)
{
    return engineUsage >= 0 && engineUsage <= 3 ? engineUsage : 1;
}

DrawBufferGLES::DrawBufferGLES(GfxBufferTarget target, DataBufferPoolGLES& pool)
    : GfxBuffer(target), m_Pool(pool), m_DataUsage(DataUsageFor(target, 0))
{
}

DrawBufferGLES::~DrawBufferGLES()
{
    ReleaseDataBuffer();
}

void DrawBufferGLES::ReleaseDataBuffer()
{
    if (m_DataBuffer == nullptr)
        return;
    m_DataBuffer->Release();
    m_DataBuffer = nullptr;
}

void DrawBufferGLES::SetEngineUsage(int32_t engineUsage)
{
    // The owned buffer was fetched for the old usage, so it is returned and the next
    // EnsureDataBuffer fetches one for the new usage.
    ReleaseDataBuffer();
    m_EngineUsage = engineUsage;
    m_DataUsage = DataUsageFor(GetTarget(), engineUsage);
}

void DrawBufferGLES::EnsureDataBuffer(int32_t size)
{
    if (m_DataBuffer != nullptr)
    {
        if (m_DataBuffer->GetCapacity() < size || m_DataBuffer->IsRecentlyUsed())
        {
            ReleaseDataBuffer();
        }
        else
        {
            // A kept buffer gets its storage ensured here only for the GPU-written usage.
            if (m_DataUsage == kGPUWrittenVertexUsage)
                m_DataBuffer->EnsureStorage(size);
            return;
        }
    }
    m_DataBuffer = m_Pool.Get(size, m_DataUsage, false);
    // The pool's answer is tested because it may be null, in which case the buffer is left without
    // a data buffer.
    if (m_DataBuffer != nullptr && m_DataUsage == kGPUWrittenVertexUsage)
        m_DataBuffer->EnsureStorage(size);
}
