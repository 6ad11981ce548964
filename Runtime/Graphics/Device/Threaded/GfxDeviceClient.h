#pragma once

#include "Runtime/Core/Streams/RingStreamBuffer.h"
#include "Runtime/Graphics/Device/GfxDevice.h"
#include "Runtime/Graphics/Device/GpuProgramParameters.h"
#include "Runtime/Graphics/Device/Threaded/GfxCommandStream.h"
#include "Runtime/Graphics/Device/Threaded/GfxWorkerSignals.h"
#include "Runtime/Graphics/Device/Threaded/ThreadedProxies.h"

#include <cstring>
#include <map>
#include <memory>
#include <vector>

class GfxDeviceWorker;
class ThreadedDisplayList;

// One stream the client writes into: the ring, and what the client knows of
// the program binding written into it.
struct ClientCommandStream
{
    RingStreamBuffer ring;
    uint8_t stageActive[kShaderStageCount] = {};
    uint8_t programsSet = 0;
    uint8_t invalid = 0;
    int32_t stencilRef = 0;
    // Recording only: where the bound shader values came from, as offsets in the stream.
    ValuePatchLists patches;
};

// The device the engine talks to when the real back end is driven from a
// render worker. Every call is answered by the client alone (queries come
// from its mirrors), passed straight to the back end on the calling thread,
// or written as a command into the stream the worker executes, depending on
// two flags: threaded (fixed at creation) and serializing (cleared while the
// main thread owns the graphics context). Resources are handed out as
// proxies (ThreadedProxies.h) so callers never wait for the worker; waits
// happen only for results, ownership changes, the previous frame's present
// in BeginFrame and CPU fences. The back-buffer records take the back end's
// back-buffer description (its size) on attach and at every BeginFrame.
//
// Called from the main thread only. The back end is attached after
// construction and stays owned by whoever attached it. The reader of the
// main stream answers through GetWorkerSignals(): it acknowledges every
// command the client waits for, and before acknowledging a surface creation
// it sets kSurfaceCreateFailed in the client's record when the back end
// failed. Between BeginRecording and EndRecording every call is written into
// the growable recording stream instead and becomes a ThreadedDisplayList.
// Its dynamic vertex buffer is a ThreadedDynamicVBO.
class GfxDeviceClient : public GfxDevice
{
public:
    static constexpr uint32_t kMainRingSize = 0x800000;

    GfxDeviceClient(bool threaded, uint32_t creationFlags);
    ~GfxDeviceClient() override;

    // Takes the back end's identity and makes the default state objects on it.
    void AttachBackend(GfxDevice* backend);
    // Makes the render worker over the main stream, which creates the back
    // end (running it on its own thread when asked) and attaches it. False
    // when there is no back end. The client destroys the worker, and with it
    // the back end, after its last command.
    bool CreateWorker(int32_t renderer, bool runThreaded, int32_t flag);
    GfxDeviceWorker* GetWorker() const { return m_Worker.get(); }

    // The client's state objects: the descriptor, then the back end's object
    // (stored by the reader of the creating command while serializing).
    template <typename Object> struct ClientState : Object
    {
        Object* backend = nullptr;
    };
    using ClientBlendState = ClientState<DeviceBlendState>;
    using ClientDepthState = ClientState<DeviceDepthState>;
    using ClientStencilState = ClientState<DeviceStencilState>;
    using ClientRasterState = ClientState<DeviceRasterState>;

    bool IsThreadedClient() const { return m_Threaded; }
    bool IsSerializing() const { return m_Serializing; }
    GfxDevice* GetBackend() const { return m_Backend; }
    ClientCommandStream& GetMainStream() { return m_MainStream; }
    ClientCommandStream& GetRecordingStream() { return m_RecordingStream; }
    // Starts writing every call into the recording stream; false (logged)
    // while a recording is already open.
    bool BeginRecording();
    // Ends the recording with 10106 and plays it once, so its work takes
    // effect now. Answers the list (the caller owns one reference and drops
    // it with Release), or null when the recording cannot be played again
    // (it uploaded data) or none was open.
    ThreadedDisplayList* EndRecording();
    // Plays a list with its patched values taken from `sheet` (which may be
    // null) and the client's built-in values: written into the current
    // stream while serializing (so a call while recording nests it in the
    // other list, with the values of now), else played here on the back end.
    // The client's stage flags and stencil reference then answer as if the
    // recorded calls had just been made.
    void CallDisplayList(ThreadedDisplayList& list, const ShaderPropertySheet* sheet);

