/*
 * Implements the part of a graphics device that does not depend on the graphics API: surface
 * records, ID counters, buffer lists, immediate-mode state, statistics and default vertex data.
 * API work goes through calls such as CreateColorSurfacePlatform, CreateVertexBuffer and
 * CreateDynamicVBO. The helpers for geometry jobs, dynamic batching, immediate drawing and the
 * dynamic vertex buffer are made on first use and kept until the device goes. Drawing calls follow
 * a begin, add, end order, and an add or end without its helper does nothing.
 */
#include "Runtime/Graphics/Device/GfxDevice.h"

#include "Platform/ElapsedTime.h"
#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Core/Logging/LogString.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Graphics/Device/CurrentGfxDevice.h"
#include "Runtime/Graphics/Device/DynamicBatching.h"
#include "Runtime/Graphics/Device/GeometryJobs.h"
#include "Runtime/Graphics/Device/GfxDeviceAsyncCommand.h"
#include "Runtime/Graphics/Device/GfxDeviceTextureCalls.h"
#include "Runtime/Graphics/Device/GpuProgram.h"
#include "Runtime/Graphics/Device/ImmediateMode.h"
#include "Runtime/Graphics/Device/TextureIdMap.h"
#include "Runtime/Graphics/DeviceSupport/DynamicVBO.h"
#include "Runtime/Graphics/DeviceSupport/GraphicsCaps.h"
#include "Runtime/Graphics/DeviceSupport/SharedTextureData.h"

#include <atomic>
#include <cmath>
#include <cstring>

namespace
{
// Shared by the devices of the process and bumped atomically, so IDs made on different threads do
// not collide.
std::atomic<int32_t> s_TextureIDCounter{0};
std::atomic<uint32_t> s_ComputeBufferIDCounter{0};

// Default values of the vertex channels a mesh lacks, two words per entry.
constexpr uint32_t kDefaultChannelWords[2][2] = {{0xFFFFFFFFu, 0u}, {0x00FF0000u, 0x000000FFu}};
// Bytes per entry: two 32-bit words. It has to change together with the table above.
constexpr uint32_t kDefaultChannelStride = 8;
// UpdateBuffer takes a 32-bit byte count; no default buffer grows past this.
constexpr uint64_t kMaxDefaultChannelBytes = uint64_t(1) << 31;

// 5 gives 8, 8 stays 8 and 0 gives 1. The 64-bit result leaves room to double past a 32-bit count;
// in 32 bits it could wrap to 0 and the loop would not end.
uint64_t NextPowerOfTwo(uint64_t value)
{
    uint64_t result = 1;
    while (result < value)
        result <<= 1;
    return result;
}
} // namespace

GfxDevice::GfxDevice()
{
    static std::atomic<uint64_t> s_LastSerial{0};
    // Incremented before use, so the first device gets serial 1 and no two devices share one.
    m_Serial = ++s_LastSerial;
}

GfxDevice::~GfxDevice()
{
    // The geometry jobs go first: the table's destructor waits for workers that may still be
    // writing into dynamic vertex buffer memory, which is freed last.
    OrvelDelete(m_GeometryJobs, kMemGfxDevice);
    OrvelDelete(m_DynamicBatch, kMemGfxDevice);
    ReleaseImmediateMode();
    ReleaseDynamicVBO();
}

void GfxDevice::InvalidateState()
{
    m_UserBackfaceMode = 0;
    m_ForceCullMode = -1;
    // The normal, color and texture coordinates set for the next immediate vertex are lost as
    // well.
    m_Immediate = ImmediateVertexState();
}

void GfxDevice::SetInvertProjectionMatrix(bool enable)
{
    // The flip below negates the matrix in place, so a second run with the same setting would undo
    // it. It may run only when the setting changes.
    if ((m_InvertProjection != 0) == enable)
        return;
    m_InvertProjection = enable ? 1 : 0;
    m_BuiltinParams.GetVector(kShaderVecProjectionParams).x = enable ? -1.0f : 1.0f;
    // The second row produces clip-space Y: its Y scale and its translation.
    Matrix4x4f& projection = m_BuiltinParams.GetMatrix(kShaderMatProj);
    projection.Get(1, 1) = -projection.Get(1, 1);
    projection.Get(1, 3) = -projection.Get(1, 3);
}

