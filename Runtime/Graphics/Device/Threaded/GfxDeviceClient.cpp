/*
 * Takes graphics device calls and either writes them as commands into a stream for a render worker
 * or passes them straight to the back-end device. m_Serializing picks the way for many calls: it
 * is true on a threaded client, false while that client holds thread ownership, and BeginRecording
 * sets it so that a display list can be captured. Objects given to callers are client records with
 * a back-end pointer, filled by a direct call or on the worker's side. Writer and reader must
 * agree on the field order of a command, and calls that need an answer submit first and then wait.
 */
#include "Runtime/Graphics/Device/Threaded/GfxDeviceClient.h"

#include "Runtime/Graphics/Device/Threaded/GfxCommandBlocks.h"
#include "Runtime/Graphics/Device/Threaded/GfxDeviceWorker.h"
#include "Runtime/Graphics/Device/Threaded/ThreadedDisplayList.h"
#include "Runtime/Graphics/Device/Threaded/ThreadedDynamicVBO.h"

#include "Runtime/Core/Logging/LogString.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Graphics/Device/ChannelAssigns.h"
#include "Runtime/Graphics/Device/CurrentGfxDevice.h"
#include "Runtime/Graphics/Device/GPUSkinPoseBuffer.h"
#include "Runtime/Graphics/Device/GfxDeviceTextureCalls.h"
#include "Runtime/Graphics/Device/Setup/GfxDeviceSetup.h"
#include "Runtime/Graphics/DeviceSupport/GraphicsCaps.h"
#include "Runtime/Graphics/DeviceSupport/MeshVertexData.h"
#include "Runtime/Graphics/DeviceSupport/ShaderPropertySheet.h"

#include <cstddef>

// These sizes are part of the stream's layout: the structures are copied byte for byte, so a new
// member would shift the fields behind it for the reader. The checks stop the build before the two
// sides can disagree.
static_assert(sizeof(RenderTargetSetup) == 112, "the stream copies the setup whole");
static_assert(sizeof(ChannelAssigns) == 36, "the draw block holds the channel assignments at 24-59");
static_assert(sizeof(GfxTextureBinding) == 12, "bindings travel as three 32-bit values");

namespace
{
// Flag 32 also means nobody acknowledges: the client never waits for it.
constexpr uint32_t kNoAcknowledge = kGfxCreateDontMakeCurrent;
// The reader's tables: streams of one draw and compute handles of one call.
constexpr int32_t kMaxStreamStreams = 8;

// The blend descriptor's bytes after the write mask equal the default's.
bool HasDefaultBlending(const GfxBlendState& state)
{
    // The comparison starts at srcBlend and covers 7 bytes, so it leaves out the write mask and
    // depends on those fields lying next to each other. CreateBlendState uses the answer to serve
    // such states from m_DefaultBlend by their mask alone.
    const GfxBlendState defaults;
    return std::memcmp(&state.srcBlend, &defaults.srcBlend, 7) == 0;
}

// Turns a signed size or count into an unsigned one. Negative input becomes 0, so -4 does not turn
// into a request for about 4 GB.
uint32_t PayloadSize(int32_t size)
{
    return size > 0 ? uint32_t(size) : 0u;
}

// Precondition: the surface was made by AllocRecord. A surface taken from the back end has no
// client part, so this cast must not be applied to one.
ClientRenderSurface* AsClient(const RenderSurfaceBase* surface)
{
    return static_cast<ClientRenderSurface*>(const_cast<RenderSurfaceBase*>(surface));
}

ThreadedBuffer* AsProxy(GfxBuffer* buffer)
{
    return static_cast<ThreadedBuffer*>(buffer);
}

// Null maps to null, so DrawBuffers and SkinOnGPU can translate their buffers without a test of
// their own.
GfxBuffer* BackendBuffer(GfxBuffer* buffer)
{
    return buffer != nullptr ? AsProxy(buffer)->backend : nullptr;
}

ThreadedComputeProgram* AsProxy(ComputeProgramHandle* program)
{
    return reinterpret_cast<ThreadedComputeProgram*>(program);
}

// Keeps the lists' capacity for the next recording. A further kind of patch has to be added here
// and in AppendPatches, or patches of one recording would carry over into the next.
void ClearPatches(ValuePatchLists& lists)
{
    for (std::vector<ValuePatch>* list :
         {&lists.floats, &lists.vectors, &lists.matrices, &lists.textures, &lists.buffers})
        list->clear();
}

// Adds a bind's patches with their offsets moved to where its values lie in the stream.
void AppendPatches(ValuePatchLists& to, const ValuePatchLists& from, uint64_t base)
{
    const auto append = [base](std::vector<ValuePatch>& target, const std::vector<ValuePatch>& source)
    {
        // The loop variable is a copy, so moving the offset leaves the caller's patches as they
        // were and the same prepared bind can be recorded again. With values that start at byte
        // 200 of the stream, a patch at offset 16 is stored as 216.
        for (ValuePatch patch : source)
        {
            patch.byteOffset += base;
            target.push_back(patch);
        }
    };
    append(to.floats, from.floats);
    append(to.vectors, from.vectors);
    append(to.matrices, from.matrices);
    append(to.textures, from.textures);
    append(to.buffers, from.buffers);
}

// Both sides are the base type, so the assignment copies the shared description and leaves the
// fields that ClientRenderSurface adds, above all its backend pointer, untouched. The copy
// includes backBuffer, which is why the code that refreshes the back-buffer records sets that flag
// again afterwards.
void CopyDescription(RenderSurfaceBase* destination, const RenderSurfaceBase* source)
{
    *destination = *source;
}
} // namespace

GfxDeviceClient::GfxDeviceClient(bool threaded, uint32_t creationFlags)
    : m_Threaded(threaded), m_Serializing(threaded), m_CreationFlags(creationFlags)
{
    // The 16 write masks get a ready record at their own index, so mask 15 is m_DefaultBlend[15].
    // The back-end objects are added in AttachBackend; until then the records hold a description
    // alone.
    for (uint32_t mask = 0; mask < 16; ++mask)
        m_DefaultBlend[mask].sourceState.renderTargetWriteMask = mask;
    // Depth states are fully enumerated, two write settings times the compare functions, so
    // CreateDepthState can answer from this table without creating anything.
    for (int32_t write = 0; write < 2; ++write)
    {
        for (int32_t function = 0; function < kDepthFunctions; ++function)
        {
            m_DefaultDepth[write][function].sourceState.depthWrite = uint8_t(write);
            m_DefaultDepth[write][function].sourceState.depthFunc = uint8_t(function);
        }
    }
    for (int32_t cull = 0; cull < 3; ++cull)
        m_DefaultRaster[cull].sourceState.cullMode = cull;
    // A device starts with identity matrices; a push before any set saves those.
    for (int32_t matrix : {kShaderMatView, kShaderMatProj, kShaderMatViewProj})
        m_BuiltinParams.SetMatrix(matrix, Matrix4x4f());

    // A threaded client needs a ring between two threads. The recording stream below grows
    // instead, since nobody reads from it while it fills and EndRecording takes its contents
    // whole.
    if (m_Threaded)
        m_MainStream.ring.Create(RingStreamBuffer::kModeThreaded, kMainRingSize);
    m_RecordingStream.ring.Create(RingStreamBuffer::kModeGrowable, 0);
    // The render worker is made here once it exists; until then whoever reads
    // the main stream answers through GetWorkerSignals().
    CreateBackBufferRecords();
    // Renderer 0 stands until AttachBackend stores the one the back end reports.
    SetRenderer(0);
    // The qualified call stores the value in the base class and writes no command, as there is no
    // back end yet to receive it.
    GfxDevice::SetAuxiliaryValue(1);
}

// Shuts down in the order the dependencies demand: an open recording is dropped, common resources
// are destroyed while commands can still be delivered, the worker is stopped, and after that the
// records its commands could name are freed.
GfxDeviceClient::~GfxDeviceClient()
{
    // A recording left open never becomes a list: the references it took on
    // the lists it called go back.
    for (ThreadedDisplayList* list : m_RecordedCalls)
        list->Release();
    m_RecordedCalls.clear();
    if (IsRecording())
    {
        // The main stream has to be current again before the common resources go, or their delete
        // commands would land in a recording that is not going to be played.
        m_CurrentStream = &m_MainStream;
        m_Writer.SetStream(m_MainStream.ring);
        m_Serializing = m_SerializingBeforeRecording;
    }
    DestroyCommonResources();
    if (m_Threaded && m_Backend != nullptr)
    {
        // Requested before the last command is written, so the stop is already set when the worker
        // reaches that command.
        m_Signals.RequestStop();
        Writer().WriteCommand(kGfxCmdDestroyClient);
        Writer().Submit();
        WaitForWorker();
    }
    m_Worker.reset();
    m_Backend = nullptr;
    // Cleared after the worker is gone, because commands in the stream carry the addresses of
    // these declarations.
    m_Declarations.Clear();
    for (RenderSurfaceBase* surface : {m_BackBufferColor, m_BackBufferDepth})
        ORVEL_FREE(kMemGfxDevice, surface);
    m_BackBufferColor = nullptr;
    m_BackBufferDepth = nullptr;
}

// These two records are not announced with a command. They exist before a back end does, and
// AttachBackend links them to its back-buffer surfaces.
void GfxDeviceClient::CreateBackBufferRecords()
{
    m_BackBufferColor = GfxDeviceClient::AllocRecord(true);
    m_BackBufferDepth = GfxDeviceClient::AllocRecord(false);
    for (RenderSurfaceBase* surface : {m_BackBufferColor, m_BackBufferDepth})
    {
        if (surface != nullptr)
            surface->backBuffer = 1;
    }
}

// Allocates a surface record without telling the back end, which is left to the caller; returns
// null when memory runs out. Placement new sets the defaults, and the records are given back with
// ORVEL_FREE, so ClientRenderSurface must not come to need a destructor.
ClientRenderSurface* GfxDeviceClient::AllocRecord(bool color)
{
    void* memory = ORVEL_MALLOC_ALIGNED(kMemGfxDevice, sizeof(ClientRenderSurface), 16);
    if (memory == nullptr)
        return nullptr;
    auto* record = new (memory) ClientRenderSurface();
    record->depth = 0;
    record->colorSurface = color ? 1 : 0;
    return record;
}

// Links the client to a back end that has started. The default states made in the constructor
// receive their back-end objects here by direct calls, so this has to run before a state from
// those tables is set.
void GfxDeviceClient::AttachBackend(GfxDevice* backend)
{
    m_Backend = backend;
    SetRenderer(backend->GetRenderer());
    m_CacheKey = backend->GetDeviceCacheKey();
    AsClient(m_BackBufferColor)->backend = backend->GetBackBufferColorSurface();
    AsClient(m_BackBufferDepth)->backend = backend->GetBackBufferDepthSurface();
    // Follows the links above, so a caller can read the back buffer's size before the first
    // BeginFrame.
    TakeBackendBackBufferDescriptions();
    for (ClientRasterState& state : m_DefaultRaster)
        state.backend = backend->CreateRasterState(state.sourceState);
    for (auto& row : m_DefaultDepth)
    {
        for (ClientDepthState& state : row)
            state.backend = backend->CreateDepthState(state.sourceState);
    }
    for (ClientBlendState& state : m_DefaultBlend)
        state.backend = backend->CreateBlendState(state.sourceState);
}

// Starts a worker on the main stream's ring and attaches the back end that its Startup returns.
// When Startup gives none, the worker is dropped again and m_Backend keeps its value, so false
// leaves no half-started worker behind.
bool GfxDeviceClient::CreateWorker(int32_t renderer, bool runThreaded, int32_t flag)
{
    m_Worker = std::make_unique<GfxDeviceWorker>(m_MainStream.ring, m_Signals);
    GfxDevice* backend = m_Worker->Startup(renderer, runThreaded, flag);
    if (backend == nullptr)
    {
        m_Worker.reset();
        return false;
    }
    AttachBackend(backend);
    return true;
}

