// The Probes sample's mirror: the view ray reflected about the surface
// normal looks up the object's reflection probe cube (the scene's default
// reflection here), scaled by the probe's decode value (its intensity for
// an 8-bit cube).
Shader "Probes/Mirror" {
SubShader {
    Tags { "Queue" = "Geometry" }
    Pass {
        Tags { "LightMode" = "ForwardBase" }
        ZTest LEqual ZWrite On Cull Off
        Program "vp" {
            SubProgram "gles3 " { Bind "vertex" vertex Bind "normal" normal "#version 300 es
#ifdef VERTEX
in vec4 in_POSITION0;
in vec3 in_NORMAL0;
uniform mat4 glstate_matrix_mvp;
uniform mat4 _Object2World;
out highp vec3 worldNormal;
out highp vec3 worldPosition;
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    worldNormal = (_Object2World * vec4(in_NORMAL0, 0.0)).xyz;
    worldPosition = (_Object2World * in_POSITION0).xyz;
}
#endif
#ifdef FRAGMENT
precision highp float;
uniform vec4 _WorldSpaceCameraPos;
uniform samplerCube orvel_SpecCube0;
uniform vec4 orvel_SpecCube0_HDR;
in highp vec3 worldNormal;
in highp vec3 worldPosition;
out vec4 fragColor;
void main()
{
    vec3 view = normalize(worldPosition - _WorldSpaceCameraPos.xyz);
    vec3 r = reflect(view, normalize(worldNormal));
    fragColor = vec4(texture(orvel_SpecCube0, r).rgb * orvel_SpecCube0_HDR.x, 1.0);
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
varying highp vec3 worldPosition;
void main()
{
    gl_Position = glstate_matrix_mvp * _glesVertex;
    worldNormal = (_Object2World * vec4(_glesNormal, 0.0)).xyz;
    worldPosition = (_Object2World * _glesVertex).xyz;
}
#endif
#ifdef FRAGMENT
precision highp float;
uniform vec4 _WorldSpaceCameraPos;
uniform samplerCube orvel_SpecCube0;
uniform vec4 orvel_SpecCube0_HDR;
varying highp vec3 worldNormal;
varying highp vec3 worldPosition;
void main()
{
    vec3 view = normalize(worldPosition - _WorldSpaceCameraPos.xyz);
    vec3 r = reflect(view, normalize(worldNormal));
    gl_FragColor = vec4(textureCube(orvel_SpecCube0, r).rgb * orvel_SpecCube0_HDR.x, 1.0);
}
#endif
" }
            SubProgram "metal " { Bind "vertex" ATTR0 Bind "normal" ATTR1 ConstBuffer "$Globals" 128 Matrix 0 [glstate_matrix_mvp] Matrix 64 [_Object2World] BindCB "$Globals" 0 "#include <metal_stdlib>
using namespace metal;
struct VertexInput { float4 position [[attribute(0)]]; float3 normal [[attribute(1)]]; };
struct VertexOutput { float4 position [[position]]; float3 worldNormal; float3 worldPosition; };
struct VertexConstants { float4x4 glstate_matrix_mvp; float4x4 _Object2World; };
vertex VertexOutput xlatMtlMain(VertexInput input [[stage_in]], constant VertexConstants& c [[buffer(0)]])
{
    VertexOutput output;
    output.position = c.glstate_matrix_mvp * input.position;
    output.worldNormal = (c._Object2World * float4(input.normal, 0.0)).xyz;
    output.worldPosition = (c._Object2World * input.position).xyz;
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
out highp vec3 worldPosition;
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    worldNormal = (_Object2World * vec4(in_NORMAL0, 0.0)).xyz;
    worldPosition = (_Object2World * in_POSITION0).xyz;
}
#endif
#ifdef FRAGMENT
precision highp float;
uniform vec4 _WorldSpaceCameraPos;
uniform samplerCube orvel_SpecCube0;
uniform vec4 orvel_SpecCube0_HDR;
in highp vec3 worldNormal;
in highp vec3 worldPosition;
out vec4 fragColor;
void main()
{
    vec3 view = normalize(worldPosition - _WorldSpaceCameraPos.xyz);
    vec3 r = reflect(view, normalize(worldNormal));
    fragColor = vec4(texture(orvel_SpecCube0, r).rgb * orvel_SpecCube0_HDR.x, 1.0);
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
varying highp vec3 worldPosition;
void main()
{
    gl_Position = glstate_matrix_mvp * _glesVertex;
    worldNormal = (_Object2World * vec4(_glesNormal, 0.0)).xyz;
    worldPosition = (_Object2World * _glesVertex).xyz;
}
#endif
#ifdef FRAGMENT
precision highp float;
uniform vec4 _WorldSpaceCameraPos;
uniform samplerCube orvel_SpecCube0;
uniform vec4 orvel_SpecCube0_HDR;
varying highp vec3 worldNormal;
varying highp vec3 worldPosition;
void main()
{
    vec3 view = normalize(worldPosition - _WorldSpaceCameraPos.xyz);
    vec3 r = reflect(view, normalize(worldNormal));
    gl_FragColor = vec4(textureCube(orvel_SpecCube0, r).rgb * orvel_SpecCube0_HDR.x, 1.0);
}
#endif
" }
            SubProgram "metal " { ConstBuffer "$Globals" 32 Vector 0 [_WorldSpaceCameraPos] Vector 16 [orvel_SpecCube0_HDR] BindCB "$Globals" 0 SetTexture 0 [orvel_SpecCube0] CUBE 0 "#include <metal_stdlib>
using namespace metal;
struct VertexOutput { float4 position [[position]]; float3 worldNormal; float3 worldPosition; };
struct FragmentConstants { float4 _WorldSpaceCameraPos; float4 orvel_SpecCube0_HDR; };
fragment float4 xlatMtlMain(VertexOutput input [[stage_in]], constant FragmentConstants& c [[buffer(0)]], texturecube<float> orvel_SpecCube0 [[texture(0)]], sampler orvel_SpecCube0Sampler [[sampler(0)]])
{
    float3 view = normalize(input.worldPosition - c._WorldSpaceCameraPos.xyz);
    float3 r = reflect(view, normalize(input.worldNormal));
    return float4(orvel_SpecCube0.sample(orvel_SpecCube0Sampler, r).rgb * c.orvel_SpecCube0_HDR.x, 1.0);
}
" }
        }
    }
}
}
