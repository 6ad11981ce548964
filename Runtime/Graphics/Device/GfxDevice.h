#pragma once

#include "Runtime/Graphics/Device/BuiltinShaderParamValues.h"
#include "Runtime/Graphics/Device/CurrentGfxDevice.h"
#include "Runtime/Graphics/Device/GfxDeviceStats.h"
#include "Runtime/Graphics/Device/GfxDeviceTypes.h"
#include "Runtime/Math/ColorRGBAf.h"
#include "Runtime/Math/Matrix4x4f.h"

#include <cstdint>
#include <map>
#include <memory>

class ChannelAssigns;
class DynamicBatchState;
class DynamicVBO;
class GeometryJobTable;
class GpuProgram;
class GpuProgramCreationRecord;
class GpuProgramParameters;
class ImageReference;
class ImmediateModeState;
class ShaderPropertySheet;
class VertexDeclaration;
struct DynamicVBOChunkHandle;
struct GeometryJobData;
struct GPUSkinPoseBuffer;
class SharedMeshRenderingData;
struct ShaderValuePatches;
class SharedTextureData;
class ThreadSharedObject;
struct GfxDeviceAsyncCommandArg;
struct ComputeProgramHandle;
struct AsyncUploadRequest;
struct JobFence;
struct MeshVertexData;
namespace Vesperine
{
class SubProgram;
}

using ComputeBufferID = uint32_t;
using GeometryJobFunc = void (*)(void* data);
using GfxRenderCallback = void (*)(int32_t eventID);
using GfxAsyncCommand = void (*)(GfxDeviceAsyncCommandArg* argument);

constexpr int32_t kShaderStageCount = 6;

// The one interface every renderer draws through. Its operations come in a
// fixed order (the command stream and every back end follow it). The base
// owns what every device shares (built-in values, statistics, render-state
// bits, the back-buffer records, the buffer lists) and gives default bodies
// to the operations a back end need not implement; operations without a
// body here are pure. Callers test results (null buffers, null programs,
// surface flags) instead of expecting errors. One thread drives a device at
// a time; CreateTextureID and CreateComputeBufferID may be called from any.
class GfxDevice
{
public:
    GfxDevice();
    virtual ~GfxDevice();
    GfxDevice(const GfxDevice&) = delete;
    // A number no other device of the process had: caches of a device's
    // objects (vertex declarations) hold it to tell a later device apart,
    // even one made at the same address.
    uint64_t GetSerial() const { return m_Serial; }
    GfxDevice& operator=(const GfxDevice&) = delete;

    // Life and state reset
    virtual void InvalidateState();
    virtual void BeforePluginEvent() { InvalidateState(); }
    virtual void AfterPluginEvent() { InvalidateState(); }
    virtual int32_t GetGLAPILevel() const { return 0; }
    virtual void SetAuxiliaryValue(int32_t value) { m_AuxiliaryValue = value; }
    virtual void Clear(int32_t clearFlags, const ColorRGBAf& color, float depth, int32_t stencil) = 0;
    virtual void SetInvertProjectionMatrix(bool enable);
    virtual void BlendBarrier() {}
    virtual DeviceBlendState* CreateBlendState(const GfxBlendState& state) = 0;
    virtual DeviceDepthState* CreateDepthState(const GfxDepthState& state) = 0;
    virtual DeviceStencilState* CreateStencilState(const GfxStencilState& state) = 0;
    virtual DeviceRasterState* CreateRasterState(const GfxRasterState& state) = 0;
    virtual void SetBlendState(const DeviceBlendState* state) = 0;
    virtual void SetRasterState(const DeviceRasterState* state) = 0;
    virtual void SetDepthState(const DeviceDepthState* state) = 0;
    virtual void SetStencilState(const DeviceStencilState* state, int32_t stencilRef) = 0;
    virtual void StoreStencilRef(int32_t stencilRef) { m_StencilRef = stencilRef; }
    virtual void SetSRGBWrite(bool enable) = 0;
    virtual bool GetSRGBWrite() = 0;
    virtual void SetUserBackfaceMode(bool enable) = 0;
    virtual void SetForceCullMode(int32_t cullMode) = 0;
    virtual void SetWireframe(bool enable) = 0;
    virtual bool GetWireframe() const = 0;

