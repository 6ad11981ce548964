// The character's hit-area outlines (DebugLineDrawer): the vertex colour,
// blended by its alpha, over whatever is drawn.
Shader "Character Model/Lines" {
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
