#include "Runtime/Graphics/Device/GLES/DataBufferGLES.h"
#include "Runtime/Graphics/Device/GLES/DataBufferPoolGLES.h"
#include "Runtime/Graphics/Device/GLES/DrawBufferGLES.h"
#include "Runtime/Graphics/Device/GLES/GfxDeviceGLES.h"

#include "Runtime/Core/Logging/ConsolePrint.h"
#include "Runtime/Core/Memory/MemoryManager.h"

#include <cstdint>

namespace
{
GfxBuffer* MakeBuffer(GfxDevice& device, GfxBufferTarget target)
{
    DrawBufferGLES* buffer = OrvelNew<DrawBufferGLES>(kMemGfxDevice, target, GetDataBufferPool());
    if (buffer != nullptr)
        device.LinkBuffer(buffer);
    return buffer;
}
} // namespace

GfxBuffer* GfxDeviceGLES::CreateIndexBuffer()
{
    return MakeBuffer(*this, kGfxBufferIndex);
}

GfxBuffer* GfxDeviceGLES::CreateVertexBuffer()
{
    return MakeBuffer(*this, kGfxBufferVertex);
}

void GfxDeviceGLES::UpdateBuffer(GfxBuffer* buffer, int32_t usage, int32_t /*mode*/, uint32_t size,
                                 const void* data, uint32_t /*flags*/)
{
    if (buffer == nullptr)
        return;
    if (size > uint32_t(INT32_MAX))
    {
        ConsolePrintf("ERROR: Buffer size %u is larger than a GL buffer can be\n", size);
        return;
    }
    auto* drawBuffer = static_cast<DrawBufferGLES*>(buffer);
    if (usage != drawBuffer->GetEngineUsage())
        drawBuffer->SetEngineUsage(usage);
    drawBuffer->SetBufferSize(size);
    drawBuffer->EnsureDataBuffer(int32_t(size));
    DataBufferGLES* storage = drawBuffer->GetDataBuffer();
    if (storage == nullptr)
        return;
    if (data != nullptr)
        storage->Upload(0, int32_t(size), data);
    else
        storage->EnsureStorage(int32_t(size));
}

void GfxDeviceGLES::DeleteBuffer(GfxBuffer* buffer)
{
    if (buffer == nullptr)
        return;
    UnlinkBuffer(buffer);
    OrvelDelete(static_cast<DrawBufferGLES*>(buffer), kMemGfxDevice);
}

VertexDeclaration* GfxDeviceGLES::GetVertexDeclaration(const VertexChannelsLayout& layout)
{
    return m_VertexDeclarations.GetVertexDeclaration(layout);
}