    // Matrices
    virtual void SetWorldMatrixAndType(const Matrix4x4f& matrix, uint32_t transformType);
    virtual void SetWorldMatrix(const Matrix4x4f& matrix) = 0;
    virtual void SetViewMatrix(const Matrix4x4f& matrix) = 0;
    virtual void SetProjectionMatrix(const Matrix4x4f& matrix) = 0;
    virtual const Matrix4x4f& GetWorldViewMatrix() const = 0;
    virtual const Matrix4x4f& GetWorldMatrix() const = 0;
    virtual const Matrix4x4f& GetViewMatrix() const = 0;
    virtual const Matrix4x4f& GetProjectionMatrix() const = 0;
    virtual const Matrix4x4f& GetDeviceProjectionMatrix() const = 0;
    virtual void CalculateDeviceProjectionMatrix(Matrix4x4f& matrix, bool usesOpenGLClipSpace,
                                                 bool invertY) const;
    virtual void SetLODFade(float fade);
    virtual void SetOddNegativeScale(bool negative) = 0;
    virtual void SetViewport(const GfxRect& rect) = 0;
    virtual GfxRect GetViewport() const = 0;
    virtual void SetScissorRect(const GfxRect& rect) = 0;
    virtual void DisableScissor() = 0;
    virtual bool IsScissorEnabled() const = 0;
    virtual GfxRect GetScissorRect() const = 0;

    // Textures and shader state
    virtual void SetTextures(int32_t shaderStage, int32_t count, const GfxTextureBinding* textures) = 0;
    virtual void SetTextureParams(TextureID texture, int32_t dimension, int32_t filter, int32_t wrap,
                                  int32_t anisoLevel, float mipBias, bool hasMipMaps, int32_t colorSpace,
                                  int32_t compareMode) = 0;
    virtual void SetShaderProperties(const ShaderPropertySheet& properties) = 0;
    virtual void SetShaderPropertiesOther(const ShaderPropertySheet& properties)
    {
        SetShaderProperties(properties);
    }
    // The program the back-end device's renderer makes for the type
    // (CreateGpuProgramOfType) from a GpuProgramSource; the back end fills the record.
    virtual GpuProgram* CreateGpuProgram(int32_t programType, const void* source,
                                         GpuProgramCreationRecord& record);
    // A device in front of a threadable one (the threaded client) takes the
    // values prepared by the caller too, through SetShadersPrepared.
    virtual bool TakesPreparedShaderValues() const { return false; }
    // True while the values of a bind should come with their patches (a
    // display list is being recorded).
    virtual bool WantsShaderValuePatches() const { return false; }
    // `sizes` holds each stage's byte count of `values`; `patches` (null
    // unless asked for) where each stage's values came from. The default
    // binds nothing.
    virtual void SetShadersPrepared(GpuProgram* const /*programs*/[kShaderStageCount],
                                    const GpuProgramParameters* const /*params*/[kShaderStageCount],
                                    const uint8_t* const /*values*/[kShaderStageCount],
                                    const uint32_t /*sizes*/[kShaderStageCount],
                                    const ShaderValuePatches* /*patches*/)
    {
    }
    // A threadable device reports the misuse and binds nothing.
    virtual void SetShadersMainThread(GpuProgram* const programs[kShaderStageCount],
                                      const GpuProgramParameters* const params[kShaderStageCount],
                                      const ShaderPropertySheet* properties);
    virtual bool IsShaderStageActive(int32_t stage) const = 0;
    virtual void DestroySubProgram(Vesperine::SubProgram* subProgram) = 0;
    virtual void DestroyGpuProgram(GpuProgram* program);
    virtual void RegisterConstantBuffer(int32_t /*nameID*/, int32_t /*size*/) {}

