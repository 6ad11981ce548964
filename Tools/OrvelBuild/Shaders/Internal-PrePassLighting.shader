// The built-in light pre-pass lighting: one light at a time into the
// light buffer, from the normals buffer and the depth texture, lit as the
// forward passes light. Pass 0 fills an LDR buffer, which starts white and
// holds 2^-light (each light multiplies its share in, so 8 bits keep small
// amounts finest); pass 1 adds the light itself into an HDR buffer. The
// engine sets the stencil, cull and depth states of each draw. Both passes
// have Metal programs that light the same on the Metal device; their GL ES
// programs also come in a "SHADOWS_SCREEN" variant that takes the light
// through the camera's screen-space shadow mask ("_ShadowMapTexture") and a
// "SHADOWS_CUBE" one that takes a point light through its cube map of
// distances (± "SHADOWS_SOFT": four taps on the receiver's plane around the
// point, as the forward passes filter); a "SPOT" one lights a spot light
// through its cookie and falloff, and "SPOT" "SHADOWS_DEPTH" (±
// "SHADOWS_NATIVE", where the map compares depths itself) takes it through
// its perspective depth map as well (hard).
Shader "Hidden/Internal-PrePassLighting" {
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
            SubProgram "gles3 " { Keywords { "SPOT" } Bind "vertex" vertex Bind "normal" normal "#version 300 es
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
uniform sampler2D _LightTextureB0;
in highp vec3 ray;
in highp float rayDepth;
out vec4 fragColor;
void main()
{
    vec2 uv = gl_FragCoord.xy / _ScreenParams.xy;
    float eyeDepth = 1.0 / (_ZBufferParams.z * texture(_CameraDepthTexture, uv).r + _ZBufferParams.w);
    vec3 worldPosition = _WorldSpaceCameraPos.xyz + ray * (eyeDepth / rayDepth);
    vec3 n = normalize(texture(_CameraNormalsTexture, uv).xyz * 2.0 - 1.0);
    // A spot light as the forward passes light it: its cookie through the projection of _LightMatrix0,
    // its falloff over the range from the attenuation texture, nothing behind it.
    vec3 towards = normalize(_WorldSpaceLightPos0.xyz - worldPosition);
    vec4 lightSpace = _LightMatrix0 * vec4(worldPosition, 1.0);
    float cookie = texture(_LightTexture0, lightSpace.xy / lightSpace.w + 0.5).a;
    float ramp = texture(_LightTextureB0, vec2(dot(lightSpace.xyz, lightSpace.xyz))).a;
    float falloff = lightSpace.z > 0.0 ? cookie * ramp : 0.0;
    vec3 light = _LightColor0.rgb * (max(0.0, dot(n, towards)) * falloff);
    fragColor = vec4(exp2(-light), 1.0);
}
#endif
" }
            SubProgram "gles3 " { Keywords { "SPOT" "SHADOWS_DEPTH" } Bind "vertex" vertex Bind "normal" normal "#version 300 es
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
uniform sampler2D _LightTextureB0;
uniform mat4 _World2Shadow;
uniform vec4 _LightShadowData;
uniform highp sampler2D _ShadowMapTexture;
in highp vec3 ray;
in highp float rayDepth;
out vec4 fragColor;
void main()
{
    vec2 uv = gl_FragCoord.xy / _ScreenParams.xy;
    float eyeDepth = 1.0 / (_ZBufferParams.z * texture(_CameraDepthTexture, uv).r + _ZBufferParams.w);
    vec3 worldPosition = _WorldSpaceCameraPos.xyz + ray * (eyeDepth / rayDepth);
    vec3 n = normalize(texture(_CameraNormalsTexture, uv).xyz * 2.0 - 1.0);
    // A spot light as the forward passes light it: its cookie through the projection of _LightMatrix0,
    // its falloff over the range from the attenuation texture, nothing behind it.
    vec3 towards = normalize(_WorldSpaceLightPos0.xyz - worldPosition);
    vec4 lightSpace = _LightMatrix0 * vec4(worldPosition, 1.0);
    float cookie = texture(_LightTexture0, lightSpace.xy / lightSpace.w + 0.5).a;
    float ramp = texture(_LightTextureB0, vec2(dot(lightSpace.xyz, lightSpace.xyz))).a;
    float falloff = lightSpace.z > 0.0 ? cookie * ramp : 0.0;
    // The spot's depth map at _World2Shadow: lit where the map's depth lies at or beyond the
    // point's; at least 1 - strength of the light is left, all of it towards the shadow distance.
    vec4 c = _World2Shadow * vec4(worldPosition, 1.0);
    vec3 mapped = c.xyz / c.w;
    float visibility = step(mapped.z, texture(_ShadowMapTexture, mapped.xy).r);
    float fade = clamp(length(worldPosition - _WorldSpaceCameraPos.xyz) * _LightShadowData.z + _LightShadowData.w, 0.0, 1.0);
    float shadow = min(1.0, max(visibility, _LightShadowData.x) + fade);
    vec3 light = _LightColor0.rgb * (max(0.0, dot(n, towards)) * falloff * shadow);
    fragColor = vec4(exp2(-light), 1.0);
}
#endif
" }
            SubProgram "gles3 " { Keywords { "SPOT" "SHADOWS_DEPTH" "SHADOWS_NATIVE" } Bind "vertex" vertex Bind "normal" normal "#version 300 es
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
uniform sampler2D _LightTextureB0;
uniform mat4 _World2Shadow;
uniform vec4 _LightShadowData;
uniform highp sampler2DShadow _ShadowMapTexture;
in highp vec3 ray;
in highp float rayDepth;
out vec4 fragColor;
void main()
{
    vec2 uv = gl_FragCoord.xy / _ScreenParams.xy;
    float eyeDepth = 1.0 / (_ZBufferParams.z * texture(_CameraDepthTexture, uv).r + _ZBufferParams.w);
    vec3 worldPosition = _WorldSpaceCameraPos.xyz + ray * (eyeDepth / rayDepth);
    vec3 n = normalize(texture(_CameraNormalsTexture, uv).xyz * 2.0 - 1.0);
    // A spot light as the forward passes light it: its cookie through the projection of _LightMatrix0,
    // its falloff over the range from the attenuation texture, nothing behind it.
    vec3 towards = normalize(_WorldSpaceLightPos0.xyz - worldPosition);
    vec4 lightSpace = _LightMatrix0 * vec4(worldPosition, 1.0);
    float cookie = texture(_LightTexture0, lightSpace.xy / lightSpace.w + 0.5).a;
    float ramp = texture(_LightTextureB0, vec2(dot(lightSpace.xyz, lightSpace.xyz))).a;
    float falloff = lightSpace.z > 0.0 ? cookie * ramp : 0.0;
    // The spot's depth map at _World2Shadow: lit where the map's depth lies at or beyond the
    // point's; at least 1 - strength of the light is left, all of it towards the shadow distance.
    vec4 c = _World2Shadow * vec4(worldPosition, 1.0);
    vec3 mapped = c.xyz / c.w;
    float visibility = texture(_ShadowMapTexture, mapped);
    float fade = clamp(length(worldPosition - _WorldSpaceCameraPos.xyz) * _LightShadowData.z + _LightShadowData.w, 0.0, 1.0);
    float shadow = min(1.0, max(visibility, _LightShadowData.x) + fade);
    vec3 light = _LightColor0.rgb * (max(0.0, dot(n, towards)) * falloff * shadow);
    fragColor = vec4(exp2(-light), 1.0);
}
#endif
" }
            SubProgram "gles3 " { Keywords { "SHADOWS_SCREEN" } Bind "vertex" vertex Bind "normal" normal "#version 300 es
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
uniform sampler2D _ShadowMapTexture;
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
    // The screen-space mask: how much of the light reaches the pixel.
    vec3 light = _LightColor0.rgb * (max(0.0, dot(n, towards)) * falloff * texture(_ShadowMapTexture, uv).r);
    fragColor = vec4(exp2(-light), 1.0);
}
#endif
" }
            SubProgram "gles3 " { Keywords { "SHADOWS_CUBE" } Bind "vertex" vertex Bind "normal" normal "#version 300 es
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
uniform highp samplerCube _ShadowMapTexture;
uniform vec4 _LightPositionRange;
uniform vec4 _LightShadowData;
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
    // The cube map holds each caster's distance over the range; at least 1 - strength
    // of the light is left, all of it towards the shadow distance.
    vec3 fromLight = worldPosition - _LightPositionRange.xyz;
    float visibility = step(length(fromLight) * _LightPositionRange.w, texture(_ShadowMapTexture, fromLight).r);
    float fade = clamp(length(worldPosition - _WorldSpaceCameraPos.xyz) * _LightShadowData.z + _LightShadowData.w, 0.0, 1.0);
    float shadow = min(1.0, max(visibility, _LightShadowData.x) + fade);
    vec3 light = _LightColor0.rgb * (max(0.0, dot(n, towards)) * falloff * shadow);
    fragColor = vec4(exp2(-light), 1.0);
}
#endif
" }
            SubProgram "gles3 " { Keywords { "SHADOWS_CUBE" "SHADOWS_SOFT" } Bind "vertex" vertex Bind "normal" normal "#version 300 es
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
uniform highp samplerCube _ShadowMapTexture;
uniform vec4 _LightPositionRange;
uniform vec4 _LightShadowData;
in highp vec3 ray;
in highp float rayDepth;
out vec4 fragColor;
// The map holds each caster's distance over the range, compared with the tap's own distance.
float CubeTap(vec3 v) { return step(length(v) * _LightPositionRange.w, texture(_ShadowMapTexture, v).r); }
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
    // The cube map holds each caster's distance over the range; at least 1 - strength
    // of the light is left, all of it towards the shadow distance.
    vec3 fromLight = worldPosition - _LightPositionRange.xyz;
    // Four taps on the receiver's own plane, a distance / 128 away along both diagonals,
    // each compared with its own distance: taps compared with the point's distance would
    // find the receiver itself nearer wherever the light grazes it.
    vec3 across = normalize(cross(n, abs(n.y) < 0.9 ? vec3(0.0, 1.0, 0.0) : vec3(1.0, 0.0, 0.0)));
    vec3 along = cross(n, across);
    float r = length(fromLight) * 0.0078125;
    vec3 a = (across + along) * r, b = (across - along) * r;
    float visibility = 0.25 * (CubeTap(fromLight + a) + CubeTap(fromLight - a) + CubeTap(fromLight + b) +
                               CubeTap(fromLight - b));
    float fade = clamp(length(worldPosition - _WorldSpaceCameraPos.xyz) * _LightShadowData.z + _LightShadowData.w, 0.0, 1.0);
    float shadow = min(1.0, max(visibility, _LightShadowData.x) + fade);
    vec3 light = _LightColor0.rgb * (max(0.0, dot(n, towards)) * falloff * shadow);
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
            SubProgram "gles " { Keywords { "SPOT" } Bind "vertex" vertex Bind "normal" normal "#version 100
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
uniform sampler2D _LightTextureB0;
varying highp vec3 ray;
varying highp float rayDepth;
void main()
{
    vec2 uv = gl_FragCoord.xy / _ScreenParams.xy;
    float eyeDepth = 1.0 / (_ZBufferParams.z * texture2D(_CameraDepthTexture, uv).r + _ZBufferParams.w);
    vec3 worldPosition = _WorldSpaceCameraPos.xyz + ray * (eyeDepth / rayDepth);
    vec3 n = normalize(texture2D(_CameraNormalsTexture, uv).xyz * 2.0 - 1.0);
    // A spot light as the forward passes light it: its cookie through the projection of _LightMatrix0,
    // its falloff over the range from the attenuation texture, nothing behind it.
    vec3 towards = normalize(_WorldSpaceLightPos0.xyz - worldPosition);
    vec4 lightSpace = _LightMatrix0 * vec4(worldPosition, 1.0);
    float cookie = texture2D(_LightTexture0, lightSpace.xy / lightSpace.w + 0.5).a;
    float ramp = texture2D(_LightTextureB0, vec2(dot(lightSpace.xyz, lightSpace.xyz))).a;
    float falloff = lightSpace.z > 0.0 ? cookie * ramp : 0.0;
    vec3 light = _LightColor0.rgb * (max(0.0, dot(n, towards)) * falloff);
    gl_FragColor = vec4(exp2(-light), 1.0);
}
#endif
" }
            SubProgram "gles " { Keywords { "SPOT" "SHADOWS_DEPTH" } Bind "vertex" vertex Bind "normal" normal "#version 100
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
uniform sampler2D _LightTextureB0;
uniform highp mat4 _World2Shadow;
uniform vec4 _LightShadowData;
uniform highp sampler2D _ShadowMapTexture;
varying highp vec3 ray;
varying highp float rayDepth;
void main()
{
    vec2 uv = gl_FragCoord.xy / _ScreenParams.xy;
    float eyeDepth = 1.0 / (_ZBufferParams.z * texture2D(_CameraDepthTexture, uv).r + _ZBufferParams.w);
    vec3 worldPosition = _WorldSpaceCameraPos.xyz + ray * (eyeDepth / rayDepth);
    vec3 n = normalize(texture2D(_CameraNormalsTexture, uv).xyz * 2.0 - 1.0);
    // A spot light as the forward passes light it: its cookie through the projection of _LightMatrix0,
    // its falloff over the range from the attenuation texture, nothing behind it.
    vec3 towards = normalize(_WorldSpaceLightPos0.xyz - worldPosition);
    vec4 lightSpace = _LightMatrix0 * vec4(worldPosition, 1.0);
    float cookie = texture2D(_LightTexture0, lightSpace.xy / lightSpace.w + 0.5).a;
    float ramp = texture2D(_LightTextureB0, vec2(dot(lightSpace.xyz, lightSpace.xyz))).a;
    float falloff = lightSpace.z > 0.0 ? cookie * ramp : 0.0;
    // The spot's depth map at _World2Shadow: lit where the map's depth lies at or beyond the
    // point's; at least 1 - strength of the light is left, all of it towards the shadow distance.
    vec4 c = _World2Shadow * vec4(worldPosition, 1.0);
    vec3 mapped = c.xyz / c.w;
    float visibility = step(mapped.z, texture2D(_ShadowMapTexture, mapped.xy).r);
    float fade = clamp(length(worldPosition - _WorldSpaceCameraPos.xyz) * _LightShadowData.z + _LightShadowData.w, 0.0, 1.0);
    float shadow = min(1.0, max(visibility, _LightShadowData.x) + fade);
    vec3 light = _LightColor0.rgb * (max(0.0, dot(n, towards)) * falloff * shadow);
    gl_FragColor = vec4(exp2(-light), 1.0);
}
#endif
" }
            SubProgram "gles " { Keywords { "SPOT" "SHADOWS_DEPTH" "SHADOWS_NATIVE" } Bind "vertex" vertex Bind "normal" normal "#version 100
#extension GL_EXT_shadow_samplers : enable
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
uniform sampler2D _LightTextureB0;
uniform highp mat4 _World2Shadow;
uniform vec4 _LightShadowData;
#ifdef GL_EXT_shadow_samplers
uniform highp sampler2DShadow _ShadowMapTexture;
#else
uniform highp sampler2D _ShadowMapTexture;
#endif
varying highp vec3 ray;
varying highp float rayDepth;
void main()
{
    vec2 uv = gl_FragCoord.xy / _ScreenParams.xy;
    float eyeDepth = 1.0 / (_ZBufferParams.z * texture2D(_CameraDepthTexture, uv).r + _ZBufferParams.w);
    vec3 worldPosition = _WorldSpaceCameraPos.xyz + ray * (eyeDepth / rayDepth);
    vec3 n = normalize(texture2D(_CameraNormalsTexture, uv).xyz * 2.0 - 1.0);
    // A spot light as the forward passes light it: its cookie through the projection of _LightMatrix0,
    // its falloff over the range from the attenuation texture, nothing behind it.
    vec3 towards = normalize(_WorldSpaceLightPos0.xyz - worldPosition);
    vec4 lightSpace = _LightMatrix0 * vec4(worldPosition, 1.0);
    float cookie = texture2D(_LightTexture0, lightSpace.xy / lightSpace.w + 0.5).a;
    float ramp = texture2D(_LightTextureB0, vec2(dot(lightSpace.xyz, lightSpace.xyz))).a;
    float falloff = lightSpace.z > 0.0 ? cookie * ramp : 0.0;
    // The spot's depth map at _World2Shadow: lit where the map's depth lies at or beyond the
    // point's; at least 1 - strength of the light is left, all of it towards the shadow distance.
    vec4 c = _World2Shadow * vec4(worldPosition, 1.0);
    vec3 mapped = c.xyz / c.w;
#ifdef GL_EXT_shadow_samplers
    float visibility = shadow2DEXT(_ShadowMapTexture, mapped);
#else
    float visibility = step(mapped.z, texture2D(_ShadowMapTexture, mapped.xy).r);
#endif
    float fade = clamp(length(worldPosition - _WorldSpaceCameraPos.xyz) * _LightShadowData.z + _LightShadowData.w, 0.0, 1.0);
    float shadow = min(1.0, max(visibility, _LightShadowData.x) + fade);
    vec3 light = _LightColor0.rgb * (max(0.0, dot(n, towards)) * falloff * shadow);
    gl_FragColor = vec4(exp2(-light), 1.0);
}
#endif
" }
            SubProgram "gles " { Keywords { "SHADOWS_SCREEN" } Bind "vertex" vertex Bind "normal" normal "#version 100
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
uniform sampler2D _ShadowMapTexture;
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
    // The screen-space mask: how much of the light reaches the pixel.
    vec3 light = _LightColor0.rgb * (max(0.0, dot(n, towards)) * falloff * texture2D(_ShadowMapTexture, uv).r);
    gl_FragColor = vec4(exp2(-light), 1.0);
}
#endif
" }
            SubProgram "gles " { Keywords { "SHADOWS_CUBE" } Bind "vertex" vertex Bind "normal" normal "#version 100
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
uniform highp samplerCube _ShadowMapTexture;
uniform vec4 _LightPositionRange;
uniform vec4 _LightShadowData;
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
    // The cube map holds each caster's distance over the range; at least 1 - strength
    // of the light is left, all of it towards the shadow distance.
    vec3 fromLight = worldPosition - _LightPositionRange.xyz;
    float visibility = step(length(fromLight) * _LightPositionRange.w, textureCube(_ShadowMapTexture, fromLight).r);
    float fade = clamp(length(worldPosition - _WorldSpaceCameraPos.xyz) * _LightShadowData.z + _LightShadowData.w, 0.0, 1.0);
    float shadow = min(1.0, max(visibility, _LightShadowData.x) + fade);
    vec3 light = _LightColor0.rgb * (max(0.0, dot(n, towards)) * falloff * shadow);
    gl_FragColor = vec4(exp2(-light), 1.0);
}
#endif
" }
            SubProgram "gles " { Keywords { "SHADOWS_CUBE" "SHADOWS_SOFT" } Bind "vertex" vertex Bind "normal" normal "#version 100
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
uniform highp samplerCube _ShadowMapTexture;
uniform vec4 _LightPositionRange;
uniform vec4 _LightShadowData;
varying highp vec3 ray;
varying highp float rayDepth;
// The map holds each caster's distance over the range, compared with the tap's own distance.
float CubeTap(vec3 v) { return step(length(v) * _LightPositionRange.w, textureCube(_ShadowMapTexture, v).r); }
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
    // The cube map holds each caster's distance over the range; at least 1 - strength
    // of the light is left, all of it towards the shadow distance.
    vec3 fromLight = worldPosition - _LightPositionRange.xyz;
    // Four taps on the receiver's own plane, a distance / 128 away along both diagonals,
    // each compared with its own distance: taps compared with the point's distance would
    // find the receiver itself nearer wherever the light grazes it.
    vec3 across = normalize(cross(n, abs(n.y) < 0.9 ? vec3(0.0, 1.0, 0.0) : vec3(1.0, 0.0, 0.0)));
    vec3 along = cross(n, across);
    float r = length(fromLight) * 0.0078125;
    vec3 a = (across + along) * r, b = (across - along) * r;
    float visibility = 0.25 * (CubeTap(fromLight + a) + CubeTap(fromLight - a) + CubeTap(fromLight + b) +
                               CubeTap(fromLight - b));
    float fade = clamp(length(worldPosition - _WorldSpaceCameraPos.xyz) * _LightShadowData.z + _LightShadowData.w, 0.0, 1.0);
    float shadow = min(1.0, max(visibility, _LightShadowData.x) + fade);
    vec3 light = _LightColor0.rgb * (max(0.0, dot(n, towards)) * falloff * shadow);
    gl_FragColor = vec4(exp2(-light), 1.0);
}
#endif
" }
            SubProgram "metal " { Bind "vertex" ATTR0 Bind "normal" ATTR1 ConstBuffer "$Globals" 224 Matrix 0 [glstate_matrix_mvp] Matrix 64 [_Object2World] Matrix 128 [_WorldToCamera] Vector 192 [_WorldSpaceCameraPos] Float 208 [_LightAsQuad] BindCB "$Globals" 0 "#include <metal_stdlib>
using namespace metal;
struct VertexInput { float4 position [[attribute(0)]]; float3 normal [[attribute(1)]]; };
struct VertexOutput { float4 position [[position]]; float3 ray; float rayDepth; };
struct VertexConstants { float4x4 glstate_matrix_mvp; float4x4 _Object2World; float4x4 _WorldToCamera; float4 _WorldSpaceCameraPos; float _LightAsQuad; };
vertex VertexOutput xlatMtlMain(VertexInput input [[stage_in]], constant VertexConstants& c [[buffer(0)]])
{
    VertexOutput output;
    output.position = c.glstate_matrix_mvp * input.position;
    // A screen quad brings its corner's world position in the normal; a
    // light volume's vertex is placed by the object matrix.
    float3 world = mix((c._Object2World * input.position).xyz, input.normal, c._LightAsQuad);
    output.ray = world - c._WorldSpaceCameraPos.xyz;
    output.rayDepth = (c._WorldToCamera * float4(world, 1.0)).z;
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
            SubProgram "gles3 " { Keywords { "SPOT" } "#version 300 es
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
uniform sampler2D _LightTextureB0;
in highp vec3 ray;
in highp float rayDepth;
out vec4 fragColor;
void main()
{
    vec2 uv = gl_FragCoord.xy / _ScreenParams.xy;
    float eyeDepth = 1.0 / (_ZBufferParams.z * texture(_CameraDepthTexture, uv).r + _ZBufferParams.w);
    vec3 worldPosition = _WorldSpaceCameraPos.xyz + ray * (eyeDepth / rayDepth);
    vec3 n = normalize(texture(_CameraNormalsTexture, uv).xyz * 2.0 - 1.0);
    // A spot light as the forward passes light it: its cookie through the projection of _LightMatrix0,
    // its falloff over the range from the attenuation texture, nothing behind it.
    vec3 towards = normalize(_WorldSpaceLightPos0.xyz - worldPosition);
    vec4 lightSpace = _LightMatrix0 * vec4(worldPosition, 1.0);
    float cookie = texture(_LightTexture0, lightSpace.xy / lightSpace.w + 0.5).a;
    float ramp = texture(_LightTextureB0, vec2(dot(lightSpace.xyz, lightSpace.xyz))).a;
    float falloff = lightSpace.z > 0.0 ? cookie * ramp : 0.0;
    vec3 light = _LightColor0.rgb * (max(0.0, dot(n, towards)) * falloff);
    fragColor = vec4(exp2(-light), 1.0);
}
#endif
" }
            SubProgram "gles3 " { Keywords { "SPOT" "SHADOWS_DEPTH" } "#version 300 es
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
uniform sampler2D _LightTextureB0;
uniform mat4 _World2Shadow;
uniform vec4 _LightShadowData;
uniform highp sampler2D _ShadowMapTexture;
in highp vec3 ray;
in highp float rayDepth;
out vec4 fragColor;
void main()
{
    vec2 uv = gl_FragCoord.xy / _ScreenParams.xy;
    float eyeDepth = 1.0 / (_ZBufferParams.z * texture(_CameraDepthTexture, uv).r + _ZBufferParams.w);
    vec3 worldPosition = _WorldSpaceCameraPos.xyz + ray * (eyeDepth / rayDepth);
    vec3 n = normalize(texture(_CameraNormalsTexture, uv).xyz * 2.0 - 1.0);
    // A spot light as the forward passes light it: its cookie through the projection of _LightMatrix0,
    // its falloff over the range from the attenuation texture, nothing behind it.
    vec3 towards = normalize(_WorldSpaceLightPos0.xyz - worldPosition);
    vec4 lightSpace = _LightMatrix0 * vec4(worldPosition, 1.0);
    float cookie = texture(_LightTexture0, lightSpace.xy / lightSpace.w + 0.5).a;
    float ramp = texture(_LightTextureB0, vec2(dot(lightSpace.xyz, lightSpace.xyz))).a;
    float falloff = lightSpace.z > 0.0 ? cookie * ramp : 0.0;
    // The spot's depth map at _World2Shadow: lit where the map's depth lies at or beyond the
    // point's; at least 1 - strength of the light is left, all of it towards the shadow distance.
    vec4 c = _World2Shadow * vec4(worldPosition, 1.0);
    vec3 mapped = c.xyz / c.w;
    float visibility = step(mapped.z, texture(_ShadowMapTexture, mapped.xy).r);
    float fade = clamp(length(worldPosition - _WorldSpaceCameraPos.xyz) * _LightShadowData.z + _LightShadowData.w, 0.0, 1.0);
    float shadow = min(1.0, max(visibility, _LightShadowData.x) + fade);
    vec3 light = _LightColor0.rgb * (max(0.0, dot(n, towards)) * falloff * shadow);
    fragColor = vec4(exp2(-light), 1.0);
}
#endif
" }
            SubProgram "gles3 " { Keywords { "SPOT" "SHADOWS_DEPTH" "SHADOWS_NATIVE" } "#version 300 es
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
uniform sampler2D _LightTextureB0;
uniform mat4 _World2Shadow;
uniform vec4 _LightShadowData;
uniform highp sampler2DShadow _ShadowMapTexture;
in highp vec3 ray;
in highp float rayDepth;
out vec4 fragColor;
void main()
{
    vec2 uv = gl_FragCoord.xy / _ScreenParams.xy;
    float eyeDepth = 1.0 / (_ZBufferParams.z * texture(_CameraDepthTexture, uv).r + _ZBufferParams.w);
    vec3 worldPosition = _WorldSpaceCameraPos.xyz + ray * (eyeDepth / rayDepth);
    vec3 n = normalize(texture(_CameraNormalsTexture, uv).xyz * 2.0 - 1.0);
    // A spot light as the forward passes light it: its cookie through the projection of _LightMatrix0,
    // its falloff over the range from the attenuation texture, nothing behind it.
    vec3 towards = normalize(_WorldSpaceLightPos0.xyz - worldPosition);
    vec4 lightSpace = _LightMatrix0 * vec4(worldPosition, 1.0);
    float cookie = texture(_LightTexture0, lightSpace.xy / lightSpace.w + 0.5).a;
    float ramp = texture(_LightTextureB0, vec2(dot(lightSpace.xyz, lightSpace.xyz))).a;
    float falloff = lightSpace.z > 0.0 ? cookie * ramp : 0.0;
    // The spot's depth map at _World2Shadow: lit where the map's depth lies at or beyond the
    // point's; at least 1 - strength of the light is left, all of it towards the shadow distance.
    vec4 c = _World2Shadow * vec4(worldPosition, 1.0);
    vec3 mapped = c.xyz / c.w;
    float visibility = texture(_ShadowMapTexture, mapped);
    float fade = clamp(length(worldPosition - _WorldSpaceCameraPos.xyz) * _LightShadowData.z + _LightShadowData.w, 0.0, 1.0);
    float shadow = min(1.0, max(visibility, _LightShadowData.x) + fade);
    vec3 light = _LightColor0.rgb * (max(0.0, dot(n, towards)) * falloff * shadow);
    fragColor = vec4(exp2(-light), 1.0);
}
#endif
" }
            SubProgram "gles3 " { Keywords { "SHADOWS_SCREEN" } "#version 300 es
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
uniform sampler2D _ShadowMapTexture;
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
    // The screen-space mask: how much of the light reaches the pixel.
    vec3 light = _LightColor0.rgb * (max(0.0, dot(n, towards)) * falloff * texture(_ShadowMapTexture, uv).r);
    fragColor = vec4(exp2(-light), 1.0);
}
#endif
" }
            SubProgram "gles3 " { Keywords { "SHADOWS_CUBE" } "#version 300 es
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
uniform highp samplerCube _ShadowMapTexture;
uniform vec4 _LightPositionRange;
uniform vec4 _LightShadowData;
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
    // The cube map holds each caster's distance over the range; at least 1 - strength
    // of the light is left, all of it towards the shadow distance.
    vec3 fromLight = worldPosition - _LightPositionRange.xyz;
    float visibility = step(length(fromLight) * _LightPositionRange.w, texture(_ShadowMapTexture, fromLight).r);
    float fade = clamp(length(worldPosition - _WorldSpaceCameraPos.xyz) * _LightShadowData.z + _LightShadowData.w, 0.0, 1.0);
    float shadow = min(1.0, max(visibility, _LightShadowData.x) + fade);
    vec3 light = _LightColor0.rgb * (max(0.0, dot(n, towards)) * falloff * shadow);
    fragColor = vec4(exp2(-light), 1.0);
}
#endif
" }
            SubProgram "gles3 " { Keywords { "SHADOWS_CUBE" "SHADOWS_SOFT" } "#version 300 es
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
uniform highp samplerCube _ShadowMapTexture;
uniform vec4 _LightPositionRange;
uniform vec4 _LightShadowData;
in highp vec3 ray;
in highp float rayDepth;
out vec4 fragColor;
// The map holds each caster's distance over the range, compared with the tap's own distance.
float CubeTap(vec3 v) { return step(length(v) * _LightPositionRange.w, texture(_ShadowMapTexture, v).r); }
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
    // The cube map holds each caster's distance over the range; at least 1 - strength
    // of the light is left, all of it towards the shadow distance.
    vec3 fromLight = worldPosition - _LightPositionRange.xyz;
    // Four taps on the receiver's own plane, a distance / 128 away along both diagonals,
    // each compared with its own distance: taps compared with the point's distance would
    // find the receiver itself nearer wherever the light grazes it.
    vec3 across = normalize(cross(n, abs(n.y) < 0.9 ? vec3(0.0, 1.0, 0.0) : vec3(1.0, 0.0, 0.0)));
    vec3 along = cross(n, across);
    float r = length(fromLight) * 0.0078125;
    vec3 a = (across + along) * r, b = (across - along) * r;
    float visibility = 0.25 * (CubeTap(fromLight + a) + CubeTap(fromLight - a) + CubeTap(fromLight + b) +
                               CubeTap(fromLight - b));
    float fade = clamp(length(worldPosition - _WorldSpaceCameraPos.xyz) * _LightShadowData.z + _LightShadowData.w, 0.0, 1.0);
    float shadow = min(1.0, max(visibility, _LightShadowData.x) + fade);
    vec3 light = _LightColor0.rgb * (max(0.0, dot(n, towards)) * falloff * shadow);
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
            SubProgram "gles " { Keywords { "SPOT" } "#version 100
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
uniform sampler2D _LightTextureB0;
varying highp vec3 ray;
varying highp float rayDepth;
void main()
{
    vec2 uv = gl_FragCoord.xy / _ScreenParams.xy;
    float eyeDepth = 1.0 / (_ZBufferParams.z * texture2D(_CameraDepthTexture, uv).r + _ZBufferParams.w);
    vec3 worldPosition = _WorldSpaceCameraPos.xyz + ray * (eyeDepth / rayDepth);
    vec3 n = normalize(texture2D(_CameraNormalsTexture, uv).xyz * 2.0 - 1.0);
    // A spot light as the forward passes light it: its cookie through the projection of _LightMatrix0,
    // its falloff over the range from the attenuation texture, nothing behind it.
    vec3 towards = normalize(_WorldSpaceLightPos0.xyz - worldPosition);
    vec4 lightSpace = _LightMatrix0 * vec4(worldPosition, 1.0);
    float cookie = texture2D(_LightTexture0, lightSpace.xy / lightSpace.w + 0.5).a;
    float ramp = texture2D(_LightTextureB0, vec2(dot(lightSpace.xyz, lightSpace.xyz))).a;
    float falloff = lightSpace.z > 0.0 ? cookie * ramp : 0.0;
    vec3 light = _LightColor0.rgb * (max(0.0, dot(n, towards)) * falloff);
    gl_FragColor = vec4(exp2(-light), 1.0);
}
#endif
" }
            SubProgram "gles " { Keywords { "SPOT" "SHADOWS_DEPTH" } "#version 100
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
uniform sampler2D _LightTextureB0;
uniform highp mat4 _World2Shadow;
uniform vec4 _LightShadowData;
uniform highp sampler2D _ShadowMapTexture;
varying highp vec3 ray;
varying highp float rayDepth;
void main()
{
    vec2 uv = gl_FragCoord.xy / _ScreenParams.xy;
    float eyeDepth = 1.0 / (_ZBufferParams.z * texture2D(_CameraDepthTexture, uv).r + _ZBufferParams.w);
    vec3 worldPosition = _WorldSpaceCameraPos.xyz + ray * (eyeDepth / rayDepth);
    vec3 n = normalize(texture2D(_CameraNormalsTexture, uv).xyz * 2.0 - 1.0);
    // A spot light as the forward passes light it: its cookie through the projection of _LightMatrix0,
    // its falloff over the range from the attenuation texture, nothing behind it.
    vec3 towards = normalize(_WorldSpaceLightPos0.xyz - worldPosition);
    vec4 lightSpace = _LightMatrix0 * vec4(worldPosition, 1.0);
    float cookie = texture2D(_LightTexture0, lightSpace.xy / lightSpace.w + 0.5).a;
    float ramp = texture2D(_LightTextureB0, vec2(dot(lightSpace.xyz, lightSpace.xyz))).a;
    float falloff = lightSpace.z > 0.0 ? cookie * ramp : 0.0;
    // The spot's depth map at _World2Shadow: lit where the map's depth lies at or beyond the
    // point's; at least 1 - strength of the light is left, all of it towards the shadow distance.
    vec4 c = _World2Shadow * vec4(worldPosition, 1.0);
    vec3 mapped = c.xyz / c.w;
    float visibility = step(mapped.z, texture2D(_ShadowMapTexture, mapped.xy).r);
    float fade = clamp(length(worldPosition - _WorldSpaceCameraPos.xyz) * _LightShadowData.z + _LightShadowData.w, 0.0, 1.0);
    float shadow = min(1.0, max(visibility, _LightShadowData.x) + fade);
    vec3 light = _LightColor0.rgb * (max(0.0, dot(n, towards)) * falloff * shadow);
    gl_FragColor = vec4(exp2(-light), 1.0);
}
#endif
" }
            SubProgram "gles " { Keywords { "SPOT" "SHADOWS_DEPTH" "SHADOWS_NATIVE" } "#version 100
#extension GL_EXT_shadow_samplers : enable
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
uniform sampler2D _LightTextureB0;
uniform highp mat4 _World2Shadow;
uniform vec4 _LightShadowData;
#ifdef GL_EXT_shadow_samplers
uniform highp sampler2DShadow _ShadowMapTexture;
#else
uniform highp sampler2D _ShadowMapTexture;
#endif
varying highp vec3 ray;
varying highp float rayDepth;
void main()
{
    vec2 uv = gl_FragCoord.xy / _ScreenParams.xy;
    float eyeDepth = 1.0 / (_ZBufferParams.z * texture2D(_CameraDepthTexture, uv).r + _ZBufferParams.w);
    vec3 worldPosition = _WorldSpaceCameraPos.xyz + ray * (eyeDepth / rayDepth);
    vec3 n = normalize(texture2D(_CameraNormalsTexture, uv).xyz * 2.0 - 1.0);
    // A spot light as the forward passes light it: its cookie through the projection of _LightMatrix0,
    // its falloff over the range from the attenuation texture, nothing behind it.
    vec3 towards = normalize(_WorldSpaceLightPos0.xyz - worldPosition);
    vec4 lightSpace = _LightMatrix0 * vec4(worldPosition, 1.0);
    float cookie = texture2D(_LightTexture0, lightSpace.xy / lightSpace.w + 0.5).a;
    float ramp = texture2D(_LightTextureB0, vec2(dot(lightSpace.xyz, lightSpace.xyz))).a;
    float falloff = lightSpace.z > 0.0 ? cookie * ramp : 0.0;
    // The spot's depth map at _World2Shadow: lit where the map's depth lies at or beyond the
    // point's; at least 1 - strength of the light is left, all of it towards the shadow distance.
    vec4 c = _World2Shadow * vec4(worldPosition, 1.0);
    vec3 mapped = c.xyz / c.w;
#ifdef GL_EXT_shadow_samplers
    float visibility = shadow2DEXT(_ShadowMapTexture, mapped);
#else
    float visibility = step(mapped.z, texture2D(_ShadowMapTexture, mapped.xy).r);
#endif
    float fade = clamp(length(worldPosition - _WorldSpaceCameraPos.xyz) * _LightShadowData.z + _LightShadowData.w, 0.0, 1.0);
    float shadow = min(1.0, max(visibility, _LightShadowData.x) + fade);
    vec3 light = _LightColor0.rgb * (max(0.0, dot(n, towards)) * falloff * shadow);
    gl_FragColor = vec4(exp2(-light), 1.0);
}
#endif
" }
            SubProgram "gles " { Keywords { "SHADOWS_SCREEN" } "#version 100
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
uniform sampler2D _ShadowMapTexture;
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
    // The screen-space mask: how much of the light reaches the pixel.
    vec3 light = _LightColor0.rgb * (max(0.0, dot(n, towards)) * falloff * texture2D(_ShadowMapTexture, uv).r);
    gl_FragColor = vec4(exp2(-light), 1.0);
}
#endif
" }
            SubProgram "gles " { Keywords { "SHADOWS_CUBE" } "#version 100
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
uniform highp samplerCube _ShadowMapTexture;
uniform vec4 _LightPositionRange;
uniform vec4 _LightShadowData;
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
    // The cube map holds each caster's distance over the range; at least 1 - strength
    // of the light is left, all of it towards the shadow distance.
    vec3 fromLight = worldPosition - _LightPositionRange.xyz;
    float visibility = step(length(fromLight) * _LightPositionRange.w, textureCube(_ShadowMapTexture, fromLight).r);
    float fade = clamp(length(worldPosition - _WorldSpaceCameraPos.xyz) * _LightShadowData.z + _LightShadowData.w, 0.0, 1.0);
    float shadow = min(1.0, max(visibility, _LightShadowData.x) + fade);
    vec3 light = _LightColor0.rgb * (max(0.0, dot(n, towards)) * falloff * shadow);
    gl_FragColor = vec4(exp2(-light), 1.0);
}
#endif
" }
            SubProgram "gles " { Keywords { "SHADOWS_CUBE" "SHADOWS_SOFT" } "#version 100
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
uniform highp samplerCube _ShadowMapTexture;
uniform vec4 _LightPositionRange;
uniform vec4 _LightShadowData;
varying highp vec3 ray;
varying highp float rayDepth;
// The map holds each caster's distance over the range, compared with the tap's own distance.
float CubeTap(vec3 v) { return step(length(v) * _LightPositionRange.w, textureCube(_ShadowMapTexture, v).r); }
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
    // The cube map holds each caster's distance over the range; at least 1 - strength
    // of the light is left, all of it towards the shadow distance.
    vec3 fromLight = worldPosition - _LightPositionRange.xyz;
    // Four taps on the receiver's own plane, a distance / 128 away along both diagonals,
    // each compared with its own distance: taps compared with the point's distance would
    // find the receiver itself nearer wherever the light grazes it.
    vec3 across = normalize(cross(n, abs(n.y) < 0.9 ? vec3(0.0, 1.0, 0.0) : vec3(1.0, 0.0, 0.0)));
    vec3 along = cross(n, across);
    float r = length(fromLight) * 0.0078125;
    vec3 a = (across + along) * r, b = (across - along) * r;
    float visibility = 0.25 * (CubeTap(fromLight + a) + CubeTap(fromLight - a) + CubeTap(fromLight + b) +
                               CubeTap(fromLight - b));
    float fade = clamp(length(worldPosition - _WorldSpaceCameraPos.xyz) * _LightShadowData.z + _LightShadowData.w, 0.0, 1.0);
    float shadow = min(1.0, max(visibility, _LightShadowData.x) + fade);
    vec3 light = _LightColor0.rgb * (max(0.0, dot(n, towards)) * falloff * shadow);
    gl_FragColor = vec4(exp2(-light), 1.0);
}
#endif
" }
            SubProgram "metal " { ConstBuffer "$Globals" 144 Vector 0 [_ScreenParams] Vector 16 [_ZBufferParams] Vector 32 [_WorldSpaceCameraPos] Vector 48 [_WorldSpaceLightPos0] Vector 64 [_LightColor0] Matrix 80 [_LightMatrix0] BindCB "$Globals" 0 SetTexture 0 [_CameraDepthTexture] 2D 0 SetTexture 1 [_CameraNormalsTexture] 2D 1 SetTexture 2 [_LightTexture0] 2D 2 "#include <metal_stdlib>
using namespace metal;
struct VertexOutput { float4 position [[position]]; float3 ray; float rayDepth; };
struct FragmentConstants { float4 _ScreenParams; float4 _ZBufferParams; float4 _WorldSpaceCameraPos; float4 _WorldSpaceLightPos0; float4 _LightColor0; float4x4 _LightMatrix0; };
fragment float4 xlatMtlMain(VertexOutput input [[stage_in]], constant FragmentConstants& c [[buffer(0)]], texture2d<float> _CameraDepthTexture [[texture(0)]], sampler _CameraDepthTextureSampler [[sampler(0)]], texture2d<float> _CameraNormalsTexture [[texture(1)]], sampler _CameraNormalsTextureSampler [[sampler(1)]], texture2d<float> _LightTexture0 [[texture(2)]], sampler _LightTexture0Sampler [[sampler(2)]])
{
    float2 uv = input.position.xy / c._ScreenParams.xy;
    float depth = _CameraDepthTexture.sample(_CameraDepthTextureSampler, uv).r;
    float eyeDepth = 1.0 / (c._ZBufferParams.z * depth + c._ZBufferParams.w);
    float3 worldPosition = c._WorldSpaceCameraPos.xyz + input.ray * (eyeDepth / input.rayDepth);
    float3 n = normalize(_CameraNormalsTexture.sample(_CameraNormalsTextureSampler, uv).xyz * 2.0 - 1.0);
    // As the forward passes light: w is 0 for a directional light, 1 for a point light.
    float3 towards = normalize(c._WorldSpaceLightPos0.xyz - worldPosition * c._WorldSpaceLightPos0.w);
    float3 lightSpace = (c._LightMatrix0 * float4(worldPosition, 1.0)).xyz;
    float ramp = _LightTexture0.sample(_LightTexture0Sampler, float2(dot(lightSpace, lightSpace))).a;
    float falloff = mix(1.0, ramp, c._WorldSpaceLightPos0.w);
    float3 light = c._LightColor0.rgb * (max(0.0, dot(n, towards)) * falloff);
    return float4(exp2(-light), 1.0);
}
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
            SubProgram "gles3 " { Keywords { "SPOT" } Bind "vertex" vertex Bind "normal" normal "#version 300 es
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
uniform sampler2D _LightTextureB0;
in highp vec3 ray;
in highp float rayDepth;
out vec4 fragColor;
void main()
{
    vec2 uv = gl_FragCoord.xy / _ScreenParams.xy;
    float eyeDepth = 1.0 / (_ZBufferParams.z * texture(_CameraDepthTexture, uv).r + _ZBufferParams.w);
    vec3 worldPosition = _WorldSpaceCameraPos.xyz + ray * (eyeDepth / rayDepth);
    vec3 n = normalize(texture(_CameraNormalsTexture, uv).xyz * 2.0 - 1.0);
    // A spot light as the forward passes light it: its cookie through the projection of _LightMatrix0,
    // its falloff over the range from the attenuation texture, nothing behind it.
    vec3 towards = normalize(_WorldSpaceLightPos0.xyz - worldPosition);
    vec4 lightSpace = _LightMatrix0 * vec4(worldPosition, 1.0);
    float cookie = texture(_LightTexture0, lightSpace.xy / lightSpace.w + 0.5).a;
    float ramp = texture(_LightTextureB0, vec2(dot(lightSpace.xyz, lightSpace.xyz))).a;
    float falloff = lightSpace.z > 0.0 ? cookie * ramp : 0.0;
    vec3 light = _LightColor0.rgb * (max(0.0, dot(n, towards)) * falloff);
    fragColor = vec4(light, 1.0);
}
#endif
" }
            SubProgram "gles3 " { Keywords { "SPOT" "SHADOWS_DEPTH" } Bind "vertex" vertex Bind "normal" normal "#version 300 es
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
uniform sampler2D _LightTextureB0;
uniform mat4 _World2Shadow;
uniform vec4 _LightShadowData;
uniform highp sampler2D _ShadowMapTexture;
in highp vec3 ray;
in highp float rayDepth;
out vec4 fragColor;
void main()
{
    vec2 uv = gl_FragCoord.xy / _ScreenParams.xy;
    float eyeDepth = 1.0 / (_ZBufferParams.z * texture(_CameraDepthTexture, uv).r + _ZBufferParams.w);
    vec3 worldPosition = _WorldSpaceCameraPos.xyz + ray * (eyeDepth / rayDepth);
    vec3 n = normalize(texture(_CameraNormalsTexture, uv).xyz * 2.0 - 1.0);
    // A spot light as the forward passes light it: its cookie through the projection of _LightMatrix0,
    // its falloff over the range from the attenuation texture, nothing behind it.
    vec3 towards = normalize(_WorldSpaceLightPos0.xyz - worldPosition);
    vec4 lightSpace = _LightMatrix0 * vec4(worldPosition, 1.0);
    float cookie = texture(_LightTexture0, lightSpace.xy / lightSpace.w + 0.5).a;
    float ramp = texture(_LightTextureB0, vec2(dot(lightSpace.xyz, lightSpace.xyz))).a;
    float falloff = lightSpace.z > 0.0 ? cookie * ramp : 0.0;
    // The spot's depth map at _World2Shadow: lit where the map's depth lies at or beyond the
    // point's; at least 1 - strength of the light is left, all of it towards the shadow distance.
    vec4 c = _World2Shadow * vec4(worldPosition, 1.0);
    vec3 mapped = c.xyz / c.w;
    float visibility = step(mapped.z, texture(_ShadowMapTexture, mapped.xy).r);
    float fade = clamp(length(worldPosition - _WorldSpaceCameraPos.xyz) * _LightShadowData.z + _LightShadowData.w, 0.0, 1.0);
    float shadow = min(1.0, max(visibility, _LightShadowData.x) + fade);
    vec3 light = _LightColor0.rgb * (max(0.0, dot(n, towards)) * falloff * shadow);
    fragColor = vec4(light, 1.0);
}
#endif
" }
            SubProgram "gles3 " { Keywords { "SPOT" "SHADOWS_DEPTH" "SHADOWS_NATIVE" } Bind "vertex" vertex Bind "normal" normal "#version 300 es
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
uniform sampler2D _LightTextureB0;
uniform mat4 _World2Shadow;
uniform vec4 _LightShadowData;
uniform highp sampler2DShadow _ShadowMapTexture;
in highp vec3 ray;
in highp float rayDepth;
out vec4 fragColor;
void main()
{
    vec2 uv = gl_FragCoord.xy / _ScreenParams.xy;
    float eyeDepth = 1.0 / (_ZBufferParams.z * texture(_CameraDepthTexture, uv).r + _ZBufferParams.w);
    vec3 worldPosition = _WorldSpaceCameraPos.xyz + ray * (eyeDepth / rayDepth);
    vec3 n = normalize(texture(_CameraNormalsTexture, uv).xyz * 2.0 - 1.0);
    // A spot light as the forward passes light it: its cookie through the projection of _LightMatrix0,
    // its falloff over the range from the attenuation texture, nothing behind it.
    vec3 towards = normalize(_WorldSpaceLightPos0.xyz - worldPosition);
    vec4 lightSpace = _LightMatrix0 * vec4(worldPosition, 1.0);
    float cookie = texture(_LightTexture0, lightSpace.xy / lightSpace.w + 0.5).a;
    float ramp = texture(_LightTextureB0, vec2(dot(lightSpace.xyz, lightSpace.xyz))).a;
    float falloff = lightSpace.z > 0.0 ? cookie * ramp : 0.0;
    // The spot's depth map at _World2Shadow: lit where the map's depth lies at or beyond the
    // point's; at least 1 - strength of the light is left, all of it towards the shadow distance.
    vec4 c = _World2Shadow * vec4(worldPosition, 1.0);
    vec3 mapped = c.xyz / c.w;
    float visibility = texture(_ShadowMapTexture, mapped);
    float fade = clamp(length(worldPosition - _WorldSpaceCameraPos.xyz) * _LightShadowData.z + _LightShadowData.w, 0.0, 1.0);
    float shadow = min(1.0, max(visibility, _LightShadowData.x) + fade);
    vec3 light = _LightColor0.rgb * (max(0.0, dot(n, towards)) * falloff * shadow);
    fragColor = vec4(light, 1.0);
}
#endif
" }
            SubProgram "gles3 " { Keywords { "SHADOWS_SCREEN" } Bind "vertex" vertex Bind "normal" normal "#version 300 es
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
uniform sampler2D _ShadowMapTexture;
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
    // The screen-space mask: how much of the light reaches the pixel.
    vec3 light = _LightColor0.rgb * (max(0.0, dot(n, towards)) * falloff * texture(_ShadowMapTexture, uv).r);
    fragColor = vec4(light, 1.0);
}
#endif
" }
            SubProgram "gles3 " { Keywords { "SHADOWS_CUBE" } Bind "vertex" vertex Bind "normal" normal "#version 300 es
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
uniform highp samplerCube _ShadowMapTexture;
uniform vec4 _LightPositionRange;
uniform vec4 _LightShadowData;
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
    // The cube map holds each caster's distance over the range; at least 1 - strength
    // of the light is left, all of it towards the shadow distance.
    vec3 fromLight = worldPosition - _LightPositionRange.xyz;
    float visibility = step(length(fromLight) * _LightPositionRange.w, texture(_ShadowMapTexture, fromLight).r);
    float fade = clamp(length(worldPosition - _WorldSpaceCameraPos.xyz) * _LightShadowData.z + _LightShadowData.w, 0.0, 1.0);
    float shadow = min(1.0, max(visibility, _LightShadowData.x) + fade);
    vec3 light = _LightColor0.rgb * (max(0.0, dot(n, towards)) * falloff * shadow);
    fragColor = vec4(light, 1.0);
}
#endif
" }
            SubProgram "gles3 " { Keywords { "SHADOWS_CUBE" "SHADOWS_SOFT" } Bind "vertex" vertex Bind "normal" normal "#version 300 es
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
uniform highp samplerCube _ShadowMapTexture;
uniform vec4 _LightPositionRange;
uniform vec4 _LightShadowData;
in highp vec3 ray;
in highp float rayDepth;
out vec4 fragColor;
// The map holds each caster's distance over the range, compared with the tap's own distance.
float CubeTap(vec3 v) { return step(length(v) * _LightPositionRange.w, texture(_ShadowMapTexture, v).r); }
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
    // The cube map holds each caster's distance over the range; at least 1 - strength
    // of the light is left, all of it towards the shadow distance.
    vec3 fromLight = worldPosition - _LightPositionRange.xyz;
    // Four taps on the receiver's own plane, a distance / 128 away along both diagonals,
    // each compared with its own distance: taps compared with the point's distance would
    // find the receiver itself nearer wherever the light grazes it.
    vec3 across = normalize(cross(n, abs(n.y) < 0.9 ? vec3(0.0, 1.0, 0.0) : vec3(1.0, 0.0, 0.0)));
    vec3 along = cross(n, across);
    float r = length(fromLight) * 0.0078125;
    vec3 a = (across + along) * r, b = (across - along) * r;
    float visibility = 0.25 * (CubeTap(fromLight + a) + CubeTap(fromLight - a) + CubeTap(fromLight + b) +
                               CubeTap(fromLight - b));
    float fade = clamp(length(worldPosition - _WorldSpaceCameraPos.xyz) * _LightShadowData.z + _LightShadowData.w, 0.0, 1.0);
    float shadow = min(1.0, max(visibility, _LightShadowData.x) + fade);
    vec3 light = _LightColor0.rgb * (max(0.0, dot(n, towards)) * falloff * shadow);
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
            SubProgram "gles " { Keywords { "SPOT" } Bind "vertex" vertex Bind "normal" normal "#version 100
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
uniform sampler2D _LightTextureB0;
varying highp vec3 ray;
varying highp float rayDepth;
void main()
{
    vec2 uv = gl_FragCoord.xy / _ScreenParams.xy;
    float eyeDepth = 1.0 / (_ZBufferParams.z * texture2D(_CameraDepthTexture, uv).r + _ZBufferParams.w);
    vec3 worldPosition = _WorldSpaceCameraPos.xyz + ray * (eyeDepth / rayDepth);
    vec3 n = normalize(texture2D(_CameraNormalsTexture, uv).xyz * 2.0 - 1.0);
    // A spot light as the forward passes light it: its cookie through the projection of _LightMatrix0,
    // its falloff over the range from the attenuation texture, nothing behind it.
    vec3 towards = normalize(_WorldSpaceLightPos0.xyz - worldPosition);
    vec4 lightSpace = _LightMatrix0 * vec4(worldPosition, 1.0);
    float cookie = texture2D(_LightTexture0, lightSpace.xy / lightSpace.w + 0.5).a;
    float ramp = texture2D(_LightTextureB0, vec2(dot(lightSpace.xyz, lightSpace.xyz))).a;
    float falloff = lightSpace.z > 0.0 ? cookie * ramp : 0.0;
    vec3 light = _LightColor0.rgb * (max(0.0, dot(n, towards)) * falloff);
    gl_FragColor = vec4(light, 1.0);
}
#endif
" }
            SubProgram "gles " { Keywords { "SPOT" "SHADOWS_DEPTH" } Bind "vertex" vertex Bind "normal" normal "#version 100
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
uniform sampler2D _LightTextureB0;
uniform highp mat4 _World2Shadow;
uniform vec4 _LightShadowData;
uniform highp sampler2D _ShadowMapTexture;
varying highp vec3 ray;
varying highp float rayDepth;
void main()
{
    vec2 uv = gl_FragCoord.xy / _ScreenParams.xy;
    float eyeDepth = 1.0 / (_ZBufferParams.z * texture2D(_CameraDepthTexture, uv).r + _ZBufferParams.w);
    vec3 worldPosition = _WorldSpaceCameraPos.xyz + ray * (eyeDepth / rayDepth);
    vec3 n = normalize(texture2D(_CameraNormalsTexture, uv).xyz * 2.0 - 1.0);
    // A spot light as the forward passes light it: its cookie through the projection of _LightMatrix0,
    // its falloff over the range from the attenuation texture, nothing behind it.
    vec3 towards = normalize(_WorldSpaceLightPos0.xyz - worldPosition);
    vec4 lightSpace = _LightMatrix0 * vec4(worldPosition, 1.0);
    float cookie = texture2D(_LightTexture0, lightSpace.xy / lightSpace.w + 0.5).a;
    float ramp = texture2D(_LightTextureB0, vec2(dot(lightSpace.xyz, lightSpace.xyz))).a;
    float falloff = lightSpace.z > 0.0 ? cookie * ramp : 0.0;
    // The spot's depth map at _World2Shadow: lit where the map's depth lies at or beyond the
    // point's; at least 1 - strength of the light is left, all of it towards the shadow distance.
    vec4 c = _World2Shadow * vec4(worldPosition, 1.0);
    vec3 mapped = c.xyz / c.w;
    float visibility = step(mapped.z, texture2D(_ShadowMapTexture, mapped.xy).r);
    float fade = clamp(length(worldPosition - _WorldSpaceCameraPos.xyz) * _LightShadowData.z + _LightShadowData.w, 0.0, 1.0);
    float shadow = min(1.0, max(visibility, _LightShadowData.x) + fade);
    vec3 light = _LightColor0.rgb * (max(0.0, dot(n, towards)) * falloff * shadow);
    gl_FragColor = vec4(light, 1.0);
}
#endif
" }
            SubProgram "gles " { Keywords { "SPOT" "SHADOWS_DEPTH" "SHADOWS_NATIVE" } Bind "vertex" vertex Bind "normal" normal "#version 100
#extension GL_EXT_shadow_samplers : enable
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
uniform sampler2D _LightTextureB0;
uniform highp mat4 _World2Shadow;
uniform vec4 _LightShadowData;
#ifdef GL_EXT_shadow_samplers
uniform highp sampler2DShadow _ShadowMapTexture;
#else
uniform highp sampler2D _ShadowMapTexture;
#endif
varying highp vec3 ray;
varying highp float rayDepth;
void main()
{
    vec2 uv = gl_FragCoord.xy / _ScreenParams.xy;
    float eyeDepth = 1.0 / (_ZBufferParams.z * texture2D(_CameraDepthTexture, uv).r + _ZBufferParams.w);
    vec3 worldPosition = _WorldSpaceCameraPos.xyz + ray * (eyeDepth / rayDepth);
    vec3 n = normalize(texture2D(_CameraNormalsTexture, uv).xyz * 2.0 - 1.0);
    // A spot light as the forward passes light it: its cookie through the projection of _LightMatrix0,
    // its falloff over the range from the attenuation texture, nothing behind it.
    vec3 towards = normalize(_WorldSpaceLightPos0.xyz - worldPosition);
    vec4 lightSpace = _LightMatrix0 * vec4(worldPosition, 1.0);
    float cookie = texture2D(_LightTexture0, lightSpace.xy / lightSpace.w + 0.5).a;
    float ramp = texture2D(_LightTextureB0, vec2(dot(lightSpace.xyz, lightSpace.xyz))).a;
    float falloff = lightSpace.z > 0.0 ? cookie * ramp : 0.0;
    // The spot's depth map at _World2Shadow: lit where the map's depth lies at or beyond the
    // point's; at least 1 - strength of the light is left, all of it towards the shadow distance.
    vec4 c = _World2Shadow * vec4(worldPosition, 1.0);
    vec3 mapped = c.xyz / c.w;
#ifdef GL_EXT_shadow_samplers
    float visibility = shadow2DEXT(_ShadowMapTexture, mapped);
#else
    float visibility = step(mapped.z, texture2D(_ShadowMapTexture, mapped.xy).r);
#endif
    float fade = clamp(length(worldPosition - _WorldSpaceCameraPos.xyz) * _LightShadowData.z + _LightShadowData.w, 0.0, 1.0);
    float shadow = min(1.0, max(visibility, _LightShadowData.x) + fade);
    vec3 light = _LightColor0.rgb * (max(0.0, dot(n, towards)) * falloff * shadow);
    gl_FragColor = vec4(light, 1.0);
}
#endif
" }
            SubProgram "gles " { Keywords { "SHADOWS_SCREEN" } Bind "vertex" vertex Bind "normal" normal "#version 100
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
uniform sampler2D _ShadowMapTexture;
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
    // The screen-space mask: how much of the light reaches the pixel.
    vec3 light = _LightColor0.rgb * (max(0.0, dot(n, towards)) * falloff * texture2D(_ShadowMapTexture, uv).r);
    gl_FragColor = vec4(light, 1.0);
}
#endif
" }
            SubProgram "gles " { Keywords { "SHADOWS_CUBE" } Bind "vertex" vertex Bind "normal" normal "#version 100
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
uniform highp samplerCube _ShadowMapTexture;
uniform vec4 _LightPositionRange;
uniform vec4 _LightShadowData;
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
    // The cube map holds each caster's distance over the range; at least 1 - strength
    // of the light is left, all of it towards the shadow distance.
    vec3 fromLight = worldPosition - _LightPositionRange.xyz;
    float visibility = step(length(fromLight) * _LightPositionRange.w, textureCube(_ShadowMapTexture, fromLight).r);
    float fade = clamp(length(worldPosition - _WorldSpaceCameraPos.xyz) * _LightShadowData.z + _LightShadowData.w, 0.0, 1.0);
    float shadow = min(1.0, max(visibility, _LightShadowData.x) + fade);
    vec3 light = _LightColor0.rgb * (max(0.0, dot(n, towards)) * falloff * shadow);
    gl_FragColor = vec4(light, 1.0);
}
#endif
" }
            SubProgram "gles " { Keywords { "SHADOWS_CUBE" "SHADOWS_SOFT" } Bind "vertex" vertex Bind "normal" normal "#version 100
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
uniform highp samplerCube _ShadowMapTexture;
uniform vec4 _LightPositionRange;
uniform vec4 _LightShadowData;
varying highp vec3 ray;
varying highp float rayDepth;
// The map holds each caster's distance over the range, compared with the tap's own distance.
float CubeTap(vec3 v) { return step(length(v) * _LightPositionRange.w, textureCube(_ShadowMapTexture, v).r); }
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
    // The cube map holds each caster's distance over the range; at least 1 - strength
    // of the light is left, all of it towards the shadow distance.
    vec3 fromLight = worldPosition - _LightPositionRange.xyz;
    // Four taps on the receiver's own plane, a distance / 128 away along both diagonals,
    // each compared with its own distance: taps compared with the point's distance would
    // find the receiver itself nearer wherever the light grazes it.
    vec3 across = normalize(cross(n, abs(n.y) < 0.9 ? vec3(0.0, 1.0, 0.0) : vec3(1.0, 0.0, 0.0)));
    vec3 along = cross(n, across);
    float r = length(fromLight) * 0.0078125;
    vec3 a = (across + along) * r, b = (across - along) * r;
    float visibility = 0.25 * (CubeTap(fromLight + a) + CubeTap(fromLight - a) + CubeTap(fromLight + b) +
                               CubeTap(fromLight - b));
    float fade = clamp(length(worldPosition - _WorldSpaceCameraPos.xyz) * _LightShadowData.z + _LightShadowData.w, 0.0, 1.0);
    float shadow = min(1.0, max(visibility, _LightShadowData.x) + fade);
    vec3 light = _LightColor0.rgb * (max(0.0, dot(n, towards)) * falloff * shadow);
    gl_FragColor = vec4(light, 1.0);
}
#endif
" }
            SubProgram "metal " { Bind "vertex" ATTR0 Bind "normal" ATTR1 ConstBuffer "$Globals" 224 Matrix 0 [glstate_matrix_mvp] Matrix 64 [_Object2World] Matrix 128 [_WorldToCamera] Vector 192 [_WorldSpaceCameraPos] Float 208 [_LightAsQuad] BindCB "$Globals" 0 "#include <metal_stdlib>
using namespace metal;
struct VertexInput { float4 position [[attribute(0)]]; float3 normal [[attribute(1)]]; };
struct VertexOutput { float4 position [[position]]; float3 ray; float rayDepth; };
struct VertexConstants { float4x4 glstate_matrix_mvp; float4x4 _Object2World; float4x4 _WorldToCamera; float4 _WorldSpaceCameraPos; float _LightAsQuad; };
vertex VertexOutput xlatMtlMain(VertexInput input [[stage_in]], constant VertexConstants& c [[buffer(0)]])
{
    VertexOutput output;
    output.position = c.glstate_matrix_mvp * input.position;
    // A screen quad brings its corner's world position in the normal; a
    // light volume's vertex is placed by the object matrix.
    float3 world = mix((c._Object2World * input.position).xyz, input.normal, c._LightAsQuad);
    output.ray = world - c._WorldSpaceCameraPos.xyz;
    output.rayDepth = (c._WorldToCamera * float4(world, 1.0)).z;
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
            SubProgram "gles3 " { Keywords { "SPOT" } "#version 300 es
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
uniform sampler2D _LightTextureB0;
in highp vec3 ray;
in highp float rayDepth;
out vec4 fragColor;
void main()
{
    vec2 uv = gl_FragCoord.xy / _ScreenParams.xy;
    float eyeDepth = 1.0 / (_ZBufferParams.z * texture(_CameraDepthTexture, uv).r + _ZBufferParams.w);
    vec3 worldPosition = _WorldSpaceCameraPos.xyz + ray * (eyeDepth / rayDepth);
    vec3 n = normalize(texture(_CameraNormalsTexture, uv).xyz * 2.0 - 1.0);
    // A spot light as the forward passes light it: its cookie through the projection of _LightMatrix0,
    // its falloff over the range from the attenuation texture, nothing behind it.
    vec3 towards = normalize(_WorldSpaceLightPos0.xyz - worldPosition);
    vec4 lightSpace = _LightMatrix0 * vec4(worldPosition, 1.0);
    float cookie = texture(_LightTexture0, lightSpace.xy / lightSpace.w + 0.5).a;
    float ramp = texture(_LightTextureB0, vec2(dot(lightSpace.xyz, lightSpace.xyz))).a;
    float falloff = lightSpace.z > 0.0 ? cookie * ramp : 0.0;
    vec3 light = _LightColor0.rgb * (max(0.0, dot(n, towards)) * falloff);
    fragColor = vec4(light, 1.0);
}
#endif
" }
            SubProgram "gles3 " { Keywords { "SPOT" "SHADOWS_DEPTH" } "#version 300 es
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
uniform sampler2D _LightTextureB0;
uniform mat4 _World2Shadow;
uniform vec4 _LightShadowData;
uniform highp sampler2D _ShadowMapTexture;
in highp vec3 ray;
in highp float rayDepth;
out vec4 fragColor;
void main()
{
    vec2 uv = gl_FragCoord.xy / _ScreenParams.xy;
    float eyeDepth = 1.0 / (_ZBufferParams.z * texture(_CameraDepthTexture, uv).r + _ZBufferParams.w);
    vec3 worldPosition = _WorldSpaceCameraPos.xyz + ray * (eyeDepth / rayDepth);
    vec3 n = normalize(texture(_CameraNormalsTexture, uv).xyz * 2.0 - 1.0);
    // A spot light as the forward passes light it: its cookie through the projection of _LightMatrix0,
    // its falloff over the range from the attenuation texture, nothing behind it.
    vec3 towards = normalize(_WorldSpaceLightPos0.xyz - worldPosition);
    vec4 lightSpace = _LightMatrix0 * vec4(worldPosition, 1.0);
    float cookie = texture(_LightTexture0, lightSpace.xy / lightSpace.w + 0.5).a;
    float ramp = texture(_LightTextureB0, vec2(dot(lightSpace.xyz, lightSpace.xyz))).a;
    float falloff = lightSpace.z > 0.0 ? cookie * ramp : 0.0;
    // The spot's depth map at _World2Shadow: lit where the map's depth lies at or beyond the
    // point's; at least 1 - strength of the light is left, all of it towards the shadow distance.
    vec4 c = _World2Shadow * vec4(worldPosition, 1.0);
    vec3 mapped = c.xyz / c.w;
    float visibility = step(mapped.z, texture(_ShadowMapTexture, mapped.xy).r);
    float fade = clamp(length(worldPosition - _WorldSpaceCameraPos.xyz) * _LightShadowData.z + _LightShadowData.w, 0.0, 1.0);
    float shadow = min(1.0, max(visibility, _LightShadowData.x) + fade);
    vec3 light = _LightColor0.rgb * (max(0.0, dot(n, towards)) * falloff * shadow);
    fragColor = vec4(light, 1.0);
}
#endif
" }
            SubProgram "gles3 " { Keywords { "SPOT" "SHADOWS_DEPTH" "SHADOWS_NATIVE" } "#version 300 es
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
uniform sampler2D _LightTextureB0;
uniform mat4 _World2Shadow;
uniform vec4 _LightShadowData;
uniform highp sampler2DShadow _ShadowMapTexture;
in highp vec3 ray;
in highp float rayDepth;
out vec4 fragColor;
void main()
{
    vec2 uv = gl_FragCoord.xy / _ScreenParams.xy;
    float eyeDepth = 1.0 / (_ZBufferParams.z * texture(_CameraDepthTexture, uv).r + _ZBufferParams.w);
    vec3 worldPosition = _WorldSpaceCameraPos.xyz + ray * (eyeDepth / rayDepth);
    vec3 n = normalize(texture(_CameraNormalsTexture, uv).xyz * 2.0 - 1.0);
    // A spot light as the forward passes light it: its cookie through the projection of _LightMatrix0,
    // its falloff over the range from the attenuation texture, nothing behind it.
    vec3 towards = normalize(_WorldSpaceLightPos0.xyz - worldPosition);
    vec4 lightSpace = _LightMatrix0 * vec4(worldPosition, 1.0);
    float cookie = texture(_LightTexture0, lightSpace.xy / lightSpace.w + 0.5).a;
    float ramp = texture(_LightTextureB0, vec2(dot(lightSpace.xyz, lightSpace.xyz))).a;
    float falloff = lightSpace.z > 0.0 ? cookie * ramp : 0.0;
    // The spot's depth map at _World2Shadow: lit where the map's depth lies at or beyond the
    // point's; at least 1 - strength of the light is left, all of it towards the shadow distance.
    vec4 c = _World2Shadow * vec4(worldPosition, 1.0);
    vec3 mapped = c.xyz / c.w;
    float visibility = texture(_ShadowMapTexture, mapped);
    float fade = clamp(length(worldPosition - _WorldSpaceCameraPos.xyz) * _LightShadowData.z + _LightShadowData.w, 0.0, 1.0);
    float shadow = min(1.0, max(visibility, _LightShadowData.x) + fade);
    vec3 light = _LightColor0.rgb * (max(0.0, dot(n, towards)) * falloff * shadow);
    fragColor = vec4(light, 1.0);
}
#endif
" }
            SubProgram "gles3 " { Keywords { "SHADOWS_SCREEN" } "#version 300 es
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
uniform sampler2D _ShadowMapTexture;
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
    // The screen-space mask: how much of the light reaches the pixel.
    vec3 light = _LightColor0.rgb * (max(0.0, dot(n, towards)) * falloff * texture(_ShadowMapTexture, uv).r);
    fragColor = vec4(light, 1.0);
}
#endif
" }
            SubProgram "gles3 " { Keywords { "SHADOWS_CUBE" } "#version 300 es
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
uniform highp samplerCube _ShadowMapTexture;
uniform vec4 _LightPositionRange;
uniform vec4 _LightShadowData;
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
    // The cube map holds each caster's distance over the range; at least 1 - strength
    // of the light is left, all of it towards the shadow distance.
    vec3 fromLight = worldPosition - _LightPositionRange.xyz;
    float visibility = step(length(fromLight) * _LightPositionRange.w, texture(_ShadowMapTexture, fromLight).r);
    float fade = clamp(length(worldPosition - _WorldSpaceCameraPos.xyz) * _LightShadowData.z + _LightShadowData.w, 0.0, 1.0);
    float shadow = min(1.0, max(visibility, _LightShadowData.x) + fade);
    vec3 light = _LightColor0.rgb * (max(0.0, dot(n, towards)) * falloff * shadow);
    fragColor = vec4(light, 1.0);
}
#endif
" }
            SubProgram "gles3 " { Keywords { "SHADOWS_CUBE" "SHADOWS_SOFT" } "#version 300 es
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
uniform highp samplerCube _ShadowMapTexture;
uniform vec4 _LightPositionRange;
uniform vec4 _LightShadowData;
in highp vec3 ray;
in highp float rayDepth;
out vec4 fragColor;
// The map holds each caster's distance over the range, compared with the tap's own distance.
float CubeTap(vec3 v) { return step(length(v) * _LightPositionRange.w, texture(_ShadowMapTexture, v).r); }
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
    // The cube map holds each caster's distance over the range; at least 1 - strength
    // of the light is left, all of it towards the shadow distance.
    vec3 fromLight = worldPosition - _LightPositionRange.xyz;
    // Four taps on the receiver's own plane, a distance / 128 away along both diagonals,
    // each compared with its own distance: taps compared with the point's distance would
    // find the receiver itself nearer wherever the light grazes it.
    vec3 across = normalize(cross(n, abs(n.y) < 0.9 ? vec3(0.0, 1.0, 0.0) : vec3(1.0, 0.0, 0.0)));
    vec3 along = cross(n, across);
    float r = length(fromLight) * 0.0078125;
    vec3 a = (across + along) * r, b = (across - along) * r;
    float visibility = 0.25 * (CubeTap(fromLight + a) + CubeTap(fromLight - a) + CubeTap(fromLight + b) +
                               CubeTap(fromLight - b));
    float fade = clamp(length(worldPosition - _WorldSpaceCameraPos.xyz) * _LightShadowData.z + _LightShadowData.w, 0.0, 1.0);
    float shadow = min(1.0, max(visibility, _LightShadowData.x) + fade);
    vec3 light = _LightColor0.rgb * (max(0.0, dot(n, towards)) * falloff * shadow);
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
            SubProgram "gles " { Keywords { "SPOT" } "#version 100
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
uniform sampler2D _LightTextureB0;
varying highp vec3 ray;
varying highp float rayDepth;
void main()
{
    vec2 uv = gl_FragCoord.xy / _ScreenParams.xy;
    float eyeDepth = 1.0 / (_ZBufferParams.z * texture2D(_CameraDepthTexture, uv).r + _ZBufferParams.w);
    vec3 worldPosition = _WorldSpaceCameraPos.xyz + ray * (eyeDepth / rayDepth);
    vec3 n = normalize(texture2D(_CameraNormalsTexture, uv).xyz * 2.0 - 1.0);
    // A spot light as the forward passes light it: its cookie through the projection of _LightMatrix0,
    // its falloff over the range from the attenuation texture, nothing behind it.
    vec3 towards = normalize(_WorldSpaceLightPos0.xyz - worldPosition);
    vec4 lightSpace = _LightMatrix0 * vec4(worldPosition, 1.0);
    float cookie = texture2D(_LightTexture0, lightSpace.xy / lightSpace.w + 0.5).a;
    float ramp = texture2D(_LightTextureB0, vec2(dot(lightSpace.xyz, lightSpace.xyz))).a;
    float falloff = lightSpace.z > 0.0 ? cookie * ramp : 0.0;
    vec3 light = _LightColor0.rgb * (max(0.0, dot(n, towards)) * falloff);
    gl_FragColor = vec4(light, 1.0);
}
#endif
" }
            SubProgram "gles " { Keywords { "SPOT" "SHADOWS_DEPTH" } "#version 100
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
uniform sampler2D _LightTextureB0;
uniform highp mat4 _World2Shadow;
uniform vec4 _LightShadowData;
uniform highp sampler2D _ShadowMapTexture;
varying highp vec3 ray;
varying highp float rayDepth;
void main()
{
    vec2 uv = gl_FragCoord.xy / _ScreenParams.xy;
    float eyeDepth = 1.0 / (_ZBufferParams.z * texture2D(_CameraDepthTexture, uv).r + _ZBufferParams.w);
    vec3 worldPosition = _WorldSpaceCameraPos.xyz + ray * (eyeDepth / rayDepth);
    vec3 n = normalize(texture2D(_CameraNormalsTexture, uv).xyz * 2.0 - 1.0);
    // A spot light as the forward passes light it: its cookie through the projection of _LightMatrix0,
    // its falloff over the range from the attenuation texture, nothing behind it.
    vec3 towards = normalize(_WorldSpaceLightPos0.xyz - worldPosition);
    vec4 lightSpace = _LightMatrix0 * vec4(worldPosition, 1.0);
    float cookie = texture2D(_LightTexture0, lightSpace.xy / lightSpace.w + 0.5).a;
    float ramp = texture2D(_LightTextureB0, vec2(dot(lightSpace.xyz, lightSpace.xyz))).a;
    float falloff = lightSpace.z > 0.0 ? cookie * ramp : 0.0;
    // The spot's depth map at _World2Shadow: lit where the map's depth lies at or beyond the
    // point's; at least 1 - strength of the light is left, all of it towards the shadow distance.
    vec4 c = _World2Shadow * vec4(worldPosition, 1.0);
    vec3 mapped = c.xyz / c.w;
    float visibility = step(mapped.z, texture2D(_ShadowMapTexture, mapped.xy).r);
    float fade = clamp(length(worldPosition - _WorldSpaceCameraPos.xyz) * _LightShadowData.z + _LightShadowData.w, 0.0, 1.0);
    float shadow = min(1.0, max(visibility, _LightShadowData.x) + fade);
    vec3 light = _LightColor0.rgb * (max(0.0, dot(n, towards)) * falloff * shadow);
    gl_FragColor = vec4(light, 1.0);
}
#endif
" }
            SubProgram "gles " { Keywords { "SPOT" "SHADOWS_DEPTH" "SHADOWS_NATIVE" } "#version 100
#extension GL_EXT_shadow_samplers : enable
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
uniform sampler2D _LightTextureB0;
uniform highp mat4 _World2Shadow;
uniform vec4 _LightShadowData;
#ifdef GL_EXT_shadow_samplers
uniform highp sampler2DShadow _ShadowMapTexture;
#else
uniform highp sampler2D _ShadowMapTexture;
#endif
varying highp vec3 ray;
varying highp float rayDepth;
void main()
{
    vec2 uv = gl_FragCoord.xy / _ScreenParams.xy;
    float eyeDepth = 1.0 / (_ZBufferParams.z * texture2D(_CameraDepthTexture, uv).r + _ZBufferParams.w);
    vec3 worldPosition = _WorldSpaceCameraPos.xyz + ray * (eyeDepth / rayDepth);
    vec3 n = normalize(texture2D(_CameraNormalsTexture, uv).xyz * 2.0 - 1.0);
    // A spot light as the forward passes light it: its cookie through the projection of _LightMatrix0,
    // its falloff over the range from the attenuation texture, nothing behind it.
    vec3 towards = normalize(_WorldSpaceLightPos0.xyz - worldPosition);
    vec4 lightSpace = _LightMatrix0 * vec4(worldPosition, 1.0);
    float cookie = texture2D(_LightTexture0, lightSpace.xy / lightSpace.w + 0.5).a;
    float ramp = texture2D(_LightTextureB0, vec2(dot(lightSpace.xyz, lightSpace.xyz))).a;
    float falloff = lightSpace.z > 0.0 ? cookie * ramp : 0.0;
    // The spot's depth map at _World2Shadow: lit where the map's depth lies at or beyond the
    // point's; at least 1 - strength of the light is left, all of it towards the shadow distance.
    vec4 c = _World2Shadow * vec4(worldPosition, 1.0);
    vec3 mapped = c.xyz / c.w;
#ifdef GL_EXT_shadow_samplers
    float visibility = shadow2DEXT(_ShadowMapTexture, mapped);
#else
    float visibility = step(mapped.z, texture2D(_ShadowMapTexture, mapped.xy).r);
#endif
    float fade = clamp(length(worldPosition - _WorldSpaceCameraPos.xyz) * _LightShadowData.z + _LightShadowData.w, 0.0, 1.0);
    float shadow = min(1.0, max(visibility, _LightShadowData.x) + fade);
    vec3 light = _LightColor0.rgb * (max(0.0, dot(n, towards)) * falloff * shadow);
    gl_FragColor = vec4(light, 1.0);
}
#endif
" }
            SubProgram "gles " { Keywords { "SHADOWS_SCREEN" } "#version 100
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
uniform sampler2D _ShadowMapTexture;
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
    // The screen-space mask: how much of the light reaches the pixel.
    vec3 light = _LightColor0.rgb * (max(0.0, dot(n, towards)) * falloff * texture2D(_ShadowMapTexture, uv).r);
    gl_FragColor = vec4(light, 1.0);
}
#endif
" }
            SubProgram "gles " { Keywords { "SHADOWS_CUBE" } "#version 100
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
uniform highp samplerCube _ShadowMapTexture;
uniform vec4 _LightPositionRange;
uniform vec4 _LightShadowData;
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
    // The cube map holds each caster's distance over the range; at least 1 - strength
    // of the light is left, all of it towards the shadow distance.
    vec3 fromLight = worldPosition - _LightPositionRange.xyz;
    float visibility = step(length(fromLight) * _LightPositionRange.w, textureCube(_ShadowMapTexture, fromLight).r);
    float fade = clamp(length(worldPosition - _WorldSpaceCameraPos.xyz) * _LightShadowData.z + _LightShadowData.w, 0.0, 1.0);
    float shadow = min(1.0, max(visibility, _LightShadowData.x) + fade);
    vec3 light = _LightColor0.rgb * (max(0.0, dot(n, towards)) * falloff * shadow);
    gl_FragColor = vec4(light, 1.0);
}
#endif
" }
            SubProgram "gles " { Keywords { "SHADOWS_CUBE" "SHADOWS_SOFT" } "#version 100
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
uniform highp samplerCube _ShadowMapTexture;
uniform vec4 _LightPositionRange;
uniform vec4 _LightShadowData;
varying highp vec3 ray;
varying highp float rayDepth;
// The map holds each caster's distance over the range, compared with the tap's own distance.
float CubeTap(vec3 v) { return step(length(v) * _LightPositionRange.w, textureCube(_ShadowMapTexture, v).r); }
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
    // The cube map holds each caster's distance over the range; at least 1 - strength
    // of the light is left, all of it towards the shadow distance.
    vec3 fromLight = worldPosition - _LightPositionRange.xyz;
    // Four taps on the receiver's own plane, a distance / 128 away along both diagonals,
    // each compared with its own distance: taps compared with the point's distance would
    // find the receiver itself nearer wherever the light grazes it.
    vec3 across = normalize(cross(n, abs(n.y) < 0.9 ? vec3(0.0, 1.0, 0.0) : vec3(1.0, 0.0, 0.0)));
    vec3 along = cross(n, across);
    float r = length(fromLight) * 0.0078125;
    vec3 a = (across + along) * r, b = (across - along) * r;
    float visibility = 0.25 * (CubeTap(fromLight + a) + CubeTap(fromLight - a) + CubeTap(fromLight + b) +
                               CubeTap(fromLight - b));
    float fade = clamp(length(worldPosition - _WorldSpaceCameraPos.xyz) * _LightShadowData.z + _LightShadowData.w, 0.0, 1.0);
    float shadow = min(1.0, max(visibility, _LightShadowData.x) + fade);
    vec3 light = _LightColor0.rgb * (max(0.0, dot(n, towards)) * falloff * shadow);
    gl_FragColor = vec4(light, 1.0);
}
#endif
" }
            SubProgram "metal " { ConstBuffer "$Globals" 144 Vector 0 [_ScreenParams] Vector 16 [_ZBufferParams] Vector 32 [_WorldSpaceCameraPos] Vector 48 [_WorldSpaceLightPos0] Vector 64 [_LightColor0] Matrix 80 [_LightMatrix0] BindCB "$Globals" 0 SetTexture 0 [_CameraDepthTexture] 2D 0 SetTexture 1 [_CameraNormalsTexture] 2D 1 SetTexture 2 [_LightTexture0] 2D 2 "#include <metal_stdlib>
using namespace metal;
struct VertexOutput { float4 position [[position]]; float3 ray; float rayDepth; };
struct FragmentConstants { float4 _ScreenParams; float4 _ZBufferParams; float4 _WorldSpaceCameraPos; float4 _WorldSpaceLightPos0; float4 _LightColor0; float4x4 _LightMatrix0; };
fragment float4 xlatMtlMain(VertexOutput input [[stage_in]], constant FragmentConstants& c [[buffer(0)]], texture2d<float> _CameraDepthTexture [[texture(0)]], sampler _CameraDepthTextureSampler [[sampler(0)]], texture2d<float> _CameraNormalsTexture [[texture(1)]], sampler _CameraNormalsTextureSampler [[sampler(1)]], texture2d<float> _LightTexture0 [[texture(2)]], sampler _LightTexture0Sampler [[sampler(2)]])
{
    float2 uv = input.position.xy / c._ScreenParams.xy;
    float depth = _CameraDepthTexture.sample(_CameraDepthTextureSampler, uv).r;
    float eyeDepth = 1.0 / (c._ZBufferParams.z * depth + c._ZBufferParams.w);
    float3 worldPosition = c._WorldSpaceCameraPos.xyz + input.ray * (eyeDepth / input.rayDepth);
    float3 n = normalize(_CameraNormalsTexture.sample(_CameraNormalsTextureSampler, uv).xyz * 2.0 - 1.0);
    // As the forward passes light: w is 0 for a directional light, 1 for a point light.
    float3 towards = normalize(c._WorldSpaceLightPos0.xyz - worldPosition * c._WorldSpaceLightPos0.w);
    float3 lightSpace = (c._LightMatrix0 * float4(worldPosition, 1.0)).xyz;
    float ramp = _LightTexture0.sample(_LightTexture0Sampler, float2(dot(lightSpace, lightSpace))).a;
    float falloff = mix(1.0, ramp, c._WorldSpaceLightPos0.w);
    float3 light = c._LightColor0.rgb * (max(0.0, dot(n, towards)) * falloff);
    return float4(light, 1.0);
}
" }
        }
    }
}
}
