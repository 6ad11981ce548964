/*
 * Builds the OpenGL ES buffers behind a display surface, wraps them in engine render surfaces, and
 * resolves, copies and presents them. RecreateSurfaceGLES first compares the stored record with
 * the wanted state, then runs the screen, target, depth and engine-surface steps in that order,
 * because later steps use names and formats that earlier ones leave in the record. In a frame,
 * PreparePresentGLES brings the finished picture into the screen buffer, and PresentSurfaceGLES
 * hands that buffer over. The extension flags shared by these steps must be set before buffers are
 * built, since they decide on multisampling, discards and the depth format. Most steps switch to
 * the surface's own context for their scope and put the former one back.
 */
#include "Classes/Orvel/GlesHelper.h"

#include "Classes/OrvelAppController.h"
#include "Classes/RenderPluginDelegate.h"
#include "Classes/ShellEngine.h"
#include "Platform/AppKitLinux/View.h"
#include "Runtime/Core/Logging/ConsolePrint.h"
#include "Runtime/Core/Logging/LogString.h"
#include "Runtime/Core/Utilities/StringUtility.h"

#include <GLES3/gl3.h>
// The extension entries' types, after the core header.
#include <GLES2/gl2ext.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace
{
// Until it is filled, the false flags make Multisampled answer false, and depth buffers get the
// format without stencil.
GLESSurfaceExtensions s_Extensions;

const ShellEngine& Engine()
{
    return GetShellEngine();
}

// Slot 0 the draw binding, 1 the read binding; through the engine so that
// its binding cache stays right.
void BindFramebuffer(int32_t slot, uint32_t framebuffer)
{
    Engine().bindFramebufferGLES(slot, framebuffer);
}

// Carries the surface's sample count, while ScreenDesc has a fixed 1 in that place: multisampling
// happens in a separate renderbuffer and the screen buffer receives the resolved picture.
DisplayBufferDesc RenderDesc(const OrvelDisplaySurfaceGLES& surface)
{
    return {int32_t(surface.renderWidth), int32_t(surface.renderHeight), 1, surface.sampleCount, 1};
}

DisplayBufferDesc ScreenDesc(const OrvelDisplaySurfaceGLES& surface)
{
    return {int32_t(surface.screenWidth), int32_t(surface.screenHeight), 1, 1, 1};
}

// Both conditions are needed: a count of 4 with the flag gives true, while 0 or 1 gives false even
// where multisampling is supported.
bool Multisampled(const OrvelDisplaySurfaceGLES& surface)
{
    return s_Extensions.hasMultisampleExtension && surface.sampleCount > 1;
}

// Asks the context itself, not the extension flags: a flag can be true on an ES 2 context too,
// where the feature has to be called through its extension entry.
bool ContextIsES3(const OrvelDisplaySurfaceGLES& surface)
{
    return surface.context != nullptr && surface.context->GetAPI() >= 3;
}

// Extension entries come from the driver only when the extension is used,
// which the flags of InitRenderingGLES decide.
template <typename Function> Function ExtensionEntry(const char* name)
{
    // The result can be null when the driver does not know the name, so callers test it before the
    // call.
    return reinterpret_cast<Function>(appkit::GetGLESProcAddress(name));
}

// Whether the current context's extension string names the extension.
bool CurrentContextHas(const char* name)
{
    // glGetString answers for the context current on this thread, so the context in question must
    // be made current first.
    return ContainsSpaceSeparatedWord(reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS)), name);
}

// A check only sees that some call since the last one failed. Where the
// driver keeps a debug message log, it also logs each error with the call
// that raised it (the engine's calls on the context included), and the
// check names that call from there. Errors only: other messages would crowd
// them out of the bounded log.
void KeepGLErrorMessages(appkit::GLESContext& context)
{
    // Debug output settings are state of the current context, so the new context has to be current
    // while they are made.
    ScopedCurrentContext current(&context);
    if (!CurrentContextHas("GL_KHR_debug"))
        return;
    auto control = ExtensionEntry<PFNGLDEBUGMESSAGECONTROLKHRPROC>("glDebugMessageControlKHR");
    if (control == nullptr)
        return;
    // Everything is switched off first and errors are switched on after it. In the other order the
    // general call would silence the errors as well.
    control(GL_DONT_CARE, GL_DONT_CARE, GL_DONT_CARE, 0, nullptr, GL_FALSE);
    control(GL_DONT_CARE, GL_DEBUG_TYPE_ERROR_KHR, GL_DONT_CARE, 0, nullptr, GL_TRUE);
    // Contexts not created as debug contexts start with this output disabled. TakeLoggedGLErrors
    // also tests this switch to know whether a log is being kept.
    glEnable(GL_DEBUG_OUTPUT_KHR);
}

