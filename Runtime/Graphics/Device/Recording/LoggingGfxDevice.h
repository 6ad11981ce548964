/*
 * Puts a logging layer between the engine and a real graphics device. Most overrides with an
 * inline body only pass their arguments to m_Inner and give back its answer, so they write no
 * record of their own. The logged operations need stable names for objects whose addresses differ
 * from run to run, and the private tables supply them by mapping descriptors, pointers and texture
 * ids to small numbers. The base class keeps its own copies of some state and statistics, and
 * private helpers bring these into line with the inner device or lend it built-in shader values
 * before it draws. The order of calls therefore matters: values are lent before the inner call and
 * followed back after it.
 */
#pragma once

#include "Runtime/Graphics/Device/GfxDevice.h"
#include "Runtime/Graphics/Device/Recording/GfxLog.h"

#include <cstring>
#include <initializer_list>
#include <map>
#include <string>
#include <unordered_map>

// A device in front of another that hands every call on to it and writes
// the calls the recording device logs to a log writer, in its format: the
// same calls give the same records whichever device runs behind. Objects are
// numbered per kind by this layer, in order of creation through it or of
// first sight in a call; surfaces 0 and 1 are the colour and depth of the
// back buffer the inner device has when they are first seen.
//
// Calls the inner device makes on itself (its own dynamic vertex buffer's,
// for one) are not logged. A render worker makes and destroys surfaces in
// steps (allocation, platform surface); those steps are logged as the
// creation and destruction a direct caller's one call logs. The base's machinery that works through other
// operations (immediate mode, dynamic batching, geometry jobs, the world
// matrix with its type, the default channel buffers) runs on this layer, so
// its calls are logged and handed on. The state the base keeps for
// non-virtual readers (inside a frame, inverted projection, cull modes,
// renderer) follows the inner device after each call that changes it;
// built-in shader values and frame statistics are copied back after the
// calls that change them on the inner device.
class LoggingGfxDevice : public GfxThreadableDevice
{
public:
    // How the inner device goes; null: OrvelDelete under kMemGfxDevice.
    using InnerDestroyer = void (*)(GfxDevice* inner);
    // Takes ownership of inner (made with OrvelNew under kMemGfxDevice, or
    // the way `destroyInner` undoes).
    LoggingGfxDevice(GfxDevice* inner, GfxLogWriter& log, InnerDestroyer destroyInner = nullptr);
    ~LoggingGfxDevice() override;

    // Calls made straight on this reference go round the layer: they write no record, give no
    // numbers and do not refresh the state the base keeps. The object belongs to this device, so
    // the reference must not be kept after this device is destroyed.
    GfxDevice& GetInner() { return *m_Inner; }

    void InvalidateState() override;
    void BeforePluginEvent() override { m_Inner->BeforePluginEvent(); }
    void AfterPluginEvent() override { m_Inner->AfterPluginEvent(); }
    int32_t GetGLAPILevel() const override { return m_Inner->GetGLAPILevel(); }
    // Limits and capabilities are asked of the inner device because it does the work. If the
    // base's defaults were returned here, callers would prepare batches for a device other than
    // the one that draws them.
    uint32_t GetDynamicBatchVertexChannelLimit() const override
    {
        return m_Inner->GetDynamicBatchVertexChannelLimit();
    }
    void SetAuxiliaryValue(int32_t value) override { m_Inner->SetAuxiliaryValue(value); }
    void Clear(int32_t clearFlags, const ColorRGBAf& color, float depth, int32_t stencil) override;
    void SetInvertProjectionMatrix(bool enable) override;
    void BlendBarrier() override { m_Inner->BlendBarrier(); }
    // Each of the four state kinds has its own StateNumbers table, and CreateState does the shared
    // work for one table at a time. A state must be created through this layer to get into its
    // table, because the logging side only reads the tables.
    DeviceBlendState* CreateBlendState(const GfxBlendState& state) override;
    DeviceDepthState* CreateDepthState(const GfxDepthState& state) override;
    DeviceStencilState* CreateStencilState(const GfxStencilState& state) override;
    DeviceRasterState* CreateRasterState(const GfxRasterState& state) override;
    void SetBlendState(const DeviceBlendState* state) override;
    void SetRasterState(const DeviceRasterState* state) override;
    void SetDepthState(const DeviceDepthState* state) override;
    // The reference value comes beside the state object and is not part of its identity here. One
    // numbered stencil state can therefore be set with reference 1 and later with 2 and keep the
    // same number.
    void SetStencilState(const DeviceStencilState* state, int32_t stencilRef) override;
    void StoreStencilRef(int32_t stencilRef) override;
    void SetSRGBWrite(bool enable) override;
    bool GetSRGBWrite() override;
    void SetUserBackfaceMode(bool enable) override;
    void SetForceCullMode(int32_t cullMode) override;
    void SetWireframe(bool enable) override;
    // Read from the inner device and not from a copy, so there is no second value in this layer
    // that could drift from what the setter handed on.
    bool GetWireframe() const override { return m_Inner->GetWireframe(); }

