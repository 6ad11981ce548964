/*
 * Drives a device's geometry jobs on real worker threads and checks where their output lands and
 * when buffers are unmapped. Jobs are scheduled in two ways: each with its own handle and mapped
 * buffer ranges, or as a group that shares one dynamic chunk under the handle of its first entry.
 * The device fills in a job's output record, the job writes through the pointers in it and raises
 * a shared counter, and ending the handle completes the job and releases its memory. The recording
 * device counts mappings, so a missing or doubled unmapping shows up.
 */
#include "Runtime/Graphics/Device/GeometryJobs.h"

#include "Runtime/Core/Jobs/JobSystem.h"
#include "Tests/Runtime/Graphics/Device/DrawCapturingDevice.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <map>
#include <thread>
#include <vector>

namespace
{
// A recording device that knows which buffers are mapped and what each
// unmapping said it wrote.
class MappingDevice : public DrawCapturingDevice
{
public:
    // Counts a mapping only if the base class returned memory, so the count is the number of ends
    // still owed for that buffer.
    void* BeginBufferWrite(GfxBuffer* buffer, uint32_t offset, uint32_t size) override
    {
        void* memory = DrawCapturingDevice::BeginBufferWrite(buffer, offset, size);
        if (memory != nullptr)
            ++mapped[buffer];
        return memory;
    }
    void EndBufferWrite(GfxBuffer* buffer, uint32_t bytesWritten) override
    {
        --mapped[buffer];
        unmapped.push_back({buffer, bytesWritten});
        DrawCapturingDevice::EndBufferWrite(buffer, bytesWritten);
    }
    // The lookup inserts a zero for a buffer that was never mapped, so asking about one is valid
    // and gives 0.
    int32_t MappedCount(GfxBuffer* buffer) { return mapped[buffer]; }
    // Gives each byte a known value, which lets a test detect writes outside the ranges its jobs
    // were given.
    GfxBuffer* MakeBuffer(bool index, uint32_t size, uint8_t fill)
    {
        GfxBuffer* buffer = index ? CreateIndexBuffer() : CreateVertexBuffer();
        const std::vector<uint8_t> bytes(size, fill);
        UpdateBuffer(buffer, 0, 0, size, bytes.data(), 0);
        return buffer;
    }

    struct Unmapping
    {
        GfxBuffer* buffer;
        uint32_t bytes;
    };
    std::map<GfxBuffer*, int32_t> mapped;
    std::vector<Unmapping> unmapped;
};

// A job's user data: the output record first, then what the job writes.
struct TestJob
{
    // Has to stay the first member: the scheduler is handed only the address of this record, and
    // FillJob casts the pointer it receives back to the whole TestJob.
    GeometryJobOutput output;
    uint8_t vertexValue = 0;
    uint8_t indexValue = 0;
    std::thread::id ranOn;
    std::atomic<int32_t>* done = nullptr;
};

// Writes one byte value over each range. The counts in the output record are byte sizes for this
// kind of job, and a null pointer means the job has no such range.
void FillJob(void* data)
{
    auto* job = static_cast<TestJob*>(data);
    job->ranOn = std::this_thread::get_id();
    if (job->output.vertices != nullptr)
        std::memset(job->output.vertices, job->vertexValue, job->output.vertexCountOrBytes);
    if (job->output.indices != nullptr)
        std::memset(job->output.indices, job->indexValue, job->output.indexCountOrBytes);
    // The release pairs with the acquire load in WaitWithoutHelping: once the waiting thread sees
    // the count, it also sees ranOn and the bytes written before it.
    job->done->fetch_add(1, std::memory_order_release);
}

// Shared-chunk jobs write their vertex count of stride-sized vertices and their indices.
struct ChunkJob
{
    // First for the same reason as in TestJob: FillChunkJob finds its ChunkJob from the address of
    // this record.
    GeometryJobOutput output;
    uint32_t stride = 0;
    uint8_t value = 0;
    std::atomic<int32_t>* done = nullptr;
};

// In contrast to FillJob, the counts here are numbers of vertices and of 16-bit indices, so the
// job needs its own stride to work out how many bytes to write.
void FillChunkJob(void* data)
{
    auto* job = static_cast<ChunkJob*>(data);
    if (job->output.vertices != nullptr)
        std::memset(job->output.vertices, job->value, size_t(job->stride) * job->output.vertexCountOrBytes);
    auto* indices = static_cast<uint16_t*>(job->output.indices);
    // The indices carry the job's value: a job with value 2 writes 200, 201, 202 and so on, which
    // tells its range from a neighbour's.
    for (uint32_t i = 0; indices != nullptr && i < job->output.indexCountOrBytes; ++i)
        indices[i] = uint16_t(job->value * 100 + i);
    job->done->fetch_add(1, std::memory_order_release);
}

// Waits without running jobs, so a finished job must have run on a worker.
bool WaitWithoutHelping(const std::atomic<int32_t>& done, int32_t count)
{
    // The time limit turns a job that never runs into a failed assertion instead of a test that
    // hangs.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (done.load(std::memory_order_acquire) < count)
    {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::yield();
    }
    return true;
}

class GeometryJobsThreaded : public testing::Test
{
protected:
    void SetUp() override { CreateJobQueue(); }
    // An ASSERT can leave a test before it has ended its jobs, so they are ended here, while the
    // queue they run on still exists.
    void TearDown() override
    {
        m_Device.EndAllGeometryJobs();
        DestroyJobQueue();
    }

