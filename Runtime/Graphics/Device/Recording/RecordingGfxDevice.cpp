/*
 * Keeps buffers, textures and render surfaces in ordinary memory in place of a GPU and writes the
 * calls it receives, with their arguments, to an optional log. A typical override opens a
 * GfxLogScope on the shared call depth, writes its arguments if that scope has a log, then updates
 * the device's own state or hands the call to GfxDevice. The log names objects by numbers given
 * out at creation or first mention, not by pointers. Draws rasterise nothing: colour pixels change
 * through clears alone, which act on the targets last bound by SetRenderTargets, and ReadPixels
 * copies them back out.
 */
#include "Runtime/Graphics/Device/Recording/RecordingGfxDevice.h"
#include "Runtime/Graphics/Device/GpuProgram.h"

#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Graphics/Device/SubProgramDeleter.h"
#include "Runtime/Graphics/DeviceSupport/DynamicVBO.h"
#include "Runtime/Platform/iOS/ShellCallbacks.h"
#include "Runtime/Player/ScreenshotCapture.h"

#include <algorithm>
#include <cmath>

// The pixels behind a recorded surface: RGBA8 colour or float depth.
struct RecordingGfxDevice::SurfaceStorage
{
    // Both sizes are clamped to zero or more when the surface is created, so a product of the two
    // cannot go negative.
    int32_t width = 0;
    int32_t height = 0;
    // RGBA bytes a pixel. A clear only notes its colour (cleared): a target
    // cleared every frame and never read is not filled every frame; reading
    // fills it first.
    std::vector<uint8_t> color;
    // While this is set, the bytes in color are stale and clearPixel holds the true value of every
    // pixel. Code that reads or partly writes the pixels has to go through Color() first;
    // otherwise it sees old bytes, or has its own overwritten by the later fill.
    bool cleared = false;
    // Has meaning only while cleared is set.
    uint8_t clearPixel[4] = {};
    // One float a pixel, filled at once by a clear. A colour surface leaves this empty, as a depth
    // surface leaves color empty, and that emptiness is how the two kinds are told apart.
    std::vector<float> depth;

    // Not const, because the first read after a clear does the postponed fill. Further reads cost
    // nothing until the next clear.
    const std::vector<uint8_t>& Color()
    {
        if (cleared)
            FillColor();
        return color;
    }

private:
    void FillColor()
    {
        cleared = false;
        uint8_t* bytes = color.data();
        const size_t size = color.size();
        // Four equal channels let one memset do the whole fill. Transparent black (0, 0, 0, 0) and
        // opaque white (255, 255, 255, 255) take this path; opaque black (0, 0, 0, 255) does not
        // and goes through the loop below.
        if (clearPixel[0] == clearPixel[1] && clearPixel[1] == clearPixel[2] &&
            clearPixel[2] == clearPixel[3])
        {
            std::memset(bytes, clearPixel[0], size);
            return;
        }
        // The size is a multiple of 4, since color is allocated as width * height * 4, so the last
        // copy ends exactly at the end of the vector.
        for (size_t i = 0; i < size; i += 4)
            std::memcpy(bytes + i, clearPixel, 4);
    }
};

// The device's methods cast a GfxBuffer straight to this type without a check, so a buffer handed
// to them must have come from this device's CreateIndexBuffer or CreateVertexBuffer.
struct RecordingGfxDevice::RecordedBuffer : GfxBuffer
{
    RecordedBuffer(GfxBufferTarget target, uint32_t inNumber) : GfxBuffer(target), number(inNumber) {}
    // The buffer's name in the log, fixed for its lifetime.
    uint32_t number;
    std::vector<uint8_t> bytes;
    // Set by BeginBufferWrite and read by EndBufferWrite, which is not told the offset again.
    // There is one for each buffer, so a second begin before the end replaces the first one's
    // offset.
    uint32_t writeOffset = 0;
};

namespace
{
// The device's part of a surface record, after the base record.
struct RecordedSurface
{
    // Must stay the first member: AsRecorded turns a pointer to the base into a pointer to the
    // whole record, which works only while both start at the same address.
    RenderSurfaceBase base;
    // Colour and depth surfaces draw their numbers from the same counter, so no two surfaces share
    // one.
    uint32_t number;
    // Points to the SurfaceStorage that belongs to this surface. StorageOf casts it back, and
    // DestroyRenderSurfacePlatform frees it and sets it to null.
    void* storage;
};

// Valid only for records allocated with at least RenderSurfaceStructSize bytes; in a bare
// RenderSurfaceBase, number and storage would lie past the end. It also drops const, so const
// callers such as StorageOf can reach the storage.
RecordedSurface* AsRecorded(const RenderSurfaceBase* surface)
{
    return reinterpret_cast<RecordedSurface*>(const_cast<RenderSurfaceBase*>(surface));
}

// Clamps to 0..1 before scaling, so -0.2 gives 0 and 1.7 gives 255 instead of wrapping round in
// the byte. Halves round away from zero: 0.5 becomes 127.5 and then 128.
uint8_t ToByte(float value)
{
    const float clamped = value < 0.0f ? 0.0f : (value > 1.0f ? 1.0f : value);
    return uint8_t(std::lround(clamped * 255.0f));
}

void LogMatrix(GfxLogWriter& log, const Matrix4x4f& matrix)
{
    log.Floats(matrix.m_Data, 16);
}

void LogRect(GfxLogWriter& log, const GfxRect& rect)
{
    log.Int(rect.x);
    log.Int(rect.y);
    log.Int(rect.width);
    log.Int(rect.height);
}

// GetBufferBytes returns a reference, so its answer for a null buffer has to be an object that
// outlives the call.
const std::vector<uint8_t> kNoBytes;

// Compares every colour slot, including those past colorCount, so two setups that differ only in
// an unused slot count as different. The flags are left out, because they say how to bind and not
// what is bound.
bool SameTargets(const RenderTargetSetup& a, const RenderTargetSetup& b)
{
    if (a.colorCount != b.colorCount || a.depth != b.depth || a.mipLevel != b.mipLevel ||
        a.cubemapFace != b.cubemapFace)
        return false;
    for (int32_t i = 0; i < kMaxSupportedRenderTargets; ++i)
    {
        if (a.color[i] != b.color[i])
            return false;
    }
    return true;
}
} // namespace

// Returns one object for each distinct descriptor, so equal descriptors share a pointer and a
// number. Callers keep these pointers, as SetBlendState does in m_Blend, so objects must be a
// container that does not move its elements when it grows.
template <typename Descriptor, typename Object>
Object* RecordingGfxDevice::StateCache<Descriptor, Object>::Find(const Descriptor& descriptor)
{
    const auto found = numbers.find(descriptor);
    if (found != numbers.end())
        return &objects[found->second].object;
    // Taken before the push, so the number is also the index the new object will have: with three
    // objects stored, the next one gets number 3 and lands at index 3. The lookup above depends on
    // the two staying equal, so objects must not be removed or reordered.
    const uint32_t number = uint32_t(objects.size());
    numbers.emplace(descriptor, number);
    // The number is stored beside the object, so that NumberOf can find it from the object's
    // pointer alone, without the descriptor.
    objects.push_back(Numbered{Object{descriptor}, number});
    return &objects.back().object;
}

