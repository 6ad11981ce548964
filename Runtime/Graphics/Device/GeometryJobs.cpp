/*
 * Gives worker jobs memory to write vertices and indices into, and takes it back once they are
 * done. Schedule maps separate buffer ranges for each job, while ScheduleShared cuts one
 * dynamic-buffer chunk into consecutive pieces for a whole group. Both fill a job's output record
 * before the job can start, and keep the fence and the memory to give back in the entry the handle
 * points at. Finish waits on that fence, then unmaps or releases; it runs from End, from EndAll
 * and when a handle is scheduled again.
 */
#include "Runtime/Graphics/Device/GeometryJobs.h"

#include "Runtime/Core/Jobs/JobBatchDispatcher.h"
#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Graphics/Device/GfxDevice.h"

#include <numeric>

namespace
{
constexpr int32_t kDispatchJobLimit = 64;
constexpr size_t kReservedEntries = 128;
constexpr int32_t kStackJobs = 124;

// A job with no vertices or a zero stride stays out of the vertex sums, which also keeps a zero
// step away from the division in RoundUp.
bool HasVertices(const GeometryJobData& job)
{
    return job.vertexCount > 0 && job.vertexStride > 0;
}

// step must not be 0. RoundUp(60, 16) is (60 + 15) / 16 * 16 = 64; a value already on a multiple
// stays as it is.
uint64_t RoundUp(uint64_t value, uint32_t step)
{
    return (value + step - 1) / step * step;
}
} // namespace

uint32_t GeometryJobChunkStride(const GeometryJobData* jobs, int32_t count)
{
    uint64_t stride = 0;
    for (int32_t i = 0; i < count; ++i)
    {
        if (!HasVertices(jobs[i]))
            continue;
        // Strides 12 and 16 give 48. Both inputs fit in 32 bits, so the multiple cannot overflow
        // 64 bits before the check below sees it.
        stride = stride == 0 ? jobs[i].vertexStride : std::lcm(stride, uint64_t(jobs[i].vertexStride));
        if (stride > UINT32_MAX)
            return 0;
    }
    return uint32_t(stride);
}

GeometryJobTable::GeometryJobTable(GfxDevice& device)
    : m_Device(device), m_Handles(kMemGfxDevice), m_Entries(kMemGfxDevice)
{
}

GeometryJobTable::~GeometryJobTable()
{
    for (Entry& entry : m_Entries)
        SyncFence(entry.fence);
}

GeometryJobTable::Entry* GeometryJobTable::PrepareEntry(uint32_t handle, JobBatchDispatcher* pending)
{
    if (!m_Handles.IsValid(handle))
        return nullptr;
    const size_t index = HandleAllocator::GetIndex(handle);
    // AllocateHandle does not touch m_Entries, so the array catches up with the handle's index
    // here.
    if (index >= m_Entries.size() && !m_Entries.resize(index + 1))
        return nullptr;
    // A job of this handle may still wait in the dispatcher: it is handed
    // to the queue before it is waited for.
    if (pending != nullptr && !m_Entries[index].fence.IsEmpty())
        pending->KickJobs();
    Finish(m_Entries[index]);
    return &m_Entries[index];
}

void* GeometryJobTable::Map(GfxBuffer* buffer, uint32_t offset, uint32_t size, GfxBuffer*& mapped,
                            uint32_t& bytes)
{
    void* memory = buffer != nullptr ? m_Device.BeginBufferWrite(buffer, offset, size) : nullptr;
    if (memory != nullptr)
    {
        // Recorded on success only: Finish then unmaps just what was mapped, and after a failed
        // map the byte count stays 0.
        mapped = buffer;
        bytes = size;
    }
    return memory;
}

void GeometryJobTable::Schedule(JobFunc function, const GeometryJobData* jobs, int32_t count)
{
    m_Entries.reserve(kReservedEntries);
    JobBatchDispatcher dispatcher(kJobScheduleNormal, kDispatchJobLimit);
    for (int32_t i = 0; i < count; ++i)
    {
        const GeometryJobData& job = jobs[i];
        // A job without an output record or with an invalid handle is skipped: nothing is mapped
        // for it and it does not run.
        Entry* entry = job.output != nullptr ? PrepareEntry(job.handle, &dispatcher) : nullptr;
        if (entry == nullptr)
            continue;
        GeometryJobOutput out;
        out.vertices =
            Map(job.vertexBuffer, job.vertexOffset, job.vertexSize, entry->vertexBuffer, entry->vertexBytes);
        out.vertexCountOrBytes = entry->vertexBytes;
        out.indices =
            Map(job.indexBuffer, job.indexOffset, job.indexSize, entry->indexBuffer, entry->indexBytes);
        out.indexCountOrBytes = entry->indexBytes;
        *job.output = out;
        // The output record is complete by now because a worker may start the job once it is
        // handed over. A job whose map failed is scheduled too and finds a null pointer.
        dispatcher.ScheduleJobDepends(entry->fence, function, job.output, job.dependency);
    }
    dispatcher.KickJobs();
}