void GfxDevice::SetWorldMatrixAndType(const Matrix4x4f& matrix, uint32_t transformType)
{
    SetWorldMatrix(matrix);
    // The bit of value 4 in transformType carries the odd-negative-scale flag; the other bits are
    // not looked at here.
    SetOddNegativeScale((transformType & 4) != 0);
}

// Expects a projection with OpenGL clip depth. With w = 2, a point at z = -2 becomes 0.5 * -2 +
// 0.5 * 2 = 0, and a point at z = 2 stays at 2.
void GfxDevice::CalculateDeviceProjectionMatrix(Matrix4x4f& matrix, bool usesOpenGLClipSpace,
                                                bool invertY) const
{
    // The matrix already has the form such a device needs, so invertY has no effect here either.
    if (usesOpenGLClipSpace)
        return;
    if (invertY)
    {
        for (int column = 0; column < 4; ++column)
            matrix.Get(1, column) = -matrix.Get(1, column);
    }
    // Clip depth from -w..w to 0..w.
    for (int column = 0; column < 4; ++column)
        matrix.Get(2, column) = 0.5f * matrix.Get(2, column) + 0.5f * matrix.Get(3, column);
}

void GfxDevice::ReleaseSharedTextureData(SharedTextureData* data)
{
    ReleaseAfterCommands(data, kMemTexture);
}

// Drops the reference at once; nothing is deferred in this class. Null is accepted.
void GfxDevice::ReleaseAfterCommands(ThreadSharedObject* object, int32_t label)
{
    if (object != nullptr)
        object->ReleaseWithLabel(label);
}

void GfxDevice::ProcessAsyncResourceUploads(int32_t timeSliceMs, int32_t bufferSizeMB)
{
    // The upload code is reached through a registered call table; while none is registered there
    // is nothing to process.
    if (const GfxDeviceUploadCalls* uploads = GetGfxDeviceUploadCalls())
        uploads->process(*this, timeSliceMs, bufferSizeMB);
}

void GfxDevice::WaitOnAsyncResourceUpload(TextureID, AsyncUploadRequest* request, int32_t version,
                                          int32_t bufferSizeMB)
{
    constexpr int32_t kWaitSliceMs = 2;
    constexpr double kPause = 0.0002; // lets the file thread finish a read between passes
    const GfxDeviceUploadCalls* uploads = GetGfxDeviceUploadCalls();
    if (request == nullptr || uploads == nullptr || !uploads->exists())
        return;
    // The waiting thread processes uploads itself. Sleeping alone might never end the wait,
    // because the request can depend on this very thread to make progress.
    while (uploads->pending(*request, version))
    {
        ProcessAsyncResourceUploads(kWaitSliceMs, bufferSizeMB);
        // Asked again after the pass, so a request that has just finished returns without one more
        // sleep.
        if (uploads->pending(*request, version))
            Thread::Sleep(kPause);
    }
}

// Shaders get the exact fade in x and the fade in sixteenths in y. A fade of 0.3 gives floor(4.8)
// = 4, so 0.25; a fade of 1 gives 16, which is capped to 15/16 so that there are 16 steps from 0.
void GfxDevice::SetLODFade(float fade)
{
    const float steps = std::floor(16.0f * fade);
    const float quantized = steps > 15.0f ? 15.0f / 16.0f : steps / 16.0f;
    m_BuiltinParams.SetVector(kShaderVecLODFade, Vector4f{fade, quantized, 0.0f, 0.0f});
}

GpuProgram* GfxDevice::CreateGpuProgram(int32_t programType, const void* source,
                                        GpuProgramCreationRecord& record)
{
    // When a back-end device exists, its renderer decides which kind of program is made; otherwise
    // this device's own does.
    const GfxDevice* backend = GetBackendGfxDevice();
    return CreateGpuProgramOfType(programType, source, record, (backend ? backend : this)->GetRenderer());
}

