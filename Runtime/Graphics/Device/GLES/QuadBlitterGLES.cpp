/*
 * Draws a texture over the viewport with one triangle and a small program generated for the
 * context's level. Build compiles the program and creates the buffers and state objects; Draw does
 * nothing until that has succeeded. DrawFull and DrawRect only work out the texture coordinates,
 * and DrawRect also swaps the viewport and scissor around the draw. The blend, depth, stencil and
 * raster states, the program and texture unit 0 stay as Draw set them, so a caller that needs
 * other values sets them again afterwards.
 */
#include "Runtime/Graphics/Device/GLES/QuadBlitterGLES.h"

#include "Runtime/Core/Logging/LogString.h"
#include "Runtime/Core/Utilities/Format.h"
#include "Runtime/Graphics/Device/GLES/GfxDeviceGLES.h"
#include "Runtime/Graphics/Device/GLES/RenderSurfaceGLES.h"

#include <string>

namespace
{
constexpr int32_t kStageVertex = 0;
constexpr int32_t kStageFragment = 4;
constexpr int32_t kArrayBufferTarget = 1;
constexpr int32_t kElementArrayBufferTarget = 0;
constexpr int32_t kTopologyTriangles = 0;
constexpr int32_t kVertexFormatFloat = 0;
constexpr int32_t kDimension2D = 2;

// One triangle over the clip square, (x, y, u, v): the part inside it has
// texture coordinates 0 to 1.
const float kVertices[12] = {-1.0f, 3.0f, 0.0f, 2.0f, -1.0f, -1.0f, 0.0f, 0.0f, 3.0f, -1.0f, 2.0f, 0.0f};
const uint16_t kIndices[3] = {0, 1, 2};

// Both define sets give the shared sources the same macro names: level 1 maps them to the old
// attribute, varying and gl_FragColor forms, the other levels to in, out and a declared output.
const char* const kDefinesLevel1 = "#define ATTRIBUTE_IN attribute\n#define VARYING_IN varying\n"
                                   "#define VARYING_OUT varying\n#define DECLARE_FRAG_COLOR\n"
                                   "#define FRAG_COLOR gl_FragColor\n#define SAMPLE_TEXTURE_2D texture2D\n";
const char* const kDefines = "#define ATTRIBUTE_IN in\n#define VARYING_IN in\n#define VARYING_OUT out\n"
                             "#define DECLARE_FRAG_COLOR out vec4 fragColor;\n#define FRAG_COLOR fragColor\n"
                             "#define SAMPLE_TEXTURE_2D texture\n";
// The single attribute carries the position in xy and the texture coordinate in zw, matching the
// four floats of a row in kVertices. The two leading %s take the version line and the defines, in
// that order, because GLSL wants #version before other code.
const char* const kVertexSource =
    "%s\n%s\nprecision highp float;\nATTRIBUTE_IN vec4 vertex;\n"
    "uniform vec4 uvOffsetAndScale;\nVARYING_OUT vec2 texCoord;\nvoid main()\n{\n"
    "    gl_Position = vec4(vertex.xy, 0.0, 1.0);\n"
    "    texCoord = vertex.zw * uvOffsetAndScale.zw + uvOffsetAndScale.xy;\n}\n";
const char* const kFragmentSource =
    "%s\n%s\nprecision mediump float;\nVARYING_IN vec2 texCoord;\n"
    "DECLARE_FRAG_COLOR\nuniform sampler2D tex;\n%svoid main()\n{\n"
    "    vec4 c = SAMPLE_TEXTURE_2D(tex, texCoord);\n    FRAG_COLOR = %s;\n}\n";
// step picks the branch per channel: 0.002 lies below the threshold and gives 0.002 * 12.92 =
// 0.02584, while 1.0 takes the power curve and gives 1.055 - 0.055 = 1.0.
const char* const kLinearToSRGB =
    "vec3 LinearToSRGB(vec3 c)\n{\n    return mix(c * 12.92, pow(c, vec3(0.41666)) * "
    "1.055 - vec3(0.055), step(vec3(0.003130), c));\n}\n";

const char* VersionLine(int32_t level)
{
    if (level == 1)
        return "";
    return level >= 2 && level <= 4 ? "#version 300 es" : "#version 150";
}

const char* OutputExpression(int32_t alphaMode, bool sRGB)
{
    const bool keepAlpha = alphaMode == 1;
    if (sRGB)
        return keepAlpha ? "vec4(LinearToSRGB(c.rgb), c.a)" : "vec4(LinearToSRGB(c.rgb), 1.0)";
    return keepAlpha ? "c" : "vec4(c.rgb, 1.0)";
}
} // namespace

