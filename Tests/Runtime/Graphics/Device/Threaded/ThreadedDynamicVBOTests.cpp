/*
 * Checks that geometry drawn through the client's dynamic buffer reaches the back end unchanged.
 * The first tests get a chunk, fill it, release it with the counts used and draw it, then read the
 * written commands back by hand, with no worker to consume them. The last one runs a single script
 * twice, straight on a recording device and through client and worker, and compares the two logs.
 */
#include "Runtime/Graphics/Device/Recording/GfxLog.h"
#include "Runtime/Graphics/Device/Setup/GfxDeviceSetup.h"
#include "Runtime/Graphics/Device/Threaded/GfxDeviceWorker.h"
#include "Runtime/Graphics/Device/Threaded/ThreadedDynamicVBO.h"
#include "Tests/Runtime/Graphics/Device/RecordingDeviceFactory.h"
#include "Tests/Runtime/Graphics/Device/Threaded/ClientTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{
// Fills a chunk of `vertices` vertices of 24 bytes and `indices` indices with known bytes.
bool FillChunk(DynamicVBO& vbo, DynamicVBOChunkHandle& handle, uint32_t vertices, uint32_t indices)
{
    if (!vbo.GetChunk(24, vertices, indices, kDynamicVBOTriangles, handle))
        return false;
    for (uint32_t i = 0; i < vertices * 24; ++i)
        static_cast<uint8_t*>(handle.vbPtr)[i] = uint8_t(i * 3);
    // With 4 vertices and 6 indices this gives 0, 1, 2, 3, 0, 1, so no index points past the
    // chunk. With no indices the body never runs and ibPtr is left alone; vertices must not be 0
    // when indices are asked for.
    for (uint32_t i = 0; i < indices; ++i)
        static_cast<uint16_t*>(handle.ibPtr)[i] = uint16_t(i % vertices);
    return true;
}

TEST(ThreadedDynamicVBO, AReleasedChunkAndItsDrawAreWrittenWithTheKeptCounts)
{
    ClientOverRecording fixture(true);
    DynamicVBO* vbo = fixture.client->GetDynamicVBO();
    ASSERT_NE(dynamic_cast<ThreadedDynamicVBO*>(vbo), nullptr);
    const uint32_t start = fixture.Written();
    DynamicVBOChunkHandle handle;
    ASSERT_TRUE(FillChunk(*vbo, handle, 4, 6));
    vbo->ReleaseChunk(handle, 4, 6);
    vbo->DrawChunk(handle, ChannelAssigns(), 7, nullptr, nullptr);

    WrittenCommands in(*fixture.client, start);
    EXPECT_EQ(in.reader.ReadCommand(), uint32_t(kGfxCmdDynamicVBOChunk));
    const DynamicVBOChunkBlock chunk = *in.reader.ReadBlock<DynamicVBOChunkBlock>(true);
    EXPECT_EQ(chunk.stride, 24u);
    EXPECT_EQ(chunk.vertexCount, 4u);
    EXPECT_EQ(chunk.indexCount, 6u);
    EXPECT_EQ(chunk.handle.id, handle.id);
    // 96 vertex bytes as size, one chunk and the marker; then 12 index bytes the same way.
    for (uint32_t size : {96u, 12u})
    {
        EXPECT_EQ(uint32_t(in.reader.ReadI32()), size);
        in.reader.Consume(size);
        EXPECT_EQ(in.reader.ReadI32(), int32_t(RingStreamBuffer::kStreamingMarker));
    }
    EXPECT_EQ(in.reader.ReadCommand(), uint32_t(kGfxCmdDynamicVBODraw));
    const DynamicVBODrawBlock draw = *in.reader.ReadBlock<DynamicVBODrawBlock>(true);
    EXPECT_EQ(draw.channelMask, 7u);
    // The draw passed no parameters, yet the block still carries the stride and counts kept from
    // the release.
    EXPECT_EQ(draw.hasParams, 0);
    EXPECT_EQ(draw.params.stride, 24u);
    EXPECT_EQ(draw.params.vertexCount, 4u);
    EXPECT_EQ(draw.params.indexCount, 6u);
    EXPECT_TRUE(in.AtEnd());
}

