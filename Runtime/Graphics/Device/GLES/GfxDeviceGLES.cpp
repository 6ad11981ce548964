/*
 * Implements the graphics device on top of m_Wrapper, with m_State recording what was last
 * requested and m_Contexts holding the per-context objects. Init must make a context current, then
 * start the wrapper, then register the main context, before the device state can be filled. State
 * setters record a value and apply it at once or mark it dirty, while clears and frame ends first
 * call Prepare on the current render targets. Code that binds framebuffers behind the render
 * targets' back calls ForgetBoundTarget afterwards, so that the next Prepare does not rely on an
 * old binding.
 */
#include "Runtime/Graphics/Device/GLES/GfxDeviceGLES.h"
#include "Runtime/Graphics/Device/GLES/GlslGpuProgramGLES.h"

#include "Platform/AppKitLinux/GLESContext.h"
#include "Runtime/Core/Logging/ConsolePrint.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Graphics/Device/BuiltinShaderParamNames.h"
#include "Runtime/Graphics/Device/GLES/DataBufferPoolGLES.h"
#include "Runtime/Graphics/Device/GLES/DisplaySurfacesGLES.h"
#include "Runtime/Graphics/Device/GLES/TransformFeedbackSkinningGLES.h"
#include "Runtime/Graphics/Device/SubProgramDeleter.h"
#include "Runtime/Graphics/DeviceSupport/GraphicsCaps.h"
#include "Runtime/Platform/iOS/ShellGraphicsGLES.h"

namespace
{
// Desktop GL names the OpenGL ES headers lack.
constexpr GLenum kGLLineSmooth = 0x0B20;
constexpr GLenum kGLBackLeft = 0x0402;
constexpr GLenum kGLBackRight = 0x0403;

// Levels 2 to 4 share one renderer and 6 to 13 another. A level outside the listed ranges, such as
// 0 or 5, keeps the renderer already set.
int32_t RendererForLevel(int32_t level, int32_t current)
{
    if (level == 1)
        return kGfxRendererOpenGLES20;
    if (level >= 2 && level <= 4)
        return kGfxRendererOpenGLES3x;
    if (level >= 6 && level <= 13)
        return kGfxRendererOpenGLCore;
    return current;
}
} // namespace

GfxDeviceGLES::GfxDeviceGLES(GraphicsCaps& caps) : m_Wrapper(caps)
{
    // Until a camera sets them the matrices are identity, as the state's
    // world and projection are: a caller that saves and restores the view
    // before any camera ran must not restore a zero matrix.
    const Matrix4x4f identity = Matrix4x4f().SetIdentity();
    m_BuiltinParams.SetMatrix(kShaderMatView, identity);
    m_BuiltinParams.SetMatrix(kShaderMatProj, identity);
    m_BuiltinParams.SetMatrix(kShaderMatViewProj, identity);
}

// Has three endings: a device that never finished Init frees no GL objects, one whose context is
// gone only forgets them, and one with a current main context deletes them.
GfxDeviceGLES::~GfxDeviceGLES()
{
    // The global is cleared only while it still points at this device's state, so another device's
    // pointer survives.
    if (g_DeviceStateGLES == &m_State)
        g_DeviceStateGLES = nullptr;
    if (m_Initialized)
    {
        ReleaseShellBlitQuad();
        ReleaseShellDisplaySurfaces();
    }
    // Runs for a device that failed to initialise as well, so no installed call can keep pointing
    // at it.
    UninstallDisplaySurfaceCallsGLES(this);
    if (!m_Initialized)
        return;
    if (!MakeMainContextCurrent())
    {
        // The context and its objects are gone already: forget, touch no GL.
        // The dynamic buffer goes first: its buffers hand theirs to the pool.
        ReleaseDynamicVBO();
        ReleaseComputeBuffers();
        ForgetSkinningPrograms();
        GetDataBufferPool().ForgetAll();
        DestroyDataBufferPool();
        return;
    }
    // GL deletes act on the current context, so everything from here on depends on
    // MakeMainContextCurrent having succeeded. Buffers are released before the pool they return to
    // is destroyed.
    DeleteSkinningPrograms(m_Wrapper);
    DestroyCommonResources();
    m_UniformBuffers.Clear();
    ReleaseDynamicVBO();
    ReleaseComputeBuffers();
    DestroyDataBufferPool();
    m_DisplayBlitter.Release(m_Wrapper);
    m_Wrapper.DeleteFramebuffer(m_CopyFramebuffer, 0);
    if (m_Wrapper.GetCaps().gles.hasSamplerObjects)
        m_State.textureUnits.DeleteSamplers(m_Wrapper);
    // The context map's states delete their vertex arrays as it goes, with the main context current.
}

