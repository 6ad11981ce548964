// One frame of 1,000 draws of a small indexed mesh with one GLSL program,
// the world matrix changing before every draw: through the OpenGL ES
// device (SetWorldMatrix and DrawBuffers) against a raw loop of
// glUniformMatrix4fv and glDrawElements with everything else bound once,
// on Mesa's software rasteriser, each frame ended by glFinish.
// "time_per_draw" is the frame's wall time over its draws; "gl_calls_per_draw"
// counts the GL calls of one frame's draw loop (the device's counted
// through its entry-point table, in a frame outside the timing).
#include "Benchmarks/Support/BenchmarkGLScreen.h"
#include "Platform/AppKitLinux/GLESContext.h"
#include "Platform/AppKitLinux/GLESLayerStorage.h"
#include "Runtime/Core/Callbacks/InitializeAndCleanup.h"
#include "Runtime/Core/Logging/ConsolePrint.h"
#include "Runtime/Graphics/Device/ChannelAssigns.h"
#include "Runtime/Graphics/Device/GLES/DisplaySurfacesGLES.h"
#include "Runtime/Graphics/Device/GLES/GfxDeviceGLES.h"
#include "Runtime/Graphics/Device/GLES/GlslGpuProgramGLES.h"
#include "Runtime/Graphics/Device/GpuProgramSource.h"
#include "Runtime/Platform/iOS/ShellCallbacks.h"
#include "Runtime/Shaders/GraphicsCaps.h"

#include <GLES3/gl3.h>
#include <benchmark/benchmark.h>

#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace
{
constexpr int32_t kSize = 64;
constexpr int32_t kDraws = 1000;

int Quiet(int32_t, const char*, va_list)
{
    return 0;
}

const char* const kProgram = R"(#version 300 es
#ifdef VERTEX
in vec4 in_POSITION0;
uniform mat4 glstate_matrix_mvp;
void main() { gl_Position = glstate_matrix_mvp * in_POSITION0; }
#endif
#ifdef FRAGMENT
precision mediump float;
out vec4 fragColor;
void main() { fragColor = vec4(1.0, 0.5, 0.25, 1.0); }
#endif
)";

// A small clockwise quad, three floats a vertex.
const float kVertices[] = {-0.1f, -0.1f, 0.0f, -0.1f, 0.1f, 0.0f, 0.1f, 0.1f, 0.0f, 0.1f, -0.1f, 0.0f};
const uint16_t kIndices[] = {0, 1, 2, 0, 2, 3};

Matrix4x4f WorldOf(int32_t draw)
{
    Matrix4x4f world;
    world.SetIdentity();
    world.m_Data[12] = float(draw % 17) * 0.1f - 0.8f;
    world.m_Data[13] = float(draw % 13) * 0.1f - 0.6f;
    return world;
}

// The frame time over its draws, formatted as a time.
benchmark::Counter TimePerDraw(const benchmark::State& state)
{
    return benchmark::Counter(double(state.iterations()) * kDraws,
                              benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// Wraps every entry point with a counter, so one frame's calls can be counted.
int64_t s_GLCalls = 0;
template <GLEntry Entry, typename Function> struct CountingThunk;
template <GLEntry Entry, typename Result, typename... Arguments>
struct CountingThunk<Entry, Result (*)(Arguments...)>
{
    static inline Result (*original)(Arguments...) = nullptr;
    static Result Call(Arguments... arguments)
    {
        ++s_GLCalls;
        return original(arguments...);
    }
};

void CountCalls(GLEntryPoints& gl)
{
#define ORVEL_COUNT_ENTRY(entry, type)                                                                       \
    CountingThunk<GLEntry::entry, type>::original = gl.entry;                                                \
    if (gl.entry != nullptr)                                                                                 \
        gl.entry = &CountingThunk<GLEntry::entry, type>::Call;
    ORVEL_GL_ENTRY_POINTS(ORVEL_COUNT_ENTRY)
#undef ORVEL_COUNT_ENTRY
}

struct DeviceScene
{
    BenchmarkGLScreen screen;
    GraphicsCaps caps;
    std::unique_ptr<GfxDeviceGLES> device;
    GpuProgramCreationRecord record{"Bench/Draw"};
    std::unique_ptr<GlslGpuProgramGLES> program;
    GfxBuffer* vertices = nullptr;
    GfxBuffer* indices = nullptr;
    std::vector<uint8_t> values;
    int64_t drawLoopCalls = 0;

    bool Start()
    {
        if (!screen.Start(kSize, kSize))
            return false;
        ExecuteInitializations();
        SetConsolePrintHook(Quiet);
        device = std::make_unique<GfxDeviceGLES>(caps);
        const bool started = device->Init(2);
        SetConsolePrintHook(nullptr);
        if (!started)
            return false;
        screen.Show(*device);
        device->SetViewport({0, 0, kSize, kSize});
        device->SetViewMatrix(Matrix4x4f().SetIdentity());
        const GpuProgramSource source{kProgram, std::strlen(kProgram)};
        program = std::make_unique<GlslGpuProgramGLES>(device->GetWrapper(), source, record, nullptr);
        if (!program->IsSupported())
            return false;
        vertices = device->CreateVertexBuffer();
        indices = device->CreateIndexBuffer();
        device->UpdateBuffer(vertices, 0, 0, sizeof(kVertices), kVertices, 0);
        device->UpdateBuffer(indices, 0, 0, sizeof(kIndices), kIndices, 0);
        return true;
    }

    void Frame()
    {
        VertexChannelsLayout layout;
        layout.channels[0] = {0, 0, 0, 3};
        VertexDeclaration* declaration = device->GetVertexDeclaration(layout);
        const GfxVertexStream stream{vertices, 12};
        const DrawBuffersRange range{0, 0, 6, 0, 0, 4, 1};
        device->BeginFrame();
        device->Clear(kGfxClearColor, ColorRGBAf(0, 0, 0, 1), 1.0f, 0);
        values.clear();
        record.GetParams()->PrepareValues(nullptr, nullptr, device->GetBuiltinParamValues(), values, 0,
                                          nullptr, nullptr);
        GpuProgram* programs[kShaderStageCount] = {nullptr, program.get()};
        const GpuProgramParameters* params[kShaderStageCount] = {nullptr, record.GetParams()};
        const uint8_t* buffers[kShaderStageCount] = {nullptr, values.data()};
        device->SetShadersThreadable(programs, params, buffers);
        const int64_t before = s_GLCalls;
        for (int32_t draw = 0; draw < kDraws; ++draw)
        {
            device->SetWorldMatrix(WorldOf(draw));
            device->DrawBuffers(indices, &stream, 1, &range, 1, declaration, record.GetChannelAssigns());
        }
        drawLoopCalls = s_GLCalls - before;
        device->EndFrame();
        glFinish();
    }

    ~DeviceScene()
    {
        if (device == nullptr)
            return;
        device->DeleteBuffer(vertices);
        device->DeleteBuffer(indices);
        program.reset();
        device.reset();
    }
};

void BM_DeviceDrawsChangingWorld(benchmark::State& state)
{
    DeviceScene scene;
    if (!scene.Start())
    {
        state.SkipWithError("no OpenGL ES device or program");
        return;
    }
    for (auto _ : state)
        scene.Frame();
    state.counters["time_per_draw"] = TimePerDraw(state);
    // Count one more frame's draw-loop calls, outside the timing.
    const GLEntryPoints original = scene.device->GetWrapper().gl;
    CountCalls(scene.device->GetWrapper().gl);
    scene.Frame();
    scene.device->GetWrapper().gl = original;
    state.counters["gl_calls_per_draw"] = double(scene.drawLoopCalls) / kDraws;
}
BENCHMARK(BM_DeviceDrawsChangingWorld)->Unit(benchmark::kMillisecond)->UseRealTime();

GLuint Compile(GLenum stage, const char* text)
{
    const GLuint shader = glCreateShader(stage);
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    return shader;
}

void BM_RawDrawsChangingWorld(benchmark::State& state)
{
    BenchmarkGLScreen screen;
    if (!screen.Start(kSize, kSize))
    {
        state.SkipWithError("no OpenGL ES context");
        return;
    }
    const GLuint program = glCreateProgram();
    const GLuint vertex = Compile(GL_VERTEX_SHADER, "#version 300 es\nin vec4 p;\nuniform mat4 mvp;\n"
                                                    "void main() { gl_Position = mvp * p; }\n");
    const GLuint fragment =
        Compile(GL_FRAGMENT_SHADER, "#version 300 es\nprecision mediump float;\n"
                                    "out vec4 c;\nvoid main() { c = vec4(1.0, 0.5, 0.25, 1.0); }\n");
    glAttachShader(program, vertex);
    glAttachShader(program, fragment);
    glBindAttribLocation(program, 0, "p");
    glLinkProgram(program);
    glUseProgram(program);
    const GLint mvp = glGetUniformLocation(program, "mvp");
    GLuint buffers[2] = {};
    glGenBuffers(2, buffers);
    glBindBuffer(GL_ARRAY_BUFFER, buffers[0]);
    glBufferData(GL_ARRAY_BUFFER, sizeof(kVertices), kVertices, GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[1]);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, sizeof(kIndices), kIndices, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 12, nullptr);
    glBindFramebuffer(GL_FRAMEBUFFER, screen.framebuffer);
    glViewport(0, 0, kSize, kSize);
    glFrontFace(GL_CW);
    glEnable(GL_CULL_FACE);
    glClearColor(0, 0, 0, 1);
    for (auto _ : state)
    {
        glClear(GL_COLOR_BUFFER_BIT);
        for (int32_t draw = 0; draw < kDraws; ++draw)
        {
            const Matrix4x4f world = WorldOf(draw);
            glUniformMatrix4fv(mvp, 1, GL_FALSE, world.m_Data);
            glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_SHORT, nullptr);
        }
        glFinish();
    }
    state.counters["time_per_draw"] = TimePerDraw(state);
    state.counters["gl_calls_per_draw"] = 2.0;
    glDeleteBuffers(2, buffers);
    glDeleteProgram(program);
    glDeleteShader(vertex);
    glDeleteShader(fragment);
}
BENCHMARK(BM_RawDrawsChangingWorld)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace
