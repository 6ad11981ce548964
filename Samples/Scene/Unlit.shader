// The material's "_MainTex", unlit, over whatever is drawn; on the Metal
// device through its Metal programs.
Shader "Scene/Unlit" {
Properties {
    _MainTex ("Base", 2D) = "white" {}
}
SubShader {
    Tags { "Queue" = "Geometry" }
    Pass {
        ZTest LEqual ZWrite On Cull Off
        Program "vp" {
            SubProgram "gles3 " { Bind "vertex" vertex Bind "texcoord" texcoord0 "#version 300 es
#ifdef VERTEX
in vec4 in_POSITION0;
in vec2 in_TEXCOORD0;
uniform mat4 glstate_matrix_mvp;
out vec2 uv;
void main() { gl_Position = glstate_matrix_mvp * in_POSITION0; uv = in_TEXCOORD0; }
#endif
#ifdef FRAGMENT
precision mediump float;
uniform sampler2D _MainTex;
in vec2 uv;
out vec4 fragColor;
void main() { fragColor = texture(_MainTex, uv); }
#endif
" }
            SubProgram "gles " { Bind "vertex" vertex Bind "texcoord" texcoord0 "#version 100
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec4 _glesMultiTexCoord0;
uniform mat4 glstate_matrix_mvp;
varying mediump vec2 uv;
void main() { gl_Position = glstate_matrix_mvp * _glesVertex; uv = _glesMultiTexCoord0.xy; }
#endif
#ifdef FRAGMENT
uniform sampler2D _MainTex;
varying mediump vec2 uv;
void main() { gl_FragColor = texture2D(_MainTex, uv); }
#endif
" }
            SubProgram "metal " { Bind "vertex" ATTR0 Bind "texcoord" ATTR1 ConstBuffer "$Globals" 64 Matrix 0 [glstate_matrix_mvp] BindCB "$Globals" 0 "#include <metal_stdlib>
using namespace metal;
struct VertexInput { float4 position [[attribute(0)]]; float2 uv [[attribute(1)]]; };
struct VertexOutput { float4 position [[position]]; float2 uv; };
struct VertexConstants { float4x4 glstate_matrix_mvp; };
vertex VertexOutput xlatMtlMain(VertexInput input [[stage_in]], constant VertexConstants& c [[buffer(0)]])
{
    VertexOutput output;
    output.position = c.glstate_matrix_mvp * input.position;
    output.uv = input.uv;
    return output;
}
" }
        }
        Program "fp" {
            SubProgram "gles3 " { "#version 300 es
#ifdef VERTEX
in vec4 in_POSITION0;
in vec2 in_TEXCOORD0;
uniform mat4 glstate_matrix_mvp;
out vec2 uv;
void main() { gl_Position = glstate_matrix_mvp * in_POSITION0; uv = in_TEXCOORD0; }
#endif
#ifdef FRAGMENT
precision mediump float;
uniform sampler2D _MainTex;
in vec2 uv;
out vec4 fragColor;
void main() { fragColor = texture(_MainTex, uv); }
#endif
" }
            SubProgram "gles " { "#version 100
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec4 _glesMultiTexCoord0;
uniform mat4 glstate_matrix_mvp;
varying mediump vec2 uv;
void main() { gl_Position = glstate_matrix_mvp * _glesVertex; uv = _glesMultiTexCoord0.xy; }
#endif
#ifdef FRAGMENT
uniform sampler2D _MainTex;
varying mediump vec2 uv;
void main() { gl_FragColor = texture2D(_MainTex, uv); }
#endif
" }
            SubProgram "metal " { SetTexture 0 [_MainTex] 2D 0 "#include <metal_stdlib>
using namespace metal;
struct VertexOutput { float4 position [[position]]; float2 uv; };
fragment float4 xlatMtlMain(VertexOutput input [[stage_in]], texture2d<float> _MainTex [[texture(0)]], sampler _MainTexSampler [[sampler(0)]])
{
    return _MainTex.sample(_MainTexSampler, input.uv);
}
" }
        }
    }
}
}