    // Buffers and drawing
    virtual GfxBuffer* CreateIndexBuffer() { return nullptr; }
    virtual GfxBuffer* CreateVertexBuffer() { return nullptr; }
    virtual void UpdateBuffer(GfxBuffer* /*buffer*/, int32_t /*usage*/, int32_t /*mode*/, uint32_t /*size*/,
                              const void* /*data*/, uint32_t /*flags*/)
    {
    }
    virtual void* BeginBufferWrite(GfxBuffer* /*buffer*/, uint32_t /*offset*/, uint32_t /*size*/)
    {
        return nullptr;
    }
    virtual void EndBufferWrite(GfxBuffer* /*buffer*/, uint32_t /*bytesWritten*/) {}
    virtual void DeleteBuffer(GfxBuffer* /*buffer*/) {}
    virtual VertexDeclaration* GetVertexDeclaration(const VertexChannelsLayout& /*layout*/)
    {
        return nullptr;
    }
    virtual void DrawBuffers(GfxBuffer* /*indexBuffer*/, const GfxVertexStream* /*streams*/,
                             int32_t /*streamCount*/, const DrawBuffersRange* /*ranges*/,
                             int32_t /*rangeCount*/, VertexDeclaration* /*declaration*/,
                             const ChannelAssigns* /*channels*/)
    {
    }
    // Geometry jobs (GeometryJobTable): worker jobs write into buffer ranges
    // the device maps for them, or share one chunk of the dynamic vertex
    // buffer; ending a job waits for it and unmaps or releases its memory.
    virtual void ScheduleGeometryJobs(GeometryJobFunc function, const GeometryJobData* jobs, int32_t count);
    virtual void ScheduleGeometryJobsWithDependency(GeometryJobFunc function, const GeometryJobData* jobs,
                                                    int32_t count, int32_t primitiveType,
                                                    DynamicVBOChunkHandle* chunk);
    virtual void EndGeometryJob(uint32_t jobHandle);
    virtual void EndAllGeometryJobs();
    virtual void AddBatchStats(int32_t primitives, int32_t vertices, int32_t objects);
    // The most indices one static batch (one draw of several ranges) may hold.
    uint32_t GetMaxStaticBatchIndices() const { return 0xC000; }
    // Dynamic batching (DynamicBatchState): meshes moved to world space on
    // the CPU into one chunk, drawn as one call under the identity matrix.
    virtual void BeginDynamicBatching(const ChannelAssigns& channels, uint32_t channelMask,
                                      uint32_t vertexStride, VertexDeclaration* declaration,
                                      uint32_t maxVertices, uint32_t maxIndices, int32_t primitiveType);
    virtual void DynamicBatchMesh(const Matrix4x4f& matrix, const MeshVertexData& vertices,
                                  uint32_t firstVertex, uint32_t vertexCount, const uint16_t* indices,
                                  uint32_t indexCount, uint32_t transformType);
    virtual void EndDynamicBatching(uint32_t transformType);
    // The most vertices x channels of one mesh worth batching on this device:
    // past it, moving the vertices costs more than the draw a batch saves.
    // No limit of its own by default (where draws reach a driver, the
    // batching layer's own limits are the measure).
    virtual uint32_t GetDynamicBatchVertexChannelLimit() const { return UINT32_MAX; }
    virtual void AddDrawCallStats(int32_t primitives, int32_t vertices, int32_t objects);
    virtual void AddSetPassCall() { m_Stats.AddSetPassCall(); }
    virtual void ReleaseSharedMeshData(SharedMeshRenderingData* /*data*/) {}
    // Drops the device's reference to a texture store an upload was given, once the upload has run.
    virtual void ReleaseSharedTextureData(SharedTextureData* data);
    // Releases one reference (with the label the object was made under) once
    // every command issued before has run: at once on a direct device.
    virtual void ReleaseAfterCommands(ThreadSharedObject* object, int32_t label);
    // Drops the caller's reference once the commands issued before have run.
    virtual void ReleaseAsyncCommandArg(GfxDeviceAsyncCommandArg* argument);
    virtual GPUSkinPoseBuffer* CreateGPUSkinPoseBuffer() { return nullptr; }
    virtual void DeleteGPUSkinPoseBuffer(GPUSkinPoseBuffer* /*poseBuffer*/) {}
    virtual void UpdateSkinPoseBuffer(GPUSkinPoseBuffer* /*poseBuffer*/, const Matrix4x4f* /*bones*/,
                                      int32_t /*boneCount*/)
    {
    }
    virtual void SkinOnGPU(const void* /*sourceStreams*/, GfxBuffer* /*sourceVertices*/,
                           GPUSkinPoseBuffer* /*poseBuffer*/, GfxBuffer* /*destination*/,
                           int32_t /*vertexCount*/, int32_t /*bonesPerVertex*/, uint32_t /*channelMask*/,
                           bool /*flush*/)
    {
    }

