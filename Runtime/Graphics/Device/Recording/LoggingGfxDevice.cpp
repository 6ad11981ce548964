/*
 * Wraps a GfxDevice and logs the calls made on it while passing them to the inner device. A
 * GfxLogScope at the top of a method opens a record for the outermost call only, so calls made
 * back into this layer meanwhile add nothing. Objects appear in the log as numbers, and creating
 * one gives it a number even when no record is open. The base-class part of this object mirrors
 * the inner device: after calls that may change them, flags, statistics and built-in shader values
 * are copied back from it.
 */
#include "Runtime/Graphics/Device/Recording/LoggingGfxDevice.h"

#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Graphics/DeviceSupport/DynamicVBO.h"

#include <algorithm>

namespace
{
void LogMatrix(GfxLogWriter& log, const Matrix4x4f& matrix)
{
    // Written as sixteen separate fields in storage order, so a difference in one element can be
    // read as a number in the text.
    log.Floats(matrix.m_Data, 16);
}

void LogRect(GfxLogWriter& log, const GfxRect& rect)
{
    log.Int(rect.x);
    log.Int(rect.y);
    log.Int(rect.width);
    log.Int(rect.height);
}
} // namespace

// The inner device is owned from here on: the destructor destroys it, through destroyInner when
// one was given. The log is only pointed to and must outlive this device, whose destructor still
// writes to it.
LoggingGfxDevice::LoggingGfxDevice(GfxDevice* inner, GfxLogWriter& log, InnerDestroyer destroyInner)
    : m_Inner(inner), m_DestroyInner(destroyInner), m_Log(&log)
{
    FollowInner();
}

LoggingGfxDevice::~LoggingGfxDevice()
{
    // What the base made through this layer lives on the inner device. The
    // common resources' deletion is logged, as a threaded client's is when
    // it goes, so that both runs' logs end alike.
    GfxDevice::EndAllGeometryJobs();
    // Virtual calls made from this body still reach this class's overrides. Left to the base
    // destructor, they would no longer get to the inner device.
    DestroyCommonResources();
    // With a null m_Log each later GfxLogScope leaves its log pointer null, so the releases below
    // write nothing. They still pass through this layer, so they have to come before the inner
    // device is destroyed.
    m_Log = nullptr;
    ReleaseImmediateMode();
    ReleaseDynamicVBO();
    if (m_DestroyInner != nullptr)
        m_DestroyInner(m_Inner);
    else
        OrvelDelete(m_Inner, kMemGfxDevice);
}

// Null when the inner device is not a GfxThreadableDevice; callers then skip the call or return a
// fallback value.
GfxThreadableDevice* LoggingGfxDevice::Threadable() const
{
    return dynamic_cast<GfxThreadableDevice*>(m_Inner);
}

// Copies into the base class the values it would otherwise answer from its own stale members. Used
// at construction and after calls that can change many of them at once.
void LoggingGfxDevice::FollowInner()
{
    SetRenderer(m_Inner->GetRenderer());
    SetThreadable(m_Inner->IsThreadable());
    SetInsideFrame(m_Inner->IsInsideFrame());
    StoreUserBackfaceMode(m_Inner->GetUserBackfaceMode());
    StoreForceCullMode(m_Inner->GetForceCullMode());
    // Qualified, because this class's own StoreStencilRef would send the value back to the inner
    // device.
    GfxDevice::StoreStencilRef(m_Inner->GetStencilRef());
    GfxDevice::SetGlobalDepthBias(m_Inner->GetGlobalDepthBias(), m_Inner->GetGlobalSlopeDepthBias());
    if (GetInvertProjectionMatrix() != m_Inner->GetInvertProjectionMatrix())
        GfxDevice::SetInvertProjectionMatrix(m_Inner->GetInvertProjectionMatrix());
    // Comes last, so the inner device's block wins over anything the setters above may have put
    // into this one.
    m_BuiltinParams = m_Inner->GetBuiltinParamValues();
}

// The engine writes built-in shader values into this device's block, while
// the inner device draws with its own: it is given this block before it
// reads or changes its own, and what it changes comes back after the call.
void LoggingGfxDevice::LendBuiltinParams()
{
    // The argument is the source: this layer's block is copied into the inner device.
    m_Inner->CopyBuiltinParamValues(*this);
}

void LoggingGfxDevice::InvalidateState()
{
    GfxLogScope call(m_CallDepth, m_Log, GfxDeviceOp::InvalidateState);
    LendBuiltinParams();
    m_Inner->InvalidateState();
    // The base version runs on this object as well. FollowInner comes after it, so that the inner
    // device's values are the ones left standing.
    GfxDevice::InvalidateState();
    FollowInner();
}

void LoggingGfxDevice::Clear(int32_t clearFlags, const ColorRGBAf& color, float depth, int32_t stencil)
{
    GfxLogScope call(m_CallDepth, m_Log, GfxDeviceOp::Clear);
    if (GfxLogWriter* log = call.log)
    {
        // Field order and field types are what stored logs are compared by. Adding, moving or
        // retyping a field here changes each golden log that contains the call.
        log->Int(clearFlags);
        for (float channel : {color.r, color.g, color.b, color.a})
            log->Float(channel);
        log->Float(depth);
        log->Int(stencil);
    }
    m_Inner->Clear(clearFlags, color, depth, stencil);
}

void LoggingGfxDevice::SetInvertProjectionMatrix(bool enable)
{
    GfxLogScope call(m_CallDepth, m_Log, GfxDeviceOp::SetInvertProjectionMatrix);
    if (call.log != nullptr)
        call.log->Bool(enable);
    LendBuiltinParams();
    m_Inner->SetInvertProjectionMatrix(enable);
    // Devices that keep no flag of their own still read it from the base.
    GfxDevice::SetInvertProjectionMatrix(enable);
    // Taken after the base setter has run, so the block kept is the inner device's and not one the
    // base may have altered.
    m_BuiltinParams = m_Inner->GetBuiltinParamValues();
}

// Creates a state on the inner device and numbers it by its descriptor rather than its address.
// Creating descriptors A, B and A again logs the numbers 0, 1 and 0, whether or not the inner
// device returns the same object for both A's. byObject leads from the returned object to that
// number, which LogState needs when the state is set.
template <typename Descriptor, typename Object>
Object* LoggingGfxDevice::CreateState(GfxDeviceOp op, GfxObjectKind kind, StateNumbers<Descriptor>& numbers,
                                      const Descriptor& state,
                                      Object* (GfxDevice::*create)(const Descriptor&))
{
    GfxLogScope call(m_CallDepth, m_Log, op);
    // A virtual function called through a member pointer still dispatches, so this reaches the
    // inner device's override.
    Object* object = (m_Inner->*create)(state);
    // The size is read before the insertion, so the first descriptor gets 0. For a known
    // descriptor emplace changes nothing and found points at its old number.
    const auto [found, added] = numbers.byDescriptor.emplace(state, uint32_t(numbers.byDescriptor.size()));
    // A failed creation adds no object entry, though its descriptor keeps the number and the
    // record shows it.
    if (object != nullptr)
        numbers.byObject[object] = found->second;
    if (call.log != nullptr)
    {
        // Logged as raw bytes, so a change to the descriptor's layout changes the log too.
        call.log->Payload(&state, sizeof(state));
        call.log->Object(kind, found->second);
    }
    return object;
}

// Writes the state's number, or -1 for null and for an object that did not come from CreateState.
// Does nothing without an open record, so the setters can call it untested.
template <typename Descriptor>
void LoggingGfxDevice::LogState(GfxLogWriter* log, GfxObjectKind kind,
                                const StateNumbers<Descriptor>& numbers, const void* object)
{
    if (log == nullptr)
        return;
    const auto found = numbers.byObject.find(object);
    if (object == nullptr || found == numbers.byObject.end())
        log->Int(-1);
    else
        log->Object(kind, found->second);
}

// The four state creators differ only in the operation, kind, number map and member function they
// hand to CreateState. Numbers therefore run separately for each kind: blend#0 and depth#0 can
// both exist.
DeviceBlendState* LoggingGfxDevice::CreateBlendState(const GfxBlendState& state)
{
    return CreateState(GfxDeviceOp::CreateBlendState, GfxObjectKind::BlendState, m_BlendStates, state,
                       &GfxDevice::CreateBlendState);
}

DeviceDepthState* LoggingGfxDevice::CreateDepthState(const GfxDepthState& state)
{
    return CreateState(GfxDeviceOp::CreateDepthState, GfxObjectKind::DepthState, m_DepthStates, state,
                       &GfxDevice::CreateDepthState);
}

DeviceStencilState* LoggingGfxDevice::CreateStencilState(const GfxStencilState& state)
{
    return CreateState(GfxDeviceOp::CreateStencilState, GfxObjectKind::StencilState, m_StencilStates, state,
                       &GfxDevice::CreateStencilState);
}

DeviceRasterState* LoggingGfxDevice::CreateRasterState(const GfxRasterState& state)
{
    return CreateState(GfxDeviceOp::CreateRasterState, GfxObjectKind::RasterState, m_RasterStates, state,
                       &GfxDevice::CreateRasterState);
}

void LoggingGfxDevice::SetBlendState(const DeviceBlendState* state)
{
    GfxLogScope call(m_CallDepth, m_Log, GfxDeviceOp::SetBlendState);
    LogState(call.log, GfxObjectKind::BlendState, m_BlendStates, state);
    // Callers hold the inner device's own state objects, not wrappers, so the pointer is passed on
    // as it is.
    m_Inner->SetBlendState(state);
}

void LoggingGfxDevice::SetRasterState(const DeviceRasterState* state)
{
    GfxLogScope call(m_CallDepth, m_Log, GfxDeviceOp::SetRasterState);
    LogState(call.log, GfxObjectKind::RasterState, m_RasterStates, state);
    m_Inner->SetRasterState(state);
}

void LoggingGfxDevice::SetDepthState(const DeviceDepthState* state)
{
    GfxLogScope call(m_CallDepth, m_Log, GfxDeviceOp::SetDepthState);
    LogState(call.log, GfxObjectKind::DepthState, m_DepthStates, state);
    m_Inner->SetDepthState(state);
}

void LoggingGfxDevice::SetStencilState(const DeviceStencilState* state, int32_t stencilRef)
{
    GfxLogScope call(m_CallDepth, m_Log, GfxDeviceOp::SetStencilState);
    LogState(call.log, GfxObjectKind::StencilState, m_StencilStates, state);
    if (call.log != nullptr)
        call.log->Int(stencilRef);
    m_Inner->SetStencilState(state, stencilRef);
    // Read back instead of stored from the argument, so the base holds what the inner device
    // really kept. The backface, cull mode and depth bias setters do the same.
    GfxDevice::StoreStencilRef(m_Inner->GetStencilRef());
}

// Opens no record, so a reference value stored this way leaves no trace in the log;
// SetStencilState is the logged way.
void LoggingGfxDevice::StoreStencilRef(int32_t stencilRef)
{
    m_Inner->StoreStencilRef(stencilRef);
    GfxDevice::StoreStencilRef(m_Inner->GetStencilRef());
}

void LoggingGfxDevice::SetSRGBWrite(bool enable)
{
    GfxLogScope call(m_CallDepth, m_Log, GfxDeviceOp::SetSRGBWrite);
    if (call.log != nullptr)
        call.log->Bool(enable);
    m_Inner->SetSRGBWrite(enable);
}

// The query is logged because it is a call, but the answer is not part of the record.
bool LoggingGfxDevice::GetSRGBWrite()
{
    GfxLogScope call(m_CallDepth, m_Log, GfxDeviceOp::GetSRGBWrite);
    return m_Inner->GetSRGBWrite();
}

void LoggingGfxDevice::SetUserBackfaceMode(bool enable)
{
    GfxLogScope call(m_CallDepth, m_Log, GfxDeviceOp::SetUserBackfaceMode);
    if (call.log != nullptr)
        call.log->Bool(enable);
    m_Inner->SetUserBackfaceMode(enable);
    StoreUserBackfaceMode(m_Inner->GetUserBackfaceMode());
}