// The driver's words for the errors logged on the current context since the
// last read, oldest first; empty where it keeps no such log.
std::vector<std::string> TakeLoggedGLErrors()
{
    // Both tests come before the entry is looked up, so a context without the extension, or with
    // its output off, gives an empty list and CheckGLError falls back to its short message.
    if (!CurrentContextHas("GL_KHR_debug") || glIsEnabled(GL_DEBUG_OUTPUT_KHR) != GL_TRUE)
        return {};
    auto getLog = ExtensionEntry<PFNGLGETDEBUGMESSAGELOGKHRPROC>("glGetDebugMessageLogKHR");
    if (getLog == nullptr)
        return {};
    GLint longest = 0;
    glGetIntegerv(GL_MAX_DEBUG_MESSAGE_LENGTH_KHR, &longest);
    // Sized for the longest message the driver can give, and at least one character even if the
    // query leaves 0.
    std::vector<GLchar> text(size_t(std::max(longest, 1)));
    std::vector<std::string> errors;
    GLenum type = 0;
    GLsizei length = 0;
    // Each call takes one message out of the log, so the loop ends at 0 when the log is empty, and
    // the next report starts afresh. The reported length counts the closing null character: a text
    // of 20 characters reports 21, and 20 are kept.
    while (getLog(1, GLsizei(text.size()), nullptr, &type, nullptr, nullptr, &length, text.data()) == 1)
        if (type == GL_DEBUG_TYPE_ERROR_KHR && length > 0)
            errors.emplace_back(text.data(), size_t(length - 1));
    return errors;
}

// Gives storage to the renderbuffer bound at the moment of the call, so callers bind theirs first.
// Colour and depth both come through here and therefore get the same size and sample count, which
// a complete framebuffer requires.
void RenderbufferStorageMultisample(const OrvelDisplaySurfaceGLES& surface, uint32_t format)
{
    const auto width = GLsizei(surface.renderWidth);
    const auto height = GLsizei(surface.renderHeight);
    if (ContextIsES3(surface))
    {
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, surface.sampleCount, format, width, height);
    }
    else if (auto storage = ExtensionEntry<PFNGLRENDERBUFFERSTORAGEMULTISAMPLEAPPLEPROC>(
                 "glRenderbufferStorageMultisampleAPPLE"))
    {
        storage(GL_RENDERBUFFER, surface.sampleCount, format, width, height);
    }
    ORVEL_CHECK_GL_ERROR();
}

// Tells the driver that the contents of these attachments are no longer needed, which spares
// tile-based hardware from writing them back to memory. It acts on the framebuffer bound to the
// target, so the binding must be right before the call. Without ES 3 or the extension nothing is
// discarded.
void DiscardAttachments(const OrvelDisplaySurfaceGLES& surface, GLenum target, GLsizei count,
                        const GLenum* attachments)
{
    if (ContextIsES3(surface))
        glInvalidateFramebuffer(target, count, attachments);
    else if (s_Extensions.hasDiscardExtension)
    {
        // Looked up once: entries do not depend on the context, and a lookup
        // by name is a string search in the driver, several times a frame.
        static const auto s_Discard =
            ExtensionEntry<PFNGLDISCARDFRAMEBUFFEREXTPROC>("glDiscardFramebufferEXT");
        if (s_Discard != nullptr)
            s_Discard(target, count, attachments);
    }
    ORVEL_CHECK_GL_ERROR();
}

