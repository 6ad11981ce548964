// The inverted Lit sample's image filter: one minus each colour of
// "_MainTex", drawn over a quad from (0, 0) to (1, 1) of an orthographic
// projection, where each corner samples the texture at its own position.
// The Metal programs do the same on the Metal device.
Shader "Lit/Invert" {
Properties {
    _MainTex ("Image", 2D) = "white" {}
}
SubShader {
    Pass {
        ZTest Always ZWrite Off Cull Off
        Program "vp" {
            SubProgram "gles3 " { Bind "vertex" vertex "#version 300 es
#ifdef VERTEX
in vec4 in_POSITION0;
uniform mat4 glstate_matrix_mvp;
out vec2 uv;
void main() { gl_Position = glstate_matrix_mvp * in_POSITION0; uv = in_POSITION0.xy; }
#endif
#ifdef FRAGMENT
precision mediump float;
uniform sampler2D _MainTex;
in vec2 uv;
out vec4 fragColor;
void main() { fragColor = vec4(vec3(1.0) - texture(_MainTex, uv).rgb, 1.0); }
#endif
" }
            SubProgram "gles " { Bind "vertex" vertex "#version 100
#ifdef VERTEX
attribute vec4 _glesVertex;
uniform mat4 glstate_matrix_mvp;
varying vec2 uv;
void main() { gl_Position = glstate_matrix_mvp * _glesVertex; uv = _glesVertex.xy; }
#endif
#ifdef FRAGMENT
precision mediump float;
uniform sampler2D _MainTex;
varying vec2 uv;
void main() { gl_FragColor = vec4(vec3(1.0) - texture2D(_MainTex, uv).rgb, 1.0); }
#endif
" }
            SubProgram "metal " { Bind "vertex" ATTR0 ConstBuffer "$Globals" 64 Matrix 0 [glstate_matrix_mvp] BindCB "$Globals" 0 "#include <metal_stdlib>
using namespace metal;
struct VertexInput { float4 position [[attribute(0)]]; };
struct VertexOutput { float4 position [[position]]; float2 uv; };
struct VertexConstants { float4x4 glstate_matrix_mvp; };
vertex VertexOutput xlatMtlMain(VertexInput input [[stage_in]], constant VertexConstants& c [[buffer(0)]])
{
    VertexOutput output;
    output.position = c.glstate_matrix_mvp * input.position;
    output.uv = input.position.xy;
    return output;
}
" }
        }
        Program "fp" {
            SubProgram "gles3 " { "#version 300 es
#ifdef VERTEX
in vec4 in_POSITION0;
uniform mat4 glstate_matrix_mvp;
out vec2 uv;
void main() { gl_Position = glstate_matrix_mvp * in_POSITION0; uv = in_POSITION0.xy; }
#endif
#ifdef FRAGMENT
precision mediump float;
uniform sampler2D _MainTex;
in vec2 uv;
out vec4 fragColor;
void main() { fragColor = vec4(vec3(1.0) - texture(_MainTex, uv).rgb, 1.0); }
#endif
" }
            SubProgram "gles " { "#version 100
#ifdef VERTEX
attribute vec4 _glesVertex;
uniform mat4 glstate_matrix_mvp;
varying vec2 uv;
void main() { gl_Position = glstate_matrix_mvp * _glesVertex; uv = _glesVertex.xy; }
#endif
#ifdef FRAGMENT
precision mediump float;
uniform sampler2D _MainTex;
varying vec2 uv;
void main() { gl_FragColor = vec4(vec3(1.0) - texture2D(_MainTex, uv).rgb, 1.0); }
#endif
" }
            SubProgram "metal " { SetTexture 0 [_MainTex] 2D 0 "#include <metal_stdlib>
using namespace metal;
struct VertexOutput { float4 position [[position]]; float2 uv; };
fragment float4 xlatMtlMain(VertexOutput input [[stage_in]], texture2d<float> _MainTex [[texture(0)]], sampler _MainTexSampler [[sampler(0)]])
{
    return float4(float3(1.0) - _MainTex.sample(_MainTexSampler, input.uv).rgb, 1.0);
}
" }
        }
    }
}
}
