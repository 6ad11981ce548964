/*
 * Collects vertices one at a time into batches of at most kImmediateBatchVertices and draws each
 * batch when it fills or when End is called. Begin picks the channels and opens a batch,
 * OnBatchNearlyFull draws a full one and opens the next, and DrawBatch hands the memory back
 * before drawing. The memory is either a chunk of the device's dynamic vertex buffer or a private
 * buffer made on first use, chosen at construction. The second half draws a box and a dodecahedron
 * through the device's own immediate calls.
 */
#include "Runtime/Graphics/Device/ImmediateMode.h"

#include "Runtime/Core/Logging/LogString.h"
#include "Runtime/Graphics/Device/GfxDevice.h"
#include "Runtime/Graphics/DeviceSupport/GraphicsCaps.h"

#include <cmath>
#include <cstddef>
#include <cstring>

namespace
{
constexpr uint32_t kStride = sizeof(ImmediateVertexData);
constexpr uint32_t kPrivateBufferBytes = kImmediateBatchVertices * kStride;
// Six indices for every four vertices, so the index buffer covers the fullest batch of quads.
constexpr uint32_t kQuadIndexCount = kImmediateBatchVertices / 4 * 6;

enum : int32_t
{
    // These values also go to the device as the topology of a draw, so they cannot be renumbered
    // here alone.
    kTriangles = 0,
    kTriangleStrip = 1,
    kQuads = 2,
    kLines = 3,
    kLineStrip = 4,
    kPoints = 5,
};

VertexChannelsLayout ImmediateLayout()
{
    VertexChannelsLayout layout;
    // Offsets are stored in a byte, so the seven attributes must start within the first 256 bytes
    // of ImmediateVertexData; a larger constant would not compile in this braced list.
    const uint8_t offsets[7] = {
        offsetof(ImmediateVertexData, position),     offsetof(ImmediateVertexData, normal),
        offsetof(ImmediateVertexData, color),        offsetof(ImmediateVertexData, texCoords[0]),
        offsetof(ImmediateVertexData, texCoords[1]), offsetof(ImmediateVertexData, texCoords[2]),
        offsetof(ImmediateVertexData, texCoords[3])};
    for (int32_t channel = 0; channel < 7; ++channel)
        layout.channels[channel] = {0, offsets[channel], 0, uint8_t(channel == 2 ? 4 : 3)};
    return layout;
}

ChannelAssigns DefaultChannels(bool metal)
{
    // Shader channels: vertex 0, normal 1, colour 2, texture coordinates 3 to 6.
    const int32_t components[7] = {0, 2, 1, 4, 5, 6, 7};
    // Metal takes a consecutive run, while the other renderers swap normal and colour and skip 3:
    // colour (channel 2) binds to 14 on Metal and to 1 elsewhere.
    const int32_t metalComponents[7] = {12, 13, 14, 15, 16, 17, 18};
    ChannelAssigns channels;
    for (int32_t channel = 0; channel < 7; ++channel)
        channels.Bind(channel, metal ? metalComponents[channel] : components[channel]);
    return channels;
}
} // namespace

// Counts whole primitives only; leftover vertices are dropped by the integer division. Seven
// vertices make 2 triangles, 5 strip triangles, 1 quad, 3 lines or 6 line-strip segments. An
// unknown type gives 0, which makes DrawBatch skip the draw.
int32_t ImmediatePrimitiveCount(int32_t primitiveType, uint32_t vertices)
{
    const int32_t n = int32_t(vertices);
    switch (primitiveType)
    {
    case kTriangles:
        return n / 3;
    case kTriangleStrip:
        return n > 2 ? n - 2 : 0;
    case kQuads:
        return n / 4;
    case kLines:
        return n / 2;
    case kLineStrip:
        return n > 1 ? n - 1 : 0;
    case kPoints:
        return n;
    default:
        return 0;
    }
}

ImmediateModeState::ImmediateModeState(GfxDevice& device, bool useDynamicVBO)
    : m_Device(device), m_DefaultChannels(DefaultChannels(device.GetRenderer() == kGfxRendererMetal)),
      m_Format(ImmediateLayout()), m_UseDynamicVBO(useDynamicVBO)
{
}