    // Render targets
    virtual void SetRenderTargets(const RenderTargetSetup& setup) = 0;
    virtual RenderSurfaceBase* CreateRenderColorSurface(TextureID texture, int32_t width, int32_t height,
                                                        int32_t samples, int32_t depth, int32_t dimension,
                                                        int32_t colorFormat, uint32_t flags);
    virtual RenderSurfaceBase* CreateRenderDepthSurface(TextureID texture, int32_t width, int32_t height,
                                                        int32_t samples, int32_t dimension,
                                                        int32_t depthFormat, uint32_t flags);
    virtual void DestroyRenderSurface(RenderSurfaceBase*& surface);
    virtual void ResolveColorSurface(RenderSurfaceBase* /*source*/, RenderSurfaceBase* /*destination*/) {}
    virtual void ResolveDepthIntoTexture(RenderSurfaceBase* /*color*/, RenderSurfaceBase* /*depth*/) {}
    virtual void DiscardContents(RenderSurfaceBase*& /*surface*/) {}
    virtual void RenderTargetHint() {}
    virtual void RenderSurfaceHint(RenderSurfaceBase* /*surface*/) {}
    virtual RenderSurfaceBase* GetActiveRenderColorSurface(int32_t index) const = 0;
    virtual RenderSurfaceBase* GetActiveRenderDepthSurface() const = 0;
    virtual int32_t GetActiveRenderTargetCount() const = 0;
    virtual int32_t GetActiveRenderTargetWidth() const;
    virtual int32_t GetActiveRenderTargetHeight() const;
    virtual RenderSurfaceBase* GetBackBufferColorSurface() { return m_BackBufferColor; }
    virtual RenderSurfaceBase* GetBackBufferDepthSurface() { return m_BackBufferDepth; }
    virtual void SetBackBufferColorDepthSurface(RenderSurfaceBase* color, RenderSurfaceBase* depth);
    virtual int32_t RenderSurfaceStructSize(bool color) const = 0;
    virtual RenderSurfaceBase* AllocRenderSurface(bool color);
    virtual void DeallocRenderSurface(RenderSurfaceBase* surface);
    virtual bool CreateColorSurfacePlatform(RenderSurfaceBase* surface, int32_t colorFormat) = 0;
    virtual bool CreateDepthSurfacePlatform(RenderSurfaceBase* surface, int32_t depthFormat) = 0;
    virtual void DestroyRenderSurfacePlatform(RenderSurfaceBase* surface) = 0;
    virtual void CopyRenderSurfaceDesc(RenderSurfaceBase* destination, const RenderSurfaceBase* source);
    virtual bool IsRenderTextureSizeSupported(int32_t width, int32_t height) const;
    virtual void SetRenderTargetLoadStoreHint(RenderSurfaceBase* /*surface*/, int32_t /*hint*/) {}

