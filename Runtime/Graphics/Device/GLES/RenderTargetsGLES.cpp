/*
 * Keeps the device's render target setups and the GL framebuffers that stand behind them. Three
 * setups are tracked: the back buffer, the pending one last asked for and the current one last
 * activated. SetRenderTargets records the pending setup and finds its framebuffer without leaving
 * it bound; Prepare, which ClearTargets calls too, binds it and sends the viewport and scissor.
 * Framebuffers are cached in m_Framebuffers under the texture IDs, renderbuffer names, mip level
 * and face they use, so a dying surface has to take its cache entries with it, through
 * ReleaseSurface or the deferred queue.
 */
#include "Runtime/Graphics/Device/GLES/RenderTargetsGLES.h"

#include "Runtime/Core/Logging/LogString.h"
#include "Runtime/Graphics/Device/GLES/ContextMapGLES.h"
#include "Runtime/Graphics/Device/GLES/GLWrapperGLES.h"
#include "Runtime/Graphics/Device/TextureIdMap.h"
#include "Runtime/Graphics/DeviceSupport/GraphicsCaps.h"

#include <algorithm>
#include <array>
#include <string>

namespace
{
constexpr uint8_t kLoadDontCare = 2;
constexpr uint8_t kStoreDiscard = 1;

const RenderSurfaceGLES* AsGLES(const RenderSurfaceBase* surface)
{
    return static_cast<const RenderSurfaceGLES*>(surface);
}

bool Created(const RenderSurfaceBase* surface)
{
    return surface != nullptr && (surface->flags & kSurfaceNotCreated) == 0;
}

// Clamps the count so that loops over the fixed arrays of kMaxSupportedRenderTargets entries stay
// in range, even for a negative or oversized count in the setup.
int32_t ColorCount(const RenderTargetSetup& setup)
{
    return std::clamp(setup.colorCount, 0, kMaxSupportedRenderTargets);
}

void DeleteGLTextureOfID(GLWrapperGLES& gl, TextureID id)
{
    TextureIdMap* map = GetTextureIdMap();
    auto* record = map != nullptr ? static_cast<TextureGLES*>(map->Find(id)) : nullptr;
    if (record == nullptr)
        return;
    // The GL name lives in the record, so the texture is deleted before the ID is erased from the
    // map. An ID without a record is ignored.
    gl.DeleteTexture(record->name);
    map->Erase(id);
}
} // namespace

uint32_t GLTextureForID(TextureID id)
{
    const TextureIdMap* map = GetTextureIdMap();
    const auto* record = map != nullptr ? static_cast<const TextureGLES*>(map->Find(id)) : nullptr;
    return record != nullptr ? record->name : 0;
}

// Reduces a setup to the values that decide what a framebuffer has attached. Textures are keyed by
// their ID and not by their GL name, and null colour slots keep the key's initial values.
FramebufferKeyGLES FramebufferKeyGLES::Of(const RenderTargetSetup& setup)
{
    FramebufferKeyGLES key;
    const int32_t count = ColorCount(setup);
    // A single colour surface that was not created counts as no colour at all, so such a setup
    // shares its key with a depth-only one. With two or more colours the count stays, and slots
    // that were not created become holes in the draw buffer list.
    key.colorCount = count == 1 && setup.color[0] != nullptr && !Created(setup.color[0]) ? 0 : count;
    for (uint32_t i = 0; i < key.colorCount; ++i)
    {
        if (setup.color[i] == nullptr)
            continue;
        key.colorTexture[i] = static_cast<uint32_t>(setup.color[i]->textureID.m_ID);
        key.colorRenderbuffer[i] = AsGLES(setup.color[i])->renderbuffer;
    }
    key.hasDepth = Created(setup.depth);
    if (key.hasDepth)
    {
        const RenderSurfaceGLES* depth = AsGLES(setup.depth);
        key.depthTexture = static_cast<uint32_t>(depth->textureID.m_ID);
        key.depthRenderbuffer = depth->renderbuffer;
        key.stencilRenderbuffer = depth->stencilRenderbuffer;
    }
    key.mipLevel = setup.mipLevel;
    key.face = setup.cubemapFace;
    return key;
}