// Returns false without setting m_Initialized if the context or the wrapper fails. The caller can
// then simply delete the device, as CreateGfxDeviceGLES does.
bool GfxDeviceGLES::Init(int32_t level)
{
    if (!CreateMasterGraphicsContext())
        return false;
    // Published before the wrapper starts and taken back if that fails, so the global does not
    // outlive a failed device.
    g_DeviceStateGLES = &m_State;
    SetRenderer(RendererForLevel(level, GetRenderer()));
    if (!m_Wrapper.Init(level))
    {
        g_DeviceStateGLES = nullptr;
        return false;
    }
    // From here on the destructor treats the GL objects as its own to release.
    m_Initialized = true;
    m_State.wrapper = &m_Wrapper;
    InstallGlslProgramMaker();
    // m_Contexts has no main context yet, so this call registers the platform context that is
    // current now. The default framebuffer and vertex array used below belong to it.
    SetActiveContext(kMainContext);
    const GraphicsCapsGLES& gles = m_Wrapper.GetCaps().gles;
    // The level is read back from the wrapper, not taken from the argument, so the log line
    // describes what was really created.
    const int32_t actual = m_Wrapper.GetLevel();
    ConsolePrintf("OPENGL LOG: Creating OpenGL%s%d.%d graphics device\n",
                  actual >= 1 && actual <= 4 ? " ES " : " ", gles.majorVersion, gles.minorVersion);
    InitializeDeviceStateGLES(m_State, m_Wrapper, m_Contexts.GetDefaultFramebuffer(), DefaultVertexArray());
    InvalidateState();
    SetGlobalDepthBias(0.0f, 0.0f);
    SetThreadable(true);
    return true;
}

int32_t GfxDeviceGLES::GetGLAPILevel() const
{
    return m_Wrapper.GetCaps().gles.level;
}

void GfxDeviceGLES::ResetState(bool resetGL)
{
    ResetDeviceStateGLES(m_State, resetGL, m_Contexts.GetDefaultFramebuffer(), DefaultVertexArray());
}

// Makes the device assume nothing about GL: matrices are marked for upload, the cached world-view
// product is dropped, and the state is reset with GL calls. Front face and bound target are
// handled separately after that reset.
void GfxDeviceGLES::InvalidateState()
{
    GfxDevice::InvalidateState();
    m_State.dirty |= kAllMatricesDirty;
    m_State.worldViewStale |= kWorldMatrixDirty | kViewMatrixDirty;
    ResetState(true);
    ApplyFrontFace();
    ForgetBoundTarget();
}

void GfxDeviceGLES::BeforePluginEvent()
{
    // Pending render targets must be bound before outside code issues its own GL calls.
    Targets().Prepare();
}

// Switches to the state of another context, which becomes the one Targets() and the back buffer
// refer to. A null result from SwitchContext leaves everything as it was.
void GfxDeviceGLES::SetActiveContext(void* context)
{
    // The first context seen is the main one: the platform context current at start-up.
    const void* key =
        context == kMainContext && m_Contexts.GetMain() == nullptr ? GetCurrentGLContext() : context;
    ContextStateGLES* state = m_Contexts.SwitchContext(m_Wrapper, key);
    if (state == nullptr)
        return;
    // Init reaches this method before InitializeDeviceStateGLES, when there may be no default
    // states to reset to. On later switches the reset is needed because GL state belongs to a
    // context and the new one may differ from m_State.
    if (m_State.defaultDepth != nullptr)
        ResetState(true);
    SetupBackBuffer(*state, state == m_Contexts.GetMain());
    // Viewport, scissor and bindings applied in the former context say nothing about this one.
    // Deferred releases wait until here because their context has to be current.
    state->renderTargets.ForgetAppliedState();
    state->renderTargets.ProcessDeferredReleases();
}

