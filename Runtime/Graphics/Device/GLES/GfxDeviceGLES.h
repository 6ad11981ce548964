#pragma once

#include "Runtime/Graphics/Device/GLES/ComputeGLES.h"
#include "Runtime/Graphics/Device/GLES/ContextMapGLES.h"
#include "Runtime/Graphics/Device/GLES/DeviceStateGLES.h"
#include "Runtime/Graphics/Device/GLES/DrawBufferGLES.h"
#include "Runtime/Graphics/Device/GLES/GLWrapperGLES.h"
#include "Runtime/Graphics/Device/GLES/QuadBlitterGLES.h"
#include "Runtime/Graphics/Device/GLES/UniformBufferSetGLES.h"
#include "Runtime/Graphics/Device/GLES/VertexDeclarationGLES.h"
#include "Runtime/Graphics/Device/GfxDevice.h"
#include "Runtime/Graphics/Device/GpuProgramParameters.h"

#include <map>
#include <utility>
#include <vector>

// The OpenGL ES back end of GfxDevice, on the thread whose context is
// current. It reaches GL only through its wrapper, keeps one framebuffer
// state per platform context (the context map: render targets and the
// default vertex array) and its own shadow of the render state, so
// setters issue GL calls only for what changed. Frames draw into the
// display surfaces the shell hands it (SetDisplayBackBuffer), on the main
// display's context, and are presented by the shell. Programs bind and
// meshes draw through it with 2D, cube and 3D textures and into render
// textures, which it resolves, grabs into and reads back.
class GfxDeviceGLES : public GfxThreadableDevice
{
public:
    // The native context value naming the main context.
    static inline void* const kMainContext = reinterpret_cast<void*>(1);

    // Touches no GL.
    explicit GfxDeviceGLES(GraphicsCaps& caps);
    ~GfxDeviceGLES() override;

    // False, with nothing to undo but destruction, when the main context
    // cannot be made current or the wrapper finds no usable driver.
    bool Init(int32_t level) override;
    GLWrapperGLES& GetWrapper() { return m_Wrapper; }
    DeviceStateGLES& GetState() { return m_State; }
    size_t GetContextCount() const { return m_Contexts.GetCount(); }

    void InvalidateState() override;
    void BeforePluginEvent() override;
    void AfterPluginEvent() override { InvalidateState(); }
    int32_t GetGLAPILevel() const override;
    void Clear(int32_t clearFlags, const ColorRGBAf& color, float depth, int32_t stencil) override;
    void SetInvertProjectionMatrix(bool) override {}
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
    bool GetSRGBWrite() override;
    void SetUserBackfaceMode(bool enable) override;
    void SetForceCullMode(int32_t cullMode) override;
    void SetWireframe(bool) override {}
    bool GetWireframe() const override { return false; }

    void SetWorldMatrix(const Matrix4x4f& matrix) override;
    void SetViewMatrix(const Matrix4x4f& matrix) override;
    void SetProjectionMatrix(const Matrix4x4f& matrix) override;
    const Matrix4x4f& GetWorldViewMatrix() const override;
    const Matrix4x4f& GetWorldMatrix() const override { return m_State.world; }
    const Matrix4x4f& GetViewMatrix() const override;
    const Matrix4x4f& GetProjectionMatrix() const override { return m_State.projection; }
    const Matrix4x4f& GetDeviceProjectionMatrix() const override { return m_State.projection; }
    void SetOddNegativeScale(bool negative) override;
    void SetViewport(const GfxRect& rect) override;
    GfxRect GetViewport() const override { return m_State.viewport; }
    void SetScissorRect(const GfxRect& rect) override;
    void DisableScissor() override;
    bool IsScissorEnabled() const override { return m_State.scissorEnabled; }
    GfxRect GetScissorRect() const override { return m_State.scissor; }