    void SetWorldMatrix(const Matrix4x4f& matrix) override;
    void SetViewMatrix(const Matrix4x4f& matrix) override;
    void SetProjectionMatrix(const Matrix4x4f& matrix) override;
    // The matrix getters return the reference the inner device gives and copy nothing. How long it
    // stays valid, and whether a later set call changes what it shows, is up to the inner device.
    const Matrix4x4f& GetWorldViewMatrix() const override { return m_Inner->GetWorldViewMatrix(); }
    const Matrix4x4f& GetWorldMatrix() const override { return m_Inner->GetWorldMatrix(); }
    const Matrix4x4f& GetViewMatrix() const override { return m_Inner->GetViewMatrix(); }
    const Matrix4x4f& GetProjectionMatrix() const override { return m_Inner->GetProjectionMatrix(); }
    const Matrix4x4f& GetDeviceProjectionMatrix() const override
    {
        return m_Inner->GetDeviceProjectionMatrix();
    }
    // The conversion is left to the inner device because the device form of a projection depends
    // on the graphics API behind it. The matrix is passed by reference, so the caller's own object
    // receives the result.
    void CalculateDeviceProjectionMatrix(Matrix4x4f& matrix, bool usesOpenGLClipSpace,
                                         bool invertY) const override
    {
        m_Inner->CalculateDeviceProjectionMatrix(matrix, usesOpenGLClipSpace, invertY);
    }
    void SetLODFade(float fade) override;
    void SetOddNegativeScale(bool negative) override;
    void SetViewport(const GfxRect& rect) override;
    GfxRect GetViewport() const override { return m_Inner->GetViewport(); }
    void SetScissorRect(const GfxRect& rect) override;
    void DisableScissor() override;
    bool IsScissorEnabled() const override { return m_Inner->IsScissorEnabled(); }
    GfxRect GetScissorRect() const override { return m_Inner->GetScissorRect(); }

    void SetTextures(int32_t shaderStage, int32_t count, const GfxTextureBinding* textures) override;
    void SetTextureParams(TextureID texture, int32_t dimension, int32_t filter, int32_t wrap,
                          int32_t anisoLevel, float mipBias, bool hasMipMaps, int32_t colorSpace,
                          int32_t compareMode) override;
    void SetShaderProperties(const ShaderPropertySheet& properties) override;
    // The program returned is the inner device's own object with no wrapper round it. That is why
    // SetShadersMainThread, SetGpuProgramName and DestroyGpuProgram can hand such a pointer
    // straight back without translating it.
    GpuProgram* CreateGpuProgram(int32_t programType, const void* source,
                                 GpuProgramCreationRecord& record) override
    {
        return m_Inner->CreateGpuProgram(programType, source, record);
    }
    // The bounds written in the parameter list are not enforced: the language treats these arrays
    // as plain pointers. A caller must supply kShaderStageCount entries in both, with the same
    // index meaning the same stage.
    void SetShadersMainThread(GpuProgram* const programs[kShaderStageCount],
                              const GpuProgramParameters* const params[kShaderStageCount],
                              const ShaderPropertySheet* properties) override
    {
        m_Inner->SetShadersMainThread(programs, params, properties);
    }
    bool IsShaderStageActive(int32_t stage) const override { return m_Inner->IsShaderStageActive(stage); }
    void DestroySubProgram(Vesperine::SubProgram* subProgram) override;
    void DestroyGpuProgram(GpuProgram* program) override { m_Inner->DestroyGpuProgram(program); }
    void RegisterConstantBuffer(int32_t nameID, int32_t size) override
    {
        m_Inner->RegisterConstantBuffer(nameID, size);
    }