namespace
{
// Cache cannot be deduced from the arguments and is named by the caller, as it supplies the
// NumberOf that fits the object. A null state is written as -1, which cannot be mistaken for a
// number, as those start at 0.
template <typename Cache, typename Object>
void LogState(GfxLogWriter* log, GfxObjectKind kind, const Object* object)
{
    if (log == nullptr)
        return;
    if (object == nullptr)
        log->Int(-1);
    else
        log->Object(kind, Cache::NumberOf(object));
}
} // namespace

// Builds the two back buffer surfaces by hand and binds them, so that Clear and ReadPixels work
// before the first SetRenderTargets.
RecordingGfxDevice::RecordingGfxDevice(const Options& options) : m_Log(options.log)
{
    SetRenderer(options.renderer);
    SetThreadable(true);
    m_BackBufferColor = AllocRenderSurface(true);
    m_BackBufferDepth = AllocRenderSurface(false);
    for (RenderSurfaceBase* surface : {m_BackBufferColor, m_BackBufferDepth})
    {
        // The size has to be in the record before the Create...SurfacePlatform calls below, which
        // allocate the pixels from it.
        surface->width = options.width;
        surface->height = options.height;
        // Marks the surface so that DestroyRenderSurface does not unbind it from the current
        // targets.
        surface->backBuffer = 1;
    }
    CreateColorSurfacePlatform(m_BackBufferColor, 0);
    CreateDepthSurfacePlatform(m_BackBufferDepth, 0);
    // Written directly instead of through SetRenderTargets, so that the first binding is neither
    // logged nor counted as a render target change.
    m_Targets.color[0] = m_BackBufferColor;
    m_Targets.depth = m_BackBufferDepth;
    m_Targets.colorCount = 1;
    m_Viewport = {0, 0, options.width, options.height};
}

RecordingGfxDevice::~RecordingGfxDevice()
{
    // Teardown runs through the same methods as normal use, DeleteBuffer among them. Without a
    // log, none of it is recorded as if a client had called it.
    m_Log = nullptr;
    // Their buffers go through this device's DeleteBuffer, so before the base's destructor.
    ReleaseImmediateMode();
    ReleaseDynamicVBO();
    DestroyCommonResources();
    for (GfxBufferTarget target : {kGfxBufferIndex, kGfxBufferVertex})
    {
        // The loop ends because DeleteBuffer unlinks the buffer it is given, so each pass finds
        // the next one at the head of the list. This frees whatever buffers clients did not delete
        // themselves.
        while (GfxBuffer* buffer = GetBufferList(target))
            DeleteBuffer(buffer);
    }
    for (RenderSurfaceBase* surface : {m_BackBufferColor, m_BackBufferDepth})
    {
        // The pixels go first, because the only pointer to them is inside the record that the next
        // line frees.
        DestroyRenderSurfacePlatform(surface);
        DeallocRenderSurface(surface);
    }
}

void RecordingGfxDevice::InvalidateState()
{
    GfxLogScope call(m_CallDepth, m_Log, GfxDeviceOp::InvalidateState);
    GfxDevice::InvalidateState();
}

// Clears the whole of each bound target; neither the viewport nor the scissor rectangle limits it.
// The stencil value goes only to the log, since surfaces store no stencil.
void RecordingGfxDevice::Clear(int32_t clearFlags, const ColorRGBAf& color, float depth, int32_t stencil)
{
    GfxLogScope call(m_CallDepth, m_Log, GfxDeviceOp::Clear);
    if (GfxLogWriter* log = call.log)
    {
        log->Int(clearFlags);
        for (float channel : {color.r, color.g, color.b, color.a})
            log->Float(channel);
        log->Float(depth);
        log->Int(stencil);
    }
    // colorCount comes from the caller's setup unchecked, so the loop is also bounded by the size
    // of the array. Empty slots need no test here, as FillSurface ignores a null surface.
    for (int32_t i = 0; i < m_Targets.colorCount && i < kMaxSupportedRenderTargets; ++i)
        FillSurface(m_Targets.color[i], clearFlags & kGfxClearColor, color, depth);
    // Each call passes on just the flag that fits its kind of target, so a colour flag never
    // reaches the depth surface or a depth flag a colour one.
    FillSurface(m_Targets.depth, clearFlags & kGfxClearDepth, color, depth);
}

void RecordingGfxDevice::SetInvertProjectionMatrix(bool enable)
{
    GfxLogScope call(m_CallDepth, m_Log, GfxDeviceOp::SetInvertProjectionMatrix);
    if (call.log != nullptr)
        call.log->Bool(enable);
    GfxDevice::SetInvertProjectionMatrix(enable);
}

// Shared body of the four Create...State methods. The lookup comes before the logging because the
// record ends with the object's number. A repeated descriptor is logged again with the same
// number, so the log shows each request while the cache holds one object.
template <typename Descriptor, typename Object>
Object* RecordingGfxDevice::CreateState(GfxDeviceOp op, GfxObjectKind kind,
                                        StateCache<Descriptor, Object>& cache, const Descriptor& state)
{
    GfxLogScope call(m_CallDepth, m_Log, op);
    Object* object = cache.Find(state);
    if (call.log != nullptr)
    {
        // The descriptor is logged as its raw bytes, so a change to the layout of a state struct
        // changes the log as well.
        call.log->Payload(&state, sizeof(state));
        call.log->Object(kind, StateCache<Descriptor, Object>::NumberOf(object));
    }
    return object;
}

DeviceBlendState* RecordingGfxDevice::CreateBlendState(const GfxBlendState& state)
{
    return CreateState(GfxDeviceOp::CreateBlendState, GfxObjectKind::BlendState, m_BlendStates, state);
}

DeviceDepthState* RecordingGfxDevice::CreateDepthState(const GfxDepthState& state)
{
    return CreateState(GfxDeviceOp::CreateDepthState, GfxObjectKind::DepthState, m_DepthStates, state);
}

DeviceStencilState* RecordingGfxDevice::CreateStencilState(const GfxStencilState& state)
{
    return CreateState(GfxDeviceOp::CreateStencilState, GfxObjectKind::StencilState, m_StencilStates, state);
}

DeviceRasterState* RecordingGfxDevice::CreateRasterState(const GfxRasterState& state)
{
    return CreateState(GfxDeviceOp::CreateRasterState, GfxObjectKind::RasterState, m_RasterStates, state);
}

// Keeps the pointer without owning it; the object belongs to the cache. Binding the state that is
// already bound is logged like any other call, and null is accepted and logged as -1. The raster,
// depth and stencil setters work the same way.
void RecordingGfxDevice::SetBlendState(const DeviceBlendState* state)
{
    GfxLogScope call(m_CallDepth, m_Log, GfxDeviceOp::SetBlendState);
    LogState<decltype(m_BlendStates)>(call.log, GfxObjectKind::BlendState, state);
    m_Blend = state;
}

void RecordingGfxDevice::SetRasterState(const DeviceRasterState* state)
{
    GfxLogScope call(m_CallDepth, m_Log, GfxDeviceOp::SetRasterState);
    LogState<decltype(m_RasterStates)>(call.log, GfxObjectKind::RasterState, state);
    m_Raster = state;
}

