// The Lit sample's shader: the material's "_Color" lit by the forward path
// ("FORWARDBASE": the flat ambient probe and the main directional light;
// "FORWARDADD": one more light, a point light falling off through the
// attenuation texture), by the vertex-lit path ("VERTEX": ambient and up to
// four lights per vertex), by the light pre-pass ("PREPASSBASE": the world
// normal into the normals buffer; "PREPASSFINAL": the colour lit by the
// ambient probe and the light buffer, which Lit/PrePassLight fills) or by
// deferred shading ("DEFERRED", GL ES 3 only: colour, normal and the ambient
// share into the G-buffer, which Lit/DeferredShading lights). Both
// forward passes blend by the material's alpha, so one shader serves the
// opaque quads (alpha 1) and the transparent one. Every pass but the
// deferred one has Metal programs that light the same on the Metal device.
// The ambient probe always holds linear colour, while in gamma colour space
// the material and light colours stay as given: each program reading the
// probe has an "ORVEL_COLORSPACE_GAMMA" variant that encodes the probe's
// answer back to gamma before lighting with it. The vertex-lit pass needs
// none: its ambient and light colours come in the active colour space.
Shader "Lit/Flat" {
Properties {
    _Color ("Colour", Color) = (1, 1, 1, 1)
}
SubShader {
    Tags { "Queue" = "Geometry" }
    Pass {
        Tags { "LightMode" = "ForwardBase" }
        Blend SrcAlpha OneMinusSrcAlpha ZTest LEqual ZWrite On Cull Off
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
uniform vec4 _WorldSpaceLightPos0;
uniform vec4 _LightColor0;
uniform vec4 orvel_SHAr;
uniform vec4 orvel_SHAg;
uniform vec4 orvel_SHAb;
uniform vec4 orvel_SHBr;
uniform vec4 orvel_SHBg;
uniform vec4 orvel_SHBb;
uniform vec4 orvel_SHC;
in highp vec3 worldNormal;
out vec4 fragColor;
vec3 Ambient(vec3 n)
{
    vec4 n1 = vec4(n, 1.0);
    vec4 n2 = n.xyzz * n.yzzx;
    float q = n.x * n.x - n.y * n.y;
    return vec3(dot(orvel_SHAr, n1), dot(orvel_SHAg, n1), dot(orvel_SHAb, n1)) +
           vec3(dot(orvel_SHBr, n2), dot(orvel_SHBg, n2), dot(orvel_SHBb, n2)) + orvel_SHC.rgb * q;
}
void main()
{
    vec3 n = normalize(worldNormal);
    vec3 light = _LightColor0.rgb * max(0.0, dot(n, _WorldSpaceLightPos0.xyz));
    fragColor = vec4(_Color.rgb * (Ambient(n) + light), _Color.a);
}
#endif
" }
            SubProgram "gles3 " { Keywords { "ORVEL_COLORSPACE_GAMMA" } Bind "vertex" vertex Bind "normal" normal "#version 300 es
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
uniform vec4 _WorldSpaceLightPos0;
uniform vec4 _LightColor0;
uniform vec4 orvel_SHAr;
uniform vec4 orvel_SHAg;
uniform vec4 orvel_SHAb;
uniform vec4 orvel_SHBr;
uniform vec4 orvel_SHBg;
uniform vec4 orvel_SHBb;
uniform vec4 orvel_SHC;
in highp vec3 worldNormal;
out vec4 fragColor;
vec3 Ambient(vec3 n)
{
    vec4 n1 = vec4(n, 1.0);
    vec4 n2 = n.xyzz * n.yzzx;
    float q = n.x * n.x - n.y * n.y;
    return vec3(dot(orvel_SHAr, n1), dot(orvel_SHAg, n1), dot(orvel_SHAb, n1)) +
           vec3(dot(orvel_SHBr, n2), dot(orvel_SHBg, n2), dot(orvel_SHBb, n2)) + orvel_SHC.rgb * q;
}
// The ambient probe holds linear colour; a gamma-space frame wants it encoded back.
vec3 LinearToGamma(vec3 c)
{
    vec3 low = max(c, vec3(0.0)) * 12.92;
    vec3 high = 1.055 * pow(max(c, vec3(0.0031308)), vec3(0.4166667)) - 0.055;
    return mix(low, high, step(vec3(0.0031308), c));
}
void main()
{
    vec3 n = normalize(worldNormal);
    vec3 light = _LightColor0.rgb * max(0.0, dot(n, _WorldSpaceLightPos0.xyz));
    fragColor = vec4(_Color.rgb * (LinearToGamma(Ambient(n)) + light), _Color.a);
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
uniform vec4 _WorldSpaceLightPos0;
uniform vec4 _LightColor0;
uniform vec4 orvel_SHAr;
uniform vec4 orvel_SHAg;
uniform vec4 orvel_SHAb;
uniform vec4 orvel_SHBr;
uniform vec4 orvel_SHBg;
uniform vec4 orvel_SHBb;
uniform vec4 orvel_SHC;
varying highp vec3 worldNormal;
vec3 Ambient(vec3 n)
{
    vec4 n1 = vec4(n, 1.0);
    vec4 n2 = n.xyzz * n.yzzx;
    float q = n.x * n.x - n.y * n.y;
    return vec3(dot(orvel_SHAr, n1), dot(orvel_SHAg, n1), dot(orvel_SHAb, n1)) +
           vec3(dot(orvel_SHBr, n2), dot(orvel_SHBg, n2), dot(orvel_SHBb, n2)) + orvel_SHC.rgb * q;
}
void main()
{
    vec3 n = normalize(worldNormal);
    vec3 light = _LightColor0.rgb * max(0.0, dot(n, _WorldSpaceLightPos0.xyz));
    gl_FragColor = vec4(_Color.rgb * (Ambient(n) + light), _Color.a);
}
#endif
" }
            SubProgram "gles " { Keywords { "ORVEL_COLORSPACE_GAMMA" } Bind "vertex" vertex Bind "normal" normal "#version 100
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
uniform vec4 _WorldSpaceLightPos0;
uniform vec4 _LightColor0;
uniform vec4 orvel_SHAr;
uniform vec4 orvel_SHAg;
uniform vec4 orvel_SHAb;
uniform vec4 orvel_SHBr;
uniform vec4 orvel_SHBg;
uniform vec4 orvel_SHBb;
uniform vec4 orvel_SHC;
varying highp vec3 worldNormal;
vec3 Ambient(vec3 n)
{
    vec4 n1 = vec4(n, 1.0);
    vec4 n2 = n.xyzz * n.yzzx;
    float q = n.x * n.x - n.y * n.y;
    return vec3(dot(orvel_SHAr, n1), dot(orvel_SHAg, n1), dot(orvel_SHAb, n1)) +
           vec3(dot(orvel_SHBr, n2), dot(orvel_SHBg, n2), dot(orvel_SHBb, n2)) + orvel_SHC.rgb * q;
}
// The ambient probe holds linear colour; a gamma-space frame wants it encoded back.
vec3 LinearToGamma(vec3 c)
{
    vec3 low = max(c, vec3(0.0)) * 12.92;
    vec3 high = 1.055 * pow(max(c, vec3(0.0031308)), vec3(0.4166667)) - 0.055;
    return mix(low, high, step(vec3(0.0031308), c));
}
void main()
{
    vec3 n = normalize(worldNormal);
    vec3 light = _LightColor0.rgb * max(0.0, dot(n, _WorldSpaceLightPos0.xyz));
    gl_FragColor = vec4(_Color.rgb * (LinearToGamma(Ambient(n)) + light), _Color.a);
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
uniform vec4 _WorldSpaceLightPos0;
uniform vec4 _LightColor0;
uniform vec4 orvel_SHAr;
uniform vec4 orvel_SHAg;
uniform vec4 orvel_SHAb;
uniform vec4 orvel_SHBr;
uniform vec4 orvel_SHBg;
uniform vec4 orvel_SHBb;
uniform vec4 orvel_SHC;
in highp vec3 worldNormal;
out vec4 fragColor;
vec3 Ambient(vec3 n)
{
    vec4 n1 = vec4(n, 1.0);
    vec4 n2 = n.xyzz * n.yzzx;
    float q = n.x * n.x - n.y * n.y;
    return vec3(dot(orvel_SHAr, n1), dot(orvel_SHAg, n1), dot(orvel_SHAb, n1)) +
           vec3(dot(orvel_SHBr, n2), dot(orvel_SHBg, n2), dot(orvel_SHBb, n2)) + orvel_SHC.rgb * q;
}
void main()
{
    vec3 n = normalize(worldNormal);
    vec3 light = _LightColor0.rgb * max(0.0, dot(n, _WorldSpaceLightPos0.xyz));
    fragColor = vec4(_Color.rgb * (Ambient(n) + light), _Color.a);
}
#endif
" }
            SubProgram "gles3 " { Keywords { "ORVEL_COLORSPACE_GAMMA" } "#version 300 es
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
uniform vec4 _WorldSpaceLightPos0;
uniform vec4 _LightColor0;
uniform vec4 orvel_SHAr;
uniform vec4 orvel_SHAg;
uniform vec4 orvel_SHAb;
uniform vec4 orvel_SHBr;
uniform vec4 orvel_SHBg;
uniform vec4 orvel_SHBb;
uniform vec4 orvel_SHC;
in highp vec3 worldNormal;
out vec4 fragColor;
vec3 Ambient(vec3 n)
{
    vec4 n1 = vec4(n, 1.0);
    vec4 n2 = n.xyzz * n.yzzx;
    float q = n.x * n.x - n.y * n.y;
    return vec3(dot(orvel_SHAr, n1), dot(orvel_SHAg, n1), dot(orvel_SHAb, n1)) +
           vec3(dot(orvel_SHBr, n2), dot(orvel_SHBg, n2), dot(orvel_SHBb, n2)) + orvel_SHC.rgb * q;
}
// The ambient probe holds linear colour; a gamma-space frame wants it encoded back.
vec3 LinearToGamma(vec3 c)
{
    vec3 low = max(c, vec3(0.0)) * 12.92;
    vec3 high = 1.055 * pow(max(c, vec3(0.0031308)), vec3(0.4166667)) - 0.055;
    return mix(low, high, step(vec3(0.0031308), c));
}
void main()
{
    vec3 n = normalize(worldNormal);
    vec3 light = _LightColor0.rgb * max(0.0, dot(n, _WorldSpaceLightPos0.xyz));
    fragColor = vec4(_Color.rgb * (LinearToGamma(Ambient(n)) + light), _Color.a);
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
uniform vec4 _WorldSpaceLightPos0;
uniform vec4 _LightColor0;
uniform vec4 orvel_SHAr;
uniform vec4 orvel_SHAg;
uniform vec4 orvel_SHAb;
uniform vec4 orvel_SHBr;
uniform vec4 orvel_SHBg;
uniform vec4 orvel_SHBb;
uniform vec4 orvel_SHC;
varying highp vec3 worldNormal;
vec3 Ambient(vec3 n)
{
    vec4 n1 = vec4(n, 1.0);
    vec4 n2 = n.xyzz * n.yzzx;
    float q = n.x * n.x - n.y * n.y;
    return vec3(dot(orvel_SHAr, n1), dot(orvel_SHAg, n1), dot(orvel_SHAb, n1)) +
           vec3(dot(orvel_SHBr, n2), dot(orvel_SHBg, n2), dot(orvel_SHBb, n2)) + orvel_SHC.rgb * q;
}
void main()
{
    vec3 n = normalize(worldNormal);
    vec3 light = _LightColor0.rgb * max(0.0, dot(n, _WorldSpaceLightPos0.xyz));
    gl_FragColor = vec4(_Color.rgb * (Ambient(n) + light), _Color.a);
}
#endif
" }
            SubProgram "gles " { Keywords { "ORVEL_COLORSPACE_GAMMA" } "#version 100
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
uniform vec4 _WorldSpaceLightPos0;
uniform vec4 _LightColor0;
uniform vec4 orvel_SHAr;
uniform vec4 orvel_SHAg;
uniform vec4 orvel_SHAb;
uniform vec4 orvel_SHBr;
uniform vec4 orvel_SHBg;
uniform vec4 orvel_SHBb;
uniform vec4 orvel_SHC;
varying highp vec3 worldNormal;
vec3 Ambient(vec3 n)
{
    vec4 n1 = vec4(n, 1.0);
    vec4 n2 = n.xyzz * n.yzzx;
    float q = n.x * n.x - n.y * n.y;
    return vec3(dot(orvel_SHAr, n1), dot(orvel_SHAg, n1), dot(orvel_SHAb, n1)) +
           vec3(dot(orvel_SHBr, n2), dot(orvel_SHBg, n2), dot(orvel_SHBb, n2)) + orvel_SHC.rgb * q;
}
// The ambient probe holds linear colour; a gamma-space frame wants it encoded back.
vec3 LinearToGamma(vec3 c)
{
    vec3 low = max(c, vec3(0.0)) * 12.92;
    vec3 high = 1.055 * pow(max(c, vec3(0.0031308)), vec3(0.4166667)) - 0.055;
    return mix(low, high, step(vec3(0.0031308), c));
}
void main()
{
    vec3 n = normalize(worldNormal);
    vec3 light = _LightColor0.rgb * max(0.0, dot(n, _WorldSpaceLightPos0.xyz));
    gl_FragColor = vec4(_Color.rgb * (LinearToGamma(Ambient(n)) + light), _Color.a);
}
#endif
" }
            SubProgram "metal " { ConstBuffer "$Globals" 160 Vector 0 [_Color] Vector 16 [_WorldSpaceLightPos0] Vector 32 [_LightColor0] Vector 48 [orvel_SHAr] Vector 64 [orvel_SHAg] Vector 80 [orvel_SHAb] Vector 96 [orvel_SHBr] Vector 112 [orvel_SHBg] Vector 128 [orvel_SHBb] Vector 144 [orvel_SHC] BindCB "$Globals" 0 "#include <metal_stdlib>
using namespace metal;
struct VertexOutput { float4 position [[position]]; float3 worldNormal; };
struct FragmentConstants { float4 _Color; float4 _WorldSpaceLightPos0; float4 _LightColor0; float4 orvel_SHAr; float4 orvel_SHAg; float4 orvel_SHAb; float4 orvel_SHBr; float4 orvel_SHBg; float4 orvel_SHBb; float4 orvel_SHC; };
float3 Ambient(constant FragmentConstants& c, float3 n)
{
    float4 n1 = float4(n, 1.0);
    float4 n2 = n.xyzz * n.yzzx;
    float q = n.x * n.x - n.y * n.y;
    return float3(dot(c.orvel_SHAr, n1), dot(c.orvel_SHAg, n1), dot(c.orvel_SHAb, n1)) +
           float3(dot(c.orvel_SHBr, n2), dot(c.orvel_SHBg, n2), dot(c.orvel_SHBb, n2)) + c.orvel_SHC.rgb * q;
}
fragment float4 xlatMtlMain(VertexOutput input [[stage_in]], constant FragmentConstants& c [[buffer(0)]])
{
    float3 n = normalize(input.worldNormal);
    float3 light = c._LightColor0.rgb * max(0.0, dot(n, c._WorldSpaceLightPos0.xyz));
    return float4(c._Color.rgb * (Ambient(c, n) + light), c._Color.a);
}
" }
            SubProgram "metal " { Keywords { "ORVEL_COLORSPACE_GAMMA" } ConstBuffer "$Globals" 160 Vector 0 [_Color] Vector 16 [_WorldSpaceLightPos0] Vector 32 [_LightColor0] Vector 48 [orvel_SHAr] Vector 64 [orvel_SHAg] Vector 80 [orvel_SHAb] Vector 96 [orvel_SHBr] Vector 112 [orvel_SHBg] Vector 128 [orvel_SHBb] Vector 144 [orvel_SHC] BindCB "$Globals" 0 "#include <metal_stdlib>
using namespace metal;
struct VertexOutput { float4 position [[position]]; float3 worldNormal; };
struct FragmentConstants { float4 _Color; float4 _WorldSpaceLightPos0; float4 _LightColor0; float4 orvel_SHAr; float4 orvel_SHAg; float4 orvel_SHAb; float4 orvel_SHBr; float4 orvel_SHBg; float4 orvel_SHBb; float4 orvel_SHC; };
float3 Ambient(constant FragmentConstants& c, float3 n)
{
    float4 n1 = float4(n, 1.0);
    float4 n2 = n.xyzz * n.yzzx;
    float q = n.x * n.x - n.y * n.y;
    return float3(dot(c.orvel_SHAr, n1), dot(c.orvel_SHAg, n1), dot(c.orvel_SHAb, n1)) +
           float3(dot(c.orvel_SHBr, n2), dot(c.orvel_SHBg, n2), dot(c.orvel_SHBb, n2)) + c.orvel_SHC.rgb * q;
}
// The ambient probe holds linear colour; a gamma-space frame wants it encoded back.
float3 LinearToGamma(float3 c)
{
    float3 low = max(c, float3(0.0)) * 12.92;
    float3 high = 1.055 * pow(max(c, float3(0.0031308)), float3(0.4166667)) - 0.055;
    return mix(low, high, step(float3(0.0031308), c));
}
fragment float4 xlatMtlMain(VertexOutput input [[stage_in]], constant FragmentConstants& c [[buffer(0)]])
{
    float3 n = normalize(input.worldNormal);
    float3 light = c._LightColor0.rgb * max(0.0, dot(n, c._WorldSpaceLightPos0.xyz));
    return float4(c._Color.rgb * (LinearToGamma(Ambient(c, n)) + light), c._Color.a);
}
" }
        }
    }
    Pass {
        Tags { "LightMode" = "ForwardAdd" }
        Blend SrcAlpha One ZTest LEqual ZWrite Off Cull Off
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
uniform vec4 _Color;
uniform vec4 _WorldSpaceLightPos0;
uniform vec4 _LightColor0;
uniform mat4 _LightMatrix0;
uniform sampler2D _LightTexture0;
in highp vec3 worldNormal;
in highp vec3 worldPosition;
out vec4 fragColor;
void main()
{
    vec3 n = normalize(worldNormal);
    // w is 0 for a directional light (a direction, no falloff), 1 for a point light.
    vec3 towards = normalize(_WorldSpaceLightPos0.xyz - worldPosition * _WorldSpaceLightPos0.w);
    vec3 lightSpace = (_LightMatrix0 * vec4(worldPosition, 1.0)).xyz;
    vec4 ramp = texture(_LightTexture0, vec2(dot(lightSpace, lightSpace)));
    float falloff = mix(1.0, ramp.a, _WorldSpaceLightPos0.w);
    vec3 light = _LightColor0.rgb * (max(0.0, dot(n, towards)) * falloff);
    fragColor = vec4(_Color.rgb * light, _Color.a);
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
uniform vec4 _Color;
uniform vec4 _WorldSpaceLightPos0;
uniform vec4 _LightColor0;
uniform mat4 _LightMatrix0;
uniform sampler2D _LightTexture0;
varying highp vec3 worldNormal;
varying highp vec3 worldPosition;
void main()
{
    vec3 n = normalize(worldNormal);
    // w is 0 for a directional light (a direction, no falloff), 1 for a point light.
    vec3 towards = normalize(_WorldSpaceLightPos0.xyz - worldPosition * _WorldSpaceLightPos0.w);
    vec3 lightSpace = (_LightMatrix0 * vec4(worldPosition, 1.0)).xyz;
    vec4 ramp = texture2D(_LightTexture0, vec2(dot(lightSpace, lightSpace)));
    float falloff = mix(1.0, ramp.a, _WorldSpaceLightPos0.w);
    vec3 light = _LightColor0.rgb * (max(0.0, dot(n, towards)) * falloff);
    gl_FragColor = vec4(_Color.rgb * light, _Color.a);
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
uniform vec4 _Color;
uniform vec4 _WorldSpaceLightPos0;
uniform vec4 _LightColor0;
uniform mat4 _LightMatrix0;
uniform sampler2D _LightTexture0;
in highp vec3 worldNormal;
in highp vec3 worldPosition;
out vec4 fragColor;
void main()
{
    vec3 n = normalize(worldNormal);
    // w is 0 for a directional light (a direction, no falloff), 1 for a point light.
    vec3 towards = normalize(_WorldSpaceLightPos0.xyz - worldPosition * _WorldSpaceLightPos0.w);
    vec3 lightSpace = (_LightMatrix0 * vec4(worldPosition, 1.0)).xyz;
    vec4 ramp = texture(_LightTexture0, vec2(dot(lightSpace, lightSpace)));
    float falloff = mix(1.0, ramp.a, _WorldSpaceLightPos0.w);
    vec3 light = _LightColor0.rgb * (max(0.0, dot(n, towards)) * falloff);
    fragColor = vec4(_Color.rgb * light, _Color.a);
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
uniform vec4 _Color;
uniform vec4 _WorldSpaceLightPos0;
uniform vec4 _LightColor0;
uniform mat4 _LightMatrix0;
uniform sampler2D _LightTexture0;
varying highp vec3 worldNormal;
varying highp vec3 worldPosition;
void main()
{
    vec3 n = normalize(worldNormal);
    // w is 0 for a directional light (a direction, no falloff), 1 for a point light.
    vec3 towards = normalize(_WorldSpaceLightPos0.xyz - worldPosition * _WorldSpaceLightPos0.w);
    vec3 lightSpace = (_LightMatrix0 * vec4(worldPosition, 1.0)).xyz;
    vec4 ramp = texture2D(_LightTexture0, vec2(dot(lightSpace, lightSpace)));
    float falloff = mix(1.0, ramp.a, _WorldSpaceLightPos0.w);
    vec3 light = _LightColor0.rgb * (max(0.0, dot(n, towards)) * falloff);
    gl_FragColor = vec4(_Color.rgb * light, _Color.a);
}
#endif
" }
            SubProgram "metal " { ConstBuffer "$Globals" 112 Vector 0 [_Color] Vector 16 [_WorldSpaceLightPos0] Vector 32 [_LightColor0] Matrix 48 [_LightMatrix0] BindCB "$Globals" 0 SetTexture 0 [_LightTexture0] 2D 0 "#include <metal_stdlib>
using namespace metal;
struct VertexOutput { float4 position [[position]]; float3 worldNormal; float3 worldPosition; };
struct FragmentConstants { float4 _Color; float4 _WorldSpaceLightPos0; float4 _LightColor0; float4x4 _LightMatrix0; };
fragment float4 xlatMtlMain(VertexOutput input [[stage_in]], constant FragmentConstants& c [[buffer(0)]], texture2d<float> _LightTexture0 [[texture(0)]], sampler _LightTexture0Sampler [[sampler(0)]])
{
    float3 n = normalize(input.worldNormal);
    // w is 0 for a directional light (a direction, no falloff), 1 for a point light.
    float3 towards = normalize(c._WorldSpaceLightPos0.xyz - input.worldPosition * c._WorldSpaceLightPos0.w);
    float3 lightSpace = (c._LightMatrix0 * float4(input.worldPosition, 1.0)).xyz;
    float4 ramp = _LightTexture0.sample(_LightTexture0Sampler, float2(dot(lightSpace, lightSpace)));
    float falloff = mix(1.0, ramp.a, c._WorldSpaceLightPos0.w);
    float3 light = c._LightColor0.rgb * (max(0.0, dot(n, towards)) * falloff);
    return float4(c._Color.rgb * light, c._Color.a);
}
" }
        }
    }
    Pass {
        Tags { "LightMode" = "Vertex" }
        Blend SrcAlpha OneMinusSrcAlpha ZTest LEqual ZWrite On Cull Off
        Program "vp" {
            SubProgram "gles3 " { Bind "vertex" vertex Bind "normal" normal "#version 300 es
#ifdef VERTEX
in vec4 in_POSITION0;
in vec3 in_NORMAL0;
uniform mat4 glstate_matrix_mvp;
uniform mat4 glstate_matrix_modelview0;
uniform mat4 glstate_matrix_invtrans_modelview0;
uniform vec4 _Color;
uniform vec4 glstate_lightmodel_ambient;
uniform vec4 orvel_LightColor0;
uniform vec4 orvel_LightColor1;
uniform vec4 orvel_LightColor2;
uniform vec4 orvel_LightColor3;
uniform vec4 orvel_LightPosition0;
uniform vec4 orvel_LightPosition1;
uniform vec4 orvel_LightPosition2;
uniform vec4 orvel_LightPosition3;
uniform vec4 orvel_LightAtten0;
uniform vec4 orvel_LightAtten1;
uniform vec4 orvel_LightAtten2;
uniform vec4 orvel_LightAtten3;
out lowp vec4 color;
vec3 Lit(vec3 position, vec3 n, vec4 lightColor, vec4 lightPosition, vec4 atten)
{
    vec3 towards = lightPosition.xyz - position * lightPosition.w;
    float squared = dot(towards, towards);
    float falloff = 1.0 / (1.0 + atten.z * squared);
    return lightColor.rgb * (max(0.0, dot(n, normalize(towards))) * falloff);
}
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    vec3 position = (glstate_matrix_modelview0 * in_POSITION0).xyz;
    vec3 n = normalize((glstate_matrix_invtrans_modelview0 * vec4(in_NORMAL0, 0.0)).xyz);
    vec3 light = glstate_lightmodel_ambient.rgb * 2.0;
    light += Lit(position, n, orvel_LightColor0, orvel_LightPosition0, orvel_LightAtten0);
    light += Lit(position, n, orvel_LightColor1, orvel_LightPosition1, orvel_LightAtten1);
    light += Lit(position, n, orvel_LightColor2, orvel_LightPosition2, orvel_LightAtten2);
    light += Lit(position, n, orvel_LightColor3, orvel_LightPosition3, orvel_LightAtten3);
    color = vec4(_Color.rgb * light, _Color.a);
}
#endif
#ifdef FRAGMENT
precision mediump float;
in lowp vec4 color;
out vec4 fragColor;
void main() { fragColor = color; }
#endif
" }
            SubProgram "gles " { Bind "vertex" vertex Bind "normal" normal "#version 100
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec3 _glesNormal;
uniform mat4 glstate_matrix_mvp;
uniform mat4 glstate_matrix_modelview0;
uniform mat4 glstate_matrix_invtrans_modelview0;
uniform vec4 _Color;
uniform vec4 glstate_lightmodel_ambient;
uniform vec4 orvel_LightColor0;
uniform vec4 orvel_LightColor1;
uniform vec4 orvel_LightColor2;
uniform vec4 orvel_LightColor3;
uniform vec4 orvel_LightPosition0;
uniform vec4 orvel_LightPosition1;
uniform vec4 orvel_LightPosition2;
uniform vec4 orvel_LightPosition3;
uniform vec4 orvel_LightAtten0;
uniform vec4 orvel_LightAtten1;
uniform vec4 orvel_LightAtten2;
uniform vec4 orvel_LightAtten3;
varying lowp vec4 color;
vec3 Lit(vec3 position, vec3 n, vec4 lightColor, vec4 lightPosition, vec4 atten)
{
    vec3 towards = lightPosition.xyz - position * lightPosition.w;
    float squared = dot(towards, towards);
    float falloff = 1.0 / (1.0 + atten.z * squared);
    return lightColor.rgb * (max(0.0, dot(n, normalize(towards))) * falloff);
}
void main()
{
    gl_Position = glstate_matrix_mvp * _glesVertex;
    vec3 position = (glstate_matrix_modelview0 * _glesVertex).xyz;
    vec3 n = normalize((glstate_matrix_invtrans_modelview0 * vec4(_glesNormal, 0.0)).xyz);
    vec3 light = glstate_lightmodel_ambient.rgb * 2.0;
    light += Lit(position, n, orvel_LightColor0, orvel_LightPosition0, orvel_LightAtten0);
    light += Lit(position, n, orvel_LightColor1, orvel_LightPosition1, orvel_LightAtten1);
    light += Lit(position, n, orvel_LightColor2, orvel_LightPosition2, orvel_LightAtten2);
    light += Lit(position, n, orvel_LightColor3, orvel_LightPosition3, orvel_LightAtten3);
    color = vec4(_Color.rgb * light, _Color.a);
}
#endif
#ifdef FRAGMENT
precision mediump float;
varying lowp vec4 color;
void main() { gl_FragColor = color; }
#endif
" }
            SubProgram "metal " { Bind "vertex" ATTR0 Bind "normal" ATTR1 ConstBuffer "$Globals" 416 Matrix 0 [glstate_matrix_mvp] Matrix 64 [glstate_matrix_modelview0] Matrix 128 [glstate_matrix_invtrans_modelview0] Vector 192 [_Color] Vector 208 [glstate_lightmodel_ambient] Vector 224 [orvel_LightColor0] Vector 240 [orvel_LightColor1] Vector 256 [orvel_LightColor2] Vector 272 [orvel_LightColor3] Vector 288 [orvel_LightPosition0] Vector 304 [orvel_LightPosition1] Vector 320 [orvel_LightPosition2] Vector 336 [orvel_LightPosition3] Vector 352 [orvel_LightAtten0] Vector 368 [orvel_LightAtten1] Vector 384 [orvel_LightAtten2] Vector 400 [orvel_LightAtten3] BindCB "$Globals" 0 "#include <metal_stdlib>
using namespace metal;
struct VertexInput { float4 position [[attribute(0)]]; float3 normal [[attribute(1)]]; };
struct VertexOutput { float4 position [[position]]; float4 color; };
struct VertexConstants { float4x4 glstate_matrix_mvp; float4x4 glstate_matrix_modelview0; float4x4 glstate_matrix_invtrans_modelview0; float4 _Color; float4 glstate_lightmodel_ambient; float4 orvel_LightColor0; float4 orvel_LightColor1; float4 orvel_LightColor2; float4 orvel_LightColor3; float4 orvel_LightPosition0; float4 orvel_LightPosition1; float4 orvel_LightPosition2; float4 orvel_LightPosition3; float4 orvel_LightAtten0; float4 orvel_LightAtten1; float4 orvel_LightAtten2; float4 orvel_LightAtten3; };
float3 Lit(float3 position, float3 n, float4 lightColor, float4 lightPosition, float4 atten)
{
    float3 towards = lightPosition.xyz - position * lightPosition.w;
    float squared = dot(towards, towards);
    float falloff = 1.0 / (1.0 + atten.z * squared);
    return lightColor.rgb * (max(0.0, dot(n, normalize(towards))) * falloff);
}
vertex VertexOutput xlatMtlMain(VertexInput input [[stage_in]], constant VertexConstants& c [[buffer(0)]])
{
    VertexOutput output;
    output.position = c.glstate_matrix_mvp * input.position;
    float3 position = (c.glstate_matrix_modelview0 * input.position).xyz;
    float3 n = normalize((c.glstate_matrix_invtrans_modelview0 * float4(input.normal, 0.0)).xyz);
    float3 light = c.glstate_lightmodel_ambient.rgb * 2.0;
    light += Lit(position, n, c.orvel_LightColor0, c.orvel_LightPosition0, c.orvel_LightAtten0);
    light += Lit(position, n, c.orvel_LightColor1, c.orvel_LightPosition1, c.orvel_LightAtten1);
    light += Lit(position, n, c.orvel_LightColor2, c.orvel_LightPosition2, c.orvel_LightAtten2);
    light += Lit(position, n, c.orvel_LightColor3, c.orvel_LightPosition3, c.orvel_LightAtten3);
    output.color = float4(c._Color.rgb * light, c._Color.a);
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
uniform mat4 glstate_matrix_modelview0;
uniform mat4 glstate_matrix_invtrans_modelview0;
uniform vec4 _Color;
uniform vec4 glstate_lightmodel_ambient;
uniform vec4 orvel_LightColor0;
uniform vec4 orvel_LightColor1;
uniform vec4 orvel_LightColor2;
uniform vec4 orvel_LightColor3;
uniform vec4 orvel_LightPosition0;
uniform vec4 orvel_LightPosition1;
uniform vec4 orvel_LightPosition2;
uniform vec4 orvel_LightPosition3;
uniform vec4 orvel_LightAtten0;
uniform vec4 orvel_LightAtten1;
uniform vec4 orvel_LightAtten2;
uniform vec4 orvel_LightAtten3;
out lowp vec4 color;
vec3 Lit(vec3 position, vec3 n, vec4 lightColor, vec4 lightPosition, vec4 atten)
{
    vec3 towards = lightPosition.xyz - position * lightPosition.w;
    float squared = dot(towards, towards);
    float falloff = 1.0 / (1.0 + atten.z * squared);
    return lightColor.rgb * (max(0.0, dot(n, normalize(towards))) * falloff);
}
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    vec3 position = (glstate_matrix_modelview0 * in_POSITION0).xyz;
    vec3 n = normalize((glstate_matrix_invtrans_modelview0 * vec4(in_NORMAL0, 0.0)).xyz);
    vec3 light = glstate_lightmodel_ambient.rgb * 2.0;
    light += Lit(position, n, orvel_LightColor0, orvel_LightPosition0, orvel_LightAtten0);
    light += Lit(position, n, orvel_LightColor1, orvel_LightPosition1, orvel_LightAtten1);
    light += Lit(position, n, orvel_LightColor2, orvel_LightPosition2, orvel_LightAtten2);
    light += Lit(position, n, orvel_LightColor3, orvel_LightPosition3, orvel_LightAtten3);
    color = vec4(_Color.rgb * light, _Color.a);
}
#endif
#ifdef FRAGMENT
precision mediump float;
in lowp vec4 color;
out vec4 fragColor;
void main() { fragColor = color; }
#endif
" }
            SubProgram "gles " { "#version 100
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec3 _glesNormal;
uniform mat4 glstate_matrix_mvp;
uniform mat4 glstate_matrix_modelview0;
uniform mat4 glstate_matrix_invtrans_modelview0;
uniform vec4 _Color;
uniform vec4 glstate_lightmodel_ambient;
uniform vec4 orvel_LightColor0;
uniform vec4 orvel_LightColor1;
uniform vec4 orvel_LightColor2;
uniform vec4 orvel_LightColor3;
uniform vec4 orvel_LightPosition0;
uniform vec4 orvel_LightPosition1;
uniform vec4 orvel_LightPosition2;
uniform vec4 orvel_LightPosition3;
uniform vec4 orvel_LightAtten0;
uniform vec4 orvel_LightAtten1;
uniform vec4 orvel_LightAtten2;
uniform vec4 orvel_LightAtten3;
varying lowp vec4 color;
vec3 Lit(vec3 position, vec3 n, vec4 lightColor, vec4 lightPosition, vec4 atten)
{
    vec3 towards = lightPosition.xyz - position * lightPosition.w;
    float squared = dot(towards, towards);
    float falloff = 1.0 / (1.0 + atten.z * squared);
    return lightColor.rgb * (max(0.0, dot(n, normalize(towards))) * falloff);
}
void main()
{
    gl_Position = glstate_matrix_mvp * _glesVertex;
    vec3 position = (glstate_matrix_modelview0 * _glesVertex).xyz;
    vec3 n = normalize((glstate_matrix_invtrans_modelview0 * vec4(_glesNormal, 0.0)).xyz);
    vec3 light = glstate_lightmodel_ambient.rgb * 2.0;
    light += Lit(position, n, orvel_LightColor0, orvel_LightPosition0, orvel_LightAtten0);
    light += Lit(position, n, orvel_LightColor1, orvel_LightPosition1, orvel_LightAtten1);
    light += Lit(position, n, orvel_LightColor2, orvel_LightPosition2, orvel_LightAtten2);
    light += Lit(position, n, orvel_LightColor3, orvel_LightPosition3, orvel_LightAtten3);
    color = vec4(_Color.rgb * light, _Color.a);
}
#endif
#ifdef FRAGMENT
precision mediump float;
varying lowp vec4 color;
void main() { gl_FragColor = color; }
#endif
" }
            SubProgram "metal " { "#include <metal_stdlib>
using namespace metal;
struct VertexOutput { float4 position [[position]]; float4 color; };
fragment float4 xlatMtlMain(VertexOutput input [[stage_in]])
{
    return input.color;
}
" }
        }
    }
    Pass {
        Tags { "LightMode" = "PrePassBase" }
        ZTest LEqual ZWrite On Cull Off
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
in highp vec3 worldNormal;
out vec4 fragColor;
void main() { fragColor = vec4(normalize(worldNormal) * 0.5 + 0.5, 0.0); }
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
varying highp vec3 worldNormal;
void main() { gl_FragColor = vec4(normalize(worldNormal) * 0.5 + 0.5, 0.0); }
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
in highp vec3 worldNormal;
out vec4 fragColor;
void main() { fragColor = vec4(normalize(worldNormal) * 0.5 + 0.5, 0.0); }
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
varying highp vec3 worldNormal;
void main() { gl_FragColor = vec4(normalize(worldNormal) * 0.5 + 0.5, 0.0); }
#endif
" }
            SubProgram "metal " { "#include <metal_stdlib>
using namespace metal;
struct VertexOutput { float4 position [[position]]; float3 worldNormal; };
fragment float4 xlatMtlMain(VertexOutput input [[stage_in]])
{
    return float4(normalize(input.worldNormal) * 0.5 + 0.5, 0.0);
}
" }
        }
    }
    Pass {
        Tags { "LightMode" = "PrePassFinal" }
        ZTest LEqual ZWrite On Cull Off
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
uniform vec4 _ScreenParams;
uniform sampler2D _LightBuffer;
uniform vec4 orvel_SHAr;
uniform vec4 orvel_SHAg;
uniform vec4 orvel_SHAb;
uniform vec4 orvel_SHBr;
uniform vec4 orvel_SHBg;
uniform vec4 orvel_SHBb;
uniform vec4 orvel_SHC;
in highp vec3 worldNormal;
out vec4 fragColor;
vec3 Ambient(vec3 n)
{
    vec4 n1 = vec4(n, 1.0);
    vec4 n2 = n.xyzz * n.yzzx;
    float q = n.x * n.x - n.y * n.y;
    return vec3(dot(orvel_SHAr, n1), dot(orvel_SHAg, n1), dot(orvel_SHAb, n1)) +
           vec3(dot(orvel_SHBr, n2), dot(orvel_SHBg, n2), dot(orvel_SHBb, n2)) + orvel_SHC.rgb * q;
}
void main()
{
    vec3 n = normalize(worldNormal);
    vec3 buffer = texture(_LightBuffer, gl_FragCoord.xy / _ScreenParams.xy).rgb;
    // The LDR light buffer holds 2^-light, each light multiplied in.
    vec3 light = -log2(max(buffer, vec3(1.0 / 4096.0)));
    fragColor = vec4(_Color.rgb * (Ambient(n) + light), _Color.a);
}
#endif
" }
            SubProgram "gles3 " { Keywords { "ORVEL_COLORSPACE_GAMMA" } Bind "vertex" vertex Bind "normal" normal "#version 300 es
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
uniform vec4 _ScreenParams;
uniform sampler2D _LightBuffer;
uniform vec4 orvel_SHAr;
uniform vec4 orvel_SHAg;
uniform vec4 orvel_SHAb;
uniform vec4 orvel_SHBr;
uniform vec4 orvel_SHBg;
uniform vec4 orvel_SHBb;
uniform vec4 orvel_SHC;
in highp vec3 worldNormal;
out vec4 fragColor;
vec3 Ambient(vec3 n)
{
    vec4 n1 = vec4(n, 1.0);
    vec4 n2 = n.xyzz * n.yzzx;
    float q = n.x * n.x - n.y * n.y;
    return vec3(dot(orvel_SHAr, n1), dot(orvel_SHAg, n1), dot(orvel_SHAb, n1)) +
           vec3(dot(orvel_SHBr, n2), dot(orvel_SHBg, n2), dot(orvel_SHBb, n2)) + orvel_SHC.rgb * q;
}
// The ambient probe holds linear colour; a gamma-space frame wants it encoded back.
vec3 LinearToGamma(vec3 c)
{
    vec3 low = max(c, vec3(0.0)) * 12.92;
    vec3 high = 1.055 * pow(max(c, vec3(0.0031308)), vec3(0.4166667)) - 0.055;
    return mix(low, high, step(vec3(0.0031308), c));
}
void main()
{
    vec3 n = normalize(worldNormal);
    vec3 buffer = texture(_LightBuffer, gl_FragCoord.xy / _ScreenParams.xy).rgb;
    // The LDR light buffer holds 2^-light, each light multiplied in.
    vec3 light = -log2(max(buffer, vec3(1.0 / 4096.0)));
    fragColor = vec4(_Color.rgb * (LinearToGamma(Ambient(n)) + light), _Color.a);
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
uniform vec4 _ScreenParams;
uniform sampler2D _LightBuffer;
uniform vec4 orvel_SHAr;
uniform vec4 orvel_SHAg;
uniform vec4 orvel_SHAb;
uniform vec4 orvel_SHBr;
uniform vec4 orvel_SHBg;
uniform vec4 orvel_SHBb;
uniform vec4 orvel_SHC;
varying highp vec3 worldNormal;
vec3 Ambient(vec3 n)
{
    vec4 n1 = vec4(n, 1.0);
    vec4 n2 = n.xyzz * n.yzzx;
    float q = n.x * n.x - n.y * n.y;
    return vec3(dot(orvel_SHAr, n1), dot(orvel_SHAg, n1), dot(orvel_SHAb, n1)) +
           vec3(dot(orvel_SHBr, n2), dot(orvel_SHBg, n2), dot(orvel_SHBb, n2)) + orvel_SHC.rgb * q;
}
void main()
{
    vec3 n = normalize(worldNormal);
    vec3 buffer = texture2D(_LightBuffer, gl_FragCoord.xy / _ScreenParams.xy).rgb;
    // The LDR light buffer holds 2^-light, each light multiplied in.
    vec3 light = -log2(max(buffer, vec3(1.0 / 4096.0)));
    gl_FragColor = vec4(_Color.rgb * (Ambient(n) + light), _Color.a);
}
#endif
" }
            SubProgram "gles " { Keywords { "ORVEL_COLORSPACE_GAMMA" } Bind "vertex" vertex Bind "normal" normal "#version 100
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
uniform vec4 _ScreenParams;
uniform sampler2D _LightBuffer;
uniform vec4 orvel_SHAr;
uniform vec4 orvel_SHAg;
uniform vec4 orvel_SHAb;
uniform vec4 orvel_SHBr;
uniform vec4 orvel_SHBg;
uniform vec4 orvel_SHBb;
uniform vec4 orvel_SHC;
varying highp vec3 worldNormal;
vec3 Ambient(vec3 n)
{
    vec4 n1 = vec4(n, 1.0);
    vec4 n2 = n.xyzz * n.yzzx;
    float q = n.x * n.x - n.y * n.y;
    return vec3(dot(orvel_SHAr, n1), dot(orvel_SHAg, n1), dot(orvel_SHAb, n1)) +
           vec3(dot(orvel_SHBr, n2), dot(orvel_SHBg, n2), dot(orvel_SHBb, n2)) + orvel_SHC.rgb * q;
}
// The ambient probe holds linear colour; a gamma-space frame wants it encoded back.
vec3 LinearToGamma(vec3 c)
{
    vec3 low = max(c, vec3(0.0)) * 12.92;
    vec3 high = 1.055 * pow(max(c, vec3(0.0031308)), vec3(0.4166667)) - 0.055;
    return mix(low, high, step(vec3(0.0031308), c));
}
void main()
{
    vec3 n = normalize(worldNormal);
    vec3 buffer = texture2D(_LightBuffer, gl_FragCoord.xy / _ScreenParams.xy).rgb;
    // The LDR light buffer holds 2^-light, each light multiplied in.
    vec3 light = -log2(max(buffer, vec3(1.0 / 4096.0)));
    gl_FragColor = vec4(_Color.rgb * (LinearToGamma(Ambient(n)) + light), _Color.a);
}
#endif
" }
            SubProgram "gles3 " { Keywords { "ORVEL_HDR_ON" } Bind "vertex" vertex Bind "normal" normal "#version 300 es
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
uniform vec4 _ScreenParams;
uniform sampler2D _LightBuffer;
uniform vec4 orvel_SHAr;
uniform vec4 orvel_SHAg;
uniform vec4 orvel_SHAb;
uniform vec4 orvel_SHBr;
uniform vec4 orvel_SHBg;
uniform vec4 orvel_SHBb;
uniform vec4 orvel_SHC;
in highp vec3 worldNormal;
out vec4 fragColor;
vec3 Ambient(vec3 n)
{
    vec4 n1 = vec4(n, 1.0);
    vec4 n2 = n.xyzz * n.yzzx;
    float q = n.x * n.x - n.y * n.y;
    return vec3(dot(orvel_SHAr, n1), dot(orvel_SHAg, n1), dot(orvel_SHAb, n1)) +
           vec3(dot(orvel_SHBr, n2), dot(orvel_SHBg, n2), dot(orvel_SHBb, n2)) + orvel_SHC.rgb * q;
}
void main()
{
    vec3 n = normalize(worldNormal);
    vec3 buffer = texture(_LightBuffer, gl_FragCoord.xy / _ScreenParams.xy).rgb;
    // The HDR light buffer holds the light, each light added.
    vec3 light = buffer;
    fragColor = vec4(_Color.rgb * (Ambient(n) + light), _Color.a);
}
#endif
" }
            SubProgram "gles3 " { Keywords { "ORVEL_HDR_ON" "ORVEL_COLORSPACE_GAMMA" } Bind "vertex" vertex Bind "normal" normal "#version 300 es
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
uniform vec4 _ScreenParams;
uniform sampler2D _LightBuffer;
uniform vec4 orvel_SHAr;
uniform vec4 orvel_SHAg;
uniform vec4 orvel_SHAb;
uniform vec4 orvel_SHBr;
uniform vec4 orvel_SHBg;
uniform vec4 orvel_SHBb;
uniform vec4 orvel_SHC;
in highp vec3 worldNormal;
out vec4 fragColor;
vec3 Ambient(vec3 n)
{
    vec4 n1 = vec4(n, 1.0);
    vec4 n2 = n.xyzz * n.yzzx;
    float q = n.x * n.x - n.y * n.y;
    return vec3(dot(orvel_SHAr, n1), dot(orvel_SHAg, n1), dot(orvel_SHAb, n1)) +
           vec3(dot(orvel_SHBr, n2), dot(orvel_SHBg, n2), dot(orvel_SHBb, n2)) + orvel_SHC.rgb * q;
}
// The ambient probe holds linear colour; a gamma-space frame wants it encoded back.
vec3 LinearToGamma(vec3 c)
{
    vec3 low = max(c, vec3(0.0)) * 12.92;
    vec3 high = 1.055 * pow(max(c, vec3(0.0031308)), vec3(0.4166667)) - 0.055;
    return mix(low, high, step(vec3(0.0031308), c));
}
void main()
{
    vec3 n = normalize(worldNormal);
    vec3 buffer = texture(_LightBuffer, gl_FragCoord.xy / _ScreenParams.xy).rgb;
    // The HDR light buffer holds the light, each light added.
    vec3 light = buffer;
    fragColor = vec4(_Color.rgb * (LinearToGamma(Ambient(n)) + light), _Color.a);
}
#endif
" }
            SubProgram "gles " { Keywords { "ORVEL_HDR_ON" } Bind "vertex" vertex Bind "normal" normal "#version 100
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
uniform vec4 _ScreenParams;
uniform sampler2D _LightBuffer;
uniform vec4 orvel_SHAr;
uniform vec4 orvel_SHAg;
uniform vec4 orvel_SHAb;
uniform vec4 orvel_SHBr;
uniform vec4 orvel_SHBg;
uniform vec4 orvel_SHBb;
uniform vec4 orvel_SHC;
varying highp vec3 worldNormal;
vec3 Ambient(vec3 n)
{
    vec4 n1 = vec4(n, 1.0);
    vec4 n2 = n.xyzz * n.yzzx;
    float q = n.x * n.x - n.y * n.y;
    return vec3(dot(orvel_SHAr, n1), dot(orvel_SHAg, n1), dot(orvel_SHAb, n1)) +
           vec3(dot(orvel_SHBr, n2), dot(orvel_SHBg, n2), dot(orvel_SHBb, n2)) + orvel_SHC.rgb * q;
}
void main()
{
    vec3 n = normalize(worldNormal);
    vec3 buffer = texture2D(_LightBuffer, gl_FragCoord.xy / _ScreenParams.xy).rgb;
    // The HDR light buffer holds the light, each light added.
    vec3 light = buffer;
    gl_FragColor = vec4(_Color.rgb * (Ambient(n) + light), _Color.a);
}
#endif
" }
            SubProgram "gles " { Keywords { "ORVEL_HDR_ON" "ORVEL_COLORSPACE_GAMMA" } Bind "vertex" vertex Bind "normal" normal "#version 100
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
uniform vec4 _ScreenParams;
uniform sampler2D _LightBuffer;
uniform vec4 orvel_SHAr;
uniform vec4 orvel_SHAg;
uniform vec4 orvel_SHAb;
uniform vec4 orvel_SHBr;
uniform vec4 orvel_SHBg;
uniform vec4 orvel_SHBb;
uniform vec4 orvel_SHC;
varying highp vec3 worldNormal;
vec3 Ambient(vec3 n)
{
    vec4 n1 = vec4(n, 1.0);
    vec4 n2 = n.xyzz * n.yzzx;
    float q = n.x * n.x - n.y * n.y;
    return vec3(dot(orvel_SHAr, n1), dot(orvel_SHAg, n1), dot(orvel_SHAb, n1)) +
           vec3(dot(orvel_SHBr, n2), dot(orvel_SHBg, n2), dot(orvel_SHBb, n2)) + orvel_SHC.rgb * q;
}
// The ambient probe holds linear colour; a gamma-space frame wants it encoded back.
vec3 LinearToGamma(vec3 c)
{
    vec3 low = max(c, vec3(0.0)) * 12.92;
    vec3 high = 1.055 * pow(max(c, vec3(0.0031308)), vec3(0.4166667)) - 0.055;
    return mix(low, high, step(vec3(0.0031308), c));
}
void main()
{
    vec3 n = normalize(worldNormal);
    vec3 buffer = texture2D(_LightBuffer, gl_FragCoord.xy / _ScreenParams.xy).rgb;
    // The HDR light buffer holds the light, each light added.
    vec3 light = buffer;
    gl_FragColor = vec4(_Color.rgb * (LinearToGamma(Ambient(n)) + light), _Color.a);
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
            SubProgram "metal " { Keywords { "ORVEL_HDR_ON" } Bind "vertex" ATTR0 Bind "normal" ATTR1 ConstBuffer "$Globals" 128 Matrix 0 [glstate_matrix_mvp] Matrix 64 [_Object2World] BindCB "$Globals" 0 "#include <metal_stdlib>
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
uniform vec4 _ScreenParams;
uniform sampler2D _LightBuffer;
uniform vec4 orvel_SHAr;
uniform vec4 orvel_SHAg;
uniform vec4 orvel_SHAb;
uniform vec4 orvel_SHBr;
uniform vec4 orvel_SHBg;
uniform vec4 orvel_SHBb;
uniform vec4 orvel_SHC;
in highp vec3 worldNormal;
out vec4 fragColor;
vec3 Ambient(vec3 n)
{
    vec4 n1 = vec4(n, 1.0);
    vec4 n2 = n.xyzz * n.yzzx;
    float q = n.x * n.x - n.y * n.y;
    return vec3(dot(orvel_SHAr, n1), dot(orvel_SHAg, n1), dot(orvel_SHAb, n1)) +
           vec3(dot(orvel_SHBr, n2), dot(orvel_SHBg, n2), dot(orvel_SHBb, n2)) + orvel_SHC.rgb * q;
}
void main()
{
    vec3 n = normalize(worldNormal);
    vec3 buffer = texture(_LightBuffer, gl_FragCoord.xy / _ScreenParams.xy).rgb;
    // The LDR light buffer holds 2^-light, each light multiplied in.
    vec3 light = -log2(max(buffer, vec3(1.0 / 4096.0)));
    fragColor = vec4(_Color.rgb * (Ambient(n) + light), _Color.a);
}
#endif
" }
            SubProgram "gles3 " { Keywords { "ORVEL_COLORSPACE_GAMMA" } "#version 300 es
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
uniform vec4 _ScreenParams;
uniform sampler2D _LightBuffer;
uniform vec4 orvel_SHAr;
uniform vec4 orvel_SHAg;
uniform vec4 orvel_SHAb;
uniform vec4 orvel_SHBr;
uniform vec4 orvel_SHBg;
uniform vec4 orvel_SHBb;
uniform vec4 orvel_SHC;
in highp vec3 worldNormal;
out vec4 fragColor;
vec3 Ambient(vec3 n)
{
    vec4 n1 = vec4(n, 1.0);
    vec4 n2 = n.xyzz * n.yzzx;
    float q = n.x * n.x - n.y * n.y;
    return vec3(dot(orvel_SHAr, n1), dot(orvel_SHAg, n1), dot(orvel_SHAb, n1)) +
           vec3(dot(orvel_SHBr, n2), dot(orvel_SHBg, n2), dot(orvel_SHBb, n2)) + orvel_SHC.rgb * q;
}
// The ambient probe holds linear colour; a gamma-space frame wants it encoded back.
vec3 LinearToGamma(vec3 c)
{
    vec3 low = max(c, vec3(0.0)) * 12.92;
    vec3 high = 1.055 * pow(max(c, vec3(0.0031308)), vec3(0.4166667)) - 0.055;
    return mix(low, high, step(vec3(0.0031308), c));
}
void main()
{
    vec3 n = normalize(worldNormal);
    vec3 buffer = texture(_LightBuffer, gl_FragCoord.xy / _ScreenParams.xy).rgb;
    // The LDR light buffer holds 2^-light, each light multiplied in.
    vec3 light = -log2(max(buffer, vec3(1.0 / 4096.0)));
    fragColor = vec4(_Color.rgb * (LinearToGamma(Ambient(n)) + light), _Color.a);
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
uniform vec4 _ScreenParams;
uniform sampler2D _LightBuffer;
uniform vec4 orvel_SHAr;
uniform vec4 orvel_SHAg;
uniform vec4 orvel_SHAb;
uniform vec4 orvel_SHBr;
uniform vec4 orvel_SHBg;
uniform vec4 orvel_SHBb;
uniform vec4 orvel_SHC;
varying highp vec3 worldNormal;
vec3 Ambient(vec3 n)
{
    vec4 n1 = vec4(n, 1.0);
    vec4 n2 = n.xyzz * n.yzzx;
    float q = n.x * n.x - n.y * n.y;
    return vec3(dot(orvel_SHAr, n1), dot(orvel_SHAg, n1), dot(orvel_SHAb, n1)) +
           vec3(dot(orvel_SHBr, n2), dot(orvel_SHBg, n2), dot(orvel_SHBb, n2)) + orvel_SHC.rgb * q;
}
void main()
{
    vec3 n = normalize(worldNormal);
    vec3 buffer = texture2D(_LightBuffer, gl_FragCoord.xy / _ScreenParams.xy).rgb;
    // The LDR light buffer holds 2^-light, each light multiplied in.
    vec3 light = -log2(max(buffer, vec3(1.0 / 4096.0)));
    gl_FragColor = vec4(_Color.rgb * (Ambient(n) + light), _Color.a);
}
#endif
" }
            SubProgram "gles " { Keywords { "ORVEL_COLORSPACE_GAMMA" } "#version 100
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
uniform vec4 _ScreenParams;
uniform sampler2D _LightBuffer;
uniform vec4 orvel_SHAr;
uniform vec4 orvel_SHAg;
uniform vec4 orvel_SHAb;
uniform vec4 orvel_SHBr;
uniform vec4 orvel_SHBg;
uniform vec4 orvel_SHBb;
uniform vec4 orvel_SHC;
varying highp vec3 worldNormal;
vec3 Ambient(vec3 n)
{
    vec4 n1 = vec4(n, 1.0);
    vec4 n2 = n.xyzz * n.yzzx;
    float q = n.x * n.x - n.y * n.y;
    return vec3(dot(orvel_SHAr, n1), dot(orvel_SHAg, n1), dot(orvel_SHAb, n1)) +
           vec3(dot(orvel_SHBr, n2), dot(orvel_SHBg, n2), dot(orvel_SHBb, n2)) + orvel_SHC.rgb * q;
}
// The ambient probe holds linear colour; a gamma-space frame wants it encoded back.
vec3 LinearToGamma(vec3 c)
{
    vec3 low = max(c, vec3(0.0)) * 12.92;
    vec3 high = 1.055 * pow(max(c, vec3(0.0031308)), vec3(0.4166667)) - 0.055;
    return mix(low, high, step(vec3(0.0031308), c));
}
void main()
{
    vec3 n = normalize(worldNormal);
    vec3 buffer = texture2D(_LightBuffer, gl_FragCoord.xy / _ScreenParams.xy).rgb;
    // The LDR light buffer holds 2^-light, each light multiplied in.
    vec3 light = -log2(max(buffer, vec3(1.0 / 4096.0)));
    gl_FragColor = vec4(_Color.rgb * (LinearToGamma(Ambient(n)) + light), _Color.a);
}
#endif
" }
            SubProgram "gles3 " { Keywords { "ORVEL_HDR_ON" } "#version 300 es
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
uniform vec4 _ScreenParams;
uniform sampler2D _LightBuffer;
uniform vec4 orvel_SHAr;
uniform vec4 orvel_SHAg;
uniform vec4 orvel_SHAb;
uniform vec4 orvel_SHBr;
uniform vec4 orvel_SHBg;
uniform vec4 orvel_SHBb;
uniform vec4 orvel_SHC;
in highp vec3 worldNormal;
out vec4 fragColor;
vec3 Ambient(vec3 n)
{
    vec4 n1 = vec4(n, 1.0);
    vec4 n2 = n.xyzz * n.yzzx;
    float q = n.x * n.x - n.y * n.y;
    return vec3(dot(orvel_SHAr, n1), dot(orvel_SHAg, n1), dot(orvel_SHAb, n1)) +
           vec3(dot(orvel_SHBr, n2), dot(orvel_SHBg, n2), dot(orvel_SHBb, n2)) + orvel_SHC.rgb * q;
}
void main()
{
    vec3 n = normalize(worldNormal);
    vec3 buffer = texture(_LightBuffer, gl_FragCoord.xy / _ScreenParams.xy).rgb;
    // The HDR light buffer holds the light, each light added.
    vec3 light = buffer;
    fragColor = vec4(_Color.rgb * (Ambient(n) + light), _Color.a);
}
#endif
" }
            SubProgram "gles3 " { Keywords { "ORVEL_HDR_ON" "ORVEL_COLORSPACE_GAMMA" } "#version 300 es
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
uniform vec4 _ScreenParams;
uniform sampler2D _LightBuffer;
uniform vec4 orvel_SHAr;
uniform vec4 orvel_SHAg;
uniform vec4 orvel_SHAb;
uniform vec4 orvel_SHBr;
uniform vec4 orvel_SHBg;
uniform vec4 orvel_SHBb;
uniform vec4 orvel_SHC;
in highp vec3 worldNormal;
out vec4 fragColor;
vec3 Ambient(vec3 n)
{
    vec4 n1 = vec4(n, 1.0);
    vec4 n2 = n.xyzz * n.yzzx;
    float q = n.x * n.x - n.y * n.y;
    return vec3(dot(orvel_SHAr, n1), dot(orvel_SHAg, n1), dot(orvel_SHAb, n1)) +
           vec3(dot(orvel_SHBr, n2), dot(orvel_SHBg, n2), dot(orvel_SHBb, n2)) + orvel_SHC.rgb * q;
}
// The ambient probe holds linear colour; a gamma-space frame wants it encoded back.
vec3 LinearToGamma(vec3 c)
{
    vec3 low = max(c, vec3(0.0)) * 12.92;
    vec3 high = 1.055 * pow(max(c, vec3(0.0031308)), vec3(0.4166667)) - 0.055;
    return mix(low, high, step(vec3(0.0031308), c));
}
void main()
{
    vec3 n = normalize(worldNormal);
    vec3 buffer = texture(_LightBuffer, gl_FragCoord.xy / _ScreenParams.xy).rgb;
    // The HDR light buffer holds the light, each light added.
    vec3 light = buffer;
    fragColor = vec4(_Color.rgb * (LinearToGamma(Ambient(n)) + light), _Color.a);
}
#endif
" }
            SubProgram "gles " { Keywords { "ORVEL_HDR_ON" } "#version 100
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
uniform vec4 _ScreenParams;
uniform sampler2D _LightBuffer;
uniform vec4 orvel_SHAr;
uniform vec4 orvel_SHAg;
uniform vec4 orvel_SHAb;
uniform vec4 orvel_SHBr;
uniform vec4 orvel_SHBg;
uniform vec4 orvel_SHBb;
uniform vec4 orvel_SHC;
varying highp vec3 worldNormal;
vec3 Ambient(vec3 n)
{
    vec4 n1 = vec4(n, 1.0);
    vec4 n2 = n.xyzz * n.yzzx;
    float q = n.x * n.x - n.y * n.y;
    return vec3(dot(orvel_SHAr, n1), dot(orvel_SHAg, n1), dot(orvel_SHAb, n1)) +
           vec3(dot(orvel_SHBr, n2), dot(orvel_SHBg, n2), dot(orvel_SHBb, n2)) + orvel_SHC.rgb * q;
}
void main()
{
    vec3 n = normalize(worldNormal);
    vec3 buffer = texture2D(_LightBuffer, gl_FragCoord.xy / _ScreenParams.xy).rgb;
    // The HDR light buffer holds the light, each light added.
    vec3 light = buffer;
    gl_FragColor = vec4(_Color.rgb * (Ambient(n) + light), _Color.a);
}
#endif
" }
            SubProgram "gles " { Keywords { "ORVEL_HDR_ON" "ORVEL_COLORSPACE_GAMMA" } "#version 100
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
uniform vec4 _ScreenParams;
uniform sampler2D _LightBuffer;
uniform vec4 orvel_SHAr;
uniform vec4 orvel_SHAg;
uniform vec4 orvel_SHAb;
uniform vec4 orvel_SHBr;
uniform vec4 orvel_SHBg;
uniform vec4 orvel_SHBb;
uniform vec4 orvel_SHC;
varying highp vec3 worldNormal;
vec3 Ambient(vec3 n)
{
    vec4 n1 = vec4(n, 1.0);
    vec4 n2 = n.xyzz * n.yzzx;
    float q = n.x * n.x - n.y * n.y;
    return vec3(dot(orvel_SHAr, n1), dot(orvel_SHAg, n1), dot(orvel_SHAb, n1)) +
           vec3(dot(orvel_SHBr, n2), dot(orvel_SHBg, n2), dot(orvel_SHBb, n2)) + orvel_SHC.rgb * q;
}
// The ambient probe holds linear colour; a gamma-space frame wants it encoded back.
vec3 LinearToGamma(vec3 c)
{
    vec3 low = max(c, vec3(0.0)) * 12.92;
    vec3 high = 1.055 * pow(max(c, vec3(0.0031308)), vec3(0.4166667)) - 0.055;
    return mix(low, high, step(vec3(0.0031308), c));
}
void main()
{
    vec3 n = normalize(worldNormal);
    vec3 buffer = texture2D(_LightBuffer, gl_FragCoord.xy / _ScreenParams.xy).rgb;
    // The HDR light buffer holds the light, each light added.
    vec3 light = buffer;
    gl_FragColor = vec4(_Color.rgb * (LinearToGamma(Ambient(n)) + light), _Color.a);
}
#endif
" }
            SubProgram "metal " { ConstBuffer "$Globals" 144 Vector 0 [_Color] Vector 16 [_ScreenParams] Vector 32 [orvel_SHAr] Vector 48 [orvel_SHAg] Vector 64 [orvel_SHAb] Vector 80 [orvel_SHBr] Vector 96 [orvel_SHBg] Vector 112 [orvel_SHBb] Vector 128 [orvel_SHC] BindCB "$Globals" 0 SetTexture 0 [_LightBuffer] 2D 0 "#include <metal_stdlib>
using namespace metal;
struct VertexOutput { float4 position [[position]]; float3 worldNormal; };
struct FragmentConstants { float4 _Color; float4 _ScreenParams; float4 orvel_SHAr; float4 orvel_SHAg; float4 orvel_SHAb; float4 orvel_SHBr; float4 orvel_SHBg; float4 orvel_SHBb; float4 orvel_SHC; };
float3 Ambient(constant FragmentConstants& c, float3 n)
{
    float4 n1 = float4(n, 1.0);
    float4 n2 = n.xyzz * n.yzzx;
    float q = n.x * n.x - n.y * n.y;
    return float3(dot(c.orvel_SHAr, n1), dot(c.orvel_SHAg, n1), dot(c.orvel_SHAb, n1)) +
           float3(dot(c.orvel_SHBr, n2), dot(c.orvel_SHBg, n2), dot(c.orvel_SHBb, n2)) + c.orvel_SHC.rgb * q;
}
fragment float4 xlatMtlMain(VertexOutput input [[stage_in]], constant FragmentConstants& c [[buffer(0)]], texture2d<float> _LightBuffer [[texture(0)]], sampler _LightBufferSampler [[sampler(0)]])
{
    float3 n = normalize(input.worldNormal);
    float3 buffer = _LightBuffer.sample(_LightBufferSampler, input.position.xy / c._ScreenParams.xy).rgb;
    // The LDR light buffer holds 2^-light, each light multiplied in.
    float3 light = -log2(max(buffer, float3(1.0 / 4096.0)));
    return float4(c._Color.rgb * (Ambient(c, n) + light), c._Color.a);
}
" }
            SubProgram "metal " { Keywords { "ORVEL_COLORSPACE_GAMMA" } ConstBuffer "$Globals" 144 Vector 0 [_Color] Vector 16 [_ScreenParams] Vector 32 [orvel_SHAr] Vector 48 [orvel_SHAg] Vector 64 [orvel_SHAb] Vector 80 [orvel_SHBr] Vector 96 [orvel_SHBg] Vector 112 [orvel_SHBb] Vector 128 [orvel_SHC] BindCB "$Globals" 0 SetTexture 0 [_LightBuffer] 2D 0 "#include <metal_stdlib>
using namespace metal;
struct VertexOutput { float4 position [[position]]; float3 worldNormal; };
struct FragmentConstants { float4 _Color; float4 _ScreenParams; float4 orvel_SHAr; float4 orvel_SHAg; float4 orvel_SHAb; float4 orvel_SHBr; float4 orvel_SHBg; float4 orvel_SHBb; float4 orvel_SHC; };
float3 Ambient(constant FragmentConstants& c, float3 n)
{
    float4 n1 = float4(n, 1.0);
    float4 n2 = n.xyzz * n.yzzx;
    float q = n.x * n.x - n.y * n.y;
    return float3(dot(c.orvel_SHAr, n1), dot(c.orvel_SHAg, n1), dot(c.orvel_SHAb, n1)) +
           float3(dot(c.orvel_SHBr, n2), dot(c.orvel_SHBg, n2), dot(c.orvel_SHBb, n2)) + c.orvel_SHC.rgb * q;
}
// The ambient probe holds linear colour; a gamma-space frame wants it encoded back.
float3 LinearToGamma(float3 c)
{
    float3 low = max(c, float3(0.0)) * 12.92;
    float3 high = 1.055 * pow(max(c, float3(0.0031308)), float3(0.4166667)) - 0.055;
    return mix(low, high, step(float3(0.0031308), c));
}
fragment float4 xlatMtlMain(VertexOutput input [[stage_in]], constant FragmentConstants& c [[buffer(0)]], texture2d<float> _LightBuffer [[texture(0)]], sampler _LightBufferSampler [[sampler(0)]])
{
    float3 n = normalize(input.worldNormal);
    float3 buffer = _LightBuffer.sample(_LightBufferSampler, input.position.xy / c._ScreenParams.xy).rgb;
    // The LDR light buffer holds 2^-light, each light multiplied in.
    float3 light = -log2(max(buffer, float3(1.0 / 4096.0)));
    return float4(c._Color.rgb * (LinearToGamma(Ambient(c, n)) + light), c._Color.a);
}
" }
            SubProgram "metal " { Keywords { "ORVEL_HDR_ON" } ConstBuffer "$Globals" 144 Vector 0 [_Color] Vector 16 [_ScreenParams] Vector 32 [orvel_SHAr] Vector 48 [orvel_SHAg] Vector 64 [orvel_SHAb] Vector 80 [orvel_SHBr] Vector 96 [orvel_SHBg] Vector 112 [orvel_SHBb] Vector 128 [orvel_SHC] BindCB "$Globals" 0 SetTexture 0 [_LightBuffer] 2D 0 "#include <metal_stdlib>
using namespace metal;
struct VertexOutput { float4 position [[position]]; float3 worldNormal; };
struct FragmentConstants { float4 _Color; float4 _ScreenParams; float4 orvel_SHAr; float4 orvel_SHAg; float4 orvel_SHAb; float4 orvel_SHBr; float4 orvel_SHBg; float4 orvel_SHBb; float4 orvel_SHC; };
float3 Ambient(constant FragmentConstants& c, float3 n)
{
    float4 n1 = float4(n, 1.0);
    float4 n2 = n.xyzz * n.yzzx;
    float q = n.x * n.x - n.y * n.y;
    return float3(dot(c.orvel_SHAr, n1), dot(c.orvel_SHAg, n1), dot(c.orvel_SHAb, n1)) +
           float3(dot(c.orvel_SHBr, n2), dot(c.orvel_SHBg, n2), dot(c.orvel_SHBb, n2)) + c.orvel_SHC.rgb * q;
}
fragment float4 xlatMtlMain(VertexOutput input [[stage_in]], constant FragmentConstants& c [[buffer(0)]], texture2d<float> _LightBuffer [[texture(0)]], sampler _LightBufferSampler [[sampler(0)]])
{
    float3 n = normalize(input.worldNormal);
    float3 buffer = _LightBuffer.sample(_LightBufferSampler, input.position.xy / c._ScreenParams.xy).rgb;
    // The HDR light buffer holds the light, each light added.
    float3 light = buffer;
    return float4(c._Color.rgb * (Ambient(c, n) + light), c._Color.a);
}
" }
            SubProgram "metal " { Keywords { "ORVEL_HDR_ON" "ORVEL_COLORSPACE_GAMMA" } ConstBuffer "$Globals" 144 Vector 0 [_Color] Vector 16 [_ScreenParams] Vector 32 [orvel_SHAr] Vector 48 [orvel_SHAg] Vector 64 [orvel_SHAb] Vector 80 [orvel_SHBr] Vector 96 [orvel_SHBg] Vector 112 [orvel_SHBb] Vector 128 [orvel_SHC] BindCB "$Globals" 0 SetTexture 0 [_LightBuffer] 2D 0 "#include <metal_stdlib>
using namespace metal;
struct VertexOutput { float4 position [[position]]; float3 worldNormal; };
struct FragmentConstants { float4 _Color; float4 _ScreenParams; float4 orvel_SHAr; float4 orvel_SHAg; float4 orvel_SHAb; float4 orvel_SHBr; float4 orvel_SHBg; float4 orvel_SHBb; float4 orvel_SHC; };
float3 Ambient(constant FragmentConstants& c, float3 n)
{
    float4 n1 = float4(n, 1.0);
    float4 n2 = n.xyzz * n.yzzx;
    float q = n.x * n.x - n.y * n.y;
    return float3(dot(c.orvel_SHAr, n1), dot(c.orvel_SHAg, n1), dot(c.orvel_SHAb, n1)) +
           float3(dot(c.orvel_SHBr, n2), dot(c.orvel_SHBg, n2), dot(c.orvel_SHBb, n2)) + c.orvel_SHC.rgb * q;
}
// The ambient probe holds linear colour; a gamma-space frame wants it encoded back.
float3 LinearToGamma(float3 c)
{
    float3 low = max(c, float3(0.0)) * 12.92;
    float3 high = 1.055 * pow(max(c, float3(0.0031308)), float3(0.4166667)) - 0.055;
    return mix(low, high, step(float3(0.0031308), c));
}
fragment float4 xlatMtlMain(VertexOutput input [[stage_in]], constant FragmentConstants& c [[buffer(0)]], texture2d<float> _LightBuffer [[texture(0)]], sampler _LightBufferSampler [[sampler(0)]])
{
    float3 n = normalize(input.worldNormal);
    float3 buffer = _LightBuffer.sample(_LightBufferSampler, input.position.xy / c._ScreenParams.xy).rgb;
    // The HDR light buffer holds the light, each light added.
    float3 light = buffer;
    return float4(c._Color.rgb * (LinearToGamma(Ambient(c, n)) + light), c._Color.a);
}
" }
        }
    }
    Pass {
        Tags { "LightMode" = "Deferred" }
        ZTest LEqual ZWrite On Cull Off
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
layout(location = 0) out vec4 albedo;
layout(location = 1) out vec4 specular;
layout(location = 2) out vec4 normal;
layout(location = 3) out vec4 emission;
vec3 Ambient(vec3 n)
{
    vec4 n1 = vec4(n, 1.0);
    vec4 n2 = n.xyzz * n.yzzx;
    float q = n.x * n.x - n.y * n.y;
    return vec3(dot(orvel_SHAr, n1), dot(orvel_SHAg, n1), dot(orvel_SHAb, n1)) +
           vec3(dot(orvel_SHBr, n2), dot(orvel_SHBg, n2), dot(orvel_SHBb, n2)) + orvel_SHC.rgb * q;
}
void main()
{
    vec3 n = normalize(worldNormal);
    albedo = vec4(_Color.rgb, 1.0);
    specular = vec4(0.0);
    normal = vec4(n * 0.5 + 0.5, 1.0);
    // The LDR light target holds 2^-light: the ambient starts it, the lights multiply in.
    emission = vec4(exp2(-Ambient(n)), 1.0);
}
#endif
" }
            SubProgram "gles3 " { Keywords { "ORVEL_COLORSPACE_GAMMA" } Bind "vertex" vertex Bind "normal" normal "#version 300 es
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
layout(location = 0) out vec4 albedo;
layout(location = 1) out vec4 specular;
layout(location = 2) out vec4 normal;
layout(location = 3) out vec4 emission;
vec3 Ambient(vec3 n)
{
    vec4 n1 = vec4(n, 1.0);
    vec4 n2 = n.xyzz * n.yzzx;
    float q = n.x * n.x - n.y * n.y;
    return vec3(dot(orvel_SHAr, n1), dot(orvel_SHAg, n1), dot(orvel_SHAb, n1)) +
           vec3(dot(orvel_SHBr, n2), dot(orvel_SHBg, n2), dot(orvel_SHBb, n2)) + orvel_SHC.rgb * q;
}
// The ambient probe holds linear colour; a gamma-space frame wants it encoded back.
vec3 LinearToGamma(vec3 c)
{
    vec3 low = max(c, vec3(0.0)) * 12.92;
    vec3 high = 1.055 * pow(max(c, vec3(0.0031308)), vec3(0.4166667)) - 0.055;
    return mix(low, high, step(vec3(0.0031308), c));
}
void main()
{
    vec3 n = normalize(worldNormal);
    albedo = vec4(_Color.rgb, 1.0);
    specular = vec4(0.0);
    normal = vec4(n * 0.5 + 0.5, 1.0);
    // The LDR light target holds 2^-light: the ambient starts it, the lights multiply in.
    emission = vec4(exp2(-LinearToGamma(Ambient(n))), 1.0);
}
#endif
" }
            SubProgram "gles3 " { Keywords { "ORVEL_HDR_ON" } Bind "vertex" vertex Bind "normal" normal "#version 300 es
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
layout(location = 0) out vec4 albedo;
layout(location = 1) out vec4 specular;
layout(location = 2) out vec4 normal;
layout(location = 3) out vec4 emission;
vec3 Ambient(vec3 n)
{
    vec4 n1 = vec4(n, 1.0);
    vec4 n2 = n.xyzz * n.yzzx;
    float q = n.x * n.x - n.y * n.y;
    return vec3(dot(orvel_SHAr, n1), dot(orvel_SHAg, n1), dot(orvel_SHAb, n1)) +
           vec3(dot(orvel_SHBr, n2), dot(orvel_SHBg, n2), dot(orvel_SHBb, n2)) + orvel_SHC.rgb * q;
}
void main()
{
    vec3 n = normalize(worldNormal);
    albedo = vec4(_Color.rgb, 1.0);
    specular = vec4(0.0);
    normal = vec4(n * 0.5 + 0.5, 1.0);
    // The HDR camera target takes the lit colour: the ambient share here, each light added.
    emission = vec4(_Color.rgb * Ambient(n), 1.0);
}
#endif
" }
            SubProgram "gles3 " { Keywords { "ORVEL_HDR_ON" "ORVEL_COLORSPACE_GAMMA" } Bind "vertex" vertex Bind "normal" normal "#version 300 es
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
layout(location = 0) out vec4 albedo;
layout(location = 1) out vec4 specular;
layout(location = 2) out vec4 normal;
layout(location = 3) out vec4 emission;
vec3 Ambient(vec3 n)
{
    vec4 n1 = vec4(n, 1.0);
    vec4 n2 = n.xyzz * n.yzzx;
    float q = n.x * n.x - n.y * n.y;
    return vec3(dot(orvel_SHAr, n1), dot(orvel_SHAg, n1), dot(orvel_SHAb, n1)) +
           vec3(dot(orvel_SHBr, n2), dot(orvel_SHBg, n2), dot(orvel_SHBb, n2)) + orvel_SHC.rgb * q;
}
// The ambient probe holds linear colour; a gamma-space frame wants it encoded back.
vec3 LinearToGamma(vec3 c)
{
    vec3 low = max(c, vec3(0.0)) * 12.92;
    vec3 high = 1.055 * pow(max(c, vec3(0.0031308)), vec3(0.4166667)) - 0.055;
    return mix(low, high, step(vec3(0.0031308), c));
}
void main()
{
    vec3 n = normalize(worldNormal);
    albedo = vec4(_Color.rgb, 1.0);
    specular = vec4(0.0);
    normal = vec4(n * 0.5 + 0.5, 1.0);
    // The HDR camera target takes the lit colour: the ambient share here, each light added.
    emission = vec4(_Color.rgb * LinearToGamma(Ambient(n)), 1.0);
}
#endif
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
layout(location = 0) out vec4 albedo;
layout(location = 1) out vec4 specular;
layout(location = 2) out vec4 normal;
layout(location = 3) out vec4 emission;
vec3 Ambient(vec3 n)
{
    vec4 n1 = vec4(n, 1.0);
    vec4 n2 = n.xyzz * n.yzzx;
    float q = n.x * n.x - n.y * n.y;
    return vec3(dot(orvel_SHAr, n1), dot(orvel_SHAg, n1), dot(orvel_SHAb, n1)) +
           vec3(dot(orvel_SHBr, n2), dot(orvel_SHBg, n2), dot(orvel_SHBb, n2)) + orvel_SHC.rgb * q;
}
void main()
{
    vec3 n = normalize(worldNormal);
    albedo = vec4(_Color.rgb, 1.0);
    specular = vec4(0.0);
    normal = vec4(n * 0.5 + 0.5, 1.0);
    // The LDR light target holds 2^-light: the ambient starts it, the lights multiply in.
    emission = vec4(exp2(-Ambient(n)), 1.0);
}
#endif
" }
            SubProgram "gles3 " { Keywords { "ORVEL_COLORSPACE_GAMMA" } "#version 300 es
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
layout(location = 0) out vec4 albedo;
layout(location = 1) out vec4 specular;
layout(location = 2) out vec4 normal;
layout(location = 3) out vec4 emission;
vec3 Ambient(vec3 n)
{
    vec4 n1 = vec4(n, 1.0);
    vec4 n2 = n.xyzz * n.yzzx;
    float q = n.x * n.x - n.y * n.y;
    return vec3(dot(orvel_SHAr, n1), dot(orvel_SHAg, n1), dot(orvel_SHAb, n1)) +
           vec3(dot(orvel_SHBr, n2), dot(orvel_SHBg, n2), dot(orvel_SHBb, n2)) + orvel_SHC.rgb * q;
}
// The ambient probe holds linear colour; a gamma-space frame wants it encoded back.
vec3 LinearToGamma(vec3 c)
{
    vec3 low = max(c, vec3(0.0)) * 12.92;
    vec3 high = 1.055 * pow(max(c, vec3(0.0031308)), vec3(0.4166667)) - 0.055;
    return mix(low, high, step(vec3(0.0031308), c));
}
void main()
{
    vec3 n = normalize(worldNormal);
    albedo = vec4(_Color.rgb, 1.0);
    specular = vec4(0.0);
    normal = vec4(n * 0.5 + 0.5, 1.0);
    // The LDR light target holds 2^-light: the ambient starts it, the lights multiply in.
    emission = vec4(exp2(-LinearToGamma(Ambient(n))), 1.0);
}
#endif
" }
            SubProgram "gles3 " { Keywords { "ORVEL_HDR_ON" } "#version 300 es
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
layout(location = 0) out vec4 albedo;
layout(location = 1) out vec4 specular;
layout(location = 2) out vec4 normal;
layout(location = 3) out vec4 emission;
vec3 Ambient(vec3 n)
{
    vec4 n1 = vec4(n, 1.0);
    vec4 n2 = n.xyzz * n.yzzx;
    float q = n.x * n.x - n.y * n.y;
    return vec3(dot(orvel_SHAr, n1), dot(orvel_SHAg, n1), dot(orvel_SHAb, n1)) +
           vec3(dot(orvel_SHBr, n2), dot(orvel_SHBg, n2), dot(orvel_SHBb, n2)) + orvel_SHC.rgb * q;
}
void main()
{
    vec3 n = normalize(worldNormal);
    albedo = vec4(_Color.rgb, 1.0);
    specular = vec4(0.0);
    normal = vec4(n * 0.5 + 0.5, 1.0);
    // The HDR camera target takes the lit colour: the ambient share here, each light added.
    emission = vec4(_Color.rgb * Ambient(n), 1.0);
}
#endif
" }
            SubProgram "gles3 " { Keywords { "ORVEL_HDR_ON" "ORVEL_COLORSPACE_GAMMA" } "#version 300 es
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
layout(location = 0) out vec4 albedo;
layout(location = 1) out vec4 specular;
layout(location = 2) out vec4 normal;
layout(location = 3) out vec4 emission;
vec3 Ambient(vec3 n)
{
    vec4 n1 = vec4(n, 1.0);
    vec4 n2 = n.xyzz * n.yzzx;
    float q = n.x * n.x - n.y * n.y;
    return vec3(dot(orvel_SHAr, n1), dot(orvel_SHAg, n1), dot(orvel_SHAb, n1)) +
           vec3(dot(orvel_SHBr, n2), dot(orvel_SHBg, n2), dot(orvel_SHBb, n2)) + orvel_SHC.rgb * q;
}
// The ambient probe holds linear colour; a gamma-space frame wants it encoded back.
vec3 LinearToGamma(vec3 c)
{
    vec3 low = max(c, vec3(0.0)) * 12.92;
    vec3 high = 1.055 * pow(max(c, vec3(0.0031308)), vec3(0.4166667)) - 0.055;
    return mix(low, high, step(vec3(0.0031308), c));
}
void main()
{
    vec3 n = normalize(worldNormal);
    albedo = vec4(_Color.rgb, 1.0);
    specular = vec4(0.0);
    normal = vec4(n * 0.5 + 0.5, 1.0);
    // The HDR camera target takes the lit colour: the ambient share here, each light added.
    emission = vec4(_Color.rgb * LinearToGamma(Ambient(n)), 1.0);
}
#endif
" }
        }
    }
}
}