    // Index and vertex buffers share one table, m_Buffers, and one counter, m_BufferCount, so
    // their numbers come from a single sequence. A vertex buffer made right after an index buffer
    // takes the next number and does not start a range of its own.
    GfxBuffer* CreateIndexBuffer() override;
    GfxBuffer* CreateVertexBuffer() override;
    void UpdateBuffer(GfxBuffer* buffer, int32_t usage, int32_t mode, uint32_t size, const void* data,
                      uint32_t flags) override;
    // The caller writes through the returned pointer after this call is over, so the contents are
    // not known yet and can only be read when the write ends. BufferRecord has fields to hold the
    // offset and the start until then.
    void* BeginBufferWrite(GfxBuffer* buffer, uint32_t offset, uint32_t size) override;
    // Receives only a byte count, so the place of the data has to come from the matching
    // BeginBufferWrite on the same buffer. A write begun at offset 64 and ended with 32 bytes
    // written covers bytes 64 to 95. The bytes must be read before the inner device ends the
    // write, since the pointer need not be valid afterwards.
    void EndBufferWrite(GfxBuffer* buffer, uint32_t bytesWritten) override;
    void DeleteBuffer(GfxBuffer* buffer) override;
    // The declaration is the inner device's object, passed out as it is. DrawBuffers later
    // receives such a pointer back, so one obtained from another device would mean nothing to the
    // inner one.
    VertexDeclaration* GetVertexDeclaration(const VertexChannelsLayout& layout) override
    {
        return m_Inner->GetVertexDeclaration(layout);
    }
    void DrawBuffers(GfxBuffer* indexBuffer, const GfxVertexStream* streams, int32_t streamCount,
                     const DrawBuffersRange* ranges, int32_t rangeCount, VertexDeclaration* declaration,
                     const ChannelAssigns* channels) override;
    void EndAllGeometryJobs() override;
    void AddBatchStats(int32_t primitives, int32_t vertices, int32_t objects) override;
    void AddDrawCallStats(int32_t primitives, int32_t vertices, int32_t objects) override;
    void AddSetPassCall() override;
    void ReleaseSharedMeshData(SharedMeshRenderingData* data) override
    {
        m_Inner->ReleaseSharedMeshData(data);
    }
    void ReleaseSharedTextureData(SharedTextureData* data) override
    {
        m_Inner->ReleaseSharedTextureData(data);
    }
    void ReleaseAfterCommands(ThreadSharedObject* object, int32_t label) override
    {
        m_Inner->ReleaseAfterCommands(object, label);
    }
    void ReleaseAsyncCommandArg(GfxDeviceAsyncCommandArg* argument) override
    {
        m_Inner->ReleaseAsyncCommandArg(argument);
    }
    GPUSkinPoseBuffer* CreateGPUSkinPoseBuffer() override { return m_Inner->CreateGPUSkinPoseBuffer(); }
    void DeleteGPUSkinPoseBuffer(GPUSkinPoseBuffer* poseBuffer) override
    {
        m_Inner->DeleteGPUSkinPoseBuffer(poseBuffer);
    }
    void UpdateSkinPoseBuffer(GPUSkinPoseBuffer* poseBuffer, const Matrix4x4f* bones,
                              int32_t boneCount) override
    {
        m_Inner->UpdateSkinPoseBuffer(poseBuffer, bones, boneCount);
    }
    void SkinOnGPU(const void* sourceStreams, GfxBuffer* sourceVertices, GPUSkinPoseBuffer* poseBuffer,
                   GfxBuffer* destination, int32_t vertexCount, int32_t bonesPerVertex, uint32_t channelMask,
                   bool flush) override
    {
        m_Inner->SkinOnGPU(sourceStreams, sourceVertices, poseBuffer, destination, vertexCount,
                           bonesPerVertex, channelMask, flush);
    }