// Orders keys by flattening them into arrays that compare element by element. A field added to the
// key has to be added here as well, or setups that differ only in that field would share one
// framebuffer. The size is two entries per colour slot plus seven single ones: the colour count,
// the depth flag, three depth and stencil names, the mip level and the face.
bool FramebufferKeyGLES::operator<(const FramebufferKeyGLES& other) const
{
    auto fields = [](const FramebufferKeyGLES& k)
    {
        std::array<uint32_t, 2 * kMaxSupportedRenderTargets + 7> f{};
        size_t n = 0;
        f[n++] = k.colorCount;
        for (int32_t i = 0; i < kMaxSupportedRenderTargets; ++i)
        {
            f[n++] = k.colorTexture[i];
            f[n++] = k.colorRenderbuffer[i];
        }
        f[n++] = k.hasDepth ? 1 : 0;
        f[n++] = k.depthRenderbuffer;
        f[n++] = k.depthTexture;
        f[n++] = k.stencilRenderbuffer;
        // A negative value such as face -1 becomes a large unsigned number; that is fine here, as
        // the order only has to be consistent.
        f[n++] = static_cast<uint32_t>(k.mipLevel);
        f[n++] = static_cast<uint32_t>(k.face);
        return f;
    };
    return fields(*this) < fields(other);
}

// True when the framebuffer of this key has the surface's texture or one of its renderbuffers
// attached. A 0 means no object and matches nothing; otherwise two surfaces that both lack a
// renderbuffer would look related.
bool FramebufferKeyGLES::Uses(const RenderSurfaceGLES& surface) const
{
    const uint32_t texture = static_cast<uint32_t>(surface.textureID.m_ID);
    auto same = [](uint32_t a, uint32_t b) { return a != 0 && a == b; };
    if (hasDepth && (same(depthTexture, texture) || same(depthRenderbuffer, surface.renderbuffer) ||
                     same(stencilRenderbuffer, surface.stencilRenderbuffer)))
        return true;
    for (uint32_t i = 0; i < colorCount; ++i)
        if (same(colorTexture[i], texture) || same(colorRenderbuffer[i], surface.renderbuffer))
            return true;
    return false;
}

RenderTargetsGLES::RenderTargetsGLES(GLWrapperGLES& gl) : m_GL(gl), m_DeleteTexture(DeleteGLTextureOfID)
{
}

// Returns a reference into this object, so a caller that goes on to change the setups has to take
// a copy first.
RenderTargetSetup& RenderTargetsGLES::Setup(Which which)
{
    return which == kBackBuffer ? m_BackBuffer : which == kPending ? m_Pending : m_Current;
}

