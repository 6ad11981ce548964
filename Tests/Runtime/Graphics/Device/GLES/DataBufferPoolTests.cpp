/*
 * Checks how DataBufferPoolGLES recycles GL buffers, and how buffers upload, clear and unbind. A
 * released buffer waits as pending until enough frame ends have passed since its last use, then
 * becomes free for Get, and is deleted if it stays idle. The pool tests advance frames with
 * OnFrameEnd and need no GL context. The tests that look at contents or at GL calls start a real
 * one and count calls with CountingGL. The last tests drive the pool through DrawBufferGLES, as a
 * caller that writes every frame would.
 */
#include "Runtime/Graphics/Device/GLES/DataBufferGLES.h"
#include "Runtime/Graphics/Device/GLES/DataBufferPoolGLES.h"
#include "Runtime/Graphics/Device/GLES/DrawBufferGLES.h"
#include "Tests/Runtime/Graphics/Device/GLES/CountingGL.h"
#include "Tests/Runtime/Graphics/Device/GLES/GLTestContext.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace
{
using Calls = std::vector<std::string>;

void EndFrames(DataBufferPoolGLES& pool, int count)
{
    for (int i = 0; i < count; ++i)
        pool.OnFrameEnd();
}

// Free buffers of the given capacities, made and released while unused.
std::vector<DataBufferGLES*> FillFree(DataBufferPoolGLES& pool, const std::vector<int32_t>& capacities,
                                      int32_t usage)
{
    std::vector<DataBufferGLES*> made;
    // Built directly instead of through Get, so that an earlier buffer cannot be handed out again
    // in place of a new one.
    for (int32_t capacity : capacities)
        made.push_back(new DataBufferGLES(pool, capacity, usage, false));
    // With four frame ends behind them, the unused buffers are old enough for Release to make them
    // free at once instead of pending.
    EndFrames(pool, 4);
    for (DataBufferGLES* buffer : made)
        pool.Release(buffer);
    return made;
}

struct GetCase
{
    const char* what;
    std::vector<int32_t> free;
    int32_t freeUsage;
    int32_t size;
    int32_t usage;
    int32_t reusedCapacity; // -1: a new buffer
};

class DataBufferPoolGet : public testing::TestWithParam<GetCase>
{
};

TEST_P(DataBufferPoolGet, ReusesOnlyAFreeBufferBelowTwiceTheSize)
{
    const GetCase& c = GetParam();
    GraphicsCaps caps;
    // No context is started here: the test exercises the pool's bookkeeping alone, on default
    // capabilities.
    GLWrapperGLES wrapper(caps);
    DataBufferPoolGLES pool(wrapper);
    const std::vector<DataBufferGLES*> free = FillFree(pool, c.free, c.freeUsage);
    DataBufferGLES* got = pool.Get(c.size, c.usage, false);
    ASSERT_NE(got, nullptr);
    // Identity decides, not capacity: a new buffer of 1000 bytes would look the same as a recycled
    // one in the exact-size case.
    const bool reused = std::find(free.begin(), free.end(), got) != free.end();
    EXPECT_EQ(reused, c.reusedCapacity >= 0) << c.what;
    EXPECT_EQ(got->GetCapacity(), reused ? c.reusedCapacity : c.size) << c.what;
    EXPECT_EQ(got->GetUsage(), c.usage) << c.what;
    got->Release();
}

// A free buffer fits when its capacity is at least the size and below twice the size, so 1000
// bytes accept 1000 to 1999. Among several the smallest wins: 1200 out of 1900, 1200, 1500 and
// 900. For a size of 0 the upper bound is 0 as well, which no capacity is below, so even an empty
// free buffer is passed over.
INSTANTIATE_TEST_SUITE_P(Cases, DataBufferPoolGet,
                         testing::Values(GetCase{"1999 bytes serve 1000", {1999}, 1, 1000, 1, 1999},
                                         GetCase{"2000 bytes do not serve 1000", {2000}, 1, 1000, 1, -1},
                                         GetCase{"exact size", {1000}, 1, 1000, 1, 1000},
                                         GetCase{"too small", {999}, 1, 1000, 1, -1},
                                         GetCase{
                                             "smallest that fits", {1900, 1200, 1500, 900}, 1, 1000, 1, 1200},
                                         GetCase{"another usage's buffer", {1000}, 0, 1000, 1, -1},
                                         GetCase{"empty request takes no buffer", {0, 1}, 4, 0, 4, -1},
                                         GetCase{"nothing free", {}, 1, 64, 1, -1}));

TEST(DataBufferPool, ReleasedBufferStaysPendingThreeFrameEndsAndIsFreeAtTheFourth)
{
    GraphicsCaps caps;
    GLWrapperGLES wrapper(caps);
    DataBufferPoolGLES pool(wrapper);
    // Starting at frame 7 shows that the wait counts from the last use and not from frame 0. Used
    // at 7, the buffer is still pending at frame 10 and becomes free at frame 11.
    EndFrames(pool, 7);
    DataBufferGLES* buffer = pool.Get(256, 2, false);
    buffer->MarkUsed();
    buffer->Release();
    for (int frameEnd = 1; frameEnd <= 3; ++frameEnd)
    {
        EXPECT_TRUE(pool.IsPending(buffer)) << "before frame end " << frameEnd;
        pool.OnFrameEnd();
    }
    EXPECT_TRUE(pool.IsPending(buffer));
    pool.OnFrameEnd();
    EXPECT_FALSE(pool.IsPending(buffer));
    EXPECT_TRUE(pool.IsFree(buffer));
    // The 256-byte buffer serves 200 bytes, since 256 is below 400.
    EXPECT_EQ(pool.Get(200, 2, false), buffer);
    buffer->Release();
}

TEST(DataBufferPool, PendingBuffersBecomeFreeEachAtItsOwnFrame)
{
    GraphicsCaps caps;
    GLWrapperGLES wrapper(caps);
    DataBufferPoolGLES pool(wrapper);
    EndFrames(pool, 4);
    std::vector<DataBufferGLES*> buffers;
    for (int i = 0; i < 5; ++i)
    {
        // The sizes grow by one so that no buffer is reused inside the loop. The first is free
        // again by the last round, but its 100 bytes are too small for the 104 asked for then.
        buffers.push_back(pool.Get(100 + i, 1, false));
        buffers.back()->MarkUsed();
        buffers.back()->Release();
        pool.OnFrameEnd();
    }
    // Buffer i was last used at frame 4 + i; the pool is now at frame 9.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(pool.IsFree(buffers[i]), 4 + i < 9 - 3) << i;
    EXPECT_EQ(pool.GetPendingCount() + pool.GetFreeCount(1), 5u);
}

struct TrimCase
{
    int32_t capacity;
    uint32_t deletedAtFrame; // the first multiple of ten where its age reaches its lifetime
};

class DataBufferPoolTrim : public testing::TestWithParam<TrimCase>
{
};

TEST_P(DataBufferPoolTrim, IdleFreeBuffersAreDeletedSoonerTheLargerTheyAre)
{
    const TrimCase& c = GetParam();
    GraphicsCaps caps;
    GLWrapperGLES wrapper(caps);
    DataBufferPoolGLES pool(wrapper);
    // Never used, so its age counts from frame 0; free from the fourth frame end.
    pool.Release(new DataBufferGLES(pool, c.capacity, 7, false));
    ASSERT_EQ(pool.GetPendingCount(), 1u);
    // Stops one frame short, so the two checks around the last OnFrameEnd pin the deletion to
    // exactly that frame.
    EndFrames(pool, static_cast<int>(c.deletedAtFrame) - 1);
    EXPECT_EQ(pool.GetFreeCount(7), 1u) << "kept at frame " << pool.GetFrame();
    pool.OnFrameEnd();
    EXPECT_EQ(pool.GetFreeCount(7), 0u) << "deleted at frame " << pool.GetFrame();
}

// Lifetimes: 59 frames empty, 49 at 60,000 bytes, 9 from 300,000 bytes on.
INSTANTIATE_TEST_SUITE_P(Cases, DataBufferPoolTrim,
                         testing::Values(TrimCase{0, 60}, TrimCase{54000, 60}, TrimCase{54001, 50},
                                         TrimCase{60000, 50}, TrimCase{59999, 50}, TrimCase{180000, 30},
                                         TrimCase{300000, 10}, TrimCase{3000000, 10}));

// A negative size yields no buffer at all, while a bad usage is reported but still yields a
// working one. That buffer goes through release and reuse like any other, as the last check shows.
TEST(DataBufferPool, RefusesANegativeSizeAndKeepsAnInvalidUsageAsDynamic)
{
    GraphicsCaps caps;
    GLWrapperGLES wrapper(caps);
    DataBufferPoolGLES pool(wrapper);
    ConsoleCapture console;
    EXPECT_EQ(pool.Get(-1, 1, false), nullptr);
    EXPECT_NE(console.Text().find("ERROR: Invalid DataBufferGLES size: -1"), std::string::npos);
    DataBufferGLES* buffer = pool.Get(16, 11, false);
    EXPECT_NE(console.Text().find("ERROR: Invalid DataBufferGLES usage: 11\n"), std::string::npos);
    EXPECT_EQ(GLUsageForDataBuffer(buffer->GetUsage()), static_cast<uint32_t>(GL_DYNAMIC_DRAW));
    EndFrames(pool, 4);
    buffer->Release();
    EXPECT_TRUE(pool.IsFree(buffer));
}

TEST(DataBufferPool, UsageMappersAndUpdateTargets)
{
    const int32_t indexUsage[] = {4, 5, 6, 5, 5};
    const int32_t vertexUsage[] = {0, 1, 2, 3, 1};
    for (int32_t engine = 0; engine < 5; ++engine)
    {
        EXPECT_EQ(IndexBufferUsageGLES(engine), indexUsage[engine]) << engine;
        EXPECT_EQ(VertexBufferUsageGLES(engine), vertexUsage[engine]) << engine;
    }
    // A value outside the engine's range falls back to the same usage as engine value 1: 5 for
    // index buffers and 1 for vertex buffers.
    EXPECT_EQ(IndexBufferUsageGLES(-1), 5);
    EXPECT_EQ(VertexBufferUsageGLES(-1), 1);

    // The two capabilities that decide the binding target, and the expected target for every
    // usage, indexed by usage. Without copy-buffer support no usage may get target 2, so the
    // own-target flag then makes no difference.
    struct TargetCase
    {
        bool ownTarget;
        bool copyBuffer;
        uint32_t targets[kDataBufferUsageCount];
    };
    const TargetCase cases[] = {
        {true, true, {1, 1, 1, 2, 0, 0, 0, 2, 2, 2, 2}},
        {true, false, {1, 1, 1, 1, 0, 0, 0, 1, 1, 1, 1}},
        {false, true, {2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2}},
        {false, false, {1, 1, 1, 1, 0, 0, 0, 1, 1, 1, 1}},
    };
    for (const TargetCase& c : cases)
    {
        GraphicsCaps caps;
        caps.gles.bindBuffersToOwnTarget = c.ownTarget;
        caps.gles.hasCopyBuffer = c.copyBuffer;
        GLWrapperGLES wrapper(caps);
        for (int32_t usage = 0; usage < kDataBufferUsageCount; ++usage)
            EXPECT_EQ(BufferTargetForUsage(wrapper, usage), c.targets[usage])
                << "own " << c.ownTarget << " copy " << c.copyBuffer << " usage " << usage;
        // An out-of-range usage gives a marker value instead of reading past the table, at both
        // ends of the range.
        EXPECT_EQ(BufferTargetForUsage(wrapper, kDataBufferUsageCount), 0xDEADDEADu);
        EXPECT_EQ(BufferTargetForUsage(wrapper, -1), 0xDEADDEADu);
    }
}

// Maps the whole capacity for reading, which may be more than the size that was asked of the pool.
// If mapping returns null, the vector keeps its initial zeros.
std::vector<uint8_t> ReadBack(DataBufferGLES& buffer)
{
    std::vector<uint8_t> bytes(static_cast<size_t>(buffer.GetCapacity()));
    const void* mapped = buffer.Map(0, buffer.GetCapacity(), GL_MAP_READ_BIT);
    if (mapped != nullptr)
        std::memcpy(bytes.data(), mapped, bytes.size());
    buffer.Unmap();
    return bytes;
}

TEST(DataBufferGL, WholeFirstUploadAllocatesWithTheDataInOneCallAndStampsNoWrite)
{
    GLTestContext context;
    ASSERT_TRUE(context.Start(4));
    GLWrapperGLES& gl = *context.wrapper;
    DataBufferPoolGLES pool(gl);
    // Moves the pool off frame 0, so that the write stamp of 0 checked below can be told from the
    // allocation frame of 5.
    EndFrames(pool, 5);
    const std::vector<uint8_t> data = {1, 2, 3, 4, 5, 6, 7, 8};
    DataBufferGLES* buffer = pool.Get(8, 1, false);
    {
        // The inner scope ends the counting before ReadBack, whose own GL calls go to the restored
        // table.
        CountingGL counting(gl.gl);
        buffer->Upload(0, 8, data.data());
        EXPECT_EQ(counting.Take(), (Calls{"glGenBuffers", "glBindBuffer", "glBufferData"}));
    }
    // Data passed along with the allocation does not count as a write, so the stamp keeps its
    // initial 0.
    EXPECT_EQ(buffer->GetLastWriteFrame(), 0u);
    EXPECT_EQ(buffer->GetAllocationFrame(), 5u);
    EXPECT_EQ(ReadBack(*buffer), data);
    delete buffer;
}

TEST(DataBufferGL, PartialFirstUploadAllocatesTheCapacityThenWritesAndStamps)
{
    GLTestContext context;
    ASSERT_TRUE(context.Start(4));
    GLWrapperGLES& gl = *context.wrapper;
    uint32_t vertexArray = 0;
    // Sets the wrapper's cached bindings to a known state. The expected call list depends on it:
    // the second upload issues no glBindBuffer because the cache knows that the buffer is still
    // bound.
    gl.InvalidateGLState(0, vertexArray);
    DataBufferPoolGLES pool(gl);
    EndFrames(pool, 3);
    DataBufferGLES* buffer = pool.Get(8, 1, false);
    const uint8_t data[] = {9, 9, 9};
    {
        CountingGL counting(gl.gl);
        // Three bytes at offset 3 do not cover the 8-byte capacity, so storage is allocated first
        // and then filled with glBufferSubData. The second upload finds the storage in place and
        // needs one call.
        buffer->Upload(3, 3, data);
        buffer->Upload(0, 1, data);
        EXPECT_EQ(counting.Take(), (Calls{"glGenBuffers", "glBindBuffer", "glBufferData", "glBufferSubData",
                                          "glBufferSubData"}))
            << "the buffer stays bound between updates";
    }
    EXPECT_EQ(buffer->GetLastWriteFrame(), 3u);
    const std::vector<uint8_t> bytes = ReadBack(*buffer);
    // Looks just at bytes 3 to 5 and byte 0. The others were never written, and GL leaves their
    // contents undefined.
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 3, bytes.begin() + 6), (std::vector<uint8_t>{9, 9, 9}));
    EXPECT_EQ(bytes[0], 9);
    delete buffer;
}

