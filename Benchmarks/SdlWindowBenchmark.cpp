// The SDL window back end: its event pump per frame against the headless
// back end's scripted delivery, and a presented frame of 1136x640 against a
// bare buffer swap of a window of that size. Run under a display (Xvfb) or
// SDL_VIDEODRIVER=offscreen.
#include "Platform/AppKitLinux/GLESLayerStorage.h"
#include "Platform/AppKitLinux/HeadlessBackend.h"
#include "Platform/AppKitLinux/Screen.h"
#include "Platform/AppKitLinux/SdlBackend.h"
#include "Platform/AppKitLinux/Window.h"

#include <GLES2/gl2.h>
#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace
{
using namespace appkit;

// Both input benchmarks use this count, so their items per second compare like for like.
constexpr int kEventsPerFrame = 100;
// The rig, the layer storage and the bare window share this size, so both present benchmarks clear
// and show the same 727,040 pixels.
constexpr int kWidth = 1136;
constexpr int kHeight = 640;

// The view takes its size from the main screen at construction, so Screen::Main() must be
// configured before a RootController is made.
class RootController : public ViewController
{
public:
    RootController() { SetView(std::make_unique<View>(Screen::Main().GetBounds())); }
};

// Members are destroyed in reverse order, so the window goes before the back end; keep the back
// end declared first.
struct WindowRig
{
    std::unique_ptr<SdlBackend> backend;
    std::unique_ptr<Window> window;

    // On failure backend and window both stay null and the state already carries the error, so a
    // caller must test backend and return before its timed loop. Passing windowContext as false
    // asks for the read-back path.
    explicit WindowRig(benchmark::State& state, bool windowContext = true)
    {
        SdlBackend::Config config;
        config.screenSize = {float(kWidth), float(kHeight)};
        config.windowContext = windowContext;
        std::string error;
        backend = SdlBackend::Create(std::move(config), error);
        if (backend == nullptr)
        {
            state.SkipWithError(error.c_str());
            return;
        }
        // Configured before the window and its root controller are built, since both take the main
        // screen as they find it.
        Screen::Main().Configure(backend->GetScreenSize(), 1.0f);
        window = std::make_unique<Window>(Screen::Main());
        window->SetRootViewController(std::make_unique<RootController>());
    }
};

// One finger's frame: down, moves, up.
void PushMouseFrame()
{
    // With 100 events, i = 0 is the press, 1 to 98 are moves and 99 is the release, so each frame
    // leaves no button held for the next.
    for (int i = 0; i < kEventsPerFrame; ++i)
    {
        SDL_Event event{};
        event.type = i == 0                     ? SDL_MOUSEBUTTONDOWN
                     : i + 1 == kEventsPerFrame ? SDL_MOUSEBUTTONUP
                                                : SDL_MOUSEMOTION;
        // SDL_Event is a union, so the position has to be written through the member that matches
        // the type.
        if (event.type == SDL_MOUSEMOTION)
        {
            event.motion.x = 10 + i;
            event.motion.y = 20 + i;
        }
        else
        {
            event.button.button = SDL_BUTTON_LEFT;
            event.button.x = 10 + i;
            event.button.y = 20 + i;
        }
        // SDL copies the event into its queue, so the local may go out of scope.
        SDL_PushEvent(&event);
    }
}

// Nothing is pushed here, which gives the fixed cost of a poll to set against the 100-event run.
void BM_SdlPumpEmpty(benchmark::State& state)
{
    WindowRig rig(state);
    if (rig.backend == nullptr)
        return;
    for (auto _ : state)
        rig.backend->PollInput(*rig.window);
}
BENCHMARK(BM_SdlPumpEmpty);

void BM_SdlPump100MouseEvents(benchmark::State& state)
{
    WindowRig rig(state);
    if (rig.backend == nullptr)
        return;
    for (auto _ : state)
    {
        // Filling the queue is kept out of the time; it has to be done in each iteration so that
        // every poll meets a fresh frame of events.
        state.PauseTiming();
        PushMouseFrame();
        state.ResumeTiming();
        rig.backend->PollInput(*rig.window);
    }
    state.SetItemsProcessed(state.iterations() * kEventsPerFrame);
}
BENCHMARK(BM_SdlPump100MouseEvents);

// The headless back end handing the window a frame of scripted events.
void BM_HeadlessDeliverInput(benchmark::State& state)
{
    // 0 times a delivery with nothing scripted, 100 a full frame.
    const int events = int(state.range(0));
    // The whole script, up to 200,000 events, is built before timing starts.
    constexpr uint64_t kFrames = 2000;
    HeadlessBackend::Config config;
    config.screenSize = {float(kWidth), float(kHeight)};
    // Frames count from 1 because the timed loop increments before it delivers, so its first call
    // asks for frame 1.
    for (uint64_t frame = 1; frame <= kFrames; ++frame)
    {
        for (int i = 0; i < events; ++i)
        {
            ScriptedInput input;
            input.frame = frame;
            input.kind = ScriptedInput::Kind::kTouch;
            input.finger = 0;
            // The first test wins: a single event would be a kBegan with no kEnded, so a complete
            // touch needs at least two.
            input.phase = i == 0            ? TouchPhase::kBegan
                          : i + 1 == events ? TouchPhase::kEnded
                                            : TouchPhase::kMoved;
            input.location = {float(10 + i), float(20 + i)};
            config.input.events.push_back(input);
        }
    }
    Screen::Main().Configure(config.screenSize, 1.0f);
    Window window(Screen::Main());
    window.SetRootViewController(std::make_unique<RootController>());
    auto backend = std::make_unique<HeadlessBackend>(config);
    uint64_t frame = 0;
    for (auto _ : state)
    {
        // After frame 2000 the script has nothing left to deliver. A new back end, built from the
        // same config with the clock stopped, starts it again at frame 1.
        if (++frame > kFrames)
        {
            state.PauseTiming();
            backend = std::make_unique<HeadlessBackend>(config);
            frame = 1;
            state.ResumeTiming();
        }
        backend->DeliverInput(frame, window);
    }
    state.SetItemsProcessed(state.iterations() * events);
}
BENCHMARK(BM_HeadlessDeliverInput)->Arg(0)->Arg(kEventsPerFrame);

// A frame presented through the back end: blitted into the window's own
// context (Arg 1; skipped where SDL gives the window none) or read back from
// the screen renderbuffer and shown by SDL's software renderer (Arg 0).
void BM_Present1136x640(benchmark::State& state)
{
    // The last argument, 0, keeps a value already set in the environment. Mesa reads the variable
    // as it loads its driver, so it is set before any context exists.
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
    const bool blit = state.range(0) != 0;
    WindowRig rig(state, blit);
    if (rig.backend == nullptr)
        return;
    rig.backend->Start();
    if (!rig.backend->CreateGLESContext(2) || rig.backend->GetGLESContext()->MakeCurrent() != GLESStatus::Ok)
    {
        state.SkipWithError("no OpenGL ES context");
        return;
    }
    // A back end that ended up on the other path is skipped, so no result appears under the wrong
    // label.
    if (rig.backend->IsBlitting() != blit)
    {
        state.SkipWithError("the window has no OpenGL ES context of its own");
        return;
    }
    state.SetLabel(blit ? "blit" : "read-back");
    {
        // The inner scope destroys the storage while its context is still current, ahead of Stop
        // and ClearCurrent.
        GLESLayerStorage storage;
        storage.Attach(kWidth, kHeight);
        GLuint framebuffer = 0;
        glGenFramebuffers(1, &framebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        // The storage's renderbuffer becomes the colour target, so each glClear draws into the
        // image that is then presented.
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                                  storage.GetRenderbuffer());
        glClearColor(0.25f, 0.5f, 0.75f, 1.0f);
        for (auto _ : state)
        {
            glClear(GL_COLOR_BUFFER_BIT);
            storage.Present();
            rig.backend->Present();
        }
        // A frame the window never showed would time nothing.
        if (rig.backend->GetShownFrameCount() < uint64_t(state.iterations()))
            state.SkipWithError("the window did not show every frame");
        glDeleteFramebuffers(1, &framebuffer);
    }
    rig.backend->Stop();
    GLESContext::ClearCurrent();
}
BENCHMARK(BM_Present1136x640)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

// The peer: a window of the same size with SDL's own OpenGL ES context,
// cleared and swapped.
void BM_BareSwapWindow1136x640(benchmark::State& state)
{
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
    {
        state.SkipWithError(SDL_GetError());
        return;
    }
    // SDL applies these attributes when it creates the window, so they must be set before
    // SDL_CreateWindow.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_Window* window = SDL_CreateWindow("swap", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kWidth,
                                          kHeight, SDL_WINDOW_OPENGL);
    // A failed window leaves the context null too, so one test covers both failures and
    // SDL_GetError reports whichever occurred.
    SDL_GLContext context = window != nullptr ? SDL_GL_CreateContext(window) : nullptr;
    if (context == nullptr)
    {
        state.SkipWithError(SDL_GetError());
    }
    else
    {
        // Without this a swap could wait for the display's refresh, and the loop would time the
        // monitor.
        SDL_GL_SetSwapInterval(0);
        glClearColor(0.25f, 0.5f, 0.75f, 1.0f);
        for (auto _ : state)
        {
            glClear(GL_COLOR_BUFFER_BIT);
            SDL_GL_SwapWindow(window);
        }
        SDL_GL_MakeCurrent(window, nullptr);
        SDL_GL_DeleteContext(context);
    }
    // The window can exist although its context failed, so it is destroyed on both paths.
    if (window != nullptr)
        SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}
BENCHMARK(BM_BareSwapWindow1136x640)->Unit(benchmark::kMillisecond);
} // namespace
