#pragma once

#include "Platform/MetalLinux/Buffer.h"
#include "Platform/MetalLinux/CommandBuffer.h"
#include "Platform/MetalLinux/Device.h"
#include "Platform/MetalLinux/RenderCommandEncoder.h"
#include "Runtime/Graphics/Device/ChannelAssigns.h"
#include "Runtime/Graphics/Device/GfxDevice.h"
#include "Runtime/Graphics/Device/Metal/ConstantBufferRingMetal.h"
#include "Runtime/Graphics/Device/Metal/FinalBlitMetal.h"
#include "Runtime/Graphics/Device/Metal/RenderSurfaceMetal.h"
#include "Runtime/Graphics/Device/Metal/StateCachesMetal.h"
#include "Runtime/Graphics/Device/Metal/VertexDeclarationMetal.h"

#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <unordered_set>
#include <vector>

struct DisplayBufferDesc;

// The device over Metal (renderer 16). It takes the shell's Metal device,
// shares the process-wide Metal state (MetalContext) and keeps its own
// caches of state objects, buffers and declarations. Made by
// CreateGfxDeviceMetal in memory of the system allocator and destroyed with
// DestroyGfxDeviceMetal; nothing else may free it.
//
// Frames: BeginFrame starts a frame (frame counter, the main display's
// engine surfaces as the back buffer, constant buffer); a render pass opens lazily at the first
// draw or clear after the targets change and ends when they change, a clear
// follows drawing, or the frame is presented. PresentFrame lets the shell
// prepare the present (a screenshot may read back and so start a new
// command buffer), then presents the drawable on the command buffer current
// after that and commits it; its completion marks the frame completed. Draws turn the bound programs, layout,
// blend state and targets into cached pipeline states and set every other Metal state only when it changed.
class GfxDeviceMetal : public GfxThreadableDevice
{
public:
    explicit GfxDeviceMetal(mtl::Device& device);
    ~GfxDeviceMetal() override;

    void InvalidateState() override;
    void Clear(int32_t clearFlags, const ColorRGBAf& color, float depth, int32_t stencil) override;

    DeviceBlendState* CreateBlendState(const GfxBlendState& state) override;
    DeviceDepthState* CreateDepthState(const GfxDepthState& state) override;
    DeviceStencilState* CreateStencilState(const GfxStencilState& state) override;
    DeviceRasterState* CreateRasterState(const GfxRasterState& state) override;
    void SetBlendState(const DeviceBlendState* state) override { m_Blend = state; }
    void SetRasterState(const DeviceRasterState* state) override;
    void SetDepthState(const DeviceDepthState* state) override;
    void SetStencilState(const DeviceStencilState* state, int32_t stencilRef) override;
    void SetSRGBWrite(bool enable) override { m_SRGBWrite = enable; }
    bool GetSRGBWrite() override { return m_SRGBWrite; }
    void SetUserBackfaceMode(bool enable) override;
    void SetForceCullMode(int32_t cullMode) override;
    void SetWireframe(bool enable) override;
    bool GetWireframe() const override { return m_Wireframe; }
    void SetInvertProjectionMatrix(bool enable) override;
    void SetGlobalDepthBias(float bias, float slopeBias) override;

    void SetWorldMatrix(const Matrix4x4f& matrix) override;
    void SetViewMatrix(const Matrix4x4f& matrix) override;
    void SetProjectionMatrix(const Matrix4x4f& matrix) override;
    const Matrix4x4f& GetWorldViewMatrix() const override;
    const Matrix4x4f& GetWorldMatrix() const override { return m_World; }
    const Matrix4x4f& GetViewMatrix() const override { return m_View; }
    const Matrix4x4f& GetProjectionMatrix() const override { return m_Projection; }
    const Matrix4x4f& GetDeviceProjectionMatrix() const override;

    void SetOddNegativeScale(bool negative) override;
    void SetViewport(const GfxRect& rect) override;
    GfxRect GetViewport() const override { return m_Viewport; }
    void SetScissorRect(const GfxRect& rect) override;
    void DisableScissor() override;
    bool IsScissorEnabled() const override { return false; }
    GfxRect GetScissorRect() const override { return m_Scissor; }