    void DestroySubProgram(Vesperine::SubProgram* subProgram) override;
    int32_t RenderSurfaceStructSize(bool) const override { return sizeof(RenderSurfaceGLES); }
    // The back buffer's rectangle as RGBA8; false for a negative size or when GL reports an error.
    bool ReadPixels(int32_t x, int32_t y, int32_t width, int32_t height, uint8_t* rgba) override;

    bool ShouldSkipFrameStatsReset() const override { return true; }
    void BeginFrame() override;
    void EndFrame() override;
    void PresentFrame() override;
    bool IsValidState() override { return true; }
    bool HandleInvalidState() override;
    void ReloadResources() override;
    void Flush() override;
    void AcquireThreadOwnership() override;
    void ReleaseThreadOwnership() override;
    void SetActiveContext(void* context) override;
    int32_t GetDefaultRenderTextureFormat() const override;
    int32_t GetDefaultHDRRenderTextureFormat() const override;
    int32_t GetReservedValue() const override { return 0; }
    int32_t SetActiveDisplay(int32_t) override { return 0; }
    void SetStereoTarget(bool rightEye) override;
    void OnClientAttached(int32_t) override {}
    uint32_t GetCurrentContextValue() override { return m_Contexts.GetDefaultFramebuffer(); }
    void SetAntiAliasedLines(bool enable) override;

    // Textures (GfxDeviceGLESTextures.cpp), each a record in the texture ID
    // map made by the first operation that needs it. An unknown texture
    // binds texture 0. Uploads check the data holds every level asked for
    // and refuse, with a console error, formats GL has no row for; 16-bit
    // ARGB data is reordered to the RGBA form GL takes.
    void SetTextures(int32_t shaderStage, int32_t count, const GfxTextureBinding* textures) override;
    void SetTextureParams(TextureID texture, int32_t dimension, int32_t filter, int32_t wrap,
                          int32_t anisoLevel, float mipBias, bool hasMipMaps, int32_t colorSpace,
                          int32_t compareMode) override;
    void UploadTexture2D(TextureID texture, int32_t dimension, const uint8_t* data, int32_t dataSize,
                         int32_t width, int32_t height, int32_t format, int32_t mipCount,
                         uint32_t uploadFlags, int32_t usageMode, int32_t colorSpace) override;
    // Units still holding its GL name are forgotten, so a new texture given the name binds again.
    void DeleteTexture(TextureID texture) override;
    // Further texture uploads, native textures, resolves, grabs, read-back
    // and labels (GfxDeviceGLESTextures.cpp, GfxDeviceGLESSurfaces.cpp).
    // Uploads check their data as UploadTexture2D does; formats the driver
    // cannot sample are converted or decompressed to RGBA32. A native
    // texture's GL name stays its creator's: unregistering forgets it only.
    void UploadTextureSubData2D(TextureID texture, const uint8_t* data, int32_t dataSize, int32_t mipLevel,
                                int32_t x, int32_t y, int32_t width, int32_t height, int32_t format,
                                int32_t colorSpace) override;
    void UploadTextureCube(TextureID texture, const uint8_t* data, int32_t dataSize, int32_t faceDataSize,
                           int32_t size, int32_t format, int32_t mipCount, uint32_t uploadFlags,
                           int32_t colorSpace) override;
    void UploadTexture3D(TextureID texture, const uint8_t* data, int32_t dataSize, int32_t width,
                         int32_t height, int32_t depth, int32_t format, int32_t mipCount,
                         uint32_t uploadFlags) override;
    void RegisterNativeTexture(TextureID texture, intptr_t nativeTexture, int32_t dimension) override;
    void UnregisterNativeTexture(TextureID texture) override;
    intptr_t GetNativeTexturePointer(TextureID texture) override;
    // Resolves a multisampled colour surface into a texture one (a blit).
    void ResolveColorSurface(RenderSurfaceBase* source, RenderSurfaceBase* destination) override;
    void ResolveDepthIntoTexture(RenderSurfaceBase* color, RenderSurfaceBase* depth) override;
    void DiscardContents(RenderSurfaceBase*& surface) override;
    void SetBackBufferColorDepthSurface(RenderSurfaceBase* color, RenderSurfaceBase* depth) override;
    // Copies a rectangle of the current colour target into `color`'s
    // texture at its origin, resolving a multisampled target first.
    void GrabIntoRenderTexture(RenderSurfaceBase* color, RenderSurfaceBase* depth, int32_t x, int32_t y,
                               int32_t width, int32_t height) override;
    // The current colour target's rectangle into the image at (destX,
    // destY), rows bottom first as GL reads them. False, reading nothing,
    // for an image format it cannot write or a rectangle outside the image.
    bool ReadbackImage(ImageReference& image, int32_t x, int32_t y, int32_t width, int32_t height,
                       int32_t destX, int32_t destY) override;
    void SetTextureName(TextureID texture, const char* name) override;
    void SetRenderSurfaceName(RenderSurfaceBase* surface, const char* name) override;
    void SetBufferName(GfxBuffer* buffer, const char* name) override;
    void SetGpuProgramName(GpuProgram* program, const char* name) override;
    // Chunks are sub-allocated from large buffers where ranges can be mapped
    // without waiting (GfxDeviceGLESBuffers.cpp), else get buffers of their own.
    DynamicVBO* CreateDynamicVBO() override;