bool QuadBlitterGLES::BuildProgram(GLWrapperGLES& gl, int32_t alphaMode, bool sRGB)
{
    const int32_t level = gl.GetLevel();
    const char* version = VersionLine(level);
    const char* defines = level == 1 ? kDefinesLevel1 : kDefines;
    const std::string vertexSource = Format(kVertexSource, version, defines);
    const std::string fragmentSource = Format(kFragmentSource, version, defines, sRGB ? kLinearToSRGB : "",
                                              OutputExpression(alphaMode, sRGB));

    uint32_t vertex = gl.CreateShader(kStageVertex, vertexSource.c_str());
    uint32_t fragment = gl.CreateShader(kStageFragment, fragmentSource.c_str());
    // Both shaders are checked before either result is tested, so a broken vertex shader does not
    // keep the fragment shader from being checked.
    const bool vertexCompiled = gl.CheckShader(vertex);
    const bool fragmentCompiled = gl.CheckShader(fragment);
    if (!vertexCompiled || !fragmentCompiled)
    {
        gl.DeleteShader(vertex);
        gl.DeleteShader(fragment);
        return false;
    }
    uint32_t program = gl.CreateProgram(vertex, 0, 0, 0, fragment);
    // An attribute location takes effect at link time, so it is bound before LinkProgram; Draw
    // feeds its vertices to location 0.
    gl.gl.BindAttribLocation(program, 0, "vertex");
    gl.LinkProgram(program);
    // The linked program no longer needs the shader objects, so they go whether or not the link
    // worked.
    gl.DeleteShader(vertex);
    gl.DeleteShader(fragment);
    // A failed link leaves the all-bits-set name, which is no program here.
    if (!gl.CheckProgram(program))
        return false;
    // The members are set only after a successful link, so on failure m_Program stays 0 and
    // IsBuilt is false.
    m_Program = program;
    m_TextureLocation = gl.gl.GetUniformLocation(program, "tex");
    m_UVLocation = gl.gl.GetUniformLocation(program, "uvOffsetAndScale");
    return true;
}

bool QuadBlitterGLES::Build(GfxDeviceGLES& device, int32_t alphaMode, bool sRGB)
{
    // A failed build is not repeated: the same sources would fail again and
    // log again on every frame.
    if (m_Attempted)
        return IsBuilt();
    // Set before the work starts, so that a failed attempt counts too; only Release clears it.
    m_Attempted = true;
    GLWrapperGLES& gl = device.GetWrapper();
    if (!BuildProgram(gl, alphaMode, sRGB))
    {
        ORVEL_LOG_ERROR("The textured-quad blitter has no program: its shaders did not build.");
        return false;
    }
    m_VertexBuffer = gl.CreateBuffer(kArrayBufferTarget, sizeof(kVertices), kVertices, GL_STATIC_DRAW);
    m_IndexBuffer = gl.CreateBuffer(kElementArrayBufferTarget, sizeof(kIndices), kIndices, GL_STATIC_DRAW);

    GfxDepthState depth;
    depth.depthWrite = 0;
    depth.depthFunc = 0;
    GfxRasterState raster;
    raster.cullMode = 0;
    m_Depth = device.CreateDepthState(depth);
    m_Stencil = device.CreateStencilState(GfxStencilState());
    m_Blend = device.CreateBlendState(GfxBlendState());
    m_Raster = device.CreateRasterState(raster);
    return true;
}

