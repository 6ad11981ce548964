#pragma once

#include "Runtime/Graphics/Device/GfxDevice.h"
#include "Runtime/Graphics/Device/Recording/GfxLog.h"

#include <cstring>
#include <deque>
#include <map>
#include <vector>

// A device that draws nothing and remembers everything a caller can read
// back: state objects (one per distinct descriptor), the bound states,
// targets, viewport, scissor and matrices, buffers and textures with their
// bytes. Clear fills the bound targets (RGBA8 colour, float depth), so
// ReadPixels answers what clears and uploads left, and PresentFrame serves a
// pending screenshot request first, as a display would. Draws are logged only.
//
// With a log writer every call from outside appends one record; calls the
// device makes on itself are not logged again. Objects appear in the log by
// number per kind, in order of creation on this device.
class RecordingGfxDevice : public GfxThreadableDevice
{
public:
    struct Options
    {
        int32_t renderer = kGfxRendererNone;
        // The back buffer's size in pixels.
        int32_t width = 0;
        int32_t height = 0;
        // Null: no log.
        GfxLogWriter* log = nullptr;
    };

    explicit RecordingGfxDevice(const Options& options);
    ~RecordingGfxDevice() override;

    void InvalidateState() override;
    void Clear(int32_t clearFlags, const ColorRGBAf& color, float depth, int32_t stencil) override;
    void SetInvertProjectionMatrix(bool enable) override;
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
    void SetWireframe(bool enable) override;
    bool GetWireframe() const override { return m_Wireframe; }

    void SetWorldMatrix(const Matrix4x4f& matrix) override;
    void SetViewMatrix(const Matrix4x4f& matrix) override;
    void SetProjectionMatrix(const Matrix4x4f& matrix) override;
    const Matrix4x4f& GetWorldViewMatrix() const override;
    const Matrix4x4f& GetWorldMatrix() const override { return m_World; }
    const Matrix4x4f& GetViewMatrix() const override { return m_View; }
    const Matrix4x4f& GetProjectionMatrix() const override { return m_Projection; }
    const Matrix4x4f& GetDeviceProjectionMatrix() const override { return m_DeviceProjection; }
    void SetLODFade(float fade) override;
    void SetOddNegativeScale(bool negative) override;
    void SetViewport(const GfxRect& rect) override;
    GfxRect GetViewport() const override { return m_Viewport; }
    void SetScissorRect(const GfxRect& rect) override;
    void DisableScissor() override;
    bool IsScissorEnabled() const override { return m_ScissorEnabled; }
    GfxRect GetScissorRect() const override { return m_Scissor; }

    void SetTextures(int32_t shaderStage, int32_t count, const GfxTextureBinding* textures) override;
    void SetTextureParams(TextureID texture, int32_t dimension, int32_t filter, int32_t wrap,
                          int32_t anisoLevel, float mipBias, bool hasMipMaps, int32_t colorSpace,
                          int32_t compareMode) override;
    void SetShaderProperties(const ShaderPropertySheet& properties) override;
    bool IsShaderStageActive(int32_t /*stage*/) const override { return false; }
    void DestroySubProgram(Vesperine::SubProgram* subProgram) override;
    // Made by the base (the installed program makers); logged as the type and whether one was made.
    GpuProgram* CreateGpuProgram(int32_t programType, const void* source,
                                 GpuProgramCreationRecord& record) override;
    void DestroyGpuProgram(GpuProgram* program) override;

    GfxBuffer* CreateIndexBuffer() override;
    GfxBuffer* CreateVertexBuffer() override;
    void UpdateBuffer(GfxBuffer* buffer, int32_t usage, int32_t mode, uint32_t size, const void* data,
                      uint32_t flags) override;
    void* BeginBufferWrite(GfxBuffer* buffer, uint32_t offset, uint32_t size) override;
    void EndBufferWrite(GfxBuffer* buffer, uint32_t bytesWritten) override;
    void DeleteBuffer(GfxBuffer* buffer) override;
    void DrawBuffers(GfxBuffer* indexBuffer, const GfxVertexStream* streams, int32_t streamCount,
                     const DrawBuffersRange* ranges, int32_t rangeCount, VertexDeclaration* declaration,
                     const ChannelAssigns* channels) override;
    void EndAllGeometryJobs() override;

