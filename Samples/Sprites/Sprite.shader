// The sprite's texture, from the renderer's own properties, times the
// vertex colour (the renderer's tint); drawn without culling, so a
// mirrored sprite shows too.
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
        }
    }
}
}