// Returns the cached framebuffer for the setup, or builds one, attaches the surfaces and caches
// it. The new framebuffer has to be bound while it is filled, because attachments and draw buffers
// belong to the bound one.
uint32_t RenderTargetsGLES::GetOrCreateFramebuffer(const RenderTargetSetup& setup)
{
    const FramebufferKeyGLES key = FramebufferKeyGLES::Of(setup);
    const auto found = m_Framebuffers.find(key);
    if (found != m_Framebuffers.end())
        return found->second;
    const GraphicsCaps& caps = m_GL.GetCaps();
    auto& gl = m_GL.gl;
    const uint32_t framebuffer = m_GL.GenFramebuffer();
    // SetRenderTargets comes here before the switch takes place, so the earlier binding is
    // remembered and put back at the end.
    const uint32_t remembered = m_GL.GetFramebufferBinding(0);
    m_GL.BindFramebuffer(0, framebuffer);

    uint32_t drawBuffers[kMaxSupportedRenderTargets] = {};
    for (uint32_t i = 0; i < key.colorCount; ++i)
    {
        // Draw buffer i stays GL_NONE unless surface i exists. With three colours of which the
        // middle one was not created, the list is attachment 0, none, attachment 2, so shader
        // outputs keep their slots.
        drawBuffers[i] = GL_NONE;
        const RenderSurfaceGLES* surface = AsGLES(setup.color[i]);
        if (!Created(surface))
            continue;
        drawBuffers[i] = GL_COLOR_ATTACHMENT0 + i;
        const uint32_t texture = GLTextureForID(surface->textureID);
        // Without a registered texture or a format row, the surface is attached through its
        // renderbuffer.
        if (texture == 0 || surface->formatRow == 0)
        {
            gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, drawBuffers[i], GL_RENDERBUFFER,
                                       surface->renderbuffer);
            continue;
        }
        const int32_t level = setup.mipLevel;
        // Cube maps are attached one face at a time; a face of -1 is clamped to 0 and so selects
        // the positive X face.
        if (surface->dim == 4)
            gl.FramebufferTexture2D(GL_FRAMEBUFFER, drawBuffers[i],
                                    GL_TEXTURE_CUBE_MAP_POSITIVE_X + std::clamp(setup.cubemapFace, 0, 5),
                                    texture, level);
        else if (surface->samples >= 2 && caps.hasMultiSampleAutoResolve &&
                 gl.FramebufferTexture2DMultisample != nullptr)
            gl.FramebufferTexture2DMultisample(GL_FRAMEBUFFER, drawBuffers[i], GL_TEXTURE_2D, texture, level,
                                               surface->samples);
        else
            gl.FramebufferTexture2D(GL_FRAMEBUFFER, drawBuffers[i], GL_TEXTURE_2D, texture, level);
    }

    if (key.hasDepth)
    {
        const RenderSurfaceGLES* depth = AsGLES(setup.depth);
        const bool stencil =
            GLEnumTablesGLES::FormatHasStencil(m_GL.GetTables().GetRowRecord(depth->formatRow));
        const uint32_t texture = GLTextureForID(depth->textureID);
        if (texture != 0)
        {
            gl.FramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, texture, 0);
            if (stencil && caps.hasDepthCubemap && depth->stencilRenderbuffer != 0)
                gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                                           depth->stencilRenderbuffer);
            else
                gl.FramebufferTexture2D(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_TEXTURE_2D,
                                        stencil && caps.hasDepthCubemap ? texture : 0, 0);
        }
        else
        {
            gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER,
                                       depth->renderbuffer);
            // A format without stencil detaches the stencil point with 0. With stencil, a separate
            // stencil renderbuffer wins, and without one the depth renderbuffer serves both points
            // as a packed depth-stencil buffer.
            const uint32_t stencilBuffer = !stencil                          ? 0
                                           : depth->stencilRenderbuffer != 0 ? depth->stencilRenderbuffer
                                                                             : depth->renderbuffer;
            gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, stencilBuffer);
        }
    }

    // Draw buffers are state of the bound framebuffer, so they are set once here and not at each
    // switch. A new framebuffer draws to colour attachment 0 by default, which is why a depth-only
    // one is told explicitly that it has no colour output where the capabilities ask for it.
    if (key.colorCount > 0 && caps.gles.hasDrawBuffers)
    {
        m_GL.SetDrawBuffers(static_cast<int32_t>(key.colorCount), drawBuffers);
    }
    else if (key.colorCount == 0 && caps.gles.requestExplicitNoDrawBuffer)
    {
        const uint32_t none = GL_NONE;
        m_GL.SetDrawBuffers(1, &none);
    }
    if (caps.gles.hasDebugLabel)
        LabelLikeAttachments(framebuffer, setup, key);
    m_GL.BindFramebuffer(0, remembered);
    m_Framebuffers.emplace(key, framebuffer);
    return framebuffer;
}

// Gives the framebuffer the debug label its attachments share. Two attachments labelled "Shadow"
// name it "Shadow"; labels that differ leave it unnamed.
void RenderTargetsGLES::LabelLikeAttachments(uint32_t framebuffer, const RenderTargetSetup& setup,
                                             const FramebufferKeyGLES& key)
{
    constexpr int32_t kTextureLabel = 8, kRenderbufferLabel = 9, kFramebufferLabel = 10;
    constexpr int32_t kCapacity = 128;
    std::string common;
    bool any = false;
    bool same = true;
    auto read = [&](const RenderSurfaceBase* surface)
    {
        const uint32_t texture = GLTextureForID(surface->textureID);
        char label[kCapacity] = {};
        int32_t length = 0;
        if (texture != 0)
            m_GL.GetObjectLabel(kTextureLabel, texture, kCapacity, &length, label);
        else
            m_GL.GetObjectLabel(kRenderbufferLabel, AsGLES(surface)->renderbuffer, kCapacity, &length, label);
        // The reported length is clamped to 127, the longest text the 128-byte buffer holds with
        // its terminator.
        const std::string text(label, static_cast<size_t>(std::clamp(length, 0, kCapacity - 1)));
        // The first label read becomes the common one, and later labels only have to equal it; the
        // test runs before any is set, so the first cannot fail.
        same = same && (!any || text == common);
        common = any ? common : text;
        any = true;
    };
    for (uint32_t i = 0; i < key.colorCount; ++i)
        if (Created(setup.color[i]))
            read(setup.color[i]);
    if (key.hasDepth)
        read(setup.depth);
    // An unlabelled set gives nothing to name the framebuffer after.
    if (any && same && !common.empty())
        m_GL.SetObjectLabel(kFramebufferLabel, framebuffer, 0, common.c_str());
}

// Registers a framebuffer under the setup's key, replacing the entry that was there, so that later
// lookups with an equal key return it and create none.
void RenderTargetsGLES::SetFramebufferForSetup(const RenderTargetSetup& setup, uint32_t framebuffer)
{
    m_Framebuffers[FramebufferKeyGLES::Of(setup)] = framebuffer;
}

// Resets both back buffer surfaces and makes the back buffer the pending and the current setup. A
// framebuffer of -1 asks for one to be created; another value is taken as the GL name to use, 0
// being the context's default framebuffer. The returned pointers refer to members, so they live as
// long as this object and must not be freed by the caller.
void RenderTargetsGLES::SetupBackBuffer(RenderSurfaceGLES*& color, RenderSurfaceGLES*& depth,
                                        int64_t framebuffer)
{
    m_BackColor = RenderSurfaceGLES{};
    m_BackDepth = RenderSurfaceGLES{};
    for (RenderSurfaceGLES* surface : {&m_BackColor, &m_BackDepth})
    {
        surface->depth = 0;
        surface->samples = 1;
        surface->dim = 2;
        surface->backBuffer = 1;
    }
    m_BackColor.colorSurface = 1;
    m_BackBuffer = RenderTargetSetup{};
    m_BackBuffer.color[0] = &m_BackColor;
    m_BackBuffer.depth = &m_BackDepth;
    m_BackBuffer.colorCount = 1;
    m_BackBuffer.mipLevel = 0;
    m_BackBuffer.cubemapFace = -1;
    const uint32_t name =
        framebuffer == -1 ? GetOrCreateFramebuffer(m_BackBuffer) : static_cast<uint32_t>(framebuffer);
    SetFramebufferForSetup(m_BackBuffer, name);
    m_Pending = m_BackBuffer;
    m_Current = m_BackBuffer;
    m_PendingFramebuffer = name;
    m_DefaultFramebuffer = name;
    color = &m_BackColor;
    depth = &m_BackDepth;
}

void RenderTargetsGLES::SetBackBufferSurfaces(const RenderSurfaceGLES& color, const RenderSurfaceGLES& depth,
                                              uint32_t framebuffer)
{
    // Copied into the members, so setups that already point at the back buffer surfaces see the
    // new values at once. The pending framebuffer is left alone; the next SetRenderTargets with
    // the back buffer picks up the new one.
    m_BackColor = color;
    m_BackDepth = depth;
    m_BackBuffer = RenderTargetSetup{};
    m_BackBuffer.color[0] = &m_BackColor;
    m_BackBuffer.depth = &m_BackDepth;
    m_BackBuffer.colorCount = 1;
    SetFramebufferForSetup(m_BackBuffer, framebuffer);
    m_DefaultFramebuffer = framebuffer;
}

void RenderTargetsGLES::SetBackBufferSurfacesAndCreate(const RenderSurfaceGLES& color,
                                                       const RenderSurfaceGLES& depth)
{
    SetBackBufferSurfaces(color, depth, 0);
    // The call above registered 0 under this key. The entry has to go first, or the lookup would
    // return 0 and build nothing from the new surfaces.
    m_Framebuffers.erase(FramebufferKeyGLES::Of(m_BackBuffer));
    m_DefaultFramebuffer = GetOrCreateFramebuffer(m_BackBuffer);
}

uint32_t RenderTargetsGLES::GetFramebufferForColour(RenderSurfaceGLES& surface)
{
    RenderTargetSetup setup;
    setup.color[0] = &surface;
    setup.colorCount = 1;
    return GetOrCreateFramebuffer(setup);
}