    void SetRenderTargets(const RenderTargetSetup& setup) override;
    void ResolveColorSurface(RenderSurfaceBase* source, RenderSurfaceBase* destination) override;
    // The contents are not loaded at the next binding (pending load action 2).
    void DiscardContents(RenderSurfaceBase*& surface) override;
    // Logged only: the recording keeps every surface's contents whatever the hint.
    void SetRenderTargetLoadStoreHint(RenderSurfaceBase* surface, int32_t hint) override;
    RenderSurfaceBase* CreateRenderColorSurface(TextureID texture, int32_t width, int32_t height,
                                                int32_t samples, int32_t depth, int32_t dimension,
                                                int32_t colorFormat, uint32_t flags) override;
    RenderSurfaceBase* CreateRenderDepthSurface(TextureID texture, int32_t width, int32_t height,
                                                int32_t samples, int32_t dimension, int32_t depthFormat,
                                                uint32_t flags) override;
    void DestroyRenderSurface(RenderSurfaceBase*& surface) override;
    RenderSurfaceBase* GetActiveRenderColorSurface(int32_t index) const override;
    RenderSurfaceBase* GetActiveRenderDepthSurface() const override { return m_Targets.depth; }
    int32_t GetActiveRenderTargetCount() const override { return m_Targets.colorCount; }
    int32_t RenderSurfaceStructSize(bool color) const override;
    bool CreateColorSurfacePlatform(RenderSurfaceBase* surface, int32_t colorFormat) override;
    bool CreateDepthSurfacePlatform(RenderSurfaceBase* surface, int32_t depthFormat) override;
    void DestroyRenderSurfacePlatform(RenderSurfaceBase* surface) override;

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

    void BeginFrame() override;
    void EndFrame() override;
    void PresentFrame() override;
    void ResetDynamicVBOFrame(uint16_t frame) override;
    bool IsValidState() override;
    bool HandleInvalidState() override;
    void Flush() override;

    bool ReadPixels(int32_t x, int32_t y, int32_t width, int32_t height, uint8_t* rgba) override;
    bool ReadbackImage(ImageReference& image, int32_t x, int32_t y, int32_t width, int32_t height,
                       int32_t destX, int32_t destY) override;
    void GrabIntoRenderTexture(RenderSurfaceBase* color, RenderSurfaceBase* depth, int32_t x, int32_t y,
                               int32_t width, int32_t height) override;

    void ResetFrameStats() override;
    void BeginStatsTiming() override;
    void EndStatsTiming() override;
    void SetGlobalDepthBias(float bias, float slopeBias) override;
    void SetStereoTarget(bool rightEye) override;
    int32_t SetActiveDisplay(int32_t display) override;
    void ProcessAsyncResourceUploads(int32_t timeSliceMs, int32_t bufferSizeMB) override;
    // Sub-allocating from buffers of at least 1 MiB of vertices and 64 KiB of indices.
    DynamicVBO* CreateDynamicVBO() override;
    // A draw here costs about as much as batching 16 vertex channels (a
    // quad's positions and normals): larger meshes are drawn one by one.
    uint32_t GetDynamicBatchVertexChannelLimit() const override { return 16; }

    void SetShadersThreadable(GpuProgram* const programs[kShaderStageCount],
                              const GpuProgramParameters* const params[kShaderStageCount],
                              const uint8_t* const paramsBuffer[kShaderStageCount]) override;
    // Records the renderer an OpenGL ES device would: level 1 -> 8, 2 to 4 -> 11, 6 to 13 -> 17.
    bool Init(int32_t level) override;