TEST(DataBufferGL, ABufferAskedForClearedReadsZeroWhenNewAndWhenRecycled)
{
    GLTestContext context;
    ASSERT_TRUE(context.Start(4));
    GLWrapperGLES& gl = *context.wrapper;
    ASSERT_FALSE(context.caps.gles.hasClearBufferObject) << "OpenGL ES has no GL buffer clear";
    DataBufferPoolGLES pool(gl);
    DataBufferGLES* buffer = pool.Get(32, 9, true);
    EXPECT_EQ(ReadBack(*buffer), std::vector<uint8_t>(32, 0));
    const std::vector<uint8_t> ones(32, 0xFF);
    // Fills the buffer with 0xFF, so that zeros read after recycling must come from a new clear
    // and not from the first one.
    buffer->Upload(0, 32, ones.data());
    buffer->Release();
    EndFrames(pool, 4);
    // The 32-byte buffer serves 20 bytes, since 32 is below 40. The whole capacity must then read
    // zero, not just the 20 bytes requested.
    ASSERT_EQ(pool.Get(20, 9, true), buffer);
    EXPECT_EQ(ReadBack(*buffer), std::vector<uint8_t>(32, 0));
    delete buffer;
}

struct BadRangeCase
{
    const char* what;
    int32_t offset;
    int32_t size;
};

class DataBufferBadRange : public testing::TestWithParam<BadRangeCase>
{
};

TEST_P(DataBufferBadRange, IsRefusedWithoutAGLCall)
{
    const BadRangeCase& c = GetParam();
    GLTestContext context;
    ASSERT_TRUE(context.Start(4));
    GLWrapperGLES& gl = *context.wrapper;
    DataBufferPoolGLES pool(gl);
    DataBufferGLES buffer(pool, 64, 1, false);
    // Larger than the buffer, so the source is not what limits the range in the case that runs one
    // byte past the end.
    std::vector<uint8_t> data(256, 1);
    ConsoleCapture console;
    CountingGL counting(gl.gl);
    buffer.Upload(c.offset, c.size, data.data());
    EXPECT_EQ(buffer.Map(c.offset, c.size, GL_MAP_WRITE_BIT), nullptr) << c.what;
    // Refusal comes before any GL work, which is why the buffer is still unallocated at the end of
    // the test.
    EXPECT_EQ(counting.Take(), Calls{}) << c.what;
    EXPECT_NE(console.Text().find("outside capacity 64"), std::string::npos) << c.what;
    EXPECT_FALSE(buffer.IsAllocated());
}

// The end of the range is what counts: offset 1 with size 64 ends at 65, one past 64. In the last
// case 8 + 0x7FFFFFFF does not fit in 32 signed bits, so a check that adds in 32 bits could wrap
// to a negative end and let the range through.
INSTANTIATE_TEST_SUITE_P(Cases, DataBufferBadRange,
                         testing::Values(BadRangeCase{"negative offset", -1, 4},
                                         BadRangeCase{"negative size", 0, -4},
                                         BadRangeCase{"one byte past the end", 1, 64},
                                         BadRangeCase{"sum overflows 32 bits", 8, 0x7FFFFFFF}));