void LoggingGfxDevice::SetForceCullMode(int32_t cullMode)
{
    GfxLogScope call(m_CallDepth, m_Log, GfxDeviceOp::SetForceCullMode);
    if (call.log != nullptr)
        call.log->Int(cullMode);
    m_Inner->SetForceCullMode(cullMode);
    StoreForceCullMode(m_Inner->GetForceCullMode());
}

void LoggingGfxDevice::SetWireframe(bool enable)
{
    GfxLogScope call(m_CallDepth, m_Log, GfxDeviceOp::SetWireframe);
    if (call.log != nullptr)
        call.log->Bool(enable);
    m_Inner->SetWireframe(enable);
}

void LoggingGfxDevice::SetWorldMatrix(const Matrix4x4f& matrix)
{
    GfxLogScope call(m_CallDepth, m_Log, GfxDeviceOp::SetWorldMatrix);
    if (call.log != nullptr)
        LogMatrix(*call.log, matrix);
    m_Inner->SetWorldMatrix(matrix);
}

void LoggingGfxDevice::SetViewMatrix(const Matrix4x4f& matrix)
{
    GfxLogScope call(m_CallDepth, m_Log, GfxDeviceOp::SetViewMatrix);
    if (call.log != nullptr)
        LogMatrix(*call.log, matrix);
    // Lend, call, copy back. Without the lending, the copy back would overwrite values the engine
    // wrote into this block since the last exchange with the inner device's older ones.
    LendBuiltinParams();
    m_Inner->SetViewMatrix(matrix);
    m_BuiltinParams = m_Inner->GetBuiltinParamValues();
}

void LoggingGfxDevice::SetProjectionMatrix(const Matrix4x4f& matrix)
{
    GfxLogScope call(m_CallDepth, m_Log, GfxDeviceOp::SetProjectionMatrix);
    if (call.log != nullptr)
        LogMatrix(*call.log, matrix);
    LendBuiltinParams();
    m_Inner->SetProjectionMatrix(matrix);
    m_BuiltinParams = m_Inner->GetBuiltinParamValues();
}

void LoggingGfxDevice::SetLODFade(float fade)
{
    GfxLogScope call(m_CallDepth, m_Log, GfxDeviceOp::SetLODFade);
    if (call.log != nullptr)
        call.log->Float(fade);
    LendBuiltinParams();
    m_Inner->SetLODFade(fade);
    m_BuiltinParams = m_Inner->GetBuiltinParamValues();
}

void LoggingGfxDevice::SetOddNegativeScale(bool negative)
{
    GfxLogScope call(m_CallDepth, m_Log, GfxDeviceOp::SetOddNegativeScale);
    if (call.log != nullptr)
        call.log->Bool(negative);
    m_Inner->SetOddNegativeScale(negative);
}

void LoggingGfxDevice::SetViewport(const GfxRect& rect)
{
    GfxLogScope call(m_CallDepth, m_Log, GfxDeviceOp::SetViewport);
    if (call.log != nullptr)
        LogRect(*call.log, rect);
    m_Inner->SetViewport(rect);
}

void LoggingGfxDevice::SetScissorRect(const GfxRect& rect)
{
    GfxLogScope call(m_CallDepth, m_Log, GfxDeviceOp::SetScissorRect);
    if (call.log != nullptr)
        LogRect(*call.log, rect);
    m_Inner->SetScissorRect(rect);
}

void LoggingGfxDevice::DisableScissor()
{
    GfxLogScope call(m_CallDepth, m_Log, GfxDeviceOp::DisableScissor);
    m_Inner->DisableScissor();
}

void LoggingGfxDevice::SetTextures(int32_t shaderStage, int32_t count, const GfxTextureBinding* textures)
{
    GfxLogScope call(m_CallDepth, m_Log, GfxDeviceOp::SetTextures);
    if (GfxLogWriter* log = call.log)
    {
        log->Int(shaderStage);
        // The count is logged as given, even when textures is null and no entries follow. Each
        // entry adds three fields, so two textures make a record of eight.
        log->Int(count);
        for (int32_t i = 0; textures != nullptr && i < count; ++i)
        {
            log->Int(textures[i].textureUnit);
            log->Int(textures[i].samplerBinding);
            LogTexture(textures[i].texture);
        }
    }
    m_Inner->SetTextures(shaderStage, count, textures);
}

void LoggingGfxDevice::SetTextureParams(TextureID texture, int32_t dimension, int32_t filter, int32_t wrap,
                                        int32_t anisoLevel, float mipBias, bool hasMipMaps,
                                        int32_t colorSpace, int32_t compareMode)
{
    GfxLogScope call(m_CallDepth, m_Log, GfxDeviceOp::SetTextureParams);
    if (GfxLogWriter* log = call.log)
    {
        LogTexture(texture);
        for (int32_t value : {dimension, filter, wrap, anisoLevel})
            log->Int(value);
        log->Float(mipBias);
        log->Bool(hasMipMaps);
        log->Int(colorSpace);
        log->Int(compareMode);
    }
    m_Inner->SetTextureParams(texture, dimension, filter, wrap, anisoLevel, mipBias, hasMipMaps, colorSpace,
                              compareMode);
}

void LoggingGfxDevice::SetShaderProperties(const ShaderPropertySheet& properties)
{
    // Logged without the sheet's values, as the recording device does.
    GfxLogScope call(m_CallDepth, m_Log, GfxDeviceOp::SetShaderProperties);
    m_Inner->SetShaderProperties(properties);
}

// The sub-program has no number in this layer, so the record carries the operation alone.
void LoggingGfxDevice::DestroySubProgram(Vesperine::SubProgram* subProgram)
{
    GfxLogScope call(m_CallDepth, m_Log, GfxDeviceOp::DestroySubProgram);
    m_Inner->DestroySubProgram(subProgram);
}

// Gives a new buffer the next number and a fresh record with no write in progress. The count only
// goes up, so a buffer created at the address of a deleted one gets a number of its own. A null
// buffer uses up no number.
GfxBuffer* LoggingGfxDevice::NumberBuffer(GfxBuffer* buffer)
{
    if (buffer != nullptr)
        m_Buffers[buffer] = BufferRecord{m_BufferCount++};
    return buffer;
}