void GeometryJobTable::ScheduleShared(JobFunc function, const GeometryJobData* jobs, int32_t count,
                                      int32_t primitiveType, DynamicVBOChunkHandle& chunk)
{
    m_Entries.reserve(kReservedEntries);
    // The group's fence and chunk live in this entry alone, so ending another job's handle neither
    // waits for the group nor releases the chunk.
    Entry* first = count > 0 ? PrepareEntry(jobs[0].handle, nullptr) : nullptr;
    if (first == nullptr)
        return;
    // Each job's vertices start at a multiple of its own stride; the chunk's
    // stride is a multiple of all of them, so its vertex count covers the end.
    const uint32_t stride = GeometryJobChunkStride(jobs, count);
    // For 5 vertices of stride 12 followed by 3 of stride 16, the second job starts at RoundUp(60,
    // 16) = 64 and ends at 112. The chunk stride is 48, so 144 / 48 = 3 chunk vertices are
    // requested.
    uint64_t vertexBytes = 0;
    uint64_t indexTotal = 0;
    for (int32_t i = 0; i < count; ++i)
    {
        if (HasVertices(jobs[i]))
            vertexBytes = RoundUp(vertexBytes, jobs[i].vertexStride) +
                          uint64_t(jobs[i].vertexStride) * jobs[i].vertexCount;
        indexTotal += jobs[i].indexCount;
    }
    const uint64_t vertexCount = stride > 0 ? RoundUp(vertexBytes, stride) / stride : 0;
    bool hasMemory = false;
    DynamicVBO* vbo = m_Device.GetDynamicVBO();
    if ((vertexCount > 0 || indexTotal > 0) && vertexCount <= UINT32_MAX && indexTotal <= UINT32_MAX &&
        vbo != nullptr)
        hasMemory = vbo->GetChunk(stride, uint32_t(vertexCount), uint32_t(indexTotal), primitiveType, chunk);
    if (hasMemory)
    {
        first->chunk = chunk;
        first->chunkVertices = uint32_t(vertexCount);
        first->chunkIndices = uint32_t(indexTotal);
    }

    JobInfo stackInfos[kStackJobs];
    JobInfo* infos =
        count <= kStackJobs
            ? stackInfos
            : static_cast<JobInfo*>(AllocateWithLabel(sizeof(JobInfo) * size_t(count), kMemTempAlloc,
                                                      alignof(JobInfo), __FILE__, __LINE__));
    uint32_t scheduled = 0;
    uint64_t vertexOffset = 0;
    uint64_t indexOffset = 0;
    for (int32_t i = 0; i < count; ++i)
    {
        const GeometryJobData& job = jobs[i];
        if (job.output == nullptr)
            continue;
        GeometryJobOutput out;
        if (HasVertices(job))
        {
            // Rounds the same way as the sizing loop, so each piece stays inside the chunk. A job
            // skipped for lack of an output only leaves room unused at the end.
            vertexOffset = RoundUp(vertexOffset, job.vertexStride);
            if (hasMemory && chunk.vbPtr != nullptr)
                out.vertices = static_cast<uint8_t*>(chunk.vbPtr) + vertexOffset;
            vertexOffset += uint64_t(job.vertexStride) * job.vertexCount;
        }
        // Indices are 16 bits wide and indexOffset counts indices, whereas vertexOffset counts
        // bytes.
        if (job.indexCount > 0 && hasMemory && chunk.ibPtr != nullptr)
            out.indices = static_cast<uint16_t*>(chunk.ibPtr) + indexOffset;
        indexOffset += job.indexCount;
        out.vertexCountOrBytes = job.vertexCount;
        out.indexCountOrBytes = job.indexCount;
        *job.output = out;
        // The group has no dependency of its own: what a job waits for is done first.
        JobFence dependency = job.dependency;
        SyncFence(dependency);
        if (infos != nullptr)
            infos[scheduled++] = JobInfo{function, job.output};
        else
            function(job.output); // no memory for the group: the job runs here
    }
    if (infos != nullptr)
        ScheduleJobsConcurrent(first->fence, infos, scheduled);
    if (infos != stackInfos)
        FreeWithLabel(infos, kMemTempAlloc);
}

// Leaves the entry empty, so a second call finds nothing to give back. An entry holds mapped
// buffers or a chunk, not both, because PrepareEntry empties it before either is recorded.
void GeometryJobTable::Finish(Entry& entry)
{
    // Waited for whatever the entry holds: a job whose memory could not be
    // had still runs, and its caller may free its data after this.
    SyncFence(entry.fence);
    if (entry.vertexBuffer != nullptr || entry.indexBuffer != nullptr)
    {
        if (entry.vertexBuffer != nullptr)
            m_Device.EndBufferWrite(entry.vertexBuffer, entry.vertexBytes);
        if (entry.indexBuffer != nullptr)
            m_Device.EndBufferWrite(entry.indexBuffer, entry.indexBytes);
        entry.vertexBuffer = entry.indexBuffer = nullptr;
        entry.vertexBytes = entry.indexBytes = 0;
    }
    else if (entry.chunkVertices > 0 || entry.chunkIndices > 0)
    {
        DynamicVBO* vbo = m_Device.GetDynamicVBO();
        // A chunk the dynamic buffer no longer recognises is not released; its record is just
        // dropped.
        if (vbo != nullptr && vbo->IsHandleValid(entry.chunk))
            vbo->ReleaseChunk(entry.chunk, entry.chunkVertices, entry.chunkIndices);
        entry.chunk = DynamicVBOChunkHandle();
        entry.chunkVertices = entry.chunkIndices = 0;
    }
}

void GeometryJobTable::End(uint32_t handle)
{
    if (!m_Handles.IsValid(handle))
        return;
    // The index is still readable from the handle's value after the handle is freed. The entry may
    // not exist if the handle was never scheduled.
    m_Handles.Free(handle);
    const size_t index = HandleAllocator::GetIndex(handle);
    if (index < m_Entries.size())
        Finish(m_Entries[index]);
}

void GeometryJobTable::EndAll()
{
    for (Entry& entry : m_Entries)
        Finish(entry);
    m_Handles.FreeAll();
}