    void SetRenderTargets(const RenderTargetSetup& setup) override;
    // A direct caller makes a surface with this one call, while a render worker goes through
    // AllocRenderSurface and CreateColorSurfacePlatform. Both routes have to end in the same
    // creation record, so a change to the fields logged for one must be made for the other as
    // well.
    RenderSurfaceBase* CreateRenderColorSurface(TextureID texture, int32_t width, int32_t height,
                                                int32_t samples, int32_t depth, int32_t dimension,
                                                int32_t colorFormat, uint32_t flags) override;
    RenderSurfaceBase* CreateRenderDepthSurface(TextureID texture, int32_t width, int32_t height,
                                                int32_t samples, int32_t dimension, int32_t depthFormat,
                                                uint32_t flags) override;
    // The pointer is taken by reference, so the inner device can change the caller's variable.
    // Whatever needs the old address, such as the lookup in m_Surfaces, has to use it before the
    // call is handed on.
    void DestroyRenderSurface(RenderSurfaceBase*& surface) override;
    void ResolveColorSurface(RenderSurfaceBase* source, RenderSurfaceBase* destination) override
    {
        m_Inner->ResolveColorSurface(source, destination);
    }
    void ResolveDepthIntoTexture(RenderSurfaceBase* color, RenderSurfaceBase* depth) override
    {
        m_Inner->ResolveDepthIntoTexture(color, depth);
    }
    // The caller's own variable is passed through by reference, so if the inner device changes the
    // pointer the caller sees it. Passing a local copy here would lose that change.
    void DiscardContents(RenderSurfaceBase*& surface) override { m_Inner->DiscardContents(surface); }
    void RenderTargetHint() override { m_Inner->RenderTargetHint(); }
    void RenderSurfaceHint(RenderSurfaceBase* surface) override { m_Inner->RenderSurfaceHint(surface); }
    // Gives out the inner device's own surface pointer. Surfaces are not wrapped, so the same
    // address serves as the key in m_Surfaces when it comes back in a logged call.
    RenderSurfaceBase* GetActiveRenderColorSurface(int32_t index) const override
    {
        return m_Inner->GetActiveRenderColorSurface(index);
    }
    RenderSurfaceBase* GetActiveRenderDepthSurface() const override
    {
        return m_Inner->GetActiveRenderDepthSurface();
    }
    int32_t GetActiveRenderTargetCount() const override { return m_Inner->GetActiveRenderTargetCount(); }
    int32_t GetActiveRenderTargetWidth() const override { return m_Inner->GetActiveRenderTargetWidth(); }
    int32_t GetActiveRenderTargetHeight() const override { return m_Inner->GetActiveRenderTargetHeight(); }
    // Asking for the back buffer gives it no number. Numbers 0 and 1 stay reserved in the
    // meantime, because m_SurfaceCount starts at 2.
    RenderSurfaceBase* GetBackBufferColorSurface() override { return m_Inner->GetBackBufferColorSurface(); }
    RenderSurfaceBase* GetBackBufferDepthSurface() override { return m_Inner->GetBackBufferDepthSurface(); }
    // Does not touch m_Surfaces or m_BackBufferNumbered, so setting another pair here renumbers
    // nothing by itself.
    void SetBackBufferColorDepthSurface(RenderSurfaceBase* color, RenderSurfaceBase* depth) override
    {
        m_Inner->SetBackBufferColorDepthSurface(color, depth);
    }
    // The size must be that of the inner device's surface type, because AllocRenderSurface returns
    // objects of that type. A size taken from the base could be too small for a caller that copies
    // a surface as raw memory.
    int32_t RenderSurfaceStructSize(bool color) const override
    {
        return m_Inner->RenderSurfaceStructSize(color);
    }
    // Allocation alone writes no record and gives no number: the format is not known until the
    // platform step. A surface that is allocated but never reaches that step has no creation in
    // the log from here.
    RenderSurfaceBase* AllocRenderSurface(bool color) override { return m_Inner->AllocRenderSurface(color); }
    void DeallocRenderSurface(RenderSurfaceBase* surface) override;
    // The colour and depth versions differ only in the surface kind and the meaning of the format,
    // which is why CreateSurfacePlatform takes a flag for the kind. The result tells the worker
    // whether the platform surface was made.
    bool CreateColorSurfacePlatform(RenderSurfaceBase* surface, int32_t colorFormat) override;
    bool CreateDepthSurfacePlatform(RenderSurfaceBase* surface, int32_t depthFormat) override;
    void DestroyRenderSurfacePlatform(RenderSurfaceBase* surface) override;
    void CopyRenderSurfaceDesc(RenderSurfaceBase* destination, const RenderSurfaceBase* source) override
    {
        m_Inner->CopyRenderSurfaceDesc(destination, source);
    }
    bool IsRenderTextureSizeSupported(int32_t width, int32_t height) const override
    {
        return m_Inner->IsRenderTextureSizeSupported(width, height);
    }
    void SetRenderTargetLoadStoreHint(RenderSurfaceBase* surface, int32_t hint) override
    {
        m_Inner->SetRenderTargetLoadStoreHint(surface, hint);
    }

    // Making an id gives it no number; a texture is numbered when a logged call first uses it. If
    // ids 7 and 8 are made and 8 is used first, 8 gets the earlier number.
    TextureID CreateTextureID() override { return m_Inner->CreateTextureID(); }
    void FreeTextureID(TextureID texture) override { m_Inner->FreeTextureID(texture); }
    void RegisterNativeTexture(TextureID texture, intptr_t nativeTexture, int32_t dimension) override
    {
        m_Inner->RegisterNativeTexture(texture, nativeTexture, dimension);
    }
    void UnregisterNativeTexture(TextureID texture) override { m_Inner->UnregisterNativeTexture(texture); }
    void UploadTexture2D(TextureID texture, int32_t dimension, const uint8_t* data, int32_t dataSize,
                         int32_t width, int32_t height, int32_t format, int32_t mipCount,
                         uint32_t uploadFlags, int32_t usageMode, int32_t colorSpace) override;
    void UploadTextureSubData2D(TextureID texture, const uint8_t* data, int32_t dataSize, int32_t mipLevel,
                                int32_t x, int32_t y, int32_t width, int32_t height, int32_t format,
                                int32_t colorSpace) override;
    void UploadTextureCube(TextureID texture, const uint8_t* data, int32_t dataSize, int32_t faceDataSize,
                           int32_t size, int32_t format, int32_t mipCount, uint32_t uploadFlags,
                           int32_t colorSpace) override;
    void UploadTexture3D(TextureID texture, const uint8_t* data, int32_t dataSize, int32_t width,
                         int32_t height, int32_t depth, int32_t format, int32_t mipCount,
                         uint32_t uploadFlags) override;
    void DeleteTexture(TextureID texture) override;
    TileSize CreateSparseTexture(TextureID texture, int32_t width, int32_t height, int32_t format,
                                 int32_t mipCount, int32_t colorSpace) override
    {
        return m_Inner->CreateSparseTexture(texture, width, height, format, mipCount, colorSpace);
    }
    void UploadSparseTextureTile(TextureID texture, int32_t tileX, int32_t tileY, int32_t mip,
                                 const uint8_t* data, int32_t dataSize, int32_t rowPitch) override
    {
        m_Inner->UploadSparseTextureTile(texture, tileX, tileY, mip, data, dataSize, rowPitch);
    }

    bool ShouldSkipFrameStatsReset() const override { return m_Inner->ShouldSkipFrameStatsReset(); }
    void BeginFrame() override;
    void EndFrame() override;
    void PresentFrame() override;
    void ResetDynamicVBOFrame(uint16_t frame) override;
    bool IsValidState() override;
    bool HandleInvalidState() override;
    void ResetHook() override { m_Inner->ResetHook(); }
    void Flush() override;
    // Fence values are the inner device's own count, passed through unchanged. Only values
    // obtained from this device, or from the inner one, make sense in WaitOnCPUFence.
    uint32_t InsertCPUFence() override { return m_Inner->InsertCPUFence(); }
    uint32_t GetNextCPUFence() override { return m_Inner->GetNextCPUFence(); }
    void WaitOnCPUFence(uint32_t fence) override { m_Inner->WaitOnCPUFence(fence); }
    // Ownership moves on the inner device only. The tables and counters in this class have no lock
    // of their own, so logged calls must not run on two threads at once.
    void AcquireThreadOwnership() override { m_Inner->AcquireThreadOwnership(); }
    void ReleaseThreadOwnership() override { m_Inner->ReleaseThreadOwnership(); }

    bool ReadPixels(int32_t x, int32_t y, int32_t width, int32_t height, uint8_t* rgba) override;
    bool ReadbackImage(ImageReference& image, int32_t x, int32_t y, int32_t width, int32_t height,
                       int32_t destX, int32_t destY) override;
    void GrabIntoRenderTexture(RenderSurfaceBase* color, RenderSurfaceBase* depth, int32_t x, int32_t y,
                               int32_t width, int32_t height) override;
    void BeforeDrawCall() override { m_Inner->BeforeDrawCall(); }
    void AfterDrawHook() override { m_Inner->AfterDrawHook(); }
    void SetActiveContext(void* context) override { m_Inner->SetActiveContext(context); }

    // The counters that matter are the inner device's, while m_Stats in the base is a separate
    // copy. A call that changes the counters has to reach the inner device first and be followed
    // by FollowStats, or readers of the copy see old figures.
    void ResetFrameStats() override;
    void BeginStatsTiming() override;
    void EndStatsTiming() override;
    void SaveStats() override;
    void RestoreStats() override;
    void SynchronizeStats() override { m_Inner->SynchronizeStats(); }

    void SetGlobalDepthBias(float bias, float slopeBias) override;
    void SetTextureName(TextureID texture, const char* name) override
    {
        m_Inner->SetTextureName(texture, name);
    }
    void SetRenderSurfaceName(RenderSurfaceBase* surface, const char* name) override
    {
        m_Inner->SetRenderSurfaceName(surface, name);
    }
    void SetBufferName(GfxBuffer* buffer, const char* name) override { m_Inner->SetBufferName(buffer, name); }
    void SetGpuProgramName(GpuProgram* program, const char* name) override
    {
        m_Inner->SetGpuProgramName(program, name);
    }
    void ReloadResources() override { m_Inner->ReloadResources(); }
    void FlushPendingCommands() override { m_Inner->FlushPendingCommands(); }
    int32_t GetDefaultRenderTextureFormat() const override
    {
        return m_Inner->GetDefaultRenderTextureFormat();
    }
    int32_t GetDefaultHDRRenderTextureFormat() const override
    {
        return m_Inner->GetDefaultHDRRenderTextureFormat();
    }
    // Work done directly on the native device does not pass through these overrides, so it leaves
    // no record and changes no state the base keeps.
    void* GetNativeGfxDevice() override { return m_Inner->GetNativeGfxDevice(); }
    intptr_t GetNativeTexturePointer(TextureID texture) override
    {
        return m_Inner->GetNativeTexturePointer(texture);
    }
    void InvokePluginRenderEvents(int32_t eventID) override { m_Inner->InvokePluginRenderEvents(eventID); }
    // The callback and its event id go to the inner device untouched. What the callback does on
    // the native API is not seen by this layer.
    void InvokeRenderCallback(GfxRenderCallback callback, int32_t eventID) override
    {
        m_Inner->InvokeRenderCallback(callback, eventID);
    }

    // The compute calls from here on use the inner device's ids and pointers as they are. No table
    // below holds compute buffers or programs, so they get no numbers.
    ComputeBufferID CreateComputeBufferID() override { return m_Inner->CreateComputeBufferID(); }
    void FreeComputeBufferID(ComputeBufferID id) override { m_Inner->FreeComputeBufferID(id); }
    void SetComputeBufferData(ComputeBufferID id, const void* data, uint64_t size) override
    {
        m_Inner->SetComputeBufferData(id, data, size);
    }
    void GetComputeBufferData(ComputeBufferID id, void* destination, uint64_t size) override
    {
        m_Inner->GetComputeBufferData(id, destination, size);
    }
    void CopyComputeBufferCount(ComputeBufferID source, ComputeBufferID destination,
                                uint32_t destinationOffset) override
    {
        m_Inner->CopyComputeBufferCount(source, destination, destinationOffset);
    }
    void SetRandomWriteTargetTexture(int32_t index, TextureID texture) override
    {
        m_Inner->SetRandomWriteTargetTexture(index, texture);
    }
    void SetRandomWriteTargetBuffer(int32_t index, ComputeBufferID buffer) override
    {
        m_Inner->SetRandomWriteTargetBuffer(index, buffer);
    }
    void ClearRandomWriteTargets() override { m_Inner->ClearRandomWriteTargets(); }
    bool HasRandomWriteTargets() const override { return m_Inner->HasRandomWriteTargets(); }
    ComputeProgramHandle* CreateComputeProgram(const uint8_t* code, uint64_t size) override
    {
        return m_Inner->CreateComputeProgram(code, size);
    }
    // Like DiscardContents, this passes the caller's pointer by reference, so a pointer cleared by
    // the inner device is cleared for the caller too.
    void DestroyComputeProgram(ComputeProgramHandle*& program) override
    {
        m_Inner->DestroyComputeProgram(program);
    }
    void ResolveComputeProgramResources(ComputeProgramHandle* program, void* kernel, void* constantBuffers,
                                        void* uniforms, bool preserve) override
    {
        m_Inner->ResolveComputeProgramResources(program, kernel, constantBuffers, uniforms, preserve);
    }
    void CreateComputeConstantBuffers(int32_t count, const uint32_t* sizes, void** buffers) override
    {
        m_Inner->CreateComputeConstantBuffers(count, sizes, buffers);
    }
    void DestroyComputeConstantBuffers(int32_t count, void** buffers) override
    {
        m_Inner->DestroyComputeConstantBuffers(count, buffers);
    }
    void CreateComputeBuffer(ComputeBufferID id, uint64_t count, uint64_t stride, int32_t flags) override
    {
        m_Inner->CreateComputeBuffer(id, count, stride, flags);
    }
    void DestroyComputeBuffer(ComputeBufferID id) override { m_Inner->DestroyComputeBuffer(id); }
    void SetComputeUniform(ComputeProgramHandle* program, const void* param, uint64_t size,
                           const void* data) override
    {
        m_Inner->SetComputeUniform(program, param, size, data);
    }
    void UpdateComputeConstantBuffers(int32_t count, void** buffers, const void* bindings,
                                      const void* data) override
    {
        m_Inner->UpdateComputeConstantBuffers(count, buffers, bindings, data);
    }
    void UpdateComputeResources(const void* textures, const void* samplers, const void* buffers,
                                const void* images) override
    {
        m_Inner->UpdateComputeResources(textures, samplers, buffers, images);
    }
    void DestroyComputeProgramData(void* data) override { m_Inner->DestroyComputeProgramData(data); }
    // The built-in shader values have to be lent before the inner device runs the program. With
    // the two lines swapped, this dispatch would run with the values the inner device had before,
    // and the new ones would only reach a later call.
    void DispatchComputeProgram(ComputeProgramHandle* program, uint32_t x, uint32_t y, uint32_t z) override
    {
        LendBuiltinParams();
        m_Inner->DispatchComputeProgram(program, x, y, z);
    }
    void DrawNullGeometry(int32_t primitiveType, int32_t vertexCount, int32_t instanceCount) override
    {
        LendBuiltinParams();
        m_Inner->DrawNullGeometry(primitiveType, vertexCount, instanceCount);
    }
    // The vertex and instance counts lie in the buffer at the given offset and are not arguments,
    // so this layer does not see them. The built-in values are still lent first, as for the other
    // null draws.
    void DrawNullGeometryIndirect(int32_t primitiveType, ComputeBufferID buffer, uint32_t offset) override
    {
        LendBuiltinParams();
        m_Inner->DrawNullGeometryIndirect(primitiveType, buffer, offset);
    }
    void SetStereoTarget(bool rightEye) override;

