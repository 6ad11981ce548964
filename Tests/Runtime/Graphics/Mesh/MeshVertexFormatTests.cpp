/*
 * Checks how vertex declarations are built from a mesh's layout and a requested channel mask, how
 * default streams stand in for missing channels, and how formats and GPU buffers are shared.
 * DeclaringDevice records each layout it is asked to declare, so a test sees both the layout that
 * was built and, from the number of layouts, whether a request was answered from the cache. The
 * fixture sets the global default channel mask for each test and puts the old one back.
 */
#include "Runtime/Graphics/Mesh/MeshVertexFormatManager.h"

#include "Runtime/Graphics/Device/Recording/RecordingGfxDevice.h"
#include "Runtime/Graphics/Device/VertexDeclaration.h"
#include "Runtime/Graphics/DeviceSupport/GraphicsCaps.h"
#include "Runtime/Graphics/Mesh/SharedMeshRenderingData.h"
#include "Runtime/Graphics/Mesh/VertexData.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
// A recording device that keeps the layouts it was asked to declare and the
// buffers it deleted.
class DeclaringDevice : public RecordingGfxDevice
{
public:
    DeclaringDevice() : RecordingGfxDevice(Options()) {}
    // Makes a new declaration on each call, even for an equal layout. Equal pointers in a test
    // therefore prove that the format's cache answered, not the device.
    VertexDeclaration* GetVertexDeclaration(const VertexChannelsLayout& layout) override
    {
        layouts.push_back(layout);
        declarations.push_back(std::make_unique<VertexDeclaration>());
        return declarations.back().get();
    }
    // Recorded before the base deletes the buffer. The kept pointers are good for counting only.
    void DeleteBuffer(GfxBuffer* buffer) override
    {
        deleted.push_back(buffer);
        RecordingGfxDevice::DeleteBuffer(buffer);
    }
    std::vector<VertexChannelsLayout> layouts;
    // Owns the declarations; the raw pointers handed out are valid as long as the device is.
    std::vector<std::unique_ptr<VertexDeclaration>> declarations;
    std::vector<GfxBuffer*> deleted;
};

class MeshVertexFormatTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The caps are shared by the whole process, so the old mask must be restored or it would
        // reach other tests.
        m_SavedDefaults = GetGraphicsCaps().defaultVertexChannels;
        GetGraphicsCaps().defaultVertexChannels = 0x86; // normal, colour, tangent
    }
    void TearDown() override { GetGraphicsCaps().defaultVertexChannels = m_SavedDefaults; }

    // Position and texture set 0 in stream 0.
    static VertexChannelsLayout PositionUV()
    {
        // A vertex of 20 bytes: three floats at 0 and two floats at 12.
        VertexChannelsLayout layout;
        layout.channels[kVertexChannelPosition] = {0, 0, kChannelFormatFloat32, 3};
        layout.channels[kVertexChannelTexCoord0] = {0, 12, kChannelFormatFloat32, 2};
        return layout;
    }

    DeclaringDevice m_Device;
    uint32_t m_SavedDefaults = 0;
};

// gtest's own templates would not find this operator by argument-dependent lookup, as it sits in
// the unnamed namespace. Comparisons are therefore written with == inside EXPECT_TRUE.
bool operator==(const VertexChannelsLayout::Channel& a, const VertexChannelsLayout::Channel& b)
{
    return a.stream == b.stream && a.offset == b.offset && a.format == b.format && a.dimension == b.dimension;
}
} // namespace