// Builds the back buffer surfaces for one context. Only the main context uses m_MainFramebuffer
// and can take its description from a display; others pass framebuffer 0.
void GfxDeviceGLES::SetupBackBuffer(ContextStateGLES& state, bool main)
{
    RenderSurfaceGLES* color = nullptr;
    RenderSurfaceGLES* depth = nullptr;
    state.renderTargets.SetupBackBuffer(color, depth, main ? m_MainFramebuffer : 0);
    if (main && m_HasDisplayBackBuffer)
    {
        // The back buffer takes the size, samples and flags of the display's surfaces.
        for (auto [target, source] : {std::pair{color, &m_DisplayColor}, std::pair{depth, &m_DisplayDepth}})
        {
            target->width = source->width;
            target->height = source->height;
            target->samples = source->samples;
            target->flags = source->flags;
        }
        // The description is part of what names the back buffer's framebuffer.
        state.renderTargets.SetFramebufferForSetup(state.renderTargets.GetPending(), m_MainFramebuffer);
    }
    // The device-wide pointers follow the current context alone, so setting up the main context
    // while another is current does not redirect them.
    if (&state == m_Contexts.GetCurrent())
    {
        m_BackBufferColor = color;
        m_BackBufferDepth = depth;
    }
}

// Tells whether the pending target really has a color or depth buffer. No target, no color
// attachment and a surface flagged as not created all count as missing.
bool GfxDeviceGLES::PendingHasStorage(bool color) const
{
    const RenderTargetSetup& pending = Targets().GetPending();
    const RenderSurfaceBase* surface =
        color ? (pending.colorCount > 0 ? pending.color[0] : nullptr) : pending.depth;
    return surface != nullptr && (surface->flags & kSurfaceNotCreated) == 0;
}

void GfxDeviceGLES::Clear(int32_t clearFlags, const ColorRGBAf& color, float depth, int32_t stencil)
{
    // Without this the clear would hit the previously bound target, since render target changes
    // are held pending.
    Targets().Prepare();
    const float rgba[4] = {color.r, color.g, color.b, color.a};
    ClearWithWriteMasks(m_Wrapper, (clearFlags & kGfxClearColor) != 0, (clearFlags & kGfxClearDepth) != 0,
                        (clearFlags & kGfxClearStencil) != 0, rgba, stencil, depth);
}

void GfxDeviceGLES::BlendBarrier()
{
    const GraphicsCaps& caps = m_Wrapper.GetCaps();
    // The barrier matters only where advanced blending is not coherent. Coherent hardware orders
    // overlapping blends itself, so the call would be wasted there.
    if (caps.hasBlendAdvanced && !caps.hasBlendAdvancedCoherent && m_Wrapper.gl.BlendBarrier != nullptr)
        m_Wrapper.gl.BlendBarrier();
}

DeviceBlendState* GfxDeviceGLES::CreateBlendState(const GfxBlendState& state)
{
    // This and the three methods below look up a matching state in m_State before creating one.
    // The const_cast only fits the base class signature; the states are shared between callers and
    // must not be modified.
    return const_cast<DeviceBlendStateGLES*>(FindOrCreateBlendStateGLES(m_State, state));
}

DeviceDepthState* GfxDeviceGLES::CreateDepthState(const GfxDepthState& state)
{
    return const_cast<DeviceDepthStateGLES*>(
        FindOrCreateDepthStateGLES(m_State, state.depthWrite != 0, state.depthFunc));
}

DeviceStencilState* GfxDeviceGLES::CreateStencilState(const GfxStencilState& state)
{
    return const_cast<DeviceStencilStateGLES*>(FindOrCreateStencilStateGLES(m_State, state));
}