// A range to clear and the bytes expected to become zero, from zeroFrom up to but not including
// zeroTo. Equal bounds mean that nothing changes.
struct ClearCase
{
    const char* what;
    int32_t offset;
    int32_t size;
    int32_t zeroFrom;
    int32_t zeroTo;
};

class GLClearBufferRangeByMapping : public testing::TestWithParam<ClearCase>
{
};

TEST_P(GLClearBufferRangeByMapping, ZeroesExactlyTheWholeWordsOfTheRange)
{
    const ClearCase& c = GetParam();
    GLTestContext context;
    ASSERT_TRUE(context.Start(4));
    GLWrapperGLES& gl = *context.wrapper;
    // Turned off explicitly so that ClearBufferRange takes the mapping path whatever the driver
    // offers. The assertion below makes sure that path is available.
    context.caps.gles.hasClearBufferObject = false;
    ASSERT_TRUE(context.caps.gles.hasMapBufferRange);
    DataBufferPoolGLES pool(gl);
    DataBufferGLES buffer(pool, 24, 1, false);
    const std::vector<uint8_t> ones(24, 0xFF);
    buffer.Upload(0, 24, ones.data());
    gl.ClearBufferRange(buffer.GetName(), static_cast<int32_t>(BufferTargetForUsage(gl, 1)), c.offset,
                        c.size);
    const std::vector<uint8_t> bytes = ReadBack(buffer);
    for (int32_t i = 0; i < 24; ++i)
        EXPECT_EQ(bytes[i], i >= c.zeroFrom && i < c.zeroTo ? 0 : 0xFF) << c.what << " byte " << i;
}