// Writes to m_Log directly, so it may be called only while a record is open; otherwise m_Log can
// be null or the field would belong to no record. The same holds for LogSurface and LogTexture.
void LoggingGfxDevice::LogBuffer(const GfxBuffer* buffer)
{
    const auto found = m_Buffers.find(buffer);
    if (buffer == nullptr || found == m_Buffers.end())
        m_Log->Int(-1);
    else
        m_Log->Object(GfxObjectKind::Buffer, found->second.number);
}

GfxBuffer* LoggingGfxDevice::CreateIndexBuffer()
{
    GfxLogScope call(m_CallDepth, m_Log, GfxDeviceOp::CreateIndexBuffer);
    // The buffer has to exist before it can be numbered, so the call comes before the logging.
    // Numbering happens even without an open record; otherwise a later use would log -1.
    GfxBuffer* buffer = NumberBuffer(m_Inner->CreateIndexBuffer());
    // A failed creation leaves a record without fields.
    if (call.log != nullptr && buffer != nullptr)
        LogBuffer(buffer);
    return buffer;
}

GfxBuffer* LoggingGfxDevice::CreateVertexBuffer()
{
    GfxLogScope call(m_CallDepth, m_Log, GfxDeviceOp::CreateVertexBuffer);
    GfxBuffer* buffer = NumberBuffer(m_Inner->CreateVertexBuffer());
    if (call.log != nullptr && buffer != nullptr)
        LogBuffer(buffer);
    return buffer;
}

void LoggingGfxDevice::UpdateBuffer(GfxBuffer* buffer, int32_t usage, int32_t mode, uint32_t size,
                                    const void* data, uint32_t flags)
{
    GfxLogScope call(m_CallDepth, m_Log, GfxDeviceOp::UpdateBuffer);
    if (GfxLogWriter* log = call.log)
    {
        LogBuffer(buffer);
        log->Int(usage);
        log->Int(mode);
        // Null data still records the size, with a hash of 0.
        log->Payload(data, size);
        log->UInt(flags);
    }
    m_Inner->UpdateBuffer(buffer, usage, mode, size, data, flags);
}

void* LoggingGfxDevice::BeginBufferWrite(GfxBuffer* buffer, uint32_t offset, uint32_t size)
{
    GfxLogScope call(m_CallDepth, m_Log, GfxDeviceOp::BeginBufferWrite);
    if (GfxLogWriter* log = call.log)
    {
        LogBuffer(buffer);
        log->UInt(offset);
        log->UInt(size);
    }
    void* start = m_Inner->BeginBufferWrite(buffer, offset, size);
    const auto found = m_Buffers.find(buffer);
    // Remembers where the caller is about to write. The contents are not there yet, so
    // EndBufferWrite logs them from this address. If the inner device returns null, the entry
    // stays as it was.
    if (start != nullptr && found != m_Buffers.end())
        found->second = BufferRecord{found->second.number, offset, static_cast<uint8_t*>(start)};
    return start;
}

// Logs the bytes written since BeginBufferWrite. They must be read before the inner call, because
// the memory may no longer be mapped once the write has ended.
void LoggingGfxDevice::EndBufferWrite(GfxBuffer* buffer, uint32_t bytesWritten)
{
    GfxLogScope call(m_CallDepth, m_Log, GfxDeviceOp::EndBufferWrite);
    const auto found = m_Buffers.find(buffer);
    if (call.log != nullptr)
    {
        LogBuffer(buffer);
        if (buffer != nullptr && found != m_Buffers.end())
        {
            // What the caller wrote, up to the end of the buffer.
            const BufferRecord& record = found->second;
            const uint32_t size = buffer->GetBufferSize();
            // The min keeps the subtraction from wrapping when the offset lies past the end. In a
            // 100-byte buffer with a write at 80, a caller reporting 50 bytes has 20 logged; an
            // offset of 120 leaves 0.
            const size_t available = size - std::min(record.writeOffset, size);
            call.log->Payload(record.writeStart,
                              record.writeStart != nullptr ? std::min<size_t>(bytesWritten, available) : 0);
        }
    }
    m_Inner->EndBufferWrite(buffer, bytesWritten);
    // Forgets the address, so that an end without a new begin logs an empty payload instead of
    // reading memory from the last write.
    if (found != m_Buffers.end())
        found->second.writeStart = nullptr;
}

void LoggingGfxDevice::DeleteBuffer(GfxBuffer* buffer)
{
    // Opened before the null test, so deleting null still leaves a record, one without fields.
    GfxLogScope call(m_CallDepth, m_Log, GfxDeviceOp::DeleteBuffer);
    if (buffer == nullptr)
        return;
    if (call.log != nullptr)
        LogBuffer(buffer);
    // Dropped before the inner device frees the buffer. Were the entry kept, another buffer at
    // that address could be taken for this one.
    m_Buffers.erase(buffer);
    m_Inner->DeleteBuffer(buffer);
}

void LoggingGfxDevice::DrawBuffers(GfxBuffer* indexBuffer, const GfxVertexStream* streams,
                                   int32_t streamCount, const DrawBuffersRange* ranges, int32_t rangeCount,
                                   VertexDeclaration* declaration, const ChannelAssigns* channels)
{
    GfxLogScope call(m_CallDepth, m_Log, GfxDeviceOp::DrawBuffers);
    if (GfxLogWriter* log = call.log)
    {
        LogBuffer(indexBuffer);
        log->Int(streamCount);
        for (int32_t i = 0; streams != nullptr && i < streamCount; ++i)
        {
            LogBuffer(streams[i].buffer);
            log->UInt(streams[i].stride);
        }
        log->Int(rangeCount);
        // The ranges go into one payload as raw bytes, so a change to the DrawBuffersRange layout
        // changes the log. The vertex declaration and the channels are passed on but not logged.
        if (ranges != nullptr && rangeCount > 0)
            log->Payload(ranges, sizeof(DrawBuffersRange) * size_t(rangeCount));
    }
    // The draw uses the inner device's block, so it needs the values the engine has written here.
    // Nothing is copied back afterwards.
    LendBuiltinParams();
    m_Inner->DrawBuffers(indexBuffer, streams, streamCount, ranges, rangeCount, declaration, channels);
    FollowStats();
}

