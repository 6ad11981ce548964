#pragma once

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Jobs/JobFence.h"
#include "Runtime/Core/Pools/HandleAllocator.h"
#include "Runtime/Graphics/DeviceSupport/DynamicVBO.h"

#include <cstdint>

class GfxBuffer;
class GfxDevice;
class JobBatchDispatcher;

// Where a geometry job writes: the device fills it before the job runs. A
// job's user data starts with this record. Counts for jobs sharing one
// dynamic-buffer chunk, byte sizes for jobs writing into mapped buffers;
// a pointer is null when there is nothing to write or no memory was had.
struct GeometryJobOutput
{
    void* vertices = nullptr;
    void* indices = nullptr;
    uint32_t vertexCountOrBytes = 0;
    uint32_t indexCountOrBytes = 0;
};

// One job as its caller describes it. The handle comes from the device's
// AllocateGeometryJobHandle; output is the job's user data.
struct GeometryJobData
{
    uint32_t handle = 0;
    GeometryJobOutput* output = nullptr;
    JobFence dependency;
    // For jobs that share a dynamic-buffer chunk.
    uint32_t vertexStride = 0;
    uint32_t vertexCount = 0;
    uint32_t indexCount = 0;
    // For jobs that write into buffers of their own: the byte ranges to map.
    GfxBuffer* vertexBuffer = nullptr;
    uint32_t vertexOffset = 0;
    uint32_t vertexSize = 0;
    GfxBuffer* indexBuffer = nullptr;
    uint32_t indexOffset = 0;
    uint32_t indexSize = 0;
};

// Vertex stride of a chunk that all jobs share: the least common multiple
// of the strides of the jobs that have vertices (jobs without vertices take
// no part); 0 when none has vertices or the multiple passes 32 bits.
uint32_t GeometryJobChunkStride(const GeometryJobData* jobs, int32_t count);

// A device's geometry jobs: worker jobs that write straight into memory the
// device maps for them. The device remembers each job's fence and memory
// under its handle and, on the thread that drives it, waits for the job
// before unmapping or releasing that memory. Jobs whose handle the table
// did not hand out are not run. Driven by one thread; the jobs run on the
// job system's workers and touch only their output.
class GeometryJobTable
{
public:
    explicit GeometryJobTable(GfxDevice& device);
    // Waits for every job still running; what is mapped stays to the device.
    ~GeometryJobTable();
    GeometryJobTable(const GeometryJobTable&) = delete;
    GeometryJobTable& operator=(const GeometryJobTable&) = delete;

    // 0 when out of memory.
    uint32_t AllocateHandle() { return m_Handles.Allocate(); }
    bool IsHandleValid(uint32_t handle) const { return m_Handles.IsValid(handle); }
    // Each job with its own buffer ranges mapped, after its dependency.
    void Schedule(JobFunc function, const GeometryJobData* jobs, int32_t count);
    // All jobs in one chunk of the dynamic vertex buffer (placed in chunk,
    // which the caller draws), as one group under the first job's handle.
    // Each job waits for its dependency before the group is scheduled.
    void ScheduleShared(JobFunc function, const GeometryJobData* jobs, int32_t count, int32_t primitiveType,
                        DynamicVBOChunkHandle& chunk);
    // Nothing for a handle that is not valid.
    void End(uint32_t handle);
    void EndAll();

private:
    struct Entry
    {
        GfxBuffer* vertexBuffer = nullptr;
        GfxBuffer* indexBuffer = nullptr;
        uint32_t vertexBytes = 0;
        uint32_t indexBytes = 0;
        JobFence fence;
        uint32_t chunkVertices = 0;
        uint32_t chunkIndices = 0;
        DynamicVBOChunkHandle chunk;
    };

    // The entry of a valid handle, the array grown to it; finished first
    // when it still holds an earlier job. Null for other handles.
    Entry* PrepareEntry(uint32_t handle, JobBatchDispatcher* pending);
    void Finish(Entry& entry);
    void* Map(GfxBuffer* buffer, uint32_t offset, uint32_t size, GfxBuffer*& mapped, uint32_t& bytes);

    GfxDevice& m_Device;
    HandleAllocator m_Handles;
    dynamic_array<Entry> m_Entries;
};
