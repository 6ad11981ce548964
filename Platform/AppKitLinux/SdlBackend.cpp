/*
 * Opens an SDL window, carries finished GL frames into it and turns SDL events into touches,
 * presses, text and application state changes. Create settles on a video driver and makes the
 * window; CreateGLESContext then picks the frame path, blitting if StartBlitting succeeds and
 * reading back otherwise, and a non-null m_GLContext marks the choice from then on. Start
 * registers TakeFrame as the presenter, which receives frames on the presenting thread, while
 * Present and PollInput work on the main one. The read-back frame crosses between the two under
 * m_FrameMutex, the blit count as an atomic.
 */
#include "Platform/AppKitLinux/SdlBackend.h"

#include "Platform/AppKitLinux/Application.h"
#include "Platform/AppKitLinux/GLESLayerStorage.h"
#include "Platform/AppKitLinux/RunLoop.h"
#include "Platform/AppKitLinux/Screen.h"
#include "Platform/AppKitLinux/SdlKeyNames.h"
#include "Platform/AppKitLinux/TextEditor.h"
#include "Platform/AppKitLinux/Window.h"
#include "Platform/ElapsedTime.h"
#include "Runtime/Core/Logging/ConsolePrint.h"

#include <EGL/egl.h>
#include <GLES3/gl3.h>
#include <SDL2/SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace appkit
{
namespace
{
// A quarter turn clockwise, in device orientations.
constexpr int32_t kClockwise[] = {kOrientationPortrait, kOrientationLandscapeRight,
                                  kOrientationPortraitUpsideDown, kOrientationLandscapeLeft};

// Three steps forward in a ring of four equal one step back, which keeps the unsigned index from
// going below zero: portrait (0) turned anticlockwise gives (0 + 3) % 4 = 3, landscape left. An
// orientation outside the ring counts as portrait.
int32_t TurnOrientation(int32_t from, bool clockwise)
{
    const auto* found = std::find(std::begin(kClockwise), std::end(kClockwise), from);
    const size_t index = found == std::end(kClockwise) ? 0 : size_t(found - std::begin(kClockwise));
    return kClockwise[(index + (clockwise ? 1 : 3)) % 4];
}

// SDL's offscreen and dummy drivers show nothing: a window on them is only
// wanted when SDL_VIDEODRIVER names them.
bool IsDriverChosen(const char* driver)
{
    if (driver == nullptr)
        return false;
    if (std::strcmp(driver, "offscreen") != 0 && std::strcmp(driver, "dummy") != 0)
        return true;
    const char* wanted = std::getenv("SDL_VIDEODRIVER");
    return wanted != nullptr && std::strcmp(wanted, driver) == 0;
}

bool IsContinuation(unsigned char byte)
{
    // Continuation bytes have the form 10xxxxxx, so the top two bits decide.
    return (byte & 0xC0) == 0x80;
}

// Well-formed UTF-8: shortest forms only, no surrogates, nothing above U+10FFFF.
bool IsValidUTF8(const char* text, size_t length)
{
    for (size_t i = 0; i < length;)
    {
        const auto lead = static_cast<unsigned char>(text[i]);
        // The lead byte's high bits give the length of the sequence. A stray continuation byte, or
        // 0xF8 and above, matches no form and gets 0.
        const size_t size = lead < 0x80             ? 1
                            : (lead & 0xE0) == 0xC0 ? 2
                            : (lead & 0xF0) == 0xE0 ? 3
                            : (lead & 0xF8) == 0xF0 ? 4
                                                    : 0;
        // Checked before the inner loop, so a sequence cut off at the end is refused without
        // reading past length.
        if (size == 0 || i + size > length)
            return false;
        // The mask keeps the lead's payload bits: 0x1F for two bytes, 0x0F for three, 0x07 for
        // four. E2 82 AC gives 0x2, then 0x82, then 0x20AC, the euro sign.
        uint32_t value = size == 1 ? lead : lead & (0x7Fu >> size);
        for (size_t k = 1; k < size; ++k)
        {
            const auto byte = static_cast<unsigned char>(text[i + k]);
            if (!IsContinuation(byte))
                return false;
            value = (value << 6) | (byte & 0x3Fu);
        }
        // Indexed by size: the lowest code point that needs that many bytes. C0 80 decodes to 0,
        // which is below 0x80, and is refused as an overlong form.
        constexpr uint32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
        if (value < kSmallest[size] || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
            return false;
        i += size;
    }
    return true;
}

// SDL's own services (its D-Bus connection) go with its last subsystem.
void QuitVideo()
{
    // SDL counts the inits of each subsystem, so video stays up while another user in the process
    // holds it; the full SDL_Quit follows only once no subsystem is left.
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0)
        SDL_Quit();
}

bool IsCtrl(SDL_Keycode code)
{
    return code == SDLK_LCTRL || code == SDLK_RCTRL;
}
} // namespace

std::unique_ptr<SdlBackend> SdlBackend::Create(Config config, std::string& error)
{
    // Without a Wayland display only X11 can show a window; probing the others
    // prints their own complaints.
    if (std::getenv("SDL_VIDEODRIVER") == nullptr && std::getenv("WAYLAND_DISPLAY") == nullptr)
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
    {
        error = std::string("cannot open a window: ") + SDL_GetError();
        QuitVideo();
        return nullptr;
    }
    if (!IsDriverChosen(SDL_GetCurrentVideoDriver()))
    {
        // The message is put together before QuitVideo, after which SDL has no current driver to
        // name.
        error = std::string("cannot open a window: no display (SDL fell back to its \"") +
                SDL_GetCurrentVideoDriver() + "\" driver)";
        QuitVideo();
        return nullptr;
    }
    // The mouse is finger 0 already; SDL is not to copy it as touches too.
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    // Read-back frames go through the window system's own framebuffer: an
    // accelerated one would make a GL context of SDL's current under the device.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    // The cast drops fractions, so a size of 0.5 would become 0; the floor of 1 keeps the window's
    // size positive.
    const int width = std::max(1, int(config.screenSize.width));
    const int height = std::max(1, int(config.screenSize.height));
    SDL_Window* window = nullptr;
    if (config.windowContext)
    {
        // The device's contexts can only share with SDL's over EGL (on X11
        // SDL takes GLX unless told otherwise). The window's EGL config is
        // chosen here; the context's version once the shell asks for one.
        SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, "1");
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
        window = SDL_CreateWindow(config.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                                  height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_OPENGL);
    }
    // With the headless display open (where the read-back path's contexts
    // live), Mesa's driver stays loaded when SDL terminates its EGL display.
    if (window != nullptr)
        GetGLESProcAddress("eglGetError");
    // Reached when no context of the window's own is wanted or SDL could not make an OpenGL
    // window. A plain window still serves the read-back path, and its missing SDL_WINDOW_OPENGL
    // flag is what StartBlitting tests.
    if (window == nullptr)
        window = SDL_CreateWindow(config.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                                  height, SDL_WINDOW_RESIZABLE);
    if (window == nullptr)
    {
        error = std::string("cannot open a window: ") + SDL_GetError();
        QuitVideo();
        return nullptr;
    }
    // From here the object owns the window and the video init, and its destructor gives both back;
    // the failures above had to call QuitVideo themselves.
    return std::unique_ptr<SdlBackend>(new SdlBackend(std::move(config), window));
}

