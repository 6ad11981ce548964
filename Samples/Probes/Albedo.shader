// The Probes sample's cube shader: the material's "_Color" times the
// object's light probe evaluated at the surface normal, nothing else (the
// sample has no lights and a black ambient), so each flat face shows the
// probe's record at its normal. The record is used as stored: no gamma
// encoding, so the checker compares the frame against the record itself.
Shader "Probes/Albedo" {
Properties {
    _Color ("Albedo", Color) = (1, 1, 1, 1)
}
SubShader {
    Tags { "Queue" = "Geometry" }
    Pass {
        Tags { "LightMode" = "ForwardBase" }
        ZTest LEqual ZWrite On Cull Back
        Program "vp" {
            SubProgram "gles3 " { Bind "vertex" vertex Bind "normal" normal "#version 300 es
#ifdef VERTEX
in vec4 in_POSITION0;
in vec3 in_NORMAL0;
uniform mat4 glstate_matrix_mvp;
uniform mat4 _Object2World;
out highp vec3 worldNormal;
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    worldNormal = (_Object2World * vec4(in_NORMAL0, 0.0)).xyz;
}
#endif
#ifdef FRAGMENT
precision highp float;
uniform vec4 _Color;
uniform vec4 orvel_SHAr;
uniform vec4 orvel_SHAg;
uniform vec4 orvel_SHAb;
uniform vec4 orvel_SHBr;
uniform vec4 orvel_SHBg;
uniform vec4 orvel_SHBb;
uniform vec4 orvel_SHC;
in highp vec3 worldNormal;
out vec4 fragColor;
void main()
{
    vec3 n = normalize(worldNormal);
    vec4 n1 = vec4(n, 1.0);
    vec4 n2 = n.xyzz * n.yzzx;
    float q = n.x * n.x - n.y * n.y;
    vec3 probe = vec3(dot(orvel_SHAr, n1), dot(orvel_SHAg, n1), dot(orvel_SHAb, n1)) +
                 vec3(dot(orvel_SHBr, n2), dot(orvel_SHBg, n2), dot(orvel_SHBb, n2)) + orvel_SHC.rgb * q;
    fragColor = vec4(_Color.rgb * probe, 1.0);
}
#endif
" }
            SubProgram "gles " { Bind "vertex" vertex Bind "normal" normal "#version 100
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec3 _glesNormal;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 _Object2World;
varying highp vec3 worldNormal;
void main()
{
    gl_Position = glstate_matrix_mvp * _glesVertex;
    worldNormal = (_Object2World * vec4(_glesNormal, 0.0)).xyz;
}
#endif
#ifdef FRAGMENT
precision highp float;
uniform vec4 _Color;
uniform vec4 orvel_SHAr;
uniform vec4 orvel_SHAg;
uniform vec4 orvel_SHAb;
uniform vec4 orvel_SHBr;
uniform vec4 orvel_SHBg;
uniform vec4 orvel_SHBb;
uniform vec4 orvel_SHC;
varying highp vec3 worldNormal;
void main()
{
    vec3 n = normalize(worldNormal);
    vec4 n1 = vec4(n, 1.0);
    vec4 n2 = n.xyzz * n.yzzx;
    float q = n.x * n.x - n.y * n.y;
    vec3 probe = vec3(dot(orvel_SHAr, n1), dot(orvel_SHAg, n1), dot(orvel_SHAb, n1)) +
                 vec3(dot(orvel_SHBr, n2), dot(orvel_SHBg, n2), dot(orvel_SHBb, n2)) + orvel_SHC.rgb * q;
    gl_FragColor = vec4(_Color.rgb * probe, 1.0);
}
#endif
" }
            SubProgram "metal " { Bind "vertex" ATTR0 Bind "normal" ATTR1 ConstBuffer "$Globals" 128 Matrix 0 [glstate_matrix_mvp] Matrix 64 [_Object2World] BindCB "$Globals" 0 "#include <metal_stdlib>
using namespace metal;
struct VertexInput { float4 position [[attribute(0)]]; float3 normal [[attribute(1)]]; };
struct VertexOutput { float4 position [[position]]; float3 worldNormal; };
struct VertexConstants { float4x4 glstate_matrix_mvp; float4x4 _Object2World; };
vertex VertexOutput xlatMtlMain(VertexInput input [[stage_in]], constant VertexConstants& c [[buffer(0)]])
{
    VertexOutput output;
    output.position = c.glstate_matrix_mvp * input.position;
    output.worldNormal = (c._Object2World * float4(input.normal, 0.0)).xyz;
    return output;
}
" }
        }
        Program "fp" {
            SubProgram "gles3 " { "#version 300 es
#ifdef VERTEX
in vec4 in_POSITION0;
in vec3 in_NORMAL0;
uniform mat4 glstate_matrix_mvp;
uniform mat4 _Object2World;
out highp vec3 worldNormal;
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    worldNormal = (_Object2World * vec4(in_NORMAL0, 0.0)).xyz;
}
#endif
#ifdef FRAGMENT
precision highp float;
uniform vec4 _Color;
uniform vec4 orvel_SHAr;
uniform vec4 orvel_SHAg;
uniform vec4 orvel_SHAb;
uniform vec4 orvel_SHBr;
uniform vec4 orvel_SHBg;
uniform vec4 orvel_SHBb;
uniform vec4 orvel_SHC;
in highp vec3 worldNormal;
out vec4 fragColor;
void main()
{
    vec3 n = normalize(worldNormal);
    vec4 n1 = vec4(n, 1.0);
    vec4 n2 = n.xyzz * n.yzzx;
    float q = n.x * n.x - n.y * n.y;
    vec3 probe = vec3(dot(orvel_SHAr, n1), dot(orvel_SHAg, n1), dot(orvel_SHAb, n1)) +
                 vec3(dot(orvel_SHBr, n2), dot(orvel_SHBg, n2), dot(orvel_SHBb, n2)) + orvel_SHC.rgb * q;
    fragColor = vec4(_Color.rgb * probe, 1.0);
}
#endif
" }
            SubProgram "gles " { "#version 100
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec3 _glesNormal;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 _Object2World;
varying highp vec3 worldNormal;
void main()
{
    gl_Position = glstate_matrix_mvp * _glesVertex;
    worldNormal = (_Object2World * vec4(_glesNormal, 0.0)).xyz;
}
#endif
#ifdef FRAGMENT
precision highp float;
uniform vec4 _Color;
uniform vec4 orvel_SHAr;
uniform vec4 orvel_SHAg;
uniform vec4 orvel_SHAb;
uniform vec4 orvel_SHBr;
uniform vec4 orvel_SHBg;
uniform vec4 orvel_SHBb;
uniform vec4 orvel_SHC;
varying highp vec3 worldNormal;
void main()
{
    vec3 n = normalize(worldNormal);
    vec4 n1 = vec4(n, 1.0);
    vec4 n2 = n.xyzz * n.yzzx;
    float q = n.x * n.x - n.y * n.y;
    vec3 probe = vec3(dot(orvel_SHAr, n1), dot(orvel_SHAg, n1), dot(orvel_SHAb, n1)) +
                 vec3(dot(orvel_SHBr, n2), dot(orvel_SHBg, n2), dot(orvel_SHBb, n2)) + orvel_SHC.rgb * q;
    gl_FragColor = vec4(_Color.rgb * probe, 1.0);
}
#endif
" }
            SubProgram "metal " { ConstBuffer "$Globals" 128 Vector 0 [_Color] Vector 16 [orvel_SHAr] Vector 32 [orvel_SHAg] Vector 48 [orvel_SHAb] Vector 64 [orvel_SHBr] Vector 80 [orvel_SHBg] Vector 96 [orvel_SHBb] Vector 112 [orvel_SHC] BindCB "$Globals" 0 "#include <metal_stdlib>
using namespace metal;
struct VertexOutput { float4 position [[position]]; float3 worldNormal; };
struct FragmentConstants { float4 _Color; float4 orvel_SHAr; float4 orvel_SHAg; float4 orvel_SHAb; float4 orvel_SHBr; float4 orvel_SHBg; float4 orvel_SHBb; float4 orvel_SHC; };
fragment float4 xlatMtlMain(VertexOutput input [[stage_in]], constant FragmentConstants& c [[buffer(0)]])
{
    float3 n = normalize(input.worldNormal);
    float4 n1 = float4(n, 1.0);
    float4 n2 = n.xyzz * n.yzzx;
    float q = n.x * n.x - n.y * n.y;
    float3 probe = float3(dot(c.orvel_SHAr, n1), dot(c.orvel_SHAg, n1), dot(c.orvel_SHAb, n1)) +
                   float3(dot(c.orvel_SHBr, n2), dot(c.orvel_SHBg, n2), dot(c.orvel_SHBb, n2)) + c.orvel_SHC.rgb * q;
    return float4(c._Color.rgb * probe, 1.0);
}
" }
        }
    }
}
}
