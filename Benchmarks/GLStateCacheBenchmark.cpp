// A pass change that sets the same blend, depth, stencil and raster state
// again: through the GL state cache (no GL call expected) against the raw
// glEnable/glBlendFuncSeparate sequence it replaces, on Mesa's software
// rasteriser. "gl_calls" counts the GL calls of one pass change.
#include "Platform/AppKitLinux/GLESContext.h"
#include "Runtime/Graphics/Device/GLES/GLWrapperGLES.h"
#include "Runtime/Graphics/DeviceSupport/GraphicsCaps.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

namespace
{
// Compares re-applying an unchanged render state through GLWrapperGLES with making the GL calls
// straight through its entry-point table. Context starts a GL ES context and a wrapper, then swaps
// six table entries for functions that add to s_Calls and forward to the saved pointers. Both
// benchmarks start their own Context, zero s_Calls before timing and report a count per iteration.
// The saved pointers are null until Start fills them, so no counting function may run before it.
int64_t s_Calls = 0;
PFNGLENABLEPROC s_Enable;
PFNGLDISABLEPROC s_Disable;
PFNGLSTENCILFUNCSEPARATEPROC s_StencilFunc;
PFNGLSTENCILOPSEPARATEPROC s_StencilOp;
PFNGLSTENCILMASKPROC s_StencilMask;
PFNGLCULLFACEPROC s_CullFace;

void CountEnable(GLenum cap)
{
    ++s_Calls;
    s_Enable(cap);
}
void CountDisable(GLenum cap)
{
    ++s_Calls;
    s_Disable(cap);
}
void CountStencilFunc(GLenum face, GLenum func, GLint ref, GLuint mask)
{
    ++s_Calls;
    s_StencilFunc(face, func, ref, mask);
}
void CountStencilOp(GLenum face, GLenum fail, GLenum depthFail, GLenum pass)
{
    ++s_Calls;
    s_StencilOp(face, fail, depthFail, pass);
}
void CountStencilMask(GLuint mask)
{
    ++s_Calls;
    s_StencilMask(mask);
}
void CountCullFace(GLenum mode)
{
    ++s_Calls;
    s_CullFace(mode);
}

// Owns what one benchmark run needs. Members are destroyed in reverse order, so the wrapper goes
// before the GL context it was started on.
struct Context
{
    GraphicsCaps caps;
    std::unique_ptr<appkit::GLESContext> context;
    std::unique_ptr<GLWrapperGLES> wrapper;
    uint32_t vertexArray = 0;

    bool Start()
    {
        // Mesa picks its driver while the context is being created, so the variable has to be set
        // first; the last argument overwrites a value already in the environment.
        setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
        appkit::GLESStatus status = appkit::GLESStatus::Ok;
        context = appkit::GLESContext::Create(3, nullptr, status);
        if (context == nullptr || context->MakeCurrent() != appkit::GLESStatus::Ok)
            return false;
        wrapper = std::make_unique<GLWrapperGLES>(caps);
        if (!wrapper->Init(4))
            return false;
        // Runs while the table still holds the real functions, so GL calls made here bypass the
        // counters.
        wrapper->InvalidateGLState(0, vertexArray);
        GLEntryPoints& gl = wrapper->gl;
        // Save first, replace second: read after the swap, s_Enable would hold CountEnable, which
        // would then call itself without end.
        s_Enable = gl.Enable;
        s_Disable = gl.Disable;
        s_StencilFunc = gl.StencilFuncSeparate;
        s_StencilOp = gl.StencilOpSeparate;
        s_StencilMask = gl.StencilMask;
        s_CullFace = gl.CullFace;
        gl.Enable = CountEnable;
        gl.Disable = CountDisable;
        gl.StencilFuncSeparate = CountStencilFunc;
        gl.StencilOpSeparate = CountStencilOp;
        gl.StencilMask = CountStencilMask;
        gl.CullFace = CountCullFace;
        return true;
    }
};

// The same test as the raw loop makes: GL_EQUAL with 0xFF masks and GL_KEEP for each outcome,
// front and back. The reference value 1 is passed separately to SetStencilState.
const GLStencilRecord kStencil{true,    0xFF,     0xFF,    GL_EQUAL, GL_KEEP, GL_KEEP,
                               GL_KEEP, GL_EQUAL, GL_KEEP, GL_KEEP,  GL_KEEP};

void PassChangeThroughCache(GLWrapperGLES& gl)
{
    gl.Enable(kGLCapBlend);
    gl.Enable(kGLCapDepthTest);
    gl.Disable(kGLCapScissorTest);
    gl.Disable(kGLCapPolygonOffsetFill);
    gl.SetStencilState(&kStencil, 1);
    gl.SetCullMode(2);
}

void BM_PassChangeThroughStateCache(benchmark::State& state)
{
    Context context;
    if (!context.Start())
    {
        state.SkipWithError("no OpenGL ES context");
        return;
    }
    GLWrapperGLES& gl = *context.wrapper;
    PassChangeThroughCache(gl); // the state the following passes repeat
    s_Calls = 0;
    for (auto _ : state)
        PassChangeThroughCache(gl);
    // Converted before dividing, so a fraction survives: 1 call in 4 iterations would give 0.25.
    state.counters["gl_calls"] = static_cast<double>(s_Calls) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_PassChangeThroughStateCache);

void BM_PassChangeRawGL(benchmark::State& state)
{
    Context context;
    if (!context.Start())
    {
        state.SkipWithError("no OpenGL ES context");
        return;
    }
    // Calling through the table skips the wrapper's state methods, so each call below reaches GL
    // even when the state is already set.
    GLEntryPoints& gl = context.wrapper->gl;
    s_Calls = 0;
    for (auto _ : state)
    {
        gl.Enable(GL_BLEND);
        gl.BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ZERO);
        gl.BlendEquationSeparate(GL_FUNC_ADD, GL_FUNC_ADD);
        gl.Enable(GL_DEPTH_TEST);
        gl.DepthFunc(GL_LEQUAL);
        gl.DepthMask(GL_TRUE);
        gl.Disable(GL_SCISSOR_TEST);
        gl.Disable(GL_POLYGON_OFFSET_FILL);
        gl.Enable(GL_STENCIL_TEST);
        gl.StencilFuncSeparate(GL_FRONT, GL_EQUAL, 1, 0xFF);
        gl.StencilOpSeparate(GL_FRONT, GL_KEEP, GL_KEEP, GL_KEEP);
        gl.StencilFuncSeparate(GL_BACK, GL_EQUAL, 1, 0xFF);
        gl.StencilOpSeparate(GL_BACK, GL_KEEP, GL_KEEP, GL_KEEP);
        gl.StencilMask(0xFF);
        gl.CullFace(GL_BACK);
        gl.Enable(GL_CULL_FACE);
        s_Calls += 5; // the blend and depth calls this benchmark does not wrap
    }
    state.counters["gl_calls"] = static_cast<double>(s_Calls) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_PassChangeRawGL);
} // namespace
