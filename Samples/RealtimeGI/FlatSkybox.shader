// The RealtimeGI sky variant's six-sided skybox of flat colours: pass k
// draws the skybox cube's face k, which lies at +z, -z, +x, -x, +y, -y in
// that order, in the material's "_FaceKColor" as it stands (no gamma
// conversion), so the captured environment holds exactly those colours.
Shader "RealtimeGI/FlatSkybox" {
Properties {
    _Face0Color ("Face 0", Color) = (0, 0, 0, 1)
    _Face1Color ("Face 1", Color) = (0, 0, 0, 1)
    _Face2Color ("Face 2", Color) = (0, 0, 0, 1)
    _Face3Color ("Face 3", Color) = (0, 0, 0, 1)
    _Face4Color ("Face 4", Color) = (0, 0, 0, 1)
    _Face5Color ("Face 5", Color) = (0, 0, 0, 1)
}
SubShader {
    Tags { "Queue" = "Background" "RenderType" = "Background" }
    Pass {
        ZTest LEqual ZWrite Off Cull Off
        Program "vp" {
            SubProgram "gles3 " { Bind "vertex" vertex "#version 300 es
#ifdef VERTEX
in vec4 in_POSITION0;
uniform mat4 glstate_matrix_mvp;
void main() { gl_Position = glstate_matrix_mvp * in_POSITION0; }
#endif
#ifdef FRAGMENT
precision highp float;
uniform vec4 _Face0Color;
out vec4 fragColor;
void main() { fragColor = vec4(_Face0Color.rgb, 1.0); }
#endif
" }
            SubProgram "gles " { Bind "vertex" vertex "#version 100
#ifdef VERTEX
attribute vec4 _glesVertex;
uniform highp mat4 glstate_matrix_mvp;
void main() { gl_Position = glstate_matrix_mvp * _glesVertex; }
#endif
#ifdef FRAGMENT
uniform mediump vec4 _Face0Color;
void main() { gl_FragColor = vec4(_Face0Color.rgb, 1.0); }
#endif
" }
            SubProgram "metal " { Bind "vertex" ATTR0 ConstBuffer "$Globals" 64 Matrix 0 [glstate_matrix_mvp] BindCB "$Globals" 0 "#include <metal_stdlib>
using namespace metal;
struct VertexInput { float4 position [[attribute(0)]]; };
struct VertexOutput { float4 position [[position]]; };
struct VertexConstants { float4x4 glstate_matrix_mvp; };
vertex VertexOutput xlatMtlMain(VertexInput input [[stage_in]], constant VertexConstants& constants [[buffer(0)]])
{
    VertexOutput output;
    output.position = constants.glstate_matrix_mvp * input.position;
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
precision highp float;
uniform vec4 _Face0Color;
out vec4 fragColor;
void main() { fragColor = vec4(_Face0Color.rgb, 1.0); }
#endif
" }
            SubProgram "gles " { "#version 100
#ifdef VERTEX
attribute vec4 _glesVertex;
uniform highp mat4 glstate_matrix_mvp;
void main() { gl_Position = glstate_matrix_mvp * _glesVertex; }
#endif
#ifdef FRAGMENT
uniform mediump vec4 _Face0Color;
void main() { gl_FragColor = vec4(_Face0Color.rgb, 1.0); }
#endif
" }
            SubProgram "metal " { ConstBuffer "$Globals" 16 Vector 0 [_Face0Color] BindCB "$Globals" 0 "#include <metal_stdlib>
using namespace metal;
struct FragmentConstants { float4 _Face0Color; };
fragment float4 xlatMtlMain(constant FragmentConstants& constants [[buffer(0)]])
{
    return float4(constants._Face0Color.rgb, 1.0);
}
" }
        }
    }
    Pass {
        ZTest LEqual ZWrite Off Cull Off
        Program "vp" {
            SubProgram "gles3 " { Bind "vertex" vertex "#version 300 es
#ifdef VERTEX
in vec4 in_POSITION0;
uniform mat4 glstate_matrix_mvp;
void main() { gl_Position = glstate_matrix_mvp * in_POSITION0; }
#endif
#ifdef FRAGMENT
precision highp float;
uniform vec4 _Face1Color;
out vec4 fragColor;
void main() { fragColor = vec4(_Face1Color.rgb, 1.0); }
#endif
" }
            SubProgram "gles " { Bind "vertex" vertex "#version 100
#ifdef VERTEX
attribute vec4 _glesVertex;
uniform highp mat4 glstate_matrix_mvp;
void main() { gl_Position = glstate_matrix_mvp * _glesVertex; }
#endif
#ifdef FRAGMENT
uniform mediump vec4 _Face1Color;
void main() { gl_FragColor = vec4(_Face1Color.rgb, 1.0); }
#endif
" }
            SubProgram "metal " { Bind "vertex" ATTR0 ConstBuffer "$Globals" 64 Matrix 0 [glstate_matrix_mvp] BindCB "$Globals" 0 "#include <metal_stdlib>
using namespace metal;
struct VertexInput { float4 position [[attribute(0)]]; };
struct VertexOutput { float4 position [[position]]; };
struct VertexConstants { float4x4 glstate_matrix_mvp; };
vertex VertexOutput xlatMtlMain(VertexInput input [[stage_in]], constant VertexConstants& constants [[buffer(0)]])
{
    VertexOutput output;
    output.position = constants.glstate_matrix_mvp * input.position;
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
precision highp float;
uniform vec4 _Face1Color;
out vec4 fragColor;
void main() { fragColor = vec4(_Face1Color.rgb, 1.0); }
#endif
" }
            SubProgram "gles " { "#version 100
#ifdef VERTEX
attribute vec4 _glesVertex;
uniform highp mat4 glstate_matrix_mvp;
void main() { gl_Position = glstate_matrix_mvp * _glesVertex; }
#endif
#ifdef FRAGMENT
uniform mediump vec4 _Face1Color;
void main() { gl_FragColor = vec4(_Face1Color.rgb, 1.0); }
#endif
" }
            SubProgram "metal " { ConstBuffer "$Globals" 16 Vector 0 [_Face1Color] BindCB "$Globals" 0 "#include <metal_stdlib>
using namespace metal;
struct FragmentConstants { float4 _Face1Color; };
fragment float4 xlatMtlMain(constant FragmentConstants& constants [[buffer(0)]])
{
    return float4(constants._Face1Color.rgb, 1.0);
}
" }
        }
    }
    Pass {
        ZTest LEqual ZWrite Off Cull Off
        Program "vp" {
            SubProgram "gles3 " { Bind "vertex" vertex "#version 300 es
#ifdef VERTEX
in vec4 in_POSITION0;
uniform mat4 glstate_matrix_mvp;
void main() { gl_Position = glstate_matrix_mvp * in_POSITION0; }
#endif
#ifdef FRAGMENT
precision highp float;
uniform vec4 _Face2Color;
out vec4 fragColor;
void main() { fragColor = vec4(_Face2Color.rgb, 1.0); }
#endif
" }
            SubProgram "gles " { Bind "vertex" vertex "#version 100
#ifdef VERTEX
attribute vec4 _glesVertex;
uniform highp mat4 glstate_matrix_mvp;
void main() { gl_Position = glstate_matrix_mvp * _glesVertex; }
#endif
#ifdef FRAGMENT
uniform mediump vec4 _Face2Color;
void main() { gl_FragColor = vec4(_Face2Color.rgb, 1.0); }
#endif
" }
            SubProgram "metal " { Bind "vertex" ATTR0 ConstBuffer "$Globals" 64 Matrix 0 [glstate_matrix_mvp] BindCB "$Globals" 0 "#include <metal_stdlib>
using namespace metal;
struct VertexInput { float4 position [[attribute(0)]]; };
struct VertexOutput { float4 position [[position]]; };
struct VertexConstants { float4x4 glstate_matrix_mvp; };
vertex VertexOutput xlatMtlMain(VertexInput input [[stage_in]], constant VertexConstants& constants [[buffer(0)]])
{
    VertexOutput output;
    output.position = constants.glstate_matrix_mvp * input.position;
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
precision highp float;
uniform vec4 _Face2Color;
out vec4 fragColor;
void main() { fragColor = vec4(_Face2Color.rgb, 1.0); }
#endif
" }
            SubProgram "gles " { "#version 100
#ifdef VERTEX
attribute vec4 _glesVertex;
uniform highp mat4 glstate_matrix_mvp;
void main() { gl_Position = glstate_matrix_mvp * _glesVertex; }
#endif
#ifdef FRAGMENT
uniform mediump vec4 _Face2Color;
void main() { gl_FragColor = vec4(_Face2Color.rgb, 1.0); }
#endif
" }
            SubProgram "metal " { ConstBuffer "$Globals" 16 Vector 0 [_Face2Color] BindCB "$Globals" 0 "#include <metal_stdlib>
using namespace metal;
struct FragmentConstants { float4 _Face2Color; };
fragment float4 xlatMtlMain(constant FragmentConstants& constants [[buffer(0)]])
{
    return float4(constants._Face2Color.rgb, 1.0);
}
" }
        }
    }
    Pass {
        ZTest LEqual ZWrite Off Cull Off
        Program "vp" {
            SubProgram "gles3 " { Bind "vertex" vertex "#version 300 es
#ifdef VERTEX
in vec4 in_POSITION0;
uniform mat4 glstate_matrix_mvp;
void main() { gl_Position = glstate_matrix_mvp * in_POSITION0; }
#endif
#ifdef FRAGMENT
precision highp float;
uniform vec4 _Face3Color;
out vec4 fragColor;
void main() { fragColor = vec4(_Face3Color.rgb, 1.0); }
#endif
" }
            SubProgram "gles " { Bind "vertex" vertex "#version 100
#ifdef VERTEX
attribute vec4 _glesVertex;
uniform highp mat4 glstate_matrix_mvp;
void main() { gl_Position = glstate_matrix_mvp * _glesVertex; }
#endif
#ifdef FRAGMENT
uniform mediump vec4 _Face3Color;
void main() { gl_FragColor = vec4(_Face3Color.rgb, 1.0); }
#endif
" }
            SubProgram "metal " { Bind "vertex" ATTR0 ConstBuffer "$Globals" 64 Matrix 0 [glstate_matrix_mvp] BindCB "$Globals" 0 "#include <metal_stdlib>
using namespace metal;
struct VertexInput { float4 position [[attribute(0)]]; };
struct VertexOutput { float4 position [[position]]; };
struct VertexConstants { float4x4 glstate_matrix_mvp; };
vertex VertexOutput xlatMtlMain(VertexInput input [[stage_in]], constant VertexConstants& constants [[buffer(0)]])
{
    VertexOutput output;
    output.position = constants.glstate_matrix_mvp * input.position;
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
precision highp float;
uniform vec4 _Face3Color;
out vec4 fragColor;
void main() { fragColor = vec4(_Face3Color.rgb, 1.0); }
#endif
" }
            SubProgram "gles " { "#version 100
#ifdef VERTEX
attribute vec4 _glesVertex;
uniform highp mat4 glstate_matrix_mvp;
void main() { gl_Position = glstate_matrix_mvp * _glesVertex; }
#endif
#ifdef FRAGMENT
uniform mediump vec4 _Face3Color;
void main() { gl_FragColor = vec4(_Face3Color.rgb, 1.0); }
#endif
" }
            SubProgram "metal " { ConstBuffer "$Globals" 16 Vector 0 [_Face3Color] BindCB "$Globals" 0 "#include <metal_stdlib>
using namespace metal;
struct FragmentConstants { float4 _Face3Color; };
fragment float4 xlatMtlMain(constant FragmentConstants& constants [[buffer(0)]])
{
    return float4(constants._Face3Color.rgb, 1.0);
}
" }
        }
    }
    Pass {
        ZTest LEqual ZWrite Off Cull Off
        Program "vp" {
            SubProgram "gles3 " { Bind "vertex" vertex "#version 300 es
#ifdef VERTEX
in vec4 in_POSITION0;
uniform mat4 glstate_matrix_mvp;
void main() { gl_Position = glstate_matrix_mvp * in_POSITION0; }
#endif
#ifdef FRAGMENT
precision highp float;
uniform vec4 _Face4Color;
out vec4 fragColor;
void main() { fragColor = vec4(_Face4Color.rgb, 1.0); }
#endif
" }
            SubProgram "gles " { Bind "vertex" vertex "#version 100
#ifdef VERTEX
attribute vec4 _glesVertex;
uniform highp mat4 glstate_matrix_mvp;
void main() { gl_Position = glstate_matrix_mvp * _glesVertex; }
#endif
#ifdef FRAGMENT
uniform mediump vec4 _Face4Color;
void main() { gl_FragColor = vec4(_Face4Color.rgb, 1.0); }
#endif
" }
            SubProgram "metal " { Bind "vertex" ATTR0 ConstBuffer "$Globals" 64 Matrix 0 [glstate_matrix_mvp] BindCB "$Globals" 0 "#include <metal_stdlib>
using namespace metal;
struct VertexInput { float4 position [[attribute(0)]]; };
struct VertexOutput { float4 position [[position]]; };
struct VertexConstants { float4x4 glstate_matrix_mvp; };
vertex VertexOutput xlatMtlMain(VertexInput input [[stage_in]], constant VertexConstants& constants [[buffer(0)]])
{
    VertexOutput output;
    output.position = constants.glstate_matrix_mvp * input.position;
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
precision highp float;
uniform vec4 _Face4Color;
out vec4 fragColor;
void main() { fragColor = vec4(_Face4Color.rgb, 1.0); }
#endif
" }
            SubProgram "gles " { "#version 100
#ifdef VERTEX
attribute vec4 _glesVertex;
uniform highp mat4 glstate_matrix_mvp;
void main() { gl_Position = glstate_matrix_mvp * _glesVertex; }
#endif
#ifdef FRAGMENT
uniform mediump vec4 _Face4Color;
void main() { gl_FragColor = vec4(_Face4Color.rgb, 1.0); }
#endif
" }
            SubProgram "metal " { ConstBuffer "$Globals" 16 Vector 0 [_Face4Color] BindCB "$Globals" 0 "#include <metal_stdlib>
using namespace metal;
struct FragmentConstants { float4 _Face4Color; };
fragment float4 xlatMtlMain(constant FragmentConstants& constants [[buffer(0)]])
{
    return float4(constants._Face4Color.rgb, 1.0);
}
" }
        }
    }
    Pass {
        ZTest LEqual ZWrite Off Cull Off
        Program "vp" {
            SubProgram "gles3 " { Bind "vertex" vertex "#version 300 es
#ifdef VERTEX
in vec4 in_POSITION0;
uniform mat4 glstate_matrix_mvp;
void main() { gl_Position = glstate_matrix_mvp * in_POSITION0; }
#endif
#ifdef FRAGMENT
precision highp float;
uniform vec4 _Face5Color;
out vec4 fragColor;
void main() { fragColor = vec4(_Face5Color.rgb, 1.0); }
#endif
" }
            SubProgram "gles " { Bind "vertex" vertex "#version 100
#ifdef VERTEX
attribute vec4 _glesVertex;
uniform highp mat4 glstate_matrix_mvp;
void main() { gl_Position = glstate_matrix_mvp * _glesVertex; }
#endif
#ifdef FRAGMENT
uniform mediump vec4 _Face5Color;
void main() { gl_FragColor = vec4(_Face5Color.rgb, 1.0); }
#endif
" }
            SubProgram "metal " { Bind "vertex" ATTR0 ConstBuffer "$Globals" 64 Matrix 0 [glstate_matrix_mvp] BindCB "$Globals" 0 "#include <metal_stdlib>
using namespace metal;
struct VertexInput { float4 position [[attribute(0)]]; };
struct VertexOutput { float4 position [[position]]; };
struct VertexConstants { float4x4 glstate_matrix_mvp; };
vertex VertexOutput xlatMtlMain(VertexInput input [[stage_in]], constant VertexConstants& constants [[buffer(0)]])
{
    VertexOutput output;
    output.position = constants.glstate_matrix_mvp * input.position;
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
precision highp float;
uniform vec4 _Face5Color;
out vec4 fragColor;
void main() { fragColor = vec4(_Face5Color.rgb, 1.0); }
#endif
" }
            SubProgram "gles " { "#version 100
#ifdef VERTEX
attribute vec4 _glesVertex;
uniform highp mat4 glstate_matrix_mvp;
void main() { gl_Position = glstate_matrix_mvp * _glesVertex; }
#endif
#ifdef FRAGMENT
uniform mediump vec4 _Face5Color;
void main() { gl_FragColor = vec4(_Face5Color.rgb, 1.0); }
#endif
" }
            SubProgram "metal " { ConstBuffer "$Globals" 16 Vector 0 [_Face5Color] BindCB "$Globals" 0 "#include <metal_stdlib>
using namespace metal;
struct FragmentConstants { float4 _Face5Color; };
fragment float4 xlatMtlMain(constant FragmentConstants& constants [[buffer(0)]])
{
    return float4(constants._Face5Color.rgb, 1.0);
}
" }
        }
    }
}
}
