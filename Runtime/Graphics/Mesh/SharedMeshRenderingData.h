#pragma once

#include "Runtime/Core/Pools/ThreadSharedObject.h"
#include "Runtime/Graphics/Device/GfxDeviceTypes.h"

#include <cstdint>

class GfxDevice;
class MeshVertexFormat;
class VertexDeclaration;

// The vertex input of one draw: index buffer, up to four streams and the
// declaration over them.
struct MeshBuffers
{
    static constexpr int32_t kMaxStreams = 4;
    GfxBuffer* indexBuffer = nullptr;
    GfxVertexStream streams[kMaxStreams];
    int32_t streamCount = 0;
    VertexDeclaration* declaration = nullptr;
};

// A device buffer shared by every copy of the rendering data that refers to
// it; the last release deletes it on the device that made it.
class SharedGfxBuffer : public ThreadSharedObject
{
public:
    // Null when the device made no buffer.
    static SharedGfxBuffer* Create(GfxDevice& device, GfxBufferTarget target);
    GfxBuffer* Get() const { return m_Buffer; }
    GfxDevice& GetDevice() const { return m_Device; }
    void Release();

protected:
    ~SharedGfxBuffer() override;

private:
    SharedGfxBuffer(GfxDevice& device, GfxBuffer* buffer) : m_Device(device), m_Buffer(buffer) {}
    GfxDevice& m_Device;
    GfxBuffer* m_Buffer;
};

// A mesh's device buffers: one index buffer, one vertex buffer per used
// stream and the vertex format of the channel layout. Reference-counted
// (count 1 when made) and freed with the "VertexData" label, so the render
// thread and jobs keep the buffers of a frame alive while the mesh moves on
// to a copy (Clone) that shares them.
class SharedMeshRenderingData : public ThreadSharedObject
{
public:
    static SharedMeshRenderingData* Create();
    // A new record holding the same buffers and format.
    SharedMeshRenderingData* Clone() const;
    void Release();

    GfxBuffer* GetIndexBuffer() const { return m_IndexBuffer != nullptr ? m_IndexBuffer->Get() : nullptr; }
    GfxBuffer* GetVertexBuffer(int32_t stream) const;
    uint32_t GetStride(int32_t stream) const { return m_Streams[stream].stride; }
    MeshVertexFormat* GetVertexFormat() const { return m_Format; }
    void SetVertexFormat(MeshVertexFormat* format) { m_Format = format; }

    // Replaces the record's index buffer by a new one; false when the device made none.
    bool CreateIndexBuffer(GfxDevice& device);
    void ReleaseIndexBuffer();
    // The stream's buffer, created when missing; null when the device made none.
    GfxBuffer* GetOrCreateVertexBuffer(GfxDevice& device, int32_t stream);
    void SetStride(int32_t stream, uint32_t stride) { m_Streams[stream].stride = stride; }
    void ReleaseVertexBuffer(int32_t stream);
    // Drops this record's hold on every buffer; strides and format cleared.
    void ReleaseBuffers();

    // The index buffer and the streams up to the first without a buffer.
    void FillMeshBuffers(MeshBuffers& out) const;

protected:
    ~SharedMeshRenderingData() override { ReleaseBuffers(); }

private:
    SharedMeshRenderingData() = default;
    struct Stream
    {
        SharedGfxBuffer* buffer = nullptr;
        uint32_t stride = 0;
    };
    SharedGfxBuffer* m_IndexBuffer = nullptr;
    Stream m_Streams[MeshBuffers::kMaxStreams];
    MeshVertexFormat* m_Format = nullptr;
};