    // Texture storage
    virtual TextureID CreateTextureID();
    virtual void FreeTextureID(TextureID /*texture*/) {}
    virtual void RegisterNativeTexture(TextureID texture, intptr_t nativeTexture, int32_t dimension);
    virtual void UnregisterNativeTexture(TextureID texture);
    virtual void UploadTexture2D(TextureID texture, int32_t dimension, const uint8_t* data, int32_t dataSize,
                                 int32_t width, int32_t height, int32_t format, int32_t mipCount,
                                 uint32_t uploadFlags, int32_t usageMode, int32_t colorSpace) = 0;
    virtual void UploadTextureSubData2D(TextureID texture, const uint8_t* data, int32_t dataSize,
                                        int32_t mipLevel, int32_t x, int32_t y, int32_t width, int32_t height,
                                        int32_t format, int32_t colorSpace) = 0;
    virtual void UploadTextureCube(TextureID texture, const uint8_t* data, int32_t dataSize,
                                   int32_t faceDataSize, int32_t size, int32_t format, int32_t mipCount,
                                   uint32_t uploadFlags, int32_t colorSpace) = 0;
    virtual void UploadTexture3D(TextureID texture, const uint8_t* data, int32_t dataSize, int32_t width,
                                 int32_t height, int32_t depth, int32_t format, int32_t mipCount,
                                 uint32_t uploadFlags) = 0;
    virtual void DeleteTexture(TextureID texture) = 0;
    struct TileSize
    {
        int32_t width = 1;
        int32_t height = 1;
    };
    virtual TileSize CreateSparseTexture(TextureID /*texture*/, int32_t /*width*/, int32_t /*height*/,
                                         int32_t /*format*/, int32_t /*mipCount*/, int32_t /*colorSpace*/)
    {
        return {};
    }
    virtual void UploadSparseTextureTile(TextureID /*texture*/, int32_t /*tileX*/, int32_t /*tileY*/,
                                         int32_t /*mip*/, const uint8_t* /*data*/, int32_t /*dataSize*/,
                                         int32_t /*rowPitch*/)
    {
    }

    // Frames and threads
    virtual bool ShouldSkipFrameStatsReset() const { return true; }
    virtual void BeginFrame() = 0;
    virtual void EndFrame() = 0;
    virtual void PresentFrame() = 0;
    virtual void PresentFrameOnDisplay(const void* /*display*/) { PresentFrame(); }
    virtual void ResetDynamicVBOFrame(uint16_t frame);
    virtual bool IsValidState() = 0;
    virtual bool HandleInvalidState() { return true; }
    virtual void ResetHook() {}
    virtual void Flush() = 0;
    virtual uint32_t InsertCPUFence() { return 0; }
    virtual uint32_t GetNextCPUFence() { return 0; }
    virtual void WaitOnCPUFence(uint32_t /*fence*/) {}
    virtual void AcquireThreadOwnership() {}
    virtual void ReleaseThreadOwnership() {}

    // Immediate mode: vertices between ImmediateBegin and ImmediateEnd are
    // drawn in batches through the dynamic vertex buffer (or a private one
    // when the capability record says so, read when the device first begins).
    virtual void DrawImmediateShape(int32_t shape, const ChannelAssigns* channels, float x, float y, float z,
                                    float size);
    virtual void ImmediateVertex(float x, float y, float z);
    virtual void ImmediateNormal(float x, float y, float z);
    virtual void ImmediateColor(float r, float g, float b, float a);
    virtual void ImmediateTexCoordAll(float x, float y, float z);
    virtual void ImmediateTexCoord(int32_t unit, float x, float y, float z);
    virtual void ImmediateBegin(int32_t primitiveType, const ChannelAssigns* channels);
    virtual void ImmediateEnd();

    // Read-back and copies
    virtual bool ReadPixels(int32_t x, int32_t y, int32_t width, int32_t height, uint8_t* rgba) = 0;
    virtual bool ReadbackImage(ImageReference& image, int32_t x, int32_t y, int32_t width, int32_t height,
                               int32_t destX, int32_t destY) = 0;
    virtual void GrabIntoRenderTexture(RenderSurfaceBase* color, RenderSurfaceBase* depth, int32_t x,
                                       int32_t y, int32_t width, int32_t height) = 0;
    virtual void BeforeDrawCall() {}
    virtual void AfterDrawHook() {}
    virtual void SetActiveContext(void* /*context*/) {}

    // Statistics
    virtual void ResetFrameStats() { m_Stats.ResetFrameStats(); }
    virtual void BeginStatsTiming();
    virtual void EndStatsTiming();
    virtual void SaveStats() { m_SavedStats = m_Stats; }
    virtual void RestoreStats() { m_Stats = m_SavedStats; }
    virtual void SynchronizeStats() {}