// Blocks until the worker acknowledges, so the command that asks for it must have been submitted
// before; otherwise the client would wait for an answer to something the reader has not been
// given. With the no-acknowledge flag it returns at once.
void GfxDeviceClient::WaitForWorker()
{
    if ((m_CreationFlags & kNoAcknowledge) == 0)
        m_Signals.WaitForAcknowledge();
}

// Redirects later calls into the growable recording stream until EndRecording. Returns false, and
// changes nothing, when a recording is already open.
bool GfxDeviceClient::BeginRecording()
{
    if (IsRecording())
    {
        ORVEL_LOG_ERROR("A display list is already being recorded");
        return false;
    }
    ClientCommandStream& recording = m_RecordingStream;
    recording.ring.ResetPositions();
    // The recording starts from the main stream's active stages and stencil reference, so a query
    // such as IsShaderStageActive gives the same answer right after the switch as before it.
    std::memcpy(recording.stageActive, m_MainStream.stageActive, sizeof(recording.stageActive));
    recording.programsSet = 0;
    recording.invalid = 0;
    recording.stencilRef = m_MainStream.stencilRef;
    ClearPatches(recording.patches);
    m_CurrentStream = &recording;
    m_Writer.SetStream(recording.ring);
    // Serialization is forced on, so an unthreaded client can record too instead of calling its
    // back end. The value saved here is put back by EndRecording, or by the destructor if the
    // recording stays open.
    m_SerializingBeforeRecording = m_Serializing;
    m_Serializing = true;
    return true;
}

// Closes the recording, wraps it in a list and plays that list once, because the recorded commands
// have not reached the back end so far. Returns a list the caller has to release, or null when no
// recording was open or the recording was marked invalid.
ThreadedDisplayList* GfxDeviceClient::EndRecording()
{
    if (!IsRecording())
    {
        ORVEL_LOG_ERROR("No display list is being recorded");
        return nullptr;
    }
    ClientCommandStream& recording = m_RecordingStream;
    // Written while the recording stream is still current, so it becomes the list's last command.
    // After the switch below it would end up in the main stream.
    Writer().WriteCommand(kGfxCmdEndDisplayList);
    // The list takes over the references held in m_RecordedCalls; the clear() that follows puts
    // the moved-from vector into a known empty state.
    auto* list = new ThreadedDisplayList(recording.ring.GetBuffer(), recording.ring.GetCurrentSize(),
                                         recording.stageActive, recording.programsSet, recording.stencilRef,
                                         std::move(m_RecordedCalls), recording.patches);
    m_RecordedCalls.clear();
    ClearPatches(recording.patches);
    // The flag is saved in a local because it lives in the stream that is being given up, while
    // the decision that needs it comes after the play.
    const bool invalid = recording.invalid != 0;
    recording.ring.ResetPositions();
    // Commands go to the main stream again from here. This has to precede the play, or the list
    // would be written into the recording it came from.
    m_CurrentStream = &m_MainStream;
    m_Writer.SetStream(m_MainStream.ring);
    m_Serializing = m_SerializingBeforeRecording;
    // The values were just recorded from the sheets of now; the first play keeps them.
    PlayDisplayList(*list, nullptr, false);
    // An invalid recording was still played once above, so its commands take effect and just the
    // list is withheld. Release drops the creator's reference, while a queued play holds its own.
    if (!invalid)
        return list;
    list->Release();
    return nullptr;
}

// Replays a list with fresh values: they come from the given sheet and the builtin parameters of
// this moment, where the first play in EndRecording keeps the recorded ones.
void GfxDeviceClient::CallDisplayList(ThreadedDisplayList& list, const ShaderPropertySheet* sheet)
{
    PlayDisplayList(list, sheet, true);
}

void GfxDeviceClient::PlayDisplayList(ThreadedDisplayList& list, const ShaderPropertySheet* sheet,
                                      bool refresh)
{
    if (m_Serializing)
    {
        // The extra reference keeps the list alive until the command that names it has been read,
        // even if the caller releases its own right after this call.
        list.AddRef();
        // Inside a recording the list is also noted, so that its reference passes to the new list
        // in EndRecording, or goes back in the destructor if the recording is never closed.
        if (IsRecording())
            m_RecordedCalls.push_back(&list);
        Writer().WriteCommand(kGfxCmdCallDisplayList);
        Writer().WritePtr(&list);
        if (refresh)
            list.WritePatchValues(Writer(), sheet, m_BuiltinParams);
        else
            list.WriteRecordedValues(Writer());
    }
    else if (m_Worker != nullptr && !m_Threaded)
    {
        // No other thread reads the list in this case, so the new values can be patched into the
        // list itself before it runs on the spot.
        if (refresh)
            list.PatchInPlace(sheet, m_BuiltinParams);
        m_Worker->ExecuteDisplayList(list);
    }
    else
        // A threaded worker's reader is its thread's, even while it waits.
        ORVEL_LOG_ERROR("Display list not played: no render worker can play it on this thread");
    // A list that bound programs leaves its final stages active. One that bound none must not,
    // because its stage array is then a copy of what was active when its recording began, which
    // may be long out of date.
    if (list.ProgramsSet())
        std::memcpy(m_CurrentStream->stageActive, list.GetStageActive(),
                    sizeof(m_CurrentStream->stageActive));
    m_CurrentStream->stencilRef = list.GetStencilRef();
}

// The current stream is itself the recording state; there is no separate flag. Switching
// m_CurrentStream therefore starts or ends a recording as far as the other methods can tell.
bool GfxDeviceClient::IsRecording() const
{
    return m_CurrentStream == &m_RecordingStream;
}

// Accepts 0 to limit inclusive and logs the message otherwise. DrawBuffers passes INT32_MAX for
// its ranges, which leaves the test for negative counts alone.
bool GfxDeviceClient::CheckCount(int32_t count, int32_t limit, const char* message) const
{
    if (count >= 0 && count <= limit)
        return true;
    ORVEL_LOG_ERROR(message);
    return false;
}

// ---- Life and state reset ----

void GfxDeviceClient::InvalidateState()
{
    GfxDevice::InvalidateState();
    m_World.SetIdentity();
    m_WorldView.SetIdentity();
    m_ProjectionAsSet.SetIdentity();
    for (int32_t matrix : {kShaderMatView, kShaderMatProj, kShaderMatViewProj})
        m_BuiltinParams.SetMatrix(matrix, Matrix4x4f());
    // Bit 1 stands for the world matrix, 2 for the view and 4 for the projection; 1 + 2 + 4 = 7
    // marks the three as changed, so GetWorldViewMatrix multiplies again on its next call.
    m_DirtyBits = 7;
    if (!m_Serializing)
        return m_Backend->InvalidateState();
    Writer().WriteCommand(kGfxCmdInvalidateState);
}

// The back end answers directly, outside the stream. Before one is attached the answer is 0 here,
// and UINT32_MAX, meaning no limit, in GetDynamicBatchVertexChannelLimit.
int32_t GfxDeviceClient::GetGLAPILevel() const
{
    return m_Backend != nullptr ? m_Backend->GetGLAPILevel() : 0;
}

uint32_t GfxDeviceClient::GetDynamicBatchVertexChannelLimit() const
{
    return m_Backend != nullptr ? m_Backend->GetDynamicBatchVertexChannelLimit() : UINT32_MAX;
}

// Shows the pattern of the setters: keep the value on the client, so that getters need not ask the
// worker, then either call the back end or write the command and its fields. The reader has to
// take the fields in the order they are written here.
void GfxDeviceClient::SetAuxiliaryValue(int32_t value)
{
    GfxDevice::SetAuxiliaryValue(value);
    if (!m_Serializing)
        return m_Backend->SetAuxiliaryValue(value);
    Writer().WriteCommand(kGfxCmdSetAuxiliaryValue);
    Writer().WriteI32(value);
}

void GfxDeviceClient::Clear(int32_t clearFlags, const ColorRGBAf& color, float depth, int32_t stencil)
{
    if (!m_Serializing)
        return m_Backend->Clear(clearFlags, color, depth, stencil);
    Writer().WriteCommand(kGfxCmdClear);
    *Writer().WriteBlock<ClearBlock>(false) = {
        clearFlags, {color.r, color.g, color.b, color.a}, depth, stencil};
    // Submit hands over what has been written so far. Small state changes leave it out and travel
    // with the next command that submits.
    Writer().Submit();
}

void GfxDeviceClient::SetInvertProjectionMatrix(bool enable)
{
    // An unchanged value sends nothing. SetProjectionMatrix reads the stored flag, so on the
    // client a change affects the next projection that is set and not the one already converted.
    if (GetInvertProjectionMatrix() == enable)
        return;
    GfxDevice::SetInvertProjectionMatrix(enable);
    if (!m_Serializing)
        return m_Backend->SetInvertProjectionMatrix(enable);
    Writer().WriteCommand(kGfxCmdSetInvertProjectionMatrix);
    Writer().WriteI32(enable ? 1 : 0);
}

void GfxDeviceClient::BlendBarrier()
{
    if (!m_Serializing)
        return m_Backend->BlendBarrier();
    Writer().WriteCommand(kGfxCmdBlendBarrier);
}

// ---- State objects ----

template <typename Record> void GfxDeviceClient::SendCreation(GfxCommand command, Record& record)
{
    // The record's address is sent: the record carries sourceState to the worker and gets its
    // back-end object on that side. The caller holds the record before that has happened, so the
    // record must not move or be freed while the command waits.
    Writer().WriteCommand(command);
    Writer().WritePtr(&record);
    Writer().Submit();
}

DeviceBlendState* GfxDeviceClient::CreateBlendState(const GfxBlendState& state)
{
    // Default blending varies by mask alone and needs no map entry: mask 7 returns
    // m_DefaultBlend[7]. A mask of 16 or more would run off the table and goes to the map.
    if (HasDefaultBlending(state) && state.renderTargetWriteMask < 16)
        return &m_DefaultBlend[state.renderTargetWriteMask];
    // One lookup finds or makes the entry, so equal descriptions share a record and their creation
    // is sent once. A new record gets its sourceState before its address is sent, since the worker
    // takes the description from it.
    const auto [entry, inserted] = m_BlendMap.try_emplace(state);
    ClientBlendState& record = entry->second;
    if (!inserted)
        return &record;
    record.sourceState = state;
    if (m_Serializing)
        SendCreation(kGfxCmdCreateBlendState, record);
    else
        record.backend = m_Backend->CreateBlendState(state);
    return &record;
}

DeviceDepthState* GfxDeviceClient::CreateDepthState(const GfxDepthState& state)
{
    const int32_t write = state.depthWrite != 0 ? 1 : 0;
    // A function number at or past kDepthFunctions is clamped to the table's last entry, and a
    // nonzero depthWrite counts as 1, so the index stays inside the table for whatever the
    // description holds.
    const int32_t function = state.depthFunc < kDepthFunctions ? state.depthFunc : kDepthFunctions - 1;
    return &m_DefaultDepth[write][function];
}

DeviceStencilState* GfxDeviceClient::CreateStencilState(const GfxStencilState& state)
{
    // Stencil states have no table of defaults, so even the plainest one goes through the map and
    // is created on first use.
    const auto [entry, inserted] = m_StencilMap.try_emplace(state);
    ClientStencilState& record = entry->second;
    if (!inserted)
        return &record;
    record.sourceState = state;
    if (m_Serializing)
        SendCreation(kGfxCmdCreateStencilState, record);
    else
        record.backend = m_Backend->CreateStencilState(state);
    return &record;
}

DeviceRasterState* GfxDeviceClient::CreateRasterState(const GfxRasterState& state)
{
    // Without bias, cull modes 0 to 2 pick a default record. The rest are looked up by value: cull
    // mode 1 with a depth bias of 4 gets a map entry of its own.
    if (state.depthBias == 0 && state.slopeScaledDepthBias == 0.0f && state.cullMode >= 0 &&
        state.cullMode < 3)
        return &m_DefaultRaster[state.cullMode];
    const auto [entry, inserted] = m_RasterMap.try_emplace(state);
    ClientRasterState& record = entry->second;
    if (!inserted)
        return &record;
    record.sourceState = state;
    if (m_Serializing)
        SendCreation(kGfxCmdCreateRasterState, record);
    else
        record.backend = m_Backend->CreateRasterState(state);
    return &record;
}

