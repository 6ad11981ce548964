#pragma once

#include "Platform/MetalLinux/Buffer.h"
#include "Platform/MetalLinux/CommandBuffer.h"
#include "Platform/MetalLinux/Device.h"
#include "Runtime/Graphics/Device/GfxDevice.h"
#include "Runtime/Graphics/Device/Metal/ConstantBufferRingMetal.h"
#include "Runtime/Graphics/Device/Metal/VertexDeclarationMetal.h"

#include <cstdint>
#include <cstring>
#include <map>
#include <memory>

// The device over Metal (renderer 16). It takes the shell's Metal device,
// shares the process-wide Metal state (MetalContext) and keeps its own
// caches of state objects, buffers and declarations. Made by
// CreateGfxDeviceMetal in memory of the system allocator and destroyed with
// DestroyGfxDeviceMetal; nothing else may free it.
//
// Frames: BeginFrame starts a frame (frame counter, constant buffer),
// PresentFrame commits the frame's command buffer, whose completion marks
// the frame completed. Drawing, programs, textures and render surfaces are
// not built on this device yet: they draw and store nothing.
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
    void SetRasterState(const DeviceRasterState* state) override { m_Raster = state; }
    void SetDepthState(const DeviceDepthState* state) override { m_Depth = state; }
    void SetStencilState(const DeviceStencilState* state, int32_t stencilRef) override;
    void SetSRGBWrite(bool enable) override { m_SRGBWrite = enable; }
    bool GetSRGBWrite() override { return m_SRGBWrite; }
    void SetUserBackfaceMode(bool enable) override { StoreUserBackfaceMode(enable); }
    void SetForceCullMode(int32_t cullMode) override { StoreForceCullMode(cullMode); }
    void SetWireframe(bool enable) override { m_Wireframe = enable; }
    bool GetWireframe() const override { return m_Wireframe; }

    void SetWorldMatrix(const Matrix4x4f& matrix) override;
    void SetViewMatrix(const Matrix4x4f& matrix) override;
    void SetProjectionMatrix(const Matrix4x4f& matrix) override;
    const Matrix4x4f& GetWorldViewMatrix() const override;
    const Matrix4x4f& GetWorldMatrix() const override { return m_World; }
    const Matrix4x4f& GetViewMatrix() const override { return m_View; }
    const Matrix4x4f& GetProjectionMatrix() const override { return m_Projection; }
    const Matrix4x4f& GetDeviceProjectionMatrix() const override { return m_Projection; }

    void SetOddNegativeScale(bool negative) override { m_OddNegativeScale = negative; }
    void SetViewport(const GfxRect& rect) override { m_Viewport = rect; }
    GfxRect GetViewport() const override { return m_Viewport; }
    void SetScissorRect(const GfxRect& rect) override;
    void DisableScissor() override { m_ScissorEnabled = false; }
    bool IsScissorEnabled() const override { return m_ScissorEnabled; }
    GfxRect GetScissorRect() const override { return m_Scissor; }

    void SetTextures(int32_t shaderStage, int32_t count, const GfxTextureBinding* textures) override;
    void SetTextureParams(TextureID, int32_t, int32_t, int32_t, int32_t, float, bool, int32_t,
                          int32_t) override
    {
    }
    void SetShaderProperties(const ShaderPropertySheet&) override {}
    bool IsShaderStageActive(int32_t) const override { return false; }
    void DestroySubProgram(Vesperine::SubProgram* subProgram) override;
    void SetGpuProgramName(GpuProgram* program, const char* name) override;

    GfxBuffer* CreateIndexBuffer() override;
    GfxBuffer* CreateVertexBuffer() override;
    void UpdateBuffer(GfxBuffer* buffer, int32_t usage, int32_t mode, uint32_t size, const void* data,
                      uint32_t flags) override;
    void* BeginBufferWrite(GfxBuffer* buffer, uint32_t offset, uint32_t size) override;
    void EndBufferWrite(GfxBuffer* buffer, uint32_t bytesWritten) override;
    void DeleteBuffer(GfxBuffer* buffer) override;
    VertexDeclaration* GetVertexDeclaration(const VertexChannelsLayout& layout) override;

    void SetRenderTargets(const RenderTargetSetup& setup) override;
    RenderSurfaceBase* GetActiveRenderColorSurface(int32_t index) const override;
    RenderSurfaceBase* GetActiveRenderDepthSurface() const override { return m_Targets.depth; }
    int32_t GetActiveRenderTargetCount() const override { return m_Targets.colorCount; }
    int32_t RenderSurfaceStructSize(bool) const override { return int32_t(sizeof(RenderSurfaceBase)); }
    bool CreateColorSurfacePlatform(RenderSurfaceBase*, int32_t) override { return false; }
    bool CreateDepthSurfacePlatform(RenderSurfaceBase*, int32_t) override { return false; }
    void DestroyRenderSurfacePlatform(RenderSurfaceBase*) override {}

    void UploadTexture2D(TextureID, int32_t, const uint8_t*, int32_t, int32_t, int32_t, int32_t, int32_t,
                         uint32_t, int32_t, int32_t) override
    {
    }
    void UploadTextureSubData2D(TextureID, const uint8_t*, int32_t, int32_t, int32_t, int32_t, int32_t,
                                int32_t, int32_t, int32_t) override
    {
    }
    void UploadTextureCube(TextureID, const uint8_t*, int32_t, int32_t, int32_t, int32_t, int32_t, uint32_t,
                           int32_t) override
    {
    }
    void UploadTexture3D(TextureID, const uint8_t*, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t,
                         uint32_t) override
    {
    }
    void DeleteTexture(TextureID) override {}

    void BeginFrame() override;
    void EndFrame() override;
    void PresentFrame() override;
    bool IsValidState() override { return true; }
    void Flush() override {}
    bool ReadPixels(int32_t, int32_t, int32_t, int32_t, uint8_t*) override { return false; }
    bool ReadbackImage(ImageReference&, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t) override
    {
        return false;
    }
    void GrabIntoRenderTexture(RenderSurfaceBase*, RenderSurfaceBase*, int32_t, int32_t, int32_t,
                               int32_t) override
    {
    }
    void* GetNativeGfxDevice() override { return &m_Device; }
    DynamicVBO* CreateDynamicVBO() override;
    void SetShadersThreadable(GpuProgram* const*, const GpuProgramParameters* const*,
                              const uint8_t* const*) override
    {
    }
    // The device is ready once constructed; there is no API level.
    bool Init(int32_t) override { return true; }

    // Draws record here which buffer copy they read, so that a later write
    // in the same frame leaves that copy alone.
    void NoteBufferDrawn(GfxBuffer* buffer);
    ConstantBufferRingMetal& ConstantRing() { return m_Ring; }
    mtl::Buffer* DefaultChannelBuffer() const { return m_DefaultChannels.Get(); }
    int64_t LastFrameSeen() const { return m_LastFrameSeen; }
    size_t StateObjectCount() const;

private:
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
    mutable Matrix4x4f m_WorldView;
    mutable bool m_WorldViewDirty = true;
    GfxRect m_Viewport;
    GfxRect m_Scissor;
    bool m_ScissorEnabled = false;
    RenderTargetSetup m_Targets;
    RenderSurfaceBase m_BackColor;
    RenderSurfaceBase m_BackDepth;
    mtl::Ref<mtl::Buffer> m_DefaultChannels;
    int64_t m_LastFrameSeen = -1;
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