// Either buffer may still be null, since each is created only when first needed. The device is
// held by reference and must outlive this object.
ImmediateModeState::~ImmediateModeState()
{
    for (GfxBuffer* buffer : {m_VertexBuffer, m_QuadIndices})
    {
        if (buffer != nullptr)
            m_Device.DeleteBuffer(buffer);
    }
}

void ImmediateModeState::Begin(int32_t primitiveType, const ChannelAssigns* channels)
{
    // A Begin inside an open batch is ignored, so the running batch keeps its primitive type and
    // channels.
    if (IsOpen())
        return;
    if (!m_UseDynamicVBO && m_VertexBuffer == nullptr)
    {
        m_VertexBuffer = m_Device.CreateVertexBuffer();
        if (m_VertexBuffer == nullptr)
            return;
        // Passes a size but no data; OpenBatch later checks for this size before it maps the
        // buffer.
        m_Device.UpdateBuffer(m_VertexBuffer, 1, 1, kPrivateBufferBytes, nullptr, 0);
    }
    m_Channels = channels != nullptr ? *channels : m_DefaultChannels;
    m_PrimitiveType = primitiveType;
    OpenBatch();
}

// Resets the batch, then asks for room for a full batch whatever the final count will be. On
// failure m_Write stays null, which is how the result is reported.
bool ImmediateModeState::OpenBatch()
{
    m_VertexCount = 0;
    m_Write = nullptr;
    if (m_UseDynamicVBO)
    {
        DynamicVBO* vbo = m_Device.GetDynamicVBO();
        if (vbo != nullptr && vbo->GetChunk(kStride, kImmediateBatchVertices, 0, m_PrimitiveType, m_Chunk))
            m_Write = static_cast<ImmediateVertexData*>(m_Chunk.vbPtr);
        return m_Write != nullptr;
    }
    if (m_VertexBuffer == nullptr || m_VertexBuffer->GetBufferSize() < kPrivateBufferBytes)
        return false;
    m_Write =
        static_cast<ImmediateVertexData*>(m_Device.BeginBufferWrite(m_VertexBuffer, 0, kPrivateBufferBytes));
    return m_Write != nullptr;
}

void ImmediateModeState::OnBatchNearlyFull(const ImmediateVertexData& vertex)
{
    // Called with the vertex just stored and the count already including it. A strip's next
    // triangle needs its two previous vertices, so the second-to-last one is kept here, one call
    // before the batch is full.
    if (m_VertexCount == kImmediateBatchVertices - 1 && m_PrimitiveType == kTriangleStrip)
        m_StripCarry = vertex;
    if (m_VertexCount < kImmediateBatchVertices)
        return;
    // Copied before DrawBatch, which gives the batch memory back, in case the reference points
    // into it.
    const ImmediateVertexData last = vertex;
    DrawBatch();
    if (!OpenBatch() || m_PrimitiveType != kTriangleStrip)
        return;
    // The new strip batch begins with the last two vertices of the old one, so the next vertex
    // completes the triangle that spans the break. Nothing is drawn twice: a full batch of n
    // vertices drew n - 2 triangles, and these two alone make none.
    m_Write[0] = m_StripCarry;
    m_Write[1] = last;
    m_VertexCount = 2;
}

void ImmediateModeState::End()
{
    if (!IsOpen())
        return;
    DrawBatch();
}

void ImmediateModeState::DrawBatch()
{
    const int32_t primitives = ImmediatePrimitiveCount(m_PrimitiveType, m_VertexCount);
    VertexDeclaration* declaration = m_Format.GetVertexDeclaration(m_Device, m_Channels.GetTargetMask());
    if (m_UseDynamicVBO)
    {
        DynamicVBO* vbo = m_Device.GetDynamicVBO();
        if (vbo == nullptr)
            return;
        // The chunk is released with the count really written before it is drawn, and also when
        // there are too few vertices for one primitive.
        vbo->ReleaseChunk(m_Chunk, m_VertexCount, 0);
        if (primitives > 0)
            vbo->DrawChunk(m_Chunk, m_Channels, m_Channels.GetTargetMask(), declaration, nullptr);
        m_Chunk = DynamicVBOChunkHandle();
    }
    else
    {
        // Ends the write with the bytes used, not the bytes mapped; this must come before the draw
        // that reads the buffer.
        m_Device.EndBufferWrite(m_VertexBuffer, m_VertexCount * kStride);
        if (primitives > 0)
            DrawPrivate(primitives, declaration);
    }
    m_Write = nullptr;
    m_VertexCount = 0;
}

