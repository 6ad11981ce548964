/*
 * Turns the client's recorded commands back into calls on the back-end device. Startup creates the
 * device and, when threaded, passes its context to a thread whose ThreadEntry loops through Run,
 * RunCommand and Execute; ExecuteDisplayList drives the same RunCommand from its caller's thread.
 * The handlers share m_Reader, so each must take exactly the fields its command was written with,
 * or the next id is read from the wrong place. Commands name client-side records by pointer: a
 * creation command stores the back end's object in the record, and later commands look it up
 * there.
 */
#include "Runtime/Graphics/Device/Threaded/GfxDeviceWorker.h"

#include "Runtime/Core/Logging/LogString.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Graphics/Device/CurrentGfxDevice.h"
#include "Runtime/Graphics/Device/GfxDevice.h"
#include "Runtime/Graphics/Device/Setup/GfxDeviceSetup.h"
#include "Runtime/Graphics/Device/Threaded/GfxCommandBlocks.h"
#include "Runtime/Graphics/Device/Threaded/GfxDeviceClient.h"
#include "Runtime/Graphics/Device/Threaded/ThreadedDisplayList.h"
#include "Runtime/Graphics/Device/Threaded/ThreadedProxies.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <mutex>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace
{
// Only diagnostics read it: the unhandled-command message names the command before.
std::atomic<int32_t> s_LastCommand{0};

// The worker thread makes the driver's calls, and glibc gives a thread other
// than the main one an arena that hands emptied heaps back to the system at
// once: a driver that allocates its frame's data and frees it at the frame's
// end then faults all of it in again every frame (a third more time a frame
// on Mesa's software rasteriser than the same calls on the main thread).
// Every arena keeps as much free memory at its top as the main arena keeps
// at most by itself (twice the largest automatic mmap threshold); setting
// the pad ends that automatic threshold, so it is fixed at its largest value.
void KeepArenaTopsForTheWorker()
{
#if defined(__GLIBC__)
    // mallopt changes the allocator for the whole process, so one call is enough however many
    // workers are started. A second worker starting at the same moment waits here until the
    // settings are in place.
    static std::once_flag once;
    std::call_once(once,
                   []
                   {
                       // In bytes the threshold is 33554432 and the pad 67108864, both within the
                       // int that mallopt takes.
                       constexpr int kLargestMmapThreshold = 32 * 1024 * 1024;
                       mallopt(M_MMAP_THRESHOLD, kLargestMmapThreshold);
                       mallopt(M_TOP_PAD, 2 * kLargestMmapThreshold);
                   });
#endif
}

// A null record and a record whose backend is still null both give null, so callers need one test
// for the two cases. The return type follows the record's own backend field.
template <typename Record> auto BackendOf(const void* record)
{
    return record != nullptr ? static_cast<const Record*>(record)->backend : nullptr;
}

GfxBuffer* BackendBuffer(const void* proxy)
{
    return BackendOf<ThreadedBuffer>(proxy);
}

// The parameter has the base type because a target setup stores its surfaces that way. The object
// behind it must be a ClientRenderSurface, as the cast in BackendOf is not checked.
RenderSurfaceBase* BackendSurface(const RenderSurfaceBase* record)
{
    return BackendOf<ClientRenderSurface>(record);
}

// The write must lie inside the buffer; the last two checks catch an offset
// and size whose sum wraps around.
bool IsLegalBufferWrite(uint64_t bufferSize, uint64_t offset, uint64_t size)
{
    // For example, an offset of -16 arrives as 2^64 - 16; with a size of 32 the sum wraps to 16
    // and passes the first test for a 100-byte buffer, but the offset alone is larger than the
    // buffer and is refused.
    return bufferSize >= offset + size && bufferSize >= offset && bufferSize >= size;
}
} // namespace

GfxDeviceWorker::GfxDeviceWorker(RingStreamBuffer& mainStream, GfxWorkerSignals& signals)
    : m_MainStream(mainStream), m_Reader(mainStream), m_Signals(signals)
{
}