    // What the reader of the main stream signals back.
    GfxWorkerSignals& GetWorkerSignals() { return m_Signals; }

    void InvalidateState() override;
    int32_t GetGLAPILevel() const override;
    // The back end's: a constant of the device, read from this thread.
    uint32_t GetDynamicBatchVertexChannelLimit() const override;
    void SetAuxiliaryValue(int32_t value) override;
    void Clear(int32_t clearFlags, const ColorRGBAf& color, float depth, int32_t stencil) override;
    void SetInvertProjectionMatrix(bool enable) override;
    void BlendBarrier() override;
    DeviceBlendState* CreateBlendState(const GfxBlendState& state) override;
    DeviceDepthState* CreateDepthState(const GfxDepthState& state) override;
    DeviceStencilState* CreateStencilState(const GfxStencilState& state) override;
    DeviceRasterState* CreateRasterState(const GfxRasterState& state) override;
    void SetBlendState(const DeviceBlendState* state) override;
    void SetRasterState(const DeviceRasterState* state) override;
    void SetDepthState(const DeviceDepthState* state) override;
    void SetStencilState(const DeviceStencilState* state, int32_t stencilRef) override;
    void SetSRGBWrite(bool enable) override;
    bool GetSRGBWrite() override { return m_SRGBWrite; }
    void SetUserBackfaceMode(bool enable) override;
    void SetForceCullMode(int32_t cullMode) override;
    void SetWireframe(bool enable) override;
    bool GetWireframe() const override { return m_Wireframe; }

    void SetWorldMatrix(const Matrix4x4f& matrix) override;
    void SetViewMatrix(const Matrix4x4f& matrix) override;
    void SetProjectionMatrix(const Matrix4x4f& matrix) override;
    const Matrix4x4f& GetWorldViewMatrix() const override;
    const Matrix4x4f& GetWorldMatrix() const override { return m_World; }
    const Matrix4x4f& GetViewMatrix() const override;
    const Matrix4x4f& GetProjectionMatrix() const override { return m_ProjectionAsSet; }
    const Matrix4x4f& GetDeviceProjectionMatrix() const override;
    void SetLODFade(float fade) override;
    void SetOddNegativeScale(bool negative) override;
    void SetViewport(const GfxRect& rect) override;
    GfxRect GetViewport() const override { return m_Viewport; }
    void SetScissorRect(const GfxRect& rect) override;
    void DisableScissor() override;
    bool IsScissorEnabled() const override { return m_ScissorState == 1; }
    GfxRect GetScissorRect() const override { return m_Scissor; }

    void SetTextures(int32_t shaderStage, int32_t count, const GfxTextureBinding* textures) override;
    void SetTextureParams(TextureID texture, int32_t dimension, int32_t filter, int32_t wrap,
                          int32_t anisoLevel, float mipBias, bool hasMipMaps, int32_t colorSpace,
                          int32_t compareMode) override;
    void SetShaderProperties(const ShaderPropertySheet& properties) override;
    bool IsShaderStageActive(int32_t stage) const override;
    void DestroySubProgram(Vesperine::SubProgram* subProgram) override;

