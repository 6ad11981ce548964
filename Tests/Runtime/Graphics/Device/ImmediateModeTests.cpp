/*
 * Tests immediate-mode drawing, where vertices given between ImmediateBegin and ImmediateEnd are
 * sent out in batches, and the capturing device keeps the resulting draws and buffer bytes for
 * checking. Several tests run once per buffer mode by overriding a capability for the length of a
 * scope, and the override has to be in place before anything is drawn. The shape tests at the end
 * read their vertices back in the same way and also look at the log.
 */
#include "Runtime/Graphics/Device/ImmediateMode.h"

#include "Tests/Runtime/Core/Logging/LogTestSupport.h"
#include "Tests/Runtime/Graphics/Device/DrawCapturingDevice.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace
{
const char* ModeName(bool dynamic)
{
    return dynamic ? "dynamic vertex buffer" : "private buffer";
}

// The vertex a draw reads at position i of its range.
ImmediateVertexData DrawnVertex(const DrawCapturingDevice& device, const DrawCapturingDevice::Draw& draw,
                                uint32_t i)
{
    // An indexed draw places its vertices by baseVertex, a plain one by firstVertex; reading the
    // wrong field could pick up vertices of another batch in the same buffer.
    const uint32_t first = draw.indexBuffer != nullptr ? draw.range.baseVertex : draw.range.firstVertex;
    const std::vector<uint8_t>& bytes = device.GetBufferBytes(draw.stream.buffer);
    ImmediateVertexData vertex{};
    const size_t at = size_t(first + i) * sizeof(vertex);
    // A draw that reaches past its buffer fails this check, but the copy is skipped and the test
    // goes on with a zeroed vertex.
    EXPECT_LE(at + sizeof(vertex), bytes.size());
    if (at + sizeof(vertex) <= bytes.size())
        std::memcpy(&vertex, bytes.data() + at, sizeof(vertex));
    return vertex;
}

// The x coordinate is the vertex's number, so a position read back tells which vertex it was. The
// null channel map selects the default one.
void DrawNumbered(GfxDevice& device, int32_t primitiveType, int32_t count)
{
    device.ImmediateBegin(primitiveType, nullptr);
    for (int32_t i = 0; i < count; ++i)
        device.ImmediateVertex(float(i), 0, 0);
    device.ImmediateEnd();
}

TEST(ImmediateMode, VerticesAreDrawnInBatchesOf768PerPrimitiveType)
{
    // The draws member holds the expected vertex count of each draw. 800 list vertices split into
    // 768 and 32; for a strip the second draw has the 32 new ones plus 2 carried, 34. Exactly 768
    // makes a single draw, with no empty or carried-only one after it.
    struct Case
    {
        int32_t type;
        int32_t vertices;
        std::vector<uint32_t> draws;
    };
    // Strips carry two vertices into the next batch; other types start it empty.
    const Case cases[] = {
        {0, 767, {767}},     {0, 768, {768}},     {0, 800, {768, 32}}, {1, 767, {767}},
        {1, 768, {768}},     {1, 800, {768, 34}}, {2, 767, {767}},     {2, 768, {768}},
        {2, 800, {768, 32}}, {3, 767, {767}},     {3, 768, {768}},     {3, 800, {768, 32}},
        {4, 767, {767}},     {4, 768, {768}},     {4, 800, {768, 32}}, {5, 767, {767}},
        {5, 768, {768}},     {5, 800, {768, 32}},
    };
    for (bool dynamic : {true, false})
    {
        ScopedCap<bool> mode(&GraphicsCaps::useDynamicVBOForImmediate, dynamic);
        ScopedCap<bool> quads(&GraphicsCaps::hasNativeQuad, false);
        for (const Case& c : cases)
        {
            SCOPED_TRACE(testing::Message()
                         << ModeName(dynamic) << ", type " << c.type << ", " << c.vertices);
            DrawCapturingDevice device;
            DrawNumbered(device, c.type, c.vertices);
            std::vector<uint32_t> drawn;
            for (const DrawCapturingDevice::Draw& draw : device.draws)
                drawn.push_back(draw.range.vertexCount);
            EXPECT_EQ(drawn, c.draws);
            for (const DrawCapturingDevice::Draw& draw : device.draws)
            {
                EXPECT_EQ(draw.stream.stride, 88u);
                // Quads go as triangles through indices on a device without quads.
                EXPECT_EQ(draw.range.topology, uint32_t(c.type == 2 ? 0 : c.type));
                EXPECT_EQ(draw.indexBuffer != nullptr, c.type == 2);
                if (c.type == 2)
                {
                    // Four vertices make two triangles of three indices: 768 vertices need 1152,
                    // the trailing 32 need 48.
                    EXPECT_EQ(draw.range.indexCount, draw.range.vertexCount / 4 * 6);
                }
            }
            // The batch is closed: further vertices draw nothing.
            device.ImmediateVertex(0, 0, 0);
            device.ImmediateEnd();
            EXPECT_EQ(device.draws.size(), c.draws.size());
        }
    }
}

TEST(ImmediateMode, ALongStripContinuesFromTheLastTwoVerticesOfTheBatchBefore)
{
    for (bool dynamic : {true, false})
    {
        SCOPED_TRACE(ModeName(dynamic));
        ScopedCap<bool> mode(&GraphicsCaps::useDynamicVBOForImmediate, dynamic);
        DrawCapturingDevice device;
        DrawNumbered(device, 1, 800);
        ASSERT_EQ(device.draws.size(), 2u);
        // The first batch ends with vertices 766 and 767, which the second repeats so that the
        // strip has no gap. Vertex 768 then sits at 2 and the last, 799, at 2 + 31 = 33.
        const DrawCapturingDevice::Draw& second = device.draws[1];
        EXPECT_EQ(DrawnVertex(device, second, 0).position[0], 766.0f);
        EXPECT_EQ(DrawnVertex(device, second, 1).position[0], 767.0f);
        EXPECT_EQ(DrawnVertex(device, second, 2).position[0], 768.0f);
        EXPECT_EQ(DrawnVertex(device, second, 33).position[0], 799.0f);
    }
}

TEST(ImmediateMode, ThePrivateBufferDrawsQuadsThroughOneSharedIndexBuffer)
{
    ScopedCap<bool> mode(&GraphicsCaps::useDynamicVBOForImmediate, false);
    ScopedCap<bool> quads(&GraphicsCaps::hasNativeQuad, false);
    DrawCapturingDevice device;
    // A small draw comes first, then a full batch. Both must use the same two buffers, so these
    // cannot be sized to the first draw.
    DrawNumbered(device, 2, 8);
    DrawNumbered(device, 2, 768);
    ASSERT_EQ(device.draws.size(), 2u);
    EXPECT_EQ(device.draws[0].indexBuffer, device.draws[1].indexBuffer);
    EXPECT_EQ(device.draws[0].stream.buffer, device.draws[1].stream.buffer);
    EXPECT_EQ(device.draws[1].range.indexCount, 1152u);
    const std::vector<uint8_t>& bytes = device.GetBufferBytes(device.draws[0].indexBuffer);
    ASSERT_EQ(bytes.size(), 1152u * 2);
    std::vector<uint16_t> indices(1152);
    std::memcpy(indices.data(), bytes.data(), bytes.size());
    const std::vector<uint16_t> firstTwo(indices.begin(), indices.begin() + 12);
    // Each quad is split as 1, 2, 0 and 2, 3, 0, with 4 added per quad. The last of the 192 quads
    // starts at vertex 764, hence the final index.
    EXPECT_EQ(firstTwo, (std::vector<uint16_t>{1, 2, 0, 2, 3, 0, 5, 6, 4, 6, 7, 4}));
    EXPECT_EQ(indices[1151], 764);
    // Room for a full batch: 768 vertices of 88 bytes.
    EXPECT_EQ(device.GetBufferBytes(device.draws[0].stream.buffer).size(), 67584u);

    // A device that draws quads takes them as they are.
    ScopedCap<bool> native(&GraphicsCaps::hasNativeQuad, true);
    DrawCapturingDevice quadDevice;
    DrawNumbered(quadDevice, 2, 8);
    ASSERT_EQ(quadDevice.draws.size(), 1u);
    EXPECT_EQ(quadDevice.draws[0].indexBuffer, nullptr);
    EXPECT_EQ(quadDevice.draws[0].range.topology, 2u);
}

TEST(ImmediateMode, OnlyAnOpenBatchTakesVerticesAndTooFewDrawNothing)
{
    for (bool dynamic : {true, false})
    {
        SCOPED_TRACE(ModeName(dynamic));
        ScopedCap<bool> mode(&GraphicsCaps::useDynamicVBOForImmediate, dynamic);
        DrawCapturingDevice device;
        // No batch has begun, so the vertex is dropped and the end draws nothing.
        device.ImmediateVertex(1, 2, 3);
        device.ImmediateEnd();
        // Two vertices of a triangle list are no triangle; the batch still closes.
        device.ImmediateBegin(0, nullptr);
        device.ImmediateBegin(5, nullptr); // ignored: a batch is open
        // Type 5 draws even a single vertex, so if the second begin had taken hold, these two
        // would show up as a draw.
        device.ImmediateVertex(0, 0, 0);
        device.ImmediateVertex(0, 0, 0);
        device.ImmediateEnd();
        device.ImmediateVertex(0, 0, 0);
        device.ImmediateEnd();
        EXPECT_TRUE(device.draws.empty());
    }
}

TEST(ImmediateMode, EachVertexTakesTheCurrentAttributes)
{
    for (bool dynamic : {true, false})
    {
        SCOPED_TRACE(ModeName(dynamic));
        ScopedCap<bool> mode(&GraphicsCaps::useDynamicVBOForImmediate, dynamic);
        DrawCapturingDevice device;
        // Set while no batch is open, this colour must not reach the first vertex, whose red and
        // alpha are expected to be 1.
        device.ImmediateColor(0.5f, 0.25f, 0, 0.75f);
        device.ImmediateBegin(5, nullptr); // begins with the default attributes
        device.ImmediateVertex(1, 2, 3);
        device.ImmediateNormal(0, 1, 0);
        device.ImmediateColor(0.5f, 0.25f, 0, 0.75f);
        // Sets the units together; the next call then replaces unit 2 alone, so unit 3 still ends
        // in 9 while unit 2 starts with 4.
        device.ImmediateTexCoordAll(7, 8, 9);
        device.ImmediateTexCoord(2, 4, 5, 6);
        device.ImmediateTexCoord(4, -1, -1, -1); // no such unit
        device.ImmediateVertex(4, 5, 6);
        device.ImmediateEnd();
        ASSERT_EQ(device.draws.size(), 1u);
        // The first vertex keeps the defaults although attributes change later in the batch: they
        // are taken at ImmediateVertex, not at the end.
        const ImmediateVertexData first = DrawnVertex(device, device.draws[0], 0);
        const ImmediateVertexData second = DrawnVertex(device, device.draws[0], 1);
        EXPECT_EQ(first.position[2], 3.0f);
        EXPECT_EQ(first.color[0], 1.0f);
        EXPECT_EQ(first.color[3], 1.0f);
        EXPECT_EQ(first.texCoords[3][2], 0.0f);
        EXPECT_EQ(second.position[0], 4.0f);
        EXPECT_EQ(second.normal[1], 1.0f);
        EXPECT_EQ(second.color[1], 0.25f);
        EXPECT_EQ(second.color[3], 0.75f);
        EXPECT_EQ(second.texCoords[0][0], 7.0f);
        EXPECT_EQ(second.texCoords[2][0], 4.0f);
        EXPECT_EQ(second.texCoords[3][2], 9.0f);
    }
}

TEST(ImmediateMode, TheDefaultChannelMapDependsOnTheBackEnd)
{
    struct Case
    {
        int32_t renderer;
        // Vertex components fed by vertex, normal, colour and the first and last texture coordinates.
        int32_t components[5];
    };
    const Case cases[] = {
        {kGfxRendererOpenGLES3x, {0, 2, 1, 4, 7}},
        {kGfxRendererMetal, {12, 13, 14, 15, 18}},
    };
    // Entry i is the channel expected at components[i]: normals, channel 1, feed component 2 on
    // OpenGL ES and component 13 on Metal.
    const int32_t channels[5] = {0, 1, 2, 3, 6};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.renderer);
        DrawCapturingDevice device(c.renderer);
        DrawNumbered(device, 5, 1);
        ASSERT_EQ(device.draws.size(), 1u);
        for (int32_t i = 0; i < 5; ++i)
            EXPECT_EQ(device.draws[0].channels.GetChannel(c.components[i]), channels[i]);
        // Seven bits, one for each of channels 0 to 6. The program's map below binds channel 0
        // alone, to component 3, and so gives a mask of 1.
        EXPECT_EQ(device.draws[0].channels.GetTargetMask(), 0x7Fu);

        // A program's own map is used as given.
        ChannelAssigns own;
        own.Bind(0, 3);
        device.ImmediateBegin(5, &own);
        device.ImmediateVertex(0, 0, 0);
        device.ImmediateEnd();
        ASSERT_EQ(device.draws.size(), 2u);
        EXPECT_EQ(device.draws[1].channels.GetChannel(3), 0);
        EXPECT_EQ(device.draws[1].channels.GetTargetMask(), 1u);
    }
}

