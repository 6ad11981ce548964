// A frame of the Lit, Scene and LitPrePass samples, and of 1,000 and 10,000
// lit cubes, as the player runs it headless on the OpenGL ES device (GL ES 2
// and 3, 256x256, Mesa's software rasteriser), against the raw GL ES loop
// making the same calls. Once the frames are steady, one frame's GL calls
// are captured with their data, and the raw loop replays them by plain calls
// of the driver's functions. The shell's own GL calls of the present (the
// multisample resolve, the discards, the layer's flush) are captured where
// they are made: the definitions at the end stand in front of the driver's.
// Both loops run in this process on the same context and thread, and every
// frame of either ends in glFinish, so a frame's cost includes its
// rasterising. Before any timing, raw frames drawn over a magenta screen must
// show exactly the engine frame's pixels.
//
// The cubes ("Cubes1000", "Cubes10000"; unpaced only) are a bundle built at
// the first of their benchmarks: the template project's cube in a square grid
// filling the view of a 60-degree camera, one opaque grey material of
// "Legacy Shaders/Diffuse" (back faces culled, no blending, as the other
// engine draws them), one directional light. Benchmarks/peers/godot3-cubes.sh
// draws the same scene in the other engine and sets the two side by side.
// "ShadowCubes1000" and "ShadowCubes10000" (GL ES 3, unpaced) are the same
// grid under a sun casting hard shadows through four stable cascades to 60
// units, collected into the screen-space mask: the frame draws the 4-cascade
// map of every cube before lighting them.
//
// unpaced: frames back to back; compare real time.
// paced: one frame every 1/60 s, sleeping until each frame is due as the
// headless player does in real time; compare CPU time, which is the whole
// process's (the engine thread and the rasteriser's threads).
// Counters: gl_calls and draws of the captured frame; thread_cpu_us, the
// processor time of the thread making the calls, a frame.
#include "Benchmarks/Support/BenchmarkGLCapture.h"
#include "Classes/Orvel/GlesHelper.h"
#include "Classes/OrvelAppController.h"
#include "Classes/ProcessEntry.h"
#include "Classes/ShellEngine.h"
#include "Platform/AppKitLinux/HeadlessBackend.h"
#include "Platform/AppKitLinux/RunLoop.h"
#include "Platform/Calvex/Runtime.h"
#include "Runtime/Graphics/Device/GLES/GfxDeviceGLES.h"
#include "Runtime/Graphics/Device/GfxDevice.h"
#include "Runtime/Graphics/Device/Setup/GfxDeviceSetup.h"
#include "Runtime/Startup/EngineStartupTables.h"
#include "Scripts/Analytics/AnalyticsAssembly.h"
#include "Scripts/EngineAPI/EngineAPI.h"

