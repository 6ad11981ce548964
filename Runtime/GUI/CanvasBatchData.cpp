/*
 * Turns a canvas's render entries into batches, draw calls and filled device buffers, mostly on
 * worker threads. Schedule gathers everything the workers need into one Jobs object and chains
 * Prepare, Combine, Sort, Batch and Geometry, each step reading what the one before left there.
 * EndJobs waits for that chain, copies the results into the members and deletes the object, so at
 * most one schedule is in flight. Until then the batches read as empty, because Schedule clears
 * them first. The property names must be initialised before results are applied, since the sheets
 * are filled through them.
 */
#include "Runtime/GUI/CanvasBatchData.h"

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Core/Jobs/JobRanges.h"
#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Graphics/Device/CurrentGfxDevice.h"
#include "Runtime/Graphics/Device/GeometryJobs.h"
#include "Runtime/Graphics/Device/GfxDevice.h"
#include "Runtime/Graphics/DeviceSupport/ColorSpace.h"
#include "Runtime/Graphics/DeviceSupport/FastPropertyName.h"
#include "Runtime/Graphics/DeviceSupport/MeshVertexData.h"
#include "Runtime/Graphics/DeviceSupport/ShaderPropertySheet.h"
#include "Runtime/Math/Vector4f.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace UI
{
namespace
{
FastPropertyName s_MainTex;
FastPropertyName s_TextureSampleAdd;
FastPropertyName s_UseClipRect;
FastPropertyName s_ClipRect;

constexpr uint64_t kMinEntriesPerBlock = 1024;

// The workers look materials up in a list the main thread made: the
// object table is the main thread's, and its lock may be held by a thread
// that waits for these very jobs (an object destroyed under it).
bool IsLiveMaterial(const void* context, int32_t instanceID)
{
    // The search needs the ascending order that Schedule gives the list. Workers only read it, so
    // they share it without a lock.
    const auto& live = *static_cast<const std::vector<int32_t>*>(context);
    return std::binary_search(live.begin(), live.end(), instanceID);
}

} // namespace

// What the jobs of one schedule share; the geometry job's output record comes first.
struct CanvasBatchData::Jobs
{
    // Must stay the first member: the device is handed only the address of this record, and
    // Geometry casts the pointer it receives back to Jobs, which works only while both addresses
    // are equal.
    GeometryJobOutput output;
    const CanvasRenderEntry* entries = nullptr;
    int32_t entryCount = 0;
    bool cullEmptyRects = true;
    bool linear = false;
    ColorRGBAf canvasColor;
    std::vector<int32_t> liveMaterials;
    std::vector<BlockRange> blocks;
    std::vector<int32_t> blockKept;
    // Written before read: no construction of the 8 records per entry.
    dynamic_array<CanvasBatchRecord> records = dynamic_array<CanvasBatchRecord>(kMemTempJobAlloc);
    dynamic_array<CanvasBatchRecord> sorted = dynamic_array<CanvasBatchRecord>(kMemTempJobAlloc);
    int32_t recordCount = 0;
    CanvasBatchOutput batched;
    JobFence prepareFence;
    JobFence sortFence;
    bool geometryDone = false;

    static void Prepare(void* data, uint32_t block)
    {
        auto& jobs = *static_cast<Jobs*>(data);
        const BlockRange& range = jobs.blocks[block];
        // Each block writes into its own region, kMaxCanvasSubMeshes slots per entry, so blocks
        // run in parallel without sharing a slot. Within the region the kept records are packed
        // from the front, and blockKept tells Combine how many there are.
        CanvasBatchRecord* out = jobs.records.data() + range.startIndex * kMaxCanvasSubMeshes;
        int32_t kept = 0;
        for (uint64_t i = 0; i < range.itemCount; ++i)
            kept += PrepareCanvasBatchRecords(jobs.entries[range.startIndex + i], jobs.cullEmptyRects,
                                              &IsLiveMaterial, &jobs.liveMaterials, out + kept);
        jobs.blockKept[block] = kept;
    }
    static void Combine(void* data)
    {
        auto& jobs = *static_cast<Jobs*>(data);
        int32_t count = 0;
        for (size_t b = 0; b < jobs.blocks.size(); ++b)
        {
            const CanvasBatchRecord* from =
                jobs.records.data() + jobs.blocks[b].startIndex * kMaxCanvasSubMeshes;
            // Closes the gaps between the blocks' regions, in block order so that entry order
            // survives. With 8 slots per entry, a block starting at entry 1024 has its records at
            // slot 8192; if 1500 were kept before it, they move down to slot 1500. Source and
            // target can overlap, hence memmove. The raw copy leaves mesh reference counts as they
            // are: the reference moves with the record.
            std::memmove(jobs.records.data() + count, from,
                         sizeof(CanvasBatchRecord) * size_t(jobs.blockKept[b]));
            count += jobs.blockKept[b];
        }
        // Indices can be given only now, because a block can't know how many records the blocks
        // before it kept. The sort uses them as its last key, so otherwise equal records stay in
        // entry order.
        for (int32_t i = 0; i < count; ++i)
            jobs.records[size_t(i)].recordIndex = i;
        jobs.recordCount = count;
    }
    static void Sort(void* data)
    {
        auto& jobs = *static_cast<Jobs*>(data);
        jobs.sorted.resize_uninitialized(size_t(jobs.recordCount));
        SortCanvasBatchRecords(jobs.records.data(), jobs.recordCount, jobs.sorted.data());
        // The sorted copy replaces the unsorted array, which had room for the maximum number of
        // sub-meshes of every entry, so that memory is given up before batching starts.
        jobs.records = dynamic_array<CanvasBatchRecord>(kMemTempJobAlloc);
    }
    static void Batch(void* data)
    {
        auto& jobs = *static_cast<Jobs*>(data);
        BuildCanvasBatches(jobs.sorted.data(), jobs.recordCount, jobs.canvasColor, jobs.linear, jobs.batched);
    }
    // The device's geometry job; also run here when the device would not run it.
    static void Geometry(void* data)
    {
        auto& jobs = *static_cast<Jobs*>(data);
        const CanvasBatchOutput& out = jobs.batched;
        // The device buffers were sized from the totals given to Schedule, while these counts come
        // from the batches themselves, so they are compared before anything is written. The
        // products are taken in 64 bits so that a large count can't wrap and seem to fit.
        const bool fits = uint64_t(out.vertexCount) * kCanvasVertexStride <= jobs.output.vertexCountOrBytes &&
                          uint64_t(out.indexCount) * 2 <= jobs.output.indexCountOrBytes;
        if (jobs.output.vertices != nullptr && jobs.output.indices != nullptr && !out.items.empty() && fits)
            GenerateCanvasBatchGeometry(out.items.data(), int32_t(out.items.size()), jobs.linear,
                                        static_cast<uint8_t*>(jobs.output.vertices),
                                        static_cast<uint16_t*>(jobs.output.indices));
        // The references are dropped whether or not geometry was written, and only after the
        // writer has finished reading the mesh data. This must happen once per schedule;
        // geometryDone keeps EndJobs from doing it a second time.
        for (const CanvasGeometryItem& item : out.items)
            if (item.valid && item.meshData != nullptr)
                item.meshData->Release();
        jobs.geometryDone = true;
    }
};

void InitializeCanvasPropertyNames()
{
    s_MainTex.Init("_MainTex");
    s_TextureSampleAdd.Init("_TextureSampleAdd");
    s_UseClipRect.Init("_UseClipRect");
    s_ClipRect.Init("_ClipRect");
}

VertexDeclaration* CanvasBatchData::GetVertexDeclaration()
{
    if (m_VertexDeclaration == nullptr && HasGfxDevice())
    {
        VertexChannelsLayout layout;
        // Offsets follow from the sizes before them: two 12-byte vectors, 4 colour bytes, two
        // 8-byte coordinates and a 16-byte tangent end at 44 + 16 = 60, which is
        // kCanvasVertexStride. A change here must be matched in the stride and in the geometry
        // writer.
        const struct
        {
            int32_t channel;
            uint8_t offset, format, dimension;
        } channels[] = {{kVertexChannelPosition, 0, kChannelFormatFloat32, 3},
                        {kVertexChannelNormal, 12, kChannelFormatFloat32, 3},
                        {kVertexChannelColor, 24, kChannelFormatUNorm8, 4},
                        {kVertexChannelTexCoord0, 28, kChannelFormatFloat32, 2},
                        {kVertexChannelTexCoord0 + 1, 36, kChannelFormatFloat32, 2},
                        {kVertexChannelTangent, 44, kChannelFormatFloat32, 4}};
        for (const auto& c : channels)
            layout.channels[c.channel] = VertexChannelsLayout::Channel{0, c.offset, c.format, c.dimension};
        m_VertexDeclaration = GetGfxDevice().GetVertexDeclaration(layout);
    }
    return m_VertexDeclaration;
}

void CanvasBatchData::PrepareBuffers(int32_t vertexTotal, int32_t indexTotal)
{
    if (!HasGfxDevice())
        return;
    GfxDevice& device = GetGfxDevice();
    GetVertexDeclaration();
    // Buffers grow but never shrink here, so a canvas whose size varies doesn't reallocate each
    // time. For example, 100 vertices need 6000 bytes and 150 indices 300; a later, smaller
    // request leaves both buffers alone. Negative totals count as zero.
    const uint64_t vertexBytes = uint64_t(std::max(vertexTotal, 0)) * kCanvasVertexStride;
    const uint64_t indexBytes = uint64_t(std::max(indexTotal, 0)) * 2;
    if (m_VertexBuffer == nullptr)
        m_VertexBuffer = device.CreateVertexBuffer();
    if (m_VertexBuffer != nullptr && m_VertexBuffer->GetBufferSize() < vertexBytes &&
        vertexBytes <= UINT32_MAX)
        device.UpdateBuffer(m_VertexBuffer, 1, 0, uint32_t(vertexBytes), nullptr, 0);
    if (m_IndexBuffer == nullptr)
        m_IndexBuffer = device.CreateIndexBuffer();
    if (m_IndexBuffer != nullptr && m_IndexBuffer->GetBufferSize() < indexBytes && indexBytes <= UINT32_MAX)
        device.UpdateBuffer(m_IndexBuffer, 1, 0, uint32_t(indexBytes), nullptr, 0);
}

void CanvasBatchData::Schedule(const CanvasRenderEntry* entries, int32_t entryCount, int32_t vertexTotal,
                               int32_t indexTotal, bool cullEmptyRects, float canvasAlpha)
{
    // The previous chain must end first: it may still be writing the buffers that PrepareBuffers
    // can resize, and its results would otherwise overwrite the members cleared below.
    EndJobs();
    m_Batches.clear();
    m_UsedDrawCalls = 0;
    m_Bounds = EmptyMinMaxAABB();
    PrepareBuffers(vertexTotal, indexTotal);
    if (entryCount <= 0 || vertexTotal <= 0 || indexTotal <= 0)
        return;

    auto* jobs = OrvelNew<Jobs>(kMemTempJobAlloc);
    jobs->entries = entries;
    jobs->entryCount = entryCount;
    jobs->cullEmptyRects = cullEmptyRects;
    jobs->linear = GetActiveColorSpace() == kLinearColorSpace;
    // Rounds alpha to the nearest of 256 steps, as a colour byte would hold it: 0.5 gives
    // floor(127.5 + 0.5) = 128, so the canvas colour carries 128 / 255, about 0.502.
    const float alpha = std::floor(std::clamp(canvasAlpha, 0.0f, 1.0f) * 255.0f + 0.5f);
    jobs->canvasColor = ColorRGBAf(1.0f, 1.0f, 1.0f, alpha / 255.0f);
    for (int32_t i = 0; i < entryCount; ++i)
        for (int32_t k = 0; k < std::clamp(entries[i].subMeshCount, 0, kMaxCanvasSubMeshes); ++k)
            jobs->liveMaterials.push_back(entries[i].materials[k]);
    // Sorting and removing duplicates comes before the lookup, so each material is dereferenced
    // once however many sub-meshes use it. Erasing the dead IDs keeps the order that the workers'
    // binary search relies on.
    std::sort(jobs->liveMaterials.begin(), jobs->liveMaterials.end());
    jobs->liveMaterials.erase(std::unique(jobs->liveMaterials.begin(), jobs->liveMaterials.end()),
                              jobs->liveMaterials.end());
    std::erase_if(jobs->liveMaterials,
                  [](int32_t id) { return id == 0 || DereferenceInstanceID(id) == nullptr; });
    jobs->records.resize_uninitialized(size_t(entryCount) * kMaxCanvasSubMeshes);
    jobs->blocks.resize(kMaxJobsPerSplit);
    // The block list is first made as long as a split can get, then cut to the number really used,
    // because Combine walks the whole vector.
    const uint32_t blockCount =
        SplitIntoBlockRanges(jobs->blocks.data(), uint64_t(entryCount), kMinEntriesPerBlock);
    jobs->blocks.resize(blockCount);
    jobs->blockKept.assign(blockCount, 0);
    m_Jobs = jobs;

    ScheduleJobForEach(jobs->prepareFence, &Jobs::Prepare, jobs, blockCount, &Jobs::Combine);
    ScheduleJobDepends(jobs->sortFence, &Jobs::Sort, jobs, jobs->prepareFence);
    ScheduleJobDepends(m_BatchFence, &Jobs::Batch, jobs, jobs->sortFence);

    // The batches don't exist yet, so the geometry job is sized from the upper totals and waits on
    // m_BatchFence. Without a device, a valid handle or both buffers, m_GeometryJob stays 0 and
    // EndJobs calls Geometry itself.
    GfxDevice* device = HasGfxDevice() ? &GetGfxDevice() : nullptr;
    const uint32_t handle = device != nullptr ? device->AllocateGeometryJobHandle() : 0;
    if (device != nullptr && device->IsGeometryJobHandleValid(handle) && m_VertexBuffer != nullptr &&
        m_IndexBuffer != nullptr)
    {
        GeometryJobData job;
        job.handle = handle;
        job.output = &jobs->output;
        job.dependency = m_BatchFence;
        job.vertexBuffer = m_VertexBuffer;
        job.vertexSize = uint32_t(vertexTotal) * kCanvasVertexStride;
        job.indexBuffer = m_IndexBuffer;
        job.indexSize = uint32_t(indexTotal) * 2;
        device->ScheduleGeometryJobs(&Jobs::Geometry, &job, 1);
        m_GeometryJob = handle;
    }
}

void CanvasBatchData::EndJobs()
{
    if (m_Jobs == nullptr)
        return;
    // All steps must be over before the results are read. The fence of the batch step is a member,
    // while the two earlier ones live in the Jobs object, which therefore can't be deleted before
    // this point.
    SyncFence(m_Jobs->prepareFence);
    SyncFence(m_Jobs->sortFence);
    SyncFence(m_BatchFence);
    if (m_GeometryJob != 0 && HasGfxDevice())
        GetGfxDevice().EndGeometryJob(m_GeometryJob);
    m_GeometryJob = 0;
    if (!m_Jobs->geometryDone)
    {
        // No geometry job ran (no device, no buffers): still drop the references.
        m_Jobs->output = GeometryJobOutput();
        Jobs::Geometry(m_Jobs);
    }
    ApplyJobOutput(*m_Jobs);
    OrvelDelete(m_Jobs, kMemTempJobAlloc);
    m_Jobs = nullptr;
}

void CanvasBatchData::ApplyJobOutput(Jobs& jobs)
{
    const CanvasBatchOutput& out = jobs.batched;
    m_Batches.assign(out.batches.begin(), out.batches.end());
    m_Bounds = out.bounds;
    m_UsedDrawCalls = int32_t(out.drawCalls.size());
    // The sheet pool only grows, so m_UsedDrawCalls, not the array's size, says how many entries
    // are current. After 5 draw calls and then 3, the array still has 5 records and the last two
    // hold old state.
    while (m_DrawCalls.size() < out.drawCalls.size())
        m_DrawCalls.push_back(
            CanvasDrawCallRecord{OrvelNew<ShaderPropertySheet>(kMemShader, kMemShader), {}});
    const float inf = std::numeric_limits<float>::infinity();
    for (size_t i = 0; i < out.drawCalls.size(); ++i)
    {
        const CanvasDrawCall& call = out.drawCalls[i];
        CanvasDrawCallRecord& record = m_DrawCalls[i];
        record.range = call.range;
        ShaderPropertySheet& sheet = *record.properties;
        // A pooled sheet still carries the values of an earlier draw call, so it is emptied before
        // being filled again.
        sheet.Clear(true);
        sheet.SetTextureID(s_MainTex, TextureID(int32_t(call.textureID)), 2);
        sheet.SetVector(s_TextureSampleAdd, call.alphaTexture ? Vector4f{1, 1, 1, 0} : Vector4f{0, 0, 0, 0},
                        false);
        sheet.SetFloat(s_UseClipRect, call.clipping ? 1.0f : 0.0f, false);
        const Rectf& r = call.clipRect;
        // The shader gets corners, not a size: a rectangle at (10, 20) of 100 by 50 becomes (10,
        // 20, 110, 70). Without clipping the infinite rectangle contains every point.
        sheet.SetVector(s_ClipRect,
                        call.clipping ? Vector4f{r.x, r.y, r.x + r.width, r.y + r.height}
                                      : Vector4f{-inf, -inf, inf, inf},
                        false);
    }
}

void CanvasBatchData::Release()
{
    // Jobs may still be writing the device buffers, and applying their results can add sheets to
    // the pool, so they are ended before either is freed. Everything is left empty or null
    // afterwards, which lets the destructor call this again after an explicit release.
    EndJobs();
    for (CanvasDrawCallRecord& record : m_DrawCalls)
        OrvelDelete(record.properties, kMemShader);
    m_DrawCalls = dynamic_array<CanvasDrawCallRecord>(kMemRenderer);
    m_Batches = dynamic_array<CanvasBatch>(kMemRenderer);
    if (HasGfxDevice())
    {
        if (m_VertexBuffer != nullptr)
            GetGfxDevice().DeleteBuffer(m_VertexBuffer);
        if (m_IndexBuffer != nullptr)
            GetGfxDevice().DeleteBuffer(m_IndexBuffer);
    }
    m_VertexBuffer = nullptr;
    m_IndexBuffer = nullptr;
    m_VertexDeclaration = nullptr;
    m_UsedDrawCalls = 0;
    m_Bounds = EmptyMinMaxAABB();
}
} // namespace UI