void QuadBlitterGLES::Draw(GfxDeviceGLES& device, TextureID texture, const float uv[4])
{
    if (!IsBuilt())
        return;
    GLWrapperGLES& gl = device.GetWrapper();
    // The program has to be current before the uniforms are set, since glUniform calls write into
    // the program in use.
    gl.UseProgram(m_Program);
    gl.SetVertexAttribute(0, m_VertexBuffer, 0, 4, kVertexFormatFloat, 0, 0);
    gl.BindElementArrayBuffer(m_IndexBuffer);
    device.GetState().textureUnits.SetTextureOnUnit(gl, GLTextureForID(texture), kDimension2D, 0,
                                                    TextureUnitsGLES::kNoSampler);
    // The sampler reads unit 0, the unit the texture was just put on.
    gl.gl.Uniform1i(m_TextureLocation, 0);
    gl.gl.Uniform4fv(m_UVLocation, 1, uv);
    device.SetBlendState(m_Blend);
    device.SetDepthState(m_Depth);
    device.SetStencilState(m_Stencil, 0);
    device.SetRasterState(m_Raster);
    gl.DrawElements(kTopologyTriangles, 0, 3, 0, 1);
    // Unbinds the index buffer so that it does not stay bound for later index buffer work.
    gl.BindElementArrayBuffer(0);
}

void QuadBlitterGLES::DrawFull(GfxDeviceGLES& device, TextureID texture)
{
    const float uv[4] = {0.0f, 0.0f, 1.0f, 1.0f};
    Draw(device, texture, uv);
}

void QuadBlitterGLES::DrawRect(GfxDeviceGLES& device, int32_t textureWidth, int32_t textureHeight,
                               TextureID texture, const GfxRect& source, const GfxRect& destination)
{
    // The sizes are divisors below, so an empty texture draws nothing.
    if (textureWidth <= 0 || textureHeight <= 0)
        return;
    const float width = static_cast<float>(textureWidth);
    const float height = static_cast<float>(textureHeight);
    // For a 256x128 texture and the source (64, 32, 128, 64) this gives the offset (0.25, 0.25)
    // and the scale (0.5, 0.5), so the coordinates run from 0.25 to 0.75 on both axes.
    const float uv[4] = {static_cast<float>(source.x) / width, static_cast<float>(source.y) / height,
                         static_cast<float>(source.width) / width,
                         static_cast<float>(source.height) / height};
    // Read before anything changes, because the calls below overwrite the device's viewport and
    // scissor.
    const bool scissored = device.IsScissorEnabled();
    const GfxRect scissor = device.GetScissorRect();
    const GfxRect viewport = device.GetViewport();
    device.SetViewport(destination);
    device.DisableScissor();
    Draw(device, texture, uv);
    device.SetViewport(viewport);
    // The scissor is set again only if it was on, so a disabled one stays disabled.
    if (scissored)
        device.SetScissorRect(scissor);
}

void QuadBlitterGLES::Release(GLWrapperGLES& gl)
{
    gl.DeleteProgram(m_Program);
    gl.DeleteBuffer(m_VertexBuffer);
    gl.DeleteBuffer(m_IndexBuffer);
    m_Program = 0;
    m_VertexBuffer = 0;
    m_IndexBuffer = 0;
    m_TextureLocation = -1;
    m_UVLocation = -1;
    // The state objects came from the device; only the pointers are dropped here.
    m_Depth = nullptr;
    m_Stencil = nullptr;
    m_Blend = nullptr;
    m_Raster = nullptr;
    m_Attempted = false;
}