DeviceRasterState* GfxDeviceGLES::CreateRasterState(const GfxRasterState& state)
{
    return const_cast<DeviceRasterStateGLES*>(
        FindOrCreateRasterStateGLES(m_State, state.cullMode, state.depthBias, state.slopeScaledDepthBias));
}

// The result depends on the pending target, so the same state can be applied differently after a
// target change.
void GfxDeviceGLES::SetBlendState(const DeviceBlendState* state)
{
    const auto* blend = static_cast<const DeviceBlendStateGLES*>(state);
    // With no color storage the state is copied with its write mask cleared, and the lookup finds
    // or makes that variant. A null argument starts from the state now in force.
    if (!PendingHasStorage(true))
    {
        GfxBlendState masked = (blend != nullptr ? blend : m_State.blend)->sourceState;
        masked.renderTargetWriteMask = 0;
        blend = FindOrCreateBlendStateGLES(m_State, masked);
    }
    else if (blend != nullptr && blend->sourceState.renderTargetWriteMask == 0)
    {
        // States that write no color are replaced by one shared state, which avoids switching
        // between blends that have no visible effect.
        blend = m_State.noColorWriteBlend;
    }
    ApplyBlendStateGLES(m_State, blend);
}

void GfxDeviceGLES::SetDepthState(const DeviceDepthState* state)
{
    const auto* depth = static_cast<const DeviceDepthStateGLES*>(state);
    // Without a depth buffer the requested test has nothing to work on, so the default depth state
    // is used instead.
    ApplyDepthStateGLES(m_State, PendingHasStorage(false) ? depth : m_State.defaultDepth);
}

void GfxDeviceGLES::SetStencilState(const DeviceStencilState* state, int32_t stencilRef)
{
    ApplyStencilStateGLES(m_State, static_cast<const DeviceStencilStateGLES*>(state), stencilRef);
}

// The requested state is adjusted in two steps, first by the global depth bias and then by the
// forced cull mode. Each step looks up a new shared state, so the caller's own object is never
// changed.
void GfxDeviceGLES::SetRasterState(const DeviceRasterState* state)
{
    const DeviceRasterStateGLES* raster = state;
    if (GetGlobalDepthBias() != 0.0f || GetGlobalSlopeDepthBias() != 0.0f)
    {
        const DeviceRasterStateGLES* base = raster != nullptr ? raster : m_State.raster;
        const GfxRasterState& source = base->sourceState;
        // The sum is truncated to an integer: a state bias of 2 with a global bias of 1.5 gives 3.
        // The slope part stays a float.
        raster = FindOrCreateRasterStateGLES(
            m_State, source.cullMode,
            static_cast<int32_t>(static_cast<float>(source.depthBias) + GetGlobalDepthBias()),
            source.slopeScaledDepthBias + GetGlobalSlopeDepthBias());
    }
    // A value of -1 means no forced mode. This step comes second and copies the bias from the
    // state built above, so both overrides can hold together.
    if (GetForceCullMode() != -1)
    {
        const GfxRasterState& source = (raster != nullptr ? raster : m_State.raster)->sourceState;
        raster = FindOrCreateRasterStateGLES(m_State, GetForceCullMode(), source.depthBias,
                                             source.slopeScaledDepthBias);
    }
    ApplyRasterStateGLES(m_State, raster);
}

void GfxDeviceGLES::DestroySubProgram(Vesperine::SubProgram* subProgram)
{
    DeleteDeviceSubProgram(subProgram);
}

void GfxDeviceGLES::SetForceCullMode(int32_t cullMode)
{
    if (cullMode == GetForceCullMode())
        return;
    StoreForceCullMode(cullMode);
    SetRasterState(m_State.raster);
}

void GfxDeviceGLES::SetSRGBWrite(bool enable)
{
    // The request is stored even where GL cannot act on it, but GetSRGBWrite reports false in that
    // case.
    m_State.sRGBWriteRequested = enable;
    // GL changes only where the framebuffer's sRGB conversion can be read and
    // written; OpenGL ES detection never reports that, so this only records.
    const GraphicsCaps& caps = m_Wrapper.GetCaps();
    if (caps.hasSRGBReadWrite && caps.gles.hasSRGBWriteControl)
    {
        if (enable)
            m_Wrapper.Enable(kGLCapFramebufferSRGB);
        else
            m_Wrapper.Disable(kGLCapFramebufferSRGB);
    }
}