    // Render targets: a set equal to the pending one is skipped unless
    // forced; GL binds it before the next draw, clear or read. The active
    // surfaces are the pending set's. A surface with a texture ID renders
    // into that texture; a format GL cannot render to fails with an error.
    void SetRenderTargets(const RenderTargetSetup& setup) override;
    RenderSurfaceBase* GetActiveRenderColorSurface(int32_t index) const override;
    RenderSurfaceBase* GetActiveRenderDepthSurface() const override;
    int32_t GetActiveRenderTargetCount() const override;
    bool CreateColorSurfacePlatform(RenderSurfaceBase* surface, int32_t colorFormat) override;
    bool CreateDepthSurfacePlatform(RenderSurfaceBase* surface, int32_t depthFormat) override;
    void DestroyRenderSurfacePlatform(RenderSurfaceBase* surface) override;

    // Programs and draws (GfxDeviceGLESDraws.cpp). Only the vertex stage's
    // entries of SetShadersThreadable are read: one GLSL program holds every
    // stage. A program of another back end unbinds; a program that failed
    // to build (GL name 0) binds but draws nothing.
    void SetShadersThreadable(GpuProgram* const programs[kShaderStageCount],
                              const GpuProgramParameters* const params[kShaderStageCount],
                              const uint8_t* const paramsBuffer[kShaderStageCount]) override;
    void SetShaderProperties(const ShaderPropertySheet& properties) override;
    bool IsShaderStageActive(int32_t stage) const override;
    void DestroyGpuProgram(GpuProgram* program) override;
    void RegisterConstantBuffer(int32_t nameID, int32_t size) override;
    // Before every draw: the target's pending changes, the built-in matrices
    // whose inputs changed, changed uniform blocks, owed memory barriers.
    void BeforeDrawCall() override;
    // Each range draws with its own base vertex: through base-vertex draws
    // where the driver has them, else by offsetting the vertex attributes.
    void DrawBuffers(GfxBuffer* indexBuffer, const GfxVertexStream* streams, int32_t streamCount,
                     const DrawBuffersRange* ranges, int32_t rangeCount, VertexDeclaration* declaration,
                     const ChannelAssigns* channels) override;
    void DrawNullGeometry(int32_t primitiveType, int32_t vertexCount, int32_t instanceCount) override;
    // Arguments from a compute buffer; an unknown buffer draws nothing.
    void DrawNullGeometryIndirect(int32_t primitiveType, ComputeBufferID buffer, uint32_t offset) override;
    UniformBufferSetGLES& GetUniformBuffers() { return m_UniformBuffers; }