void ResolveMultisample(const OrvelDisplaySurfaceGLES& surface)
{
    // With an offscreen target the resolved picture goes there and is copied to the screen later.
    // Without one it goes straight into the screen framebuffer, whose size then equals the render
    // size.
    const uint32_t destination =
        surface.targetFramebuffer != 0 ? surface.targetFramebuffer : surface.screenFramebuffer;
    // The multisample framebuffer is the source and the destination is drawn into. The extension's
    // resolve call takes no arguments and works from these two bindings alone.
    BindFramebuffer(1, surface.msaaFramebuffer);
    BindFramebuffer(0, destination);
    const GLenum depthStencil[] = {GL_DEPTH_ATTACHMENT, GL_STENCIL_ATTACHMENT};
    // The resolve reads just the colour, so depth and stencil can be dropped before it.
    DiscardAttachments(surface, GL_READ_FRAMEBUFFER, 2, depthStencil);
    // Source and destination rectangles are the same because a blit from a multisampled
    // framebuffer in ES 3 may not scale or shift. Stretching to the screen size is left to the
    // later copy.
    const auto width = GLint(surface.renderWidth);
    const auto height = GLint(surface.renderHeight);
    if (ContextIsES3(surface))
        glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    else if (auto resolve = ExtensionEntry<PFNGLRESOLVEMULTISAMPLEFRAMEBUFFERAPPLEPROC>(
                 "glResolveMultisampleFramebufferAPPLE"))
        resolve();
    ORVEL_CHECK_GL_ERROR();
}

// Takes the pointer by reference and clears it, so a second call on the same field does nothing.
void DestroyRenderSurface(RenderSurfaceBase*& surface)
{
    if (surface == nullptr)
        return;
    Engine().destroyRenderSurface(surface);
    surface = nullptr;
}

// The caller's name is set to 0 after deletion. That keeps destroy steps repeatable and lets other
// steps test the field to learn whether the framebuffer exists.
void DeleteFramebuffer(uint32_t& framebuffer)
{
    if (framebuffer == 0)
        return;
    glDeleteFramebuffers(1, &framebuffer);
    ORVEL_CHECK_GL_ERROR();
    framebuffer = 0;
}

void DeleteRenderbuffer(uint32_t& renderbuffer)
{
    if (renderbuffer == 0)
        return;
    glDeleteRenderbuffers(1, &renderbuffer);
    ORVEL_CHECK_GL_ERROR();
    renderbuffer = 0;
}
} // namespace

const GLESSurfaceExtensions& GetGLESSurfaceExtensions()
{
    return s_Extensions;
}

void SetSurfaceMultisampleSupported(bool supported)
{
    s_Extensions.hasMultisampleExtension = supported;
}

void InitRenderingGLES(int api)
{
    if (api != kRenderingAPIOpenGLES2 && api != kRenderingAPIOpenGLES3)
    {
        // After the report the flags keep their former values.
        ShellAssertionFailure("api == apiOpenGLES2 || api == apiOpenGLES3");
        return;
    }
    if (api == kRenderingAPIOpenGLES3)
    {
        // Discarding, multisampled renderbuffers and packed depth with stencil are all part of
        // core ES 3, so no extension string has to be asked.
        s_Extensions = {true, true, true};
        return;
    }
    const ShellEngine& engine = Engine();
    s_Extensions.hasDiscardExtension = engine.hasGLESExtension("GL_EXT_discard_framebuffer");
    s_Extensions.hasMultisampleExtension = engine.hasGLESExtension("GL_APPLE_framebuffer_multisample");
    s_Extensions.hasPackedDepthStencil = engine.hasGLESExtension("GL_OES_packed_depth_stencil");
}

void CheckGLError(const char* file, int line)
{
    // This takes the error flag out of GL, so the same error is not reported again by the next
    // check.
    const GLenum error = glGetError();
    if (error == GL_NO_ERROR)
        return;
    // The log is read after an error was found, so a check without an error costs a single GL
    // call.
    const std::vector<std::string> raisedBy = TakeLoggedGLErrors();
    char code[512];
    std::string message;
    if (raisedBy.empty())
    {
        std::snprintf(code, sizeof(code), "OpenGLES error 0x%04X in %s:%i", error, file, line);
        message = code;
    }
    else
    {
        std::snprintf(code, sizeof(code), "OpenGLES error 0x%04X found at %s:%i, raised by: ", error, file,
                      line);
        message = code;
        // The driver's texts are joined outside the fixed buffer, so their length is not bounded
        // by it. Two errors "A" and "B" end the message as "A; B".
        for (size_t i = 0; i < raisedBy.size(); ++i)
            message += (i == 0 ? "" : "; ") + raisedBy[i];
    }
    LogString(message.c_str(), 0, file, line, kLogModeError, 0, 0, nullptr);
}

// The former context is noted before the switch. When the wanted context is already current no
// switch is made, so the nested scopes of a create step and its destroy step cost little.
ScopedCurrentContext::ScopedCurrentContext(appkit::GLESContext* context)
    : m_Previous(appkit::GLESContext::GetCurrent()), m_Current(context)
{
    if (m_Current != nullptr && m_Current != m_Previous)
        m_Current->MakeCurrent();
}

// A Metal record is not an OrvelDisplaySurfaceGLES, so the api field is tested before the cast.
// The null passed in its place turns the scope into a no-op.
ScopedCurrentContext::ScopedCurrentContext(const OrvelDisplaySurfaceBase& surface)
    : ScopedCurrentContext(surface.api == kRenderingAPIMetal
                               ? nullptr
                               : static_cast<const OrvelDisplaySurfaceGLES&>(surface).context.get())
{
}

ScopedCurrentContext::~ScopedCurrentContext()
{
    // Mirrors the constructor's test: where nothing was switched, nothing is restored.
    if (m_Current == nullptr || m_Current == m_Previous)
        return;
    // When no context was current before, the thread is left without one again.
    if (m_Previous != nullptr)
        m_Previous->MakeCurrent();
    else
        appkit::GLESContext::ClearCurrent();
}

ScopedMainThreadGraphics::ScopedMainThreadGraphics()
{
    Engine().acquireGraphicsOnMainThread();
}

ScopedMainThreadGraphics::~ScopedMainThreadGraphics()
{
    Engine().releaseGraphicsOnMainThread();
}

std::unique_ptr<appkit::GLESContext> CreateSharedEAGLContext(const appkit::GLESContext& context)
{
    // Serves the log text only; callers learn of a failure from the null result.
    appkit::GLESStatus status = appkit::GLESStatus::Ok;
    std::unique_ptr<appkit::GLESContext> shared =
        appkit::GLESContext::Create(context.GetAPI(), &context, status);
    if (shared == nullptr)
        ConsolePrintf("OpenGL ES shared context: %s\n", appkit::DescribeGLESStatus(status));
    else
        KeepGLErrorMessages(*shared);
    return shared;
}

// Null releases the current context here, unlike in ScopedCurrentContext, where null leaves it
// alone.
void SetCurrentEAGLContext(appkit::GLESContext* context)
{
    if (context != nullptr)
        context->MakeCurrent();
    else
        appkit::GLESContext::ClearCurrent();
}

appkit::GLESContext* GetCurrentEAGLContext()
{
    return appkit::GLESContext::GetCurrent();
}

appkit::GLESStatus AttachLayerStorage(appkit::GLESLayerStorage& storage, const appkit::Layer& layer)
{
    const appkit::Size size = layer.DrawableSize();
    return storage.Attach(int32_t(size.width), int32_t(size.height));
}

void DetachLayerStorage(appkit::GLESLayerStorage& storage)
{
    storage.Detach();
}

void CreateScreenBuffersGLES(OrvelDisplaySurfaceGLES& surface)
{
    ScopedCurrentContext scope(surface);
    // Runs while the old target and multisample names are still in the record, because the destroy
    // step reads them to decide what becomes of the depth buffer.
    DestroyScreenBuffersGLES(surface);
    // The multisample colour storage and the engine surfaces read this format later, which is one
    // reason why the screen step comes first.
    surface.colorFormat = kSurfaceColorFormatRGBA8;
    // The layer's storage brings its own renderbuffer, of the layer's pixel size.
    const appkit::GLESStatus status = surface.layer != nullptr
                                          ? AttachLayerStorage(surface.layerStorage, *surface.layer)
                                          : appkit::GLESStatus::BadSize;
    // A failure is logged and the step goes on.
    if (status != appkit::GLESStatus::Ok)
        ConsolePrintf("OpenGL ES layer storage: %s\n", appkit::DescribeGLESStatus(status));
    surface.screenColorRenderbuffer = surface.layerStorage.GetRenderbuffer();
    glBindRenderbuffer(GL_RENDERBUFFER, surface.screenColorRenderbuffer);
    ORVEL_CHECK_GL_ERROR();
    glGenFramebuffers(1, &surface.screenFramebuffer);
    ORVEL_CHECK_GL_ERROR();
    // GL_FRAMEBUFFER in the attach call below means the draw binding, hence slot 0.
    BindFramebuffer(0, surface.screenFramebuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                              surface.screenColorRenderbuffer);
    ORVEL_CHECK_GL_ERROR();
}

void DestroyScreenBuffersGLES(OrvelDisplaySurfaceGLES& surface)
{
    ScopedCurrentContext scope(surface);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    ORVEL_CHECK_GL_ERROR();
    // Unbound through the engine before the deletion: GL resets the binding of a deleted
    // framebuffer by itself, and the engine's cache would not see that.
    BindFramebuffer(0, 0);
    if (surface.screenColorRenderbuffer != 0)
    {
        glBindRenderbuffer(GL_RENDERBUFFER, surface.screenColorRenderbuffer);
        // This renderbuffer belongs to the layer's storage, so it is released through the storage
        // and not with DeleteRenderbuffer. Here just the record's copy of the name is cleared.
        DetachLayerStorage(surface.layerStorage);
        glBindRenderbuffer(GL_RENDERBUFFER, 0);
        ORVEL_CHECK_GL_ERROR();
        surface.screenColorRenderbuffer = 0;
    }
    // Without a target or multisample framebuffer the depth buffer hangs on
    // the screen framebuffer and goes with it.
    if (surface.targetFramebuffer == 0 && surface.msaaFramebuffer == 0)
        DeleteRenderbuffer(surface.depthRenderbuffer);
    DeleteFramebuffer(surface.screenFramebuffer);
}

void CreateTargetBuffersGLES(OrvelDisplaySurfaceGLES& surface)
{
    ScopedCurrentContext scope(surface);
    DestroyTargetBuffersGLES(surface);
    const auto width = GLsizei(surface.renderWidth);
    const auto height = GLsizei(surface.renderHeight);
    // There is no video texture cache here: the target is always a plain texture.
    if (surface.renderWidth != surface.screenWidth || surface.renderHeight != surface.screenHeight ||
        surface.useTextureCache != 0)
    {
        // Rendering at 1280x720 for a 1920x1080 screen comes here. With equal sizes and no
        // useTextureCache this part is skipped, targetFramebuffer stays 0 and the frame goes
        // directly to the screen framebuffer or its multisample buffer.
        glGenTextures(1, &surface.targetColorTexture);
        // The texture bound before is remembered and bound again below, so this step leaves the
        // context's texture binding as it found it.
        GLint previous = 0;
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
        glBindTexture(GL_TEXTURE_2D, surface.targetColorTexture);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        // The default minifying filter expects mipmaps, but just level 0 is given here, and the
        // texture would be incomplete. Clamping is needed as well, since core ES 2 does not allow
        // repeat wrapping on sizes that are not powers of two.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        // The null pointer allocates the texture without filling it.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        ORVEL_CHECK_GL_ERROR();
        glGenFramebuffers(1, &surface.targetFramebuffer);
        BindFramebuffer(0, surface.targetFramebuffer);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D,
                               surface.targetColorTexture, 0);
        glBindTexture(GL_TEXTURE_2D, GLuint(previous));
        ORVEL_CHECK_GL_ERROR();
    }
    if (Multisampled(surface))
    {
        glGenRenderbuffers(1, &surface.msaaColorRenderbuffer);
        // Must stay bound until the storage call below, which works on the bound renderbuffer.
        // Binding the framebuffer in between does not disturb it.
        glBindRenderbuffer(GL_RENDERBUFFER, surface.msaaColorRenderbuffer);
        glGenFramebuffers(1, &surface.msaaFramebuffer);
        ORVEL_CHECK_GL_ERROR();
        BindFramebuffer(0, surface.msaaFramebuffer);
        RenderbufferStorageMultisample(surface, surface.colorFormat);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                                  surface.msaaColorRenderbuffer);
        ORVEL_CHECK_GL_ERROR();
    }
}

void DestroyTargetBuffersGLES(OrvelDisplaySurfaceGLES& surface)
{
    ScopedCurrentContext scope(surface);
    // With a texture cache present the texture would not be this record's to delete. The name is
    // forgotten in either case.
    if (surface.targetColorTexture != 0 && surface.cvTextureCache == nullptr)
    {
        glDeleteTextures(1, &surface.targetColorTexture);
        ORVEL_CHECK_GL_ERROR();
    }
    surface.targetColorTexture = 0;
    BindFramebuffer(0, 0);
    // The read binding is cleared too, because ResolveMultisample leaves the multisample
    // framebuffer there.
    BindFramebuffer(1, 0);
    DeleteFramebuffer(surface.targetFramebuffer);
    DeleteRenderbuffer(surface.msaaColorRenderbuffer);
    DeleteFramebuffer(surface.msaaFramebuffer);
}

void CreateDepthBufferGLES(OrvelDisplaySurfaceGLES& surface)
{
    ScopedCurrentContext scope(surface);
    DestroyDepthBufferGLES(surface);
    // The old buffer is already gone here, so depthRenderbuffer is 0 and CreateEngineSurfacesGLES
    // makes a depth surface without a GL buffer behind it.
    if (surface.noDepthStencil != 0)
        return;
    surface.depthFormat =
        s_Extensions.hasPackedDepthStencil ? kSurfaceDepthFormatDepth24Stencil8 : kSurfaceDepthFormatDepth24;
    glGenRenderbuffers(1, &surface.depthRenderbuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, surface.depthRenderbuffer);
    ORVEL_CHECK_GL_ERROR();
    // The samples must match the colour buffer's, or the framebuffer would be incomplete.
    if (Multisampled(surface))
        RenderbufferStorageMultisample(surface, surface.depthFormat);
    else
        glRenderbufferStorage(GL_RENDERBUFFER, surface.depthFormat, GLsizei(surface.renderWidth),
                              GLsizei(surface.renderHeight));
    ORVEL_CHECK_GL_ERROR();
    // The depth buffer belongs with the colour buffer the frame is drawn into, so the target step
    // must have run before. With both a multisample and a target framebuffer it goes to the
    // multisample one, as the target receives resolved colour only.
    const uint32_t framebuffer = surface.msaaFramebuffer != 0     ? surface.msaaFramebuffer
                                 : surface.targetFramebuffer != 0 ? surface.targetFramebuffer
                                                                  : surface.screenFramebuffer;
    BindFramebuffer(0, framebuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER,
                              surface.depthRenderbuffer);
    // The packed format holds both parts, so the same renderbuffer is attached a second time as
    // stencil.
    if (s_Extensions.hasPackedDepthStencil)
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                                  surface.depthRenderbuffer);
    ORVEL_CHECK_GL_ERROR();
}

void DestroyDepthBufferGLES(OrvelDisplaySurfaceGLES& surface)
{
    ScopedCurrentContext scope(surface);
    DeleteRenderbuffer(surface.depthRenderbuffer);
}

void CreateEngineSurfacesGLES(OrvelDisplaySurfaceGLES& surface)
{
    const ShellEngine& engine = Engine();
    // Starts from the case of drawing directly to the screen; the branches below replace these
    // names when the frame goes elsewhere.
    uint32_t framebuffer = surface.screenFramebuffer;
    uint32_t texture = 0;
    uint32_t renderbuffer = surface.screenColorRenderbuffer;
    if (surface.msaaFramebuffer != 0)
    {
        framebuffer = surface.msaaFramebuffer;
        renderbuffer = surface.msaaColorRenderbuffer;
    }
    else if (surface.targetFramebuffer != 0)
    {
        framebuffer = surface.targetFramebuffer;
        texture = surface.targetColorTexture;
        // The target's colour is a texture, so no renderbuffer is passed along with it.
        renderbuffer = 0;
    }
    const DisplayBufferDesc render = RenderDesc(surface);
    surface.engineColorBuffer = engine.createRenderSurfaceGLES(surface.engineColorBuffer, true, texture,
                                                               renderbuffer, surface.colorFormat, render);
    surface.engineDepthBuffer =
        surface.depthRenderbuffer != 0
            ? engine.createRenderSurfaceGLES(surface.engineDepthBuffer, false, 0, surface.depthRenderbuffer,
                                             surface.depthFormat, render)
            : engine.resetRenderSurface(surface.engineDepthBuffer, false, render);
    engine.registerFramebufferGLES(surface.engineColorBuffer, surface.engineDepthBuffer, framebuffer);

    // Dropped before it is known whether they are needed again, so a surface that changes to
    // direct drawing keeps none of them.
    DestroyRenderSurface(surface.systemColorBuffer);
    DestroyRenderSurface(surface.systemDepthBuffer);
    DestroyRenderSurface(surface.resolvedColorBuffer);
    if (surface.msaaFramebuffer == 0 && surface.targetFramebuffer == 0)
        return;
    const DisplayBufferDesc screen = ScreenDesc(surface);
    surface.systemColorBuffer = engine.createRenderSurfaceGLES(
        nullptr, true, 0, surface.screenColorRenderbuffer, surface.colorFormat, screen);
    surface.systemDepthBuffer = engine.resetRenderSurface(nullptr, false, screen);
    engine.registerFramebufferGLES(surface.systemColorBuffer, surface.systemDepthBuffer,
                                   surface.screenFramebuffer);
    // With both framebuffers the engine's colour buffer is the multisample renderbuffer, so the
    // copy to the screen needs this extra surface over the resolved texture.
    if (surface.msaaFramebuffer != 0 && surface.targetFramebuffer != 0)
        surface.resolvedColorBuffer = engine.createRenderSurfaceGLES(
            nullptr, true, surface.targetColorTexture, 0, surface.colorFormat, render);
}

void DestroyEngineSurfacesGLES(OrvelDisplaySurfaceGLES& surface)
{
    DestroyRenderSurface(surface.engineColorBuffer);
    DestroyRenderSurface(surface.systemColorBuffer);
    DestroyRenderSurface(surface.engineDepthBuffer);
    DestroyRenderSurface(surface.systemDepthBuffer);
    DestroyRenderSurface(surface.resolvedColorBuffer);
}

SurfaceRebuild DecideSurfaceRebuild(OrvelDisplaySurfaceBase& surface, const RenderingSurfaceParams& params,
                                    double screenWidth, double screenHeight, bool screenBufferExists)
{
    // All comparisons read the record before the new state is stored further down.
    const bool sizeChanged =
        double(surface.screenWidth) != screenWidth || double(surface.screenHeight) != screenHeight;
    // Without support the stored count is 0 whatever was asked for. A request for 4 samples would
    // differ from it on each call, so the flag keeps that from forcing rebuilds.
    const bool samplesChanged =
        GetGLESSurfaceExtensions().hasMultisampleExtension && surface.sampleCount != params.sampleCount;
    // Widened to signed 64 bits so that the unsigned sizes compare correctly with the signed
    // parameters.
    const int64_t renderWidth = surface.renderWidth;
    const int64_t renderHeight = surface.renderHeight;
    // A changed screen size counts even when the render size is fixed, because whether a target is
    // needed depends on both. Going from a fixed 1280x720 back to 0x0 on a 1920x1080 screen also
    // counts: the stored 1280 differs from 1920.
    const bool renderSizeChanged =
        (params.renderWidth > 0 && params.renderWidth != renderWidth) ||
        (params.renderHeight > 0 && params.renderHeight != renderHeight) ||
        (params.renderWidth <= 0 && renderWidth != int64_t(surface.screenWidth)) || sizeChanged ||
        (params.renderHeight <= 0 && renderHeight != int64_t(surface.screenHeight));
    SurfaceRebuild rebuild;
    rebuild.target = renderSizeChanged || samplesChanged || surface.useTextureCache != params.useTextureCache;
    rebuild.depth = renderSizeChanged || samplesChanged || surface.noDepthStencil != params.noDepthStencil;

    surface.noDepthStencil = params.noDepthStencil;
    surface.screenWidth = uint32_t(screenWidth);
    surface.screenHeight = uint32_t(screenHeight);
    // Falls back on the screen size just stored above, so these lines must come after it.
    surface.renderWidth = params.renderWidth > 0 ? uint32_t(params.renderWidth) : surface.screenWidth;
    surface.renderHeight = params.renderHeight > 0 ? uint32_t(params.renderHeight) : surface.screenHeight;
    surface.sampleCount = GetGLESSurfaceExtensions().hasMultisampleExtension ? params.sampleCount : 0;
    surface.useTextureCache = params.useTextureCache;
    // Stored without being compared: a change of this value alone sets no rebuild flag.
    surface.linearColor = params.linearColor;

    rebuild.screen = sizeChanged || !screenBufferExists;
    // A rebuilt depth buffer is a new renderbuffer (or none): the engine's
    // depth surface must wrap it, not the deleted one.
    rebuild.engineSurfaces = rebuild.target || rebuild.screen || rebuild.depth;
    return rebuild;
}

SurfaceRebuild RecreateSurfaceGLES(OrvelDisplaySurfaceGLES& surface, const RenderingSurfaceParams& params,
                                   double screenWidth, double screenHeight)
{
    // The record already holds the new sizes when this returns, and the create steps below take
    // them from there.
    const SurfaceRebuild rebuild =
        DecideSurfaceRebuild(surface, params, screenWidth, screenHeight, surface.screenFramebuffer != 0);
    // The order matters: the screen step sets the colour format, the target step decides which
    // framebuffer is drawn into, the depth step attaches to that one, and the engine surfaces wrap
    // the resulting names.
    if (rebuild.screen)
        CreateScreenBuffersGLES(surface);
    if (rebuild.target)
        CreateTargetBuffersGLES(surface);
    if (rebuild.depth)
        CreateDepthBufferGLES(surface);
    if (rebuild.engineSurfaces)
        CreateEngineSurfacesGLES(surface);
    return rebuild;
}