uint32_t RenderTargetsGLES::GetFramebufferForDepth(RenderSurfaceGLES& surface)
{
    RenderTargetSetup setup;
    setup.depth = &surface;
    return GetOrCreateFramebuffer(setup);
}

// Tells GL that the contents of the flagged attachments of the bound framebuffer are no longer
// needed. It acts on whatever is bound at the time, so callers have to place it on the right side
// of a framebuffer switch. Without the capability or the entry point it does nothing.
void RenderTargetsGLES::DiscardAttachments(const bool* colorFlags, int32_t colorCount, bool depthFlag)
{
    if (!m_GL.GetCaps().gles.hasInvalidateFramebuffer || m_GL.gl.InvalidateFramebuffer == nullptr)
        return;
    // GL names the parts of the default framebuffer GL_COLOR, GL_DEPTH and GL_STENCIL, and those
    // of a created framebuffer by attachment point.
    const bool own = m_GL.GetFramebufferBinding(0) != 0;
    uint32_t list[kMaxSupportedRenderTargets + 2];
    int32_t n = 0;
    for (int32_t i = 0; i < colorCount; ++i)
        if (colorFlags[i])
            list[n++] = own ? GL_COLOR_ATTACHMENT0 + i : GL_COLOR;
    if (depthFlag)
    {
        list[n++] = own ? GL_DEPTH_ATTACHMENT : GL_DEPTH;
        list[n++] = own ? GL_STENCIL_ATTACHMENT : GL_STENCIL;
    }
    if (n > 0)
        m_GL.gl.InvalidateFramebuffer(GL_FRAMEBUFFER, n, list);
}

// Makes the setup the pending one. The store actions of the outgoing surfaces are dealt with
// first, while their framebuffer has not yet been replaced; the new framebuffer is looked up here
// but bound only by Prepare. The viewport and scissor fall back to the full target, so a caller
// sets its own rects after this call.
void RenderTargetsGLES::SetRenderTargets(const RenderTargetSetup& setup)
{
    bool colorFlags[kMaxSupportedRenderTargets] = {};
    const int32_t currentCount = ColorCount(m_Current);
    for (int32_t i = 0; i < currentCount; ++i)
    {
        if (m_Pending.color[i] == nullptr || m_Current.color[i] == nullptr)
            continue;
        colorFlags[i] = m_Current.color[i]->storeAction == kStoreDiscard;
        // A store action holds for one switch only. Left in place, it would also discard the
        // result of the next pass that draws to this surface.
        m_Current.color[i]->storeAction = 0;
    }
    bool depthFlag = false;
    if (m_Current.depth != nullptr)
    {
        depthFlag = m_Current.depth->storeAction == kStoreDiscard;
        m_Current.depth->storeAction = 0;
    }
    DiscardAttachments(colorFlags, currentCount, depthFlag);

    m_Pending = setup;
    m_Pending.colorCount = ColorCount(setup);
    // A first surface without a size (or none at all) means the back buffer.
    const RenderSurfaceBase* first = m_Pending.color[0];
    if (m_Pending.colorCount > 0 && (first == nullptr || first->width == 0 || first->height == 0))
        m_Pending.color[0] = &m_BackColor;
    if (m_Pending.depth != nullptr && (m_Pending.depth->width == 0 || m_Pending.depth->height == 0))
        m_Pending.depth = &m_BackDepth;
    // Makes the next Prepare bind the framebuffer and send the rects, even if the same setup was
    // set again.
    m_Prepared = false;
    const RenderSurfaceBase* sized = m_Pending.colorCount > 0 ? m_Pending.color[0] : &m_BackColor;
    m_Viewport = m_Scissor = GfxRect{0, 0, sized->width, sized->height};
    m_PendingFramebuffer = GetOrCreateFramebuffer(m_Pending);
}

// Sends only the rects that differ from the last ones given to GL, which avoids redundant calls.
void RenderTargetsGLES::ApplyViewportAndScissor()
{
    if (!(m_Viewport == m_AppliedViewport))
    {
        m_GL.gl.Viewport(m_Viewport.x, m_Viewport.y, m_Viewport.width, m_Viewport.height);
        m_AppliedViewport = m_Viewport;
    }
    if (!(m_Scissor == m_AppliedScissor))
    {
        m_GL.gl.Scissor(m_Scissor.x, m_Scissor.y, m_Scissor.width, m_Scissor.height);
        m_AppliedScissor = m_Scissor;
    }
}