void GfxDeviceClient::SetBlendState(const DeviceBlendState* state)
{
    // The direct path unwraps the record here. The stream carries the record's address instead,
    // since its back-end object may not exist yet when the command is written.
    if (!m_Serializing)
        return m_Backend->SetBlendState(static_cast<const ClientBlendState*>(state)->backend);
    Writer().WriteCommand(kGfxCmdSetBlendState);
    Writer().WritePtr(state);
}

void GfxDeviceClient::SetRasterState(const DeviceRasterState* state)
{
    if (!m_Serializing)
        return m_Backend->SetRasterState(static_cast<const ClientRasterState*>(state)->backend);
    Writer().WriteCommand(kGfxCmdSetRasterState);
    Writer().WritePtr(state);
}

void GfxDeviceClient::SetDepthState(const DeviceDepthState* state)
{
    if (!m_Serializing)
        return m_Backend->SetDepthState(static_cast<const ClientDepthState*>(state)->backend);
    Writer().WriteCommand(kGfxCmdSetDepthState);
    Writer().WritePtr(state);
}

void GfxDeviceClient::SetStencilState(const DeviceStencilState* state, int32_t stencilRef)
{
    if (!m_Serializing)
        return m_Backend->SetStencilState(static_cast<const ClientStencilState*>(state)->backend, stencilRef);
    Writer().WriteCommand(kGfxCmdSetStencilState);
    Writer().WritePtr(state);
    Writer().WriteI32(stencilRef);
    // Kept with the stream and not with the device, so a recording tracks its own last reference,
    // which PlayDisplayList hands on when the list is played.
    m_CurrentStream->stencilRef = stencilRef;
}

void GfxDeviceClient::SetSRGBWrite(bool enable)
{
    m_SRGBWrite = enable;
    if (!m_Serializing)
        return m_Backend->SetSRGBWrite(enable);
    Writer().WriteCommand(kGfxCmdSetSRGBWrite);
    Writer().WriteI32(enable ? 1 : 0);
}

void GfxDeviceClient::SetUserBackfaceMode(bool enable)
{
    StoreUserBackfaceMode(enable);
    if (!m_Serializing)
        return m_Backend->SetUserBackfaceMode(enable);
    Writer().WriteCommand(kGfxCmdSetUserBackfaceMode);
    Writer().WriteI32(enable ? 1 : 0);
}

void GfxDeviceClient::SetForceCullMode(int32_t cullMode)
{
    StoreForceCullMode(cullMode);
    if (!m_Serializing)
        return m_Backend->SetForceCullMode(cullMode);
    Writer().WriteCommand(kGfxCmdSetForceCullMode);
    Writer().WriteI32(cullMode);
}

void GfxDeviceClient::SetWireframe(bool enable)
{
    m_Wireframe = enable;
    if (!m_Serializing)
        return m_Backend->SetWireframe(enable);
    Writer().WriteCommand(kGfxCmdSetWireframe);
    Writer().WriteI32(enable ? 1 : 0);
}

void GfxDeviceClient::SetGlobalDepthBias(float bias, float slopeBias)
{
    GfxDevice::SetGlobalDepthBias(bias, slopeBias);
    if (!m_Serializing)
        return m_Backend->SetGlobalDepthBias(bias, slopeBias);
    Writer().WriteCommand(kGfxCmdSetGlobalDepthBias);
    Writer().WriteF32(bias);
    Writer().WriteF32(slopeBias);
}

// ---- Matrices, viewport and scissor ----

void GfxDeviceClient::SetWorldMatrix(const Matrix4x4f& matrix)
{
    m_World = matrix;
    // Marks the world-view product as stale. The multiplication waits for GetWorldViewMatrix, so a
    // run of world matrices that nobody asks about costs no product.
    m_DirtyBits |= 1;
    if (!m_Serializing)
        return m_Backend->SetWorldMatrix(matrix);
    Writer().WriteCommand(kGfxCmdSetWorldMatrix);
    *Writer().WriteBlock<Matrix4x4f>(false) = matrix;
}

void GfxDeviceClient::SetViewMatrix(const Matrix4x4f& matrix)
{
    m_BuiltinParams.SetMatrix(kShaderMatView, matrix);
    Matrix4x4f viewProjection;
    // Projection times view, using the converted projection that is current at this moment; the
    // product therefore belongs to the projection set before this call.
    MultiplyMatrices4x4(m_BuiltinParams.GetMatrix(kShaderMatProj), matrix, viewProjection);
    m_BuiltinParams.SetMatrix(kShaderMatViewProj, viewProjection);
    // A new view also resets the world matrix to identity, hence the 3 below: bit 1 for the world
    // and bit 2 for the view.
    m_World.SetIdentity();
    m_DirtyBits |= 3;
    if (!m_Serializing)
        return m_Backend->SetViewMatrix(matrix);
    Writer().WriteCommand(kGfxCmdSetViewMatrix);
    *Writer().WriteBlock<Matrix4x4f>(false) = matrix;
}

void GfxDeviceClient::SetProjectionMatrix(const Matrix4x4f& matrix)
{
    // The matrix is kept twice: as it was set, and converted for the device among the builtin
    // parameters. The back end and the stream receive the unconverted one, so the conversion made
    // here stays on the client.
    m_ProjectionAsSet = matrix;
    Matrix4x4f& builtin = m_BuiltinParams.GetMatrix(kShaderMatProj);
    builtin = matrix;
    // The back end's conversion rules are used where there is one; before that, this object's own
    // version steps in.
    const GfxDevice* calculator = m_Backend != nullptr ? m_Backend : this;
    calculator->CalculateDeviceProjectionMatrix(builtin, GetGraphicsCaps().renderTexturesNeedNoFlip,
                                                GetInvertProjectionMatrix());
    m_DirtyBits |= 4;
    if (!m_Serializing)
        return m_Backend->SetProjectionMatrix(matrix);
    Writer().WriteCommand(kGfxCmdSetProjectionMatrix);
    *Writer().WriteBlock<Matrix4x4f>(false) = matrix;
}

const Matrix4x4f& GfxDeviceClient::GetWorldViewMatrix() const
{
    // Tests bits 1 and 2 and clears just those, since the projection bit, 4, has no part in this
    // product. The cached matrix and the bits change inside a const method, so two threads must
    // not ask at the same time.
    if ((m_DirtyBits & 3) != 0)
    {
        MultiplyMatrices4x4(GetViewMatrix(), m_World, m_WorldView);
        m_DirtyBits &= ~3u;
    }
    return m_WorldView;
}

const Matrix4x4f& GfxDeviceClient::GetViewMatrix() const
{
    return m_BuiltinParams.GetMatrix(kShaderMatView);
}

const Matrix4x4f& GfxDeviceClient::GetDeviceProjectionMatrix() const
{
    return m_BuiltinParams.GetMatrix(kShaderMatProj);
}

void GfxDeviceClient::SetLODFade(float fade)
{
    GfxDevice::SetLODFade(fade);
    if (!m_Serializing)
        return m_Backend->SetLODFade(fade);
    Writer().WriteCommand(kGfxCmdSetLODFade);
    Writer().WriteF32(fade);
}

void GfxDeviceClient::SetOddNegativeScale(bool negative)
{
    if (!m_Serializing)
        return m_Backend->SetOddNegativeScale(negative);
    Writer().WriteCommand(kGfxCmdSetOddNegativeScale);
    Writer().WriteU8(negative ? 1 : 0);
}

void GfxDeviceClient::SetViewport(const GfxRect& rect)
{
    m_Viewport = rect;
    if (!m_Serializing)
        return m_Backend->SetViewport(rect);
    Writer().WriteCommand(kGfxCmdSetViewport);
    for (int32_t value : {rect.x, rect.y, rect.width, rect.height})
        Writer().WriteI32(value);
}

void GfxDeviceClient::SetScissorRect(const GfxRect& rect)
{
    m_Scissor = rect;
    // Setting a rectangle also turns the scissor on. DisableScissor clears this state and leaves
    // the rectangle stored.
    m_ScissorState = 1;
    if (!m_Serializing)
        return m_Backend->SetScissorRect(rect);
    Writer().WriteCommand(kGfxCmdSetScissorRect);
    for (int32_t value : {rect.x, rect.y, rect.width, rect.height})
        Writer().WriteI32(value);
}

void GfxDeviceClient::DisableScissor()
{
    m_ScissorState = 0;
    if (!m_Serializing)
        return m_Backend->DisableScissor();
    Writer().WriteCommand(kGfxCmdDisableScissor);
}

// ---- Textures and shader state ----

void GfxDeviceClient::SetTextures(int32_t shaderStage, int32_t count, const GfxTextureBinding* textures)
{
    if (!m_Serializing)
        return m_Backend->SetTextures(shaderStage, count, textures);
    // Three bindings take 3 * 12 = 36 bytes, and a count below zero becomes an empty list. The
    // count written is the clamped one too, so the reader steps over as many bytes as were
    // reserved.
    const uint32_t bytes = PayloadSize(count) * uint32_t(sizeof(GfxTextureBinding));
    Writer().WriteCommand(kGfxCmdSetTextures);
    Writer().WriteI32(shaderStage);
    Writer().WriteI32(int32_t(PayloadSize(count)));
    if (uint8_t* records = Writer().Reserve(bytes); records != nullptr && bytes != 0)
        std::memcpy(records, textures, bytes);
}

void GfxDeviceClient::SetTextureParams(TextureID texture, int32_t dimension, int32_t filter, int32_t wrap,
                                       int32_t anisoLevel, float mipBias, bool hasMipMaps, int32_t colorSpace,
                                       int32_t compareMode)
{
    // The test differs from that of the setters above: a threaded client writes this command to
    // the stream even while it holds thread ownership. The texture uploads use the same test, so
    // parameters and uploads keep their order.
    if (!m_Serializing && !m_Threaded)
    {
        return m_Backend->SetTextureParams(texture, dimension, filter, wrap, anisoLevel, mipBias, hasMipMaps,
                                           colorSpace, compareMode);
    }
    Writer().WriteCommand(kGfxCmdSetTextureParams);
    *Writer().WriteBlock<TextureParamsBlock>(false) = {
        texture.m_ID, dimension,          filter,     wrap,       anisoLevel,
        mipBias,      hasMipMaps ? 1 : 0, colorSpace, compareMode};
    Writer().Submit();
}

void GfxDeviceClient::SetShaderProperties(const ShaderPropertySheet& properties)
{
    if (!m_Serializing)
        return m_Backend->SetShaderProperties(properties);
    // The size goes first as a 64-bit value, then the sheet serializes itself straight into the
    // reserved bytes without a copy in between. GetSerializedSize and Serialize have to agree to
    // the byte, or the reader loses its place in the stream.
    const size_t size = properties.GetSerializedSize();
    Writer().WriteCommand(kGfxCmdSetShaderProperties);
    Writer().WriteI64(int64_t(size));
    if (uint8_t* bytes = Writer().Reserve(uint32_t(size)); bytes != nullptr)
        properties.Serialize(bytes);
}

bool GfxDeviceClient::IsShaderStageActive(int32_t stage) const
{
    return stage >= 0 && stage < kShaderStageCount && m_CurrentStream->stageActive[stage] != 0;
}

void GfxDeviceClient::DestroySubProgram(Vesperine::SubProgram* subProgram)
{
    if (!m_Serializing)
        return m_Backend->DestroySubProgram(subProgram);
    // A destruction happens once, while a list can be played many times, so a recording that holds
    // one is not handed out.
    MarkRecordingInvalid();
    Writer().WriteCommand(kGfxCmdDestroySubProgram);
    Writer().WritePtr(subProgram);
}

// Does nothing outside a recording, so callers need no test of their own. The mark takes effect in
// EndRecording, which then returns null.
void GfxDeviceClient::MarkRecordingInvalid()
{
    if (IsRecording())
        m_CurrentStream->invalid = 1;
}

// ---- Buffers, declarations and skinning ----