    // Miscellaneous
    virtual void SetGlobalDepthBias(float bias, float slopeBias);
    virtual void SetTextureName(TextureID /*texture*/, const char* /*name*/) {}
    virtual void SetRenderSurfaceName(RenderSurfaceBase* /*surface*/, const char* /*name*/) {}
    virtual void SetBufferName(GfxBuffer* /*buffer*/, const char* /*name*/) {}
    virtual void SetGpuProgramName(GpuProgram* /*program*/, const char* /*name*/) {}
    virtual void ReloadResources() {}
    virtual void FlushPendingCommands() {}
    virtual int32_t GetDefaultRenderTextureFormat() const { return 0; }
    virtual int32_t GetDefaultHDRRenderTextureFormat() const { return 2; }
    virtual void* GetNativeGfxDevice() { return nullptr; }
    virtual intptr_t GetNativeTexturePointer(TextureID /*texture*/) { return 0; }
    virtual void InvokePluginRenderEvents(int32_t /*eventID*/) {}
    virtual void InvokeRenderCallback(GfxRenderCallback callback, int32_t eventID);

    // Compute: the back ends' compute support arrives with them; the base has
    // the identifier counter and empty bodies.
    virtual ComputeBufferID CreateComputeBufferID();
    virtual void FreeComputeBufferID(ComputeBufferID /*id*/) {}
    virtual void SetComputeBufferData(ComputeBufferID /*id*/, const void* /*data*/, uint64_t /*size*/) {}
    virtual void GetComputeBufferData(ComputeBufferID /*id*/, void* /*destination*/, uint64_t /*size*/) {}
    virtual void CopyComputeBufferCount(ComputeBufferID /*source*/, ComputeBufferID /*destination*/,
                                        uint32_t /*destinationOffset*/)
    {
    }
    virtual void SetRandomWriteTargetTexture(int32_t /*index*/, TextureID /*texture*/) {}
    virtual void SetRandomWriteTargetBuffer(int32_t /*index*/, ComputeBufferID /*buffer*/) {}
    virtual void ClearRandomWriteTargets() {}
    virtual bool HasRandomWriteTargets() const { return false; }
    virtual ComputeProgramHandle* CreateComputeProgram(const uint8_t* /*code*/, uint64_t /*size*/)
    {
        return nullptr;
    }
    virtual void DestroyComputeProgram(ComputeProgramHandle*& program) { program = nullptr; }
    virtual void ResolveComputeProgramResources(ComputeProgramHandle* /*program*/, void* /*kernel*/,
                                                void* /*constantBuffers*/, void* /*uniforms*/,
                                                bool /*preserve*/)
    {
    }
    virtual void CreateComputeConstantBuffers(int32_t /*count*/, const uint32_t* /*sizes*/,
                                              void** /*buffers*/)
    {
    }
    virtual void DestroyComputeConstantBuffers(int32_t /*count*/, void** /*buffers*/) {}
    virtual void CreateComputeBuffer(ComputeBufferID /*id*/, uint64_t /*count*/, uint64_t /*stride*/,
                                     int32_t /*flags*/)
    {
    }
    virtual void DestroyComputeBuffer(ComputeBufferID /*id*/) {}
    virtual void SetComputeUniform(ComputeProgramHandle* /*program*/, const void* /*param*/,
                                   uint64_t /*size*/, const void* /*data*/)
    {
    }
    virtual void UpdateComputeConstantBuffers(int32_t /*count*/, void** /*buffers*/, const void* /*bindings*/,
                                              const void* /*data*/)
    {
    }
    virtual void UpdateComputeResources(const void* /*textures*/, const void* /*samplers*/,
                                        const void* /*buffers*/, const void* /*images*/)
    {
    }
    virtual void DestroyComputeProgramData(void* /*data*/) {}
    virtual void DispatchComputeProgram(ComputeProgramHandle* /*program*/, uint32_t /*x*/, uint32_t /*y*/,
                                        uint32_t /*z*/)
    {
    }
    virtual void DrawNullGeometry(int32_t /*primitiveType*/, int32_t /*vertexCount*/,
                                  int32_t /*instanceCount*/)
    {
    }
    virtual void DrawNullGeometryIndirect(int32_t /*primitiveType*/, ComputeBufferID /*buffer*/,
                                          uint32_t /*offset*/)
    {
    }
    virtual void SetStereoTarget(bool /*rightEye*/) {}

    // Stereo, asynchronous work and the rest. No stereo module exists, so
    // its three calls forward nowhere.
    virtual void StereoDeviceCallA(void* /*argument*/) {}
    virtual void StereoDeviceCallB(void* /*argument*/) {}
    virtual void StereoDeviceCallC(void* /*argument*/) {}
    virtual bool SupportsHook() const { return true; }
    virtual uint64_t GetDeviceCacheKey() const { return 0; }
    virtual int32_t GetReservedValue() const { return 0; }
    virtual int32_t SetActiveDisplay(int32_t /*display*/) { return 0; }
    // One frame of the asynchronous upload manager's work on this device (nothing without a manager).
    virtual void ProcessAsyncResourceUploads(int32_t timeSliceMs, int32_t bufferSizeMB);
    // Processes with a 2 ms slice until the request's version differs from the one given.
    virtual void WaitOnAsyncResourceUpload(TextureID texture, AsyncUploadRequest* request, int32_t version,
                                           int32_t bufferSizeMB);
    virtual void CopyBuiltinParamValues(const GfxDevice& source) { m_BuiltinParams = source.m_BuiltinParams; }
    // Waits for the fence (when given), then runs callback(argument).
    virtual void ExecuteAsyncCommand(GfxAsyncCommand callback, GfxDeviceAsyncCommandArg* argument,
                                     JobFence* fence);
    virtual DynamicVBO* CreateDynamicVBO() = 0;

    // Helpers of the base class (not virtual)
    int32_t GetRenderer() const { return m_Renderer; }
    bool IsInsideFrame() const { return m_InsideFrame != 0; }
    bool IsThreadable() const { return m_Threadable != 0; }
    bool GetInvertProjectionMatrix() const { return m_InvertProjection != 0; }
    bool GetUserBackfaceMode() const { return m_UserBackfaceMode != 0; }
    int32_t GetForceCullMode() const { return m_ForceCullMode; }
    int32_t GetStencilRef() const { return m_StencilRef; }
    float GetGlobalDepthBias() const { return m_GlobalDepthBias; }
    float GetGlobalSlopeDepthBias() const { return m_GlobalSlopeDepthBias; }
    BuiltinShaderParamValues& GetBuiltinParamValues() { return m_BuiltinParams; }
    const BuiltinShaderParamValues& GetBuiltinParamValues() const { return m_BuiltinParams; }
    GfxDeviceStats& GetFrameStats() { return m_Stats; }
    const GfxDeviceStats& GetSavedStats() const { return m_SavedStats; }
    // Null when the back end makes none.
    DynamicVBO* GetDynamicVBO();
    // A handle for a geometry job; 0 when out of memory. Valid until its job is ended.
    uint32_t AllocateGeometryJobHandle();
    bool IsGeometryJobHandleValid(uint32_t handle) const;
    void ReleaseDynamicVBO();
    // Deletes the immediate-mode buffers; back ends call it before their own destruction.
    void ReleaseImmediateMode();
    void LinkBuffer(GfxBuffer* buffer);
    void UnlinkBuffer(GfxBuffer* buffer);
    // Head of the device's list of live buffers of a kind.
    GfxBuffer* GetBufferList(GfxBufferTarget target) const { return m_BufferLists[target]; }