void GfxDevice::SetShadersMainThread(GpuProgram* const*, const GpuProgramParameters* const*,
                                     const ShaderPropertySheet*)
{
    // No shaders are set here; a threadable device reports the call as a mistake.
    if (IsThreadable())
        ORVEL_LOG_ERROR("Don't call SetShadersMainThread on threadable device! Use GraphicsHelper instead");
}

void GfxDevice::DestroyGpuProgram(GpuProgram* program)
{
    delete program;
}

void GfxDevice::AddBatchStats(int32_t primitives, int32_t vertices, int32_t objects)
{
    m_Stats.AddBatch(primitives, vertices, objects);
}

void GfxDevice::AddDrawCallStats(int32_t primitives, int32_t vertices, int32_t objects)
{
    m_Stats.AddDrawCall(primitives, vertices, objects);
}

// Fills the fields that color and depth surfaces share. The record starts out as no back buffer,
// so DestroyRenderSurface will free it.
RenderSurfaceBase* GfxDevice::AllocSurfaceRecord(bool color, TextureID texture, int32_t width, int32_t height,
                                                 int32_t samples, int32_t depth, int32_t dimension,
                                                 uint32_t flags)
{
    RenderSurfaceBase* surface = AllocRenderSurface(color);
    if (surface == nullptr)
        return nullptr;
    surface->textureID = texture;
    surface->width = width;
    surface->height = height;
    surface->samples = samples;
    surface->depth = depth;
    surface->dim = dimension;
    surface->flags = flags;
    surface->backBuffer = 0;
    return surface;
}

RenderSurfaceBase* GfxDevice::CreateRenderColorSurface(TextureID texture, int32_t width, int32_t height,
                                                       int32_t samples, int32_t depth, int32_t dimension,
                                                       int32_t colorFormat, uint32_t flags)
{
    RenderSurfaceBase* surface =
        AllocSurfaceRecord(true, texture, width, height, samples, depth, dimension, flags);
    if (surface == nullptr)
        return nullptr;
    // A platform failure still returns the record, marked with kSurfaceCreateFailed, so callers
    // must check the flag and destroy the surface as usual. Null means only that the record itself
    // could not be allocated.
    if (!CreateColorSurfacePlatform(surface, colorFormat))
        surface->flags |= kSurfaceCreateFailed;
    return surface;
}

RenderSurfaceBase* GfxDevice::CreateRenderDepthSurface(TextureID texture, int32_t width, int32_t height,
                                                       int32_t samples, int32_t dimension,
                                                       int32_t depthFormat, uint32_t flags)
{
    // The literal 1 is the surface's depth, which callers cannot choose for a depth surface.
    RenderSurfaceBase* surface =
        AllocSurfaceRecord(false, texture, width, height, samples, 1, dimension, flags);
    if (surface == nullptr)
        return nullptr;
    if (!CreateDepthSurfacePlatform(surface, depthFormat))
        surface->flags |= kSurfaceCreateFailed;
    return surface;
}

void GfxDevice::DestroyRenderSurface(RenderSurfaceBase*& surface)
{
    // Back-buffer records are left alone and the caller's pointer stays set. For other surfaces
    // the pointer is cleared at the end, so a repeated call does nothing.
    if (surface == nullptr || surface->backBuffer != 0)
        return;
    DestroyRenderSurfacePlatform(surface);
    DeallocRenderSurface(surface);
    surface = nullptr;
}

int32_t GfxDevice::GetActiveRenderTargetWidth() const
{
    // The size is that of color target 0; without one the answer is 0, even if a depth surface is
    // bound.
    const RenderSurfaceBase* color = GetActiveRenderColorSurface(0);
    return color != nullptr ? color->width : 0;
}

int32_t GfxDevice::GetActiveRenderTargetHeight() const
{
    const RenderSurfaceBase* color = GetActiveRenderColorSurface(0);
    return color != nullptr ? color->height : 0;
}