GfxBuffer* GfxDeviceClient::CreateBuffer(GfxBufferTarget target)
{
    // The proxy is handed out at once. On the serialized path its backend is filled later, so
    // client code must not read that pointer there; commands name the buffer by the proxy's
    // address.
    auto* proxy = OrvelNew<ThreadedBuffer>(kMemGfxThread, target);
    if (proxy == nullptr)
        return nullptr;
    LinkBuffer(proxy);
    if (m_Serializing)
    {
        Writer().WriteCommand(target == kGfxBufferIndex ? kGfxCmdCreateIndexBuffer
                                                        : kGfxCmdCreateVertexBuffer);
        Writer().WritePtr(proxy);
        Writer().Submit();
    }
    else
    {
        proxy->backend =
            target == kGfxBufferIndex ? m_Backend->CreateIndexBuffer() : m_Backend->CreateVertexBuffer();
    }
    return proxy;
}

void GfxDeviceClient::UpdateBuffer(GfxBuffer* buffer, int32_t usage, int32_t mode, uint32_t size,
                                   const void* data, uint32_t flags)
{
    ThreadedBuffer* proxy = AsProxy(buffer);
    // The size is remembered on the proxy because a later BeginBufferWrite with offset 0 and size
    // 0 takes it to mean the whole buffer.
    proxy->SetBufferSize(size);
    if (!m_Serializing)
        return m_Backend->UpdateBuffer(proxy->backend, usage, mode, size, data, flags);
    // The block's last field tells the reader whether a payload follows. Without data, for example
    // to give the buffer a size of 4096 bytes and nothing more, it is 0 and the command ends with
    // Submit.
    Writer().WriteCommand(kGfxCmdUpdateBuffer);
    *Writer().WriteBlock<UpdateBufferBlock>(true) = {proxy,         usage,          mode,
                                                     int64_t(size), int32_t(flags), data != nullptr ? 1 : 0};
    if (data != nullptr)
        Writer().WritePayload(data, size, (flags & kUploadByPointer) != 0, IsRecording());
    else
        Writer().Submit();
}

void* GfxDeviceClient::BeginBufferWrite(GfxBuffer* buffer, uint32_t offset, uint32_t size)
{
    ThreadedBuffer* proxy = AsProxy(buffer);
    // A direct write goes into memory the back end hands out. On the serialized path the caller
    // gets a staging block instead, which EndBufferWrite sends through the stream, so begin and
    // end have to come in pairs.
    if (!m_Serializing)
        return m_Backend->BeginBufferWrite(proxy->backend, offset, size);
    if (offset == 0 && size == 0)
        size = proxy->GetBufferSize();
    // A write that was never ended gives its block back first.
    ORVEL_FREE(kMemGfxThread, proxy->stagingBlock);
    proxy->stagingBlock = static_cast<uint8_t*>(ORVEL_MALLOC_ALIGNED(kMemGfxThread, size, 32));
    proxy->stagingOffset = offset;
    // A failed allocation leaves size 0, so EndBufferWrite refuses a nonzero byte count and sends
    // nothing.
    proxy->stagingSize = proxy->stagingBlock != nullptr ? size : 0;
    return proxy->stagingBlock;
}

void GfxDeviceClient::EndBufferWrite(GfxBuffer* buffer, uint32_t bytesWritten)
{
    ThreadedBuffer* proxy = AsProxy(buffer);
    if (!m_Serializing)
        return m_Backend->EndBufferWrite(proxy->backend, bytesWritten);
    // With a staging block of 64 bytes, a count of 65 is logged and dropped, 0 sends nothing, and
    // 48 sends the first 48 bytes together with the offset given at the start. The block is freed
    // in all three cases.
    if (bytesWritten > proxy->stagingSize)
        ORVEL_LOG_ERROR("EndBufferWrite: more bytes written than BeginBufferWrite handed out");
    else if (bytesWritten != 0)
    {
        Writer().WriteCommand(kGfxCmdEndBufferWrite);
        *Writer().WriteBlock<EndBufferWriteBlock>(true) = {proxy, int64_t(proxy->stagingOffset),
                                                           int64_t(bytesWritten)};
        // By-pointer sending is switched off here, because the staging block is freed as soon as
        // this returns.
        Writer().WritePayload(proxy->stagingBlock, bytesWritten, false, IsRecording());
    }
    ORVEL_FREE(kMemGfxThread, proxy->stagingBlock);
    proxy->stagingBlock = nullptr;
    proxy->stagingSize = 0;
}

void GfxDeviceClient::DeleteBuffer(GfxBuffer* buffer)
{
    if (buffer == nullptr)
        return;
    ThreadedBuffer* proxy = AsProxy(buffer);
    // Unlinked at once on both paths. On the serialized one the proxy is then left to the reader,
    // as earlier commands may still name it; the caller has to drop its pointer either way.
    UnlinkBuffer(proxy);
    if (m_Serializing)
    {
        Writer().WriteCommand(kGfxCmdDeleteBuffer);
        Writer().WritePtr(proxy);
        Writer().Submit();
        return;
    }
    if (proxy->backend != nullptr)
        m_Backend->DeleteBuffer(proxy->backend);
    // A write that was begun and not ended still has its staging block, which goes with the proxy.
    ORVEL_FREE(kMemGfxThread, proxy->stagingBlock);
    OrvelDelete(proxy, kMemGfxThread);
}

VertexDeclaration* GfxDeviceClient::GetVertexDeclaration(const VertexChannelsLayout& layout)
{
    // Equal layouts share one proxy. The created mark is set once the request has been made, not
    // when the worker has carried it out, so a second call sends nothing; the order of the stream
    // puts the request ahead of a draw that uses the declaration.
    ThreadedVertexDeclaration* proxy = m_Declarations.Get(layout);
    if (proxy == nullptr || proxy->created != 0)
        return proxy;
    if (m_Threaded)
    {
        Writer().WriteCommand(kGfxCmdGetVertexDeclaration);
        Writer().WritePtr(proxy);
        *Writer().WriteBlock<VertexChannelsLayout>(false) = layout;
        Writer().Submit();
    }
    else
    {
        proxy->backend = m_Backend->GetVertexDeclaration(layout);
    }
    proxy->created = 1;
    return proxy;
}

void GfxDeviceClient::DrawBuffers(GfxBuffer* indexBuffer, const GfxVertexStream* streams, int32_t streamCount,
                                  const DrawBuffersRange* ranges, int32_t rangeCount,
                                  VertexDeclaration* declaration, const ChannelAssigns* channels)
{
    auto* proxyDeclaration = static_cast<ThreadedVertexDeclaration*>(declaration);
    if (!m_Threaded)
    {
        if (!CheckCount(streamCount, kMaxDirectStreams,
                        "DrawBuffers: more vertex streams than a draw can take"))
            return;
        // The direct path swaps the proxies for back-end buffers in this stack array. The check
        // above keeps streamCount within it, and a stream without a buffer keeps its null.
        GfxVertexStream backendStreams[kMaxDirectStreams];
        for (int32_t i = 0; i < streamCount; ++i)
            backendStreams[i] = {BackendBuffer(streams[i].buffer), streams[i].stride};
        return m_Backend->DrawBuffers(
            BackendBuffer(indexBuffer), backendStreams, streamCount, ranges, rangeCount,
            proxyDeclaration != nullptr ? proxyDeclaration->backend : nullptr, channels);
    }
    // The stream path has its own limit, 8, set by the reader's table. Both checks come before the
    // first write, since a command that has been started has to be completed for the reader to
    // stay in step.
    if (!CheckCount(streamCount, kMaxStreamStreams,
                    "DrawBuffers: more vertex streams than a draw can take") ||
        !CheckCount(rangeCount, INT32_MAX, "DrawBuffers: negative range count"))
        return;
    // Order in the stream: a fixed block with both counts, then the stream records, then the
    // ranges. Two streams and three ranges put five records behind the block, and the reader finds
    // their number in the block alone.
    Writer().WriteCommand(kGfxCmdDrawBuffers);
    DrawBuffersBlock* block = Writer().WriteBlock<DrawBuffersBlock>(true);
    if (block != nullptr)
    {
        *block = {
            indexBuffer, streamCount, rangeCount, declaration, channels ? *channels : ChannelAssigns(), 0};
    }
    for (int32_t i = 0; i < streamCount; ++i)
    {
        if (StreamRecord* record = Writer().WriteBlock<StreamRecord>(true))
            *record = {streams[i].buffer, streams[i].stride, 0};
    }
    for (int32_t i = 0; i < rangeCount; ++i)
    {
        if (DrawBuffersRange* range = Writer().WriteBlock<DrawBuffersRange>(false))
            *range = ranges[i];
    }
    Writer().SubmitBatched();
}

void GfxDeviceClient::WriteStats(GfxCommand command, int32_t primitives, int32_t vertices, int32_t objects)
{
    // Batch and draw-call figures share this form: the command and three 32-bit values in the
    // order primitives, vertices, objects.
    Writer().WriteCommand(command);
    for (int32_t value : {primitives, vertices, objects})
        Writer().WriteI32(value);
}

void GfxDeviceClient::AddBatchStats(int32_t primitives, int32_t vertices, int32_t objects)
{
    if (!m_Threaded)
        return m_Backend->AddBatchStats(primitives, vertices, objects);
    WriteStats(kGfxCmdAddBatchStats, primitives, vertices, objects);
}

void GfxDeviceClient::AddDrawCallStats(int32_t primitives, int32_t vertices, int32_t objects)
{
    if (!m_Threaded)
        return m_Backend->AddDrawCallStats(primitives, vertices, objects);
    WriteStats(kGfxCmdAddDrawCallStats, primitives, vertices, objects);
}

void GfxDeviceClient::AddSetPassCall()
{
    if (!m_Threaded)
        return m_Backend->AddSetPassCall();
    Writer().WriteCommand(kGfxCmdAddSetPassCall);
}

void GfxDeviceClient::BeginDynamicBatching(const ChannelAssigns& channels, uint32_t channelMask,
                                           uint32_t vertexStride, VertexDeclaration* declaration,
                                           uint32_t maxVertices, uint32_t maxIndices, int32_t primitiveType)
{
    auto* proxy = static_cast<ThreadedVertexDeclaration*>(declaration);
    if (!m_Threaded)
    {
        return m_Backend->BeginDynamicBatching(channels, channelMask, vertexStride,
                                               proxy != nullptr ? proxy->backend : nullptr, maxVertices,
                                               maxIndices, primitiveType);
    }
    // Opens a batch that DynamicBatchMesh fills and EndDynamicBatching closes; the three commands
    // have to reach the worker in that order. Nothing is submitted yet, as the meshes are still to
    // come.
    Writer().WriteCommand(kGfxCmdBeginDynamicBatching);
    if (BeginBatchBlock* block = Writer().WriteBlock<BeginBatchBlock>(true))
    {
        *block = {channels, int32_t(channelMask), int32_t(vertexStride), 0,
                  proxy,    int64_t(maxVertices), int64_t(maxIndices),   primitiveType,
                  0};
    }
}

void GfxDeviceClient::DynamicBatchMesh(const Matrix4x4f& matrix, const MeshVertexData& vertices,
                                       uint32_t firstVertex, uint32_t vertexCount, const uint16_t* indices,
                                       uint32_t indexCount, uint32_t transformType)
{
    if (!m_Threaded)
    {
        return m_Backend->DynamicBatchMesh(matrix, vertices, firstVertex, vertexCount, indices, indexCount,
                                           transformType);
    }
    // The indices and the vertex bytes the record points to travel by address.
    Writer().WriteCommand(kGfxCmdDynamicBatchMesh);
    if (BatchMeshBlock* block = Writer().WriteBlock<BatchMeshBlock>(true))
    {
        block->matrix = matrix;
        // The slot for the vertex record is cleared before the copy, so bytes it may have beyond
        // sizeof(MeshVertexData) hold zero and not leftovers of the stream.
        std::memset(block->vertices, 0, sizeof(block->vertices));
        std::memcpy(block->vertices, &vertices, sizeof(MeshVertexData));
        block->firstVertex = int32_t(firstVertex);
        block->vertexCount = int32_t(vertexCount);
        // The caller has to keep the index and vertex memory alive and unchanged until the worker
        // has read this command, which may be after the call returns.
        block->indices = indices;
        block->indexCount = int32_t(indexCount);
        block->transformType = int32_t(transformType);
    }
    Writer().SubmitBatched();
}