void LoggingGfxDevice::EndAllGeometryJobs()
{
    // The engine's jobs were scheduled on this layer; their buffer writes end
    // first, each logged as any geometry job's end is, as a threaded client
    // ends its jobs before it passes the call on. The inner device may have its own.
    GfxDevice::EndAllGeometryJobs();
    // Opened only after the base has ended its jobs. Opened earlier, it would raise the call
    // depth, and the buffer writes those jobs end would not be logged.
    GfxLogScope call(m_CallDepth, m_Log, GfxDeviceOp::EndAllGeometryJobs);
    m_Inner->EndAllGeometryJobs();
}

// The three calls that add to the statistics are forwarded without a record. The inner device does
// the counting, and this layer takes its figures afterwards.
void LoggingGfxDevice::AddBatchStats(int32_t primitives, int32_t vertices, int32_t objects)
{
    m_Inner->AddBatchStats(primitives, vertices, objects);
    FollowStats();
}

void LoggingGfxDevice::AddDrawCallStats(int32_t primitives, int32_t vertices, int32_t objects)
{
    m_Inner->AddDrawCallStats(primitives, vertices, objects);
    FollowStats();
}

void LoggingGfxDevice::AddSetPassCall()
{
    m_Inner->AddSetPassCall();
    FollowStats();
}

// Returns a surface's number, giving it one on first sight. Numbers 0 and 1 belong to the back
// buffer's color and depth surfaces; others count up from m_SurfaceCount. The back buffer is asked
// for at each new surface instead of once at the start.
uint32_t LoggingGfxDevice::SurfaceNumber(const RenderSurfaceBase* surface)
{
    const auto found = m_Surfaces.find(surface);
    if (found != m_Surfaces.end())
        return found->second;
    // The back buffer a device shows may be handed to it after creation.
    const RenderSurfaceBase* backBuffer[2] = {m_Inner->GetBackBufferColorSurface(),
                                              m_Inner->GetBackBufferDepthSurface()};
    // Starting from the count marks that no slot has matched, for the loop and for the test after
    // it. This works as long as m_SurfaceCount starts at 2 or more, past the two reserved numbers.
    uint32_t number = m_SurfaceCount;
    for (uint32_t slot = 0; slot < 2 && number == m_SurfaceCount; ++slot)
    {
        // Each reserved number is given out once. If the inner device later shows a different back
        // buffer, that new surface gets an ordinary number.
        if (!m_BackBufferNumbered[slot] && surface == backBuffer[slot])
        {
            m_BackBufferNumbered[slot] = true;
            number = slot;
        }
    }
    if (number == m_SurfaceCount)
        ++m_SurfaceCount;
    m_Surfaces.emplace(surface, number);
    return number;
}

// Logging a surface for the first time also numbers it, so the order of these calls decides the
// numbers of surfaces not created through this layer.
void LoggingGfxDevice::LogSurface(const RenderSurfaceBase* surface)
{
    if (surface == nullptr)
        m_Log->Int(-1);
    else
        m_Log->Object(GfxObjectKind::Surface, SurfaceNumber(surface));
}

void LoggingGfxDevice::SetRenderTargets(const RenderTargetSetup& setup)
{
    GfxLogScope call(m_CallDepth, m_Log, GfxDeviceOp::SetRenderTargets);
    if (GfxLogWriter* log = call.log)
    {
        log->Int(setup.colorCount);
        // colorCount is logged as given, while the loop also stops at kMaxSupportedRenderTargets,
        // so an oversized count does not make it read on.
        for (int32_t i = 0; i < setup.colorCount && i < kMaxSupportedRenderTargets; ++i)
            LogSurface(setup.color[i]);
        LogSurface(setup.depth);
        log->Int(setup.mipLevel);
        log->Int(setup.cubemapFace);
        log->UInt(setup.flags);
    }
    m_Inner->SetRenderTargets(setup);
    FollowStats();
}

RenderSurfaceBase* LoggingGfxDevice::CreateRenderColorSurface(TextureID texture, int32_t width,
                                                              int32_t height, int32_t samples, int32_t depth,
                                                              int32_t dimension, int32_t colorFormat,
                                                              uint32_t flags)
{
    GfxLogScope call(m_CallDepth, m_Log, GfxDeviceOp::CreateRenderColorSurface);
    RenderSurfaceBase* surface = m_Inner->CreateRenderColorSurface(texture, width, height, samples, depth,
                                                                   dimension, colorFormat, flags);
    // Numbered without regard to the log, so that numbers follow the order of creation and not
    // that of first logged use.
    if (surface != nullptr)
        SurfaceNumber(surface);
    // A failed creation is logged as well, with -1 in place of the surface.
    if (GfxLogWriter* log = call.log)
        LogSurfaceCreation(*log, texture, {width, height, samples, depth, dimension, colorFormat}, flags,
                           surface);
    return surface;
}

RenderSurfaceBase* LoggingGfxDevice::CreateRenderDepthSurface(TextureID texture, int32_t width,
                                                              int32_t height, int32_t samples,
                                                              int32_t dimension, int32_t depthFormat,
                                                              uint32_t flags)
{
    GfxLogScope call(m_CallDepth, m_Log, GfxDeviceOp::CreateRenderDepthSurface);
    RenderSurfaceBase* surface =
        m_Inner->CreateRenderDepthSurface(texture, width, height, samples, dimension, depthFormat, flags);
    if (surface != nullptr)
        SurfaceNumber(surface);
    // Five values where the color form has six, as there is no depth argument here.
    // CreateSurfacePlatform builds the same two lists, so a surface logs alike whichever way it is
    // created; a change here must be made there too.
    if (GfxLogWriter* log = call.log)
        LogSurfaceCreation(*log, texture, {width, height, samples, dimension, depthFormat}, flags, surface);
    return surface;
}