SdlBackend::SdlBackend(Config config, SDL_Window* window) : m_Config(std::move(config)), m_Window(window)
{
    int width = 0;
    int height = 0;
    // The window system may have given another size than the one asked for, and touch positions
    // are worked out from the real one.
    SDL_GetWindowSize(m_Window, &width, &height);
    m_Size = {float(width), float(height)};
    SDL_DisplayMode mode{};
    const int display = SDL_GetWindowDisplayIndex(m_Window);
    // SDL reports an unknown rate as 0. The 60 Hz default then stands, so WaitForNextRefresh never
    // divides by zero.
    if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0)
        m_RefreshRate = double(mode.refresh_rate);
    // SDL starts with text input on; it follows the first responder instead.
    SDL_StopTextInput();
    // Events from before the window existed mean nothing to it.
    SDL_PumpEvents();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
}

// The presenter is cleared first, so that frames are no longer handed to an object on its way out.
// After that each thing goes before what it was made on: the device's context before SDL's context
// and the adopted display, the texture before its renderer, the renderer before the window, and
// the window before SDL's video.
SdlBackend::~SdlBackend()
{
    Stop();
    m_GLESContext.reset();
    if (m_GLContext != nullptr)
    {
        SDL_GL_DeleteContext(m_GLContext);
        GLESContext::ReleaseAdoptedDisplay();
    }
    if (m_Texture != nullptr)
        SDL_DestroyTexture(m_Texture);
    if (m_Renderer != nullptr)
        SDL_DestroyRenderer(m_Renderer);
    SDL_DestroyWindow(m_Window);
    QuitVideo();
}