void GfxDeviceClient::EndDynamicBatching(uint32_t transformType)
{
    if (!m_Threaded)
        return m_Backend->EndDynamicBatching(transformType);
    Writer().WriteCommand(kGfxCmdEndDynamicBatching);
    Writer().WriteI32(int32_t(transformType));
    Writer().Submit();
}

GPUSkinPoseBuffer* GfxDeviceClient::CreateGPUSkinPoseBuffer()
{
    // Works like CreateBuffer: the proxy is handed out at once, and on the threaded path its
    // backend is filled when the worker reaches the command.
    auto* proxy = OrvelNew<ThreadedGPUSkinPoseBuffer>(kMemGfxThread);
    if (proxy == nullptr)
        return nullptr;
    if (m_Threaded)
    {
        Writer().WriteCommand(kGfxCmdCreateGPUSkinPoseBuffer);
        Writer().WritePtr(proxy);
        Writer().Submit();
    }
    else
    {
        proxy->backend = m_Backend->CreateGPUSkinPoseBuffer();
    }
    return proxy;
}

void GfxDeviceClient::DeleteGPUSkinPoseBuffer(GPUSkinPoseBuffer* poseBuffer)
{
    if (poseBuffer == nullptr)
        return;
    auto* proxy = static_cast<ThreadedGPUSkinPoseBuffer*>(poseBuffer);
    if (m_Threaded)
    {
        // The proxy is left to the reader. Freeing it here would pull it from under
        // UpdateSkinPoseBuffer or SkinOnGPU commands that are still waiting in the stream.
        Writer().WriteCommand(kGfxCmdDeleteGPUSkinPoseBuffer);
        Writer().WritePtr(proxy);
        Writer().Submit();
        return;
    }
    if (proxy->backend != nullptr)
        m_Backend->DeleteGPUSkinPoseBuffer(proxy->backend);
    OrvelDelete(proxy, kMemGfxThread);
}

void GfxDeviceClient::UpdateSkinPoseBuffer(GPUSkinPoseBuffer* poseBuffer, const Matrix4x4f* bones,
                                           int32_t boneCount)
{
    auto* proxy = static_cast<ThreadedGPUSkinPoseBuffer*>(poseBuffer);
    proxy->boneCount = boneCount;
    if (!m_Threaded)
        return m_Backend->UpdateSkinPoseBuffer(proxy->backend, bones, boneCount);
    // The count field and the payload size come from the same clamped number, so they agree: 30
    // matrices of 64 bytes give 1920 bytes, and a negative count gives an empty payload.
    const uint32_t count = PayloadSize(boneCount);
    Writer().WriteCommand(kGfxCmdUpdateSkinPoseBuffer);
    Writer().WritePtr(proxy);
    Writer().WriteI32(int32_t(count));
    Writer().WritePayload(bones, count * uint32_t(sizeof(Matrix4x4f)), false, IsRecording());
}

void GfxDeviceClient::SkinOnGPU(const void* sourceStreams, GfxBuffer* sourceVertices,
                                GPUSkinPoseBuffer* poseBuffer, GfxBuffer* destination, int32_t vertexCount,
                                int32_t bonesPerVertex, uint32_t channelMask, bool flush)
{
    // sourceStreams is an untyped pointer to a GPUSkinSourceStreams. Its bone buffer is taken out
    // here because the stream carries that buffer's address and not the structure, which the
    // caller may drop after the call.
    GfxBuffer* bones =
        sourceStreams != nullptr ? static_cast<const GPUSkinSourceStreams*>(sourceStreams)->bones : nullptr;
    auto* pose = static_cast<ThreadedGPUSkinPoseBuffer*>(poseBuffer);
    if (!m_Threaded)
    {
        // The back end gets a rebuilt structure that holds its own buffer. If the caller passed no
        // structure, null is handed on and this one goes unused.
        const GPUSkinSourceStreams streams{BackendBuffer(bones)};
        return m_Backend->SkinOnGPU(sourceStreams != nullptr ? &streams : nullptr,
                                    BackendBuffer(sourceVertices), pose != nullptr ? pose->backend : nullptr,
                                    BackendBuffer(destination), vertexCount, bonesPerVertex, channelMask,
                                    flush);
    }
    Writer().WriteCommand(kGfxCmdSkinOnGPU);
    *Writer().WriteBlock<SkinOnGPUBlock>(true) = {bones,          0,           sourceVertices,
                                                  poseBuffer,     destination, vertexCount,
                                                  bonesPerVertex, channelMask, flush ? 1u : 0u};
    Writer().Submit();
}

// ---- Render targets and surfaces ----

RenderSurfaceBase* GfxDeviceClient::BackendSurface(const RenderSurfaceBase* surface)
{
    // Gives null for a null surface and also for a record whose backend has not been filled, so
    // code that cannot do without a back-end surface has to test the result.
    return surface != nullptr ? AsClient(surface)->backend : nullptr;
}

void GfxDeviceClient::SetRenderTargets(const RenderTargetSetup& setup)
{
    // Limits the count to 0 up to kMaxSupportedRenderTargets, so the loops below stay inside the
    // colour array: -1 counts as no target.
    const int32_t count = setup.colorCount < 0                            ? 0
                          : setup.colorCount > kMaxSupportedRenderTargets ? kMaxSupportedRenderTargets
                                                                          : setup.colorCount;
    // Slots past the count are cleared, so GetActiveRenderColorSurface does not return a target
    // left over from an earlier setup.
    for (int32_t i = 0; i < kMaxSupportedRenderTargets; ++i)
        m_ActiveColor[i] = i < count ? setup.color[i] : nullptr;
    m_ActiveDepth = setup.depth;
    m_ActiveCount = count;
    const RenderSurfaceBase* color = setup.color[0];
    // A size mismatch is reported and the setup still goes through. The back buffer as colour
    // target is exempt from the comparison, and so is a setup without depth.
    if (color != nullptr && color->backBuffer == 0 && setup.depth != nullptr &&
        (color->width != setup.depth->width || color->height != setup.depth->height))
        ORVEL_LOG_ERROR("Dimensions of color surface does not match dimensions of depth surface");
    if (m_Serializing)
    {
        Writer().WriteCommand(kGfxCmdSetRenderTargets);
        *Writer().WriteBlock<RenderTargetSetup>(true) = setup;
        Writer().Submit();
        return;
    }
    // Works on a copy whose surfaces are swapped for the back end's. A slot without one gets the
    // back buffer, so a null colour or depth surface means the display's own.
    RenderTargetSetup backend = setup;
    for (int32_t i = 0; i < count; ++i)
    {
        RenderSurfaceBase* surface = BackendSurface(setup.color[i]);
        backend.color[i] = surface != nullptr ? surface : m_Backend->GetBackBufferColorSurface();
    }
    RenderSurfaceBase* depth = BackendSurface(setup.depth);
    backend.depth = depth != nullptr ? depth : m_Backend->GetBackBufferDepthSurface();
    m_Backend->SetRenderTargets(backend);
}

RenderSurfaceBase* GfxDeviceClient::GetActiveRenderColorSurface(int32_t index) const
{
    return index >= 0 && index < kMaxSupportedRenderTargets ? m_ActiveColor[index] : nullptr;
}

void GfxDeviceClient::SetBackBufferColorDepthSurface(RenderSurfaceBase* color, RenderSurfaceBase* depth)
{
    if (m_Serializing)
    {
        Writer().WriteCommand(kGfxCmdSetBackBufferColorDepthSurface);
        Writer().WritePtr(color);
        Writer().WritePtr(depth);
        Writer().Submit();
    }
    else
    {
        m_Backend->SetBackBufferColorDepthSurface(BackendSurface(color), BackendSurface(depth));
    }
    // The client's own back-buffer records take the descriptions, keeping their back-end records.
    const std::pair<RenderSurfaceBase*, RenderSurfaceBase*> pairs[] = {{m_BackBufferColor, color},
                                                                       {m_BackBufferDepth, depth}};
    for (const auto& [record, source] : pairs)
    {
        if (record == nullptr)
            continue;
        if (source != nullptr)
            CopyDescription(record, source);
        record->backBuffer = 1;
    }
}

int32_t GfxDeviceClient::RenderSurfaceStructSize(bool /*color*/) const
{
    // Colour and depth surfaces use the same record type, so the argument makes no difference to
    // the size.
    return int32_t(sizeof(ClientRenderSurface));
}

RenderSurfaceBase* GfxDeviceClient::AllocRenderSurface(bool color)
{
    // The record exists on the client before the back-end surface does, so later commands can name
    // it straight away; the order of the stream puts the allocation ahead of them.
    ClientRenderSurface* record = AllocRecord(color);
    if (record == nullptr)
        return nullptr;
    if (m_Serializing)
    {
        Writer().WriteCommand(kGfxCmdAllocRenderSurface);
        Writer().WritePtr(record);
        Writer().WriteU8(color ? 1 : 0);
    }
    else
    {
        record->backend = m_Backend->AllocRenderSurface(color);
    }
    return record;
}

void GfxDeviceClient::DeallocRenderSurface(RenderSurfaceBase* surface)
{
    if (surface == nullptr)
        return;
    if (m_Serializing)
    {
        // The reader frees the back end's record, then this one.
        Writer().WriteCommand(kGfxCmdDeallocRenderSurface);
        Writer().WritePtr(surface);
        return;
    }
    // The back-end surface goes first, while its address can still be read from the client's
    // record.
    if (RenderSurfaceBase* backend = BackendSurface(surface))
        m_Backend->DeallocRenderSurface(backend);
    ORVEL_FREE(kMemGfxDevice, surface);
}

bool GfxDeviceClient::CreateSurfacePlatform(GfxCommand command, RenderSurfaceBase* surface, int32_t format)
{
    Writer().WriteCommand(command);
    Writer().WritePtr(surface);
    Writer().WriteI32(format);
    // A recording answers at once. On the main stream the worker marks a
    // failure in the record's flags before it acknowledges.
    if (IsRecording() || (m_CreationFlags & kNoAcknowledge) != 0)
        return true;
    Writer().Submit();
    m_Signals.WaitForAcknowledge();
    // Read after the acknowledge, which makes the worker's write to the flags visible here.
    // Reading earlier could miss a failure.
    return (surface->flags & kSurfaceCreateFailed) == 0;
}

bool GfxDeviceClient::CreateColorSurfacePlatform(RenderSurfaceBase* surface, int32_t colorFormat)
{
    if (m_Serializing)
        return CreateSurfacePlatform(kGfxCmdCreateColorSurfacePlatform, surface, colorFormat);
    RenderSurfaceBase* backend = BackendSurface(surface);
    if (backend == nullptr)
        return false;
    // The back end creates from its own record, so the size and the other fields that were set on
    // the client's record have to be copied over first.
    CopyDescription(backend, surface);
    return m_Backend->CreateColorSurfacePlatform(backend, colorFormat);
}

bool GfxDeviceClient::CreateDepthSurfacePlatform(RenderSurfaceBase* surface, int32_t depthFormat)
{
    if (m_Serializing)
        return CreateSurfacePlatform(kGfxCmdCreateDepthSurfacePlatform, surface, depthFormat);
    RenderSurfaceBase* backend = BackendSurface(surface);
    if (backend == nullptr)
        return false;
    CopyDescription(backend, surface);
    return m_Backend->CreateDepthSurfacePlatform(backend, depthFormat);
}

void GfxDeviceClient::DestroyRenderSurfacePlatform(RenderSurfaceBase* surface)
{
    if (!m_Serializing)
        return m_Backend->DestroyRenderSurfacePlatform(BackendSurface(surface));
    Writer().WriteCommand(kGfxCmdDestroyRenderSurfacePlatform);
    Writer().WritePtr(surface);
}

void GfxDeviceClient::CopyRenderSurfaceDesc(RenderSurfaceBase* destination, const RenderSurfaceBase* source)
{
    // The client's record changes at once, so code on this side sees the new description before
    // the worker has dealt with the command.
    CopyDescription(destination, source);
    if (m_Serializing)
    {
        Writer().WriteCommand(kGfxCmdCopyRenderSurfaceDesc);
        Writer().WritePtr(destination);
        Writer().WritePtr(source);
        return;
    }
    RenderSurfaceBase* to = BackendSurface(destination);
    const RenderSurfaceBase* from = BackendSurface(source);
    if (to != nullptr && from != nullptr)
        m_Backend->CopyRenderSurfaceDesc(to, from);
}

void GfxDeviceClient::DiscardContents(RenderSurfaceBase*& surface)
{
    if (m_Serializing)
    {
        Writer().WriteCommand(kGfxCmdDiscardContents);
        Writer().WritePtr(surface);
        return;
    }
    // The parameter is a reference, so the back end is given this local: whatever it does to the
    // pointer does not reach the caller's client record.
    RenderSurfaceBase* backend = BackendSurface(surface);
    m_Backend->DiscardContents(backend);
}

void GfxDeviceClient::ResolveColorSurface(RenderSurfaceBase* source, RenderSurfaceBase* destination)
{
    if (!m_Serializing)
        return m_Backend->ResolveColorSurface(BackendSurface(source), BackendSurface(destination));
    Writer().WriteCommand(kGfxCmdResolveColorSurface);
    Writer().WritePtr(source);
    Writer().WritePtr(destination);
}

void GfxDeviceClient::ResolveDepthIntoTexture(RenderSurfaceBase* color, RenderSurfaceBase* depth)
{
    if (!m_Serializing)
        return m_Backend->ResolveDepthIntoTexture(BackendSurface(color), BackendSurface(depth));
    Writer().WriteCommand(kGfxCmdResolveDepthIntoTexture);
    Writer().WritePtr(color);
    Writer().WritePtr(depth);
}

bool GfxDeviceClient::IsRenderTextureSizeSupported(int32_t width, int32_t height) const
{
    return m_Backend != nullptr ? m_Backend->IsRenderTextureSizeSupported(width, height)
                                : GfxDevice::IsRenderTextureSizeSupported(width, height);
}

// ---- Texture storage ----

void GfxDeviceClient::UploadTexture2D(TextureID texture, int32_t dimension, const uint8_t* data,
                                      int32_t dataSize, int32_t width, int32_t height, int32_t format,
                                      int32_t mipCount, uint32_t uploadFlags, int32_t usageMode,
                                      int32_t colorSpace)
{
    if (!m_Serializing && !m_Threaded)
    {
        return m_Backend->UploadTexture2D(texture, dimension, data, dataSize, width, height, format, mipCount,
                                          uploadFlags, usageMode, colorSpace);
    }
    MarkRecordingInvalid();
    // Ten 32-bit values come first, then the pixels. With kUploadByPointer set the payload may go
    // out as an address, and the caller's data then has to stay alive until the worker has used
    // it.
    Writer().WriteCommand(kGfxCmdUploadTexture2D);
    *Writer().WriteBlock<WordsBlock<10>>(false) = {{texture.m_ID, dimension, dataSize, width, height, format,
                                                    mipCount, int32_t(uploadFlags), usageMode, colorSpace}};
    Writer().WritePayload(data, PayloadSize(dataSize), (uploadFlags & kUploadByPointer) != 0, IsRecording());
}

void GfxDeviceClient::UploadTextureSubData2D(TextureID texture, const uint8_t* data, int32_t dataSize,
                                             int32_t mipLevel, int32_t x, int32_t y, int32_t width,
                                             int32_t height, int32_t format, int32_t colorSpace)
{
    if (!m_Serializing && !m_Threaded)
    {
        return m_Backend->UploadTextureSubData2D(texture, data, dataSize, mipLevel, x, y, width, height,
                                                 format, colorSpace);
    }
    MarkRecordingInvalid();
    // This upload takes no flags, so by-pointer sending is off and the caller may reuse data after
    // the call.
    Writer().WriteCommand(kGfxCmdUploadTextureSubData2D);
    *Writer().WriteBlock<WordsBlock<9>>(false) = {
        {texture.m_ID, dataSize, mipLevel, x, y, width, height, format, colorSpace}};
    Writer().WritePayload(data, PayloadSize(dataSize), false, IsRecording());
}

void GfxDeviceClient::UploadTextureCube(TextureID texture, const uint8_t* data, int32_t dataSize,
                                        int32_t faceDataSize, int32_t size, int32_t format, int32_t mipCount,
                                        uint32_t uploadFlags, int32_t colorSpace)
{
    if (!m_Serializing && !m_Threaded)
    {
        return m_Backend->UploadTextureCube(texture, data, dataSize, faceDataSize, size, format, mipCount,
                                            uploadFlags, colorSpace);
    }
    MarkRecordingInvalid();
    Writer().WriteCommand(kGfxCmdUploadTextureCube);
    *Writer().WriteBlock<WordsBlock<8>>(false) = {
        {texture.m_ID, dataSize, faceDataSize, size, format, mipCount, int32_t(uploadFlags), colorSpace}};
    Writer().WritePayload(data, PayloadSize(dataSize), (uploadFlags & kUploadByPointer) != 0, IsRecording());
}

void GfxDeviceClient::UploadTexture3D(TextureID texture, const uint8_t* data, int32_t dataSize, int32_t width,
                                      int32_t height, int32_t depth, int32_t format, int32_t mipCount,
                                      uint32_t uploadFlags)
{
    if (!m_Serializing && !m_Threaded)
    {
        return m_Backend->UploadTexture3D(texture, data, dataSize, width, height, depth, format, mipCount,
                                          uploadFlags);
    }
    MarkRecordingInvalid();
    Writer().WriteCommand(kGfxCmdUploadTexture3D);
    *Writer().WriteBlock<WordsBlock<8>>(false) = {
        {texture.m_ID, dataSize, width, height, depth, format, mipCount, int32_t(uploadFlags)}};
    Writer().WritePayload(data, PayloadSize(dataSize), (uploadFlags & kUploadByPointer) != 0, IsRecording());
}

void GfxDeviceClient::DeleteTexture(TextureID texture)
{
    if (!m_Serializing)
        return m_Backend->DeleteTexture(texture);
    // In the stream the deletion stays behind the earlier commands that use the texture.
    Writer().WriteCommand(kGfxCmdDeleteTexture);
    Writer().WriteI32(texture.m_ID);
}

void GfxDeviceClient::ReleaseAfterCommands(ThreadSharedObject* object, int32_t label)
{
    if (object == nullptr)
        return;
    // On a threaded client the release travels as a command, so it takes effect after the commands
    // written before it, which may still use the object. An unthreaded client has no such backlog
    // and goes to the back end, or to the base class before one exists.
    if (!m_Threaded)
        return m_Backend != nullptr ? m_Backend->ReleaseAfterCommands(object, label)
                                    : GfxDevice::ReleaseAfterCommands(object, label);
    Writer().WriteCommand(kGfxCmdReleaseSharedTextureData);
    Writer().WritePtr(object);
    Writer().WriteI32(label);
}

void GfxDeviceClient::ReleaseAsyncCommandArg(GfxDeviceAsyncCommandArg* argument)
{
    if (argument == nullptr)
        return;
    if (!m_Threaded)
        return m_Backend != nullptr ? m_Backend->ReleaseAsyncCommandArg(argument)
                                    : GfxDevice::ReleaseAsyncCommandArg(argument);
    Writer().WriteCommand(kGfxCmdReleaseAsyncCommandArg);
    Writer().WritePtr(argument);
}

// ---- Frames, fences and ownership ----

bool GfxDeviceClient::ShouldSkipFrameStatsReset() const
{
    // The order of the tests matters: the null test stands before the call it protects, and a
    // threaded client answers true without asking a back end that the worker drives.
    return m_Threaded || m_Backend == nullptr || m_Backend->ShouldSkipFrameStatsReset();
}

void GfxDeviceClient::BeginFrame()
{
    SetInsideFrame(true);
    if (m_Serializing)
    {
        // The previous frame's present must be done before this frame starts.
        if (m_PresentPending)
        {
            // Reached just after a present, because a wait without one would have no signal to end
            // it. It also keeps the client from running more than one presented frame ahead of the
            // worker.
            m_Signals.WaitForPresent();
            m_PresentPending = false;
        }
        Writer().WriteCommand(kGfxCmdBeginFrame);
    }
    else
    {
        m_Backend->BeginFrame();
    }
    if (m_Backend != nullptr)
    {
        // The key and the back-buffer descriptions are taken again at the start of a frame, since
        // the back end's surfaces can change while the program runs, for example in size.
        m_CacheKey = m_Backend->GetDeviceCacheKey();
        TakeBackendBackBufferDescriptions();
    }
}

void GfxDeviceClient::TakeBackendBackBufferDescriptions()
{
    // The shell hands the display's surfaces straight to the back end, so the
    // client's back-buffer records learn their size (which callers read as the
    // active target's size, e.g. to clear the whole target) from the back end's.
    // Only the description is copied: each record keeps its back-end surface.
    const std::pair<RenderSurfaceBase*, const RenderSurfaceBase*> pairs[] = {
        {m_BackBufferColor, m_Backend->GetBackBufferColorSurface()},
        {m_BackBufferDepth, m_Backend->GetBackBufferDepthSurface()}};
    for (const auto& [record, source] : pairs)
    {
        if (record == nullptr || source == nullptr)
            continue;
        CopyDescription(record, source);
        record->backBuffer = 1;
    }
}

void GfxDeviceClient::EndFrame()
{
    // Without an open frame this does nothing, so a frame that HandleInvalidState had to close can
    // be ended once more by the caller without a second command.
    if (!IsInsideFrame())
        return;
    SetInsideFrame(false);
    if (!m_Serializing)
        return m_Backend->EndFrame();
    Writer().WriteCommand(kGfxCmdEndFrame);
}

void GfxDeviceClient::PresentFrameOnDisplay(const void* display)
{
    if (!m_Serializing)
        return m_Backend->PresentFrameOnDisplay(display);
    const bool wasPending = m_PresentPending;
    m_PresentPending = true;
    ++m_PresentCount;
    // Bit 0 is set when no present was pending, and 0x100 says that a display description follows.
    // A first present with a description gives 0x101; a second one before the next BeginFrame
    // gives 0x100.
    const int32_t flags = (wasPending ? 0 : 1) | (display != nullptr ? 0x100 : 0);
    Writer().WriteCommand(kGfxCmdPresentFrameOnDisplay);
    Writer().WriteI32(flags);
    Writer().WriteI32(int32_t(m_PresentCount));
    if (display != nullptr)
    {
        // The description is copied into the stream, so display need not outlive the call.
        if (uint8_t* bytes = Writer().Reserve(kDisplayDescriptionSize))
            std::memcpy(bytes, display, kDisplayDescriptionSize);
    }
    Writer().Submit();
}

bool GfxDeviceClient::IsValidState()
{
    // A worker that lost the stream's step executes nothing more: the device is lost.
    if (m_Signals.HasFailed())
        return false;
    // A back end driven by the worker thread is never asked from this one:
    // the worker's own state answers.
    if (m_Worker != nullptr && m_Worker->IsThreaded())
        return true;
    return m_Backend == nullptr || m_Backend->IsValidState();
}

void GfxDeviceClient::Flush()
{
    if (!m_Serializing)
        return m_Backend->Flush();
    // A command, a submit and a wait: on return the worker has got as far as this command, and so
    // past those written before it, unless acknowledgements are turned off.
    Writer().WriteCommand(kGfxCmdFlush);
    Writer().Submit();
    WaitForWorker();
}

uint32_t GfxDeviceClient::InsertCPUFence()
{
    // Without a threaded worker the fence is 0 and WaitOnCPUFence returns at once, so callers can
    // use the pair on either kind of client.
    if (!m_Threaded)
        return 0;
    Writer().WriteCommand(kGfxCmdInsertCPUFence);
    Writer().Submit();
    // The command carries no number. A fence is identified by how many were written before it, so
    // this counter has to rise exactly once for a fence command.
    return ++m_FenceCount;
}