void RecordingGfxDevice::SetDepthState(const DeviceDepthState* state)
{
    GfxLogScope call(m_CallDepth, m_Log, GfxDeviceOp::SetDepthState);
    LogState<decltype(m_DepthStates)>(call.log, GfxObjectKind::DepthState, state);
    m_Depth = state;
}

void RecordingGfxDevice::SetStencilState(const DeviceStencilState* state, int32_t stencilRef)
{
    GfxLogScope call(m_CallDepth, m_Log, GfxDeviceOp::SetStencilState);
    LogState<decltype(m_StencilStates)>(call.log, GfxObjectKind::StencilState, state);
    if (call.log != nullptr)
        call.log->Int(stencilRef);
    m_Stencil = state;
    // Kept apart from the state object, so one cached stencil state can be bound with different
    // reference values.
    m_StencilRefBound = stencilRef;
}

void RecordingGfxDevice::SetSRGBWrite(bool enable)
{
    GfxLogScope call(m_CallDepth, m_Log, GfxDeviceOp::SetSRGBWrite);
    if (call.log != nullptr)
        call.log->Bool(enable);
    m_SRGBWrite = enable;
}

// A query, but it is logged too, so the log holds the client's reads of this state as well as its
// writes.
bool RecordingGfxDevice::GetSRGBWrite()
{
    GfxLogScope call(m_CallDepth, m_Log, GfxDeviceOp::GetSRGBWrite);
    return m_SRGBWrite;
}

void RecordingGfxDevice::SetUserBackfaceMode(bool enable)
{
    GfxLogScope call(m_CallDepth, m_Log, GfxDeviceOp::SetUserBackfaceMode);
    if (call.log != nullptr)
        call.log->Bool(enable);
    StoreUserBackfaceMode(enable);
}

void RecordingGfxDevice::SetForceCullMode(int32_t cullMode)
{
    GfxLogScope call(m_CallDepth, m_Log, GfxDeviceOp::SetForceCullMode);
    if (call.log != nullptr)
        call.log->Int(cullMode);
    StoreForceCullMode(cullMode);
    // Binds the current raster state again after the cull override has changed. The pointer is the
    // one already held, possibly null, so m_Raster itself does not change.
    SetRasterState(m_Raster);
}

void RecordingGfxDevice::SetWireframe(bool enable)
{
    GfxLogScope call(m_CallDepth, m_Log, GfxDeviceOp::SetWireframe);
    if (call.log != nullptr)
        call.log->Bool(enable);
    m_Wireframe = enable;
}

void RecordingGfxDevice::SetWorldMatrix(const Matrix4x4f& matrix)
{
    GfxLogScope call(m_CallDepth, m_Log, GfxDeviceOp::SetWorldMatrix);
    if (call.log != nullptr)
        LogMatrix(*call.log, matrix);
    m_World = matrix;
    // The product with the view is not computed here but on the next GetWorldViewMatrix, so
    // setting many world matrices without reading the result costs no multiplications.
    m_WorldViewDirty = true;
}

// The combined view-projection matrix is rebuilt here and not in SetProjectionMatrix. The
// projection therefore has to be set before the view for the product to include it.
void RecordingGfxDevice::SetViewMatrix(const Matrix4x4f& matrix)
{
    GfxLogScope call(m_CallDepth, m_Log, GfxDeviceOp::SetViewMatrix);
    if (call.log != nullptr)
        LogMatrix(*call.log, matrix);
    m_View = matrix;
    m_BuiltinParams.SetMatrix(kShaderMatView, matrix);
    Matrix4x4f viewProjection;
    // Projection times view, with the projection taken from the builtin parameters, where
    // SetProjectionMatrix leaves it unadjusted.
    MultiplyMatrices4x4(m_BuiltinParams.GetMatrix(kShaderMatProj), matrix, viewProjection);
    m_BuiltinParams.SetMatrix(kShaderMatViewProj, viewProjection);
    m_WorldViewDirty = true;
}

void RecordingGfxDevice::SetProjectionMatrix(const Matrix4x4f& matrix)
{
    GfxLogScope call(m_CallDepth, m_Log, GfxDeviceOp::SetProjectionMatrix);
    if (call.log != nullptr)
        LogMatrix(*call.log, matrix);
    m_Projection = matrix;
    m_BuiltinParams.SetMatrix(kShaderMatProj, matrix);
    // The adjustment below works in place, so it gets a copy of its own; m_Projection and the
    // shader parameter keep the matrix as the caller gave it. The invert flag is read at this
    // moment, so it should be set before the projection.
    m_DeviceProjection = matrix;
    CalculateDeviceProjectionMatrix(m_DeviceProjection, true, GetInvertProjectionMatrix());
}

// Computes view times world only if either has changed since the last read. It is const for
// callers but updates the cached product and its dirty flag. The reference is to that cached
// member, so its contents change with a later recomputation; copy the matrix to keep it. The call
// is not logged.
const Matrix4x4f& RecordingGfxDevice::GetWorldViewMatrix() const
{
    if (m_WorldViewDirty)
    {
        MultiplyMatrices4x4(m_View, m_World, m_WorldView);
        m_WorldViewDirty = false;
    }
    return m_WorldView;
}

void RecordingGfxDevice::SetLODFade(float fade)
{
    GfxLogScope call(m_CallDepth, m_Log, GfxDeviceOp::SetLODFade);
    if (call.log != nullptr)
        call.log->Float(fade);
    GfxDevice::SetLODFade(fade);
}

void RecordingGfxDevice::SetOddNegativeScale(bool negative)
{
    GfxLogScope call(m_CallDepth, m_Log, GfxDeviceOp::SetOddNegativeScale);
    if (call.log != nullptr)
        call.log->Bool(negative);
    m_OddNegativeScale = negative;
}

void RecordingGfxDevice::SetViewport(const GfxRect& rect)
{
    GfxLogScope call(m_CallDepth, m_Log, GfxDeviceOp::SetViewport);
    if (call.log != nullptr)
        LogRect(*call.log, rect);
    m_Viewport = rect;
}

void RecordingGfxDevice::SetScissorRect(const GfxRect& rect)
{
    GfxLogScope call(m_CallDepth, m_Log, GfxDeviceOp::SetScissorRect);
    if (call.log != nullptr)
        LogRect(*call.log, rect);
    // The rectangle outlives DisableScissor, which clears just the flag, so m_Scissor means
    // something only while m_ScissorEnabled is true.
    m_Scissor = rect;
    m_ScissorEnabled = true;
}

void RecordingGfxDevice::DisableScissor()
{
    GfxLogScope call(m_CallDepth, m_Log, GfxDeviceOp::DisableScissor);
    m_ScissorEnabled = false;
}

// Bindings are not remembered; they exist only in the log, so without one there is nothing to do.
void RecordingGfxDevice::SetTextures(int32_t shaderStage, int32_t count, const GfxTextureBinding* textures)
{
    GfxLogScope call(m_CallDepth, m_Log, GfxDeviceOp::SetTextures);
    if (call.log == nullptr)
        return;
    call.log->Int(shaderStage);
    // The count is logged as passed, even when textures is null and no entries follow it.
    call.log->Int(count);
    for (int32_t i = 0; textures != nullptr && i < count; ++i)
    {
        call.log->Int(textures[i].textureUnit);
        call.log->Int(textures[i].samplerBinding);
        LogTexture(textures[i].texture);
    }
}

