#pragma once

#include "Benchmarks/Support/BenchmarkGLScreen.h"
#include "Runtime/Core/Callbacks/InitializeAndCleanup.h"
#include "Runtime/Core/Logging/ConsolePrint.h"
#include "Runtime/Graphics/Device/ChannelAssigns.h"
#include "Runtime/Graphics/Device/GLES/GfxDeviceGLES.h"
#include "Runtime/Graphics/Device/GLES/GlslGpuProgramGLES.h"
#include "Runtime/Graphics/Device/GpuProgramSource.h"
#include "Runtime/Graphics/DeviceSupport/GraphicsCaps.h"

#include <cstdarg>
#include <cstring>
#include <memory>
#include <vector>

// The OpenGL ES device benchmarks' common scene: a level-2 device (or level
// 1, OpenGL ES 2, on an ES 2 context) on a
// stand-in screen, one GLSL program (position in, the built-in MVP) and a
// small clockwise indexed quad, three floats a vertex, moved per draw by
// BenchmarkWorldOf. CountBenchmarkGLCalls wraps every entry point of a table
// with counters, so a frame's calls can be counted outside the timing.

// The scene's program: position through the built-in MVP, one flat colour.
inline constexpr const char* kBenchmarkFlatProgram = R"(#version 300 es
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

// The same program for OpenGL ES 2.
inline constexpr const char* kBenchmarkFlatProgramES2 = R"(#version 100
#ifdef VERTEX
attribute vec4 in_POSITION0;
uniform highp mat4 glstate_matrix_mvp;
void main() { gl_Position = glstate_matrix_mvp * in_POSITION0; }
#endif
#ifdef FRAGMENT
precision mediump float;
void main() { gl_FragColor = vec4(1.0, 0.5, 0.25, 1.0); }
#endif
)";

// A small clockwise quad, three floats a vertex.
inline constexpr float kBenchmarkQuadVertices[] = {-0.1f, -0.1f, 0.0f, -0.1f, 0.1f,  0.0f,
                                                   0.1f,  0.1f,  0.0f, 0.1f,  -0.1f, 0.0f};
inline constexpr uint16_t kBenchmarkQuadIndices[] = {0, 1, 2, 0, 2, 3};

inline Matrix4x4f BenchmarkWorldOf(int32_t draw)
{
    Matrix4x4f world;
    world.SetIdentity();
    world.m_Data[12] = float(draw % 17) * 0.1f - 0.8f;
    world.m_Data[13] = float(draw % 13) * 0.1f - 0.6f;
    return world;
}

// Every GL call, and glBufferData apart, while a table is counting.
inline int64_t s_BenchmarkGLCalls = 0;
inline int64_t s_BenchmarkBufferDataCalls = 0;

template <GLEntry Entry, typename Function> struct BenchmarkCountingThunk;
template <GLEntry Entry, typename Result, typename... Arguments>
struct BenchmarkCountingThunk<Entry, Result (*)(Arguments...)>
{
    static inline Result (*original)(Arguments...) = nullptr;
    static Result Call(Arguments... arguments)
    {
        ++s_BenchmarkGLCalls;
        if constexpr (Entry == GLEntry::BufferData)
            ++s_BenchmarkBufferDataCalls;
        return original(arguments...);
    }
};

inline void CountBenchmarkGLCalls(GLEntryPoints& gl)
{
#define ORVEL_COUNT_ENTRY(entry, type)                                                                       \
    BenchmarkCountingThunk<GLEntry::entry, type>::original = gl.entry;                                       \
    if (gl.entry != nullptr)                                                                                 \
        gl.entry = &BenchmarkCountingThunk<GLEntry::entry, type>::Call;
    ORVEL_GL_ENTRY_POINTS(ORVEL_COUNT_ENTRY)
#undef ORVEL_COUNT_ENTRY
}

struct BenchmarkGLESDevice
{
    BenchmarkGLScreen screen;
    GraphicsCaps caps;
    std::unique_ptr<GfxDeviceGLES> device;
    GpuProgramCreationRecord record;
    std::unique_ptr<GlslGpuProgramGLES> program;
    GfxBuffer* vertices = nullptr;
    GfxBuffer* indices = nullptr;
    std::vector<uint8_t> values;

    explicit BenchmarkGLESDevice(const char* name) : record(name) {}

    // Starts the device at `level` on a size x size screen with the
    // program's GLSL text, its quad's vertices uploaded with `vertexUsage`.
    bool Start(int32_t size, const char* glsl, int32_t vertexUsage, int32_t level = 2)
    {
        if (!screen.Start(size, size, level == 1 ? 2 : 3))
            return false;
        ExecuteInitializations();
        SetConsolePrintHook(Quiet);
        device = std::make_unique<GfxDeviceGLES>(caps);
        const bool started = device->Init(level);
        SetConsolePrintHook(nullptr);
        if (!started)
            return false;
        screen.Show(*device);
        device->SetViewport({0, 0, size, size});
        device->SetViewMatrix(Matrix4x4f().SetIdentity());
        const GpuProgramSource source{glsl, std::strlen(glsl)};
        program = std::make_unique<GlslGpuProgramGLES>(device->GetWrapper(), source, record, nullptr);
        if (!program->IsSupported())
            return false;
        vertices = device->CreateVertexBuffer();
        indices = device->CreateIndexBuffer();
        device->UpdateBuffer(vertices, vertexUsage, 0, sizeof(kBenchmarkQuadVertices), kBenchmarkQuadVertices,
                             0);
        device->UpdateBuffer(indices, 0, 0, sizeof(kBenchmarkQuadIndices), kBenchmarkQuadIndices, 0);
        return true;
    }

    // Binds the program with this frame's built-in values.
    void BindProgram()
    {
        values.clear();
        record.GetParams()->PrepareValues(nullptr, nullptr, device->GetBuiltinParamValues(), values, 0,
                                          nullptr, nullptr);
        GpuProgram* programs[kShaderStageCount] = {nullptr, program.get()};
        const GpuProgramParameters* params[kShaderStageCount] = {nullptr, record.GetParams()};
        const uint8_t* buffers[kShaderStageCount] = {nullptr, values.data()};
        device->SetShadersThreadable(programs, params, buffers);
    }

    ~BenchmarkGLESDevice()
    {
        if (device == nullptr)
            return;
        device->DeleteBuffer(vertices);
        device->DeleteBuffer(indices);
        program.reset();
        device.reset();
    }

private:
    static int Quiet(int32_t, const char*, va_list) { return 0; }
};
