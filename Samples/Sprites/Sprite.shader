// The sprite's texture, from the renderer's own properties, times the
// vertex colour (the renderer's tint); drawn without culling, so a
// mirrored sprite shows too. The Metal programs do the same on the Metal
// device.
Shader "Sprites/Sample" {
Properties {
    [PerRendererData] _MainTex ("Sprite Texture", 2D) = "white" {}
}
SubShader {
    Tags { "Queue" = "Transparent" "RenderType" = "Transparent" }
    Pass {
        Cull Off ZWrite Off Blend SrcAlpha OneMinusSrcAlpha
        Program "vp" {
            SubProgram "gles3 " { Bind "vertex" vertex Bind "color" color Bind "texcoord" texcoord0 "#version 300 es
#ifdef VERTEX
in vec4 in_POSITION0;
in vec4 in_COLOR0;
in vec2 in_TEXCOORD0;
uniform mat4 glstate_matrix_mvp;
out vec4 colour;
out vec2 uv;
void main() { gl_Position = glstate_matrix_mvp * in_POSITION0; colour = in_COLOR0; uv = in_TEXCOORD0; }
#endif
#ifdef FRAGMENT
precision mediump float;
uniform sampler2D _MainTex;
in vec4 colour;
in vec2 uv;
out vec4 fragColor;
void main() { fragColor = texture(_MainTex, uv) * colour; }
#endif
" }
            SubProgram "gles " { Bind "vertex" vertex Bind "color" color Bind "texcoord" texcoord0 "#version 100
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec4 _glesColor;
attribute vec4 _glesMultiTexCoord0;
uniform mat4 glstate_matrix_mvp;
varying vec4 colour;
varying vec2 uv;
void main() { gl_Position = glstate_matrix_mvp * _glesVertex; colour = _glesColor; uv = _glesMultiTexCoord0.xy; }
#endif
#ifdef FRAGMENT
precision mediump float;
uniform sampler2D _MainTex;
varying vec4 colour;
varying vec2 uv;
void main() { gl_FragColor = texture2D(_MainTex, uv) * colour; }
#endif
" }
            SubProgram "metal " { Bind "vertex" ATTR0 Bind "color" ATTR1 Bind "texcoord" ATTR2 ConstBuffer "$Globals" 64 Matrix 0 [glstate_matrix_mvp] BindCB "$Globals" 0 "#include <metal_stdlib>
using namespace metal;
struct VertexInput { float4 position [[attribute(0)]]; float4 colour [[attribute(1)]]; float2 uv [[attribute(2)]]; };
struct VertexOutput { float4 position [[position]]; float4 colour; float2 uv; };
struct VertexConstants { float4x4 glstate_matrix_mvp; };
vertex VertexOutput xlatMtlMain(VertexInput input [[stage_in]], constant VertexConstants& constants [[buffer(0)]])
{
    VertexOutput output;
    output.position = constants.glstate_matrix_mvp * input.position;
    output.colour = input.colour;
    output.uv = input.uv;
    return output;
}
" }
        }
        Program "fp" {
            SubProgram "gles3 " { "#version 300 es
#ifdef VERTEX
in vec4 in_POSITION0;
in vec4 in_COLOR0;
in vec2 in_TEXCOORD0;
uniform mat4 glstate_matrix_mvp;
out vec4 colour;
out vec2 uv;
void main() { gl_Position = glstate_matrix_mvp * in_POSITION0; colour = in_COLOR0; uv = in_TEXCOORD0; }
#endif
#ifdef FRAGMENT
precision mediump float;
uniform sampler2D _MainTex;
in vec4 colour;
in vec2 uv;
out vec4 fragColor;
void main() { fragColor = texture(_MainTex, uv) * colour; }
#endif
" }
            SubProgram "gles " { "#version 100
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec4 _glesColor;
attribute vec4 _glesMultiTexCoord0;
uniform mat4 glstate_matrix_mvp;
varying vec4 colour;
varying vec2 uv;
void main() { gl_Position = glstate_matrix_mvp * _glesVertex; colour = _glesColor; uv = _glesMultiTexCoord0.xy; }
#endif
#ifdef FRAGMENT
precision mediump float;
uniform sampler2D _MainTex;
varying vec4 colour;
varying vec2 uv;
void main() { gl_FragColor = texture2D(_MainTex, uv) * colour; }
#endif
" }
            SubProgram "metal " { SetTexture 0 [_MainTex] 2D 0 "#include <metal_stdlib>
using namespace metal;
struct VertexOutput { float4 position [[position]]; float4 colour; float2 uv; };
fragment half4 xlatMtlMain(VertexOutput input [[stage_in]], texture2d<half> _MainTex [[texture(0)]], sampler _MainTexSampler [[sampler(0)]])
{
    return _MainTex.sample(_MainTexSampler, input.uv) * half4(input.colour);
}
" }
        }
    }
}
}
