#pragma once

#include "Runtime/Graphics/Device/ChannelAssigns.h"
#include "Runtime/Graphics/DeviceSupport/DynamicVBO.h"
#include "Runtime/Graphics/DeviceSupport/MeshVertexFormat.h"

#include <cstdint>
#include <cstring>

class GfxBuffer;
class GfxDevice;

// The vertex of immediate-mode drawing: 88 bytes in one stream.
struct ImmediateVertexData
{
    float position[3];
    float normal[3];
    float color[4];
    float texCoords[4][3];
};
static_assert(sizeof(ImmediateVertexData) == 88);

constexpr uint32_t kImmediateBatchVertices = 768;

// A device's immediate-mode drawing: vertices appended one by one between
// Begin and End go straight into a chunk of the dynamic vertex buffer (or
// the state's own buffer) and are drawn in batches of 768; a triangle strip
// carries its last two vertices into the next batch, so it stays joined.
// Quads are drawn as triangles unless the device draws quads itself.
class ImmediateModeState
{
public:
    // useDynamicVBO: the device's dynamic vertex buffer, else a private one.
    ImmediateModeState(GfxDevice& device, bool useDynamicVBO);
    ~ImmediateModeState();
    ImmediateModeState(const ImmediateModeState&) = delete;
    ImmediateModeState& operator=(const ImmediateModeState&) = delete;

    // Ignored while a batch is open; a batch whose memory cannot be had stays closed.
    void Begin(int32_t primitiveType, const ChannelAssigns* channels);
    // Nothing outside Begin and End. attributes: the 76 bytes after the
    // position (normal, colour, texture coordinates).
    void AddVertex(float x, float y, float z, const void* attributes)
    {
        if (!IsOpen())
            return;
        // Written in place: the vertex goes straight into the mapped memory.
        ImmediateVertexData& vertex = m_Write[m_VertexCount++];
        vertex.position[0] = x;
        vertex.position[1] = y;
        vertex.position[2] = z;
        std::memcpy(vertex.normal, attributes, sizeof(ImmediateVertexData) - sizeof(vertex.position));
        if (m_VertexCount >= kImmediateBatchVertices - 1)
            OnBatchNearlyFull(vertex);
    }
    // Draws what is pending; nothing when no batch is open.
    void End();
    bool IsOpen() const { return m_Write != nullptr; }

private:
    // The strip's carried vertex at 767, the batch drawn and another opened at 768.
    void OnBatchNearlyFull(const ImmediateVertexData& vertex);
    bool OpenBatch();
    void DrawBatch();
    void DrawPrivate(int32_t primitives, VertexDeclaration* declaration);
    GfxBuffer* QuadIndexBuffer();

    GfxDevice& m_Device;
    ChannelAssigns m_Channels;
    ChannelAssigns m_DefaultChannels;
    MeshVertexFormat m_Format;
    GfxBuffer* m_VertexBuffer = nullptr;
    GfxBuffer* m_QuadIndices = nullptr;
    ImmediateVertexData* m_Write = nullptr;
    DynamicVBOChunkHandle m_Chunk;
    ImmediateVertexData m_StripCarry{};
    int32_t m_PrimitiveType = 0;
    uint32_t m_VertexCount = 0;
    bool m_UseDynamicVBO;
};

// Primitives drawn from n vertices of a primitive type (0 for too few or an unknown type).
int32_t ImmediatePrimitiveCount(int32_t primitiveType, uint32_t vertices);

// Draws shape 0 (a box of half extent size) or 1 (a dodecahedron of
// inscribed radius size: 12 faces of three triangles) through the device's
// immediate-mode operations; other kinds report "Unknown ImmediateShape".
void DrawImmediateShapeOn(GfxDevice& device, int32_t kind, const ChannelAssigns* channels, float x, float y,
                          float z, float size);
