// One frame of 1,000 draws of a small indexed mesh with one GLSL program,
// the world matrix changing before every draw: through the OpenGL ES
// device (SetWorldMatrix and DrawBuffers) against a raw loop of
// glUniformMatrix4fv and glDrawElements with everything else bound once,
// on Mesa's software rasteriser, each frame ended by glFinish.
// "time_per_draw" is the frame's wall time over its draws; "gl_calls_per_draw"
// counts the GL calls of one frame's draw loop (the device's counted
// through its entry-point table, in a frame outside the timing). The ES2
// pair is the same on an OpenGL ES 2 context, the device at level 1 and the
// program in GLSL ES 1.00.
#include "Benchmarks/Support/BenchmarkGLESDevice.h"

#include <GLES3/gl3.h>
#include <benchmark/benchmark.h>

namespace
{
constexpr int32_t kSize = 64;
constexpr int32_t kDraws = 1000;

// The frame time over its draws, formatted as a time.
benchmark::Counter TimePerDraw(const benchmark::State& state)
{
    return benchmark::Counter(double(state.iterations()) * kDraws,
                              benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

struct DeviceScene : BenchmarkGLESDevice
{
    int64_t drawLoopCalls = 0;

    DeviceScene() : BenchmarkGLESDevice("Bench/Draw") {}

    void Frame()
    {
        VertexChannelsLayout layout;
        layout.channels[0] = {0, 0, 0, 3};
        VertexDeclaration* declaration = device->GetVertexDeclaration(layout);
        const GfxVertexStream stream{vertices, 12};
        const DrawBuffersRange range{0, 0, 6, 0, 0, 4, 1};
        device->BeginFrame();
        device->Clear(kGfxClearColor, ColorRGBAf(0, 0, 0, 1), 1.0f, 0);
        BindProgram();
        const int64_t before = s_BenchmarkGLCalls;
        for (int32_t draw = 0; draw < kDraws; ++draw)
        {
            device->SetWorldMatrix(BenchmarkWorldOf(draw));
            device->DrawBuffers(indices, &stream, 1, &range, 1, declaration, record.GetChannelAssigns());
        }
        drawLoopCalls = s_BenchmarkGLCalls - before;
        device->EndFrame();
        glFinish();
    }
};

void DeviceDrawsChangingWorld(benchmark::State& state, int32_t level)
{
    DeviceScene scene;
    if (!scene.Start(kSize, level == 1 ? kBenchmarkFlatProgramES2 : kBenchmarkFlatProgram, 0, level))
    {
        state.SkipWithError("no OpenGL ES device or program");
        return;
    }
    for (auto _ : state)
        scene.Frame();
    state.counters["time_per_draw"] = TimePerDraw(state);
    // Count one more frame's draw-loop calls, outside the timing.
    const GLEntryPoints original = scene.device->GetWrapper().gl;
    CountBenchmarkGLCalls(scene.device->GetWrapper().gl);
    scene.Frame();
    scene.device->GetWrapper().gl = original;
    state.counters["gl_calls_per_draw"] = double(scene.drawLoopCalls) / kDraws;
}

void BM_DeviceDrawsChangingWorld(benchmark::State& state)
{
    DeviceDrawsChangingWorld(state, 2);
}
BENCHMARK(BM_DeviceDrawsChangingWorld)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_DeviceDrawsChangingWorldES2(benchmark::State& state)
{
    DeviceDrawsChangingWorld(state, 1);
}
BENCHMARK(BM_DeviceDrawsChangingWorldES2)->Unit(benchmark::kMillisecond)->UseRealTime();

GLuint Compile(GLenum stage, const char* text)
{
    const GLuint shader = glCreateShader(stage);
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    return shader;
}

void RawDrawsChangingWorld(benchmark::State& state, bool es2)
{
    BenchmarkGLScreen screen;
    if (!screen.Start(kSize, kSize, es2 ? 2 : 3))
    {
        state.SkipWithError("no OpenGL ES context");
        return;
    }
    const GLuint program = glCreateProgram();
    const GLuint vertex =
        Compile(GL_VERTEX_SHADER, es2 ? "#version 100\nattribute vec4 p;\nuniform mat4 mvp;\n"
                                        "void main() { gl_Position = mvp * p; }\n"
                                      : "#version 300 es\nin vec4 p;\nuniform mat4 mvp;\n"
                                        "void main() { gl_Position = mvp * p; }\n");
    const GLuint fragment =
        Compile(GL_FRAGMENT_SHADER, es2 ? "#version 100\nprecision mediump float;\n"
                                          "void main() { gl_FragColor = vec4(1.0, 0.5, 0.25, 1.0); }\n"
                                        : "#version 300 es\nprecision mediump float;\n"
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
    glBufferData(GL_ARRAY_BUFFER, sizeof(kBenchmarkQuadVertices), kBenchmarkQuadVertices, GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[1]);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, sizeof(kBenchmarkQuadIndices), kBenchmarkQuadIndices,
                 GL_STATIC_DRAW);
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
            const Matrix4x4f world = BenchmarkWorldOf(draw);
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

void BM_RawDrawsChangingWorld(benchmark::State& state)
{
    RawDrawsChangingWorld(state, false);
}
BENCHMARK(BM_RawDrawsChangingWorld)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RawDrawsChangingWorldES2(benchmark::State& state)
{
    RawDrawsChangingWorld(state, true);
}
BENCHMARK(BM_RawDrawsChangingWorldES2)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace
