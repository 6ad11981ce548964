#pragma once

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Jobs/JobFence.h"
#include "Runtime/GUI/CanvasBatchBuilder.h"
#include "Runtime/Math/AABB.h"

#include <cstdint>

class GfxBuffer;
class ShaderPropertySheet;
class VertexDeclaration;

namespace UI
{
struct CanvasRenderEntry;

// A draw call of a canvas batch with the property sheet it is drawn with
// (texture, alpha-texture add, clip rect); sheets are pooled across frames.
struct CanvasDrawCallRecord
{
    ShaderPropertySheet* properties = nullptr;
    DrawBuffersRange range;
};

// The batches, draw calls and device buffers of one canvas. Scheduling
// starts a chain of jobs (prepare blocks in parallel, then sort, batch and
// the device's geometry job) that reads the render entries and fills the
// buffers; every user calls EndJobs first, after which the batches and draw
// calls are those of the last schedule. Main thread, apart from the jobs.
class CanvasBatchData
{
public:
    CanvasBatchData() = default;
    ~CanvasBatchData() { Release(); }
    CanvasBatchData(const CanvasBatchData&) = delete;
    CanvasBatchData& operator=(const CanvasBatchData&) = delete;

    // Entries are read by the jobs until EndJobs; a count of 0 clears the
    // batches but keeps the buffers.
    void Schedule(const CanvasRenderEntry* entries, int32_t entryCount, int32_t vertexTotal,
                  int32_t indexTotal, bool cullEmptyRects, float canvasAlpha);
    // Waits for the jobs and makes their batches and draw calls current.
    void EndJobs();
    // EndJobs, then the sheets, the device buffers and the arrays are freed.
    void Release();

    const dynamic_array<CanvasBatch>& GetBatches() const { return m_Batches; }
    const dynamic_array<CanvasDrawCallRecord>& GetDrawCalls() const { return m_DrawCalls; }
    int32_t GetUsedDrawCalls() const { return m_UsedDrawCalls; }
    const MinMaxAABB& GetBounds() const { return m_Bounds; }
    GfxBuffer* GetVertexBuffer() const { return m_VertexBuffer; }
    GfxBuffer* GetIndexBuffer() const { return m_IndexBuffer; }
    uint32_t GetVertexStride() const { return kCanvasVertexStride; }
    VertexDeclaration* GetVertexDeclaration();
    bool HasPendingJobs() const { return m_Jobs != nullptr; }

private:
    struct Jobs;
    void ApplyJobOutput(Jobs& jobs);
    void PrepareBuffers(int32_t vertexTotal, int32_t indexTotal);

    dynamic_array<CanvasBatch> m_Batches = dynamic_array<CanvasBatch>(kMemRenderer);
    dynamic_array<CanvasDrawCallRecord> m_DrawCalls = dynamic_array<CanvasDrawCallRecord>(kMemRenderer);
    int32_t m_UsedDrawCalls = 0;
    MinMaxAABB m_Bounds = EmptyMinMaxAABB();
    GfxBuffer* m_VertexBuffer = nullptr;
    GfxBuffer* m_IndexBuffer = nullptr;
    VertexDeclaration* m_VertexDeclaration = nullptr;
    JobFence m_BatchFence;
    uint32_t m_GeometryJob = 0;
    Jobs* m_Jobs = nullptr;
};

// The names the canvas draw calls set; made once.
void InitializeCanvasPropertyNames();
} // namespace UI