// Sampler settings have no effect on the stored bytes, so they too go only to the log.
void RecordingGfxDevice::SetTextureParams(TextureID texture, int32_t dimension, int32_t filter, int32_t wrap,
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
}

void RecordingGfxDevice::SetShaderProperties(const ShaderPropertySheet&)
{
    // Property sheets have no engine type yet; the call is logged without its values.
    GfxLogScope call(m_CallDepth, m_Log, GfxDeviceOp::SetShaderProperties);
}

void RecordingGfxDevice::DestroySubProgram(Vesperine::SubProgram* subProgram)
{
    GfxLogScope call(m_CallDepth, m_Log, GfxDeviceOp::DestroySubProgram);
    DeleteDeviceSubProgram(subProgram);
}

// The base call comes before the logging because the record says whether a program was made. The
// source is not logged, only the type and that result.
GpuProgram* RecordingGfxDevice::CreateGpuProgram(int32_t programType, const void* source,
                                                 GpuProgramCreationRecord& record)
{
    GfxLogScope call(m_CallDepth, m_Log, GfxDeviceOp::CreateGpuProgram);
    GpuProgram* program = GfxDevice::CreateGpuProgram(programType, source, record);
    if (call.log != nullptr)
    {
        call.log->Int(programType);
        call.log->Bool(program != nullptr);
    }
    return program;
}

void RecordingGfxDevice::DestroyGpuProgram(GpuProgram* program)
{
    GfxLogScope call(m_CallDepth, m_Log, GfxDeviceOp::DestroyGpuProgram);
    if (call.log != nullptr)
        call.log->Bool(program != nullptr);
    GfxDevice::DestroyGpuProgram(program);
}

GfxBuffer* RecordingGfxDevice::CreateIndexBuffer()
{
    GfxLogScope call(m_CallDepth, m_Log, GfxDeviceOp::CreateIndexBuffer);
    // Index and vertex buffers share one counter, and it never goes back, so the number of a
    // deleted buffer is not given to a new one and a number in the log means one buffer
    // throughout.
    auto* buffer = OrvelNew<RecordedBuffer>(kMemGfxDevice, kGfxBufferIndex, m_BufferCount++);
    if (buffer == nullptr)
        return nullptr;
    // Puts the buffer on the list for its target, which the destructor walks to free buffers that
    // are still alive.
    LinkBuffer(buffer);
    if (call.log != nullptr)
        call.log->Object(GfxObjectKind::Buffer, buffer->number);
    return buffer;
}

GfxBuffer* RecordingGfxDevice::CreateVertexBuffer()
{
    GfxLogScope call(m_CallDepth, m_Log, GfxDeviceOp::CreateVertexBuffer);
    // Takes its number from the same counter as index buffers: an index buffer numbered 4 followed
    // by a vertex buffer gives the latter 5.
    auto* buffer = OrvelNew<RecordedBuffer>(kMemGfxDevice, kGfxBufferVertex, m_BufferCount++);
    if (buffer == nullptr)
        return nullptr;
    LinkBuffer(buffer);
    if (call.log != nullptr)
        call.log->Object(GfxObjectKind::Buffer, buffer->number);
    return buffer;
}

// Replaces the whole buffer and sets its size, larger or smaller. This may move the storage, so a
// pointer from an earlier BeginBufferWrite must not be used afterwards.
void RecordingGfxDevice::UpdateBuffer(GfxBuffer* buffer, int32_t usage, int32_t mode, uint32_t size,
                                      const void* data, uint32_t flags)
{
    GfxLogScope call(m_CallDepth, m_Log, GfxDeviceOp::UpdateBuffer);
    auto* recorded = static_cast<RecordedBuffer*>(buffer);
    if (GfxLogWriter* log = call.log)
    {
        if (recorded != nullptr)
            log->Object(GfxObjectKind::Buffer, recorded->number);
        else
            log->Int(-1);
        log->Int(usage);
        log->Int(mode);
        log->Payload(data, size);
        log->UInt(flags);
    }
    if (recorded == nullptr)
        return;
    // The storage is kept from update to update. New contents are copied in
    // directly; without any, what the buffer held stays and only bytes past
    // its old size start at zero (a device leaves them undefined).
    std::vector<uint8_t>& bytes = recorded->bytes;
    // data must not point into this buffer's own bytes, since assign does not allow a source range
    // inside the vector it replaces.
    if (data != nullptr)
        bytes.assign(static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + size);
    else
        bytes.resize(size);
    // Keeps the size held by the base class in step with the vector.
    recorded->SetBufferSize(size);
}

// Hands out a pointer straight into the stored bytes, so the caller's writes take effect as they
// are made. It stays valid until the buffer is next updated or deleted. A refused write returns
// null but is still logged.
void* RecordingGfxDevice::BeginBufferWrite(GfxBuffer* buffer, uint32_t offset, uint32_t size)
{
    GfxLogScope call(m_CallDepth, m_Log, GfxDeviceOp::BeginBufferWrite);
    auto* recorded = static_cast<RecordedBuffer*>(buffer);
    if (GfxLogWriter* log = call.log)
    {
        if (recorded != nullptr)
            log->Object(GfxObjectKind::Buffer, recorded->number);
        else
            log->Int(-1);
        log->UInt(offset);
        log->UInt(size);
    }
    // The sum is made in 64 bits because 32 could wrap: offset 0xFFFFFFF0 plus size 0x20 would
    // become 0x10 and pass. A range that ends exactly at the end of the buffer is accepted; one
    // byte more is refused whole, not shortened.
    if (recorded == nullptr || uint64_t(offset) + size > recorded->bytes.size())
        return nullptr;
    recorded->writeOffset = offset;
    return recorded->bytes.data() + offset;
}

// Moves no data, as the writes went directly into the buffer. Its work is to log the bytes
// written, which are not known until now, so without a log it does nothing.
void RecordingGfxDevice::EndBufferWrite(GfxBuffer* buffer, uint32_t bytesWritten)
{
    GfxLogScope call(m_CallDepth, m_Log, GfxDeviceOp::EndBufferWrite);
    auto* recorded = static_cast<RecordedBuffer*>(buffer);
    if (call.log == nullptr)
        return;
    if (recorded == nullptr)
    {
        call.log->Int(-1);
        return;
    }
    call.log->Object(GfxObjectKind::Buffer, recorded->number);
    // Counts the bytes from the write offset to the end. The inner min keeps the unsigned
    // subtraction from wrapping if the buffer has become shorter than the offset since the write
    // began; the result is then 0.
    const size_t available =
        recorded->bytes.size() - std::min<size_t>(recorded->writeOffset, recorded->bytes.size());
    // Cuts a count that is too large down to what the buffer holds: with 256 bytes, an offset of
    // 200 and 100 reported as written, 56 are logged.
    const size_t written = std::min<size_t>(bytesWritten, available);
    call.log->Payload(recorded->bytes.data() + recorded->writeOffset, written);
}