void LoggingGfxDevice::DestroyRenderSurface(RenderSurfaceBase*& surface)
{
    GfxLogScope call(m_CallDepth, m_Log, GfxDeviceOp::DestroyRenderSurface);
    // The parameter is a reference to the caller's pointer, which the inner device may clear. Both
    // the logging and the map use it before the call.
    if (call.log != nullptr)
        LogSurface(surface);
    // Back-buffer surfaces stay in the map and so keep their number.
    if (surface != nullptr && surface->backBuffer == 0)
        m_Surfaces.erase(surface);
    m_Inner->DestroyRenderSurface(surface);
}

bool LoggingGfxDevice::CreateColorSurfacePlatform(RenderSurfaceBase* surface, int32_t colorFormat)
{
    return CreateSurfacePlatform(true, surface, colorFormat);
}

bool LoggingGfxDevice::CreateDepthSurfacePlatform(RenderSurfaceBase* surface, int32_t depthFormat)
{
    return CreateSurfacePlatform(false, surface, depthFormat);
}

// The platform steps come on their own from a render worker, after the
// client filled the record's description as the one-call creation does.
bool LoggingGfxDevice::CreateSurfacePlatform(bool color, RenderSurfaceBase* surface, int32_t format)
{
    GfxLogScope call(m_CallDepth, m_Log,
                     color ? GfxDeviceOp::CreateRenderColorSurface : GfxDeviceOp::CreateRenderDepthSurface);
    // Copied before the call, because the inner device may change the record while it creates the
    // surface. The log then shows what was asked for, as the one-call form does. The surface must
    // not be null.
    const RenderSurfaceBase asked = *surface;
    const bool created = color ? m_Inner->CreateColorSurfacePlatform(surface, format)
                               : m_Inner->CreateDepthSurfacePlatform(surface, format);
    // Numbered whether creation succeeded or not, since the record exists either way. The one-call
    // form has nothing to number when it fails.
    SurfaceNumber(surface);
    if (GfxLogWriter* log = call.log)
    {
        if (color)
            LogSurfaceCreation(*log, asked.textureID,
                               {asked.width, asked.height, asked.samples, asked.depth, asked.dim, format},
                               asked.flags, surface);
        else
            LogSurfaceCreation(*log, asked.textureID,
                               {asked.width, asked.height, asked.samples, asked.dim, format}, asked.flags,
                               surface);
    }
    return created;
}

// Logs the same operation as the one-call destruction, but keeps the map entry. The record itself
// stays allocated until DeallocRenderSurface, which drops it.
void LoggingGfxDevice::DestroyRenderSurfacePlatform(RenderSurfaceBase* surface)
{
    GfxLogScope call(m_CallDepth, m_Log, GfxDeviceOp::DestroyRenderSurface);
    if (call.log != nullptr)
        LogSurface(surface);
    m_Inner->DestroyRenderSurfacePlatform(surface);
}

// A record freed gives up its number: a later surface at the same address is another one.
void LoggingGfxDevice::DeallocRenderSurface(RenderSurfaceBase* surface)
{
    if (surface != nullptr && surface->backBuffer == 0)
        m_Surfaces.erase(surface);
    m_Inner->DeallocRenderSurface(surface);
}

// Shared by both ways of creating a surface so that their records match: texture, values, flags,
// surface. log has to be the writer m_Log points at, since LogTexture and LogSurface write there
// and the fields would otherwise end up in two logs.
void LoggingGfxDevice::LogSurfaceCreation(GfxLogWriter& log, TextureID texture,
                                          std::initializer_list<int32_t> values, uint32_t flags,
                                          const RenderSurfaceBase* surface)
{
    LogTexture(texture);
    for (int32_t value : values)
        log.Int(value);
    log.UInt(flags);
    LogSurface(surface);
}

// Numbers textures by their ID in order of first sight: IDs 7, 12 and 7 again give 0, 1 and 0. The
// size is read before the insertion. Entries stay after DeleteTexture, so an ID used again keeps
// its number.
uint32_t LoggingGfxDevice::TextureNumber(TextureID texture)
{
    const auto [found, added] = m_Textures.emplace(texture.m_ID, uint32_t(m_Textures.size()));
    return found->second;
}

// An invalid ID is written as the integer 0, where buffers and surfaces use -1. It cannot be
// mistaken for the first texture, which is an object field and prints as texture#0.
void LoggingGfxDevice::LogTexture(TextureID texture)
{
    if (!texture.IsValid())
        m_Log->Int(0);
    else
        m_Log->Object(GfxObjectKind::Texture, TextureNumber(texture));
}

void LoggingGfxDevice::UploadTexture2D(TextureID texture, int32_t dimension, const uint8_t* data,
                                       int32_t dataSize, int32_t width, int32_t height, int32_t format,
                                       int32_t mipCount, uint32_t uploadFlags, int32_t usageMode,
                                       int32_t colorSpace)
{
    GfxLogScope call(m_CallDepth, m_Log, GfxDeviceOp::UploadTexture2D);
    // An upload numbers its texture even when it is not logged.
    TextureNumber(texture);
    if (GfxLogWriter* log = call.log)
    {
        LogTexture(texture);
        log->Int(dimension);
        // Null data or a size of 0 or less is logged as size 0. Without the test, a negative
        // dataSize would turn into a huge size_t and the hash would run past the data.
        log->Payload(data, data != nullptr && dataSize > 0 ? size_t(dataSize) : 0);
        for (int32_t value : {width, height, format, mipCount})
            log->Int(value);
        log->UInt(uploadFlags);
        log->Int(usageMode);
        log->Int(colorSpace);
    }
    m_Inner->UploadTexture2D(texture, dimension, data, dataSize, width, height, format, mipCount, uploadFlags,
                             usageMode, colorSpace);
}