    // Compute (GfxDeviceGLESCompute.cpp), only where the driver has compute
    // shaders: without them nothing is created, so every later operation on
    // those ids does nothing. Unknown and zero ids are ignored. Reads and
    // uploads issue the buffer-update barrier a GPU write before them owes.
    void CreateComputeBuffer(ComputeBufferID id, uint64_t count, uint64_t stride, int32_t flags) override;
    void DestroyComputeBuffer(ComputeBufferID id) override;
    // Uploads in place unless the GPU may still read the buffer or it is too
    // small; then into a fresh data buffer.
    void SetComputeBufferData(ComputeBufferID id, const void* data, uint64_t size) override;
    void GetComputeBufferData(ComputeBufferID id, void* destination, uint64_t size) override;
    void CopyComputeBufferCount(ComputeBufferID source, ComputeBufferID destination,
                                uint32_t destinationOffset) override;
    void SetRandomWriteTargetTexture(int32_t index, TextureID texture) override;
    void SetRandomWriteTargetBuffer(int32_t index, ComputeBufferID buffer) override;
    void ClearRandomWriteTargets() override;
    bool HasRandomWriteTargets() const override { return m_State.randomWriteHighest != -1; }
    // Null when the code does not compile or link (the driver's log is printed).
    ComputeProgramHandle* CreateComputeProgram(const uint8_t* code, uint64_t size) override;
    void DestroyComputeProgram(ComputeProgramHandle*& program) override;
    void CreateComputeConstantBuffers(int32_t count, const uint32_t* sizes, void** buffers) override;
    void DestroyComputeConstantBuffers(int32_t count, void** buffers) override;
    // `bindings` is a ComputeConstantBufferUpdate (ComputeResourceRecords.h). A changed buffer the GPU
    // may still read is replaced by a fresh one in `buffers`; bytes beyond a
    // buffer are refused with an error. Every used buffer is bound.
    void UpdateComputeConstantBuffers(int32_t count, void** buffers, const void* bindings,
                                      const void* data) override;
    // `textures` lists ComputeTextureBinding, `buffers` the ComputeBufferBinding
    // read and `images` the ComputeWrittenResource written (each a
    // ComputeResourceList, null for none); the sampler kind travels with each
    // texture, so `samplers` is not read.
    void UpdateComputeResources(const void* textures, const void* samplers, const void* buffers,
                                const void* images) override;
    // `kernel` is a ComputeKernelResources, `constantBuffers` a vector of
    // ComputeKernelConstantBuffer and `uniforms` one of ComputeKernelUniform,
    // filled from the program's reflection; with `preserve` the kernel's
    // entries keep their order and take the bindings the program has now.
    void ResolveComputeProgramResources(ComputeProgramHandle* program, void* kernel, void* constantBuffers,
                                        void* uniforms, bool preserve) override;
    // `param` is a ComputeUniformGLES; `size` bytes of 4-byte elements.
    void SetComputeUniform(ComputeProgramHandle* program, const void* param, uint64_t size,
                           const void* data) override;
    // Flushes the barriers a compute pass owes before it runs.
    void DispatchComputeProgram(ComputeProgramHandle* program, uint32_t x, uint32_t y, uint32_t z) override;
    // Binds a compute buffer as shader storage at `binding` for the next
    // draw or dispatch, with its atomic counter when `counterBinding` and
    // `counterOffset` are not negative.
    void BindComputeBuffer(ComputeBufferID id, int32_t binding, int32_t counterBinding, int32_t counterOffset,
                           bool resetCounter, bool markUsed, bool written);
    const ComputeBufferGLES* FindComputeBuffer(ComputeBufferID id) const;