void RecordingGfxDevice::DeleteBuffer(GfxBuffer* buffer)
{
    GfxLogScope call(m_CallDepth, m_Log, GfxDeviceOp::DeleteBuffer);
    auto* recorded = static_cast<RecordedBuffer*>(buffer);
    if (recorded == nullptr)
        return;
    if (call.log != nullptr)
        call.log->Object(GfxObjectKind::Buffer, recorded->number);
    // The buffer has to leave its list before it is freed, or the list would keep a dangling entry
    // that the destructor would later try to delete. The number was logged above, while the buffer
    // still existed.
    UnlinkBuffer(recorded);
    OrvelDelete(recorded, kMemGfxDevice);
}

// Draws nothing. It adds to the frame statistics and logs the buffers, strides and ranges. The
// vertex declaration and the channel assignments are neither used nor logged.
void RecordingGfxDevice::DrawBuffers(GfxBuffer* indexBuffer, const GfxVertexStream* streams,
                                     int32_t streamCount, const DrawBuffersRange* ranges, int32_t rangeCount,
                                     VertexDeclaration*, const ChannelAssigns*)
{
    GfxLogScope call(m_CallDepth, m_Log, GfxDeviceOp::DrawBuffers);
    GfxLogWriter* log = call.log;
    // Runs before the test for a log, so the statistics come out the same whether or not calls are
    // being recorded.
    for (int32_t i = 0; ranges != nullptr && i < rangeCount; ++i)
    {
        // Primitives are counted from indices when there is an index buffer and from vertices
        // otherwise. A quad drawn with 6 indices over 4 vertices passes 6 to DrawPrimitiveCount,
        // while the vertex statistic grows by 4.
        const uint32_t count = indexBuffer != nullptr ? ranges[i].indexCount : ranges[i].vertexCount;
        AddDrawCallStats(DrawPrimitiveCount(ranges[i].topology, count), int32_t(ranges[i].vertexCount), 1);
    }
    if (log == nullptr)
        return;
    if (indexBuffer != nullptr)
        log->Object(GfxObjectKind::Buffer, static_cast<RecordedBuffer*>(indexBuffer)->number);
    else
        log->Int(-1);
    log->Int(streamCount);
    for (int32_t i = 0; streams != nullptr && i < streamCount; ++i)
    {
        if (streams[i].buffer != nullptr)
            log->Object(GfxObjectKind::Buffer, static_cast<RecordedBuffer*>(streams[i].buffer)->number);
        else
            log->Int(-1);
        log->UInt(streams[i].stride);
    }
    log->Int(rangeCount);
    // The test for a positive count also protects the size: a negative count converted to size_t
    // would become enormous.
    if (ranges != nullptr && rangeCount > 0)
        log->Payload(ranges, sizeof(DrawBuffersRange) * size_t(rangeCount));
}

void RecordingGfxDevice::EndAllGeometryJobs()
{
    // The jobs' buffer writes end first, each logged as any geometry job's
    // end is, as a threaded client ends its jobs before it passes the call on.
    GfxDevice::EndAllGeometryJobs();
    GfxLogScope call(m_CallDepth, m_Log, GfxDeviceOp::EndAllGeometryJobs);
}

// Each call is logged, but a setup equal to the current one is not counted as a change unless the
// caller forces the bind. The statistic thus counts real switches, while the log shows all
// requests.
void RecordingGfxDevice::SetRenderTargets(const RenderTargetSetup& setup)
{
    GfxLogScope call(m_CallDepth, m_Log, GfxDeviceOp::SetRenderTargets);
    if (GfxLogWriter* log = call.log)
    {
        log->Int(setup.colorCount);
        for (int32_t i = 0; i < setup.colorCount && i < kMaxSupportedRenderTargets; ++i)
            LogSurface(setup.color[i]);
        LogSurface(setup.depth);
        log->Int(setup.mipLevel);
        log->Int(setup.cubemapFace);
        log->UInt(setup.flags);
    }
    // An early return leaves the stored flags as they were, since those do not take part in the
    // comparison.
    if ((setup.flags & kRenderTargetForceBind) == 0 && SameTargets(setup, m_Targets))
        return;
    m_Targets = setup;
    m_Stats.AddRenderTargetChange();
}

RenderSurfaceBase* RecordingGfxDevice::CreateRenderColorSurface(TextureID texture, int32_t width,
                                                                int32_t height, int32_t samples,
                                                                int32_t depth, int32_t dimension,
                                                                int32_t colorFormat, uint32_t flags)
{
    GfxLogScope call(m_CallDepth, m_Log, GfxDeviceOp::CreateRenderColorSurface);
    // The surface has to exist before the record can end with its number. The arguments are
    // therefore logged after the base call, and a null result is written as -1.
    RenderSurfaceBase* surface = GfxDevice::CreateRenderColorSurface(texture, width, height, samples, depth,
                                                                     dimension, colorFormat, flags);
    if (GfxLogWriter* log = call.log)
    {
        LogTexture(texture);
        for (int32_t value : {width, height, samples, depth, dimension, colorFormat})
            log->Int(value);
        log->UInt(flags);
        LogSurface(surface);
    }
    return surface;
}

RenderSurfaceBase* RecordingGfxDevice::CreateRenderDepthSurface(TextureID texture, int32_t width,
                                                                int32_t height, int32_t samples,
                                                                int32_t dimension, int32_t depthFormat,
                                                                uint32_t flags)
{
    GfxLogScope call(m_CallDepth, m_Log, GfxDeviceOp::CreateRenderDepthSurface);
    RenderSurfaceBase* surface =
        GfxDevice::CreateRenderDepthSurface(texture, width, height, samples, dimension, depthFormat, flags);
    if (GfxLogWriter* log = call.log)
    {
        LogTexture(texture);
        for (int32_t value : {width, height, samples, dimension, depthFormat})
            log->Int(value);
        log->UInt(flags);
        LogSurface(surface);
    }
    return surface;
}

// Logs the surface while its record can still be read, then removes it from the current targets
// before the base class destroys it, so that a later Clear or ReadPixels does not follow a
// dangling pointer.
void RecordingGfxDevice::DestroyRenderSurface(RenderSurfaceBase*& surface)
{
    GfxLogScope call(m_CallDepth, m_Log, GfxDeviceOp::DestroyRenderSurface);
    if (call.log != nullptr)
        LogSurface(surface);
    for (RenderSurfaceBase*& bound : m_Targets.color)
    {
        // A freed slot becomes null and colorCount stays the same, which the users of m_Targets
        // allow for. Back buffers are left bound.
        if (bound == surface && surface != nullptr && surface->backBuffer == 0)
            bound = nullptr;
    }
    if (m_Targets.depth == surface && surface != nullptr && surface->backBuffer == 0)
        m_Targets.depth = nullptr;
    GfxDevice::DestroyRenderSurface(surface);
}

// An index outside the array gives null. Inside it the slot is returned as it is, even at or past
// colorCount.
RenderSurfaceBase* RecordingGfxDevice::GetActiveRenderColorSurface(int32_t index) const
{
    return index >= 0 && index < kMaxSupportedRenderTargets ? m_Targets.color[index] : nullptr;
}

// Colour and depth surfaces use the same record, so the argument does not matter. A record must be
// this large for AsRecorded to reach the fields after the base.
int32_t RecordingGfxDevice::RenderSurfaceStructSize(bool) const
{
    return int32_t(sizeof(RecordedSurface));
}