void GfxDevice::SetBackBufferColorDepthSurface(RenderSurfaceBase* color, RenderSurfaceBase* depth)
{
    // The description is copied into the device's existing record instead of replacing the
    // pointer, so pointers to that record held elsewhere stay usable.
    if (m_BackBufferColor != nullptr && color != nullptr)
        CopyRenderSurfaceDesc(m_BackBufferColor, color);
    if (m_BackBufferDepth != nullptr && depth != nullptr)
        CopyRenderSurfaceDesc(m_BackBufferDepth, depth);
    // The copy also overwrote the backBuffer mark with the source's value, so it is set again
    // afterwards. Without it DestroyRenderSurface would free these records.
    for (RenderSurfaceBase* surface : {m_BackBufferColor, m_BackBufferDepth})
    {
        if (surface != nullptr)
            surface->backBuffer = 1;
    }
}

RenderSurfaceBase* GfxDevice::AllocRenderSurface(bool color)
{
    const size_t size = size_t(RenderSurfaceStructSize(color));
    void* memory = ORVEL_MALLOC_ALIGNED(kMemGfxDevice, size, 16);
    if (memory == nullptr)
        return nullptr;
    // The size comes from RenderSurfaceStructSize and may exceed the base struct. The constructor
    // below covers just the base part, so the rest has to be zeroed here.
    std::memset(memory, 0, size);
    auto* surface = new (memory) RenderSurfaceBase();
    surface->samples = 1;
    surface->colorSurface = color ? 1 : 0;
    return surface;
}

void GfxDevice::DeallocRenderSurface(RenderSurfaceBase* surface)
{
    // The memory is freed without a destructor call, so a surface record must not hold members
    // that need one.
    ORVEL_FREE(kMemGfxDevice, surface);
}

void GfxDevice::CopyRenderSurfaceDesc(RenderSurfaceBase* destination, const RenderSurfaceBase* source)
{
    // The byte count follows the source's kind, so the destination must be a record of the same
    // kind, color or depth, to have room for it.
    std::memcpy(static_cast<void*>(destination), source,
                size_t(RenderSurfaceStructSize(source->colorSurface != 0)));
}

bool GfxDevice::IsRenderTextureSizeSupported(int32_t width, int32_t height) const
{
    const int32_t limit = GetGraphicsCaps().maxRenderTextureSize;
    return width <= limit && height <= limit;
}

TextureID GfxDevice::CreateTextureID()
{
    // fetch_add returns the old value, so the first ID is 1 rather than 0. Relaxed order is enough
    // because the counter guards no other data.
    return TextureID(s_TextureIDCounter.fetch_add(1, std::memory_order_relaxed) + 1);
}

void GfxDevice::RegisterNativeTexture(TextureID texture, intptr_t nativeTexture, int32_t)
{
    // Without a texture ID map the registration is dropped silently.
    if (TextureIdMap* map = GetTextureIdMap())
        map->Set(texture, reinterpret_cast<void*>(nativeTexture));
}

void GfxDevice::UnregisterNativeTexture(TextureID texture)
{
    if (TextureIdMap* map = GetTextureIdMap())
        map->Erase(texture);
}

void GfxDevice::ResetDynamicVBOFrame(uint16_t frame)
{
    if (DynamicVBO* vbo = GetDynamicVBO())
        vbo->ResetFrame(frame);
}

void GfxDevice::DrawImmediateShape(int32_t shape, const ChannelAssigns* channels, float x, float y, float z,
                                   float size)
{
    DrawImmediateShapeOn(*this, shape, channels, x, y, z, size);
}

void GfxDevice::ImmediateBegin(int32_t primitiveType, const ChannelAssigns* channels)
{
    // A device without a dynamic vertex buffer (the OpenGL ES one) draws through a private buffer
    // whatever the capability record says, or nothing would ever be drawn.
    if (m_ImmediateMode == nullptr)
        m_ImmediateMode = OrvelNew<ImmediateModeState>(
            kMemGfxDevice, *this, GetGraphicsCaps().useDynamicVBOForImmediate && GetDynamicVBO() != nullptr);
    if (m_ImmediateMode == nullptr)
        return;
    // Read before Begin changes it. A Begin while a shape is already open keeps the current
    // normal, color and coordinates; a fresh one starts from the defaults.
    const bool wasOpen = m_ImmediateMode->IsOpen();
    m_ImmediateMode->Begin(primitiveType, channels);
    if (!wasOpen)
        m_Immediate = ImmediateVertexState();
}