    void SetTextures(int32_t shaderStage, int32_t count, const GfxTextureBinding* textures) override;
    void SetTextureParams(TextureID texture, int32_t dimension, int32_t filter, int32_t wrap,
                          int32_t anisoLevel, float mipBias, bool hasMipMaps, int32_t colorSpace,
                          int32_t compareMode) override;
    void SetShaderProperties(const ShaderPropertySheet& properties) override;
    bool IsShaderStageActive(int32_t stage) const override;
    void DestroySubProgram(Vesperine::SubProgram* subProgram) override;
    void DestroyGpuProgram(GpuProgram* program) override;
    void SetGpuProgramName(GpuProgram* program, const char* name) override;

    GfxBuffer* CreateIndexBuffer() override;
    GfxBuffer* CreateVertexBuffer() override;
    void UpdateBuffer(GfxBuffer* buffer, int32_t usage, int32_t mode, uint32_t size, const void* data,
                      uint32_t flags) override;
    void* BeginBufferWrite(GfxBuffer* buffer, uint32_t offset, uint32_t size) override;
    void EndBufferWrite(GfxBuffer* buffer, uint32_t bytesWritten) override;
    void DeleteBuffer(GfxBuffer* buffer) override;
    VertexDeclaration* GetVertexDeclaration(const VertexChannelsLayout& layout) override;
    void DrawBuffers(GfxBuffer* indexBuffer, const GfxVertexStream* streams, int32_t streamCount,
                     const DrawBuffersRange* ranges, int32_t rangeCount, VertexDeclaration* declaration,
                     const ChannelAssigns* channels) override;
    void BeforeDrawCall() override;

    void SetRenderTargets(const RenderTargetSetup& setup) override;
    RenderSurfaceBase* GetActiveRenderColorSurface(int32_t index) const override;
    RenderSurfaceBase* GetActiveRenderDepthSurface() const override { return m_Targets.depth; }
    int32_t GetActiveRenderTargetCount() const override { return m_Targets.colorCount; }
    int32_t RenderSurfaceStructSize(bool) const override { return int32_t(sizeof(RenderSurfaceMetal)); }
    bool CreateColorSurfacePlatform(RenderSurfaceBase* surface, int32_t colorFormat) override;
    bool CreateDepthSurfacePlatform(RenderSurfaceBase* surface, int32_t depthFormat) override;
    void DestroyRenderSurfacePlatform(RenderSurfaceBase* surface) override;
    void CopyRenderSurfaceDesc(RenderSurfaceBase* destination, const RenderSurfaceBase* source) override;
    void ResolveColorSurface(RenderSurfaceBase* source, RenderSurfaceBase* destination) override;
    void DiscardContents(RenderSurfaceBase*& surface) override;

    void RegisterNativeTexture(TextureID texture, intptr_t nativeTexture, int32_t dimension) override;
    void UnregisterNativeTexture(TextureID texture) override;
    intptr_t GetNativeTexturePointer(TextureID texture) override;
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
    void SetTextureName(TextureID texture, const char* name) override;
    void SetRenderSurfaceName(RenderSurfaceBase* surface, const char* name) override;
    void SetBufferName(GfxBuffer* buffer, const char* name) override;

    void BeginFrame() override;
    void EndFrame() override;
    void PresentFrame() override;
    bool IsValidState() override { return true; }
    void Flush() override {}
    bool ReadPixels(int32_t x, int32_t y, int32_t width, int32_t height, uint8_t* rgba) override;
    bool ReadbackImage(ImageReference& image, int32_t x, int32_t y, int32_t width, int32_t height,
                       int32_t destX, int32_t destY) override;
    void GrabIntoRenderTexture(RenderSurfaceBase* color, RenderSurfaceBase* depth, int32_t x, int32_t y,
                               int32_t width, int32_t height) override;
    void* GetNativeGfxDevice() override { return &m_Device; }
    DynamicVBO* CreateDynamicVBO() override;
    void SetShadersThreadable(GpuProgram* const programs[kShaderStageCount],
                              const GpuProgramParameters* const params[kShaderStageCount],
                              const uint8_t* const paramsBuffer[kShaderStageCount]) override;
    // The device is ready once constructed; there is no API level.
    bool Init(int32_t) override { return true; }

    // Draws record here which buffer copy they read, so that a later write
    // in the same frame leaves that copy alone.
    void NoteBufferDrawn(GfxBuffer* buffer);
    ConstantBufferRingMetal& ConstantRing() { return m_Ring; }
    StateCachesMetal& StateCaches() { return m_Caches; }
    mtl::Buffer* DefaultChannelBuffer() const { return m_DefaultChannels.Get(); }
    int64_t LastFrameSeen() const { return m_LastFrameSeen; }
    size_t StateObjectCount() const;