    // Skinning by transform feedback (GfxDeviceGLESSkinning.cpp). Pose
    // buffers exist where the device has transform feedback; SkinOnGPU's
    // streams are a GPUSkinSourceStreams, and a job missing a buffer or
    // pose data is dropped.
    GPUSkinPoseBuffer* CreateGPUSkinPoseBuffer() override;
    void DeleteGPUSkinPoseBuffer(GPUSkinPoseBuffer* poseBuffer) override;
    void UpdateSkinPoseBuffer(GPUSkinPoseBuffer* poseBuffer, const Matrix4x4f* bones,
                              int32_t boneCount) override;
    void SkinOnGPU(const void* sourceStreams, GfxBuffer* sourceVertices, GPUSkinPoseBuffer* poseBuffer,
                   GfxBuffer* destination, int32_t vertexCount, int32_t bonesPerVertex, uint32_t channelMask,
                   bool flush) override;

    // Mesh buffers (GfxDeviceGLESBuffers.cpp). A write maps the range where
    // the driver can map ranges, else goes through a staging copy of the
    // buffer uploaded when it ends; a range beyond the buffer answers null.
    GfxBuffer* CreateIndexBuffer() override;
    GfxBuffer* CreateVertexBuffer() override;
    void UpdateBuffer(GfxBuffer* buffer, int32_t usage, int32_t mode, uint32_t size, const void* data,
                      uint32_t flags) override;
    void* BeginBufferWrite(GfxBuffer* buffer, uint32_t offset, uint32_t size) override;
    void EndBufferWrite(GfxBuffer* buffer, uint32_t bytesWritten) override;
    void DeleteBuffer(GfxBuffer* buffer) override;
    VertexDeclaration* GetVertexDeclaration(const VertexChannelsLayout& layout) override;

    // The shell's display surfaces, whose GL objects stay the shell's: a
    // colour and depth pair is drawn through a framebuffer the shell made.
    void RegisterDisplayFramebuffer(const RenderSurfaceBase* color, const RenderSurfaceBase* depth,
                                    uint32_t framebuffer);
    void ForgetDisplaySurface(const RenderSurfaceBase* surface);
    // 0 when the pair was not registered.
    uint32_t FindDisplayFramebuffer(const RenderSurfaceBase* color, const RenderSurfaceBase* depth) const;
    // The registered pair becomes the main context's back buffer; false,
    // with nothing changed, for a pair never registered.
    bool SetDisplayBackBuffer(const RenderSurfaceBase* color, const RenderSurfaceBase* depth);
    // Slot 0 the draw (and combined) binding, 1 the read binding, through
    // the wrapper's cache.
    void BindFramebuffer(int32_t slot, uint32_t framebuffer);
    // Clears the registered destination pair and copies `source` onto it,
    // scaled to fill it: a texture is drawn as a full-screen quad (every
    // level can), a renderbuffer is blitted where the driver can.
    void CopyDisplaySurface(const RenderSurfaceGLES& source, const RenderSurfaceBase& color,
                            const RenderSurfaceBase* depth);

private:
    // Texture uploads and surfaces (GfxDeviceGLESTextures.cpp, GfxDeviceGLESSurfaces.cpp).
    struct TextureImagesGLES
    {
        const uint8_t* data;
        int32_t dataSize;
        int32_t faces;
        // Bytes from one cube face's data to the next.
        int32_t faceStride;
        int32_t width, height, depth, format, mipCount, colorSpace;
    };
    int32_t UploadRow(int32_t format, int32_t target, int32_t colorSpace, const char* what);
    void UploadTextureImages(TextureID texture, int32_t dimension, const TextureImagesGLES& images,
                             const char* what);
    bool NeedsResolve(const RenderSurfaceGLES& source, const RenderSurfaceGLES* destination);
    // A single-sample copy of a multisampled colour surface, bound for
    // reading; released by ReleaseResolved.
    uint32_t ResolveToTemporary(const RenderSurfaceGLES& source, uint32_t sourceFramebuffer,
                                uint32_t& renderbuffer);
    void ReleaseResolved(uint32_t& framebuffer, uint32_t& renderbuffer);
    void SetSurfaceSampling(const RenderSurfaceGLES& surface, const TextureGLES& record, bool mipmapped);
    void CopyIntoTexture(int32_t sourceRow, RenderSurfaceGLES& destination, const TextureGLES& texture,
                         const GfxRect& rect);