void RenderTargetsGLES::ApplyViewport(const GfxRect& rect)
{
    // Recorded before the comparison, so the next activation keeps this rect even when no GL call
    // is needed now.
    m_Viewport = rect;
    if (m_Viewport == m_AppliedViewport)
        return;
    m_GL.gl.Viewport(rect.x, rect.y, rect.width, rect.height);
    m_AppliedViewport = rect;
}

void RenderTargetsGLES::ApplyScissor(const GfxRect& rect)
{
    m_Scissor = rect;
    if (m_Scissor == m_AppliedScissor)
        return;
    m_GL.gl.Scissor(rect.x, rect.y, rect.width, rect.height);
    m_AppliedScissor = rect;
}

// Makes the named setup the current one, binds and sends the rects. The framebuffer bound is
// m_PendingFramebuffer whichever setup is named, so that member has to belong to the setup the
// caller activates.
void RenderTargetsGLES::ActivateSetup(Which which)
{
    if (which != kCurrent)
        m_Current = Setup(which);
    m_GL.BindFramebuffer(0, m_PendingFramebuffer);
    ApplyViewportAndScissor();
}

void RenderTargetsGLES::BeginFrameTargets(Which which, bool discardContents)
{
    // A copy, since SetRenderTargets assigns m_Pending and the load actions set below should not
    // end up in the stored setup. The surfaces are shared through pointers, though, so their own
    // load actions do change.
    RenderTargetSetup setup = Setup(which);
    if (discardContents)
    {
        if (setup.color[0] != nullptr)
            setup.color[0]->loadAction = kLoadDontCare;
        if (setup.depth != nullptr)
            setup.depth->loadAction = kLoadDontCare;
        setup.colorLoadAction[0] = kLoadDontCare;
        setup.depthLoadAction = kLoadDontCare;
    }
    SetRenderTargets(setup);
}

// Carries out the switch SetRenderTargets recorded, once per switch: until that or
// ForgetAppliedState clears m_Prepared, further calls return at once.
void RenderTargetsGLES::Prepare()
{
    if (m_Prepared)
        return;
    // Copied before ActivateSetup overwrites m_Current; the surfaces just left are still needed
    // below.
    const RenderTargetSetup previous = m_Current;
    ActivateSetup(kPending);
    const int32_t count = ColorCount(previous);
    bool colorFlags[kMaxSupportedRenderTargets] = {};
    for (int32_t i = 0; i < count; ++i)
        colorFlags[i] = previous.color[i] != nullptr && previous.color[i]->loadAction == kLoadDontCare;
    const bool depthFlag = previous.depth != nullptr && previous.depth->loadAction == kLoadDontCare;
    const GraphicsCapsGLES& gles = m_GL.GetCaps().gles;
    if (gles.discardOnTargetSwitch)
        DiscardAttachments(colorFlags, count, depthFlag);
    if (gles.clearOnTargetSwitch)
    {
        const uint32_t mask = (colorFlags[0] ? GL_COLOR_BUFFER_BIT : 0u) |
                              (depthFlag ? GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT : 0u);
        const float black[4] = {0, 0, 0, 1};
        if (mask != 0)
            m_GL.Clear(mask, black, 0, 1.0f);
    }
    for (int32_t i = 0; i < count; ++i)
    {
        RenderSurfaceBase* surface = previous.color[i];
        if (surface == nullptr)
            continue;
        surface->loadAction = 0;
        // Both flag bits have to be set: flags of 0x02 alone give 0x02 against the mask 0x82 and
        // are skipped. Mipmaps are generated after the switch, when drawing to the surfaces of the
        // previous setup has ended, so the lower levels are made from the finished image.
        if ((surface->flags & kSurfaceAutoMipmaps) == kSurfaceAutoMipmaps)
        {
            const uint32_t texture = GLTextureForID(surface->textureID);
            if (texture != 0)
                m_GL.GenerateMipmaps(texture, surface->dim);
        }
    }
    m_Prepared = true;
}

// Needed when the GL state may no longer match the records here. The next Prepare binds again, and
// a rect that differs from an empty GfxRect is sent again.
void RenderTargetsGLES::ForgetAppliedState()
{
    m_Prepared = false;
    m_AppliedViewport = GfxRect{};
    m_AppliedScissor = GfxRect{};
}