GfxDeviceWorker::~GfxDeviceWorker()
{
    // The thread leaves Run only after the client's destruction command or, once the stream has
    // failed, after a stop request. One of the two must have happened, or this wait does not end.
    if (m_Threaded)
        m_Thread.WaitForExit(true);
    // The device is still set after a thread that could not be started, so the back end is
    // destroyed below in that case too.
    if (m_Device == nullptr)
        return;
    SetRenderThreadToCurrent();
    DestroyBackendGfxDevice();
}

GfxDevice* GfxDeviceWorker::Startup(int32_t renderer, bool threaded, int32_t flag)
{
    GfxDevice* backend = CreateBackendGfxDevice(renderer, flag);
    if (backend == nullptr)
        return nullptr;
    m_Device = backend;
    SetBackendGfxDevice(backend);
    if (!threaded)
        return backend;
    KeepArenaTopsForTheWorker();
    m_Thread.SetName("OrvelGfxDeviceWorker");
    // The creating thread has to let go of the context before the worker starts, because taking
    // ownership is the first thing ThreadEntry does.
    m_Device->ReleaseThreadOwnership();
    // Set before the thread starts: the thread reads it.
    m_Threaded = true;
    if (!m_Thread.Run(&GfxDeviceWorker::ThreadEntry, this))
    {
        ORVEL_LOG_ERROR("Could not start the render worker thread");
        // With the flag false again the destructor does not wait for a thread that never ran, and
        // this thread takes the context back so that it can destroy the device later.
        m_Threaded = false;
        m_Device->AcquireThreadOwnership();
        return nullptr;
    }
    m_Thread.SetPriority(2);
    return backend;
}

void* GfxDeviceWorker::ThreadEntry(void* worker)
{
    auto* self = static_cast<GfxDeviceWorker*>(worker);
    self->m_Device->AcquireThreadOwnership();
    SetRenderThreadToCurrent();
    self->Run();
    // The back end is destroyed from the thread that made the worker: hand it
    // back, or a driver context left current here could not be taken there.
    self->m_Device->ReleaseThreadOwnership();
    return nullptr;
}

void GfxDeviceWorker::Run()
{
    // The destruction command makes RunCommand return true and ends the loop through m_Quit; a
    // stream that cannot be followed ends it through the false result. Only the second case, on a
    // worker thread, goes on to the draining below.
    while (!m_Quit && RunCommand())
    {
    }
    // Nothing more can be executed, but the client keeps writing until it is
    // destroyed: hand everything back so it never blocks on a full ring. The
    // client asks to stop before its last command, which then finds room
    // through the final release.
    if (!m_Threaded || m_Quit)
        return;
    while (!m_Signals.IsStopRequested())
        m_MainStream.ReadDiscardSubmitted(true);
    m_MainStream.ReadDiscardSubmitted(false);
}

bool GfxDeviceWorker::RunCommand()
{
    // After a failure the read position means nothing, so no further id is taken from the stream,
    // whoever calls.
    if (HasFailed())
        return false;
    m_Reader.GetStream().PrefetchRead(512);
    const uint32_t command = m_Reader.ReadCommand();
    // An unknown id does not reach Execute. A known id without a case passes through Execute,
    // ExecuteResourceCommand and ExecuteFrameCommand, whose default returns false, and so ends up
    // here as well.
    if (!IsKnownGfxCommand(command) || !Execute(command))
    {
        // Reported before the new id is stored, or the message would name the same command twice.
        // With 12 executed and then a bad 7, it names 7 as not handled and 12 as the last command.
        ReportUnhandledCommand(s_LastCommand.load(std::memory_order_relaxed), int32_t(command));
        s_LastCommand.store(int32_t(command), std::memory_order_relaxed);
        // A broken list ends there; the stream it was called from is still in step.
        if (m_ListDepth > 0)
        {
            PopDisplayList();
            return true;
        }
        m_Signals.Fail();
        return false;
    }
    s_LastCommand.store(int32_t(command), std::memory_order_relaxed);
    return true;
}

void GfxDeviceWorker::ReportUnhandledCommand(int32_t lastCommand, int32_t command)
{
    char message[96];
    // The longest text is 64 characters: 42 of fixed wording and two numbers of at most 11 each,
    // such as -2147483648. It fits with its terminating zero, and snprintf would cut a longer one
    // instead of overrunning the array.
    std::snprintf(message, sizeof(message), "Gfx command not handled: %d (Last command: %d)", int(command),
                  int(lastCommand));
    ORVEL_LOG_ERROR(message);
}

const void* GfxDeviceWorker::ReadBulkData(uint32_t size, bool byPointer)
{
    // The form is not recorded in the stream. It is worked out again by the writer's own rule, so
    // the size, the by-pointer flag and whether a list is playing must match what the writer saw,
    // or the bytes are taken in the wrong way.
    switch (GfxCommandWriter::ChoosePayloadForm(m_Reader.GetStream(), size, byPointer, m_ListDepth > 0))
    {
    case GfxCommandWriter::kByPointer:
    {
        const void* data = m_Reader.ReadPtr();
        // The stream held only the pointer, so its space can be handed back before the caller's
        // bytes are used.
        m_Reader.Release();
        return data;
    }
    case GfxCommandWriter::kStreamed:
        // The vector keeps its capacity from one command to the next. The returned pointer holds
        // only until the scratch is resized for another payload.
        m_Scratch.resize(size);
        if (!m_Reader.ReadStreamed(m_Scratch.data(), size))
            return nullptr;
        return m_Scratch.data();
    case GfxCommandWriter::kCopied:
        // The fields read so far are handed back before the payload is taken; the payload itself
        // is used in place in the stream.
        m_Reader.Release();
        return m_Reader.Consume(size);
    }
    return nullptr;
}

// False for a command whose fields cannot be read: the stream is out of step.
bool GfxDeviceWorker::Execute(uint32_t command)
{
    GfxCommandReader& in = m_Reader;
    GfxDevice& device = *m_Device;
    // The result tells whether the stream can still be followed, not whether the device's work
    // succeeded. A case whose fields were read whole therefore returns true even if the call had
    // no effect.
    switch (command)
    {
    case kGfxCmdInvalidateState:
        device.InvalidateState();
        return true;
    case kGfxCmdSetAuxiliaryValue:
        device.SetAuxiliaryValue(in.ReadI32());
        return true;
    case kGfxCmdClear:
    {
        const ClearBlock* block = in.ReadBlock<ClearBlock>(false);
        if (block == nullptr)
            return false;
        const ColorRGBAf color(block->color[0], block->color[1], block->color[2], block->color[3]);
        device.Clear(block->flags, color, block->depth, block->stencil);
        in.Release();
        return true;
    }
    case kGfxCmdSetUserBackfaceMode:
        device.SetUserBackfaceMode(in.ReadI32() != 0);
        return true;
    case kGfxCmdSetForceCullMode:
        device.SetForceCullMode(in.ReadI32());
        return true;
    case kGfxCmdSetInvertProjectionMatrix:
        device.SetInvertProjectionMatrix(in.ReadI32() != 0);
        return true;
    case kGfxCmdBlendBarrier:
        device.BlendBarrier();
        return true;
    case kGfxCmdCreateBlendState:
    {
        auto* record = static_cast<GfxDeviceClient::ClientBlendState*>(in.ReadPtr());
        if (record == nullptr)
            return false;
        // The client already holds this record, and filling in its backend is what lets the set
        // commands resolve it. Commands run in stream order, so a set command written after this
        // one finds the value in place. The depth, stencil and raster cases work the same way.
        record->backend = device.CreateBlendState(record->sourceState);
        in.Release();
        return true;
    }
    case kGfxCmdCreateDepthState:
    {
        auto* record = static_cast<GfxDeviceClient::ClientDepthState*>(in.ReadPtr());
        if (record == nullptr)
            return false;
        record->backend = device.CreateDepthState(record->sourceState);
        in.Release();
        return true;
    }
    case kGfxCmdCreateStencilState:
    {
        auto* record = static_cast<GfxDeviceClient::ClientStencilState*>(in.ReadPtr());
        if (record == nullptr)
            return false;
        record->backend = device.CreateStencilState(record->sourceState);
        in.Release();
        return true;
    }
    case kGfxCmdCreateRasterState:
    {
        auto* record = static_cast<GfxDeviceClient::ClientRasterState*>(in.ReadPtr());
        if (record == nullptr)
            return false;
        record->backend = device.CreateRasterState(record->sourceState);
        in.Release();
        return true;
    }
    case kGfxCmdSetBlendState:
        device.SetBlendState(BackendOf<GfxDeviceClient::ClientBlendState>(in.ReadPtr()));
        return true;
    case kGfxCmdSetDepthState:
        device.SetDepthState(BackendOf<GfxDeviceClient::ClientDepthState>(in.ReadPtr()));
        return true;
    case kGfxCmdSetStencilState:
    {
        // Read in a statement of its own: C++ does not fix the order in which call arguments are
        // evaluated, so two reads inside one call could swap the pointer and the integer.
        const DeviceStencilState* state = BackendOf<GfxDeviceClient::ClientStencilState>(in.ReadPtr());
        device.SetStencilState(state, in.ReadI32());
        return true;
    }
    case kGfxCmdSetRasterState:
        device.SetRasterState(BackendOf<GfxDeviceClient::ClientRasterState>(in.ReadPtr()));
        return true;
    case kGfxCmdSetSRGBWrite:
        device.SetSRGBWrite(in.ReadI32() != 0);
        return true;
    case kGfxCmdSetWorldMatrix:
    case kGfxCmdSetViewMatrix:
    case kGfxCmdSetProjectionMatrix:
    {
        // The three matrix commands carry the same block, so it is read once and the id only picks
        // the setter.
        const Matrix4x4f* matrix = in.ReadBlock<Matrix4x4f>(false);
        if (matrix == nullptr)
            return false;
        if (command == kGfxCmdSetWorldMatrix)
            device.SetWorldMatrix(*matrix);
        else if (command == kGfxCmdSetViewMatrix)
            device.SetViewMatrix(*matrix);
        else
            device.SetProjectionMatrix(*matrix);
        return true;
    }
    case kGfxCmdSetLODFade:
        device.SetLODFade(in.ReadF32());
        return true;
    case kGfxCmdSetOddNegativeScale:
        device.SetOddNegativeScale(in.ReadU8() != 0);
        return true;
    case kGfxCmdSetViewport:
    case kGfxCmdSetScissorRect:
    {
        GfxRect rect;
        rect.x = in.ReadI32();
        rect.y = in.ReadI32();
        rect.width = in.ReadI32();
        rect.height = in.ReadI32();
        if (command == kGfxCmdSetViewport)
            device.SetViewport(rect);
        else
            device.SetScissorRect(rect);
        return true;
    }
    case kGfxCmdDisableScissor:
        device.DisableScissor();
        return true;
    case kGfxCmdBeginDynamicBatching:
    {
        const BeginBatchBlock* block = in.ReadBlock<BeginBatchBlock>(true);
        if (block == nullptr)
            return false;
        device.BeginDynamicBatching(
            block->channels, uint32_t(block->channelMask), uint32_t(block->vertexStride),
            BackendOf<ThreadedVertexDeclaration>(block->declaration), uint32_t(block->maxVertices),
            uint32_t(block->maxIndices), block->primitiveType);
        return true;
    }
    case kGfxCmdAddBatchStats:
    case kGfxCmdAddDrawCallStats:
    {
        const int32_t primitives = in.ReadI32();
        const int32_t vertices = in.ReadI32();
        const int32_t objects = in.ReadI32();
        if (command == kGfxCmdAddBatchStats)
            device.AddBatchStats(primitives, vertices, objects);
        else
            device.AddDrawCallStats(primitives, vertices, objects);
        in.Release();
        return true;
    }
    case kGfxCmdDynamicBatchMesh:
    {
        const BatchMeshBlock* block = in.ReadBlock<BatchMeshBlock>(true);
        if (block == nullptr)
            return false;
        MeshVertexData mesh;
        // The bytes are copied into a real MeshVertexData instead of being read through a cast
        // pointer, which would depend on their alignment in the block.
        std::memcpy(&mesh, block->vertices, sizeof(MeshVertexData));
        device.DynamicBatchMesh(block->matrix, mesh, uint32_t(block->firstVertex),
                                uint32_t(block->vertexCount), static_cast<const uint16_t*>(block->indices),
                                uint32_t(block->indexCount), uint32_t(block->transformType));
        in.Release();
        return true;
    }
    case kGfxCmdEndDynamicBatching:
        device.EndDynamicBatching(uint32_t(in.ReadI32()));
        in.Release();
        return true;
    case kGfxCmdAddSetPassCall:
        device.AddSetPassCall();
        return true;
    case kGfxCmdSetRenderTargets:
    {
        const RenderTargetSetup* setup = in.ReadBlock<RenderTargetSetup>(true);
        if (setup == nullptr)
            return false;
        // The setup in the stream points to client records, which the back end must not be given.
        // The copy keeps the other fields and has its surfaces replaced one by one.
        RenderTargetSetup backend = *setup;
        // Keeps the loop inside the color array: -1 gives no iterations, and a count above
        // kMaxSupportedRenderTargets stops at that maximum.
        const int32_t count =
            setup->colorCount < 0 ? 0 : std::min(setup->colorCount, kMaxSupportedRenderTargets);
        for (int32_t i = 0; i < count; ++i)
        {
            RenderSurfaceBase* surface = BackendSurface(setup->color[i]);
            // No back-end surface means the back buffer. With two colors of which the second is
            // null, slot 0 gets its own surface and slot 1 the back buffer's color surface; depth
            // follows the same rule below.
            backend.color[i] = surface != nullptr ? surface : device.GetBackBufferColorSurface();
        }
        RenderSurfaceBase* depth = BackendSurface(setup->depth);
        backend.depth = depth != nullptr ? depth : device.GetBackBufferDepthSurface();
        device.SetRenderTargets(backend);
        in.Release();
        return true;
    }
    case kGfxCmdAllocRenderSurface:
    {
        auto* record = static_cast<ClientRenderSurface*>(in.ReadPtr());
        const bool color = in.ReadU8() != 0;
        if (record == nullptr)
            return false;
        record->backend = device.AllocRenderSurface(color);
        in.Release();
        return true;
    }
    case kGfxCmdCreateColorSurfacePlatform:
    case kGfxCmdCreateDepthSurfacePlatform:
        return ExecuteCreateSurface(command);
    case kGfxCmdDestroyRenderSurfacePlatform:
        device.DestroyRenderSurfacePlatform(BackendSurface(static_cast<RenderSurfaceBase*>(in.ReadPtr())));
        in.Release();
        return true;
    case kGfxCmdDeallocRenderSurface:
    {
        auto* record = static_cast<ClientRenderSurface*>(in.ReadPtr());
        if (record == nullptr)
            return false;
        // The worker frees the client's record because commands earlier in the stream may still
        // have needed it when the client asked. A record that never got a back-end surface is only
        // freed.
        if (record->backend != nullptr)
            device.DeallocRenderSurface(record->backend);
        ORVEL_FREE(kMemGfxDevice, record);
        in.Release();
        return true;
    }
    case kGfxCmdBeginFrame:
        device.BeginFrame();
        return true;
    case kGfxCmdEndFrame:
        device.EndFrame();
        return true;
    case kGfxCmdPresentFrameOnDisplay:
        return ExecutePresent();
    case kGfxCmdFlush:
        device.Flush();
        // Acknowledged only after the device's Flush has returned, so a client that waits knows
        // the call was made.
        m_Signals.SignalAcknowledge();
        return true;
    case kGfxCmdInsertCPUFence:
        // The space goes back before the fence is signalled, so whoever waits on the fence finds
        // it already returned.
        in.Release();
        m_Signals.SignalCPUFence();
        return true;
    case kGfxCmdSetGlobalDepthBias:
    {
        const float bias = in.ReadF32();
        device.SetGlobalDepthBias(bias, in.ReadF32());
        return true;
    }
    case kGfxCmdSetWireframe:
        device.SetWireframe(in.ReadI32() != 0);
        return true;
    case kGfxCmdDestroyClient:
        // The flag and the release come before the acknowledgement, as the client is free to go on
        // once it has been answered. Run then ends at its next test of the flag.
        m_Quit = true;
        in.Release();
        m_Signals.SignalAcknowledge();
        return true;
    case kGfxCmdCreateIndexBuffer:
    case kGfxCmdCreateVertexBuffer:
    {
        auto* proxy = static_cast<ThreadedBuffer*>(in.ReadPtr());
        if (proxy == nullptr)
            return false;
        proxy->backend =
            command == kGfxCmdCreateIndexBuffer ? device.CreateIndexBuffer() : device.CreateVertexBuffer();
        return true;
    }
    case kGfxCmdDeleteBuffer:
    {
        auto* proxy = static_cast<ThreadedBuffer*>(in.ReadPtr());
        if (proxy == nullptr)
            return false;
        // The proxy and its staging block die here, after the commands written before this one
        // have used them. The back-end buffer is deleted first because its pointer is kept in the
        // proxy.
        if (proxy->backend != nullptr)
            device.DeleteBuffer(proxy->backend);
        ORVEL_FREE(kMemGfxThread, proxy->stagingBlock);
        OrvelDelete(proxy, kMemGfxThread);
        return true;
    }
    case kGfxCmdUpdateBuffer:
    {
        const UpdateBufferBlock* block = in.ReadBlock<UpdateBufferBlock>(true);
        // The size is narrowed to 32 bits below, so anything outside that range is refused first:
        // 4294967296 would otherwise become 0 and leave the payload's bytes to be read as
        // commands.
        if (block == nullptr || block->buffer == nullptr || block->size < 0 || block->size > UINT32_MAX)
            return false;
        const uint32_t size = uint32_t(block->size);
        const void* data = nullptr;
        // Without the flag no payload follows in the stream, and the device gets a null data
        // pointer with the size.
        if (block->hasData != 0)
        {
            data = ReadBulkData(size, (uint32_t(block->flags) & kUploadByPointer) != 0);
            if (data == nullptr)
                return false;
        }
        device.UpdateBuffer(BackendBuffer(block->buffer), block->usage, block->mode, size, data,
                            uint32_t(block->flags));
        return true;
    }
    case kGfxCmdEndBufferWrite:
        return ExecuteBufferWrite();
    case kGfxCmdGetVertexDeclaration:
    {
        auto* proxy = static_cast<ThreadedVertexDeclaration*>(in.ReadPtr());
        const VertexChannelsLayout* layout = in.ReadBlock<VertexChannelsLayout>(false);
        if (proxy == nullptr || layout == nullptr)
            return false;
        proxy->backend = device.GetVertexDeclaration(*layout);
        return true;
    }
    case kGfxCmdDrawBuffers:
        return ExecuteDrawBuffers();
    case kGfxCmdCallDisplayList:
        return ExecuteCallDisplayList();
    case kGfxCmdEndDisplayList:
        // Only a list's own reader may end it: on the main stream it is out of step.
        if (m_ListDepth == 0)
            return false;
        PopDisplayList();
        return true;
    case kGfxCmdReleaseThreadOwnership:
        // The command is named for what the client does: when the client gives the context up, the
        // worker takes it. The acquire command below is the mirror image, and there the worker
        // lets go before it answers.
        device.AcquireThreadOwnership();
        SetRenderThreadToCurrent();
        m_Signals.SignalAcknowledge();
        return true;
    case kGfxCmdAcquireThreadOwnership:
        device.ReleaseThreadOwnership();
        m_Signals.SignalAcknowledge();
        return true;
    default:
        return ExecuteResourceCommand(command);
    }
}

// The client waits for the answer on its main stream, so a failure is in
// the record's flags before the acknowledgement.
bool GfxDeviceWorker::ExecuteCreateSurface(uint32_t command)
{
    auto* record = static_cast<ClientRenderSurface*>(m_Reader.ReadPtr());
    const int32_t format = m_Reader.ReadI32();
    if (record == nullptr)
        return false;
    // This surface comes from an earlier kGfxCmdAllocRenderSurface. Without one the creation
    // counts as failed, but the client is still answered, since it is waiting.
    RenderSurfaceBase* backend = record->backend;
    bool created = false;
    if (backend != nullptr)
    {
        *backend = *static_cast<const RenderSurfaceBase*>(record);
        // The back-end surface has just received the client's description by assignment, and the
        // creation call works from that copy.
        created = command == kGfxCmdCreateColorSurfacePlatform
                      ? m_Device->CreateColorSurfacePlatform(backend, format)
                      : m_Device->CreateDepthSurfacePlatform(backend, format);
    }
    if (!created)
    {
        // Both objects are marked: the copy was made before the result was known, so a flag set on
        // one does not reach the other.
        record->flags |= kSurfaceCreateFailed;
        if (backend != nullptr)
            backend->flags |= kSurfaceCreateFailed;
    }
    m_Reader.Release();
    m_Signals.SignalAcknowledge();
    return true;
}

