/*
 * Drives GenericDynamicVBO through its chunk cycle on a device that records draws and keeps the
 * bytes of its buffers. A chunk is requested with GetChunk, written through the pointers in the
 * handle, given back with ReleaseChunk together with the counts really used, and then drawn with
 * DrawChunk. The recorded draw range shows where the chunk was placed. The frame counter belongs
 * to the DynamicVBO class and not to one object, so the tests compare with its current value and
 * not with a fixed number.
 */
#include "Runtime/Graphics/DeviceSupport/DynamicVBO.h"

#include "Tests/Runtime/Graphics/Device/DrawCapturingDevice.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <thread>
#include <vector>

namespace
{
const ChannelAssigns& NoChannels()
{
    // Static, so the returned reference stays valid however long a caller holds it.
    static const ChannelAssigns s_None;
    return s_None;
}

size_t CountBuffers(const GfxDevice& device, GfxBufferTarget target)
{
    // Walks the device's own linked list of live buffers, which shows both reuse (one buffer after
    // two frames) and cleanup (none after the owner is gone).
    size_t count = 0;
    for (GfxBuffer* buffer = device.GetBufferList(target); buffer != nullptr; buffer = buffer->m_ListNext)
        ++count;
    return count;
}

TEST(DynamicVBO, ChunksArePlacedBackToBackAndMoveOnWhenABufferIsFull)
{
    struct Chunk
    {
        // The released count may be smaller than the requested one; the next chunk is then placed
        // after what was really used.
        uint32_t stride, vertices, released;
        // Expected: which buffer (in order of creation), byte offset, its size, first vertex drawn.
        int32_t buffer;
        uint32_t offset, bufferSize, firstVertex;
    };
    struct Case
    {
        const char* name;
        // In the cases below, usage 2 packs chunks into shared buffers of at least the minimum
        // size, and usage 1 gives each chunk a buffer of its own size.
        uint32_t usage, minimum;
        std::vector<Chunk> chunks;
    };
    // Case 1 uses 10 * 20 = 200 bytes; the next multiple of 36 is 216, which is vertex 6 at that
    // stride. In case 2 each chunk takes 512 bytes, and the second would end exactly at 1024,
    // which already counts as full. In case 3 four released vertices of 16 bytes put the next
    // chunk at 64. In case 4 48 * 0x10000 is 0x300000, above the minimum, so the size is rounded
    // up to 0x400000. Case 5 takes exactly 100 and 40 bytes.
    const Case cases[] = {
        {"offset rounded to the stride",
         2,
         4096,
         {{20, 10, 10, 0, 0, 4096, 0}, {36, 100, 100, 0, 216, 4096, 6}}},
        {"exact fill moves on", 2, 1024, {{16, 32, 32, 0, 0, 1024, 0}, {16, 32, 32, 1, 0, 1024, 0}}},
        {"less written, less used", 2, 1024, {{16, 10, 4, 0, 0, 1024, 0}, {16, 4, 4, 0, 64, 1024, 4}}},
        {"large first chunk, power of two", 2, 0x100000, {{48, 0x10000, 0x10000, 0, 0, 0x400000, 0}}},
        {"own buffer per chunk, exact size", 1, 0, {{10, 10, 10, 0, 0, 100, 0}, {8, 5, 5, 1, 0, 40, 0}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        DrawCapturingDevice device;
        // Held by pointer so that it can be destroyed while the device still exists to have its
        // buffers counted.
        auto vbo = std::make_unique<GenericDynamicVBO>(device, c.usage, c.minimum, 1024);
        std::vector<GfxBuffer*> buffers;
        for (const Chunk& chunk : c.chunks)
        {
            DynamicVBOChunkHandle handle;
            ASSERT_TRUE(vbo->GetChunk(chunk.stride, chunk.vertices, 0, 1, handle));
            ASSERT_NE(handle.vbPtr, nullptr);
            std::memset(handle.vbPtr, 0xAB, size_t(chunk.stride) * chunk.released);
            vbo->ReleaseChunk(handle, chunk.released, 0);
            const DynamicVBOChunkInfo* info = vbo->GetChunkInfo(handle, false);
            ASSERT_NE(info, nullptr);
            // A buffer is added when it differs from the previous chunk's, so the last index is
            // the number of the current buffer in order of creation.
            if (buffers.empty() || buffers.back() != info->vertexBuffer)
                buffers.push_back(info->vertexBuffer);
            EXPECT_EQ(int32_t(buffers.size()) - 1, chunk.buffer);
            EXPECT_EQ(info->vertexByteOffset, chunk.offset);
            EXPECT_EQ(info->vertexBuffer->GetBufferSize(), chunk.bufferSize);
            vbo->DrawChunk(handle, NoChannels(), 0, nullptr, nullptr);
            ASSERT_FALSE(device.draws.empty());
            EXPECT_EQ(device.draws.back().range.firstVertex, chunk.firstVertex);
            EXPECT_EQ(device.draws.back().range.vertexCount, chunk.released);
            EXPECT_EQ(device.draws.back().stream.stride, chunk.stride);
            EXPECT_EQ(device.draws.back().indexBuffer, nullptr);
        }
        vbo.reset();
        EXPECT_EQ(CountBuffers(device, kGfxBufferVertex), 0u);
    }
}

TEST(DynamicVBO, IndexedChunksDrawFromTheirPlaceInBothBuffers)
{
    DrawCapturingDevice device;
    GenericDynamicVBO vbo(device, 2, 4096, 1024);
    DynamicVBOChunkHandle first, second;
    ASSERT_TRUE(vbo.GetChunk(20, 10, 6, 0, first));
    vbo.ReleaseChunk(first, 10, 6);
    ASSERT_TRUE(vbo.GetChunk(36, 100, 9, 0, second));
    ASSERT_NE(second.ibPtr, nullptr);
    vbo.ReleaseChunk(second, 100, 9);
    vbo.DrawChunk(second, NoChannels(), 0, nullptr, nullptr);
    ASSERT_EQ(device.draws.size(), 1u);
    const DrawBuffersRange& whole = device.draws[0].range;
    EXPECT_NE(device.draws[0].indexBuffer, nullptr);
    // The first chunk used 200 vertex bytes, rounded up to 216 = 6 * 36, and six indices of two
    // bytes, so the second starts at vertex 6 and index byte 12.
    EXPECT_EQ(whole.baseVertex, 6u);
    EXPECT_EQ(whole.firstIndexByte, 12u);
    EXPECT_EQ(whole.indexCount, 9u);

    // A part: three indices from the fourth, starting two vertices in.
    const DynamicVBODrawParams part = {36, 72, 5, 6, 3};
    vbo.DrawChunk(second, NoChannels(), 0, nullptr, &part);
    ASSERT_EQ(device.draws.size(), 2u);
    // The part's offsets are relative to the chunk: 72 / 36 = 2 vertices added to 6 give 8, and 6
    // bytes added to 12 give 18.
    EXPECT_EQ(device.draws[1].range.baseVertex, 8u);
    EXPECT_EQ(device.draws[1].range.firstIndexByte, 18u);
    EXPECT_EQ(device.draws[1].range.indexCount, 3u);
}

TEST(DynamicVBO, QuadsWithoutDeviceQuadsBecomeTriangles)
{
    struct Case
    {
        const char* name;
        bool native;
        uint32_t vertices;
        std::vector<uint16_t> quadIndices;
        std::vector<uint16_t> expected;
        uint32_t topology;
    };
    // A quad a, b, c, d becomes the triangles a, b, c and a, c, d. Vertices or indices left over
    // after the last whole quad are dropped: six vertices give one quad, and the indices 3, 2 of
    // the third case disappear. Converted draws report topology 0 instead of the requested 2; with
    // device quads the 2 is passed through and no indices are made.
    const Case cases[] = {
        {"8 vertices", false, 8, {}, {0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7}, 0},
        {"6 vertices: one quad", false, 6, {}, {0, 1, 2, 0, 2, 3}, 0},
        {"indexed, partial quad dropped", false, 8, {7, 6, 5, 4, 3, 2}, {7, 6, 5, 7, 5, 4}, 0},
        {"device quads", true, 8, {}, {}, 2},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Set before the chunk is requested and drawn, since this capability decides whether quads
        // are converted; declared first, it is also destroyed last.
        ScopedCap<bool> quads(&GraphicsCaps::hasNativeQuad, c.native);
        DrawCapturingDevice device;
        GenericDynamicVBO vbo(device, 2, 4096, 1024);
        DynamicVBOChunkHandle handle;
        const uint32_t indexCount = uint32_t(c.quadIndices.size());
        ASSERT_TRUE(vbo.GetChunk(12, c.vertices, indexCount, 2, handle));
        if (indexCount > 0)
            std::memcpy(handle.ibPtr, c.quadIndices.data(), indexCount * sizeof(uint16_t));
        vbo.ReleaseChunk(handle, c.vertices, indexCount);
        vbo.DrawChunk(handle, NoChannels(), 0, nullptr, nullptr);
        ASSERT_EQ(device.draws.size(), 1u);
        const DrawCapturingDevice::Draw& draw = device.draws[0];
        EXPECT_EQ(draw.range.topology, c.topology);
        if (c.expected.empty())
        {
            EXPECT_EQ(draw.indexBuffer, nullptr);
            continue;
        }
        ASSERT_NE(draw.indexBuffer, nullptr);
        ASSERT_EQ(draw.range.indexCount, c.expected.size());
        const std::vector<uint8_t>& bytes = device.GetBufferBytes(draw.indexBuffer);
        std::vector<uint16_t> written(c.expected.size());
        // firstIndexByte counts bytes, not indices, so it is added to the byte pointer before the
        // copy.
        std::memcpy(written.data(), bytes.data() + draw.range.firstIndexByte, written.size() * 2);
        EXPECT_EQ(written, c.expected);
    }
}

TEST(DynamicVBO, EmptyStaleAndFailedChunksDrawNothing)
{
    DrawCapturingDevice device;
    GenericDynamicVBO vbo(device, 2, 4096, 1024);
    DynamicVBOChunkHandle noIndices, noVertices;
    ASSERT_TRUE(vbo.GetChunk(16, 4, 6, 0, noIndices));
    // Six indices were requested but none used. The chunk stays an indexed one and draws nothing,
    // instead of falling back to its four vertices.
    vbo.ReleaseChunk(noIndices, 4, 0);
    vbo.DrawChunk(noIndices, NoChannels(), 0, nullptr, nullptr);
    ASSERT_TRUE(vbo.GetChunk(16, 4, 0, 0, noVertices));
    vbo.ReleaseChunk(noVertices, 0, 0);
    vbo.DrawChunk(noVertices, NoChannels(), 0, nullptr, nullptr);
    EXPECT_TRUE(device.draws.empty());

    // 4 GB must not wrap around to a small block.
    DynamicVBOChunkHandle huge;
    // 0x10000 * 0x10000 is 2^32, which a 32-bit product would turn into 0.
    EXPECT_FALSE(vbo.GetChunk(0x10000, 0x10000, 0, 0, huge));
    EXPECT_FALSE(vbo.GetLastChunkResult());
    EXPECT_EQ(huge.vbPtr, nullptr);

    device.makesBuffers = false;
    GenericDynamicVBO unbacked(device, 2, 4096, 1024);
    DynamicVBOChunkHandle failed;
    EXPECT_FALSE(unbacked.GetChunk(16, 4, 6, 0, failed));
    EXPECT_EQ(failed.vbPtr, nullptr);
    EXPECT_EQ(failed.ibPtr, nullptr);
    // Releasing and drawing the handle of a failed request must be accepted and must leave no draw
    // behind.
    unbacked.ReleaseChunk(failed, 4, 6);
    unbacked.DrawChunk(failed, NoChannels(), 0, nullptr, nullptr);
    EXPECT_TRUE(device.draws.empty());
}

TEST(DynamicVBO, AHandleOfAnEarlierFrameIsReplaced)
{
    DrawCapturingDevice device;
    GenericDynamicVBO vbo(device, 2, 4096, 1024);
    DynamicVBOChunkHandle handle;
    ASSERT_TRUE(vbo.GetChunk(16, 4, 0, 0, handle));
    vbo.ReleaseChunk(handle, 4, 0);
    // A copy is needed because the next GetChunk writes to the handle it is given.
    const DynamicVBOChunkHandle kept = handle;
    EXPECT_TRUE(vbo.IsHandleValid(kept));
    ASSERT_TRUE(vbo.GetChunk(16, 4, 0, 0, handle));
    EXPECT_EQ(handle.id, kept.id); // the same frame keeps the identifier

    // The buffer is reset for the frame that ends, and then the counter moves on; the stamp in the
    // kept copy now belongs to an earlier frame.
    vbo.ResetFrame(DynamicVBO::GetCurrentFrame());
    DynamicVBO::NextFrame();
    EXPECT_FALSE(vbo.IsHandleValid(kept));
    vbo.DrawChunk(kept, NoChannels(), 0, nullptr, nullptr);
    EXPECT_TRUE(device.draws.empty());
    ASSERT_TRUE(vbo.GetChunk(16, 4, 0, 0, handle));
    EXPECT_EQ(handle.frameStamp, DynamicVBO::GetCurrentFrame());
    EXPECT_EQ(handle.id, 0); // identifiers restart each frame
    vbo.ReleaseChunk(handle, 4, 0);
    // The buffers are reused from their start.
    EXPECT_EQ(vbo.GetChunkInfo(handle, false)->vertexByteOffset, 0u);
    // Still one buffer: the second frame took over the buffer of the first instead of adding
    // another.
    EXPECT_EQ(CountBuffers(device, kGfxBufferVertex), 1u);
}

TEST(DynamicVBO, ABufferMadeOffTheMainThreadNumbersItsOwnChunks)
{
    DrawCapturingDevice device;
    std::unique_ptr<GenericDynamicVBO> vbo;
    // Joined at once, so just the construction happens off the main thread and nothing below runs
    // at the same time.
    std::thread([&] { vbo = std::make_unique<GenericDynamicVBO>(device, 2, 4096, 1024); }).join();
    ASSERT_TRUE(vbo->WasCreatedOffMainThread());
    DynamicVBOChunkHandle a, b;
    ASSERT_TRUE(vbo->GetChunk(4, 1, 0, 0, a));
    ASSERT_TRUE(vbo->GetChunk(4, 1, 0, 0, b));
    EXPECT_EQ(a.id, 0);
    EXPECT_EQ(b.id, 1);
    // The negative stamp cannot be mistaken for a frame number, so the handle stays valid when
    // NextFrame moves the counter.
    EXPECT_LT(a.frameStamp, 0);
    DynamicVBO::NextFrame();
    EXPECT_TRUE(vbo->IsHandleValid(a));
    ASSERT_TRUE(vbo->GetChunk(4, 1, 0, 0, a));
    EXPECT_EQ(a.id, 0); // kept across frames: the stamp is not a frame
    // Numbering restarts with the reset: the next new handle gets 0 again, although 0 and 1 were
    // already given out.
    vbo->ResetFrame(0);
    DynamicVBOChunkHandle c;
    ASSERT_TRUE(vbo->GetChunk(4, 1, 0, 0, c));
    EXPECT_EQ(c.id, 0);
}
} // namespace