void RenderTargetsGLES::ClearTargets(uint32_t flags, const float color[4], float depth, int32_t stencil)
{
    const RenderSurfaceBase* first = m_Pending.colorCount > 0 ? m_Pending.color[0] : nullptr;
    // The viewport covers the whole first surface, so the load actions are reset before Prepare;
    // otherwise Prepare could issue a clear of its own just ahead of this one.
    if (m_GL.GetCaps().gles.clearOnTargetSwitch && first != nullptr && m_Viewport.x == 0 &&
        m_Viewport.y == 0 && m_Viewport.width >= first->width && m_Viewport.height >= first->height)
    {
        if (m_Current.color[0] != nullptr)
            m_Current.color[0]->loadAction = 0;
        if (m_Current.depth != nullptr)
            m_Current.depth->loadAction = 0;
    }
    // The clear acts on the bound framebuffer, so the pending one has to be bound first.
    Prepare();
    const RenderSurfaceBase* depthSurface = m_Pending.depth;
    uint32_t mask = 0;
    if ((flags & kGfxClearColor) != 0 && Created(first))
        mask |= GL_COLOR_BUFFER_BIT;
    if ((flags & kGfxClearDepth) != 0 && Created(depthSurface))
        mask |= GL_DEPTH_BUFFER_BIT;
    // Stencil is cleared only if the depth surface has any. A back buffer surface is taken to have
    // it without asking the format table, as its format row may be 0.
    if ((flags & kGfxClearStencil) != 0 && Created(depthSurface) &&
        (depthSurface->backBuffer != 0 ||
         GLEnumTablesGLES::FormatHasStencil(m_GL.GetTables().GetRowRecord(AsGLES(depthSurface)->formatRow))))
        mask |= GL_STENCIL_BUFFER_BIT;
    if (mask != 0)
        m_GL.Clear(mask, color, stencil, depth);
}

// Compares surfaces by address, not by the GL objects they hold. The surface must not be null,
// since a setup without depth would then match.
bool RenderTargetsGLES::SetupUses(const RenderTargetSetup& setup, const RenderSurfaceBase* surface)
{
    if (setup.depth == surface)
        return true;
    const int32_t count = ColorCount(setup);
    return std::find(setup.color, setup.color + count, surface) != setup.color + count;
}

// Marks the surface's contents as not worth keeping or loading.
void RenderTargetsGLES::MarkSurfaceDiscardable(RenderSurfaceGLES& surface)
{
    const int32_t count = ColorCount(m_Pending);
    const bool pending = surface.colorSurface != 0 ? std::find(m_Pending.color, m_Pending.color + count,
                                                               &surface) != m_Pending.color + count
                                                   : m_Pending.depth == &surface;
    // The store action is read at the switch away from the surface. Set on a surface outside the
    // pending setup, it would wait there and throw away the result of a later pass, so it is set
    // only for a pending one.
    surface.storeAction = pending && m_GL.GetCaps().gles.hasInvalidateFramebuffer ? kStoreDiscard : 0;
    surface.loadAction = kLoadDontCare;
}

// Deletes the cached framebuffers whose key the predicate accepts, then restores the earlier
// binding unless that framebuffer was among them.
void RenderTargetsGLES::DeleteFramebuffersWhere(const std::function<bool(const FramebufferKeyGLES&)>& uses)
{
    const uint32_t remembered = m_GL.GetFramebufferBinding(0);
    bool rememberedDeleted = false;
    for (auto it = m_Framebuffers.begin(); it != m_Framebuffers.end();)
    {
        if (!uses(it->first))
        {
            ++it;
            continue;
        }
        uint32_t framebuffer = it->second;
        m_GL.BindFramebuffer(0, framebuffer);
        // Attaching object 0 detaches whatever is there, texture or renderbuffer, so one call per
        // point is enough.
        for (uint32_t i = 0; i < it->first.colorCount; ++i)
            m_GL.gl.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0 + i, GL_TEXTURE_2D, 0, 0);
        if (it->first.hasDepth)
        {
            m_GL.gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, 0);
            m_GL.gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, 0);
        }
        rememberedDeleted |= framebuffer == remembered;
        // The pending framebuffer may be bound later by ActivateSetup, so it must not keep a
        // deleted name; the default one takes its place.
        if (framebuffer == m_PendingFramebuffer)
            m_PendingFramebuffer = m_DefaultFramebuffer;
        m_GL.DeleteFramebuffer(framebuffer, m_DefaultFramebuffer);
        it = m_Framebuffers.erase(it);
    }
    if (!rememberedDeleted)
        m_GL.BindFramebuffer(0, remembered);
}