bool GfxDeviceWorker::ExecuteBufferWrite()
{
    const EndBufferWriteBlock* block = m_Reader.ReadBlock<EndBufferWriteBlock>(true);
    if (block == nullptr || block->buffer == nullptr || block->bytesWritten < 0 ||
        block->bytesWritten > UINT32_MAX)
        return false;
    // The block's fields are taken out before ReadBulkData, which can release the stream space the
    // block lies in.
    const uint64_t offset = uint64_t(block->offset);
    const uint32_t size = uint32_t(block->bytesWritten);
    GfxBuffer* buffer = BackendBuffer(block->buffer);
    const void* data = ReadBulkData(size, false);
    if (data == nullptr)
        return false;
    // A missing back-end buffer counts as 0 bytes long, so a write of one byte or more to it is
    // refused.
    const uint64_t bufferSize = buffer != nullptr ? buffer->GetBufferSize() : 0;
    if (!IsLegalBufferWrite(bufferSize, offset, size))
    {
        ORVEL_LOG_ERROR("Illegal offset/size in BeginBufferWrite()");
        // The payload has been consumed by now, so the stream is still in step and only this write
        // is lost.
        return true;
    }
    // When the device gives no memory to write to, the bytes are dropped and the end call is left
    // out.
    if (void* target = m_Device->BeginBufferWrite(buffer, uint32_t(offset), size))
    {
        std::memcpy(target, data, size);
        m_Device->EndBufferWrite(buffer, size);
    }
    return true;
}

