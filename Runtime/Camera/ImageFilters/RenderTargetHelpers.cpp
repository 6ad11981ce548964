/*
 * Clears part or all of the bound render target, draws full-screen quads and binds surfaces
 * through the graphics device. A clear compares the viewport with the target and goes either to
 * the device or to a quad drawn with a pass of the clear shader. The clear quad applies its own
 * pass and projection, while the plain quad relies on its caller for both. Binding moves the
 * pending actions out of the surfaces into one setup for the device.
 */
#include "Runtime/Camera/ImageFilters/RenderTargetHelpers.h"

#include "Runtime/Graphics/CameraUtil.h"
#include "Runtime/Graphics/Device/CurrentGfxDevice.h"
#include "Runtime/Graphics/Device/DeviceMatricesState.h"
#include "Runtime/Graphics/Device/GfxDevice.h"
#include "Runtime/Graphics/DeviceSupport/GraphicsCaps.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Runtime/Shaders/Vesperine/RuntimeShader.h"
#include "Runtime/Shaders/Vesperine/ShaderPass.h"
#include "Runtime/Shaders/Vesperine/SubShader.h"

#include <algorithm>

namespace
{
constexpr int32_t kPrimitiveQuads = 2;
// The pass index is the flags masked to 0..7, so exactly eight passes keep every index in range.
constexpr int32_t kClearShaderPassCount = 8;
// The far plane of the quad's projection, where the clear quad lies.
constexpr float kClearQuadDepth = -100.0f;
} // namespace

void ClearRenderTarget(int32_t clearFlags, const ColorRGBAf& color, float depth, uint32_t stencil,
                       const ShaderPropertySheet& properties)
{
    GfxDevice& device = GetGfxDevice();
    const GfxRect viewport = device.GetViewport();
    // On a 1920x1080 target, a viewport of 960x1080 at (0, 0) is not whole and takes the quad,
    // which the viewport confines to its half.
    const bool whole = viewport.x == 0 && viewport.y == 0 &&
                       viewport.width == device.GetActiveRenderTargetWidth() &&
                       viewport.height == device.GetActiveRenderTargetHeight();
    if (GetGraphicsCaps().usesDeviceClearOnly || whole)
        device.Clear(clearFlags, color, depth, int32_t(stencil));
    else
        ClearWithQuad(clearFlags, color, properties);
}

void ClearWithQuad(int32_t clearFlags, const ColorRGBAf& color, const ShaderPropertySheet& properties)
{
    Shader* shader = Shader::GetClearShader();
    if (shader == nullptr || shader->GetRuntimeShader() == nullptr)
        return;
    const Vesperine::RuntimeShader* runtime = shader->GetRuntimeShader();
    const Vesperine::SubShader& subShader = runtime->GetActiveSubShader();
    if (subShader.GetPassCount() != kClearShaderPassCount)
        return;
    GfxDevice& device = GetGfxDevice();
    // Bits above the low three are dropped: flags 13 and flags 5 both pick pass 5, colour and
    // stencil.
    Vesperine::Pass* pass = subShader.GetPass(clearFlags & 7);
    const ChannelAssigns* channels = pass->ApplyPass(0, properties, GetGlobalPassContext(), runtime);
    // In wireframe the quad would cover its edges alone and leave the inside uncleared, so the
    // mode is off for the draw and put back afterwards.
    const bool wireframe = device.GetWireframe();
    device.SetWireframe(false);
    {
        DeviceMatricesState matrices(device);
        LoadFullScreenOrthoMatrix(0, device, -1.0f, 100.0f);
        device.ImmediateBegin(kPrimitiveQuads, channels);
        device.ImmediateColor(color.r, color.g, color.b, color.a);
        device.ImmediateVertex(0.0f, 0.0f, kClearQuadDepth);
        device.ImmediateVertex(0.0f, 1.0f, kClearQuadDepth);
        device.ImmediateVertex(1.0f, 1.0f, kClearQuadDepth);
        device.ImmediateVertex(1.0f, 0.0f, kClearQuadDepth);
        device.ImmediateEnd();
    }
    device.SetWireframe(wireframe);
}

void DrawFullScreenQuad(GfxDevice& device, const ChannelAssigns* channels, bool flipV, float u, float v)
{
    // With v = 1 the bottom edge gets 0 and the top edge 1; flipped, the bottom gets 1 and the top
    // 0.
    const float top = flipV ? 0.0f : v;
    const float bottom = flipV ? v : 0.0f;
    constexpr float kDepth = 0.1f;
    device.ImmediateBegin(kPrimitiveQuads, channels);
    device.ImmediateColor(1.0f, 1.0f, 1.0f, 1.0f);
    // Immediate mode gives a vertex the coordinates set last, so each pair is set before its
    // vertex.
    device.ImmediateTexCoordAll(0.0f, bottom, 0.0f);
    device.ImmediateVertex(0.0f, 0.0f, kDepth);
    device.ImmediateTexCoordAll(0.0f, top, 0.0f);
    device.ImmediateVertex(0.0f, 1.0f, kDepth);
    device.ImmediateTexCoordAll(u, top, 0.0f);
    device.ImmediateVertex(1.0f, 1.0f, kDepth);
    device.ImmediateTexCoordAll(u, bottom, 0.0f);
    device.ImmediateVertex(1.0f, 0.0f, kDepth);
    device.ImmediateEnd();
}

void SetRenderTargetsWithActions(GfxDevice& device, int32_t colorCount, RenderSurfaceBase* const* colors,
                                 RenderSurfaceBase* depth, int32_t mipLevel, int32_t cubeFace, uint32_t flags)
{
    RenderTargetSetup setup;
    // Bounds the slots written below; a negative count becomes 0 and binds the depth surface
    // alone.
    setup.colorCount = std::clamp(colorCount, 0, kMaxSupportedRenderTargets);
    const auto take = [](RenderSurfaceBase* surface, uint8_t& load, uint8_t& store)
    {
        // An empty slot keeps the actions the setup starts with.
        if (surface == nullptr)
            return;
        load = surface->loadAction;
        store = surface->storeAction;
        // Without the reset, a later bind would repeat these actions. A surface listed twice hands
        // them to its first slot, and the second reads 0.
        surface->loadAction = surface->storeAction = 0;
    };
    for (int32_t i = 0; i < setup.colorCount; ++i)
    {
        setup.color[i] = colors[i];
        take(colors[i], setup.colorLoadAction[i], setup.colorStoreAction[i]);
    }
    setup.depth = depth;
    take(depth, setup.depthLoadAction, setup.depthStoreAction);
    setup.mipLevel = mipLevel;
    setup.cubemapFace = cubeFace;
    setup.flags = flags;
    device.SetRenderTargets(setup);
}