bool GfxDeviceGLES::GetSRGBWrite()
{
    const GraphicsCaps& caps = m_Wrapper.GetCaps();
    return caps.hasSRGBReadWrite && caps.gles.hasSRGBWriteControl && m_State.sRGBWriteRequested;
}

void GfxDeviceGLES::ApplyFrontFace()
{
    // Two flips cancel out. With both flags false or both true the front face is clockwise; with
    // exactly one set it is counter-clockwise.
    m_Wrapper.gl.FrontFace(GetUserBackfaceMode() == m_State.oddNegativeScale ? GL_CW : GL_CCW);
}

void GfxDeviceGLES::SetUserBackfaceMode(bool enable)
{
    if (enable == GetUserBackfaceMode())
        return;
    StoreUserBackfaceMode(enable);
    ApplyFrontFace();
}

void GfxDeviceGLES::SetOddNegativeScale(bool negative)
{
    if (negative == m_State.oddNegativeScale)
        return;
    // A mirrored world matrix reverses the winding of its triangles, so the front face has to be
    // sent again whenever this flag changes.
    m_State.oddNegativeScale = negative;
    ApplyFrontFace();
}

void GfxDeviceGLES::SetWorldMatrix(const Matrix4x4f& matrix)
{
    m_State.world = matrix;
    m_State.dirty |= kWorldMatrixDirty;
    // Only the product is marked stale here. GetWorldViewMatrix multiplies when somebody asks, so
    // several changes in a row cost one multiplication.
    m_State.worldViewStale |= kWorldMatrixDirty;
}

// Also resets the world matrix to identity, so a world matrix must be set after the view, not
// before it.
void GfxDeviceGLES::SetViewMatrix(const Matrix4x4f& matrix)
{
    m_State.dirty |= kWorldMatrixDirty | kViewMatrixDirty;
    m_State.worldViewStale |= kWorldMatrixDirty | kViewMatrixDirty;
    m_BuiltinParams.SetMatrix(kShaderMatView, matrix);
    Matrix4x4f viewProjection;
    // The product uses the projection stored at this moment. SetProjectionMatrix does not rebuild
    // it, so the projection should be set before the view.
    MultiplyMatrices4x4(m_BuiltinParams.GetMatrix(kShaderMatProj), matrix, viewProjection);
    m_BuiltinParams.SetMatrix(kShaderMatViewProj, viewProjection);
    m_State.world.SetIdentity();
}

void GfxDeviceGLES::SetProjectionMatrix(const Matrix4x4f& matrix)
{
    m_State.projection = matrix;
    m_BuiltinParams.SetMatrix(kShaderMatProj, matrix);
    // The world-view product does not contain the projection, so worldViewStale stays untouched.
    m_State.dirty |= kProjectionMatrixDirty;
}

// Recomputes on demand and caches the result in m_State although the method is const. The returned
// reference shows later changes once the product is computed again.
const Matrix4x4f& GfxDeviceGLES::GetWorldViewMatrix() const
{
    if (m_State.worldViewStale != 0)
    {
        MultiplyMatrices4x4(GetViewMatrix(), m_State.world, m_State.worldView);
        m_State.worldViewStale = 0;
    }
    return m_State.worldView;
}

const Matrix4x4f& GfxDeviceGLES::GetViewMatrix() const
{
    return m_BuiltinParams.GetMatrix(kShaderMatView);
}

void GfxDeviceGLES::SetViewport(const GfxRect& rect)
{
    // The rectangle as requested is kept for callers that save and restore it, such as
    // CopyDisplaySurface. The render targets decide what reaches GL.
    m_State.viewport = rect;
    Targets().ApplyViewport(rect);
}