    void* MapBufferWrite(DrawBufferGLES& buffer, uint32_t offset, uint32_t size);
    bool CreateSurfaceStorage(RenderSurfaceGLES& surface);
    bool ShellSuppliesStorage(RenderSurfaceGLES& surface, const TextureGLES& record);
    void ForgetUnitsHolding(uint32_t textureName);
    // The current context's render targets; valid from Init on.
    RenderTargetsGLES& Targets() const { return *m_Contexts.GetCurrentRenderTargets(); }
    uint32_t& DefaultVertexArray() const { return m_Contexts.GetCurrent()->vertexArray; }
    // After the device binds a framebuffer itself, the next draw or clear binds its target again.
    void ForgetBoundTarget() const { Targets().ForgetAppliedState(); }
    void ApplyFrontFace();
    void ResetState(bool resetGL);
    // The context's back buffer: its default framebuffer, for the main
    // context described like the display's surfaces.
    void SetupBackBuffer(ContextStateGLES& state, bool main);
    // Whether colour surface 0 (or the depth surface) of the pending set has storage.
    bool PendingHasStorage(bool color) const;
    // Draws that follow a compute or skinning pass without binding a program
    // again draw with the one bound for them.
    void RebindDrawProgram();
    // BeforeDrawCall with the barriers `flushMask` covers.
    void PrepareDraw(uint32_t flushMask);
    void UploadProgramValues(const uint8_t* values);
    const uint8_t* UploadValueSection(const std::vector<ValueParam>& params, const uint8_t* section,
                                      int32_t block);
    void SendPerObjectMatrix(int32_t entry, const Matrix4x4f& value);
    ComputeBufferGLES* FindComputeBufferRecord(ComputeBufferID id) const;
    void ReleaseComputeBuffers();
    // The compute buffers a program reads, named by the buffer section of
    // its values ({parameter index, buffer id} entries up to index -1).
    void BindValueBuffers(const uint8_t* section);
    // The buffers and images of the random-write slots, which the draw writes.
    void BindRandomWriteBuffers();
    // A render texture of a random-write format as the image at `unit`, written by what follows.
    void BindImage(TextureID id, int32_t unit);
    void SetupAttributes(const ChannelAssigns& channels, const VertexChannelsLayout& layout,
                         const GfxVertexStream* streams, int32_t streamCount, uint32_t vertexCount,
                         uint32_t firstVertex);

    GLWrapperGLES m_Wrapper;
    mutable DeviceStateGLES m_State;
    mutable ContextMapGLES m_Contexts;
    std::map<std::pair<const RenderSurfaceBase*, const RenderSurfaceBase*>, uint32_t> m_DisplayFramebuffers;
    // The main context's back buffer: the display framebuffer last made it,
    // and the description of the display's surfaces.
    uint32_t m_MainFramebuffer = 0;
    bool m_HasDisplayBackBuffer = false;
    RenderSurfaceBase m_DisplayColor, m_DisplayDepth;
    // Reads the source of a display copy.
    uint32_t m_CopyFramebuffer = 0;
    // Draws a texture source of a display copy; kept for the shell, whose
    // surface code cannot hold GL objects of its own.
    QuadBlitterGLES m_DisplayBlitter;
    UniformBufferSetGLES m_UniformBuffers{m_Wrapper};
    // The values a property sheet sets on the bound program, rebuilt per call.
    std::vector<uint8_t> m_SheetValues;
    VertexDeclarationCacheGLES m_VertexDeclarations;
    std::map<ComputeBufferID, ComputeBufferGLES*> m_ComputeBuffers;
    // One atomic-counter buffer per counter binding, made on first use.
    DataBufferGLES* m_CounterBuffers[8] = {};
    bool m_Initialized = false;
};

// Makes and initialises the device at `level`; null when Init fails.
GfxDevice* CreateGfxDeviceGLES(int32_t level);