void GfxDevice::ImmediateVertex(float x, float y, float z)
{
    // A vertex is three position floats plus the current attribute state. Growing one struct
    // without the other stops the build here.
    static_assert(sizeof(ImmediateVertexState) == sizeof(ImmediateVertexData) - 3 * sizeof(float));
    // The vertex gets the attributes current at this call, so the normal, color and coordinates
    // have to be set before it.
    if (m_ImmediateMode != nullptr)
        m_ImmediateMode->AddVertex(x, y, z, &m_Immediate);
}

void GfxDevice::ImmediateEnd()
{
    if (m_ImmediateMode != nullptr)
        m_ImmediateMode->End();
}

uint32_t GfxDevice::AllocateGeometryJobHandle()
{
    if (m_GeometryJobs == nullptr)
        m_GeometryJobs = OrvelNew<GeometryJobTable>(kMemGfxDevice, *this);
    // 0 stands for both failures, no table and no free handle, so callers have one value to test.
    return m_GeometryJobs != nullptr ? m_GeometryJobs->AllocateHandle() : 0;
}

bool GfxDevice::IsGeometryJobHandleValid(uint32_t handle) const
{
    return m_GeometryJobs != nullptr && m_GeometryJobs->IsHandleValid(handle);
}

// Every job's handle came from AllocateGeometryJobHandle, so the table exists
// whenever there is a job to run.
void GfxDevice::ScheduleGeometryJobs(GeometryJobFunc function, const GeometryJobData* jobs, int32_t count)
{
    if (m_GeometryJobs != nullptr)
        m_GeometryJobs->Schedule(function, jobs, count);
}

void GfxDevice::ScheduleGeometryJobsWithDependency(GeometryJobFunc function, const GeometryJobData* jobs,
                                                   int32_t count, int32_t primitiveType,
                                                   DynamicVBOChunkHandle* chunk)
{
    // With a null chunk the jobs are not scheduled and their output records stay unfilled.
    if (m_GeometryJobs != nullptr && chunk != nullptr)
        m_GeometryJobs->ScheduleShared(function, jobs, count, primitiveType, *chunk);
}

void GfxDevice::EndGeometryJob(uint32_t jobHandle)
{
    if (m_GeometryJobs != nullptr)
        m_GeometryJobs->End(jobHandle);
}

void GfxDevice::EndAllGeometryJobs()
{
    if (m_GeometryJobs != nullptr)
        m_GeometryJobs->EndAll();
}

void GfxDevice::BeginDynamicBatching(const ChannelAssigns& channels, uint32_t channelMask,
                                     uint32_t vertexStride, VertexDeclaration* declaration,
                                     uint32_t maxVertices, uint32_t maxIndices, int32_t primitiveType)
{
    // Made by the first batch and kept for later ones. If the allocation fails, the mesh and end
    // calls find null and do nothing, and the next batch tries again.
    if (m_DynamicBatch == nullptr)
        m_DynamicBatch = OrvelNew<DynamicBatchState>(kMemGfxDevice, *this);
    if (m_DynamicBatch != nullptr)
        m_DynamicBatch->Begin(channels, channelMask, vertexStride, declaration, maxVertices, maxIndices,
                              primitiveType);
}

void GfxDevice::DynamicBatchMesh(const Matrix4x4f& matrix, const MeshVertexData& vertices,
                                 uint32_t firstVertex, uint32_t vertexCount, const uint16_t* indices,
                                 uint32_t indexCount, uint32_t transformType)
{
    if (m_DynamicBatch != nullptr)
        m_DynamicBatch->AppendMesh(matrix, vertices, firstVertex, vertexCount, indices, indexCount,
                                   transformType);
}

void GfxDevice::EndDynamicBatching(uint32_t transformType)
{
    if (m_DynamicBatch != nullptr)
        m_DynamicBatch->End(transformType);
}

void GfxDevice::ReleaseImmediateMode()
{
    OrvelDelete(m_ImmediateMode, kMemGfxDevice);
    // Clearing the pointer lets the next ImmediateBegin build new state and choose its vertex
    // buffer afresh.
    m_ImmediateMode = nullptr;
}

