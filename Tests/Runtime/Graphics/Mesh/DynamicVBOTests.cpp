/*
 * Runs DynamicVBO on plain byte arrays to check how it numbers chunks, refuses requests and passes
 * on draw parameters. GetChunk asks the two storage overrides for memory, ReleaseChunk records how
 * much was used, and DrawChunk ends in DrawImpl, which keeps the parameters for the test to read.
 * The frame counter is static and so shared by the tests, which is why stamps are compared with
 * GetCurrentFrame and not with fixed numbers.
 */
#include "Runtime/Graphics/Mesh/DynamicVBO.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

namespace
{
// Storage from a byte array; allocations above its size fail.
class TestDynamicVBO : public DynamicVBO
{
public:
    // Each chunk of one object gets this same block, so a later chunk overlays an earlier one.
    std::vector<unsigned char> vertices = std::vector<unsigned char>(256);
    std::vector<unsigned char> indices = std::vector<unsigned char>(64);
    DynamicVBODrawParams drawn;

protected:
    bool AllocateVertexStorage(const DynamicVBOChunkHandle&, uint32_t bytes, void*& out) override
    {
        out = bytes <= vertices.size() ? vertices.data() : nullptr;
        return out != nullptr;
    }
    bool AllocateIndexStorage(const DynamicVBOChunkHandle&, uint32_t bytes, void*& out) override
    {
        out = bytes <= indices.size() ? indices.data() : nullptr;
        return out != nullptr;
    }
    void DrawImpl(const DynamicVBOChunkHandle&, const ChannelAssigns&, uint32_t, VertexDeclaration*,
                  const DynamicVBODrawParams& params) override
    {
        drawn = params;
    }
    void ReleaseImpl(DynamicVBOChunkHandle&, uint32_t, uint32_t) override {}
};

// The channel map is the back end's business; the base only passes it on.
const ChannelAssigns& NoChannels()
{
    alignas(16) static const unsigned char s_Storage[64] = {};
    return *reinterpret_cast<const ChannelAssigns*>(s_Storage);
}

TEST(DynamicVBO, AHandleKeepsItsIdentifierWithinAFrameAndGetsANewOneAfter)
{
    TestDynamicVBO vbo;
    EXPECT_FALSE(vbo.WasCreatedOffMainThread());
    DynamicVBOChunkHandle handle;
    ASSERT_TRUE(vbo.GetChunk(16, 4, 6, 0, handle));
    const int32_t first = handle.id;
    EXPECT_NE(first, -1);
    EXPECT_EQ(handle.frameStamp, DynamicVBO::GetCurrentFrame());
    // The handle still carries the current frame's stamp, so asking again keeps its number.
    ASSERT_TRUE(vbo.GetChunk(16, 4, 6, 0, handle));
    EXPECT_EQ(handle.id, first);

    DynamicVBOChunkHandle other;
    ASSERT_TRUE(vbo.GetChunk(16, 4, 0, 0, other));
    EXPECT_NE(other.id, first);
    EXPECT_EQ(other.ibPtr, nullptr); // no indices asked for

    DynamicVBO::AdvanceFrame();
    ASSERT_TRUE(vbo.GetChunk(16, 4, 6, 0, handle));
    EXPECT_EQ(handle.frameStamp, DynamicVBO::GetCurrentFrame());
    EXPECT_EQ(handle.id, 0); // identifiers restart each frame
}

TEST(DynamicVBO, ABufferMadeOffTheMainThreadNumbersItsOwnChunks)
{
    std::unique_ptr<TestDynamicVBO> vbo;
    // The join makes sure the object exists before the main thread uses it. What counts is the
    // constructing thread: the requests below come from the main thread.
    std::thread([&] { vbo = std::make_unique<TestDynamicVBO>(); }).join();
    ASSERT_TRUE(vbo->WasCreatedOffMainThread());
    DynamicVBOChunkHandle a, b;
    ASSERT_TRUE(vbo->GetChunk(4, 1, 0, 0, a));
    ASSERT_TRUE(vbo->GetChunk(4, 1, 0, 0, b));
    EXPECT_EQ(a.id, 0);
    EXPECT_EQ(b.id, 1);
    EXPECT_LT(a.frameStamp, 0);
    DynamicVBO::AdvanceFrame();
    ASSERT_TRUE(vbo->GetChunk(4, 1, 0, 0, a));
    EXPECT_EQ(a.id, 0); // kept across frames: the stamp is not a frame
    // Numbering restarts here and not in AdvanceFrame. Without this call the next new handle would
    // get 2.
    vbo->OnFrameEnd();
    DynamicVBOChunkHandle c;
    ASSERT_TRUE(vbo->GetChunk(4, 1, 0, 0, c));
    EXPECT_EQ(c.id, 0);
}

TEST(DynamicVBO, ARequestThatCannotBeStoredGivesNoPointers)
{
    struct Case
    {
        uint32_t stride, vertices, indices;
        bool ok;
    };
    // The first case fills both arrays exactly: 16 * 16 = 256 bytes, and 32 indices of 2 bytes =
    // 64. One more vertex or index fails. In the last, 0x10000 * 0x10000 is 2^32, which is 0 in 32
    // bits and would seem to fit.
    const Case cases[] = {
        {16, 16, 32, true},
        {16, 17, 0, false},
        {4, 1, 33, false},
        {0x10000, 0x10000, 0, false}, // 4 GB: must not wrap to a small block
    };
    for (const Case& c : cases)
    {
        TestDynamicVBO vbo;
        DynamicVBOChunkHandle handle;
        EXPECT_EQ(vbo.GetChunk(c.stride, c.vertices, c.indices, 0, handle), c.ok) << c.vertices;
        EXPECT_EQ(vbo.GetLastChunkResult(), c.ok);
        // With 33 indices the vertex part alone would fit, yet its pointer must be null too: a
        // request succeeds or fails as a whole.
        EXPECT_EQ(handle.vbPtr != nullptr, c.ok);
        if (!c.ok)
        {
            EXPECT_EQ(handle.ibPtr, nullptr);
        }
    }
}

TEST(DynamicVBO, DrawingWithoutPartsDrawsWhatWasReleased)
{
    TestDynamicVBO vbo;
    DynamicVBOChunkHandle handle;
    ASSERT_TRUE(vbo.GetChunk(12, 10, 30, 0, handle));
    // Fewer than the 10 vertices and 30 indices requested; the draw without parameters must use
    // these counts.
    vbo.ReleaseChunk(handle, 8, 24);
    vbo.DrawChunk(handle, NoChannels(), 0, nullptr, nullptr);
    EXPECT_EQ(vbo.drawn.stride, 12);
    EXPECT_EQ(vbo.drawn.vertexCount, 8);
    EXPECT_EQ(vbo.drawn.indexCount, 24);
    // Parameters from the caller replace the released counts, so 9 indices are drawn and not 24.
    const DynamicVBODrawParams part = {12, 2, 3, 6, 9};
    vbo.DrawChunk(handle, NoChannels(), 0, nullptr, &part);
    EXPECT_EQ(vbo.drawn.firstVertex, 2);
    EXPECT_EQ(vbo.drawn.indexCount, 9);
}
} // namespace