void DestroySurfaceGLES(OrvelDisplaySurfaceGLES& surface)
{
    // The screen step may already delete the depth buffer. The depth step then finds the name 0
    // and does nothing.
    DestroyScreenBuffersGLES(surface);
    DestroyTargetBuffersGLES(surface);
    DestroyDepthBufferGLES(surface);
    DestroyEngineSurfacesGLES(surface);
}

void PreparePresentGLES(OrvelDisplaySurfaceGLES& surface, appkit::GLESContext* mainContext)
{
    const ShellEngine& engine = Engine();
    {
        // The inner block ends this scope before the delegate is called, so the delegate runs with
        // the caller's context current again.
        ScopedCurrentContext scope(surface);
        // Comes before the screenshot, which reads from a single-sampled framebuffer and so needs
        // the resolved picture.
        if (Multisampled(surface))
            ResolveMultisample(surface);
        if (surface.screenshotEnabled != 0 && engine.isScreenshotRequested())
        {
            BindFramebuffer(1, surface.targetFramebuffer != 0 ? surface.targetFramebuffer
                                                              : surface.screenFramebuffer);
            engine.captureScreenshot();
        }
    }
    if (const OrvelAppController* app = OrvelAppController::Current())
    {
        RenderPluginDelegate* delegate = app->GetRenderDelegate();
        // The callback is made only if the delegate's answer mask contains this bit. At that point
        // the picture is resolved but an offscreen target has not yet been copied to the screen.
        if (delegate != nullptr && (delegate->AnsweredRenderCallbacks() & kAnswersFrameResolved) != 0)
            delegate->OnFrameResolved();
    }
    // Without a target texture the picture is already in the screen buffer, drawn there or
    // resolved into it, and no copy is needed.
    if (surface.targetColorTexture != 0)
    {
        if (surface.systemColorBuffer == nullptr || surface.systemDepthBuffer == nullptr)
        {
            ShellAssertionFailure("surface->systemColorBuffer != 0 && surface->systemDepthBuffer != 0");
            return;
        }
        // The main context can use this surface's texture and renderbuffer because the display
        // contexts share their objects.
        ScopedCurrentContext scope(mainContext);
        engine.preparePresent(surface.resolvedColorBuffer != nullptr ? surface.resolvedColorBuffer
                                                                     : surface.engineColorBuffer,
                              surface.systemColorBuffer, surface.systemDepthBuffer);
    }
    if (!s_Extensions.hasDiscardExtension)
        return;
    ScopedCurrentContext scope(surface);
    const GLenum attachments[] = {GL_COLOR_ATTACHMENT0, GL_DEPTH_ATTACHMENT, GL_STENCIL_ATTACHMENT};
    if (surface.msaaFramebuffer != 0)
        DiscardAttachments(surface, GL_READ_FRAMEBUFFER, 3, attachments);
    // The target's picture has been copied to the screen by now, so its colour can be discarded
    // along with the rest.
    if (surface.targetFramebuffer != 0)
    {
        BindFramebuffer(0, surface.targetFramebuffer);
        DiscardAttachments(surface, GL_FRAMEBUFFER, 3, attachments);
    }
    BindFramebuffer(0, surface.screenFramebuffer);
    // Skips the first entry, so depth and stencil are discarded and the colour stays:
    // PresentSurfaceGLES still has to show it.
    DiscardAttachments(surface, GL_FRAMEBUFFER, 2, attachments + 1);
}

void PresentSurfaceGLES(OrvelDisplaySurfaceGLES& surface)
{
    // After DestroySurfaceGLES the context remains but the renderbuffer name is 0, so presenting a
    // torn-down surface does nothing.
    if (surface.context == nullptr || surface.screenColorRenderbuffer == 0)
        return;
    ScopedCurrentContext scope(surface);
    glBindRenderbuffer(GL_RENDERBUFFER, surface.screenColorRenderbuffer);
    ORVEL_CHECK_GL_ERROR();
    surface.layerStorage.Present();
}

void BeginSurfaceFrameGLES(OrvelDisplaySurfaceGLES&)
{
}

void EndSurfaceFrameGLES(OrvelDisplaySurfaceGLES&)
{
}