void LoggingGfxDevice::UploadTextureSubData2D(TextureID texture, const uint8_t* data, int32_t dataSize,
                                              int32_t mipLevel, int32_t x, int32_t y, int32_t width,
                                              int32_t height, int32_t format, int32_t colorSpace)
{
    GfxLogScope call(m_CallDepth, m_Log, GfxDeviceOp::UploadTextureSubData2D);
    // A partial upload numbers its texture only when it is logged, through LogTexture; the uploads
    // of whole textures do so every time.
    if (GfxLogWriter* log = call.log)
    {
        LogTexture(texture);
        log->Payload(data, data != nullptr && dataSize > 0 ? size_t(dataSize) : 0);
        for (int32_t value : {mipLevel, x, y, width, height, format, colorSpace})
            log->Int(value);
    }
    m_Inner->UploadTextureSubData2D(texture, data, dataSize, mipLevel, x, y, width, height, format,
                                    colorSpace);
}

void LoggingGfxDevice::UploadTextureCube(TextureID texture, const uint8_t* data, int32_t dataSize,
                                         int32_t faceDataSize, int32_t size, int32_t format, int32_t mipCount,
                                         uint32_t uploadFlags, int32_t colorSpace)
{
    GfxLogScope call(m_CallDepth, m_Log, GfxDeviceOp::UploadTextureCube);
    TextureNumber(texture);
    if (GfxLogWriter* log = call.log)
    {
        LogTexture(texture);
        log->Payload(data, data != nullptr && dataSize > 0 ? size_t(dataSize) : 0);
        for (int32_t value : {faceDataSize, size, format, mipCount})
            log->Int(value);
        log->UInt(uploadFlags);
        log->Int(colorSpace);
    }
    m_Inner->UploadTextureCube(texture, data, dataSize, faceDataSize, size, format, mipCount, uploadFlags,
                               colorSpace);
}

void LoggingGfxDevice::UploadTexture3D(TextureID texture, const uint8_t* data, int32_t dataSize,
                                       int32_t width, int32_t height, int32_t depth, int32_t format,
                                       int32_t mipCount, uint32_t uploadFlags)
{
    GfxLogScope call(m_CallDepth, m_Log, GfxDeviceOp::UploadTexture3D);
    TextureNumber(texture);
    if (GfxLogWriter* log = call.log)
    {
        LogTexture(texture);
        log->Payload(data, data != nullptr && dataSize > 0 ? size_t(dataSize) : 0);
        for (int32_t value : {width, height, depth, format, mipCount})
            log->Int(value);
        log->UInt(uploadFlags);
    }
    m_Inner->UploadTexture3D(texture, data, dataSize, width, height, depth, format, mipCount, uploadFlags);
}

void LoggingGfxDevice::DeleteTexture(TextureID texture)
{
    GfxLogScope call(m_CallDepth, m_Log, GfxDeviceOp::DeleteTexture);
    if (call.log != nullptr)
        LogTexture(texture);
    m_Inner->DeleteTexture(texture);
}

void LoggingGfxDevice::BeginFrame()
{
    GfxLogScope call(m_CallDepth, m_Log, GfxDeviceOp::BeginFrame);
    m_Inner->BeginFrame();
    // Asked of the inner device instead of set to true, so a frame it did not begin is not
    // reported as open here.
    SetInsideFrame(m_Inner->IsInsideFrame());
}

void LoggingGfxDevice::EndFrame()
{
    GfxLogScope call(m_CallDepth, m_Log, GfxDeviceOp::EndFrame);
    m_Inner->EndFrame();
    SetInsideFrame(m_Inner->IsInsideFrame());
    FollowStats();
}

void LoggingGfxDevice::PresentFrame()
{
    GfxLogScope call(m_CallDepth, m_Log, GfxDeviceOp::PresentFrame);
    m_Inner->PresentFrame();
    FollowStats();
}

DynamicVBO* LoggingGfxDevice::CreateDynamicVBO()
{
    // Built on this layer and not on the inner device, so the buffers and draws of dynamic
    // geometry pass through here, where they are numbered and can be logged.
    return OrvelNew<GenericDynamicVBO>(kMemGfxDevice, *this, 2u, 0x100000u, 0x10000u);
}

void LoggingGfxDevice::ResetDynamicVBOFrame(uint16_t frame)
{
    GfxLogScope call(m_CallDepth, m_Log, GfxDeviceOp::ResetDynamicVBOFrame);
    if (call.log != nullptr)
        call.log->UInt(frame);
    // The dynamic buffer the engine uses is this layer's (made through it).
    GfxDevice::ResetDynamicVBOFrame(frame);
}

bool LoggingGfxDevice::IsValidState()
{
    GfxLogScope call(m_CallDepth, m_Log, GfxDeviceOp::IsValidState);
    return m_Inner->IsValidState();
}

bool LoggingGfxDevice::HandleInvalidState()
{
    GfxLogScope call(m_CallDepth, m_Log, GfxDeviceOp::HandleInvalidState);
    const bool handled = m_Inner->HandleInvalidState();
    // Recovery may have reset values on the inner device, so they are copied again whatever it
    // returned.
    FollowInner();
    return handled;
}

void LoggingGfxDevice::Flush()
{
    GfxLogScope call(m_CallDepth, m_Log, GfxDeviceOp::Flush);
    m_Inner->Flush();
}

bool LoggingGfxDevice::ReadPixels(int32_t x, int32_t y, int32_t width, int32_t height, uint8_t* rgba)
{
    GfxLogScope call(m_CallDepth, m_Log, GfxDeviceOp::ReadPixels);
    // Only the rectangle asked for is logged; the pixels read and the result are not.
    // ReadbackImage adds the destination position and likewise leaves out the image.
    if (call.log != nullptr)
        LogRect(*call.log, {x, y, width, height});
    return m_Inner->ReadPixels(x, y, width, height, rgba);
}

bool LoggingGfxDevice::ReadbackImage(ImageReference& image, int32_t x, int32_t y, int32_t width,
                                     int32_t height, int32_t destX, int32_t destY)
{
    GfxLogScope call(m_CallDepth, m_Log, GfxDeviceOp::ReadbackImage);
    if (call.log != nullptr)
    {
        LogRect(*call.log, {x, y, width, height});
        call.log->Int(destX);
        call.log->Int(destY);
    }
    return m_Inner->ReadbackImage(image, x, y, width, height, destX, destY);
}

