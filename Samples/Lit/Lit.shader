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
// opaque quads (alpha 1) and the transparent one.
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
        }
    }
}
}
