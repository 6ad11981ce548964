#pragma once

#include "Platform/AppKitLinux/GLESContext.h"
#include "Platform/AppKitLinux/GLESLayerStorage.h"

#include <cstdint>
#include <memory>

// The drawing surface a display owns: the record both back ends share, the
// parameters a surface is (re)built with, and the OpenGL ES buffers behind
// it (screen buffer over the view's layer storage, optional offscreen target
// and multisample framebuffer, depth/stencil) with the engine render
// surfaces that wrap them. The engine draws through those render surfaces;
// these steps only make, resolve, copy and present buffers. Main thread.

struct RenderSurfaceBase;
namespace appkit
{
class Layer;
}

// GL internal formats of the surface buffers.
constexpr uint32_t kSurfaceColorFormatRGBA8 = 0x8058;
constexpr uint32_t kSurfaceDepthFormatDepth24Stencil8 = 0x88F0;
constexpr uint32_t kSurfaceDepthFormatDepth24 = 0x81A6;

// The part of a display surface common to both back ends. A GL name or
// pointer of 0 means the object is absent.
struct OrvelDisplaySurfaceBase
{
    // What the frame is rendered into: the multisample buffer, else the
    // offscreen target, else the screen buffer; with its depth surface.
    RenderSurfaceBase* engineColorBuffer = nullptr;
    RenderSurfaceBase* engineDepthBuffer = nullptr;
    // Over the screen buffer, only when the engine renders elsewhere.
    RenderSurfaceBase* systemColorBuffer = nullptr;
    RenderSurfaceBase* systemDepthBuffer = nullptr;
    // No video texture cache exists on this platform: these stay null and an
    // offscreen target is always a plain GL texture.
    void* cvTextureCache = nullptr;
    void* cvTextureCacheTexture = nullptr;
    void* cvPixelBuffer = nullptr;
    uint32_t renderWidth = 0;
    uint32_t renderHeight = 0;
    // The layer's pixel size at the last (re)creation.
    uint32_t screenWidth = 0;
    uint32_t screenHeight = 0;
    // 0 and 1 mean no multisampling; 0 when it is unsupported.
    int32_t sampleCount = 0;
    int32_t useTextureCache = 0;
    // Only Metal surfaces use it.
    int32_t linearColor = 0;
    int32_t noDepthStencil = 0;
    // Serves pending screenshot requests (the main display's surface only).
    int32_t screenshotEnabled = 0;
    // The rendering API id (2, 3 OpenGL ES; 4 Metal).
    int32_t api = 0;
};

// The OpenGL ES surface. The display connection creates it empty with its
// layer, context and api set; the steps below fill the rest. The record owns
// its context and the layer's storage; the layer belongs to the view, which
// outlives the surface.
struct OrvelDisplaySurfaceGLES : OrvelDisplaySurfaceBase
{
    appkit::Layer* layer = nullptr;
    // The display's own context, sharing objects with the engine's; every GL
    // call on this surface runs with it current.
    std::unique_ptr<appkit::GLESContext> context;
    // The layer's drawable: the screen colour renderbuffer's storage.
    appkit::GLESLayerStorage layerStorage;
    uint32_t screenFramebuffer = 0;
    uint32_t screenColorRenderbuffer = 0;
    uint32_t targetFramebuffer = 0;
    uint32_t targetColorTexture = 0;
    uint32_t msaaFramebuffer = 0;
    uint32_t msaaColorRenderbuffer = 0;
    // Over targetColorTexture, only with both a multisample and a target framebuffer.
    RenderSurfaceBase* resolvedColorBuffer = nullptr;
    uint32_t depthRenderbuffer = 0;
    uint32_t colorFormat = 0;
    uint32_t depthFormat = 0;
};

// What a surface is (re)created with. A render size of 0 or less means the
// screen size.
struct RenderingSurfaceParams
{
    int32_t sampleCount = 0;
    int32_t renderWidth = 0;
    int32_t renderHeight = 0;
    int32_t linearColor = 0;
    int32_t noDepthStencil = 0;
    int32_t useTextureCache = 0;
};

// Which buffers a (re)creation rebuilt.
struct SurfaceRebuild
{
    bool screen = false;
    bool target = false;
    bool depth = false;
    bool engineSurfaces = false;
};

// Process-wide answers of InitRenderingGLES; all false before it.
struct GLESSurfaceExtensions
{
    bool hasDiscardExtension = false;
    bool hasMultisampleExtension = false;
    bool hasPackedDepthStencil = false;
};
const GLESSurfaceExtensions& GetGLESSurfaceExtensions();
// Metal surfaces read the multisample flag too; their start-up sets it.
void SetSurfaceMultisampleSupported(bool supported);

// Once, when the engine's device is ready and before any surface buffer is
// built: with API 2 the three flags are asked of the engine, with API 3 all
// are true. `api` must be 2 or 3.
void InitRenderingGLES(int api);

// Logs a pending GL error as an error, "OpenGLES error 0x%04X in %s:%i", and
// goes on. On contexts the shell made, where the driver logs its errors, the
// report names the calls that raised them instead ("... found at %s:%i,
// raised by: " and the driver's words), even when the engine made them.
void CheckGLError(const char* file, int line);
#define ORVEL_CHECK_GL_ERROR() CheckGLError(__FILE__, __LINE__)

// Makes a context current for a scope and restores the previous one after,
// when it differs. From a Metal surface it does nothing.
class ScopedCurrentContext
{
public:
    explicit ScopedCurrentContext(appkit::GLESContext* context);
    explicit ScopedCurrentContext(const OrvelDisplaySurfaceBase& surface);
    ~ScopedCurrentContext();
    ScopedCurrentContext(const ScopedCurrentContext&) = delete;
    ScopedCurrentContext& operator=(const ScopedCurrentContext&) = delete;

private:
    appkit::GLESContext* m_Previous = nullptr;
    appkit::GLESContext* m_Current = nullptr;
};

// The shell's main-thread work on its OpenGL ES objects (building and
// dropping display surfaces) runs inside one: a render worker driving the
// device hands its context to this thread for the scope.
class ScopedMainThreadGraphics
{
public:
    ScopedMainThreadGraphics();
    ~ScopedMainThreadGraphics();
    ScopedMainThreadGraphics(const ScopedMainThreadGraphics&) = delete;
    ScopedMainThreadGraphics& operator=(const ScopedMainThreadGraphics&) = delete;
};

// A new context of `context`'s API sharing its objects, whose GL errors the
// driver logs with their calls where it can; null when EGL refuses.
std::unique_ptr<appkit::GLESContext> CreateSharedEAGLContext(const appkit::GLESContext& context);
void SetCurrentEAGLContext(appkit::GLESContext* context);
appkit::GLESContext* GetCurrentEAGLContext();
// Gives the layer's storage the layer's pixel size, on the current context;
// Detach releases it.
appkit::GLESStatus AttachLayerStorage(appkit::GLESLayerStorage& storage, const appkit::Layer& layer);
void DetachLayerStorage(appkit::GLESLayerStorage& storage);

// The surface steps. Each create step first runs its destroy step, so a
// create is also a recreate. All run the surface's context current.
void CreateScreenBuffersGLES(OrvelDisplaySurfaceGLES& surface);
void DestroyScreenBuffersGLES(OrvelDisplaySurfaceGLES& surface);
void CreateTargetBuffersGLES(OrvelDisplaySurfaceGLES& surface);
void DestroyTargetBuffersGLES(OrvelDisplaySurfaceGLES& surface);
void CreateDepthBufferGLES(OrvelDisplaySurfaceGLES& surface);
void DestroyDepthBufferGLES(OrvelDisplaySurfaceGLES& surface);
void CreateEngineSurfacesGLES(OrvelDisplaySurfaceGLES& surface);
void DestroyEngineSurfacesGLES(OrvelDisplaySurfaceGLES& surface);

// The recreation rule on the shared record: stores the new state and answers
// which buffers must be rebuilt for the parameters and the layer's new pixel
// size. `screenBufferExists` tells whether the back end has a screen buffer.
SurfaceRebuild DecideSurfaceRebuild(OrvelDisplaySurfaceBase& surface, const RenderingSurfaceParams& params,
                                    double screenWidth, double screenHeight, bool screenBufferExists);
// The rule with the OpenGL ES steps it asks for; answers what was rebuilt.
// Equal size and parameters rebuild nothing.
SurfaceRebuild RecreateSurfaceGLES(OrvelDisplaySurfaceGLES& surface, const RenderingSurfaceParams& params,
                                   double screenWidth, double screenHeight);
// Tears the buffers down (screen, target, depth, engine surfaces); the record
// keeps its context and layer.
void DestroySurfaceGLES(OrvelDisplaySurfaceGLES& surface);

// Once per frame and display, after rendering: multisample resolve, the
// screenshot hook (main display only), the copy of an offscreen target to
// the screen on `mainContext` (the main display's), discards.
void PreparePresentGLES(OrvelDisplaySurfaceGLES& surface, appkit::GLESContext* mainContext);
// Hands the screen buffer to the layer.
void PresentSurfaceGLES(OrvelDisplaySurfaceGLES& surface);
// OpenGL ES needs no per-frame acquisition: both do nothing.
void BeginSurfaceFrameGLES(OrvelDisplaySurfaceGLES& surface);
void EndSurfaceFrameGLES(OrvelDisplaySurfaceGLES& surface);