TEST_F(MeshVertexFormatTest, MissingChannelsComeFromDefaultStreamsAndLowerTexCoordSets)
{
    MeshVertexFormat format(PositionUV(), 7);
    // The mesh itself has only position and texture set 0 (0x09). Normal, colour and tangent must
    // come from defaults, and set 2 from a lower set.
    const uint32_t requested = 0x01 | 0x02 | 0x04 | 0x20 | 0x80; // position, normal, colour, uv2, tangent
    ASSERT_NE(format.GetVertexDeclaration(m_Device, requested), nullptr);
    ASSERT_EQ(m_Device.layouts.size(), 1u);
    const VertexChannelsLayout& l = m_Device.layouts[0];
    using C = VertexChannelsLayout::Channel;
    EXPECT_TRUE((l.channels[kVertexChannelPosition] == C{0, 0, kChannelFormatFloat32, 3}));
    // Normal opens the normal-and-tangent stream (1), colour the other (2).
    EXPECT_TRUE((l.channels[kVertexChannelNormal] == C{1, 0, kChannelFormatUNorm8, 4}));
    EXPECT_TRUE((l.channels[kVertexChannelColor] == C{2, 0, kChannelFormatUNorm8, 4}));
    // Shares stream 1 with the normal and follows its 4 bytes.
    EXPECT_TRUE((l.channels[kVertexChannelTangent] == C{1, 4, kChannelFormatUNorm8, 4}));
    // The mesh has no set 2, so the request is served from set 0, at that set's offset of 12.
    EXPECT_TRUE((l.channels[kVertexChannelTexCoord0 + 2] == C{0, 12, kChannelFormatFloat32, 2}));
    // Dimension 0 marks an absent channel. Set 0 feeds set 2 but is not declared itself, as bit 3
    // is missing from the request.
    EXPECT_EQ(l.channels[kVertexChannelTexCoord0].dimension, 0); // not requested

    // Same request: the cached declaration; another request: a new one.
    EXPECT_EQ(format.GetVertexDeclaration(m_Device, requested), m_Device.declarations[0].get());
    EXPECT_NE(format.GetVertexDeclaration(m_Device, 0x01), m_Device.declarations[0].get());
    // Asking for the first mask again after another one shows that the cache keeps several
    // declarations, not just the latest.
    EXPECT_EQ(format.GetVertexDeclaration(m_Device, requested), m_Device.declarations[0].get());
    EXPECT_EQ(m_Device.layouts.size(), 2u);
}

TEST_F(MeshVertexFormatTest, AnAdditionalFormatFollowsInLaterStreamsAndReplacesChannels)
{
    MeshVertexFormat format(PositionUV(), 1);
    VertexChannelsLayout extra;
    extra.channels[kVertexChannelTexCoord0] = {0, 0, kChannelFormatFloat16, 2};
    extra.channels[kVertexChannelColor] = {0, 4, kChannelFormatUNorm8, 4};
    MeshVertexFormat additional(extra, 2);
    // 0x0D asks for position, colour and texture set 0. The mesh fills stream 0 alone, so stream 0
    // of the additional format becomes stream 1. Its half-float set 0 replaces the mesh's Float32
    // one.
    format.GetVertexDeclaration(m_Device, 0x0D, &additional);
    const VertexChannelsLayout& l = m_Device.layouts.back();
    EXPECT_EQ(l.channels[kVertexChannelTexCoord0].stream, 1);
    EXPECT_EQ(l.channels[kVertexChannelTexCoord0].format, kChannelFormatFloat16);
    EXPECT_EQ(l.channels[kVertexChannelColor].offset, 4);
    EXPECT_EQ(l.channels[kVertexChannelColor].stream, 1);
    // The additional format's ID is part of the key.
    format.GetVertexDeclaration(m_Device, 0x0D);
    // One layout with the additional format and one without, for the same channel mask.
    EXPECT_EQ(m_Device.layouts.size(), 2u);
}