// Takes the surface out of everything that refers to it, then deletes its GL objects. The order
// matters: other contexts are told while the surface still has its names, the framebuffers go
// next, then the setups let go of the pointer, and the texture and renderbuffers come last.
void RenderTargetsGLES::ReleaseSurface(RenderSurfaceGLES& surface, ContextMapGLES* contexts)
{
    if (contexts != nullptr)
        contexts->QueueSurfaceReleaseInOtherContexts(surface);
    DeleteFramebuffersWhere([&](const FramebufferKeyGLES& key) { return key.Uses(surface); });
    // Determined before the setups change below.
    const bool current = SetupUses(m_Current, &surface);
    if (SetupUses(m_Pending, &surface))
    {
        ORVEL_LOG_ERROR(
            "RenderTexture warning: Destroying active render texture. Switching to main context.");
        // The pending set must not keep the dying surface either: the next
        // preparation would bind its deleted framebuffer.
        if (current)
            m_Current = m_BackBuffer;
        SetRenderTargets(m_BackBuffer);
        if (current)
            ActivateSetup(kPending);
    }
    else if (current)
    {
        // Only the current setup used the surface. Activating the pending one replaces m_Current
        // and with it the pointer to the dying surface.
        ActivateSetup(kPending);
    }
    if (surface.textureID.IsValid())
        m_DeleteTexture(m_GL, surface.textureID);
    m_GL.DeleteRenderbuffer(surface.renderbuffer);
    m_GL.DeleteRenderbuffer(surface.stencilRenderbuffer);
}

// Notes the surface's texture ID and renderbuffer names for ProcessDeferredReleases. Only numbers
// are stored, so the surface itself may be gone by then. Names of 0 and kUnknown are left out, so
// the later search cannot match empty slots of a key by a renderbuffer of 0.
void RenderTargetsGLES::QueueSurfaceRelease(const RenderSurfaceGLES& surface)
{
    if (surface.textureID.IsValid())
        m_DeferredTextures.push_back(surface.textureID.m_ID);
    for (uint32_t renderbuffer : {surface.renderbuffer, surface.stencilRenderbuffer})
        if (renderbuffer != 0 && renderbuffer != GLWrapperGLES::kUnknown)
            m_DeferredRenderbuffers.push_back(renderbuffer);
}

// Deletes the framebuffers that use a queued texture or renderbuffer, not those objects
// themselves. GL framebuffers are not shared between contexts, so this has to run with the context
// current that owns the ones cached here.
void RenderTargetsGLES::ProcessDeferredReleases()
{
    for (int32_t id : m_DeferredTextures)
    {
        const uint32_t texture = static_cast<uint32_t>(id);
        DeleteFramebuffersWhere(
            [&](const FramebufferKeyGLES& key)
            {
                // The search stops at colorCount, so a key without colours has an empty range and
                // can match by depth only.
                return (key.hasDepth && key.depthTexture == texture) ||
                       std::find(key.colorTexture, key.colorTexture + key.colorCount, texture) !=
                           key.colorTexture + key.colorCount;
            });
    }
    for (uint32_t renderbuffer : m_DeferredRenderbuffers)
    {
        DeleteFramebuffersWhere(
            [&](const FramebufferKeyGLES& key)
            {
                return (key.hasDepth &&
                        (key.depthRenderbuffer == renderbuffer || key.stencilRenderbuffer == renderbuffer)) ||
                       std::find(key.colorRenderbuffer, key.colorRenderbuffer + key.colorCount,
                                 renderbuffer) != key.colorRenderbuffer + key.colorCount;
            });
    }
    // Emptied once handled, because GL may give a released name to a new object, whose
    // framebuffers would then be deleted by a stale entry.
    m_DeferredTextures.clear();
    m_DeferredRenderbuffers.clear();
}