void GfxDeviceGLES::SetScissorRect(const GfxRect& rect)
{
    // The GL switch is touched only on a change, but the rectangle is applied on each call.
    if (!m_State.scissorEnabled)
    {
        m_Wrapper.Enable(kGLCapScissorTest);
        m_State.scissorEnabled = true;
    }
    m_State.scissor = rect;
    Targets().ApplyScissor(rect);
}

void GfxDeviceGLES::DisableScissor()
{
    if (!m_State.scissorEnabled)
        return;
    m_Wrapper.Disable(kGLCapScissorTest);
    m_State.scissorEnabled = false;
}

void GfxDeviceGLES::BeginFrame()
{
    SetInsideFrame(true);
    Targets().BeginFrameTargets(RenderTargetsGLES::kBackBuffer, true);
}

void GfxDeviceGLES::EndFrame()
{
    // The discard works on the bound framebuffer, so the pending targets have to be in place
    // first.
    Targets().Prepare();
    Targets().DiscardAttachments(nullptr, 0, true);
    GetDataBufferPool().OnFrameEnd();
    SetInsideFrame(false);
}

void GfxDeviceGLES::PresentFrame()
{
    PresentMainDisplay(&m_Stats);
}

// Reads from the default framebuffer of the context map, not from the pending render target. The
// caller's buffer must hold width * height * 4 bytes; rows of four-byte pixels need no padding
// under any GL pack alignment. The return value is GL's own verdict on the read.
bool GfxDeviceGLES::ReadPixels(int32_t x, int32_t y, int32_t width, int32_t height, uint8_t* rgba)
{
    if (rgba == nullptr || x < 0 || y < 0 || width < 0 || height < 0)
        return false;
    // Errors left by earlier calls are not this read's.
    for (int32_t i = 0; i < 16 && m_Wrapper.gl.GetError() != GL_NO_ERROR; ++i)
    {
    }
    const uint32_t display = m_Contexts.GetDefaultFramebuffer();
    m_Wrapper.BindFramebuffer(0, display);
    m_Wrapper.BindFramebuffer(1, display);
    ForgetBoundTarget();
    // GL reads no multisampled framebuffer: the span up to the rectangle is
    // resolved into a plain one first, where the driver can blit.
    uint32_t resolved = 0, storage = 0;
    if (m_Wrapper.GetInteger(GL_SAMPLES) > 0 && m_Wrapper.GetCaps().gles.hasBlitFramebuffer)
    {
        constexpr int32_t kRowRGBA8 = 3, kKeepReadBuffer = 1, kBlitColor = 0;
        // Sized from the origin to the far corner, so the same x and y work on the copy. Reading
        // 100 pixels from x = 10 needs a width of 110.
        storage = m_Wrapper.CreateRenderbuffer(1, kRowRGBA8, x + width, y + height);
        resolved = m_Wrapper.GenFramebuffer();
        m_Wrapper.BindFramebuffer(0, resolved);
        m_Wrapper.gl.FramebufferRenderbuffer(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                                             storage);
        m_Wrapper.BlitFramebufferSameRect(display, kKeepReadBuffer, resolved, x + width, y + height,
                                          kBlitColor);
        // The read binding moves to the resolved copy only after the blit, which still had to read
        // from the display.
        m_Wrapper.BindFramebuffer(1, resolved);
    }
    m_Wrapper.gl.ReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    // Checked before the cleanup, whose own GL calls could otherwise add errors to the answer.
    const bool read = m_Wrapper.gl.GetError() == GL_NO_ERROR;
    ReleaseResolved(resolved, storage);
    ForgetBoundTarget();
    return read;
}

// Returns false when the context cannot be brought back. After a restore the GL objects are gone,
// so resources are reloaded before the state is applied again.
bool GfxDeviceGLES::HandleInvalidState()
{
    bool restored = false;
    if (!RestoreContextIfLost(restored))
        return false;
    if (restored)
        ReloadResources();
    InvalidateState();
    return true;
}

void GfxDeviceGLES::ReloadResources()
{
    // The programs went with the lost context; their names may already belong to new objects.
    ForgetSkinningPrograms();
    ReleaseDynamicVBO();
    // Back buffer, shaders and textures all lived in the lost context, so each has to be created
    // again from the engine's data.
    ReloadGraphicsResources(kReloadBackBuffer | kReloadShaders | kReloadTextures);
    InvalidateState();
}