#include <GLES3/gl3.h>
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace
{
constexpr int kWarmUpFrames = 30;
constexpr int kScreenSize = 256;
constexpr double kRefreshRate = 60.0;

enum class Step
{
    kEngineFrame,
    kCaptureFrame,
    kRawFrame,
    kCheckRawFrame, // a raw frame over a cleared screen must leave the captured frame's pixels
    kQuit
};

// The headless back end, its turns driven one frame at a time by the
// benchmark thread. Between requests the engine thread waits here, at the
// start of a turn, so the benchmark thread only ever waits for it.
class SteppedBackend : public appkit::HeadlessBackend
{
public:
    explicit SteppedBackend(Config config) : appkit::HeadlessBackend(std::move(config)) {}

    // Benchmark thread: runs one step on the engine thread and waits for it.
    void Run(Step step, bool paced)
    {
        std::unique_lock<std::mutex> lock(m_Mutex);
        m_Step = step;
        m_Paced = paced;
        m_Requested = true;
        m_Changed.notify_all();
        m_Changed.wait(lock, [this] { return !m_Requested || m_Over; });
    }
    // Engine thread: the player's run has ended (or never started); no step runs any more.
    void EndRun()
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Over = true;
        m_Changed.notify_all();
    }
    bool Over()
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        return m_Over;
    }
    void RestartPacing() { m_NextDue = std::chrono::steady_clock::now(); }
    // The controller's frame observer: the frame of this turn has run.
    void FrameRan() { m_FrameRan = true; }
    const GLCapture& Capture() const { return m_Capture; }
    bool RawFrameMatches() const { return m_RawFrameMatches; }
    // The engine thread's own processor time in steps so far (the rasteriser's threads apart).
    double ThreadSeconds() const { return m_ThreadSeconds.load(std::memory_order_acquire); }
    // Engine thread, before the check: the framebuffer the shell presents.
    void SetScreenFramebuffer(GLuint framebuffer) { m_ScreenFramebuffer = framebuffer; }

    uint64_t WaitForNextRefresh() override
    {
        // A turn without a frame (below 60 frames a second the display link
        // skips refreshes) goes on to the next refresh at once.
        if (m_InFrame && !m_FrameRan)
            return appkit::HeadlessBackend::WaitForNextRefresh();
        if (m_InFrame)
            FinishStep();
        for (;;)
        {
            const Step step = TakeStep();
            if (step == Step::kQuit)
            {
                appkit::RunLoop::Main().Stop();
                FinishStep();
                return appkit::HeadlessBackend::WaitForNextRefresh();
            }
            if (step == Step::kEngineFrame || step == Step::kCaptureFrame)
            {
                if (step == Step::kCaptureFrame)
                    BeginCapture();
                m_InFrame = true;
                m_FrameRan = false;
                return appkit::HeadlessBackend::WaitForNextRefresh();
            }
            if (step == Step::kCheckRawFrame)
                CheckRawFrame();
            else
                m_Capture.Replay();
            FinishStep();
        }
    }

private:
    Step TakeStep()
    {
        std::unique_lock<std::mutex> lock(m_Mutex);
        m_Changed.wait(lock, [this] { return m_Requested; });
        const Step step = m_Step;
        const bool paced = m_Paced;
        lock.unlock();
        m_StepStart = ThreadClock();
        if (paced)
        {
            m_NextDue += std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                std::chrono::duration<double>(1.0 / kRefreshRate));
            std::this_thread::sleep_until(m_NextDue);
        }
        return step;
    }

    static double ThreadClock()
    {
        timespec now{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
        return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
    }

    void FinishStep()
    {
        glFinish();
        m_ThreadSeconds.store(m_ThreadSeconds.load(std::memory_order_relaxed) + ThreadClock() - m_StepStart,
                              std::memory_order_release);
        if (m_Capturing)
        {
            m_Capture.End(Table());
            m_Capturing = false;
            m_CapturedTurnScreen = ReadScreen();
        }
        m_InFrame = false;
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Requested = false;
        m_Changed.notify_all();
    }

    void BeginCapture()
    {
        // Calls the device makes before the frame's rendering (the queued
        // work of the turn) belong to the frame as well.
        m_Capture.Begin(Table());
        m_Capturing = true;
    }

    // The engine presents a frame at the start of the next one, so the
    // screen shows a frame once the frame after it has run. Over a magenta
    // screen and render target, the second of two raw frames must show what
    // the engine's frame left there, and what the screen showed after the
    // captured turn.
    void CheckRawFrame()
    {
        while (glGetError() != GL_NO_ERROR)
        {
        }
        m_Capture.Replay();
        const std::vector<uint8_t> engineFrame = ReadScreen();
        GLint target = 0;
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &target);
        ClearToMagenta(m_ScreenFramebuffer);
        ClearToMagenta(GLuint(target));
        m_Capture.Replay();
        m_Capture.Replay();
        const std::vector<uint8_t> rawFrame = ReadScreen();
        m_RawFrameMatches =
            glGetError() == GL_NO_ERROR && rawFrame == engineFrame && rawFrame == m_CapturedTurnScreen;
    }

    std::vector<uint8_t> ReadScreen() const
    {
        std::vector<uint8_t> pixels(size_t(kScreenSize) * kScreenSize * 4);
        GLint bound = 0;
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
        glBindFramebuffer(GL_FRAMEBUFFER, m_ScreenFramebuffer);
        glReadPixels(0, 0, kScreenSize, kScreenSize, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        glBindFramebuffer(GL_FRAMEBUFFER, GLuint(bound));
        return pixels;
    }

    // Every state the clear reads is put back after.
    static void ClearToMagenta(GLuint framebuffer)
    {
        GLint bound = 0;
        GLfloat colour[4];
        GLboolean mask[4];
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
        glGetFloatv(GL_COLOR_CLEAR_VALUE, colour);
        glGetBooleanv(GL_COLOR_WRITEMASK, mask);
        const GLboolean scissor = glIsEnabled(GL_SCISSOR_TEST);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glDisable(GL_SCISSOR_TEST);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glClearColor(1.0f, 0.0f, 1.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        glClearColor(colour[0], colour[1], colour[2], colour[3]);
        glColorMask(mask[0], mask[1], mask[2], mask[3]);
        if (scissor)
            glEnable(GL_SCISSOR_TEST);
        glBindFramebuffer(GL_FRAMEBUFFER, GLuint(bound));
    }

    static GLEntryPoints& Table() { return static_cast<GfxDeviceGLES&>(GetGfxDevice()).GetWrapper().gl; }

    std::mutex m_Mutex;
    std::condition_variable m_Changed;
    Step m_Step = Step::kEngineFrame;
    bool m_Paced = false;
    bool m_Requested = false;
    bool m_Over = false;
    bool m_InFrame = false;
    bool m_FrameRan = false;
    bool m_Capturing = false;
    GLuint m_ScreenFramebuffer = 0;
    bool m_RawFrameMatches = false;
    double m_StepStart = 0.0;
    std::atomic<double> m_ThreadSeconds{0.0};
    std::vector<uint8_t> m_CapturedTurnScreen; // the samples hold still, so it shows the same frame
    std::chrono::steady_clock::time_point m_NextDue;
    GLCapture m_Capture;
};

// The shell's present calls these by name.
bool DefineDirectCalls();
const bool s_DirectCallsDefined = DefineDirectCalls();

int s_ChosenAPI = 0;
int SelectChosenAPI(int maxCount, int* out)
{
    if (maxCount < 1)
        return 0;
    out[0] = s_ChosenAPI;
    return 1;
}

// The cubes' manifest: `count` cubes in a square grid at 40 units, filling
// the camera's view, each a quarter of its cell, lit by the built-in diffuse
// shader; with `shadows`, under a sun whose four cascades take every cube.
std::string CubesManifest(int count, bool shadows)
{
    const int side = int(std::ceil(std::sqrt(double(count))));
    const float spacing = 40.0f / float(side);
    std::string text = shadows ? R"([graphics]
screenSpaceShadows = true
[quality]
m_CurrentQuality = 0
m_QualitySettings = [{ name = "Shadows", pixelLightCount = 2, shadows = 2, shadowDistance = 60.0, shadowCascades = 4, shadowProjection = 1, shadowResolution = 2 }]
)"
                               : "";
    text += R"([bundle]
identifier = "com.orvel.bench.cubes"
[[meshes]]
name = "Cube"
source = "cube.gltf"
[[materials]]
name = "Grey"
shader = "Legacy Shaders/Diffuse"
colors = { _Color = [0.7, 0.7, 0.7, 1.0] }
[[scenes]]
path = "Assets/Scenes/Cubes.scene"
renderSettings = { m_Fog = false, m_AmbientMode = 3, m_AmbientIntensity = 1.0, m_AmbientSkyColor = { r = 0.2, g = 0.2, b = 0.2, a = 1.0 } }
[[scenes.objects]]
name = "Camera"
components = [{ type = "Camera", fields = { "field of view" = 60.0, "near clip plane" = 0.3, "far clip plane" = 100.0, m_ClearFlags = 2, m_BackGroundColor = { r = 0.1, g = 0.1, b = 0.1, a = 1.0 } } }]
[[scenes.objects]]
name = "Sun"
rotation = [0.25, 0.25, -0.0669873, 0.9330127]
components = [{ type = "Light", fields = { m_Type = 1, m_Intensity = 1.0)" +
            std::string(shadows ? ", m_Shadows = { m_Type = 1, m_Strength = 1.0 }" : "") + R"( } }]
)";
    const std::string scale = std::to_string(spacing * 0.5f);
    for (int n = 0; n < count; ++n)
    {
        const float x = (float(n % side) + 0.5f) * spacing - 20.0f;
        const float y = (float(n / side) + 0.5f) * spacing - 20.0f;
        text += "[[scenes.objects]]\nname = \"Cube" + std::to_string(n) + "\"\nposition = [" +
                std::to_string(x) + ", " + std::to_string(y) + ", 40.0]\nscale = [" + scale + ", " + scale +
                ", " + scale +
                "]\ncomponents = [{ type = \"MeshFilter\", fields = { m_Mesh = \"Cube\" } }, "
                "{ type = \"MeshRenderer\", fields = { m_Materials = [\"Grey\"] } }]\n";
    }
    return text;
}

// The bundles built here, removed at exit.
class BuiltBundles
{
public:
    ~BuiltBundles()
    {
        if (!m_Folder.empty())
            std::filesystem::remove_all(m_Folder);
    }
    // The cubes' bundle of `count` cubes, built on first use; empty when the build failed.
    std::string Cubes(int count, bool shadows)
    {
        const std::string name = (shadows ? "ShadowCubes" : "Cubes") + std::to_string(count);
        const std::string bundle = Folder() + "/" + name;
        if (std::filesystem::exists(bundle + "/Info.txt"))
            return bundle;
        const std::string sources = Folder() + "/" + name + "-sources";
        std::filesystem::create_directories(sources);
        std::filesystem::copy_file(ORVEL_CUBE_MESH, sources + "/cube.gltf");
        std::ofstream(sources + "/Cubes.toml") << CubesManifest(count, shadows);
        const std::string command = std::string("'") + ORVEL_BUILD_TOOL + "' '" + sources + "/Cubes.toml' '" +
                                    bundle + "' --assembly-dir '" + ORVEL_SCRIPT_LIBRARY_DIR + "' >/dev/null";
        return std::system(command.c_str()) == 0 ? bundle : std::string();
    }

private:
    const std::string& Folder()
    {
        if (m_Folder.empty())
        {
            char pattern[] = "/tmp/orvel-frame-bench-XXXXXX";
            if (const char* made = mkdtemp(pattern))
                m_Folder = made;
        }
        return m_Folder;
    }

    std::string m_Folder;
};
BuiltBundles s_Bundles;

// The bundle a sample's frames come from: the build's own samples, and the cubes built here.
std::string BundleOf(const std::string& sample)
{
    if (sample.rfind("Cubes", 0) == 0)
        return s_Bundles.Cubes(std::stoi(sample.substr(5)), false);
    if (sample.rfind("ShadowCubes", 0) == 0)
        return s_Bundles.Cubes(std::stoi(sample.substr(11)), true);
    return std::string(ORVEL_DATA_DIR) + "/" + sample;
}

// The player's run of one bundle at one GL ES level on its own thread, warmed
// up and with one frame captured.
class SampleSession
{
public:
    SampleSession(const std::string& bundle, int level) : m_Backend(MakeConfig())
    {
        m_Thread = std::thread([this, bundle, level] { Main(bundle, level); });
        for (int i = 0; i < kWarmUpFrames; ++i)
            m_Backend.Run(Step::kEngineFrame, false);
        m_Backend.Run(Step::kCaptureFrame, false);
        m_Backend.Run(Step::kCheckRawFrame, false);
        m_Started = !m_Backend.Over();
    }
    ~SampleSession()
    {
        m_Backend.Run(Step::kQuit, false);
        m_Thread.join();
    }
    bool Started() const { return m_Started; }
    SteppedBackend& Backend() { return m_Backend; }

private:
    static appkit::HeadlessBackend::Config MakeConfig()
    {
        appkit::HeadlessBackend::Config config;
        config.screenSize = {float(kScreenSize), float(kScreenSize)};
        return config;
    }

    void Main(const std::string& bundle, int level)
    {
        setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
        setenv("ORVEL_BUNDLE_DIR", bundle.c_str(), 1);
        s_ChosenAPI = level;
        ShellEngine engine = EngineEntryPointsTable();
        engine.selectRenderingAPIs = &SelectChosenAPI;
        SetShellEngine(engine);
        OrvelAppController controller;
        controller.SetBundlePath(bundle);
        controller.SetFrameObserver(
            [this, &controller]
            {
                if (const OrvelDisplaySurfaceGLES* surface = controller.GetMainDisplaySurface())
                    m_Backend.SetScreenFramebuffer(surface->screenFramebuffer);
                m_Backend.FrameRan();
            });
        FILE* quiet = std::fopen("/dev/null", "w");
        ShellLogOptions options;
        options.stream = quiet;
        char name[] = "SampleFrameRawGLESBenchmark";
        char* argv[] = {name, nullptr};
        OrvelMain(1, argv, m_Backend, controller, options);
        SetShellEngine(EngineEntryPointsTable());
        std::fclose(quiet);
        m_Backend.EndRun();
    }

    SteppedBackend m_Backend;
    bool m_Started = false;
    std::thread m_Thread;
};

// One session at a time: the benchmarks of a sample and level run in a row.
std::unique_ptr<SampleSession> s_Session;
std::string s_SessionKey;

SampleSession* SessionFor(const std::string& sample, int level)
{
    const std::string key = sample + "/" + std::to_string(level);
    if (key != s_SessionKey)
    {
        s_Session.reset();
        s_SessionKey = key;
        const std::string bundle = BundleOf(sample);
        if (bundle.empty())
            return nullptr;
        s_Session = std::make_unique<SampleSession>(bundle, level);
    }
    return s_Session.get();
}

void SampleFrame(benchmark::State& state, const std::string& sample, int level, bool raw, bool paced)
{
    SampleSession* session = SessionFor(sample, level);
    if (session == nullptr)
    {
        state.SkipWithError("the bundle could not be built");
        return;
    }
    if (!session->Started())
    {
        state.SkipWithError("the player did not start");
        return;
    }
    SteppedBackend& backend = session->Backend();
    const GLCapture& capture = backend.Capture();
    if (!capture.Usable())
    {
        state.SkipWithError(("the frame cannot be replayed: " + capture.Unsupported()).c_str());
        return;
    }
    if (!backend.RawFrameMatches())
    {
        state.SkipWithError("the raw frame does not draw the captured frame's pixels");
        return;
    }
    // Every benchmark starts after an unmeasured frame of its own kind.
    const Step step = raw ? Step::kRawFrame : Step::kEngineFrame;
    backend.RestartPacing();
    backend.Run(step, paced);
    const double threadSecondsBefore = backend.ThreadSeconds();
    for (auto _ : state)
        backend.Run(step, paced);
    state.counters["thread_cpu_us"] =
        (backend.ThreadSeconds() - threadSecondsBefore) * 1e6 / double(state.iterations());
    state.counters["gl_calls"] = double(capture.CallCount());
    state.counters["draws"] = double(capture.DrawCount());
}

bool RegisterSampleFrames()
{
    const char* const samples[] = {"Lit", "Scene", "LitPrePass"};
    for (const char* sample : samples)
        for (int level : {2, 3})
            for (bool paced : {false, true})
                for (bool raw : {false, true})
                {
                    const std::string name = std::string("SampleFrame/") + sample + "/gles" +
                                             std::to_string(level) + (paced ? "/paced" : "/unpaced") +
                                             (raw ? "/raw" : "/engine");
                    benchmark::RegisterBenchmark(name.c_str(), [=](benchmark::State& state)
                                                 { SampleFrame(state, sample, level, raw, paced); })
                        ->MeasureProcessCPUTime()
                        ->UseRealTime()
                        ->Unit(benchmark::kMicrosecond);
                }
    for (const char* sample : {"Cubes1000", "Cubes10000"})
        for (int level : {2, 3})
            for (bool raw : {false, true})
            {
                const std::string name = std::string("SampleFrame/") + sample + "/gles" +
                                         std::to_string(level) + "/unpaced" + (raw ? "/raw" : "/engine");
                benchmark::RegisterBenchmark(name.c_str(), [=](benchmark::State& state)
                                             { SampleFrame(state, sample, level, raw, false); })
                    ->MeasureProcessCPUTime()
                    ->UseRealTime()
                    ->Unit(benchmark::kMicrosecond);
            }
    for (const char* sample : {"ShadowCubes1000", "ShadowCubes10000"})
        for (bool raw : {false, true})
        {
            const std::string name =
                std::string("SampleFrame/") + sample + "/gles3/unpaced" + (raw ? "/raw" : "/engine");
            benchmark::RegisterBenchmark(name.c_str(), [=](benchmark::State& state)
                                         { SampleFrame(state, sample, 3, raw, false); })
                ->MeasureProcessCPUTime()
                ->UseRealTime()
                ->Unit(benchmark::kMicrosecond);
        }
    return true;
}
const bool s_Registered = RegisterSampleFrames();
} // namespace

extern "C"
{
    GL_APICALL void GL_APIENTRY glBlitFramebuffer(GLint srcX0, GLint srcY0, GLint srcX1, GLint srcY1,
                                                  GLint dstX0, GLint dstY0, GLint dstX1, GLint dstY1,
                                                  GLbitfield mask, GLenum filter)
    {
        CaptureDirectCall<GLEntry::BlitFramebuffer, PFNGLBLITFRAMEBUFFERPROC>(
            "glBlitFramebuffer", srcX0, srcY0, srcX1, srcY1, dstX0, dstY0, dstX1, dstY1, mask, filter);
    }
    GL_APICALL void GL_APIENTRY glInvalidateFramebuffer(GLenum target, GLsizei count,
                                                        const GLenum* attachments)
    {
        CaptureDirectCall<GLEntry::InvalidateFramebuffer, PFNGLINVALIDATEFRAMEBUFFERPROC>(
            "glInvalidateFramebuffer", target, count, attachments);
    }
    GL_APICALL void GL_APIENTRY glBindRenderbuffer(GLenum target, GLuint renderbuffer)
    {
        CaptureDirectCall<GLEntry::BindRenderbuffer, PFNGLBINDRENDERBUFFERPROC>("glBindRenderbuffer", target,
                                                                                renderbuffer);
    }
    GL_APICALL void GL_APIENTRY glFlush()
    {
        CaptureDirectCall<GLEntry::Flush, PFNGLFLUSHPROC>("glFlush");
    }
    GL_APICALL GLenum GL_APIENTRY glGetError()
    {
        return CaptureDirectCall<GLEntry::GetError, PFNGLGETERRORPROC>("glGetError");
    }
}