    void StereoDeviceCallA(void* argument) override { m_Inner->StereoDeviceCallA(argument); }
    void StereoDeviceCallB(void* argument) override { m_Inner->StereoDeviceCallB(argument); }
    void StereoDeviceCallC(void* argument) override { m_Inner->StereoDeviceCallC(argument); }
    bool SupportsHook() const override { return m_Inner->SupportsHook(); }
    uint64_t GetDeviceCacheKey() const override { return m_Inner->GetDeviceCacheKey(); }
    int32_t GetReservedValue() const override { return m_Inner->GetReservedValue(); }
    int32_t SetActiveDisplay(int32_t display) override;
    void ProcessAsyncResourceUploads(int32_t timeSliceMs, int32_t bufferSizeMB) override;
    void WaitOnAsyncResourceUpload(TextureID texture, AsyncUploadRequest* request, int32_t version,
                                   int32_t bufferSizeMB) override
    {
        m_Inner->WaitOnAsyncResourceUpload(texture, request, version, bufferSizeMB);
    }
    void CopyBuiltinParamValues(const GfxDevice& source) override;
    void ExecuteAsyncCommand(GfxAsyncCommand callback, GfxDeviceAsyncCommandArg* argument,
                             JobFence* fence) override
    {
        m_Inner->ExecuteAsyncCommand(callback, argument, fence);
    }
    // Over this device, so the dynamic buffer's uploads and draws are logged
    // (as the recording device's are) on their way to the inner device.
    DynamicVBO* CreateDynamicVBO() override;

    void OnClientAttached(int32_t phase) override;
    // Three parallel arrays indexed by shader stage: entry i of the programs, of their parameters
    // and of the packed parameter bytes belong together. Each needs kShaderStageCount entries,
    // which the compiler does not check.
    void SetShadersThreadable(GpuProgram* const programs[kShaderStageCount],
                              const GpuProgramParameters* const params[kShaderStageCount],
                              const uint8_t* const paramsBuffer[kShaderStageCount]) override;
    // Initialises the inner device; false for one that takes no level.
    bool Init(int32_t level) override;
    uint32_t GetCurrentContextValue() override;
    void SetAntiAliasedLines(bool enable) override;

private:
    // Orders descriptors by their raw bytes, which gives std::map a consistent order for any
    // descriptor type without a comparison per field. The descriptor must be plain data: a pointer
    // inside it would be compared by address and not by what it points to.
    template <typename Descriptor> struct DescriptorLess
    {
        bool operator()(const Descriptor& a, const Descriptor& b) const
        {
            // All bytes count, padding included, so descriptors are the same only if their padding
            // matches too; floats 0.0 and -0.0 also differ. The order is not numeric: on a
            // little-endian machine an int of 256 (bytes 0, 1, 0, 0) sorts before 1 (bytes 1, 0,
            // 0, 0). That does no harm, as the map needs only a consistent order.
            return std::memcmp(&a, &b, sizeof(Descriptor)) < 0;
        }
    };
    // What the layer remembers about one live buffer: its number in the log, and where the current
    // write began between BeginBufferWrite and EndBufferWrite. There is room for one open write
    // per buffer, so a second one begun before the first ends would replace its offset and start.
    struct BufferRecord
    {
        uint32_t number = 0;
        uint32_t writeOffset = 0;
        uint8_t* writeStart = nullptr;
    };
    // One kind of state object: numbers by descriptor, as the objects made.
    template <typename Descriptor> struct StateNumbers
    {
        // Finds the number of a descriptor that has been seen before, so that equal descriptors
        // can share one number.
        std::map<Descriptor, uint32_t, DescriptorLess<Descriptor>> byDescriptor;
        // The set calls receive only an object pointer, with no descriptor to look up. This second
        // index takes them from the pointer to the number.
        std::unordered_map<const void*, uint32_t> byObject;
    };