    GfxBuffer* CreateIndexBuffer() override { return CreateBuffer(kGfxBufferIndex); }
    GfxBuffer* CreateVertexBuffer() override { return CreateBuffer(kGfxBufferVertex); }
    void UpdateBuffer(GfxBuffer* buffer, int32_t usage, int32_t mode, uint32_t size, const void* data,
                      uint32_t flags) override;
    void* BeginBufferWrite(GfxBuffer* buffer, uint32_t offset, uint32_t size) override;
    void EndBufferWrite(GfxBuffer* buffer, uint32_t bytesWritten) override;
    void DeleteBuffer(GfxBuffer* buffer) override;
    VertexDeclaration* GetVertexDeclaration(const VertexChannelsLayout& layout) override;
    void DrawBuffers(GfxBuffer* indexBuffer, const GfxVertexStream* streams, int32_t streamCount,
                     const DrawBuffersRange* ranges, int32_t rangeCount, VertexDeclaration* declaration,
                     const ChannelAssigns* channels) override;
    void AddBatchStats(int32_t primitives, int32_t vertices, int32_t objects) override;
    void AddDrawCallStats(int32_t primitives, int32_t vertices, int32_t objects) override;
    void AddSetPassCall() override;
    void BeginDynamicBatching(const ChannelAssigns& channels, uint32_t channelMask, uint32_t vertexStride,
                              VertexDeclaration* declaration, uint32_t maxVertices, uint32_t maxIndices,
                              int32_t primitiveType) override;
    void DynamicBatchMesh(const Matrix4x4f& matrix, const MeshVertexData& vertices, uint32_t firstVertex,
                          uint32_t vertexCount, const uint16_t* indices, uint32_t indexCount,
                          uint32_t transformType) override;
    void EndDynamicBatching(uint32_t transformType) override;
    GPUSkinPoseBuffer* CreateGPUSkinPoseBuffer() override;
    void DeleteGPUSkinPoseBuffer(GPUSkinPoseBuffer* poseBuffer) override;
    // The streams are a GPUSkinSourceStreams naming the client's buffers.
    void SkinOnGPU(const void* sourceStreams, GfxBuffer* sourceVertices, GPUSkinPoseBuffer* poseBuffer,
                   GfxBuffer* destination, int32_t vertexCount, int32_t bonesPerVertex, uint32_t channelMask,
                   bool flush) override;
    void UpdateSkinPoseBuffer(GPUSkinPoseBuffer* poseBuffer, const Matrix4x4f* bones,
                              int32_t boneCount) override;

    void SetRenderTargets(const RenderTargetSetup& setup) override;
    RenderSurfaceBase* GetActiveRenderColorSurface(int32_t index) const override;
    RenderSurfaceBase* GetActiveRenderDepthSurface() const override { return m_ActiveDepth; }
    int32_t GetActiveRenderTargetCount() const override { return m_ActiveCount; }
    void SetBackBufferColorDepthSurface(RenderSurfaceBase* color, RenderSurfaceBase* depth) override;
    int32_t RenderSurfaceStructSize(bool color) const override;
    RenderSurfaceBase* AllocRenderSurface(bool color) override;
    void DeallocRenderSurface(RenderSurfaceBase* surface) override;
    bool CreateColorSurfacePlatform(RenderSurfaceBase* surface, int32_t colorFormat) override;
    bool CreateDepthSurfacePlatform(RenderSurfaceBase* surface, int32_t depthFormat) override;
    void DestroyRenderSurfacePlatform(RenderSurfaceBase* surface) override;
    void CopyRenderSurfaceDesc(RenderSurfaceBase* destination, const RenderSurfaceBase* source) override;
    void DiscardContents(RenderSurfaceBase*& surface) override;
    void ResolveColorSurface(RenderSurfaceBase* source, RenderSurfaceBase* destination) override;
    void ResolveDepthIntoTexture(RenderSurfaceBase* color, RenderSurfaceBase* depth) override;
    bool IsRenderTextureSizeSupported(int32_t width, int32_t height) const override;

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
    // Threaded: the worker releases it when it reaches the command.
    void ReleaseAfterCommands(ThreadSharedObject* object, int32_t label) override;
    void ReleaseAsyncCommandArg(GfxDeviceAsyncCommandArg* argument) override;

    bool ShouldSkipFrameStatsReset() const override;
    void BeginFrame() override;
    void EndFrame() override;
    void PresentFrame() override { PresentFrameOnDisplay(nullptr); }
    void PresentFrameOnDisplay(const void* display) override;
    bool IsValidState() override;
    void Flush() override;
    uint32_t InsertCPUFence() override;
    void WaitOnCPUFence(uint32_t fence) override;
    void AcquireThreadOwnership() override;
    void ReleaseThreadOwnership() override;

    bool ReadPixels(int32_t x, int32_t y, int32_t width, int32_t height, uint8_t* rgba) override;
    bool ReadbackImage(ImageReference& image, int32_t x, int32_t y, int32_t width, int32_t height,
                       int32_t destX, int32_t destY) override;
    void GrabIntoRenderTexture(RenderSurfaceBase* color, RenderSurfaceBase* depth, int32_t x, int32_t y,
                               int32_t width, int32_t height) override;

    // Unthreaded: the back end's statistics. Threaded: the worker's last
    // snapshot, then the worker is asked for a new one.
    void SynchronizeStats() override;
    void ResetFrameStats() override;
    void BeginStatsTiming() override;
    void EndStatsTiming() override;
    void SaveStats() override;
    void RestoreStats() override;
    void EndAllGeometryJobs() override;
    void ResetDynamicVBOFrame(uint16_t frame) override;
    int32_t SetActiveDisplay(int32_t display) override;
    void ProcessAsyncResourceUploads(int32_t timeSliceMs, int32_t bufferSizeMB) override;
    void SetGlobalDepthBias(float bias, float slopeBias) override;
    void SetTextureName(TextureID texture, const char* name) override;
    void SetRenderSurfaceName(RenderSurfaceBase* surface, const char* name) override;
    void SetBufferName(GfxBuffer* buffer, const char* name) override;
    uint64_t GetDeviceCacheKey() const override { return m_CacheKey; }
    int32_t GetDefaultRenderTextureFormat() const override;
    int32_t GetDefaultHDRRenderTextureFormat() const override;
    bool SupportsHook() const override;
    void ResetHook() override;
    // Asked on this thread while the main thread owns the context.
    bool TakesPreparedShaderValues() const override { return true; }
    bool IsRecording() const;
    bool WantsShaderValuePatches() const override { return IsRecording(); }
    // Serialized with the values copied into the stream; while recording,
    // the patches are kept with their stream offsets.
    void SetShadersPrepared(GpuProgram* const programs[kShaderStageCount],
                            const GpuProgramParameters* const params[kShaderStageCount],
                            const uint8_t* const values[kShaderStageCount],
                            const uint32_t sizes[kShaderStageCount],
                            const ShaderValuePatches* patches) override;
    // Compiled by the back end on the calling thread, which holds the
    // context for the call.
    GpuProgram* CreateGpuProgram(int32_t programType, const void* source,
                                 GpuProgramCreationRecord& record) override;
    void* GetNativeGfxDevice() override;
    intptr_t GetNativeTexturePointer(TextureID texture) override;

    ComputeProgramHandle* CreateComputeProgram(const uint8_t* code, uint64_t size) override;
    void DestroyComputeProgram(ComputeProgramHandle*& program) override;
    void DispatchComputeProgram(ComputeProgramHandle* program, uint32_t x, uint32_t y, uint32_t z) override;
    void CreateComputeConstantBuffers(int32_t count, const uint32_t* sizes, void** buffers) override;
    void DestroyComputeConstantBuffers(int32_t count, void** buffers) override;

    // Serialized as they come; the worker draws on the back end's immediate mode.
    void ImmediateVertex(float x, float y, float z) override;
    void ImmediateNormal(float x, float y, float z) override;
    void ImmediateColor(float r, float g, float b, float a) override;
    void ImmediateTexCoordAll(float x, float y, float z) override;
    void ImmediateTexCoord(int32_t unit, float x, float y, float z) override;
    void ImmediateBegin(int32_t primitiveType, const ChannelAssigns* channels) override;
    void ImmediateEnd() override;
    // Releases every render texture, closes the frame and asks the back end
    // under ownership; a frame that was open opens again when it recovered.
    bool HandleInvalidState() override;
    void SetStereoTarget(bool rightEye) override;
    void StereoDeviceCallA(void* argument) override;
    void StereoDeviceCallB(void* argument) override;
    void StereoDeviceCallC(void* argument) override;