namespace
{
bool DefineDirectCalls()
{
    void** definitions = benchmark_gl_capture::s_DirectDefinitions;
    definitions[size_t(GLEntry::BlitFramebuffer)] = reinterpret_cast<void*>(&glBlitFramebuffer);
    definitions[size_t(GLEntry::InvalidateFramebuffer)] = reinterpret_cast<void*>(&glInvalidateFramebuffer);
    definitions[size_t(GLEntry::BindRenderbuffer)] = reinterpret_cast<void*>(&glBindRenderbuffer);
    definitions[size_t(GLEntry::Flush)] = reinterpret_cast<void*>(&glFlush);
    definitions[size_t(GLEntry::GetError)] = reinterpret_cast<void*>(&glGetError);
    return true;
}
} // namespace

// As the player: the engine API and the analytics client built in, the bundle's script libraries
// loaded against them, the direct device (the call also links the device start-up in, which the
// player's own option does).
int main(int argc, char** argv)
{
    InstallEngineStartupTables();
    SetGfxDeviceThreadedStartup(false);
    const calvex::AssemblyEntry assemblies[] = {GetEngineAPIAssemblyEntry(),
                                                OrvelEngine::Analytics::GetAnalyticsAssemblyEntry()};
    calvex::SetAssemblyTable(assemblies, 2);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 2;
    benchmark::RunSpecifiedBenchmarks();
    s_Session.reset();
    benchmark::Shutdown();
    return 0;
}