void ImmediateModeState::DrawPrivate(int32_t primitives, VertexDeclaration* declaration)
{
    const GfxVertexStream stream{m_VertexBuffer, kStride};
    DrawBuffersRange range;
    range.topology = uint32_t(m_PrimitiveType);
    range.vertexCount = m_VertexCount;
    GfxBuffer* indices = nullptr;
    // Without native quads, each quad becomes two indexed triangles. With 22 vertices there are 5
    // quads and 30 indices, and the last two vertices go unused. If the index buffer cannot be
    // made, the batch is not drawn.
    if (m_PrimitiveType == kQuads && !GetGraphicsCaps().hasNativeQuad)
    {
        indices = QuadIndexBuffer();
        if (indices == nullptr)
            return;
        range.topology = kTriangles;
        range.indexCount = uint32_t(primitives) * 6;
    }
    m_Device.DrawBuffers(indices, &stream, 1, &range, 1, declaration, &m_Channels);
}

// Built once for the fullest batch and then shared, because a smaller batch simply uses the first
// part of the same pattern. A failed creation is tried again at the next call.
GfxBuffer* ImmediateModeState::QuadIndexBuffer()
{
    if (m_QuadIndices != nullptr)
        return m_QuadIndices;
    m_QuadIndices = m_Device.CreateIndexBuffer();
    if (m_QuadIndices == nullptr)
        return nullptr;
    uint16_t indices[kQuadIndexCount];
    for (uint32_t quad = 0; quad < kImmediateBatchVertices / 4; ++quad)
    {
        const uint16_t a = uint16_t(quad * 4);
        // Both triangles keep the quad's winding. Quad 1 starts at vertex 4 and gives 5, 6, 4 and
        // 6, 7, 4. The 16-bit indices limit a batch to 65536 vertices.
        const uint16_t triangles[6] = {uint16_t(a + 1), uint16_t(a + 2), a,
                                       uint16_t(a + 2), uint16_t(a + 3), a};
        for (uint32_t i = 0; i < 6; ++i)
            indices[quad * 6 + i] = triangles[i];
    }
    m_Device.UpdateBuffer(m_QuadIndices, 0, 1, sizeof(indices), indices, 0);
    return m_QuadIndices;
}

namespace
{
// The size s is half the edge length, measured from the centre to each face.
void DrawBox(GfxDevice& device, const ChannelAssigns* channels, float x, float y, float z, float s)
{
    device.ImmediateBegin(kQuads, channels);
    device.ImmediateNormal(0, 0, 0);
    // Per face: which axis it faces (0 x, 1 y, 2 z), its side, and its four
    // corners in the two other axes, in the order those axes are listed.
    struct Face
    {
        int32_t axis;
        float side;
        float corners[4][2];
    };
    // The corner order makes the cross product of a face's first two edges point outward. The y
    // faces use the opposite order to the x and z faces on the same side, because x cross z points
    // to -y.
    const Face faces[6] = {
        {2, -1, {{1, -1}, {-1, -1}, {-1, 1}, {1, 1}}}, {2, 1, {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}}},
        {0, -1, {{1, -1}, {-1, -1}, {-1, 1}, {1, 1}}}, {0, 1, {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}}},
        {1, -1, {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}}}, {1, 1, {{1, -1}, {-1, -1}, {-1, 1}, {1, 1}}},
    };
    const float centre[3] = {x, y, z};
    for (const Face& face : faces)
    {
        // The other two axes in order: x face (y, z), y face (x, z), z face (x, y).
        const int32_t first = face.axis == 0 ? 1 : 0;
        const int32_t second = face.axis == 2 ? 1 : 2;
        for (const auto& corner : face.corners)
        {
            float point[3];
            // For the first face, with centre 0 and s = 1, the first corner (1, -1) becomes the
            // point (1, -1, -1).
            point[face.axis] = centre[face.axis] + face.side * s;
            point[first] = centre[first] + corner[0] * s;
            point[second] = centre[second] + corner[1] * s;
            device.ImmediateVertex(point[0], point[1], point[2]);
        }
    }
    device.ImmediateEnd();
}