void GfxDeviceClient::WaitOnCPUFence(uint32_t fence)
{
    if (!m_Threaded)
        return;
    // The signed distance survives wrap-around. With m_FenceCount at 5, fence 6 gives 1 and is
    // refused, while 5 gives 0 and is waited for; with the count wrapped to 2, fence 4294967295
    // gives -3 and is still accepted.
    if (int32_t(fence - m_FenceCount) >= 1)
    {
        ORVEL_LOG_ERROR("CPU fence is invalid or very old!");
        return;
    }
    m_Signals.WaitOnCPUFence(fence);
}

void GfxDeviceClient::AcquireThreadOwnership()
{
    // Calls nest. The first raises the depth from 0 to 1 and goes on; a second one raises it to 2
    // and returns, as this thread already owns the back end.
    if (!m_Threaded || m_OwnershipDepth++ > 0)
        return;
    Writer().WriteCommand(kGfxCmdAcquireThreadOwnership);
    Writer().Submit();
    // The worker has to answer before this thread takes the back end over; without the wait both
    // threads could be driving it.
    WaitForWorker();
    m_Backend->AcquireThreadOwnership();
    SetRenderThreadToCurrent();
    // Calls that test m_Serializing now go straight to the back end, until the outermost release
    // switches back to the stream.
    m_Serializing = false;
}

void GfxDeviceClient::ReleaseThreadOwnership()
{
    // A release without an acquire changes nothing.
    if (!m_Threaded || m_OwnershipDepth == 0 || m_OwnershipDepth-- > 1)
        return;
    // Mirrors the acquire: this thread gives the back end up first and tells the worker last, so
    // the two do not hold it together. At depth 2 the test above lowers the depth to 1 and
    // returns; at depth 1 it reaches this line.
    m_Backend->ReleaseThreadOwnership();
    m_Serializing = true;
    Writer().WriteCommand(kGfxCmdReleaseThreadOwnership);
    Writer().Submit();
    WaitForWorker();
}

// ---- Read-back ----

bool GfxDeviceClient::ReadPixels(int32_t x, int32_t y, int32_t width, int32_t height, uint8_t* rgba)
{
    if (!m_Serializing)
        return m_Backend->ReadPixels(x, y, width, height, rgba);
    // The worker answers through this local's address, which travels in the block next to the
    // caller's pixel buffer. It starts at 0, the value for failure, and is read after the wait.
    uint8_t result = 0;
    Writer().WriteCommand(kGfxCmdReadPixels);
    *Writer().WriteBlock<ReadPixelsBlock>(true) = {x, y, width, height, rgba, &result};
    Writer().Submit();
    WaitForWorker();
    return result != 0;
}

bool GfxDeviceClient::ReadbackImage(ImageReference& image, int32_t x, int32_t y, int32_t width,
                                    int32_t height, int32_t destX, int32_t destY)
{
    if (!m_Serializing)
        return m_Backend->ReadbackImage(image, x, y, width, height, destX, destY);
    // Works like ReadPixels, with the image passed by address as well: the worker fills the
    // caller's own image reference, so nothing has to be copied back here.
    uint8_t result = 0;
    Writer().WriteCommand(kGfxCmdReadbackImage);
    *Writer().WriteBlock<ReadbackImageBlock>(true) = {&image, x, y, width, height, destX, destY, &result};
    Writer().Submit();
    WaitForWorker();
    return result != 0;
}

void GfxDeviceClient::GrabIntoRenderTexture(RenderSurfaceBase* color, RenderSurfaceBase* depth, int32_t x,
                                            int32_t y, int32_t width, int32_t height)
{
    if (!m_Serializing)
        return m_Backend->GrabIntoRenderTexture(BackendSurface(color), BackendSurface(depth), x, y, width,
                                                height);
    Writer().WriteCommand(kGfxCmdGrabIntoRenderTexture);
    *Writer().WriteBlock<GrabBlock>(true) = {color, depth, x, y, width, height};
    Writer().Submit();
}

// ---- Forwarded to the back end ----

void GfxDeviceClient::SynchronizeStats()
{
    if (!m_Threaded)
    {
        if (m_Backend != nullptr)
            m_Stats = m_Backend->GetFrameStats();
        return;
    }
    // Copies the figures the worker has now and then asks for the next ones. The command has not
    // run when this returns, so m_Stats describes earlier work and the call does not have to wait.
    if (m_Worker != nullptr)
        m_Worker->CopyFrameStats(m_Stats);
    if (m_Serializing)
        Writer().WriteCommand(kGfxCmdSynchronizeStats);
}

DynamicVBO* GfxDeviceClient::CreateDynamicVBO()
{
    return OrvelNew<ThreadedDynamicVBO>(kMemGfxDevice, *this);
}

void GfxDeviceClient::SendOrForward(GfxCommand command, void (GfxDevice::*call)())
{
    // Serves the calls without arguments. The callers have done the base-class part already; this
    // adds the worker's or the back end's part, and does nothing on an unthreaded client that has
    // no back end yet.
    if (m_Serializing)
        Writer().WriteCommand(command);
    else if (m_Backend != nullptr)
        (m_Backend->*call)();
}

void GfxDeviceClient::ResetFrameStats()
{
    // Statistics are kept on both sides, so the base call changes the client's own and the second
    // step the back end's. The timing, save and restore calls below work the same way.
    GfxDevice::ResetFrameStats();
    SendOrForward(kGfxCmdResetFrameStats, &GfxDevice::ResetFrameStats);
}

void GfxDeviceClient::BeginStatsTiming()
{
    GfxDevice::BeginStatsTiming();
    SendOrForward(kGfxCmdBeginStatsTiming, &GfxDevice::BeginStatsTiming);
}

void GfxDeviceClient::EndStatsTiming()
{
    GfxDevice::EndStatsTiming();
    SendOrForward(kGfxCmdEndStatsTiming, &GfxDevice::EndStatsTiming);
}

void GfxDeviceClient::SaveStats()
{
    GfxDevice::SaveStats();
    SendOrForward(kGfxCmdSaveStats, &GfxDevice::SaveStats);
}

void GfxDeviceClient::RestoreStats()
{
    GfxDevice::RestoreStats();
    SendOrForward(kGfxCmdRestoreStats, &GfxDevice::RestoreStats);
}

void GfxDeviceClient::EndAllGeometryJobs()
{
    // The client's own jobs first: their results go into commands already written.
    GfxDevice::EndAllGeometryJobs();
    SendOrForward(kGfxCmdEndAllGeometryJobs, &GfxDevice::EndAllGeometryJobs);
}

void GfxDeviceClient::ResetDynamicVBOFrame(uint16_t frame)
{
    GfxDevice::ResetDynamicVBOFrame(frame);
    if (!m_Serializing)
    {
        if (m_Backend != nullptr)
            m_Backend->ResetDynamicVBOFrame(frame);
        return;
    }
    Writer().WriteCommand(kGfxCmdResetDynamicVBOFrame);
    Writer().WriteI32(frame);
}

int32_t GfxDeviceClient::SetActiveDisplay(int32_t display)
{
    if (!m_Serializing)
        return m_Backend != nullptr ? m_Backend->SetActiveDisplay(display) : 0;
    Writer().WriteCommand(kGfxCmdSetActiveDisplay);
    Writer().WriteI32(display);
    // The worker's result is not waited for, so a serialized call returns 0 whatever the worker
    // makes of the display.
    return 0;
}

void GfxDeviceClient::ProcessAsyncResourceUploads(int32_t timeSliceMs, int32_t bufferSizeMB)
{
    if (!m_Serializing)
    {
        if (m_Backend != nullptr)
            m_Backend->ProcessAsyncResourceUploads(timeSliceMs, bufferSizeMB);
        return;
    }
    Writer().WriteCommand(kGfxCmdProcessAsyncResourceUploads);
    Writer().WriteI32(timeSliceMs);
    Writer().WriteI32(bufferSizeMB);
    Writer().Submit();
}

int32_t GfxDeviceClient::GetDefaultRenderTextureFormat() const
{
    return m_Backend != nullptr ? m_Backend->GetDefaultRenderTextureFormat()
                                : GfxDevice::GetDefaultRenderTextureFormat();
}

int32_t GfxDeviceClient::GetDefaultHDRRenderTextureFormat() const
{
    return m_Backend != nullptr ? m_Backend->GetDefaultHDRRenderTextureFormat()
                                : GfxDevice::GetDefaultHDRRenderTextureFormat();
}

bool GfxDeviceClient::SupportsHook() const
{
    return m_Backend != nullptr ? m_Backend->SupportsHook() : GfxDevice::SupportsHook();
}

void GfxDeviceClient::ResetHook()
{
    if (m_Backend != nullptr)
        m_Backend->ResetHook();
}

void GfxDeviceClient::SetShadersPrepared(GpuProgram* const programs[kShaderStageCount],
                                         const GpuProgramParameters* const params[kShaderStageCount],
                                         const uint8_t* const values[kShaderStageCount],
                                         const uint32_t sizes[kShaderStageCount],
                                         const ShaderValuePatches* patches)
{
    if (!m_Serializing)
    {
        // A threadable back end takes the value blocks that were prepared beforehand. Another kind
        // gets the programs and parameters without them.
        if (m_Backend->IsThreadable())
            static_cast<GfxThreadableDevice*>(m_Backend)->SetShadersThreadable(programs, params, values);
        else
            m_Backend->SetShadersMainThread(programs, params, nullptr);
        return;
    }
    Writer().WriteCommand(kGfxCmdSetShadersMainThread);
    // The block names programs and parameters for the full set of stages. Behind it come a size
    // and the value bytes for the stages that have a program, so the reader has to skip the stages
    // whose program is null, just as the loop below does.
    auto* block = Writer().WriteBlock<GfxShaderBindingBlock>(true);
    for (int32_t stage = 0; stage < kShaderStageCount; ++stage)
    {
        block->programs[stage] = programs[stage];
        block->params[stage] = params[stage];
        // Stored with the current stream, so a bind made while recording does not change what the
        // main stream reports as active.
        m_CurrentStream->stageActive[stage] = programs[stage] != nullptr ? 1 : 0;
    }
    // Patches serve replays, which fill in new values. Outside a recording the values go out as
    // prepared and the patches are ignored.
    const bool keepPatches = IsRecording() && patches != nullptr;
    if (IsRecording())
        m_CurrentStream->programsSet = 1;
    // With missingTexture set the recording still plays once, but EndRecording withholds the list,
    // so it is not replayed.
    if (keepPatches && patches->missingTexture)
        MarkRecordingInvalid();
    for (int32_t stage = 0; stage < kShaderStageCount; ++stage)
    {
        if (programs[stage] == nullptr)
            continue;
        // The size is written even when it is 0, because the reader expects one for a stage that
        // has a program.
        Writer().WriteI32(int32_t(sizes[stage]));
        uint8_t* bytes = Writer().Reserve(sizes[stage]);
        if (bytes == nullptr)
            continue;
        if (sizes[stage] != 0)
            std::memcpy(bytes, values[stage], sizes[stage]);
        // The base is the distance from the buffer's start and not an address, because the
        // recording buffer can move as it grows. It is computed after Reserve, when the place of
        // this stage's values is settled.
        if (keepPatches)
            AppendPatches(m_CurrentStream->patches, patches->stages[stage],
                          uint64_t(bytes - static_cast<uint8_t*>(m_CurrentStream->ring.GetBuffer())));
    }
}

GpuProgram* GfxDeviceClient::CreateGpuProgram(int32_t programType, const void* source,
                                              GpuProgramCreationRecord& record)
{
    if (m_Backend == nullptr)
        return GfxDevice::CreateGpuProgram(programType, source, record);
    // The program is needed as a return value, so the back end is called from this thread between
    // acquire and release and not through the stream. On an unthreaded client the pair does
    // nothing.
    AcquireThreadOwnership();
    GpuProgram* program = m_Backend->CreateGpuProgram(programType, source, record);
    ReleaseThreadOwnership();
    return program;
}