bool GfxDeviceWorker::ExecuteDrawBuffers()
{
    const DrawBuffersBlock* block = m_Reader.ReadBlock<DrawBuffersBlock>(true);
    // The stream count is checked against kMaxDrawStreams because the loop below fills m_Streams,
    // which has exactly that many slots.
    if (block == nullptr || block->streamCount < 0 || block->streamCount > kMaxDrawStreams ||
        block->rangeCount < 0)
        return false;
    GfxVertexStream* streams = m_Streams;
    for (int32_t i = 0; i < block->streamCount; ++i)
    {
        const StreamRecord* record = m_Reader.ReadBlock<StreamRecord>(true);
        if (record == nullptr)
            return false;
        streams[i] = {BackendBuffer(record->buffer), record->stride};
    }
    // Each range was reserved on its own, so across the ring's end they need not lie together.
    m_Ranges.resize(size_t(block->rangeCount));
    for (DrawBuffersRange& range : m_Ranges)
    {
        const DrawBuffersRange* source = m_Reader.ReadBlock<DrawBuffersRange>(false);
        if (source == nullptr)
            return false;
        range = *source;
    }
    m_Device->DrawBuffers(BackendBuffer(block->indexBuffer), streams, block->streamCount, m_Ranges.data(),
                          block->rangeCount, BackendOf<ThreadedVertexDeclaration>(block->declaration),
                          &block->channels);
    m_Reader.Release();
    return true;
}