    // Render passes: opened before a draw or a constant upload when none
    // is; a clear ends an open one and begins one with its clear flags.
    void EnsureRenderPass();
    void BeginRenderPass(int32_t clearFlags, const ColorRGBAf& color, int32_t stencil, float depth);
    void EndRenderPass();
    mtl::RenderCommandEncoder* CurrentEncoder() const { return m_Encoder.Get(); }
    // The viewport and scissor as Metal applies them (flipped on the back buffer).
    const GfxRect& AppliedViewport() const { return m_AppliedViewport; }
    const GfxRect& AppliedScissor() const { return m_AppliedScissor; }
    // Binds a registered texture and its sampler on stage 1 (vertex) or 2
    // (fragment); false for an unknown ID.
    bool BindTextureMetal(int32_t stage, int32_t textureIndex, int32_t samplerIndex, TextureID texture);
    mtl::Texture* FindTexture(TextureID texture) const;

    // The shell's display surfaces: records over textures the shell made
    // and keeps (each retained by its record). `second` is the resolve
    // texture of a colour surface, the stencil texture of a depth one. The
    // record's texture ID samples the resolve texture, else the texture.
    RenderSurfaceBase* WrapDisplayTextures(RenderSurfaceBase* existing, bool color, mtl::Texture* texture,
                                           mtl::Texture* second, const DisplayBufferDesc& desc);
    // A record over no texture: a new one when null, else `existing` cleared.
    RenderSurfaceBase* ResetDisplaySurface(RenderSurfaceBase* existing, bool color,
                                           const DisplayBufferDesc& desc);
    void DestroyDisplaySurface(RenderSurfaceBase* surface);
    // One colour target, no mip level or face.
    void SetDisplayRenderTarget(RenderSurfaceBase* color, RenderSurfaceBase* depth);
    // The back-buffer records take the pair's textures, resolve texture and size.
    void SetDisplayBackBuffer(RenderSurfaceBase* color, RenderSurfaceBase* depth);
    // Makes the pair the render target and draws `source`'s image over it
    // with the final blit (made on first use, kept until the device goes).
    void CopyDisplaySurface(RenderSurfaceBase* source, RenderSurfaceBase* color, RenderSurfaceBase* depth);
    // Commits the frame's command buffer, when work was encoded after the present.
    void CommitFrameCommands();

private:
    // A texture ID's record: the texture and the sampling settings samplers are made from.
    struct TextureRecord
    {
        mtl::Ref<mtl::Texture> texture;
        SamplerKey sampler;
    };
    enum PassState
    {
        kTargetsSet = 0,
        kPassOpen = 1,
        kPassEnded = 2,
    };
    static constexpr int32_t kBindingsPerStage = 32;

    TextureRecord* FindRecord(TextureID texture) const;
    void RegisterTexture(TextureID texture, mtl::Texture* metal);
    void ForgetTexture(TextureID texture);
    void UploadTextureMetal(TextureID texture, int32_t dimension, int32_t format, const uint8_t* data,
                            size_t dataSize, int32_t width, int32_t height, int32_t depth, int32_t mipCount,
                            int32_t colorSpace);
    bool MakeSurfaceTexture(RenderSurfaceMetal& surface, uint32_t pixelFormat);
    // Ends the pass, commits the frame's work and waits for it; false when
    // there is no surface to read.
    bool ReadbackRect(RenderSurfaceBase* surface, int32_t x, int32_t y, int32_t width, int32_t height,
                      std::vector<uint8_t>& bytes, int32_t& format);
    void RestartAfterReadback();
    // Makes the per-object matrices whose bits `entries` holds from the
    // current world, view and projection.
    void MakePerObjectMatrices(uint32_t entries);
    // Finds which per-object matrices the bound stages' constants hold.
    void FindStageMatrices();
    void ResetTargetRects();
    GfxRect FlipForTarget(const GfxRect& rect) const;
    void ApplyRects();
    void SetBackBufferTargets();
    void StartShellFrame();
    // No display surface: the back buffer has no texture and the screen's size.
    void ResetBackBufferToScreen();
    template <class Desc, class State> struct StateCache
    {
        struct Less
        {
            bool operator()(const Desc& a, const Desc& b) const
            {
                return std::memcmp(&a, &b, sizeof(Desc)) < 0;
            }
        };
        std::map<Desc, std::unique_ptr<State>, Less> states;
        State* Get(const Desc& desc)
        {
            std::unique_ptr<State>& state = states[desc];
            if (state == nullptr)
                state = std::make_unique<State>(State{desc});
            return state.get();
        }
    };