    // What the device holds, for callers and tests.
    int32_t GetAPILevel() const { return m_Level; }
    uint32_t GetPresentCount() const { return m_PresentCount; }
    // The bytes of a buffer (empty for another device's buffer).
    const std::vector<uint8_t>& GetBufferBytes(const GfxBuffer* buffer) const;
    // The last uploaded bytes of a texture; null when it has none.
    const std::vector<uint8_t>* GetTextureBytes(TextureID texture) const;
    size_t GetStateObjectCount(GfxObjectKind kind) const;
    GfxLogWriter* GetLog() const { return m_Log; }
    // Changes where the log goes (null: off) without touching the device.
    void SetLog(GfxLogWriter* log) { m_Log = log; }

private:
    struct RecordedBuffer;
    struct SurfaceStorage;
    struct TextureStorage
    {
        uint32_t number = 0;
        int32_t width = 0;
        int32_t height = 0;
        int32_t format = 0;
        std::vector<uint8_t> bytes;
    };
    template <typename Descriptor> struct DescriptorLess
    {
        bool operator()(const Descriptor& a, const Descriptor& b) const
        {
            return std::memcmp(&a, &b, sizeof(Descriptor)) < 0;
        }
    };
    // State objects of one kind, each followed by its number on this device.
    template <typename Descriptor, typename Object> struct StateCache
    {
        struct Numbered
        {
            Object object;
            uint32_t number;
        };
        std::map<Descriptor, uint32_t, DescriptorLess<Descriptor>> numbers;
        std::deque<Numbered> objects;
        Object* Find(const Descriptor& descriptor);
        // Only for objects this cache made.
        static uint32_t NumberOf(const Object* object)
        {
            return reinterpret_cast<const Numbered*>(object)->number;
        }
    };

    // One state object per descriptor, its creation logged with the descriptor's bytes.
    template <typename Descriptor, typename Object>
    Object* CreateState(GfxDeviceOp op, GfxObjectKind kind, StateCache<Descriptor, Object>& cache,
                        const Descriptor& state);

    // True when this call is logged: the outermost call with a log writer.
    bool LogBegin(GfxDeviceOp op);
    void LogEnd();
    void LogSurface(const RenderSurfaceBase* surface);
    void LogTexture(TextureID texture);
    TextureStorage& TextureFor(TextureID texture);
    SurfaceStorage* StorageOf(const RenderSurfaceBase* surface) const;
    void FillSurface(const RenderSurfaceBase* surface, int32_t clearFlags, const ColorRGBAf& color,
                     float depth);

    GfxLogWriter* m_Log;
    int32_t m_CallDepth = 0;
    int32_t m_Level = 0;
    StateCache<GfxBlendState, DeviceBlendState> m_BlendStates;
    StateCache<GfxDepthState, DeviceDepthState> m_DepthStates;
    StateCache<GfxStencilState, DeviceStencilState> m_StencilStates;
    StateCache<GfxRasterState, DeviceRasterState> m_RasterStates;
    const DeviceBlendState* m_Blend = nullptr;
    const DeviceDepthState* m_Depth = nullptr;
    const DeviceStencilState* m_Stencil = nullptr;
    const DeviceRasterState* m_Raster = nullptr;
    int32_t m_StencilRefBound = 0;
    bool m_SRGBWrite = false;
    bool m_Wireframe = false;
    bool m_OddNegativeScale = false;
    Matrix4x4f m_World;
    Matrix4x4f m_View;
    Matrix4x4f m_Projection;
    Matrix4x4f m_DeviceProjection;
    mutable Matrix4x4f m_WorldView;
    mutable bool m_WorldViewDirty = true;
    GfxRect m_Viewport;
    GfxRect m_Scissor;
    bool m_ScissorEnabled = false;
    RenderTargetSetup m_Targets;
    uint32_t m_BufferCount = 0;
    uint32_t m_SurfaceCount = 0;
    std::map<int32_t, TextureStorage> m_Textures;
    uint32_t m_PresentCount = 0;
};

// Makes every GLSL and Metal sub-program a program that runs nothing, so a
// player on the recording device loads and applies built shaders as on a
// real device (the parameters come from the sub-program records). Tests
// install their own makers instead.
void InstallRecordingProgramMaker();