    // m_Inner is declared as a plain GfxDevice, so operations that belong to GfxThreadableDevice
    // cannot be called through it and need this pointer instead.
    GfxThreadableDevice* Threadable() const;
    // One body serves the four state kinds. Passing m_BlendStates and
    // &GfxDevice::CreateBlendState, for example, makes Descriptor GfxBlendState and Object
    // DeviceBlendState. A call through a pointer to a virtual member still reaches the inner
    // device's override.
    template <typename Descriptor, typename Object>
    Object* CreateState(GfxDeviceOp op, GfxObjectKind kind, StateNumbers<Descriptor>& numbers,
                        const Descriptor& state, Object* (GfxDevice::*create)(const Descriptor&));
    // The table is const here, so logging a state cannot give it a number: the object must have
    // been entered by CreateState earlier. This differs from surfaces and textures, which can be
    // numbered on first sight.
    template <typename Descriptor>
    void LogState(GfxLogWriter* log, GfxObjectKind kind, const StateNumbers<Descriptor>& numbers,
                  const void* object);
    void LogBuffer(const GfxBuffer* buffer);
    // Not const, because a surface seen for the first time is given its number here. Calling it
    // therefore affects later numbers, so an extra call, or one in a different order, changes the
    // log.
    uint32_t SurfaceNumber(const RenderSurfaceBase* surface);
    void LogSurface(const RenderSurfaceBase* surface);
    // A render worker's platform step of a colour or depth surface, logged as its creation.
    bool CreateSurfacePlatform(bool color, RenderSurfaceBase* surface, int32_t format);
    // A creation's fields: texture, the sizes and format, flags, then the surface.
    void LogSurfaceCreation(GfxLogWriter& log, TextureID texture, std::initializer_list<int32_t> values,
                            uint32_t flags, const RenderSurfaceBase* surface);
    uint32_t TextureNumber(TextureID texture);
    void LogTexture(TextureID texture);
    // Takes and returns a buffer pointer, so a create call can pass the inner device's new buffer
    // through it and return the result in one step.
    GfxBuffer* NumberBuffer(GfxBuffer* buffer);
    // The base's state that non-virtual readers see, from the inner device.
    void FollowInner();
    void LendBuiltinParams();
    // Replaces the base's whole copy and adds nothing up. If the inner device counts 12 draws and
    // the copy holds 10, the copy becomes 12. A count made only in this layer is lost at the next
    // call, so counts must be added on the inner device.
    void FollowStats() { m_Stats = m_Inner->GetFrameStats(); }

    GfxDevice* m_Inner;
    InnerDestroyer m_DestroyInner;
    // Held but not owned: the constructor takes ownership of the inner device only, so the writer
    // must stay alive as long as calls are logged through it.
    GfxLogWriter* m_Log;
    int32_t m_CallDepth = 0;
    // Numbers are separate per kind, so a blend state and a depth state can have the same number.
    // The GfxObjectKind passed along with each table tells them apart.
    StateNumbers<GfxBlendState> m_BlendStates;
    StateNumbers<GfxDepthState> m_DepthStates;
    StateNumbers<GfxStencilState> m_StencilStates;
    StateNumbers<GfxRasterState> m_RasterStates;
    // Keyed by address, and an address can be used again once a buffer is freed. An entry must go
    // when its buffer is deleted, or a new buffer at that address would be taken for the old one.
    // The same holds for m_Surfaces.
    std::unordered_map<const GfxBuffer*, BufferRecord> m_Buffers;
    // Counted apart from the size of m_Buffers, which falls when an entry is erased. With buffers
    // 0, 1 and 2 made and 1 erased, the size is 2, and using it would give out a number still in
    // use.
    uint32_t m_BufferCount = 0;
    std::unordered_map<const RenderSurfaceBase*, uint32_t> m_Surfaces;
    // 0 and 1 are kept for the back buffer's colour and depth.
    uint32_t m_SurfaceCount = 2;
    // One flag for each reserved surface number, colour at 0 and depth at 1. They start false
    // because the back buffer is numbered when first seen and not at construction.
    bool m_BackBufferNumbered[2] = {};
    // Keyed by the integer value of the texture id and not by an address, since textures reach
    // this layer as ids made by the inner device.
    std::map<int32_t, uint32_t> m_Textures;
};
