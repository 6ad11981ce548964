#include "Scripts/CharacterModel/Character/DebugLineDrawer.h"

#include "Scripts/EngineAPI/Rendering/GL.h"
#include "Scripts/EngineAPI/Rendering/Shader.h"

namespace Puppet
{
namespace
{
using OrvelEngine::GL;
using OrvelEngine::Vector3;

// Vertex colours over whatever is drawn, blended by their alpha, on the
// OpenGL ES devices and the Metal device.
constexpr const char* kLineShaderSource = R"(Shader "Hidden/CharacterModel/Lines" {
SubShader {
    Pass {
        ZTest Always ZWrite Off Cull Off Blend SrcAlpha OneMinusSrcAlpha
        Program "vp" {
            SubProgram "gles3 " { Bind "vertex" vertex Bind "color" color "#version 300 es
#ifdef VERTEX
in vec4 in_POSITION0;
in vec4 in_COLOR0;
uniform mat4 glstate_matrix_mvp;
out vec4 colour;
void main() { gl_Position = glstate_matrix_mvp * in_POSITION0; colour = in_COLOR0; }
#endif
#ifdef FRAGMENT
precision mediump float;
in vec4 colour;
out vec4 fragColor;
void main() { fragColor = colour; }
#endif
" }
            SubProgram "gles " { Bind "vertex" vertex Bind "color" color "#version 100
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec4 _glesColor;
uniform mat4 glstate_matrix_mvp;
varying vec4 colour;
void main() { gl_Position = glstate_matrix_mvp * _glesVertex; colour = _glesColor; }
#endif
#ifdef FRAGMENT
precision mediump float;
varying vec4 colour;
void main() { gl_FragColor = colour; }
#endif
" }
            SubProgram "metal " { Bind "vertex" ATTR0 Bind "color" ATTR1 ConstBuffer "$Globals" 64 Matrix 0 [glstate_matrix_mvp] BindCB "$Globals" 0 "#include <metal_stdlib>
using namespace metal;
struct VertexInput { float4 position [[attribute(0)]]; float4 colour [[attribute(1)]]; };
struct VertexOutput { float4 position [[position]]; float4 colour; };
struct VertexConstants { float4x4 glstate_matrix_mvp; };
vertex VertexOutput xlatMtlMain(VertexInput input [[stage_in]], constant VertexConstants& constants [[buffer(0)]])
{
    VertexOutput output;
    output.position = constants.glstate_matrix_mvp * input.position;
    output.colour = input.colour;
    return output;
}
" }
        }
        Program "fp" {
            SubProgram "gles3 " { "#version 300 es
#ifdef VERTEX
in vec4 in_POSITION0;
in vec4 in_COLOR0;
uniform mat4 glstate_matrix_mvp;
out vec4 colour;
void main() { gl_Position = glstate_matrix_mvp * in_POSITION0; colour = in_COLOR0; }
#endif
#ifdef FRAGMENT
precision mediump float;
in vec4 colour;
out vec4 fragColor;
void main() { fragColor = colour; }
#endif
" }
            SubProgram "gles " { "#version 100
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec4 _glesColor;
uniform mat4 glstate_matrix_mvp;
varying vec4 colour;
void main() { gl_Position = glstate_matrix_mvp * _glesVertex; colour = _glesColor; }
#endif
#ifdef FRAGMENT
precision mediump float;
varying vec4 colour;
void main() { gl_FragColor = colour; }
#endif
" }
            SubProgram "metal " { "#include <metal_stdlib>
using namespace metal;
struct VertexOutput { float4 position [[position]]; float4 colour; };
fragment half4 xlatMtlMain(VertexOutput input [[stage_in]])
{
    return half4(input.colour);
}
" }
        }
    }
}
}
)";

constexpr int32_t kEdges[8] = {0, 1, 1, 2, 2, 3, 3, 0};
} // namespace

void DebugLineDrawer::Reflect(calvex::ClassBuilder<DebugLineDrawer>& r)
{
    using calvex::FA::Private;
    r.StaticField("lineMaterial", &DebugLineDrawer::lineMaterial, Private);
    r.StaticField("lineColor", &DebugLineDrawer::lineColor, Private);
    r.StaticField("vertices", &DebugLineDrawer::vertices, Private);
    r.Method("CreateLineMaterial", &DebugLineDrawer::CreateLineMaterial);
    r.Method("DrawRect", &DebugLineDrawer::DrawRect);
}

void DebugLineDrawer::CreateLineMaterial()
{
    lineMaterial = calvex::New<OrvelEngine::Material>(calvex::NewString(kLineShaderSource));
    lineMaterial->set_hideFlags(OrvelEngine::HideFlags::HideAndDontSave);
    lineMaterial->get_shader()->set_hideFlags(OrvelEngine::HideFlags::HideAndDontSave);
}

void DebugLineDrawer::DrawRect(OrvelEngine::Matrix4x4 matrix, float left, float right, float top,
                               float bottom)
{
    if (!lineMaterial)
        CreateLineMaterial();
    if (vertices.IsNull())
        vertices = calvex::Array<Vector3>::New(8);
    lineMaterial->SetPass(0);
    GL::PushMatrix();
    GL::MultMatrix(matrix);
    GL::Begin(GL::LINES);
    GL::Color(lineColor);
    (*vertices)[0] = Vector3{left, top, 0.0f};
    (*vertices)[1] = Vector3{right, top, 0.0f};
    (*vertices)[2] = Vector3{right, bottom, 0.0f};
    (*vertices)[3] = Vector3{left, bottom, 0.0f};
    for (int32_t corner : kEdges)
        GL::Vertex((*vertices)[uint32_t(corner)]);
    GL::End();
    GL::PopMatrix();
}
} // namespace Puppet