// Allocates the pixels and attaches them to the record. If that fails it returns false before
// touching the record or using up a number.
bool RecordingGfxDevice::CreateColorSurfacePlatform(RenderSurfaceBase* surface, int32_t)
{
    auto* storage = OrvelNew<SurfaceStorage>(kMemGfxDevice);
    if (storage == nullptr)
        return false;
    storage->width = surface->width > 0 ? surface->width : 0;
    storage->height = surface->height > 0 ? surface->height : 0;
    // Four bytes a pixel, all zero at first: a 4 by 2 surface gets 32 bytes. The factors are
    // widened to size_t because the product can pass the range of int32_t, as 32768 * 32768 * 4
    // does. A surface with no area ends up with an empty vector, which ReadPixels refuses and
    // FillSurface skips.
    storage->color.assign(size_t(storage->width) * size_t(storage->height) * 4, 0);
    AsRecorded(surface)->storage = storage;
    AsRecorded(surface)->number = m_SurfaceCount++;
    return true;
}

bool RecordingGfxDevice::CreateDepthSurfacePlatform(RenderSurfaceBase* surface, int32_t)
{
    auto* storage = OrvelNew<SurfaceStorage>(kMemGfxDevice);
    if (storage == nullptr)
        return false;
    storage->width = surface->width > 0 ? surface->width : 0;
    storage->height = surface->height > 0 ? surface->height : 0;
    // Starts at 1.0, the value OpenGL clears depth to by default. color stays empty, so a colour
    // clear or a ReadPixels aimed at this surface finds no pixels.
    storage->depth.assign(size_t(storage->width) * size_t(storage->height), 1.0f);
    AsRecorded(surface)->storage = storage;
    AsRecorded(surface)->number = m_SurfaceCount++;
    return true;
}

void RecordingGfxDevice::DestroyRenderSurfacePlatform(RenderSurfaceBase* surface)
{
    OrvelDelete(StorageOf(surface), kMemGfxDevice);
    // With the pointer gone, StorageOf gives null for this surface and FillSurface and ReadPixels
    // treat it as having no pixels, where a stale pointer would lead them into freed memory.
    AsRecorded(surface)->storage = nullptr;
}

// Stores the data exactly as passed, without decoding the format. The mip count, flags and colour
// space are not stored, only logged.
void RecordingGfxDevice::UploadTexture2D(TextureID texture, int32_t dimension, const uint8_t* data,
                                         int32_t dataSize, int32_t width, int32_t height, int32_t format,
                                         int32_t mipCount, uint32_t uploadFlags, int32_t usageMode,
                                         int32_t colorSpace)
{
    GfxLogScope call(m_CallDepth, m_Log, GfxDeviceOp::UploadTexture2D);
    TextureStorage& storage = TextureFor(texture);
    // Null data or a size of zero or less counts as no bytes, so the assign below empties the
    // storage instead of forming a bad range.
    const size_t size = data != nullptr && dataSize > 0 ? size_t(dataSize) : 0;
    storage.bytes.assign(data, data + size);
    storage.width = width;
    storage.height = height;
    storage.format = format;
    if (GfxLogWriter* log = call.log)
    {
        LogTexture(texture);
        log->Int(dimension);
        log->Payload(data, size);
        for (int32_t value : {width, height, format, mipCount})
            log->Int(value);
        log->UInt(uploadFlags);
        log->Int(usageMode);
        log->Int(colorSpace);
    }
}

// The patch goes only to the log. The stored bytes stay as the last full upload left them, so
// GetTextureBytes does not show it.
void RecordingGfxDevice::UploadTextureSubData2D(TextureID texture, const uint8_t* data, int32_t dataSize,
                                                int32_t mipLevel, int32_t x, int32_t y, int32_t width,
                                                int32_t height, int32_t format, int32_t colorSpace)
{
    GfxLogScope call(m_CallDepth, m_Log, GfxDeviceOp::UploadTextureSubData2D);
    const size_t size = data != nullptr && dataSize > 0 ? size_t(dataSize) : 0;
    if (GfxLogWriter* log = call.log)
    {
        LogTexture(texture);
        log->Payload(data, size);
        for (int32_t value : {mipLevel, x, y, width, height, format, colorSpace})
            log->Int(value);
    }
}

void RecordingGfxDevice::UploadTextureCube(TextureID texture, const uint8_t* data, int32_t dataSize,
                                           int32_t faceDataSize, int32_t size, int32_t format,
                                           int32_t mipCount, uint32_t uploadFlags, int32_t colorSpace)
{
    GfxLogScope call(m_CallDepth, m_Log, GfxDeviceOp::UploadTextureCube);
    TextureStorage& storage = TextureFor(texture);
    const size_t bytes = data != nullptr && dataSize > 0 ? size_t(dataSize) : 0;
    storage.bytes.assign(data, data + bytes);
    // Here size is the edge of a face in pixels, used for both dimensions, while bytes is the
    // length of the data.
    storage.width = storage.height = size;
    storage.format = format;
    if (GfxLogWriter* log = call.log)
    {
        LogTexture(texture);
        log->Payload(data, bytes);
        for (int32_t value : {faceDataSize, size, format, mipCount})
            log->Int(value);
        log->UInt(uploadFlags);
        log->Int(colorSpace);
    }
}

// The depth is logged but not stored; width, height and format are kept as for a 2D texture.
void RecordingGfxDevice::UploadTexture3D(TextureID texture, const uint8_t* data, int32_t dataSize,
                                         int32_t width, int32_t height, int32_t depth, int32_t format,
                                         int32_t mipCount, uint32_t uploadFlags)
{
    GfxLogScope call(m_CallDepth, m_Log, GfxDeviceOp::UploadTexture3D);
    TextureStorage& storage = TextureFor(texture);
    const size_t bytes = data != nullptr && dataSize > 0 ? size_t(dataSize) : 0;
    storage.bytes.assign(data, data + bytes);
    storage.width = width;
    storage.height = height;
    storage.format = format;
    if (GfxLogWriter* log = call.log)
    {
        LogTexture(texture);
        log->Payload(data, bytes);
        for (int32_t value : {width, height, depth, format, mipCount})
            log->Int(value);
        log->UInt(uploadFlags);
    }
}

void RecordingGfxDevice::DeleteTexture(TextureID texture)
{
    GfxLogScope call(m_CallDepth, m_Log, GfxDeviceOp::DeleteTexture);
    if (call.log != nullptr)
        LogTexture(texture);
    const auto found = m_Textures.find(texture.m_ID);
    // The entry stays in the map and only its bytes go. TextureFor derives numbers from the size
    // of the map, so erasing would repeat them: of textures 0, 1 and 2, removing 1 leaves two
    // entries, and the next new texture would be number 2 again. An ID that is used again also
    // keeps its old number.
    if (found != m_Textures.end())
        found->second.bytes.clear();
    UnregisterNativeTexture(texture);
}

void RecordingGfxDevice::BeginFrame()
{
    GfxLogScope call(m_CallDepth, m_Log, GfxDeviceOp::BeginFrame);
    SetInsideFrame(true);
}

void RecordingGfxDevice::EndFrame()
{
    GfxLogScope call(m_CallDepth, m_Log, GfxDeviceOp::EndFrame);
    SetInsideFrame(false);
}