class ImmediateShapeTest : public LogTest
{
};

float Distance(const float* a, const float* b)
{
    return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) +
                     (a[2] - b[2]) * (a[2] - b[2]));
}

TEST_F(ImmediateShapeTest, ABoxAndADodecahedronAroundTheirCentre)
{
    const float centre[3] = {1, -2, 3};
    const float size = 0.5f;
    // With native quads the box arrives as quads, six faces of four vertices, and not as indexed
    // triangles.
    ScopedCap<bool> quads(&GraphicsCaps::hasNativeQuad, true);
    DrawCapturingDevice device;
    device.DrawImmediateShape(0, nullptr, centre[0], centre[1], centre[2], size);
    device.DrawImmediateShape(1, nullptr, centre[0], centre[1], centre[2], size);
    ASSERT_EQ(device.draws.size(), 2u);
    EXPECT_TRUE(m_Capture.entries.empty());

    const DrawCapturingDevice::Draw& box = device.draws[0];
    EXPECT_EQ(box.range.topology, 2u);
    ASSERT_EQ(box.range.vertexCount, 24u);
    for (uint32_t i = 0; i < 24; ++i)
    {
        const ImmediateVertexData v = DrawnVertex(device, box, i);
        for (int32_t axis = 0; axis < 3; ++axis)
            EXPECT_FLOAT_EQ(std::fabs(v.position[axis] - centre[axis]), size) << i;
        // Faces looking along x would have 1 or -1 here, so zero throughout shows that the box
        // supplies no face normals.
        EXPECT_EQ(v.normal[0], 0.0f);
    }
    // The first face is at z - s, wound as given.
    const ImmediateVertexData corner = DrawnVertex(device, box, 0);
    EXPECT_FLOAT_EQ(corner.position[0], 1.5f);
    EXPECT_FLOAT_EQ(corner.position[1], -2.5f);
    EXPECT_FLOAT_EQ(corner.position[2], 2.5f);

    // Every vertex on the circumscribed sphere, every triangle in a face plane at distance s.
    const DrawCapturingDevice::Draw& dodecahedron = device.draws[1];
    EXPECT_EQ(dodecahedron.range.topology, 0u);
    // Twelve pentagons of three triangles each: 36 triangles, 108 vertices.
    ASSERT_EQ(dodecahedron.range.vertexCount, 108u);
    for (uint32_t t = 0; t < 36; ++t)
    {
        ImmediateVertexData v[3];
        for (uint32_t k = 0; k < 3; ++k)
        {
            v[k] = DrawnVertex(device, dodecahedron, 3 * t + k);
            // 1.258408 is the ratio of a regular dodecahedron's outer to inner sphere radius, so
            // size is the distance to a face and the corners lie about 0.6292 from the centre.
            EXPECT_NEAR(Distance(v[k].position, centre), 1.258408f * size, 1e-4f) << t;
        }
        float e1[3], e2[3], n[3], toCentre[3];
        for (int32_t a = 0; a < 3; ++a)
        {
            e1[a] = v[1].position[a] - v[0].position[a];
            e2[a] = v[2].position[a] - v[0].position[a];
            toCentre[a] = v[0].position[a] - centre[a];
        }
        // The cross product of two edges is normal to the face; a corner's offset from the centre,
        // projected on it, gives the plane's distance. The absolute value taken below makes the
        // check independent of winding.
        n[0] = e1[1] * e2[2] - e1[2] * e2[1];
        n[1] = e1[2] * e2[0] - e1[0] * e2[2];
        n[2] = e1[0] * e2[1] - e1[1] * e2[0];
        const float length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
        // A triangle without area would have zero length here and lead to a division by zero in
        // the next step.
        ASSERT_GT(length, 0.0f) << t;
        const float planeDistance = (n[0] * toCentre[0] + n[1] * toCentre[1] + n[2] * toCentre[2]) / length;
        EXPECT_NEAR(std::fabs(planeDistance), size, 1e-4f) << t;
    }
}

TEST_F(ImmediateShapeTest, AnUnknownKindIsReportedAndDrawsNothing)
{
    // -1 and 2 are the nearest values outside the two known kinds, 0 and 1.
    for (int32_t kind : {-1, 2, 100})
    {
        // Cleared for each kind, so the single entry expected below belongs to this call.
        m_Capture.entries.clear();
        DrawCapturingDevice device;
        device.DrawImmediateShape(kind, nullptr, 0, 0, 0, 1);
        EXPECT_TRUE(device.draws.empty()) << kind;
        ASSERT_EQ(m_Capture.entries.size(), 1u) << kind;
        EXPECT_EQ(m_Capture.entries[0].message, "Unknown ImmediateShape");
    }
}
} // namespace