TEST(ThreadedDynamicVBO, ChunksWithoutTheirBytesAndEmptyDrawsWriteNothing)
{
    struct Case
    {
        const char* what;
        uint32_t askedIndices;
        uint32_t releasedVertices;
        uint32_t releasedIndices;
        bool sent;
    };
    const Case cases[] = {
        {"indices asked for, none written", 6, 4, 0, false},
        {"no vertices", 6, 0, 6, false},
        {"no indices asked for", 0, 4, 0, true},
    };
    for (const Case& c : cases)
    {
        // A new client for each case keeps the counts of one release from reaching the next.
        ClientOverRecording fixture(true);
        DynamicVBO* vbo = fixture.client->GetDynamicVBO();
        const uint32_t start = fixture.Written();
        DynamicVBOChunkHandle handle;
        ASSERT_TRUE(FillChunk(*vbo, handle, 4, c.askedIndices));
        vbo->ReleaseChunk(handle, c.releasedVertices, c.releasedIndices);
        const uint32_t afterRelease = fixture.Written();
        // The index count asked for decides: 0 released after asking for 6 sends nothing, while 0
        // released after asking for 0 is a complete chunk.
        EXPECT_EQ(afterRelease != start, c.sent) << c.what;
        // A draw of what was never sent finds nothing to draw.
        vbo->DrawChunk(handle, ChannelAssigns(), 1, nullptr, nullptr);
        EXPECT_EQ(fixture.Written() != afterRelease, c.sent) << c.what;
        // Parameters with no vertices draw nothing, whatever the kept counts.
        const DynamicVBODrawParams none{24, 0, 0, 0, 0};
        vbo->DrawChunk(handle, ChannelAssigns(), 1, nullptr, &none);
        EXPECT_EQ(fixture.Written() != afterRelease, c.sent) << c.what;
    }
}

// The same chunks drawn on the back end's own buffer directly and through
// client and worker make the same calls, a chunk larger than a stream chunk included.
void DynamicScript(GfxDevice& device)
{
    DynamicVBO& vbo = *device.GetDynamicVBO();
    DynamicVBOChunkHandle small;
    ASSERT_TRUE(FillChunk(vbo, small, 4, 6));
    vbo.ReleaseChunk(small, 4, 6);
    vbo.DrawChunk(small, ChannelAssigns(), 1, nullptr, nullptr);
    const DynamicVBODrawParams part{24, 24, 2, 0, 3};
    vbo.DrawChunk(small, ChannelAssigns(), 1, nullptr, &part);
    // 10,000 vertex bytes travel in pieces of 4,096, 4,096 and 1,808.
    DynamicVBOChunkHandle large;
    // 250 vertices of 40 bytes are the 10,000 bytes filled below; with 0 indices the chunk has no
    // index part to write.
    ASSERT_TRUE(vbo.GetChunk(40, 250, 0, kDynamicVBOTriangles, large));
    std::memset(large.vbPtr, 0x3c, 10000);
    vbo.ReleaseChunk(large, 250, 0);
    vbo.DrawChunk(large, ChannelAssigns(), 1, nullptr, nullptr);
}

TEST(ThreadedDynamicVBOThreaded, TheWorkerDrawsTheChunksTheDirectBufferDraws)
{
    GfxLogWriter directLog(true);
    RecordingGfxDevice direct(ClientOverRecording::BackendOptions());
    direct.SetLog(&directLog);
    DynamicScript(direct);
    direct.Flush();

    GfxLogWriter threadedLog(true);
    // The worker's back end must come from this factory, or the cast to RecordingGfxDevice below
    // would be wrong.
    SetGfxDeviceFactory(&CreateTestRecordingDevice, nullptr);
    {
        // The client lives in its own block, so it is destroyed before the factory is reset and
        // the logs are compared.
        GfxDeviceClient client(true, kGfxCreateThreaded);
        ASSERT_TRUE(client.CreateWorker(kGfxRendererMetal, true, 0));
        auto* backend = static_cast<RecordingGfxDevice*>(client.GetBackend());
        backend->SetLog(&threadedLog);
        DynamicScript(client);
        client.Flush();
        EXPECT_FALSE(client.GetWorker()->HasFailed());
    }
    SetGfxDeviceFactory(nullptr, nullptr);
    // Two empty logs would compare as equal, so the direct run must first be shown to have
    // recorded something.
    EXPECT_GE(directLog.GetRecordCount(), 3u);
    const GfxLogDifference difference = CompareGfxLogs(directLog.GetBytes(), threadedLog.GetBytes());
    EXPECT_TRUE(difference.same) << DescribeGfxLogDifference(difference);
}
} // namespace