void SdlBackend::Start()
{
    GLESLayerStorage::SetPresenter(&SdlBackend::TakeFrame, this);
    // Refresh 0 is now. Later due times are all counted from m_Start, not from the previous
    // refresh, so late wake-ups do not add up.
    m_Start = GetElapsedSeconds();
    m_Refresh = 0;
    m_RefreshTime = m_Start;
}

void SdlBackend::Stop()
{
    GLESLayerStorage::SetPresenter(nullptr, nullptr);
}

// Refresh n is due at m_Start + n / m_RefreshRate. At 60 Hz and 0.055 s after the start, passed is
// floor(3.3) = 3, so the wait is for refresh 4 at about 0.0667 s; if the last one was refresh 1,
// then 2 and 3 are skipped.
uint64_t SdlBackend::WaitForNextRefresh()
{
    const double now = GetElapsedSeconds();
    const auto passed = uint64_t(std::max(0.0, std::floor((now - m_Start) * m_RefreshRate)));
    // When now falls just short of the boundary last waited for, passed + 1 would name that
    // refresh again; m_Refresh + 1 keeps the numbers strictly rising.
    m_Refresh = std::max(m_Refresh + 1, passed + 1);
    const double due = m_Start + double(m_Refresh) / m_RefreshRate;
    if (due > now)
        std::this_thread::sleep_for(std::chrono::duration<double>(due - now));
    // The boundary itself and not the time of waking, so the times given to scripted input lie on
    // the refresh grid.
    m_RefreshTime = due;
    return m_Refresh;
}

void SdlBackend::DeliverInput(uint64_t frame, Window& window)
{
    // The returned position replaces m_NextEvent, so the next frame carries on in the script where
    // this one left off.
    m_NextEvent = DeliverScriptedInput(m_Config.input, m_NextEvent, frame, m_RefreshTime, window);
}

bool SdlBackend::CreateMetalDevice()
{
    // Our Metal layer draws into no window: only headless runs have it.
    m_GraphicsFailure = "Metal is not available in a window here";
    return false;
}

bool SdlBackend::CreateGLESContext(int version)
{
    // This text stands when windowContext is off; otherwise a failing StartBlitting replaces it
    // with its own reason, which ends up in the line printed below.
    std::string why = "the window is not to have a context of its own";
    if (m_Config.windowContext && StartBlitting(version, why))
    {
        ConsolePrintf("window: OpenGL ES %d frames are blitted into the window's own OpenGL ES context\n",
                      version);
        return true;
    }
    if (!StartReadingBack(version))
        return false;
    ConsolePrintf("window: OpenGL ES %d frames are read back and shown by SDL's software renderer (%s)\n",
                  version, why.c_str());
    return true;
}

bool SdlBackend::StartBlitting(int version, std::string& why)
{
    if ((SDL_GetWindowFlags(m_Window) & SDL_WINDOW_OPENGL) == 0)
    {
        why = "SDL has no OpenGL window";
        return false;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, version);
    SDL_GLContext context = SDL_GL_CreateContext(m_Window);
    if (context == nullptr)
    {
        why = std::string("SDL made no OpenGL ES context: ") + SDL_GetError();
        return false;
    }
    // Blitting needs OpenGL ES 3, which drivers often give for ES 2 too.
    const char* glVersion = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    // Asked for while SDL's new context is still current: once it is released below, EGL has no
    // current display or context to report on this thread.
    const EGLDisplay display = eglGetCurrentDisplay();
    const EGLContext root = eglGetCurrentContext();
    SDL_GL_SetSwapInterval(0); // the display link paces the frames
    // A context can be current on only one thread at a time. Kept here, it could not be taken by a
    // presenting thread in Blit.
    SDL_GL_MakeCurrent(m_Window, nullptr);
    GLESStatus status = GLESStatus::Ok;
    std::unique_ptr<GLESContext> device;
    // Stops at the first failure, which leaves device null. The display is adopted only after the
    // version check has passed, so a failing GLESContext::Create is the one branch that has an
    // adopted display to release.
    if (display == EGL_NO_DISPLAY)
        why = "SDL's context is not over EGL";
    else if (glVersion == nullptr || std::strncmp(glVersion, "OpenGL ES 3", 11) != 0)
        why = std::string("the window's context is ") + (glVersion != nullptr ? glVersion : "of no version");
    else if ((status = GLESContext::AdoptDisplay(display, root)) != GLESStatus::Ok)
        why = std::string("SDL's EGL display: ") + DescribeGLESStatus(status);
    else if ((device = GLESContext::Create(version, nullptr, status)) == nullptr)
    {
        why = std::string("a context on SDL's EGL display: ") + DescribeGLESStatus(status);
        GLESContext::ReleaseAdoptedDisplay();
    }
    if (device == nullptr)
    {
        SDL_GL_DeleteContext(context);
        return false;
    }
    // Stored only after every step has succeeded: m_GLContext steers TakeFrame and Present, so a
    // failed attempt does not switch them to blitting.
    m_GLContext = context;
    m_GLESContext = std::move(device);
    return true;
}

bool SdlBackend::StartReadingBack(int version)
{
    // The renderer can be left from an earlier call that then failed to make a context. SDL allows
    // one renderer per window, so it is reused.
    if (m_Renderer == nullptr)
        m_Renderer = SDL_CreateRenderer(m_Window, -1, SDL_RENDERER_SOFTWARE);
    if (m_Renderer == nullptr)
    {
        m_GraphicsFailure = std::string("window: SDL's software renderer: ") + SDL_GetError();
        ConsolePrintf("%s\n", m_GraphicsFailure.c_str());
        return false;
    }
    GLESStatus status = GLESStatus::Ok;
    std::unique_ptr<GLESContext> context = GLESContext::Create(version, nullptr, status);
    if (context == nullptr)
    {
        m_GraphicsFailure =
            "OpenGL ES " + std::to_string(version) + " context: " + DescribeGLESStatus(status);
        ConsolePrintf("%s\n", m_GraphicsFailure.c_str());
        return false;
    }
    m_GLESContext = std::move(context);
    return true;
}

// Static because the presenter is a plain function with a user pointer; Start passed this object
// as that pointer.
void SdlBackend::TakeFrame(void* user, const GLESLayerStorage& storage)
{
    auto& self = *static_cast<SdlBackend*>(user);
    if (self.m_GLContext != nullptr)
        self.Blit(storage);
    else
        self.ReadBack(storage);
}

void SdlBackend::Blit(const GLESLayerStorage& storage)
{
    // The device's context is current here; the window's context shares the
    // renderbuffer with it and borrows this thread for the blit and the swap.
    GLESContext* device = GLESContext::GetCurrent();
    if (SDL_GL_MakeCurrent(m_Window, m_GLContext) != 0)
        return;
    // Made on first use and kept. Framebuffer objects are not shared between contexts, so this
    // name means something only while m_GLContext is current.
    if (m_BlitFramebuffer == 0)
        glGenFramebuffers(1, &m_BlitFramebuffer);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, m_BlitFramebuffer);
    glFramebufferRenderbuffer(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                              storage.GetRenderbuffer());
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    int width = 0;
    int height = 0;
    // Asked for on each frame, since the window can change size between frames. A renderbuffer of
    // another size is stretched to fill the window with linear filtering; equal sizes are copied
    // pixel for pixel.
    SDL_GL_GetDrawableSize(m_Window, &width, &height);
    const int32_t sourceWidth = storage.GetWidth();
    const int32_t sourceHeight = storage.GetHeight();
    const GLenum filter = width == sourceWidth && height == sourceHeight ? GL_NEAREST : GL_LINEAR;
    glBlitFramebuffer(0, 0, sourceWidth, sourceHeight, 0, 0, width, height, GL_COLOR_BUFFER_BIT, filter);
    SDL_GL_SwapWindow(m_Window);
    ++m_Blits;
    // Released through SDL: it skips making current what it believes is
    // current already, and the device's context is about to replace it.
    SDL_GL_MakeCurrent(m_Window, nullptr);
    // The presenting code finds its own context current again, as it was on entry.
    if (device != nullptr)
        device->MakeCurrent();
}

void SdlBackend::ReadBack(const GLESLayerStorage& storage)
{
    const int32_t width = storage.GetWidth();
    const int32_t height = storage.GetHeight();
    // Drivers of OpenGL ES 3 keep separate read and draw bindings (an ES 2
    // context may be one); only the read binding is borrowed.
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    const bool separate = version != nullptr && std::strncmp(version, "OpenGL ES 3", 11) == 0;
    const GLenum target = separate ? GL_READ_FRAMEBUFFER : GL_FRAMEBUFFER;
    // This path works in the device's own context, so the framebuffer binding is saved here and
    // put back after the read; otherwise the application would carry on with a binding it did not
    // set.
    GLint previous = 0;
    glGetIntegerv(separate ? GL_READ_FRAMEBUFFER_BINDING : GL_FRAMEBUFFER_BINDING, &previous);
    GLuint framebuffer = 0;
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(target, framebuffer);
    glFramebufferRenderbuffer(target, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, storage.GetRenderbuffer());
    {
        // Held through glReadPixels, so Present and CopyLastFrame never see a half-written frame
        // or a size that does not fit the pixels.
        const std::lock_guard<std::mutex> lock(m_FrameMutex);
        // Four bytes a pixel: 1136 x 640 takes 2,908,160 bytes. Such rows are always a multiple of
        // four bytes long, so GL's default pack alignment adds no padding.
        m_Frame.resize(size_t(width) * size_t(height) * 4);
        glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, m_Frame.data());
        m_FrameWidth = width;
        m_FrameHeight = height;
        // A frame that Present has not fetched yet is simply overwritten, so the window gets the
        // newest one and no backlog builds up.
        m_FrameNew = true;
    }
    glBindFramebuffer(target, GLuint(previous));
    glDeleteFramebuffers(1, &framebuffer);
}

void SdlBackend::Present()
{
    if (m_GLContext != nullptr)
    {
        // Blit has already swapped these frames into the window, so only the count is taken over.
        m_Shown = m_Blits.load();
        return;
    }
    if (m_Renderer == nullptr)
        return;
    {
        const std::lock_guard<std::mutex> lock(m_FrameMutex);
        // Without a new frame the window keeps its last picture, and the copy and redraw are
        // saved.
        if (!m_FrameNew)
            return;
        m_FrameNew = false;
        // A texture's size is fixed when it is made, so a frame of another size needs a new one.
        if (m_Texture == nullptr || m_TextureWidth != m_FrameWidth || m_TextureHeight != m_FrameHeight)
        {
            if (m_Texture != nullptr)
                SDL_DestroyTexture(m_Texture);
            // SDL names this format by its packed 32-bit value. On a little-endian machine the
            // bytes lie in memory as R, G, B, A, the order glReadPixels wrote them in.
            m_Texture = SDL_CreateTexture(m_Renderer, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STREAMING,
                                          m_FrameWidth, m_FrameHeight);
            m_TextureWidth = m_Texture != nullptr ? m_FrameWidth : 0;
            m_TextureHeight = m_Texture != nullptr ? m_FrameHeight : 0;
        }
        if (m_Texture == nullptr)
            return;
        // The last argument is the length of a row in bytes. SDL copies the pixels during the
        // call, so the drawing after this block needs no lock and a new frame can be read
        // meanwhile.
        SDL_UpdateTexture(m_Texture, nullptr, m_Frame.data(), m_FrameWidth * 4);
    }
    // GL's rows run bottom up.
    SDL_RenderCopyEx(m_Renderer, m_Texture, nullptr, nullptr, 0.0, nullptr, SDL_FLIP_VERTICAL);
    SDL_RenderPresent(m_Renderer);
    ++m_Shown;
}

bool SdlBackend::CopyLastFrame(std::vector<uint8_t>& rgba, int32_t& width, int32_t& height) const
{
    const std::lock_guard<std::mutex> lock(m_FrameMutex);
    // Present clears m_FrameNew but leaves the pixels, so a frame already shown can still be
    // copied. With blitting from the start ReadBack never runs, and the answer is false.
    rgba = m_Frame;
    width = m_FrameWidth;
    height = m_FrameHeight;
    return !m_Frame.empty();
}

void SdlBackend::PollInput(Window& window)
{
    // Done once, before the queue is emptied: a first responder that changes while these events
    // are handled switches text input at the next poll.
    UpdateTextInput();
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0)
        HandleEvent(event, window);
}

void SdlBackend::UpdateTextInput()
{
    const bool wanted = GetFirstResponder() != nullptr;
    if (wanted == m_TextInput)
        return;
    m_TextInput = wanted;
    if (wanted)
        SDL_StartTextInput();
    else
        SDL_StopTextInput();
}

void SdlBackend::HandleEvent(const SDL_Event& event, Window& window)
{
    switch (event.type)
    {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
    case SDL_MOUSEMOTION:
        HandleMouse(event, window);
        break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP:
        HandleFinger(event, window);
        break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        HandleKey(event, window);
        break;
    case SDL_TEXTINPUT:
        HandleText(event.text.text, window);
        break;
    case SDL_WINDOWEVENT:
        HandleWindowEvent(event, window);
        break;
    case SDL_QUIT:
        RunLoop::Main().Stop();
        break;
    default:
        break;
    }
}

// A window 1136 wide gives x from 0 to 1135. The inner max keeps the upper bound from dropping
// below 0, where std::clamp would have no defined result.
Point SdlBackend::ClampToWindow(float x, float y) const
{
    // The last point inside: one on the far edge would hit no view.
    return {std::clamp(x, 0.0f, std::max(0.0f, m_Size.width - 1.0f)),
            std::clamp(y, 0.0f, std::max(0.0f, m_Size.height - 1.0f))};
}

// Finds the lowest id from 1 up that neither the mirror finger nor a touching finger holds: with 1
// and 3 in use the answer is 2. Nothing is reserved here, so the caller has to store the id before
// asking again.
int32_t SdlBackend::TakeFreeFinger()
{
    int32_t finger = 1;
    const auto taken = [this](int32_t id)
    {
        if (id == m_MirrorFinger)
            return true;
        for (const auto& entry : m_TouchFingers)
        {
            if (entry.second == id)
                return true;
        }
        return false;
    };
    while (taken(finger))
        ++finger;
    return finger;
}

void SdlBackend::HandleMouse(const SDL_Event& event, Window& window)
{
    const bool motion = event.type == SDL_MOUSEMOTION;
    const uint32_t which = motion ? event.motion.which : event.button.which;
    // Such a touch reaches HandleFinger as well and would count twice.
    if (which == SDL_TOUCH_MOUSEID)
        return;
    if (!motion && event.button.button != SDL_BUTTON_LEFT)
        return;
    const Point point = motion ? ClampToWindow(float(event.motion.x), float(event.motion.y))
                               : ClampToWindow(float(event.button.x), float(event.button.y));
    // The point reflected through the centre: in a 1136 x 640 window (300, 200) becomes (836,
    // 440).
    const Point mirror{m_Size.width - point.x, m_Size.height - point.y};
    TouchPhase phase = TouchPhase::kMoved;
    if (event.type == SDL_MOUSEBUTTONDOWN)
    {
        if (m_MouseDown)
            return;
        m_MouseDown = true;
        phase = TouchPhase::kBegan;
        // Ctrl matters only at this moment. The mirror finger then stays until the button is
        // released, so letting go of Ctrl in mid-drag does not leave a touch that began without an
        // end.
        if (m_Ctrl)
            m_MirrorFinger = TakeFreeFinger();
    }
    else if (event.type == SDL_MOUSEBUTTONUP)
    {
        // A release without a press, like a move without one below, belongs to no touch that
        // began.
        if (!m_MouseDown)
            return;
        m_MouseDown = false;
        phase = TouchPhase::kEnded;
    }
    else if (!m_MouseDown)
    {
        return;
    }
    // One time for both fingers, so the pair moves at the same instant.
    const double now = GetElapsedSeconds();
    window.SendTouch(0, phase, point, now);
    if (m_MirrorFinger >= 0)
        window.SendTouch(m_MirrorFinger, phase, mirror, now);
    // Cleared after the sends, because the mirror's own end still needs the id; from here
    // TakeFreeFinger can give it out again.
    if (phase == TouchPhase::kEnded)
        m_MirrorFinger = -1;
}