    mtl::Device& m_Device;
    ConstantBufferRingMetal m_Ring;
    StateCachesMetal m_Caches;
    StateCache<GfxBlendState, DeviceBlendState> m_BlendStates;
    StateCache<GfxDepthState, DeviceDepthState> m_DepthStates;
    StateCache<GfxStencilState, DeviceStencilState> m_StencilStates;
    StateCache<GfxRasterState, DeviceRasterState> m_RasterStates;
    const DeviceBlendState* m_Blend = nullptr;
    const DeviceRasterState* m_Raster = nullptr;
    const DeviceDepthState* m_Depth = nullptr;
    const DeviceStencilState* m_Stencil = nullptr;
    VertexDeclarationCacheMetal m_Declarations;
    Matrix4x4f m_World;
    Matrix4x4f m_View;
    Matrix4x4f m_Projection;
    Matrix4x4f m_DeviceProjection;
    mutable Matrix4x4f m_WorldView;
    mutable bool m_WorldViewDirty = true;
    // The six per-object matrices a draw writes, in the order of the built-in
    // names, each made once after the world, view or projection changed.
    Matrix4x4f m_PerObject[6];
    uint32_t m_PerObjectMade = 0;
    // Where each bound stage's constants hold per-object matrices (entries
    // and byte offsets), and all of them as bits: found when programs are
    // bound, not on every draw.
    struct StageMatrices
    {
        int32_t count = 0;
        int32_t entries[6] = {};
        int32_t offsets[6] = {};
    };
    StageMatrices m_StageMatrices[kShaderStageCount];
    uint32_t m_PerObjectWanted = 0;
    GfxRect m_Viewport;
    GfxRect m_Scissor;
    GfxRect m_AppliedViewport;
    GfxRect m_AppliedScissor;
    RenderTargetSetup m_Targets;
    RenderSurfaceMetal m_BackColor;
    RenderSurfaceMetal m_BackDepth;
    FinalBlitMetal m_FinalBlit;
    mtl::Ref<mtl::Buffer> m_DefaultChannels;
    mtl::Ref<mtl::RenderCommandEncoder> m_Encoder;
    PassState m_PassState = kTargetsSet;
    int64_t m_LastFrameSeen = -1;
    GpuProgram* m_Programs[kShaderStageCount] = {};
    // The bound programs that are Metal programs (null for any other), cast once when bound.
    const GpuProgramMetal* m_MetalPrograms[kShaderStageCount] = {};
    const GpuProgramParameters* m_Params[kShaderStageCount] = {};
    std::vector<uint8_t> m_SheetValues;
    // Programs whose constants were refused as too large (reported once each).
    std::unordered_set<const GpuProgram*> m_OversizeReported;
    mtl::RenderPipelineState* m_Pipeline = nullptr;
    // The shader-input part of the pipeline key as made from `channels`:
    // draws mostly repeat the channels of the draw before.
    struct KeyInputs
    {
        ChannelAssigns channels;
        uint32_t mask = 0;
        int8_t inputs[PipelineStateKey::kInputs] = {};
        bool valid = false;
    };
    KeyInputs m_KeyInputs;
    struct BoundVertexBuffer
    {
        mtl::Buffer* buffer = nullptr;
        int64_t offset = -1;
    };
    BoundVertexBuffer m_VertexBuffers[4];
    TextureID m_BoundTextures[kShaderStageCount][kBindingsPerStage];
    std::map<int32_t, std::unique_ptr<TextureRecord>> m_TextureRecords;
    bool m_RasterDirty = true;
    bool m_DepthStencilDirty = true;
    bool m_TexturesDirty = true;
    bool m_OddNegativeScale = false;
    bool m_Wireframe = false;
    bool m_SRGBWrite = false;
};

// Asks the shell to start rendering, prints the screen size and makes the
// device over the shell's Metal device; null (capabilities untouched) when
// the shell has none.
GfxDevice* CreateGfxDeviceMetal();
// Destroys a device CreateGfxDeviceMetal made.
void DestroyGfxDeviceMetal(GfxDeviceMetal* device);

// Makes the shell's Metal display-surface entry points reach `device`; the
// device's destruction removes them again.
void InstallDisplaySurfaceCallsMetal(GfxDeviceMetal* device);
void UninstallDisplaySurfaceCallsMetal(const GfxDeviceMetal* device);