    DynamicVBO* CreateDynamicVBO() override;
    // The writer of the current stream, for the threaded dynamic buffer.
    GfxCommandWriter& GetCommandWriter() { return m_Writer; }

private:
    template <typename Descriptor> struct BytesLess
    {
        bool operator()(const Descriptor& a, const Descriptor& b) const
        {
            return std::memcmp(&a, &b, sizeof(Descriptor)) < 0;
        }
    };
    template <typename Descriptor, typename Record>
    using StateMap = std::map<Descriptor, Record, BytesLess<Descriptor>>;

    static constexpr int32_t kDepthFunctions = 9;
    static constexpr int32_t kMaxDirectStreams = 4;
    // The display description a present carries.
    static constexpr uint32_t kDisplayDescriptionSize = 36;

    GfxCommandWriter& Writer() { return m_Writer; }
    void MarkRecordingInvalid();
    // `refresh` false plays the values as they were recorded (the play that ends a recording).
    void PlayDisplayList(ThreadedDisplayList& list, const ShaderPropertySheet* sheet, bool refresh);
    // Writes the command of a state record made on the client and publishes it.
    template <typename Record> void SendCreation(GfxCommand command, Record& record);
    void WaitForWorker();
    void CreateBackBufferRecords();
    void TakeBackendBackBufferDescriptions();
    static ClientRenderSurface* AllocRecord(bool color);
    static RenderSurfaceBase* BackendSurface(const RenderSurfaceBase* surface);
    GfxBuffer* CreateBuffer(GfxBufferTarget target);
    // False, with the message logged, for a count outside 0 to limit.
    bool CheckCount(int32_t count, int32_t limit, const char* message) const;
    void WriteStats(GfxCommand command, int32_t primitives, int32_t vertices, int32_t objects);
    // A command without fields while serializing, else the back end's call.
    void SendOrForward(GfxCommand command, void (GfxDevice::*call)());
    // An immediate-mode command with its three coordinates.
    void WriteImmediate(GfxCommand command, float x, float y, float z);
    void WriteStereoCall(GfxCommand command, void* argument, void (GfxDevice::*call)(void*));
    bool CreateSurfacePlatform(GfxCommand command, RenderSurfaceBase* surface, int32_t format);
    // A naming command whose object and name length share one aligned block.
    void WriteObjectName(GfxCommand command, const void* object, const char* name);

    bool m_Threaded;
    bool m_Serializing;
    uint32_t m_CreationFlags;
    GfxDevice* m_Backend = nullptr;
    uint64_t m_CacheKey = 0;
    int32_t m_OwnershipDepth = 0;
    uint32_t m_FenceCount = 0;
    uint32_t m_PresentCount = 0;
    bool m_PresentPending = false;

    ClientCommandStream m_MainStream;
    ClientCommandStream m_RecordingStream;
    ClientCommandStream* m_CurrentStream = &m_MainStream;
    bool m_SerializingBeforeRecording = false;
    // Lists called while recording: the new list holds one reference on each.
    std::vector<ThreadedDisplayList*> m_RecordedCalls;
    GfxCommandWriter m_Writer{m_MainStream.ring};
    GfxWorkerSignals m_Signals;
    // After the stream and the signals: its thread uses both until it is joined.
    std::unique_ptr<GfxDeviceWorker> m_Worker;

    ClientBlendState m_DefaultBlend[16];
    ClientDepthState m_DefaultDepth[2][kDepthFunctions];
    ClientRasterState m_DefaultRaster[3];
    StateMap<GfxBlendState, ClientBlendState> m_BlendMap;
    StateMap<GfxStencilState, ClientStencilState> m_StencilMap;
    StateMap<GfxRasterState, ClientRasterState> m_RasterMap;
    ThreadedVertexDeclarationCache m_Declarations;

    Matrix4x4f m_World;
    Matrix4x4f m_ProjectionAsSet;
    mutable Matrix4x4f m_WorldView;
    mutable uint32_t m_DirtyBits = 7;
    GfxRect m_Viewport;
    GfxRect m_Scissor;
    int32_t m_ScissorState = -1;
    RenderSurfaceBase* m_ActiveColor[kMaxSupportedRenderTargets] = {};
    RenderSurfaceBase* m_ActiveDepth = nullptr;
    int32_t m_ActiveCount = 1;
    bool m_SRGBWrite = false;
    bool m_Wireframe = false;
};
