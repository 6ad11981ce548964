/*
 * Backs the engine's index and vertex buffers with pooled GL data buffers on the OpenGL ES device.
 * A buffer object carries its usage, size and current storage; UpdateBuffer replaces the contents
 * whole, while BeginBufferWrite and EndBufferWrite bracket a write to part of it. Begin either
 * maps the GL buffer or hands out staging memory, depending on the device's caps, and leaves on
 * the buffer object what End needs to finish the same way. A write is checked against the size set
 * by UpdateBuffer, and has to be ended before the next one begins on that buffer.
 */
#include "Runtime/Graphics/Device/GLES/DataBufferGLES.h"
#include "Runtime/Graphics/Device/GLES/DataBufferPoolGLES.h"
#include "Runtime/Graphics/Device/GLES/DrawBufferGLES.h"
#include "Runtime/Graphics/Device/GLES/GfxDeviceGLES.h"

#include "Runtime/Core/Logging/ConsolePrint.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Graphics/DeviceSupport/DynamicVBO.h"
#include "Runtime/Graphics/DeviceSupport/GraphicsCaps.h"

#include <cstdint>
#include <vector>

namespace
{
constexpr int32_t kStaticUsage = 0;
constexpr int32_t kStreamedUsage = 2;
// Write, invalidate the range, flush explicitly; unsynchronized added for
// appends behind data the GPU may still read.
constexpr uint32_t kMapWriteAccess = 0x16;
constexpr uint32_t kMapAppendAccess = 0x36;

// A write of part of a buffer keeps the GL buffer it has when that is large
// enough: a fresh one from the pool would lose the bytes outside the range.
DataBufferGLES* StorageFor(DrawBufferGLES& buffer, uint32_t size)
{
    DataBufferGLES* storage = buffer.GetDataBuffer();
    if (storage == nullptr || uint32_t(storage->GetCapacity()) < size)
        buffer.EnsureDataBuffer(int32_t(size));
    return buffer.GetDataBuffer();
}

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

void GfxDeviceGLES::UpdateBuffer(GfxBuffer* buffer, int32_t usage, int32_t mode, uint32_t size,
                                 const void* data, uint32_t /*flags*/)
{
    if (buffer == nullptr)
        return;
    // The size is narrowed to int32_t below, where 0x80000000 bytes would turn into a negative
    // count.
    if (size > uint32_t(INT32_MAX))
    {
        ConsolePrintf("ERROR: Buffer size %u is larger than a GL buffer can be\n", size);
        return;
    }
    auto* drawBuffer = static_cast<DrawBufferGLES*>(buffer);
    drawBuffer->SetUpdateMode(mode);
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

void* GfxDeviceGLES::BeginBufferWrite(GfxBuffer* buffer, uint32_t offset, uint32_t size)
{
    if (buffer == nullptr)
        return nullptr;
    auto* drawBuffer = static_cast<DrawBufferGLES*>(buffer);
    const uint32_t total = drawBuffer->GetBufferSize();
    // A size of 0 asks for the rest of the buffer: with 100 bytes in total and an offset of 40, it
    // becomes 60.
    if (size == 0 && offset <= total)
        size = total - offset;
    // Comparing with total - offset, once offset is known to fit, avoids the wrap that offset +
    // size could have near 4 GB.
    if (offset > total || size > total - offset)
    {
        ConsolePrintf("ERROR: Buffer write of %u bytes at %u is outside the buffer's %u bytes\n", size,
                      offset, total);
        return nullptr;
    }
    if (m_Wrapper.GetCaps().gles.hasMapBufferRange)
        return MapBufferWrite(*drawBuffer, offset, size);
    // Staging spans the whole buffer, so an offset in it equals the offset in the GL buffer.
    drawBuffer->m_Staging.resize(total);
    drawBuffer->m_WriteOffset = offset;
    return drawBuffer->m_Staging.data() + offset;
}

void* GfxDeviceGLES::MapBufferWrite(DrawBufferGLES& buffer, uint32_t offset, uint32_t size)
{
    const bool streamed = buffer.GetEngineUsage() == kStreamedUsage;
    DataBufferGLES* storage = StorageFor(buffer, buffer.GetBufferSize());
    if (storage == nullptr)
        return nullptr;
    // Unsynchronized access is kept to streamed writes past the start. A write at offset 0 goes
    // over bytes that earlier draws may still be reading, so it stays synchronized.
    const uint32_t access = streamed && offset != 0 ? kMapAppendAccess : kMapWriteAccess;
    void* mapping = storage->Map(int32_t(offset), int32_t(size), access);
    buffer.m_WritingMapped = mapping != nullptr;
    return mapping;
}

void GfxDeviceGLES::EndBufferWrite(GfxBuffer* buffer, uint32_t bytesWritten)
{
    if (buffer == nullptr)
        return;
    auto* drawBuffer = static_cast<DrawBufferGLES*>(buffer);
    if (drawBuffer->m_WritingMapped)
    {
        DataBufferGLES* storage = drawBuffer->GetDataBuffer();
        // GL counts a flush from the start of the mapped range, hence 0 even when the write began
        // further in. It has to precede the unmap, because the mapping asked for explicit flushes
        // and unflushed bytes would be undefined.
        storage->FlushMapped(0, int32_t(bytesWritten));
        storage->Unmap();
        drawBuffer->m_WritingMapped = false;
        return;
    }
    const uint32_t offset = drawBuffer->m_WriteOffset;
    if (offset > drawBuffer->m_Staging.size() || bytesWritten > drawBuffer->m_Staging.size() - offset)
    {
        ConsolePrintf("ERROR: Buffer write ended with %u bytes at %u, beyond the range it began\n",
                      bytesWritten, offset);
        return;
    }
    if (DataBufferGLES* storage = StorageFor(*drawBuffer, offset + bytesWritten))
        storage->Upload(int32_t(offset), int32_t(bytesWritten), drawBuffer->m_Staging.data() + offset);
    // Swapping with an empty vector gives the memory back, which clear() would not; other usages
    // keep theirs for the next write.
    if (drawBuffer->GetEngineUsage() == kStaticUsage)
        std::vector<uint8_t>().swap(drawBuffer->m_Staging);
}

void GfxDeviceGLES::DeleteBuffer(GfxBuffer* buffer)
{
    if (buffer == nullptr)
        return;
    // Undoes the link made in MakeBuffer before the object it refers to is destroyed.
    UnlinkBuffer(buffer);
    OrvelDelete(static_cast<DrawBufferGLES*>(buffer), kMemGfxDevice);
}

VertexDeclaration* GfxDeviceGLES::GetVertexDeclaration(const VertexChannelsLayout& layout)
{
    return m_VertexDeclarations.GetVertexDeclaration(layout);
}

DynamicVBO* GfxDeviceGLES::CreateDynamicVBO()
{
    if (m_Wrapper.GetCaps().gles.hasMapBufferRangeAlt)
        return OrvelNew<GenericDynamicVBO>(kMemGfxDevice, *this, 2u, 0x100000u, 0x10000u);
    return OrvelNew<GenericDynamicVBO>(kMemGfxDevice, *this, 1u, 0u, 0u);
}