void GfxDevice::ImmediateNormal(float x, float y, float z)
{
    m_Immediate.normal[0] = x;
    m_Immediate.normal[1] = y;
    m_Immediate.normal[2] = z;
}

void GfxDevice::ImmediateColor(float r, float g, float b, float a)
{
    m_Immediate.color[0] = r;
    m_Immediate.color[1] = g;
    m_Immediate.color[2] = b;
    m_Immediate.color[3] = a;
}

void GfxDevice::ImmediateTexCoordAll(float x, float y, float z)
{
    for (int32_t unit = 0; unit < 4; ++unit)
        ImmediateTexCoord(unit, x, y, z);
}

void GfxDevice::ImmediateTexCoord(int32_t unit, float x, float y, float z)
{
    // The state holds four coordinate sets; a unit outside 0 to 3 is ignored instead of writing
    // past them.
    if (unit < 0 || unit >= 4)
        return;
    m_Immediate.texCoords[unit][0] = x;
    m_Immediate.texCoords[unit][1] = y;
    m_Immediate.texCoords[unit][2] = z;
}

void GfxDevice::BeginStatsTiming()
{
    m_Stats.BeginTiming(GetElapsedSeconds());
}

void GfxDevice::EndStatsTiming()
{
    m_Stats.EndTiming(GetElapsedSeconds());
}

void GfxDevice::SetGlobalDepthBias(float bias, float slopeBias)
{
    m_GlobalDepthBias = bias;
    m_GlobalSlopeDepthBias = slopeBias;
}

void GfxDevice::InvokeRenderCallback(GfxRenderCallback callback, int32_t eventID)
{
    // The two hooks run as a pair even when there is no callback to call.
    BeforePluginEvent();
    if (callback != nullptr)
        callback(eventID);
    AfterPluginEvent();
}

ComputeBufferID GfxDevice::CreateComputeBufferID()
{
    return s_ComputeBufferIDCounter.fetch_add(1, std::memory_order_relaxed) + 1;
}

void GfxDevice::ExecuteAsyncCommand(GfxAsyncCommand callback, GfxDeviceAsyncCommandArg* argument,
                                    JobFence* fence)
{
    // The command's own device calls reach the current device: on a threaded
    // client they are queued for its render thread like any other call.
    if (fence != nullptr)
        SyncFence(*fence);
    // Runs on the calling thread once the fence's work is done, so it can use what that work
    // produced.
    if (callback != nullptr)
        callback(argument);
}

void GfxDevice::ReleaseAsyncCommandArg(GfxDeviceAsyncCommandArg* argument)
{
    if (argument != nullptr)
        argument->ReleaseWithLabel(kMemTempJobAlloc);
}

DynamicVBO* GfxDevice::GetDynamicVBO()
{
    // A null result is not remembered: a device that has no dynamic vertex buffer is asked again
    // at each call.
    if (m_DynamicVBO == nullptr)
        m_DynamicVBO = CreateDynamicVBO();
    return m_DynamicVBO;
}

void GfxDevice::ReleaseDynamicVBO()
{
    if (m_DynamicVBO != nullptr)
    {
        // Destroyed by hand and freed under kMemGfxDevice, so CreateDynamicVBO has to allocate
        // under the same label. The pointer is then cleared, and a later GetDynamicVBO makes a new
        // buffer.
        m_DynamicVBO->~DynamicVBO();
        ORVEL_FREE(kMemGfxDevice, m_DynamicVBO);
    }
    m_DynamicVBO = nullptr;
}

// Pushes the buffer on the front of the list for its target. The links sit in the buffer itself,
// so nothing is allocated; a buffer must not be linked twice.
void GfxDevice::LinkBuffer(GfxBuffer* buffer)
{
    GfxBuffer*& head = m_BufferLists[buffer->GetTarget()];
    buffer->m_ListPrev = nullptr;
    buffer->m_ListNext = head;
    if (head != nullptr)
        head->m_ListPrev = buffer;
    head = buffer;
}