void DrawDodecahedron(GfxDevice& device, const ChannelAssigns* channels, float x, float y, float z, float s)
{
    // Four rings of five vertices, two faces across the z axis: the top
    // face's corners at the inscribed radius s, the next ring wider by the
    // golden ratio; the lower rings mirror them turned by 36 degrees.
    const double pi = 3.14159265358979323846;
    const double golden = (1.0 + std::sqrt(5.0)) / 2.0;
    // Circumradius over inradius of a regular dodecahedron.
    const double ratio =
        std::sqrt(3.0) * (1.0 + std::sqrt(5.0)) / 2.0 / std::sqrt((25.0 + 11.0 * std::sqrt(5.0)) / 10.0);
    const double circumradius = ratio * s;
    // Every corner lies on the circumscribed sphere, so a ring's radius and height follow from
    // each other by Pythagoras. With s = 1 the circumradius is about 1.258, the top radius 0.764,
    // the wide radius 1.236 and the wide height 0.236.
    const double topRadius = std::sqrt(circumradius * circumradius - double(s) * s);
    const double wideRadius = topRadius * golden;
    const double wideHeight = std::sqrt(circumradius * circumradius - wideRadius * wideRadius);
    const double heights[4] = {double(s), wideHeight, -wideHeight, -double(s)};
    const double radii[4] = {topRadius, wideRadius, wideRadius, topRadius};
    float ring[4][5][3];
    for (int32_t r = 0; r < 4; ++r)
    {
        for (int32_t k = 0; k < 5; ++k)
        {
            // Corners are 72 degrees apart, with the lower two rings shifted by 36: k = 1 lies at
            // 72 degrees in the upper rings and at 108 in the lower ones.
            const double angle = (2.0 * k + (r >= 2 ? 1.0 : 0.0)) * pi / 5.0;
            ring[r][k][0] = float(x + radii[r] * std::cos(angle));
            ring[r][k][1] = float(y + radii[r] * std::sin(angle));
            ring[r][k][2] = float(z + heights[r]);
        }
    }
    // Splits a pentagon into a fan of three triangles around its first corner, which works because
    // the face is flat and convex.
    const auto emit = [&](const float* const corners[5])
    {
        for (int32_t t = 1; t <= 3; ++t)
        {
            for (const float* v : {corners[0], corners[t], corners[t + 1]})
                device.ImmediateVertex(v[0], v[1], v[2]);
        }
    };
    device.ImmediateBegin(kTriangles, channels);
    device.ImmediateNormal(0, 0, 0);
    const float* top[5] = {ring[0][0], ring[0][1], ring[0][2], ring[0][3], ring[0][4]};
    // Listed in falling angle, unlike the top, so that this face also winds counter-clockwise when
    // seen from outside.
    const float* bottom[5] = {ring[3][0], ring[3][4], ring[3][3], ring[3][2], ring[3][1]};
    emit(top);
    emit(bottom);
    for (int32_t k = 0; k < 5; ++k)
    {
        const int32_t next = (k + 1) % 5;
        // Each side face borrows one corner from the opposite wide ring. That corner sits midway
        // in angle: ring[2][0] at 36 degrees lies between ring[1][0] at 0 and ring[1][1] at 72.
        const float* upper[5] = {ring[0][k], ring[1][k], ring[2][k], ring[1][next], ring[0][next]};
        const float* lower[5] = {ring[1][next], ring[2][k], ring[3][k], ring[3][next], ring[2][next]};
        emit(upper);
        emit(lower);
    }
    device.ImmediateEnd();
}
} // namespace

void DrawImmediateShapeOn(GfxDevice& device, int32_t kind, const ChannelAssigns* channels, float x, float y,
                          float z, float size)
{
    // For both shapes, size is the distance from the centre to a face. Another kind logs an error
    // and draws nothing.
    switch (kind)
    {
    case 0:
        DrawBox(device, channels, x, y, z, size);
        return;
    case 1:
        DrawDodecahedron(device, channels, x, y, z, size);
        return;
    default:
        ORVEL_LOG_ERROR("Unknown ImmediateShape");
    }
}