void RecordingGfxDevice::PresentFrame()
{
    GfxLogScope call(m_CallDepth, m_Log, GfxDeviceOp::PresentFrame);
    // No display presents for this device, so it serves a pending screenshot
    // itself, where the shell's displays serve one: just before the present.
    if (IsScreenshotRequested())
        CaptureRequestedScreenshot();
    ++m_PresentCount;
    // Passes a pointer to the live statistics, not a copy.
    ShellNotifyPresent(&m_Stats);
}

void RecordingGfxDevice::ResetDynamicVBOFrame(uint16_t frame)
{
    GfxLogScope call(m_CallDepth, m_Log, GfxDeviceOp::ResetDynamicVBOFrame);
    if (call.log != nullptr)
        call.log->UInt(frame);
    GfxDevice::ResetDynamicVBOFrame(frame);
}

// The VBO is given this device and makes its buffers through it, which is why the destructor
// releases it while the device is still whole.
DynamicVBO* RecordingGfxDevice::CreateDynamicVBO()
{
    return OrvelNew<GenericDynamicVBO>(kMemGfxDevice, *this, 2u, 0x100000u, 0x10000u);
}

// There is no context here that could be lost, so the state is always valid and HandleInvalidState
// has nothing to restore.
bool RecordingGfxDevice::IsValidState()
{
    GfxLogScope call(m_CallDepth, m_Log, GfxDeviceOp::IsValidState);
    return true;
}

bool RecordingGfxDevice::HandleInvalidState()
{
    GfxLogScope call(m_CallDepth, m_Log, GfxDeviceOp::HandleInvalidState);
    return true;
}

// Calls take effect as they arrive, so nothing is waiting to be flushed.
void RecordingGfxDevice::Flush()
{
    GfxLogScope call(m_CallDepth, m_Log, GfxDeviceOp::Flush);
}

// Copies a rectangle of colour target 0 into rgba, which must have room for width * height * 4
// bytes. Rows are packed without gaps and come in the order in which they are stored, with no
// vertical flip.
bool RecordingGfxDevice::ReadPixels(int32_t x, int32_t y, int32_t width, int32_t height, uint8_t* rgba)
{
    GfxLogScope call(m_CallDepth, m_Log, GfxDeviceOp::ReadPixels);
    if (call.log != nullptr)
        LogRect(*call.log, {x, y, width, height});
    SurfaceStorage* storage = StorageOf(GetActiveRenderColorSurface(0));
    // A rectangle that reaches outside the surface is refused whole: on a surface 100 wide, x = 90
    // with width 20 ends at 110 and returns false with nothing written. The sums are made in 64
    // bits so that large values cannot overflow and pass. An empty rectangle inside the surface
    // succeeds and copies nothing.
    if (storage == nullptr || rgba == nullptr || x < 0 || y < 0 || width < 0 || height < 0 ||
        int64_t(x) + width > storage->width || int64_t(y) + height > storage->height ||
        storage->color.empty())
        return false;
    // Going through Color() is what makes a postponed clear show up in the result; reading the
    // vector directly would return the bytes from before it.
    const std::vector<uint8_t>& color = storage->Color();
    for (int32_t row = 0; row < height; ++row)
    {
        // Byte offset of the row's first pixel: on a surface 8 wide, with x = 2 and y = 1, row 0
        // starts at (1 * 8 + 2) * 4 = 40.
        const size_t from = (size_t(y + row) * size_t(storage->width) + size_t(x)) * 4;
        std::memcpy(rgba + size_t(row) * size_t(width) * 4, color.data() + from, size_t(width) * 4);
    }
    return true;
}

bool RecordingGfxDevice::ReadbackImage(ImageReference&, int32_t x, int32_t y, int32_t width, int32_t height,
                                       int32_t destX, int32_t destY)
{
    // Image views have no engine type yet; nothing can be written into one.
    GfxLogScope call(m_CallDepth, m_Log, GfxDeviceOp::ReadbackImage);
    if (call.log != nullptr)
    {
        LogRect(*call.log, {x, y, width, height});
        call.log->Int(destX);
        call.log->Int(destY);
    }
    return false;
}

// Copies no pixels: the destination keeps its contents and the call appears only in the log.
void RecordingGfxDevice::ResolveColorSurface(RenderSurfaceBase* source, RenderSurfaceBase* destination)
{
    GfxLogScope call(m_CallDepth, m_Log, GfxDeviceOp::ResolveColorSurface);
    if (call.log != nullptr)
    {
        LogSurface(source);
        LogSurface(destination);
    }
}

void RecordingGfxDevice::DiscardContents(RenderSurfaceBase*& surface)
{
    GfxLogScope call(m_CallDepth, m_Log, GfxDeviceOp::DiscardContents);
    if (call.log != nullptr)
        LogSurface(surface);
    // Changes the load action in the record and leaves the pixels alone, so ReadPixels still
    // returns what was there before.
    if (surface != nullptr)
        surface->loadAction = 2;
}

void RecordingGfxDevice::SetRenderTargetLoadStoreHint(RenderSurfaceBase* surface, int32_t hint)
{
    GfxLogScope call(m_CallDepth, m_Log, GfxDeviceOp::SetRenderTargetLoadStoreHint);
    if (call.log == nullptr)
        return;
    LogSurface(surface);
    call.log->Int(hint);
}

// Like ResolveColorSurface, this only logs; neither surface receives any pixels.
void RecordingGfxDevice::GrabIntoRenderTexture(RenderSurfaceBase* color, RenderSurfaceBase* depth, int32_t x,
                                               int32_t y, int32_t width, int32_t height)
{
    GfxLogScope call(m_CallDepth, m_Log, GfxDeviceOp::GrabIntoRenderTexture);
    if (call.log != nullptr)
    {
        LogSurface(color);
        LogSurface(depth);
        LogRect(*call.log, {x, y, width, height});
    }
}

void RecordingGfxDevice::ResetFrameStats()
{
    GfxLogScope call(m_CallDepth, m_Log, GfxDeviceOp::ResetFrameStats);
    GfxDevice::ResetFrameStats();
}

void RecordingGfxDevice::BeginStatsTiming()
{
    GfxLogScope call(m_CallDepth, m_Log, GfxDeviceOp::BeginStatsTiming);
    GfxDevice::BeginStatsTiming();
}

void RecordingGfxDevice::EndStatsTiming()
{
    GfxLogScope call(m_CallDepth, m_Log, GfxDeviceOp::EndStatsTiming);
    GfxDevice::EndStatsTiming();
}

void RecordingGfxDevice::SetGlobalDepthBias(float bias, float slopeBias)
{
    GfxLogScope call(m_CallDepth, m_Log, GfxDeviceOp::SetGlobalDepthBias);
    if (call.log != nullptr)
    {
        call.log->Float(bias);
        call.log->Float(slopeBias);
    }
    GfxDevice::SetGlobalDepthBias(bias, slopeBias);
}

void RecordingGfxDevice::SetStereoTarget(bool rightEye)
{
    GfxLogScope call(m_CallDepth, m_Log, GfxDeviceOp::SetStereoTarget);
    if (call.log != nullptr)
        call.log->Bool(rightEye);
}