void GfxDevice::UnlinkBuffer(GfxBuffer* buffer)
{
    // The list is found through the target again, so the target must not change while the buffer
    // is linked.
    GfxBuffer*& head = m_BufferLists[buffer->GetTarget()];
    if (buffer->m_ListPrev != nullptr)
        buffer->m_ListPrev->m_ListNext = buffer->m_ListNext;
    else if (head == buffer)
        head = buffer->m_ListNext;
    if (buffer->m_ListNext != nullptr)
        buffer->m_ListNext->m_ListPrev = buffer->m_ListPrev;
    buffer->m_ListNext = nullptr;
    buffer->m_ListPrev = nullptr;
}

// Returns a vertex buffer filled with one repeated default entry, at least vertexCount entries
// long, or null on failure. The device keeps ownership. Sizes are powers of two, so slowly rising
// vertex counts cause few refills: 5 vertices give 8 entries or 64 bytes, which then serve up to 8
// vertices.
GfxBuffer* GfxDevice::GetDefaultChannelBuffer(int32_t kind, uint32_t vertexCount)
{
    if (kind < 0 || kind > 1)
        return nullptr;
    DefaultChannelBuffer& slot = m_DefaultChannels[kind];
    const uint64_t needed = vertexCount < 2 ? 2 : vertexCount;
    if (slot.buffer != nullptr && slot.entries >= needed)
        return slot.buffer;
    const uint64_t entries = NextPowerOfTwo(needed);
    const uint64_t bytes = entries * kDefaultChannelStride;
    // The entry count is a power of two, so the largest buffer that passes has 2^28 entries of 8
    // bytes, and the cast to 32 bits below loses nothing.
    if (bytes > kMaxDefaultChannelBytes)
        return nullptr;
    if (slot.buffer == nullptr)
        slot.buffer = CreateVertexBuffer();
    if (slot.buffer == nullptr)
        return nullptr;
    dynamic_array<uint32_t> words(kMemGfxDevice);
    // A failure here leaves the slot's entry count as it was, so an older buffer goes on serving
    // smaller requests and a new, empty one is filled by a later call.
    if (!words.reserve(size_t(entries) * 2))
        return nullptr;
    for (uint64_t i = 0; i < entries; ++i)
    {
        words.push_back(kDefaultChannelWords[kind][0]);
        words.push_back(kDefaultChannelWords[kind][1]);
    }
    UpdateBuffer(slot.buffer, 0, 1, uint32_t(bytes), words.data(), 0);
    // Set after the upload, since the check at the top takes this count as the number of entries
    // ready to read.
    slot.entries = uint32_t(entries);
    return slot.buffer;
}

void GfxDevice::DestroyCommonResources()
{
    for (DefaultChannelBuffer& slot : m_DefaultChannels)
    {
        if (slot.buffer != nullptr)
            DeleteBuffer(slot.buffer);
        // The reset slot makes a later GetDefaultChannelBuffer create and fill a new buffer
        // instead of returning the deleted one.
        slot = DefaultChannelBuffer();
    }
}

// The flags are handled independently, so one call can do several. The texture work needs the
// registered texture calls; a shader reload is only reported as an error.
void GfxDevice::ReloadGraphicsResources(uint32_t flags)
{
    const GfxDeviceTextureCalls* textures = GetGfxDeviceTextureCalls();
    if ((flags & kReloadTextures) && textures != nullptr)
        textures->reloadAllTextures();
    if (flags & kReloadShaders)
        ORVEL_LOG_ERROR("Cannot reload shaders on this platform");
    if ((flags & kReloadBackBuffer) && textures != nullptr)
        textures->releaseAllRenderTextures();
}

// Moves a rectangle between bottom-left and top-left origins. In a target 100 high, y = 10 with
// height 30 becomes 100 - 10 - 30 = 60, and flipping that again gives 10.
GfxRect GfxDevice::FlipRectY(const GfxRect& rect, int32_t targetHeight)
{
    GfxRect flipped = rect;
    flipped.y = targetHeight - rect.y - rect.height;
    if (flipped.y < 0)
        flipped.y = 0;
    if (flipped.height < 0)
        flipped.height = 0;
    return flipped;
}