void GfxDeviceGLES::RegisterDisplayFramebuffer(const RenderSurfaceBase* color, const RenderSurfaceBase* depth,
                                               uint32_t framebuffer)
{
    // Registering the same pair again replaces its framebuffer. The map does not own the GL
    // object, and later lookups must use the same two pointers.
    m_DisplayFramebuffers[{color, depth}] = framebuffer;
}

// Drops each pair that has the surface as color or as depth. Since the map is keyed by address, a
// new surface at the same address would otherwise find the old framebuffer.
void GfxDeviceGLES::ForgetDisplaySurface(const RenderSurfaceBase* surface)
{
    std::erase_if(m_DisplayFramebuffers, [surface](const auto& entry)
                  { return entry.first.first == surface || entry.first.second == surface; });
}

// A result of 0 means the pair is not registered, and CopyDisplaySurface then does nothing.
uint32_t GfxDeviceGLES::FindDisplayFramebuffer(const RenderSurfaceBase* color,
                                               const RenderSurfaceBase* depth) const
{
    const auto it = m_DisplayFramebuffers.find({color, depth});
    return it != m_DisplayFramebuffers.end() ? it->second : 0;
}

// Makes a registered pair the main context's back buffer; an unknown pair changes nothing and
// returns false. The color surface is dereferenced and must exist, while depth may be null.
bool GfxDeviceGLES::SetDisplayBackBuffer(const RenderSurfaceBase* color, const RenderSurfaceBase* depth)
{
    const auto it = m_DisplayFramebuffers.find({color, depth});
    if (it == m_DisplayFramebuffers.end())
        return false;
    m_MainFramebuffer = it->second;
    m_HasDisplayBackBuffer = true;
    // The descriptions are copied, so SetupBackBuffer can reuse them on later context switches
    // without the caller's surfaces.
    m_DisplayColor = *color;
    if (depth != nullptr)
    {
        m_DisplayDepth = *depth;
    }
    else
    {
        m_DisplayDepth = RenderSurfaceBase{};
        // The flag makes PendingHasStorage answer false for depth, so drawing falls back to the
        // default depth state.
        m_DisplayDepth.flags = kSurfaceNotCreated;
    }
    // If no main context exists yet the stored values simply wait for SetActiveContext, which runs
    // the same setup.
    if (ContextStateGLES* main = m_Contexts.GetMain())
        SetupBackBuffer(*main, true);
    return true;
}

void GfxDeviceGLES::BindFramebuffer(int32_t slot, uint32_t framebuffer)
{
    // Slot 1 is the read side, as ReadPixels uses it; any other value is treated as slot 0, the
    // draw side.
    m_Wrapper.BindFramebuffer(slot == 1 ? 1 : 0, framebuffer);
    ForgetBoundTarget();
}