// The result is 0 whichever display is asked for, as the device has a single pair of back buffers.
// The requested index is kept only in the log.
int32_t RecordingGfxDevice::SetActiveDisplay(int32_t display)
{
    GfxLogScope call(m_CallDepth, m_Log, GfxDeviceOp::SetActiveDisplay);
    if (call.log != nullptr)
        call.log->Int(display);
    return 0;
}

void RecordingGfxDevice::ProcessAsyncResourceUploads(int32_t timeSliceMs, int32_t bufferSizeMB)
{
    {
        // The inner block closes this call's scope before the base class starts. If it stayed
        // open, the uploads would run nested inside it and not as separate calls.
        GfxLogScope call(m_CallDepth, m_Log, GfxDeviceOp::ProcessAsyncResourceUploads);
        if (call.log != nullptr)
        {
            call.log->Int(timeSliceMs);
            call.log->Int(bufferSizeMB);
        }
    }
    // The uploads it makes are logged as calls of their own.
    GfxDevice::ProcessAsyncResourceUploads(timeSliceMs, bufferSizeMB);
}

void RecordingGfxDevice::SetShadersThreadable(GpuProgram* const*, const GpuProgramParameters* const*,
                                              const uint8_t* const*)
{
    // Programs have no engine type yet; the call is logged without them.
    GfxLogScope call(m_CallDepth, m_Log, GfxDeviceOp::SetShadersThreadable);
}

// Picks the renderer from the level: 1, 2 to 4 and 6 to 13 are accepted. Others, such as 0, 5 or
// 14, return false and leave the renderer, the level and the depth bias as they were. On success
// the renderer chosen here replaces the one given to the constructor.
bool RecordingGfxDevice::Init(int32_t level)
{
    GfxLogScope call(m_CallDepth, m_Log, GfxDeviceOp::Init);
    if (call.log != nullptr)
        call.log->Int(level);
    if (level == 1)
        SetRenderer(kGfxRendererOpenGLES20);
    else if (level >= 2 && level <= 4)
        SetRenderer(kGfxRendererOpenGLES3x);
    else if (level >= 6 && level <= 13)
        SetRenderer(kGfxRendererOpenGLCore);
    else
        return false;
    m_Level = level;
    SetGlobalDepthBias(0.0f, 0.0f);
    return true;
}

// Returns the live storage, not a copy: the contents follow later writes and the reference dies
// with the buffer. A null buffer gives an empty vector.
const std::vector<uint8_t>& RecordingGfxDevice::GetBufferBytes(const GfxBuffer* buffer) const
{
    return buffer != nullptr ? static_cast<const RecordedBuffer*>(buffer)->bytes : kNoBytes;
}

// Null means the device has not met this ID. A deleted texture, or one that has been logged but
// not uploaded, gives a pointer to an empty vector instead, so callers have to tell the two
// answers apart.
const std::vector<uint8_t>* RecordingGfxDevice::GetTextureBytes(TextureID texture) const
{
    const auto found = m_Textures.find(texture.m_ID);
    return found != m_Textures.end() ? &found->second.bytes : nullptr;
}

// Counts distinct descriptors, not calls: creating the same blend state five times adds one. Kinds
// without a state cache give 0.
size_t RecordingGfxDevice::GetStateObjectCount(GfxObjectKind kind) const
{
    switch (kind)
    {
    case GfxObjectKind::BlendState:
        return m_BlendStates.objects.size();
    case GfxObjectKind::DepthState:
        return m_DepthStates.objects.size();
    case GfxObjectKind::StencilState:
        return m_StencilStates.objects.size();
    case GfxObjectKind::RasterState:
        return m_RasterStates.objects.size();
    default:
        return 0;
    }
}

// Writes to m_Log without a test, so callers must first check that their scope has a log. The same
// holds for LogTexture.
void RecordingGfxDevice::LogSurface(const RenderSurfaceBase* surface)
{
    if (surface == nullptr)
        m_Log->Int(-1);
    else
        m_Log->Object(GfxObjectKind::Surface, AsRecorded(surface)->number);
}

// An invalid ID is written as a plain 0, unlike the -1 used for other absent objects. A valid ID
// met here for the first time gets its number now, so merely mentioning a texture in the log
// creates its entry.
void RecordingGfxDevice::LogTexture(TextureID texture)
{
    if (!texture.IsValid())
        m_Log->Int(0);
    else
        m_Log->Object(GfxObjectKind::Texture, TextureFor(texture).number);
}

RecordingGfxDevice::TextureStorage& RecordingGfxDevice::TextureFor(TextureID texture)
{
    const auto found = m_Textures.find(texture.m_ID);
    if (found != m_Textures.end())
        return found->second;
    // Indexing the map inserts the entry, so the size read on the next line already includes it.
    // Subtracting 1 makes the first texture number 0; with five known, the sixth gets 5.
    TextureStorage& storage = m_Textures[texture.m_ID];
    storage.number = uint32_t(m_Textures.size() - 1);
    return storage;
}

// Gives null both for a null surface and for one whose pixels have been freed, so callers need a
// single test. The storage comes back writable even from this const method, because reading may
// have to carry out a postponed clear.
RecordingGfxDevice::SurfaceStorage* RecordingGfxDevice::StorageOf(const RenderSurfaceBase* surface) const
{
    return surface != nullptr ? static_cast<SurfaceStorage*>(AsRecorded(surface)->storage) : nullptr;
}

void RecordingGfxDevice::FillSurface(const RenderSurfaceBase* surface, int32_t clearFlags,
                                     const ColorRGBAf& color, float depth)
{
    SurfaceStorage* storage = StorageOf(surface);
    if (storage == nullptr)
        return;
    if ((clearFlags & kGfxClearColor) != 0 && !storage->color.empty())
    {
        // For example, the colour (1, 0.5, 0, 1) becomes the bytes 255, 128, 0, 255.
        const uint8_t pixel[4] = {ToByte(color.r), ToByte(color.g), ToByte(color.b), ToByte(color.a)};
        std::memcpy(storage->clearPixel, pixel, 4);
        // Only noted; Color() does the fill when someone reads. A second clear before that simply
        // replaces the pixel, which is correct because each clear covers the whole surface.
        storage->cleared = true;
    }
    if ((clearFlags & kGfxClearDepth) != 0)
        std::fill(storage->depth.begin(), storage->depth.end(), depth);
}

namespace
{
// A program with nothing to compile. It gives callers a real object to hold and pass back, so code
// that creates and destroys programs runs as usual.
class RecordedGpuProgram : public GpuProgram
{
public:
    void Prepare() override {}
};

// Ignores the type, the source and the creation record, so any request yields a program, and the
// source is never examined for errors.
GpuProgram* MakeRecordedGLES(int32_t, const void*, GpuProgramCreationRecord&)
{
    return new RecordedGpuProgram();
}

GpuProgram* MakeRecordedMetal(int32_t, const void*)
{
    return new RecordedGpuProgram();
}
} // namespace

// Registers the two makers above for the whole process, so it has to run before the first program
// is created for that program to be one of these.
void InstallRecordingProgramMaker()
{
    // Makers that are not set below keep the defaults of GpuProgramMakers.
    GpuProgramMakers makers;
    makers.makeGLES = &MakeRecordedGLES;
    makers.makeMetal = &MakeRecordedMetal;
    SetGpuProgramMakers(makers);
}