    // A vertex buffer of default channel values (stride 8) holding at least
    // max(2, vertexCount) entries, regrown to the next power of two. Kind 0:
    // 0xFFFFFFFF, 0; kind 1: 0x00FF0000, 0x000000FF. Null when the device
    // makes no buffers, the kind is unknown, or the buffer would pass 2^31 bytes.
    GfxBuffer* GetDefaultChannelBuffer(int32_t kind, uint32_t vertexCount);
    // Deletes both default channel buffers; back ends call it before their own destruction.
    void DestroyCommonResources();
    // Rebuilds device copies after the API lost them, in this order. Textures:
    // every loaded texture uploads again. Shaders: not possible here, an
    // error is logged. Back buffer: the current device's back buffer becomes
    // the render target again (RenderTexture::SetActive with none).
    static constexpr uint32_t kReloadBackBuffer = 1;
    static constexpr uint32_t kReloadShaders = 2;
    static constexpr uint32_t kReloadTextures = 4;
    void ReloadGraphicsResources(uint32_t flags);
    static GfxRect FlipRectY(const GfxRect& rect, int32_t targetHeight);
    static constexpr int32_t GetMaxBatchIndexCount() { return 0xC000; }

    // The current immediate-mode vertex attributes.
    struct ImmediateVertexState
    {
        float normal[3] = {0, 0, 0};
        float color[4] = {1, 1, 1, 1};
        float texCoords[4][3] = {};
    };
    const ImmediateVertexState& GetImmediateVertexState() const { return m_Immediate; }

protected:
    void SetRenderer(int32_t renderer) { m_Renderer = renderer; }
    void SetInsideFrame(bool inside) { m_InsideFrame = inside ? 1 : 0; }
    void SetThreadable(bool threadable) { m_Threadable = threadable ? 1 : 0; }
    void StoreUserBackfaceMode(bool enable) { m_UserBackfaceMode = enable ? 1 : 0; }
    void StoreForceCullMode(int32_t cullMode) { m_ForceCullMode = cullMode; }
    // A surface record of the back end's kind with the fields both surface kinds share.
    RenderSurfaceBase* AllocSurfaceRecord(bool color, TextureID texture, int32_t width, int32_t height,
                                          int32_t samples, int32_t depth, int32_t dimension, uint32_t flags);

    BuiltinShaderParamValues m_BuiltinParams;
    GfxDeviceStats m_Stats;
    GfxDeviceStats m_SavedStats;
    RenderSurfaceBase* m_BackBufferColor = nullptr;
    RenderSurfaceBase* m_BackBufferDepth = nullptr;

private:
    struct DefaultChannelBuffer
    {
        GfxBuffer* buffer = nullptr;
        uint32_t entries = 0;
    };

    uint8_t m_InsideFrame = 0;
    uint8_t m_RecordingDisplayList = 0;
    uint8_t m_Threadable = 0;
    uint8_t m_InvertProjection = 0;
    uint8_t m_UserBackfaceMode = 0;
    int32_t m_ForceCullMode = -1;
    int32_t m_ActiveCubeFace = -1;
    int32_t m_StencilRef = 0;
    float m_GlobalDepthBias = 0.0f;
    float m_GlobalSlopeDepthBias = 0.0f;
    int32_t m_Renderer = kGfxRendererNone;
    int32_t m_AuxiliaryValue = 0;
    int32_t m_AuxiliaryValue2 = 0;
    DefaultChannelBuffer m_DefaultChannels[2];
    DynamicVBO* m_DynamicVBO = nullptr;
    ImmediateModeState* m_ImmediateMode = nullptr;
    DynamicBatchState* m_DynamicBatch = nullptr;
    GeometryJobTable* m_GeometryJobs = nullptr;
    GfxBuffer* m_BufferLists[2] = {};
    ImmediateVertexState m_Immediate;

private:
    uint64_t m_Serial;
};

// A device that may be driven from a render worker thread.
class GfxThreadableDevice : public GfxDevice
{
public:
    virtual void OnClientAttached(int32_t /*phase*/) {}
    virtual void SetShadersThreadable(GpuProgram* const programs[kShaderStageCount],
                                      const GpuProgramParameters* const params[kShaderStageCount],
                                      const uint8_t* const paramsBuffer[kShaderStageCount]) = 0;
    // Initialises the device for a graphics API level; false when it cannot.
    virtual bool Init(int32_t level) = 0;
    virtual uint32_t GetCurrentContextValue() { return 0; }
    virtual void SetAntiAliasedLines(bool /*enable*/) {}
};