TEST_F(MeshVertexFormatTest, DefaultStreamsAreAddedOncePerKindWithinFourStreams)
{
    MeshBuffers buffers;
    buffers.streamCount = 1;
    // 10 vertices, with position the only channel present. Normal and tangent share one default
    // stream and colour takes another, so 1 stream becomes 3.
    AddDefaultVertexStreams(m_Device, buffers, 10, 0x01 | 0x02 | 0x04 | 0x80, 0x01);
    ASSERT_EQ(buffers.streamCount, 3);
    // The same stream order as in the declarations above: normal and tangent first, then colour.
    // The two must agree, or a channel would read from the wrong buffer.
    EXPECT_EQ(buffers.streams[1].buffer, m_Device.GetDefaultChannelBuffer(1, 10)); // normal and tangent
    EXPECT_EQ(buffers.streams[2].buffer, m_Device.GetDefaultChannelBuffer(0, 10));
    EXPECT_EQ(buffers.streams[2].stride, 8u);

    MeshBuffers full;
    full.streamCount = 4;
    // Normal and colour are missing here too, but all four streams are taken, so nothing is added.
    AddDefaultVertexStreams(m_Device, full, 10, 0x06, 0x01);
    EXPECT_EQ(full.streamCount, 4);
}

TEST_F(MeshVertexFormatTest, TheManagerSharesFormatsOfEqualLayouts)
{
    MeshVertexFormatManager manager;
    MeshVertexFormat* first = manager.GetFormat(PositionUV());
    // IDs start at 1 and follow the order in which new layouts arrive; asking for a known layout
    // uses up no number.
    EXPECT_EQ(first->GetID(), 1u);
    EXPECT_EQ(manager.GetFormat(PositionUV()), first);
    MeshVertexFormat* other = manager.GetFormatForChannels(0x0F);
    EXPECT_EQ(other->GetID(), 2u);
    // Position, normal and colour come first: 12 + 12 + 4 = 28.
    EXPECT_EQ(other->GetLayout().channels[kVertexChannelTexCoord0].offset, 28);
    EXPECT_EQ(other->GetChannelMask(), 0x0Fu);
    EXPECT_EQ(manager.GetFormatForChannels(0x0F), other);
}

TEST_F(MeshVertexFormatTest, BuffersLiveUntilNoCopyOfTheRecordHoldsThem)
{
    SharedMeshRenderingData* data = SharedMeshRenderingData::Create();
    ASSERT_TRUE(data->CreateIndexBuffer(m_Device));
    GfxBuffer* vertices = data->GetOrCreateVertexBuffer(m_Device, 0);
    // Set before the clone is made, so the copy is expected to carry the stride as well.
    data->SetStride(0, 36);
    GfxBuffer* indices = data->GetIndexBuffer();

    // The copy holds the same two buffers, not new ones, and each record counts as a holder.
    SharedMeshRenderingData* copy = data->Clone();
    MeshBuffers buffers;
    copy->FillMeshBuffers(buffers);
    EXPECT_EQ(buffers.indexBuffer, indices);
    ASSERT_EQ(buffers.streamCount, 1);
    EXPECT_EQ(buffers.streams[0].buffer, vertices);
    EXPECT_EQ(buffers.streams[0].stride, 36u);

    // Drops this record's hold only. The device deletes nothing while the copy still has the
    // buffers.
    data->ReleaseBuffers();
    EXPECT_EQ(data->GetIndexBuffer(), nullptr);
    EXPECT_TRUE(m_Device.deleted.empty());
    EXPECT_EQ(copy->GetVertexBuffer(0), vertices);
    data->Release();
    copy->Release();
    // Releasing the copy ends the last hold, and one index and one vertex buffer are deleted.
    EXPECT_EQ(m_Device.deleted.size(), 2u);
}

// Declarations are the device's objects: a format asked again by another
// device (one made after the first is gone, even at its address) gets that
// device's own, and the first device's are asked again only by it.
TEST_F(MeshVertexFormatTest, EachDeviceGetsItsOwnDeclarations)
{
    MeshVertexFormat format(PositionUV(), 9);
    VertexDeclaration* first = format.GetVertexDeclaration(m_Device, 0x11);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(format.GetVertexDeclaration(m_Device, 0x11), first) << "cached for its device";
    auto later = std::make_unique<DeclaringDevice>();
    // Same format and same mask, so only the device tells the requests apart. Both devices are
    // alive here, so their declarations cannot share an address by chance.
    VertexDeclaration* second = format.GetVertexDeclaration(*later, 0x11);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    EXPECT_EQ(later->layouts.size(), 1u) << "the later device was asked for its own";
}