    MappingDevice m_Device;
    std::atomic<int32_t> m_Done{0};
};

TEST_F(GeometryJobsThreaded, MappedJobsRunOnWorkersAndWriteOnlyTheirRanges)
{
    // With no workers the wait below could only time out, since this thread does not run jobs
    // while it waits.
    ASSERT_GT(GetJobQueueThreadCount(), 0u);
    constexpr int32_t kJobs = 6;
    GfxBuffer* vertices = m_Device.MakeBuffer(false, 400, 0xEE);
    GfxBuffer* indices = m_Device.MakeBuffer(true, 200, 0xEE);
    TestJob jobs[kJobs];
    GeometryJobData data[kJobs];
    for (int32_t i = 0; i < kJobs; ++i)
    {
        jobs[i].vertexValue = uint8_t(i + 1);
        jobs[i].indexValue = uint8_t(0x40 + i);
        jobs[i].done = &m_Done;
        data[i].handle = m_Device.AllocateGeometryJobHandle();
        data[i].output = &jobs[i].output;
        // Ranges of different lengths with gaps between them.
        data[i].vertexBuffer = vertices;
        // Job 1 covers bytes 63 to 103 and job 2 starts at 123. The last job ends at 303 + 45 =
        // 348, inside the 400-byte buffer.
        data[i].vertexOffset = uint32_t(60 * i + 3);
        data[i].vertexSize = uint32_t(40 + i);
        // Odd jobs have no index buffer although their indexSize is set. The buffer decides: their
        // output must report an index count of 0.
        data[i].indexBuffer = i % 2 == 0 ? indices : nullptr;
        data[i].indexOffset = uint32_t(30 * i + 2);
        data[i].indexSize = uint32_t(20 + i);
    }
    m_Device.ScheduleGeometryJobs(&FillJob, data, kJobs);
    ASSERT_TRUE(WaitWithoutHelping(m_Done, kJobs));
    // Finished jobs keep their ranges mapped until their handles are ended. All six map the vertex
    // buffer, and jobs 0, 2 and 4 map the index buffer as well.
    EXPECT_EQ(m_Device.MappedCount(vertices), kJobs);
    EXPECT_EQ(m_Device.MappedCount(indices), kJobs / 2);

    m_Device.EndAllGeometryJobs();
    EXPECT_EQ(m_Device.MappedCount(vertices), 0);
    EXPECT_EQ(m_Device.MappedCount(indices), 0);
    EXPECT_EQ(m_Device.unmapped.size(), size_t(kJobs + kJobs / 2));
    // The expected bytes start from the original fill and receive only the jobs' ranges, so a
    // stray write fails the comparison just as a missing one does.
    std::vector<uint8_t> expectVertices(400, 0xEE);
    std::vector<uint8_t> expectIndices(200, 0xEE);
    for (int32_t i = 0; i < kJobs; ++i)
    {
        EXPECT_NE(jobs[i].ranOn, std::this_thread::get_id());
        EXPECT_EQ(jobs[i].output.vertexCountOrBytes, data[i].vertexSize);
        EXPECT_EQ(jobs[i].output.indexCountOrBytes, i % 2 == 0 ? data[i].indexSize : 0u);
        EXPECT_FALSE(m_Device.IsGeometryJobHandleValid(data[i].handle));
        std::memset(expectVertices.data() + data[i].vertexOffset, i + 1, data[i].vertexSize);
        if (i % 2 == 0)
            std::memset(expectIndices.data() + data[i].indexOffset, 0x40 + i, data[i].indexSize);
    }
    EXPECT_EQ(m_Device.GetBufferBytes(vertices), expectVertices);
    EXPECT_EQ(m_Device.GetBufferBytes(indices), expectIndices);
}

TEST_F(GeometryJobsThreaded, AStaleHandleIsIgnored)
{
    GfxBuffer* vertices = m_Device.MakeBuffer(false, 64, 0);
    TestJob job;
    job.done = &m_Done;
    GeometryJobData data;
    data.output = &job.output;
    data.vertexBuffer = vertices;
    data.vertexSize = 16;

    data.handle = m_Device.AllocateGeometryJobHandle();
    const uint32_t stale = data.handle;
    m_Device.ScheduleGeometryJobs(&FillJob, &data, 1);
    // No separate wait is needed: ending the handle completes the job before it unmaps, so the
    // counter already reads 1 afterwards.
    m_Device.EndGeometryJob(stale);
    EXPECT_EQ(m_Device.MappedCount(vertices), 0);
    EXPECT_EQ(m_Done.load(), 1);

    // The slot comes back under a new generation; the old handle must not end its job.
    data.handle = m_Device.AllocateGeometryJobHandle();
    // The test needs the slot to be reused. With a different index the stale handle would point at
    // a free slot, and the comparison of generations would not be exercised.
    ASSERT_EQ(HandleAllocator::GetIndex(data.handle), HandleAllocator::GetIndex(stale));
    ASSERT_NE(data.handle, stale);
    m_Device.ScheduleGeometryJobs(&FillJob, &data, 1);
    m_Device.EndGeometryJob(stale);
    EXPECT_EQ(m_Device.MappedCount(vertices), 1);
    m_Device.EndGeometryJob(data.handle);
    EXPECT_EQ(m_Device.MappedCount(vertices), 0);
    EXPECT_EQ(m_Device.unmapped.size(), 2u);

    // A job under a handle the device did not hand out is not run.
    m_Device.ScheduleGeometryJobs(&FillJob, &data, 1);
    // The handle in data was ended just above and is no longer valid, so nothing is mapped and the
    // counter stays at 2.
    EXPECT_EQ(m_Device.MappedCount(vertices), 0);
    EXPECT_EQ(m_Done.load(), 2);
}

TEST_F(GeometryJobsThreaded, SharedChunkPlacesEveryJobAtItsOwnStride)
{
    struct JobLayout
    {
        // A job's vertices start at the next multiple of its own stride: 3 vertices of 12 bytes
        // end at 36, so a job with stride 16 starts at 48. Indices follow one another without
        // gaps, and jobs without vertices still get theirs.
        uint32_t stride, vertexCount, indexCount;
        // Expected byte offset in the chunk (-1: no vertices) and first index.
        int64_t vertexOffset;
        uint32_t firstIndex;
    };
    struct Case
    {
        const char* name;
        std::vector<JobLayout> jobs;
        // The chunk stride is the least common multiple of the strides of the jobs that take part,
        // 48 for 12 and 16. The chunk's vertex count is the bytes used, rounded up to that stride:
        // 48 + 2 * 16 = 80 bytes need 2 vertices.
        uint32_t chunkStride, chunkVertices;
    };
    const Case cases[] = {
        {"strides 12 and 16", {{12, 3, 3, 0, 0}, {16, 2, 6, 48, 3}}, 48, 2},
        {"a job with stride 0 takes no part", {{12, 5, 0, 0, 0}, {0, 4, 4, -1, 0}, {16, 1, 2, 64, 4}}, 48, 2},
        {"a job with stride but no vertices takes no part", {{16, 0, 3, -1, 0}, {12, 4, 3, 0, 3}}, 12, 4},
        {"only indices: no vertex chunk", {{0, 0, 3, -1, 0}, {0, 7, 2, -1, 3}}, 0, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The device is shared by all cases, so earlier draws are dropped for draws[0] to belong
        // to this one.
        m_Device.draws.clear();
        m_Done = 0;
        std::vector<ChunkJob> jobs(c.jobs.size());
        std::vector<GeometryJobData> data(c.jobs.size());
        for (size_t i = 0; i < jobs.size(); ++i)
        {
            jobs[i].stride = c.jobs[i].stride;
            jobs[i].value = uint8_t(i + 1);
            jobs[i].done = &m_Done;
            data[i].output = &jobs[i].output;
            data[i].vertexStride = c.jobs[i].stride;
            data[i].vertexCount = c.jobs[i].vertexCount;
            data[i].indexCount = c.jobs[i].indexCount;
        }
        EXPECT_EQ(GeometryJobChunkStride(data.data(), int32_t(data.size())), c.chunkStride);
        // Only the first entry gets a handle; it stands for the whole group, and ending it
        // releases the shared chunk.
        data[0].handle = m_Device.AllocateGeometryJobHandle();
        DynamicVBOChunkHandle chunk;
        m_Device.ScheduleGeometryJobsWithDependency(&FillChunkJob, data.data(), int32_t(data.size()), 0,
                                                    &chunk);
        ASSERT_TRUE(WaitWithoutHelping(m_Done, int32_t(jobs.size())));
        m_Device.EndGeometryJob(data[0].handle);

        EXPECT_EQ(chunk.vbPtr == nullptr, c.chunkVertices == 0);
        uint32_t indexTotal = 0;
        for (size_t i = 0; i < jobs.size(); ++i)
        {
            SCOPED_TRACE(i);
            const JobLayout& layout = c.jobs[i];
            if (layout.vertexOffset < 0)
                EXPECT_EQ(jobs[i].output.vertices, nullptr);
            else
                EXPECT_EQ(static_cast<uint8_t*>(jobs[i].output.vertices) - static_cast<uint8_t*>(chunk.vbPtr),
                          layout.vertexOffset);
            if (layout.indexCount == 0)
                EXPECT_EQ(jobs[i].output.indices, nullptr);
            else
                EXPECT_EQ(static_cast<uint16_t*>(jobs[i].output.indices) -
                              static_cast<uint16_t*>(chunk.ibPtr),
                          ptrdiff_t(layout.firstIndex));
            // The count is passed on even where the vertex pointer is null, as for the 4 vertices
            // of the stride-0 job, so a job must test the pointer and not the count.
            EXPECT_EQ(jobs[i].output.vertexCountOrBytes, layout.vertexCount);
            indexTotal += layout.indexCount;
        }
        if (c.chunkVertices == 0)
            continue;
        // Released with the chunk's counts: drawing it shows every job's vertices at their offsets.
        m_Device.GetDynamicVBO()->DrawChunk(chunk, ChannelAssigns(), 0, nullptr, nullptr);
        ASSERT_EQ(m_Device.draws.size(), 1u);
        const DrawCapturingDevice::Draw& draw = m_Device.draws[0];
        EXPECT_EQ(draw.stream.stride, c.chunkStride);
        EXPECT_EQ(draw.range.vertexCount, c.chunkVertices);
        EXPECT_EQ(draw.range.indexCount, indexTotal);
        const std::vector<uint8_t>& bytes = m_Device.GetBufferBytes(draw.stream.buffer);
        // baseVertex counts in units of the chunk stride, so this product is the byte at which the
        // chunk begins in the device's buffer.
        const size_t base = size_t(draw.range.baseVertex) * c.chunkStride;
        for (size_t i = 0; i < jobs.size(); ++i)
        {
            const JobLayout& layout = c.jobs[i];
            // The offset is tested before it is used, so the -1 of a job without vertices is not
            // converted to an unsigned index.
            for (uint32_t b = 0; layout.vertexOffset >= 0 && b < layout.stride * layout.vertexCount; ++b)
                ASSERT_EQ(bytes.at(base + size_t(layout.vertexOffset) + b), i + 1)
                    << "job " << i << " byte " << b;
        }
    }
}

TEST_F(GeometryJobsThreaded, MoreSharedJobsThanFitOnTheStackAllRunInPlace)
{
    for (uint32_t count : {124u, 125u, 300u})
    {
        SCOPED_TRACE(count);
        m_Done = 0;
        std::vector<ChunkJob> jobs(count);
        std::vector<GeometryJobData> data(count);
        for (uint32_t i = 0; i < count; ++i)
        {
            // One 4-byte vertex and one index per job leave no padding, so job i must sit at byte
            // 4 * i and at index i.
            jobs[i].stride = 4;
            jobs[i].value = uint8_t(i);
            jobs[i].done = &m_Done;
            data[i].output = &jobs[i].output;
            data[i].vertexStride = 4;
            data[i].vertexCount = 1;
            data[i].indexCount = 1;
        }
        data[0].handle = m_Device.AllocateGeometryJobHandle();
        DynamicVBOChunkHandle chunk;
        m_Device.ScheduleGeometryJobsWithDependency(&FillChunkJob, data.data(), int32_t(count), 0, &chunk);
        // Nothing waits for the jobs beforehand, so ending the one handle has to complete all of
        // them for the count below to hold.
        m_Device.EndGeometryJob(data[0].handle);
        ASSERT_EQ(m_Done.load(), int32_t(count));
        for (uint32_t i = 0; i < count; ++i)
        {
            ASSERT_EQ(jobs[i].output.vertices, static_cast<uint8_t*>(chunk.vbPtr) + 4 * i);
            ASSERT_EQ(jobs[i].output.indices, static_cast<uint16_t*>(chunk.ibPtr) + i);
            // The job's value is a single byte and wraps at 256: job 299 has value 43 and writes
            // 4300. The cast repeats that wrap.
            ASSERT_EQ(static_cast<uint16_t*>(chunk.ibPtr)[i], uint16_t(uint8_t(i) * 100));
        }
    }
}

TEST_F(GeometryJobsThreaded, EndAllUnmapsEveryJobAndFreesEveryHandle)
{
    GfxBuffer* vertices = m_Device.MakeBuffer(false, 256, 0);
    TestJob jobs[3];
    GeometryJobData data[3];
    // The second round shows that handles can be allocated and jobs scheduled again after
    // EndAllGeometryJobs.
    for (int32_t frame = 0; frame < 2; ++frame)
    {
        SCOPED_TRACE(frame);
        for (int32_t i = 0; i < 3; ++i)
        {
            jobs[i].done = &m_Done;
            data[i].handle = m_Device.AllocateGeometryJobHandle();
            data[i].output = &jobs[i].output;
            data[i].vertexBuffer = vertices;
            data[i].vertexOffset = uint32_t(64 * i);
            data[i].vertexSize = 32;
        }
        // One job is ended early; the others wait for the end of the frame.
        m_Device.ScheduleGeometryJobs(&FillJob, data, 3);
        m_Device.EndGeometryJob(data[1].handle);
        EXPECT_EQ(m_Device.MappedCount(vertices), 2);
        m_Device.EndAllGeometryJobs();
        EXPECT_EQ(m_Device.MappedCount(vertices), 0);
        for (const GeometryJobData& job : data)
            EXPECT_FALSE(m_Device.IsGeometryJobHandleValid(job.handle));
    }
    // Three unmappings a round over two rounds. A seventh would mean that the job ended early was
    // unmapped again with the rest.
    EXPECT_EQ(m_Device.unmapped.size(), 6u);
    EXPECT_EQ(m_Done.load(), 6);
}
} // namespace