bool GfxDeviceWorker::ExecutePresent()
{
    constexpr uint32_t kDisplayDescriptionSize = 36;
    const int32_t flags = m_Reader.ReadI32();
    // The value is not used, but it has to be read: the display description or the next command
    // starts after it.
    m_Reader.ReadI32();
    if ((flags & 0x100) != 0)
    {
        // The description is in the stream only when bit 0x100 is set. Flags of 0x101 thus read 36
        // more bytes, present on that display and signal the present; flags of 1 present the
        // ordinary frame and signal it.
        const uint8_t* display = m_Reader.Consume(kDisplayDescriptionSize);
        if (display == nullptr)
            return false;
        m_Device->PresentFrameOnDisplay(display);
    }
    else
    {
        m_Device->PresentFrame();
    }
    m_Reader.Release();
    if ((flags & 1) != 0)
        m_Signals.SignalPresent();
    return true;
}

bool GfxDeviceWorker::ExecuteCallDisplayList()
{
    auto* list = static_cast<ThreadedDisplayList*>(m_Reader.ReadPtr());
    // The patch values follow the pointer in the calling stream, so they must be read before
    // PushDisplayList moves the reader to the list's own bytes.
    if (list == nullptr || !list->ReadPatchValues(m_Reader))
        return false;
    // On the main stream the client's reference travels with the command and
    // the end command drops it. Inside a list the outer list owns the one
    // taken when it was recorded, so this play takes its own.
    const bool fromMainStream = m_ListDepth == 0;
    if (!fromMainStream)
        list->AddRef();
    // A refused list has no end command to drop its reference, so it is dropped here. The command
    // itself was read whole, and the calling stream goes on.
    if (!PushDisplayList(list))
        list->Release();
    return true;
}

bool GfxDeviceWorker::PushDisplayList(ThreadedDisplayList* list)
{
    // The depth is also the index of the next free slot: depths 0 to 3 use slots 0 to 3, and at
    // depth 4 there is none left.
    if (m_ListDepth >= kMaxDisplayListDepth)
    {
        ORVEL_LOG_ERROR("Display list not played: lists nest at most 4 deep");
        return false;
    }
    // Each level has a stream of its own, so the outer list keeps its read position while the
    // inner one plays.
    RingStreamBuffer& stream = m_ListStreams[m_ListDepth];
    stream.SetExternalBuffer(list->GetBytes(), list->GetSize());
    m_ListStack[m_ListDepth] = list;
    ++m_ListDepth;
    m_Reader.SetStream(stream);
    return true;
}

void GfxDeviceWorker::PopDisplayList()
{
    --m_ListDepth;
    ThreadedDisplayList* list = m_ListStack[m_ListDepth];
    m_ListStack[m_ListDepth] = nullptr;
    // Leaving depth 2 returns to the stream in slot 0, and leaving depth 1 returns to the main
    // stream. The reader moves before the list is released, since the release may free the bytes
    // it was reading.
    m_Reader.SetStream(m_ListDepth > 0 ? m_ListStreams[m_ListDepth - 1] : m_MainStream);
    if (list != nullptr)
        list->Release();
}

void GfxDeviceWorker::ExecuteDisplayList(ThreadedDisplayList& list)
{
    list.AddRef();
    const int32_t depth = m_ListDepth;
    if (!PushDisplayList(&list))
    {
        list.Release();
        return;
    }
    // Lists called from this one raise the depth further, so the loop ends when it is back at the
    // starting value. Started at 1, the list plays at 2 and a nested one at 3. The failure test is
    // needed because RunCommand then returns without popping anything.
    while (m_ListDepth > depth && !HasFailed())
        RunCommand();
}