void* GfxDeviceClient::GetNativeGfxDevice()
{
    // Native handles are fetched under ownership as well, here and in GetNativeTexturePointer. The
    // depth count lets this run inside an outer acquire without giving up ownership early.
    AcquireThreadOwnership();
    void* device = m_Backend->GetNativeGfxDevice();
    ReleaseThreadOwnership();
    return device;
}

intptr_t GfxDeviceClient::GetNativeTexturePointer(TextureID texture)
{
    AcquireThreadOwnership();
    const intptr_t pointer = m_Backend->GetNativeTexturePointer(texture);
    ReleaseThreadOwnership();
    return pointer;
}

// ---- Names ----

void GfxDeviceClient::SetTextureName(TextureID texture, const char* name)
{
    if (!m_Serializing)
        return m_Backend->SetTextureName(texture, name);
    Writer().WriteCommand(kGfxCmdSetTextureName);
    Writer().WriteI32(texture.m_ID);
    Writer().WriteName(name);
}

void GfxDeviceClient::WriteObjectName(GfxCommand command, const void* object, const char* name)
{
    // The terminating zero is counted and sent, so a name of six letters gives 7 and the reader
    // can use the bytes as a string in place. name must not be null, since strlen reads it here.
    const uint32_t withZero = uint32_t(std::strlen(name)) + 1;
    Writer().WriteCommand(command);
    if (NamedObjectBlock* block = Writer().WriteBlock<NamedObjectBlock>(true))
        *block = {object, int32_t(withZero), 0};
    if (uint8_t* bytes = Writer().Reserve(withZero))
        std::memcpy(bytes, name, withZero);
}

void GfxDeviceClient::SetRenderSurfaceName(RenderSurfaceBase* surface, const char* name)
{
    if (!m_Serializing)
        return m_Backend->SetRenderSurfaceName(BackendSurface(surface), name);
    WriteObjectName(kGfxCmdSetRenderSurfaceName, surface, name);
}

void GfxDeviceClient::SetBufferName(GfxBuffer* buffer, const char* name)
{
    if (!m_Serializing)
        return m_Backend->SetBufferName(BackendBuffer(buffer), name);
    WriteObjectName(kGfxCmdSetBufferName, buffer, name);
}

// ---- Compute ----

ComputeProgramHandle* GfxDeviceClient::CreateComputeProgram(const uint8_t* code, uint64_t size)
{
    // Tested on the 64-bit size, before it is narrowed for WriteStreamed, and before the handle is
    // allocated, so a refusal leaves nothing to free.
    if (size > RingStreamBuffer::kMaxSize)
    {
        ORVEL_LOG_ERROR("CreateComputeProgram: the program code is too large");
        return nullptr;
    }
    auto* handle = OrvelNew<ThreadedComputeProgram>(kMemGfxThread);
    if (handle == nullptr)
        return nullptr;
    if (m_Serializing)
    {
        MarkRecordingInvalid();
        Writer().WriteCommand(kGfxCmdCreateComputeProgram);
        Writer().WritePtr(handle);
        Writer().WriteI64(int64_t(size));
        Writer().WriteStreamed(code, uint32_t(size));
    }
    else
    {
        handle->backend = m_Backend->CreateComputeProgram(code, size);
    }
    return reinterpret_cast<ComputeProgramHandle*>(handle);
}

void GfxDeviceClient::DestroyComputeProgram(ComputeProgramHandle*& program)
{
    // The caller's pointer is cleared through the reference before anything else, so it does not
    // keep the address of a handle that is about to go. A null program ends at the test below.
    ThreadedComputeProgram* handle = AsProxy(program);
    program = nullptr;
    if (handle == nullptr)
        return;
    if (m_Serializing)
    {
        // The reader destroys the program and frees the handle.
        Writer().WriteCommand(kGfxCmdDestroyComputeProgram);
        Writer().WritePtr(handle);
        return;
    }
    m_Backend->DestroyComputeProgram(handle->backend);
    OrvelDelete(handle, kMemGfxThread);
}

void GfxDeviceClient::DispatchComputeProgram(ComputeProgramHandle* program, uint32_t x, uint32_t y,
                                             uint32_t z)
{
    ThreadedComputeProgram* handle = AsProxy(program);
    if (handle == nullptr)
        return;
    if (!m_Serializing)
        return m_Backend->DispatchComputeProgram(handle->backend, x, y, z);
    Writer().WriteCommand(kGfxCmdDispatchComputeProgram);
    Writer().WritePtr(handle);
    for (uint32_t value : {x, y, z})
        Writer().WriteI32(int32_t(value));
}

void GfxDeviceClient::CreateComputeConstantBuffers(int32_t count, const uint32_t* sizes, void** buffers)
{
    if (!CheckCount(count, kMaxComputeHandles,
                    "CreateComputeConstantBuffers: more buffers than one call can take"))
        return;
    // Zeroed, so on the serialized path the handles start with a null backend. On the direct path
    // the call below fills the array first, and the handles take over the back end's buffers.
    void* backendBuffers[kMaxComputeHandles] = {};
    if (!m_Serializing)
        m_Backend->CreateComputeConstantBuffers(count, sizes, backendBuffers);
    for (int32_t i = 0; i < count; ++i)
    {
        auto* handle = OrvelNew<ThreadedComputeConstantBuffer>(kMemGfxThread);
        if (handle != nullptr)
            *handle = {backendBuffers[i], int32_t(sizes[i])};
        // A handle that could not be allocated is stored as null, so the array and the list
        // written below still have count entries.
        buffers[i] = handle;
    }
    if (!m_Serializing)
        return;
    // The sizes are not written: the handles hold them already, and the worker gets the handles by
    // address.
    Writer().WriteCommand(kGfxCmdCreateComputeConstantBuffers);
    Writer().WriteI32(count);
    for (int32_t i = 0; i < count; ++i)
        Writer().WritePtr(buffers[i]);
}

void GfxDeviceClient::DestroyComputeConstantBuffers(int32_t count, void** buffers)
{
    if (!CheckCount(count, kMaxComputeHandles,
                    "DestroyComputeConstantBuffers: more buffers than one call can take"))
        return;
    if (m_Serializing)
    {
        // The reader frees the handles.
        Writer().WriteCommand(kGfxCmdDestroyComputeConstantBuffers);
        Writer().WriteI32(count);
        for (int32_t i = 0; i < count; ++i)
            Writer().WritePtr(buffers[i]);
    }
    else
    {
        // The back-end pointers are gathered before their handles are freed, then destroyed in one
        // call. A null handle passes on a null pointer and keeps its place in the array.
        void* backendBuffers[kMaxComputeHandles] = {};
        for (int32_t i = 0; i < count; ++i)
        {
            auto* handle = static_cast<ThreadedComputeConstantBuffer*>(buffers[i]);
            backendBuffers[i] = handle != nullptr ? handle->backend : nullptr;
            OrvelDelete(handle, kMemGfxThread);
        }
        m_Backend->DestroyComputeConstantBuffers(count, backendBuffers);
    }
    // Both paths clear the caller's array, because the handles are either freed by now or left to
    // the reader.
    for (int32_t i = 0; i < count; ++i)
        buffers[i] = nullptr;
}

// ---- Immediate mode, invalid state and stereo ----

void GfxDeviceClient::WriteImmediate(GfxCommand command, float x, float y, float z)
{
    // The common form of the immediate-mode calls: the command and three floats. ImmediateColor
    // adds its fourth value behind the block, so the reader has to take 16 bytes there and not 12.
    Writer().WriteCommand(command);
    *Writer().WriteBlock<ImmediateValuesBlock>(false) = {{x, y, z}};
}

void GfxDeviceClient::ImmediateVertex(float x, float y, float z)
{
    if (!m_Serializing)
        return m_Backend->ImmediateVertex(x, y, z);
    WriteImmediate(kGfxCmdImmediateVertex, x, y, z);
    // A vertex submits, while normals, colours and texture coordinates wait in the stream: they
    // set values for the next vertex and are of no use to the worker before it.
    Writer().Submit();
}

void GfxDeviceClient::ImmediateNormal(float x, float y, float z)
{
    if (!m_Serializing)
        return m_Backend->ImmediateNormal(x, y, z);
    WriteImmediate(kGfxCmdImmediateNormal, x, y, z);
}

void GfxDeviceClient::ImmediateColor(float r, float g, float b, float a)
{
    if (!m_Serializing)
        return m_Backend->ImmediateColor(r, g, b, a);
    WriteImmediate(kGfxCmdImmediateColor, r, g, b);
    Writer().WriteF32(a);
}

void GfxDeviceClient::ImmediateTexCoordAll(float x, float y, float z)
{
    if (!m_Serializing)
        return m_Backend->ImmediateTexCoordAll(x, y, z);
    WriteImmediate(kGfxCmdImmediateTexCoordAll, x, y, z);
}

void GfxDeviceClient::ImmediateTexCoord(int32_t unit, float x, float y, float z)
{
    if (!m_Serializing)
        return m_Backend->ImmediateTexCoord(unit, x, y, z);
    Writer().WriteCommand(kGfxCmdImmediateTexCoord);
    Writer().WriteI32(unit);
    *Writer().WriteBlock<ImmediateValuesBlock>(false) = {{x, y, z}};
}

void GfxDeviceClient::ImmediateBegin(int32_t primitiveType, const ChannelAssigns* channels)
{
    if (!m_Serializing)
        return m_Backend->ImmediateBegin(primitiveType, channels);
    Writer().WriteCommand(kGfxCmdImmediateBegin);
    Writer().WriteI32(primitiveType);
    // The byte says whether channel assignments follow: with 0 the command ends after it, with 1
    // another 36 bytes come.
    Writer().WriteU8(channels != nullptr ? 1 : 0);
    if (channels != nullptr)
        *Writer().WriteBlock<ChannelAssigns>(false) = *channels;
    Writer().Submit();
}

void GfxDeviceClient::ImmediateEnd()
{
    if (!m_Serializing)
        return m_Backend->ImmediateEnd();
    Writer().WriteCommand(kGfxCmdImmediateEnd);
    Writer().Submit();
}

bool GfxDeviceClient::HandleInvalidState()
{
    if (IsValidState())
        return true;
    // Render textures are released before the back end recovers, while their records still refer
    // to the device that was lost.
    if (const GfxDeviceTextureCalls* textures = GetGfxDeviceTextureCalls())
        textures->releaseAllRenderTextures();
    // An open frame is closed before the recovery and opened again when it succeeds. After a
    // failure the client stays outside a frame.
    const bool frameOpen = IsInsideFrame();
    if (frameOpen)
        EndFrame();
    if (m_Backend == nullptr)
        return false;
    AcquireThreadOwnership();
    const bool recovered = m_Backend->HandleInvalidState();
    ReleaseThreadOwnership();
    if (frameOpen && recovered)
        BeginFrame();
    return recovered;
}

void GfxDeviceClient::SetStereoTarget(bool rightEye)
{
    if (!m_Serializing)
        return m_Backend->SetStereoTarget(rightEye);
    Writer().WriteCommand(kGfxCmdSetStereoTarget);
    Writer().WriteI32(rightEye ? 1 : 0);
}

void GfxDeviceClient::WriteStereoCall(GfxCommand command, void* argument, void (GfxDevice::*call)(void*))
{
    // The three stereo calls differ in command and member function, so both are passed in. What
    // argument points to has to stay valid until the worker makes the call, which on the
    // serialized path may be after this returns.
    if (!m_Serializing)
        return (m_Backend->*call)(argument);
    // The argument is an address: it travels whole.
    Writer().WriteCommand(command);
    Writer().WritePtr(argument);
}

void GfxDeviceClient::StereoDeviceCallA(void* argument)
{
    WriteStereoCall(kGfxCmdStereoDeviceCallA, argument, &GfxDevice::StereoDeviceCallA);
}

void GfxDeviceClient::StereoDeviceCallB(void* argument)
{
    WriteStereoCall(kGfxCmdStereoDeviceCallB, argument, &GfxDevice::StereoDeviceCallB);
}

void GfxDeviceClient::StereoDeviceCallC(void* argument)
{
    WriteStereoCall(kGfxCmdStereoDeviceCallC, argument, &GfxDevice::StereoDeviceCallC);
}