// Fills a display's color surface from another surface, stretching when the sizes differ. A source
// with a texture is drawn as a quad if the blitter can be built; otherwise the source is attached
// to a framebuffer and blitted.
void GfxDeviceGLES::CopyDisplaySurface(const RenderSurfaceGLES& source, const RenderSurfaceBase& color,
                                       const RenderSurfaceBase* depth)
{
    const uint32_t destination = FindDisplayFramebuffer(&color, depth);
    if (destination == 0 || source.width < 1 || source.height < 1)
        return;
    // GL applies the scissor to clears and blits too, so a leftover rectangle would cut the copy.
    DisableScissor();
    if (GLTextureForID(source.textureID) != 0 && m_DisplayBlitter.Build(*this, 0, false))
    {
        m_Wrapper.BindFramebuffer(0, destination);
        const float black[4] = {0.0f, 0.0f, 0.0f, 1.0f};
        ClearWithWriteMasks(m_Wrapper, true, false, false, black, 0, 1.0f);
        // SetViewport overwrites the stored viewport, so the old one is kept and put back after
        // the draw.
        const GfxRect viewport = m_State.viewport;
        SetViewport(GfxRect{0, 0, color.width, color.height});
        m_DisplayBlitter.DrawFull(*this, source.textureID);
        SetViewport(viewport);
        ForgetBoundTarget();
        return;
    }
    // Created on first use and kept for later copies; the destructor deletes it.
    if (m_CopyFramebuffer == 0)
        m_CopyFramebuffer = m_Wrapper.GenFramebuffer();
    // GL_FRAMEBUFFER in the attach calls means the draw binding, so the copy framebuffer has to
    // sit there until the source is attached. The destination takes its place before the clear.
    m_Wrapper.BindFramebuffer(0, m_CopyFramebuffer);
    const uint32_t texture = GLTextureForID(source.textureID);
    if (texture != 0)
        m_Wrapper.gl.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    else
        m_Wrapper.gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                                             source.renderbuffer);
    m_Wrapper.BindFramebuffer(0, destination);
    const float black[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    ClearWithWriteMasks(m_Wrapper, true, false, false, black, 0, 1.0f);
    m_Wrapper.BlitFramebuffer(m_CopyFramebuffer, 1, destination, 0,
                              GfxRect{0, 0, source.width, source.height},
                              GfxRect{0, 0, color.width, color.height}, 0);
    // Leaves the destination bound for drawing, and ForgetBoundTarget then makes the render
    // targets bind their own again.
    m_Wrapper.BindFramebuffer(0, destination);
    ForgetBoundTarget();
}

void GfxDeviceGLES::Flush()
{
    m_Wrapper.Submit(1);
}

void GfxDeviceGLES::AcquireThreadOwnership()
{
    MakeMainContextCurrent();
}

// The work is submitted first, because GL commands can be issued only while the context is still
// current on this thread.
void GfxDeviceGLES::ReleaseThreadOwnership()
{
    m_Wrapper.Submit(0);
    appkit::GLESContext::ClearCurrent();
}

int32_t GfxDeviceGLES::GetDefaultRenderTextureFormat() const
{
    return m_Wrapper.GetCaps().gles.defaultRenderTextureFormat;
}

int32_t GfxDeviceGLES::GetDefaultHDRRenderTextureFormat() const
{
    // Format 2 is used when it is supported; otherwise HDR callers get the same format as everyone
    // else.
    return m_Wrapper.GetCaps().supportsRenderTextureFormat[2] ? 2 : GetDefaultRenderTextureFormat();
}

// Chooses which back buffer receives color. Prepare comes first because DrawBuffers changes the
// framebuffer that is bound at that time.
void GfxDeviceGLES::SetStereoTarget(bool rightEye)
{
    // Only a desktop context's default framebuffer has left and right buffers.
    if (m_Wrapper.gl.DrawBuffers == nullptr || m_Contexts.GetDefaultFramebuffer() != 0 ||
        !m_Wrapper.GetCaps().gles.hasPolygonMode)
        return;
    Targets().Prepare();
    const GLenum buffer = rightEye ? kGLBackRight : kGLBackLeft;
    m_Wrapper.gl.DrawBuffers(1, &buffer);
}

void GfxDeviceGLES::SetAntiAliasedLines(bool enable)
{
    // Polygon mode support stands for desktop GL here, since core OpenGL ES has neither that mode
    // nor line smoothing.
    if (!m_Wrapper.GetCaps().gles.hasPolygonMode)
        return;
    if (enable)
        m_Wrapper.gl.Enable(kGLLineSmooth);
    else
        m_Wrapper.gl.Disable(kGLLineSmooth);
}

// The display surface calls are installed only once the device works. On failure the destructor
// sees m_Initialized unset and skips the GL cleanup, and the caller gets null.
GfxDevice* CreateGfxDeviceGLES(int32_t level)
{
    GfxDeviceGLES* device = OrvelNew<GfxDeviceGLES>(kMemGfxDevice, GetGraphicsCaps());
    if (device->Init(level))
    {
        InstallDisplaySurfaceCallsGLES(device);
        return device;
    }
    OrvelDelete(device, kMemGfxDevice);
    return nullptr;
}