void SdlBackend::HandleFinger(const SDL_Event& event, Window& window)
{
    const SDL_TouchFingerEvent& touch = event.tfinger;
    if (touch.touchId == SDL_MOUSE_TOUCHID)
        return;
    // SDL gives finger positions as fractions of the window: 0.25 of a width of 1136 is 284
    // points.
    const Point point = ClampToWindow(touch.x * m_Size.width, touch.y * m_Size.height);
    const double now = GetElapsedSeconds();
    const auto found = m_TouchFingers.find(int64_t(touch.fingerId));
    if (event.type == SDL_FINGERDOWN)
    {
        // This finger is already down, and a second beginning would give it another id and lose
        // track of the first touch.
        if (found != m_TouchFingers.end())
            return;
        const int32_t finger = TakeFreeFinger();
        m_TouchFingers.emplace(int64_t(touch.fingerId), finger);
        window.SendTouch(finger, TouchPhase::kBegan, point, now);
        return;
    }
    if (found == m_TouchFingers.end())
        return;
    // Copied out because the erase below invalidates the iterator.
    const int32_t finger = found->second;
    if (event.type == SDL_FINGERUP)
    {
        m_TouchFingers.erase(found);
        window.SendTouch(finger, TouchPhase::kEnded, point, now);
        return;
    }
    window.SendTouch(finger, TouchPhase::kMoved, point, now);
}

void SdlBackend::HandleKey(const SDL_Event& event, Window& window)
{
    const bool down = event.type == SDL_KEYDOWN;
    const SDL_Keycode code = event.key.keysym.sym;
    // Noted ahead of the filters below. The key itself still goes on, and is sent as a press if
    // SdlKeyName has a name for it.
    if (IsCtrl(code))
        m_Ctrl = down;
    if (down && event.key.repeat != 0)
        return;
    if (down && m_Ctrl && (code == SDLK_LEFT || code == SDLK_RIGHT))
    {
        // 0 means that the device has not been turned yet. The first turn starts from the window's
        // interface orientation and later ones from the last turn, even if the interface did not
        // follow it.
        if (m_Orientation == 0)
            m_Orientation = window.GetInterfaceOrientation();
        m_Orientation = TurnOrientation(m_Orientation, code == SDLK_RIGHT);
        window.RotateDevice(m_Orientation);
        return;
    }
    if (const char* name = SdlKeyName(code))
        window.SendPress(name, down);
}

void SdlBackend::HandleText(const char* text, Window& window)
{
    const size_t length = std::strlen(text);
    if (length != 0 && IsValidUTF8(text, length))
        window.SendText(text);
}

void SdlBackend::HandleWindowEvent(const SDL_Event& event, Window& window)
{
    Application& application = Application::Shared();
    switch (event.window.event)
    {
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        application.BecomeActive();
        break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
        application.ResignActive();
        break;
    case SDL_WINDOWEVENT_MINIMIZED:
        application.EnterBackground();
        break;
    case SDL_WINDOWEVENT_RESTORED:
        // SDL also sends this event when a maximised window goes back to its normal size, which is
        // no return from the background.
        if (application.GetState() == ApplicationState::kBackground)
            application.EnterForeground();
        break;
    case SDL_WINDOWEVENT_CLOSE:
        RunLoop::Main().Stop();
        break;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
    {
        const Size size{float(std::max(1, event.window.data1)), float(std::max(1, event.window.data2))};
        // An event that repeats the known size is neither counted nor passed on to the views.
        if (size.width == m_Size.width && size.height == m_Size.height)
            break;
        m_Size = size;
        ++m_Resizes;
        // The main screen is updated before the window, so views that ask it for its bounds while
        // Resize runs get the new size.
        Screen::Main().Configure(size, GetScreenScale());
        window.Resize(size);
        break;
    }
    default:
        break;
    }
}
} // namespace appkit
