// The skinned level's shader: the material's "_Color", unlit, from both
// sides, so the arm shows in its colour wherever the skin put it. The
// Metal programs do the same on the Metal device.
Shader "Skinned/Flat" {
Properties {
    _Color ("Colour", Color) = (1, 1, 1, 1)
}
SubShader {
    Tags { "Queue" = "Geometry" }
    Pass {
        ZTest LEqual ZWrite On Cull Off
        Program "vp" {
            SubProgram "gles3 " { Bind "vertex" vertex "#version 300 es
#ifdef VERTEX
in vec4 in_POSITION0;
uniform mat4 glstate_matrix_mvp;
void main() { gl_Position = glstate_matrix_mvp * in_POSITION0; }
#endif
#ifdef FRAGMENT
precision mediump float;
uniform vec4 _Color;
out vec4 fragColor;
void main() { fragColor = _Color; }
#endif
" }
            SubProgram "gles " { Bind "vertex" vertex "#version 100
#ifdef VERTEX
attribute vec4 _glesVertex;
uniform mat4 glstate_matrix_mvp;
void main() { gl_Position = glstate_matrix_mvp * _glesVertex; }
#endif
#ifdef FRAGMENT
precision mediump float;
uniform vec4 _Color;
void main() { gl_FragColor = _Color; }
#endif
" }
            SubProgram "metal " { Bind "vertex" ATTR0 ConstBuffer "$Globals" 64 Matrix 0 [glstate_matrix_mvp] BindCB "$Globals" 0 "#include <metal_stdlib>
using namespace metal;
struct VertexInput { float4 position [[attribute(0)]]; };
struct VertexOutput { float4 position [[position]]; };
struct VertexConstants { float4x4 glstate_matrix_mvp; };
vertex VertexOutput xlatMtlMain(VertexInput input [[stage_in]], constant VertexConstants& c [[buffer(0)]])
{
    VertexOutput output;
    output.position = c.glstate_matrix_mvp * input.position;
    return output;
}
" }
        }
        Program "fp" {
            SubProgram "gles3 " { "#version 300 es
#ifdef VERTEX
in vec4 in_POSITION0;
uniform mat4 glstate_matrix_mvp;
void main() { gl_Position = glstate_matrix_mvp * in_POSITION0; }
#endif
#ifdef FRAGMENT
precision mediump float;
uniform vec4 _Color;
out vec4 fragColor;
void main() { fragColor = _Color; }
#endif
" }
            SubProgram "gles " { "#version 100
#ifdef VERTEX
attribute vec4 _glesVertex;
uniform mat4 glstate_matrix_mvp;
void main() { gl_Position = glstate_matrix_mvp * _glesVertex; }
#endif
#ifdef FRAGMENT
precision mediump float;
uniform vec4 _Color;
void main() { gl_FragColor = _Color; }
#endif
" }
            SubProgram "metal " { ConstBuffer "$Globals" 16 Vector 0 [_Color] BindCB "$Globals" 0 "#include <metal_stdlib>
using namespace metal;
struct VertexOutput { float4 position [[position]]; };
struct FragmentConstants { float4 _Color; };
fragment float4 xlatMtlMain(VertexOutput input [[stage_in]], constant FragmentConstants& c [[buffer(0)]])
{
    return c._Color;
}
" }
        }
    }
}
}