// The size is rounded down to whole 4-byte words: 7 bytes at offset 8 clear bytes 8 to 11 and
// leave 12 to 14 alone, and 3 bytes clear nothing.
INSTANTIATE_TEST_SUITE_P(Cases, GLClearBufferRangeByMapping,
                         testing::Values(ClearCase{"one word at 8", 8, 4, 8, 12},
                                         ClearCase{"a partial word is left", 8, 7, 8, 12},
                                         ClearCase{"two words at 0", 0, 8, 0, 8},
                                         ClearCase{"less than a word", 4, 3, 0, 0},
                                         ClearCase{"nothing", 8, 0, 0, 0}));

TEST(DataBufferGL, DeletingABufferUnbindsItWhereverTheCacheHoldsIt)
{
    GLTestContext context;
    ASSERT_TRUE(context.Start(4));
    GLWrapperGLES& gl = *context.wrapper;
    uint32_t vertexArray = 0;
    gl.InvalidateGLState(0, vertexArray);
    uint32_t buffer = gl.CreateBuffer(1, 64, nullptr, GL_DYNAMIC_DRAW);
    uint32_t other = gl.CreateBuffer(1, 64, nullptr, GL_DYNAMIC_DRAW);
    // The buffer is bound in two places, uniform slot 3 and the array-buffer target, while slot 4
    // holds another buffer that must survive the deletion.
    gl.BindUniformBufferBase(3, buffer);
    gl.BindUniformBufferBase(4, other);
    gl.BindBuffer(buffer, 1);
    gl.DeleteBuffer(buffer);
    // DeleteBuffer takes the name by reference and resets it, which is what makes the second
    // deletion below a no-op.
    EXPECT_EQ(buffer, GLWrapperGLES::kUnknown);
    EXPECT_EQ(gl.GetInteger(GL_ARRAY_BUFFER_BINDING), 0);
    // Starts at -1 so that a query that writes nothing cannot pass for an unbound slot, which
    // reads 0.
    GLint bound[2] = {-1, -1};
    gl.gl.GetIntegeri_v(GL_UNIFORM_BUFFER_BINDING, 3, &bound[0]);
    gl.gl.GetIntegeri_v(GL_UNIFORM_BUFFER_BINDING, 4, &bound[1]);
    EXPECT_EQ(bound[0], 0);
    EXPECT_EQ(bound[1], static_cast<GLint>(other));
    {
        CountingGL counting(gl.gl);
        gl.BindUniformBufferBase(3, 0);
        gl.BindUniformBufferBase(4, other);
        EXPECT_EQ(counting.Take(), Calls{}) << "the cache knows both bindings";
        gl.DeleteBuffer(buffer);
        EXPECT_EQ(counting.Take(), Calls{}) << "an invalid name is left alone";
    }
    gl.DeleteBuffer(other);
}

TEST(DrawBufferGL, ADynamicBufferWrittenAndDrawnEachFrameNeverWritesABufferDrawnInTheLastThreeFrames)
{
    GLTestContext context;
    ASSERT_TRUE(context.Start(4));
    DataBufferPoolGLES pool(*context.wrapper);
    std::map<DataBufferGLES*, uint32_t> drawnAt;
    std::set<DataBufferGLES*> used;
    {
        // The inner scope destroys the draw buffer first. It then hands its last buffer back, and
        // the pool's counts below can add up to every buffer used.
        DrawBufferGLES vertices(kGfxBufferVertex, pool);
        vertices.SetEngineUsage(1);
        const std::vector<uint8_t> data(300, 7);
        for (int frame = 0; frame < 40; ++frame)
        {
            // The size cycles through 300, 299 and 298, so reuse has to cope with capacities that
            // do not match exactly.
            vertices.EnsureDataBuffer(static_cast<int32_t>(data.size()) - frame % 3);
            DataBufferGLES* buffer = vertices.GetDataBuffer();
            ASSERT_NE(buffer, nullptr);
            const auto previous = drawnAt.find(buffer);
            if (previous != drawnAt.end())
            {
                // Four frames matches the pool's rule: a buffer drawn at frame 10 can come back at
                // frame 14 at the earliest.
                EXPECT_GE(pool.GetFrame() - previous->second, 4u) << "frame " << frame;
            }
            // Uploads the full capacity, which may exceed this frame's size. It stays within the
            // data because every buffer here was made for at most 300 bytes.
            buffer->Upload(0, buffer->GetCapacity(), data.data());
            buffer->MarkUsed();
            drawnAt[buffer] = pool.GetFrame();
            used.insert(buffer);
            pool.OnFrameEnd();
        }
    }
    // Forty frames with a new buffer each would give 40, so the small bound proves that buffers
    // are being recycled.
    EXPECT_LE(used.size(), 6u);
    EXPECT_EQ(pool.GetPendingCount() + pool.GetFreeCount(1), used.size());
}

TEST(DrawBufferGL, ChangingTheUsageReturnsTheBufferAndIndexBuffersStartStatic)
{
    GraphicsCaps caps;
    GLWrapperGLES wrapper(caps);
    DataBufferPoolGLES pool(wrapper);
    DrawBufferGLES indices(kGfxBufferIndex, pool);
    EXPECT_EQ(indices.GetDataUsage(), 4);
    indices.EnsureDataBuffer(64);
    DataBufferGLES* first = indices.GetDataBuffer();
    ASSERT_NE(first, nullptr);
    indices.SetEngineUsage(2);
    // The buffer belongs to the old usage, so it goes back to the pool, where it is pending
    // because no frame has ended yet. The next EnsureDataBuffer would fetch one for usage 6.
    EXPECT_EQ(indices.GetDataBuffer(), nullptr);
    EXPECT_EQ(indices.GetDataUsage(), 6);
    EXPECT_EQ(pool.GetPendingCount(), 1u);
    EXPECT_EQ(DrawBufferGLES(kGfxBufferVertex, pool).GetDataUsage(), 0);
}
} // namespace