void LoggingGfxDevice::GrabIntoRenderTexture(RenderSurfaceBase* color, RenderSurfaceBase* depth, int32_t x,
                                             int32_t y, int32_t width, int32_t height)
{
    GfxLogScope call(m_CallDepth, m_Log, GfxDeviceOp::GrabIntoRenderTexture);
    if (call.log != nullptr)
    {
        // Color goes before depth, as in SetRenderTargets; for surfaces not seen before, this
        // order also decides their numbers.
        LogSurface(color);
        LogSurface(depth);
        LogRect(*call.log, {x, y, width, height});
    }
    m_Inner->GrabIntoRenderTexture(color, depth, x, y, width, height);
}

void LoggingGfxDevice::ResetFrameStats()
{
    GfxLogScope call(m_CallDepth, m_Log, GfxDeviceOp::ResetFrameStats);
    m_Inner->ResetFrameStats();
    FollowStats();
}

void LoggingGfxDevice::BeginStatsTiming()
{
    GfxLogScope call(m_CallDepth, m_Log, GfxDeviceOp::BeginStatsTiming);
    m_Inner->BeginStatsTiming();
    FollowStats();
}

void LoggingGfxDevice::EndStatsTiming()
{
    GfxLogScope call(m_CallDepth, m_Log, GfxDeviceOp::EndStatsTiming);
    m_Inner->EndStatsTiming();
    FollowStats();
}

void LoggingGfxDevice::SaveStats()
{
    m_Inner->SaveStats();
    // Saving writes no record. It changes the saved set and not the running figures, so that set
    // is what is copied here, while RestoreStats brings back the running ones and calls
    // FollowStats.
    m_SavedStats = m_Inner->GetSavedStats();
}

void LoggingGfxDevice::RestoreStats()
{
    m_Inner->RestoreStats();
    FollowStats();
}

void LoggingGfxDevice::SetGlobalDepthBias(float bias, float slopeBias)
{
    GfxLogScope call(m_CallDepth, m_Log, GfxDeviceOp::SetGlobalDepthBias);
    if (call.log != nullptr)
    {
        call.log->Float(bias);
        call.log->Float(slopeBias);
    }
    m_Inner->SetGlobalDepthBias(bias, slopeBias);
    // The qualifier selects the base's setter. Without it this method would call itself without
    // end.
    GfxDevice::SetGlobalDepthBias(m_Inner->GetGlobalDepthBias(), m_Inner->GetGlobalSlopeDepthBias());
}

void LoggingGfxDevice::SetStereoTarget(bool rightEye)
{
    GfxLogScope call(m_CallDepth, m_Log, GfxDeviceOp::SetStereoTarget);
    if (call.log != nullptr)
        call.log->Bool(rightEye);
    m_Inner->SetStereoTarget(rightEye);
}

int32_t LoggingGfxDevice::SetActiveDisplay(int32_t display)
{
    GfxLogScope call(m_CallDepth, m_Log, GfxDeviceOp::SetActiveDisplay);
    if (call.log != nullptr)
        call.log->Int(display);
    // The display asked for is logged, but the value returned by the inner device is not.
    return m_Inner->SetActiveDisplay(display);
}

void LoggingGfxDevice::ProcessAsyncResourceUploads(int32_t timeSliceMs, int32_t bufferSizeMB)
{
    GfxLogScope call(m_CallDepth, m_Log, GfxDeviceOp::ProcessAsyncResourceUploads);
    if (call.log != nullptr)
    {
        call.log->Int(timeSliceMs);
        call.log->Int(bufferSizeMB);
    }
    m_Inner->ProcessAsyncResourceUploads(timeSliceMs, bufferSizeMB);
}

void LoggingGfxDevice::CopyBuiltinParamValues(const GfxDevice& source)
{
    // The inner device copies from source, and this layer then copies from the inner device, so
    // both blocks hold the same values. No record is written.
    m_Inner->CopyBuiltinParamValues(source);
    m_BuiltinParams = m_Inner->GetBuiltinParamValues();
}

void LoggingGfxDevice::OnClientAttached(int32_t phase)
{
    // Forwarded without a record, and dropped when the inner device is not threadable.
    if (GfxThreadableDevice* threadable = Threadable())
        threadable->OnClientAttached(phase);
}

void LoggingGfxDevice::SetShadersThreadable(GpuProgram* const programs[kShaderStageCount],
                                            const GpuProgramParameters* const params[kShaderStageCount],
                                            const uint8_t* const paramsBuffer[kShaderStageCount])
{
    // Logged without the programs, as the recording device does.
    GfxLogScope call(m_CallDepth, m_Log, GfxDeviceOp::SetShadersThreadable);
    // Lent before the programs are set, so that the inner device works with the values last
    // written here. The record stands even if the inner device is not threadable and the call goes
    // no further.
    LendBuiltinParams();
    if (GfxThreadableDevice* threadable = Threadable())
        threadable->SetShadersThreadable(programs, params, paramsBuffer);
}

bool LoggingGfxDevice::Init(int32_t level)
{
    GfxLogScope call(m_CallDepth, m_Log, GfxDeviceOp::Init);
    if (call.log != nullptr)
        call.log->Int(level);
    GfxThreadableDevice* threadable = Threadable();
    // An inner device that is not threadable counts as not initialized; the && keeps the null
    // pointer from being used.
    const bool initialized = threadable != nullptr && threadable->Init(level);
    // The constructor copied these values before Init ran, and Init may have changed them, so they
    // are taken again even after a failure.
    FollowInner();
    return initialized;
}

uint32_t LoggingGfxDevice::GetCurrentContextValue()
{
    GfxThreadableDevice* threadable = Threadable();
    // 0 stands in when the inner device has no threadable interface to ask.
    return threadable != nullptr ? threadable->GetCurrentContextValue() : 0;
}

void LoggingGfxDevice::SetAntiAliasedLines(bool enable)
{
    // Without a threadable inner device the setting is dropped; no record is written in either
    // case.
    if (GfxThreadableDevice* threadable = Threadable())
        threadable->SetAntiAliasedLines(enable);
}
