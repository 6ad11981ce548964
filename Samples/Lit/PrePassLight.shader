// The Lit sample's light pre-pass lighting: one light at a time into the
// light buffer, from the normals buffer and the depth texture, lit as the
// forward passes light. Pass 0 fills an LDR buffer, which starts white and
// holds 2^-light (each light multiplies its share in, so 8 bits keep small
// amounts finest); pass 1 adds the light itself into an HDR buffer. The
// engine sets the stencil, cull and depth states of each draw.
Shader "Lit/PrePassLight" {
SubShader {
    Pass {
        Blend DstColor Zero ZWrite Off
        Program "vp" {
            SubProgram "gles3 " { Bind "vertex" vertex Bind "normal" normal "#version 300 es
#ifdef VERTEX
in vec4 in_POSITION0;
in vec3 in_NORMAL0;
uniform mat4 glstate_matrix_mvp;
uniform mat4 _Object2World;
uniform mat4 _WorldToCamera;
uniform vec4 _WorldSpaceCameraPos;
uniform float _LightAsQuad;
out highp vec3 ray;
out highp float rayDepth;
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    // A screen quad brings its corner's world position in the normal; a
    // light volume's vertex is placed by the object matrix.
    vec3 world = mix((_Object2World * in_POSITION0).xyz, in_NORMAL0, _LightAsQuad);
    ray = world - _WorldSpaceCameraPos.xyz;
    rayDepth = (_WorldToCamera * vec4(world, 1.0)).z;
}
#endif
#ifdef FRAGMENT
precision highp float;
uniform vec4 _ScreenParams;
uniform vec4 _ZBufferParams;
uniform vec4 _WorldSpaceCameraPos;
uniform sampler2D _CameraDepthTexture;
uniform sampler2D _CameraNormalsTexture;
uniform vec4 _WorldSpaceLightPos0;
uniform vec4 _LightColor0;
uniform mat4 _LightMatrix0;
uniform sampler2D _LightTexture0;
in highp vec3 ray;
in highp float rayDepth;
out vec4 fragColor;
void main()
{
    vec2 uv = gl_FragCoord.xy / _ScreenParams.xy;
    float eyeDepth = 1.0 / (_ZBufferParams.z * texture(_CameraDepthTexture, uv).r + _ZBufferParams.w);
    vec3 worldPosition = _WorldSpaceCameraPos.xyz + ray * (eyeDepth / rayDepth);
    vec3 n = normalize(texture(_CameraNormalsTexture, uv).xyz * 2.0 - 1.0);
    // As the forward passes light: w is 0 for a directional light, 1 for a point light.
    vec3 towards = normalize(_WorldSpaceLightPos0.xyz - worldPosition * _WorldSpaceLightPos0.w);
    vec3 lightSpace = (_LightMatrix0 * vec4(worldPosition, 1.0)).xyz;
    float falloff = mix(1.0, texture(_LightTexture0, vec2(dot(lightSpace, lightSpace))).a, _WorldSpaceLightPos0.w);
    vec3 light = _LightColor0.rgb * (max(0.0, dot(n, towards)) * falloff);
    fragColor = vec4(exp2(-light), 1.0);
}
#endif
" }
            SubProgram "gles " { Bind "vertex" vertex Bind "normal" normal "#version 100
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec3 _glesNormal;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 _Object2World;
uniform highp mat4 _WorldToCamera;
uniform vec4 _WorldSpaceCameraPos;
uniform float _LightAsQuad;
varying highp vec3 ray;
varying highp float rayDepth;
void main()
{
    gl_Position = glstate_matrix_mvp * _glesVertex;
    // A screen quad brings its corner's world position in the normal; a
    // light volume's vertex is placed by the object matrix.
    vec3 world = mix((_Object2World * _glesVertex).xyz, _glesNormal, _LightAsQuad);
    ray = world - _WorldSpaceCameraPos.xyz;
    rayDepth = (_WorldToCamera * vec4(world, 1.0)).z;
}
#endif
#ifdef FRAGMENT
precision highp float;
uniform vec4 _ScreenParams;
uniform vec4 _ZBufferParams;
uniform vec4 _WorldSpaceCameraPos;
uniform sampler2D _CameraDepthTexture;
uniform sampler2D _CameraNormalsTexture;
uniform vec4 _WorldSpaceLightPos0;
uniform vec4 _LightColor0;
uniform highp mat4 _LightMatrix0;
uniform sampler2D _LightTexture0;
varying highp vec3 ray;
varying highp float rayDepth;
void main()
{
    vec2 uv = gl_FragCoord.xy / _ScreenParams.xy;
    float eyeDepth = 1.0 / (_ZBufferParams.z * texture2D(_CameraDepthTexture, uv).r + _ZBufferParams.w);
    vec3 worldPosition = _WorldSpaceCameraPos.xyz + ray * (eyeDepth / rayDepth);
    vec3 n = normalize(texture2D(_CameraNormalsTexture, uv).xyz * 2.0 - 1.0);
    // As the forward passes light: w is 0 for a directional light, 1 for a point light.
    vec3 towards = normalize(_WorldSpaceLightPos0.xyz - worldPosition * _WorldSpaceLightPos0.w);
    vec3 lightSpace = (_LightMatrix0 * vec4(worldPosition, 1.0)).xyz;
    float falloff = mix(1.0, texture2D(_LightTexture0, vec2(dot(lightSpace, lightSpace))).a, _WorldSpaceLightPos0.w);
    vec3 light = _LightColor0.rgb * (max(0.0, dot(n, towards)) * falloff);
    gl_FragColor = vec4(exp2(-light), 1.0);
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
uniform mat4 _WorldToCamera;
uniform vec4 _WorldSpaceCameraPos;
uniform float _LightAsQuad;
out highp vec3 ray;
out highp float rayDepth;
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    // A screen quad brings its corner's world position in the normal; a
    // light volume's vertex is placed by the object matrix.
    vec3 world = mix((_Object2World * in_POSITION0).xyz, in_NORMAL0, _LightAsQuad);
    ray = world - _WorldSpaceCameraPos.xyz;
    rayDepth = (_WorldToCamera * vec4(world, 1.0)).z;
}
#endif
#ifdef FRAGMENT
precision highp float;
uniform vec4 _ScreenParams;
uniform vec4 _ZBufferParams;
uniform vec4 _WorldSpaceCameraPos;
uniform sampler2D _CameraDepthTexture;
uniform sampler2D _CameraNormalsTexture;
uniform vec4 _WorldSpaceLightPos0;
uniform vec4 _LightColor0;
uniform mat4 _LightMatrix0;
uniform sampler2D _LightTexture0;
in highp vec3 ray;
in highp float rayDepth;
out vec4 fragColor;
void main()
{
    vec2 uv = gl_FragCoord.xy / _ScreenParams.xy;
    float eyeDepth = 1.0 / (_ZBufferParams.z * texture(_CameraDepthTexture, uv).r + _ZBufferParams.w);
    vec3 worldPosition = _WorldSpaceCameraPos.xyz + ray * (eyeDepth / rayDepth);
    vec3 n = normalize(texture(_CameraNormalsTexture, uv).xyz * 2.0 - 1.0);
    // As the forward passes light: w is 0 for a directional light, 1 for a point light.
    vec3 towards = normalize(_WorldSpaceLightPos0.xyz - worldPosition * _WorldSpaceLightPos0.w);
    vec3 lightSpace = (_LightMatrix0 * vec4(worldPosition, 1.0)).xyz;
    float falloff = mix(1.0, texture(_LightTexture0, vec2(dot(lightSpace, lightSpace))).a, _WorldSpaceLightPos0.w);
    vec3 light = _LightColor0.rgb * (max(0.0, dot(n, towards)) * falloff);
    fragColor = vec4(exp2(-light), 1.0);
}
#endif
" }
            SubProgram "gles " { "#version 100
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec3 _glesNormal;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 _Object2World;
uniform highp mat4 _WorldToCamera;
uniform vec4 _WorldSpaceCameraPos;
uniform float _LightAsQuad;
varying highp vec3 ray;
varying highp float rayDepth;
void main()
{
    gl_Position = glstate_matrix_mvp * _glesVertex;
    // A screen quad brings its corner's world position in the normal; a
    // light volume's vertex is placed by the object matrix.
    vec3 world = mix((_Object2World * _glesVertex).xyz, _glesNormal, _LightAsQuad);
    ray = world - _WorldSpaceCameraPos.xyz;
    rayDepth = (_WorldToCamera * vec4(world, 1.0)).z;
}
#endif
#ifdef FRAGMENT
precision highp float;
uniform vec4 _ScreenParams;
uniform vec4 _ZBufferParams;
uniform vec4 _WorldSpaceCameraPos;
uniform sampler2D _CameraDepthTexture;
uniform sampler2D _CameraNormalsTexture;
uniform vec4 _WorldSpaceLightPos0;
uniform vec4 _LightColor0;
uniform highp mat4 _LightMatrix0;
uniform sampler2D _LightTexture0;
varying highp vec3 ray;
varying highp float rayDepth;
void main()
{
    vec2 uv = gl_FragCoord.xy / _ScreenParams.xy;
    float eyeDepth = 1.0 / (_ZBufferParams.z * texture2D(_CameraDepthTexture, uv).r + _ZBufferParams.w);
    vec3 worldPosition = _WorldSpaceCameraPos.xyz + ray * (eyeDepth / rayDepth);
    vec3 n = normalize(texture2D(_CameraNormalsTexture, uv).xyz * 2.0 - 1.0);
    // As the forward passes light: w is 0 for a directional light, 1 for a point light.
    vec3 towards = normalize(_WorldSpaceLightPos0.xyz - worldPosition * _WorldSpaceLightPos0.w);
    vec3 lightSpace = (_LightMatrix0 * vec4(worldPosition, 1.0)).xyz;
    float falloff = mix(1.0, texture2D(_LightTexture0, vec2(dot(lightSpace, lightSpace))).a, _WorldSpaceLightPos0.w);
    vec3 light = _LightColor0.rgb * (max(0.0, dot(n, towards)) * falloff);
    gl_FragColor = vec4(exp2(-light), 1.0);
}
#endif
" }
        }
    }
    Pass {
        Blend One One ZWrite Off
        Program "vp" {
            SubProgram "gles3 " { Bind "vertex" vertex Bind "normal" normal "#version 300 es
#ifdef VERTEX
in vec4 in_POSITION0;
in vec3 in_NORMAL0;
uniform mat4 glstate_matrix_mvp;
uniform mat4 _Object2World;
uniform mat4 _WorldToCamera;
uniform vec4 _WorldSpaceCameraPos;
uniform float _LightAsQuad;
out highp vec3 ray;
out highp float rayDepth;
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    // A screen quad brings its corner's world position in the normal; a
    // light volume's vertex is placed by the object matrix.
    vec3 world = mix((_Object2World * in_POSITION0).xyz, in_NORMAL0, _LightAsQuad);
    ray = world - _WorldSpaceCameraPos.xyz;
    rayDepth = (_WorldToCamera * vec4(world, 1.0)).z;
}
#endif
#ifdef FRAGMENT
precision highp float;
uniform vec4 _ScreenParams;
uniform vec4 _ZBufferParams;
uniform vec4 _WorldSpaceCameraPos;
uniform sampler2D _CameraDepthTexture;
uniform sampler2D _CameraNormalsTexture;
uniform vec4 _WorldSpaceLightPos0;
uniform vec4 _LightColor0;
uniform mat4 _LightMatrix0;
uniform sampler2D _LightTexture0;
in highp vec3 ray;
in highp float rayDepth;
out vec4 fragColor;
void main()
{
    vec2 uv = gl_FragCoord.xy / _ScreenParams.xy;
    float eyeDepth = 1.0 / (_ZBufferParams.z * texture(_CameraDepthTexture, uv).r + _ZBufferParams.w);
    vec3 worldPosition = _WorldSpaceCameraPos.xyz + ray * (eyeDepth / rayDepth);
    vec3 n = normalize(texture(_CameraNormalsTexture, uv).xyz * 2.0 - 1.0);
    // As the forward passes light: w is 0 for a directional light, 1 for a point light.
    vec3 towards = normalize(_WorldSpaceLightPos0.xyz - worldPosition * _WorldSpaceLightPos0.w);
    vec3 lightSpace = (_LightMatrix0 * vec4(worldPosition, 1.0)).xyz;
    float falloff = mix(1.0, texture(_LightTexture0, vec2(dot(lightSpace, lightSpace))).a, _WorldSpaceLightPos0.w);
    vec3 light = _LightColor0.rgb * (max(0.0, dot(n, towards)) * falloff);
    fragColor = vec4(light, 1.0);
}
#endif
" }
            SubProgram "gles " { Bind "vertex" vertex Bind "normal" normal "#version 100
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec3 _glesNormal;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 _Object2World;
uniform highp mat4 _WorldToCamera;
uniform vec4 _WorldSpaceCameraPos;
uniform float _LightAsQuad;
varying highp vec3 ray;
varying highp float rayDepth;
void main()
{
    gl_Position = glstate_matrix_mvp * _glesVertex;
    // A screen quad brings its corner's world position in the normal; a
    // light volume's vertex is placed by the object matrix.
    vec3 world = mix((_Object2World * _glesVertex).xyz, _glesNormal, _LightAsQuad);
    ray = world - _WorldSpaceCameraPos.xyz;
    rayDepth = (_WorldToCamera * vec4(world, 1.0)).z;
}
#endif
#ifdef FRAGMENT
precision highp float;
uniform vec4 _ScreenParams;
uniform vec4 _ZBufferParams;
uniform vec4 _WorldSpaceCameraPos;
uniform sampler2D _CameraDepthTexture;
uniform sampler2D _CameraNormalsTexture;
uniform vec4 _WorldSpaceLightPos0;
uniform vec4 _LightColor0;
uniform highp mat4 _LightMatrix0;
uniform sampler2D _LightTexture0;
varying highp vec3 ray;
varying highp float rayDepth;
void main()
{
    vec2 uv = gl_FragCoord.xy / _ScreenParams.xy;
    float eyeDepth = 1.0 / (_ZBufferParams.z * texture2D(_CameraDepthTexture, uv).r + _ZBufferParams.w);
    vec3 worldPosition = _WorldSpaceCameraPos.xyz + ray * (eyeDepth / rayDepth);
    vec3 n = normalize(texture2D(_CameraNormalsTexture, uv).xyz * 2.0 - 1.0);
    // As the forward passes light: w is 0 for a directional light, 1 for a point light.
    vec3 towards = normalize(_WorldSpaceLightPos0.xyz - worldPosition * _WorldSpaceLightPos0.w);
    vec3 lightSpace = (_LightMatrix0 * vec4(worldPosition, 1.0)).xyz;
    float falloff = mix(1.0, texture2D(_LightTexture0, vec2(dot(lightSpace, lightSpace))).a, _WorldSpaceLightPos0.w);
    vec3 light = _LightColor0.rgb * (max(0.0, dot(n, towards)) * falloff);
    gl_FragColor = vec4(light, 1.0);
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
uniform mat4 _WorldToCamera;
uniform vec4 _WorldSpaceCameraPos;
uniform float _LightAsQuad;
out highp vec3 ray;
out highp float rayDepth;
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    // A screen quad brings its corner's world position in the normal; a
    // light volume's vertex is placed by the object matrix.
    vec3 world = mix((_Object2World * in_POSITION0).xyz, in_NORMAL0, _LightAsQuad);
    ray = world - _WorldSpaceCameraPos.xyz;
    rayDepth = (_WorldToCamera * vec4(world, 1.0)).z;
}
#endif
#ifdef FRAGMENT
precision highp float;
uniform vec4 _ScreenParams;
uniform vec4 _ZBufferParams;
uniform vec4 _WorldSpaceCameraPos;
uniform sampler2D _CameraDepthTexture;
uniform sampler2D _CameraNormalsTexture;
uniform vec4 _WorldSpaceLightPos0;
uniform vec4 _LightColor0;
uniform mat4 _LightMatrix0;
uniform sampler2D _LightTexture0;
in highp vec3 ray;
in highp float rayDepth;
out vec4 fragColor;
void main()
{
    vec2 uv = gl_FragCoord.xy / _ScreenParams.xy;
    float eyeDepth = 1.0 / (_ZBufferParams.z * texture(_CameraDepthTexture, uv).r + _ZBufferParams.w);
    vec3 worldPosition = _WorldSpaceCameraPos.xyz + ray * (eyeDepth / rayDepth);
    vec3 n = normalize(texture(_CameraNormalsTexture, uv).xyz * 2.0 - 1.0);
    // As the forward passes light: w is 0 for a directional light, 1 for a point light.
    vec3 towards = normalize(_WorldSpaceLightPos0.xyz - worldPosition * _WorldSpaceLightPos0.w);
    vec3 lightSpace = (_LightMatrix0 * vec4(worldPosition, 1.0)).xyz;
    float falloff = mix(1.0, texture(_LightTexture0, vec2(dot(lightSpace, lightSpace))).a, _WorldSpaceLightPos0.w);
    vec3 light = _LightColor0.rgb * (max(0.0, dot(n, towards)) * falloff);
    fragColor = vec4(light, 1.0);
}
#endif
" }
            SubProgram "gles " { "#version 100
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec3 _glesNormal;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 _Object2World;
uniform highp mat4 _WorldToCamera;
uniform vec4 _WorldSpaceCameraPos;
uniform float _LightAsQuad;
varying highp vec3 ray;
varying highp float rayDepth;
void main()
{
    gl_Position = glstate_matrix_mvp * _glesVertex;
    // A screen quad brings its corner's world position in the normal; a
    // light volume's vertex is placed by the object matrix.
    vec3 world = mix((_Object2World * _glesVertex).xyz, _glesNormal, _LightAsQuad);
    ray = world - _WorldSpaceCameraPos.xyz;
    rayDepth = (_WorldToCamera * vec4(world, 1.0)).z;
}
#endif
#ifdef FRAGMENT
precision highp float;
uniform vec4 _ScreenParams;
uniform vec4 _ZBufferParams;
uniform vec4 _WorldSpaceCameraPos;
uniform sampler2D _CameraDepthTexture;
uniform sampler2D _CameraNormalsTexture;
uniform vec4 _WorldSpaceLightPos0;
uniform vec4 _LightColor0;
uniform highp mat4 _LightMatrix0;
uniform sampler2D _LightTexture0;
varying highp vec3 ray;
varying highp float rayDepth;
void main()
{
    vec2 uv = gl_FragCoord.xy / _ScreenParams.xy;
    float eyeDepth = 1.0 / (_ZBufferParams.z * texture2D(_CameraDepthTexture, uv).r + _ZBufferParams.w);
    vec3 worldPosition = _WorldSpaceCameraPos.xyz + ray * (eyeDepth / rayDepth);
    vec3 n = normalize(texture2D(_CameraNormalsTexture, uv).xyz * 2.0 - 1.0);
    // As the forward passes light: w is 0 for a directional light, 1 for a point light.
    vec3 towards = normalize(_WorldSpaceLightPos0.xyz - worldPosition * _WorldSpaceLightPos0.w);
    vec3 lightSpace = (_LightMatrix0 * vec4(worldPosition, 1.0)).xyz;
    float falloff = mix(1.0, texture2D(_LightTexture0, vec2(dot(lightSpace, lightSpace))).a, _WorldSpaceLightPos0.w);
    vec3 light = _LightColor0.rgb * (max(0.0, dot(n, towards)) * falloff);
    gl_FragColor = vec4(light, 1.0);
}
#endif
" }
        }
    }
}
}
