// The built-in deferred shading lighting: pass 0 lights one light at a time from
// the G-buffer (colour in target 0, normals in target 2) and the depth
// texture, as the forward passes light; pass 1 resolves the LDR light target
// into the camera target. The engine sets each light's blend ("_SrcBlend",
// "_DstBlend"), stencil, cull and depth states. GL ES 3 only: the G-buffer
// pass writes four targets at once. The light pass has a "SHADOWS_SCREEN"
// variant of each range that takes the light through the camera's
// screen-space shadow mask ("_ShadowMapTexture"), a "SHADOWS_CUBE" one that
// takes a point light through its cube map of distances (± "SHADOWS_SOFT":
// four taps on the receiver's plane around the point), a "SPOT" one
// that lights a spot light through its cookie and falloff, and "SPOT"
// "SHADOWS_DEPTH" (± "SHADOWS_NATIVE", ± "SHADOWS_SOFT": the 25-tap filter)
// that takes it through its depth map as well.
Shader "Hidden/Internal-DeferredShading" {
Properties {
    _SrcBlend ("", Float) = 1
    _DstBlend ("", Float) = 1
}
SubShader {
    Pass {
        Blend [_SrcBlend] [_DstBlend] ZWrite Off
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
uniform sampler2D _CameraGBufferTexture0;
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
    // Multiplied into the LDR light target (blend 2/0), which holds 2^-light.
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
uniform sampler2D _CameraGBufferTexture0;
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
    // Multiplied into the LDR light target (blend 2/0), which holds 2^-light.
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
uniform sampler2D _CameraGBufferTexture0;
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
    // Multiplied into the LDR light target (blend 2/0), which holds 2^-light.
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
uniform sampler2D _CameraGBufferTexture0;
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
    // Multiplied into the LDR light target (blend 2/0), which holds 2^-light.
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
uniform sampler2D _CameraGBufferTexture0;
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
    // Multiplied into the LDR light target (blend 2/0), which holds 2^-light.
    fragColor = vec4(exp2(-light), 1.0);
}
#endif
" }
            SubProgram "gles3 " { Keywords { "SPOT" "SHADOWS_DEPTH" "SHADOWS_SOFT" } Bind "vertex" vertex Bind "normal" normal "#version 300 es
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
uniform sampler2D _CameraGBufferTexture0;
uniform sampler2D _CameraNormalsTexture;
uniform vec4 _WorldSpaceLightPos0;
uniform vec4 _LightColor0;
uniform mat4 _LightMatrix0;
uniform sampler2D _LightTexture0;
uniform sampler2D _LightTextureB0;
uniform mat4 _World2Shadow;
uniform vec4 _LightShadowData;
uniform vec4 _ShadowOffsets0;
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
    // 25 equal taps one map texel apart (a texel is twice the offsets' size).
    vec2 texel = abs(_ShadowOffsets0.xy) * 2.0;
    float sum = 0.0;
    for (int y = -2; y <= 2; ++y)
        for (int x = -2; x <= 2; ++x)
        {
            vec2 offset = vec2(float(x), float(y)) * texel;
            sum += step(mapped.z, texture(_ShadowMapTexture, mapped.xy + offset).r);
        }
    float visibility = sum / 25.0;
    float fade = clamp(length(worldPosition - _WorldSpaceCameraPos.xyz) * _LightShadowData.z + _LightShadowData.w, 0.0, 1.0);
    float shadow = min(1.0, max(visibility, _LightShadowData.x) + fade);
    vec3 light = _LightColor0.rgb * (max(0.0, dot(n, towards)) * falloff * shadow);
    // Multiplied into the LDR light target (blend 2/0), which holds 2^-light.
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
uniform sampler2D _CameraGBufferTexture0;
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
    // Multiplied into the LDR light target (blend 2/0), which holds 2^-light.
    fragColor = vec4(exp2(-light), 1.0);
}
#endif
" }
            SubProgram "gles3 " { Keywords { "SPOT" "SHADOWS_DEPTH" "SHADOWS_NATIVE" "SHADOWS_SOFT" } Bind "vertex" vertex Bind "normal" normal "#version 300 es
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
uniform sampler2D _CameraGBufferTexture0;
uniform sampler2D _CameraNormalsTexture;
uniform vec4 _WorldSpaceLightPos0;
uniform vec4 _LightColor0;
uniform mat4 _LightMatrix0;
uniform sampler2D _LightTexture0;
uniform sampler2D _LightTextureB0;
uniform mat4 _World2Shadow;
uniform vec4 _LightShadowData;
uniform vec4 _ShadowOffsets0;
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
    // 25 equal taps one map texel apart (a texel is twice the offsets' size).
    vec2 texel = abs(_ShadowOffsets0.xy) * 2.0;
    float sum = 0.0;
    for (int y = -2; y <= 2; ++y)
        for (int x = -2; x <= 2; ++x)
        {
            vec2 offset = vec2(float(x), float(y)) * texel;
            sum += texture(_ShadowMapTexture, vec3(mapped.xy + offset, mapped.z));
        }
    float visibility = sum / 25.0;
    float fade = clamp(length(worldPosition - _WorldSpaceCameraPos.xyz) * _LightShadowData.z + _LightShadowData.w, 0.0, 1.0);
    float shadow = min(1.0, max(visibility, _LightShadowData.x) + fade);
    vec3 light = _LightColor0.rgb * (max(0.0, dot(n, towards)) * falloff * shadow);
    // Multiplied into the LDR light target (blend 2/0), which holds 2^-light.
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
uniform sampler2D _CameraGBufferTexture0;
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
    // Multiplied into the LDR light target (blend 2/0), which holds 2^-light.
    fragColor = vec4(exp2(-light), 1.0);
}
#endif
" }
            SubProgram "gles3 " { Keywords { "ORVEL_HDR_ON" } Bind "vertex" vertex Bind "normal" normal "#version 300 es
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
uniform sampler2D _CameraGBufferTexture0;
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
    // Added to the HDR camera target (blend 1/1) as lit colour.
    fragColor = vec4(texture(_CameraGBufferTexture0, uv).rgb * light, 1.0);
}
#endif
" }
            SubProgram "gles3 " { Keywords { "ORVEL_HDR_ON" "SHADOWS_CUBE" } Bind "vertex" vertex Bind "normal" normal "#version 300 es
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
uniform sampler2D _CameraGBufferTexture0;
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
    // Added to the HDR camera target (blend 1/1) as lit colour.
    fragColor = vec4(texture(_CameraGBufferTexture0, uv).rgb * light, 1.0);
}
#endif
" }
            SubProgram "gles3 " { Keywords { "ORVEL_HDR_ON" "SHADOWS_CUBE" "SHADOWS_SOFT" } Bind "vertex" vertex Bind "normal" normal "#version 300 es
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
uniform sampler2D _CameraGBufferTexture0;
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
    // Added to the HDR camera target (blend 1/1) as lit colour.
    fragColor = vec4(texture(_CameraGBufferTexture0, uv).rgb * light, 1.0);
}
#endif
" }
            SubProgram "gles3 " { Keywords { "ORVEL_HDR_ON" "SPOT" } Bind "vertex" vertex Bind "normal" normal "#version 300 es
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
uniform sampler2D _CameraGBufferTexture0;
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
    // Added to the HDR camera target (blend 1/1) as lit colour.
    fragColor = vec4(texture(_CameraGBufferTexture0, uv).rgb * light, 1.0);
}
#endif
" }
            SubProgram "gles3 " { Keywords { "ORVEL_HDR_ON" "SPOT" "SHADOWS_DEPTH" } Bind "vertex" vertex Bind "normal" normal "#version 300 es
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
uniform sampler2D _CameraGBufferTexture0;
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
    // Added to the HDR camera target (blend 1/1) as lit colour.
    fragColor = vec4(texture(_CameraGBufferTexture0, uv).rgb * light, 1.0);
}
#endif
" }
            SubProgram "gles3 " { Keywords { "ORVEL_HDR_ON" "SPOT" "SHADOWS_DEPTH" "SHADOWS_SOFT" } Bind "vertex" vertex Bind "normal" normal "#version 300 es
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
uniform sampler2D _CameraGBufferTexture0;
uniform sampler2D _CameraNormalsTexture;
uniform vec4 _WorldSpaceLightPos0;
uniform vec4 _LightColor0;
uniform mat4 _LightMatrix0;
uniform sampler2D _LightTexture0;
uniform sampler2D _LightTextureB0;
uniform mat4 _World2Shadow;
uniform vec4 _LightShadowData;
uniform vec4 _ShadowOffsets0;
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
    // 25 equal taps one map texel apart (a texel is twice the offsets' size).
    vec2 texel = abs(_ShadowOffsets0.xy) * 2.0;
    float sum = 0.0;
    for (int y = -2; y <= 2; ++y)
        for (int x = -2; x <= 2; ++x)
        {
            vec2 offset = vec2(float(x), float(y)) * texel;
            sum += step(mapped.z, texture(_ShadowMapTexture, mapped.xy + offset).r);
        }
    float visibility = sum / 25.0;
    float fade = clamp(length(worldPosition - _WorldSpaceCameraPos.xyz) * _LightShadowData.z + _LightShadowData.w, 0.0, 1.0);
    float shadow = min(1.0, max(visibility, _LightShadowData.x) + fade);
    vec3 light = _LightColor0.rgb * (max(0.0, dot(n, towards)) * falloff * shadow);
    // Added to the HDR camera target (blend 1/1) as lit colour.
    fragColor = vec4(texture(_CameraGBufferTexture0, uv).rgb * light, 1.0);
}
#endif
" }
            SubProgram "gles3 " { Keywords { "ORVEL_HDR_ON" "SPOT" "SHADOWS_DEPTH" "SHADOWS_NATIVE" } Bind "vertex" vertex Bind "normal" normal "#version 300 es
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
uniform sampler2D _CameraGBufferTexture0;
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
    // Added to the HDR camera target (blend 1/1) as lit colour.
    fragColor = vec4(texture(_CameraGBufferTexture0, uv).rgb * light, 1.0);
}
#endif
" }
            SubProgram "gles3 " { Keywords { "ORVEL_HDR_ON" "SPOT" "SHADOWS_DEPTH" "SHADOWS_NATIVE" "SHADOWS_SOFT" } Bind "vertex" vertex Bind "normal" normal "#version 300 es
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
uniform sampler2D _CameraGBufferTexture0;
uniform sampler2D _CameraNormalsTexture;
uniform vec4 _WorldSpaceLightPos0;
uniform vec4 _LightColor0;
uniform mat4 _LightMatrix0;
uniform sampler2D _LightTexture0;
uniform sampler2D _LightTextureB0;
uniform mat4 _World2Shadow;
uniform vec4 _LightShadowData;
uniform vec4 _ShadowOffsets0;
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
    // 25 equal taps one map texel apart (a texel is twice the offsets' size).
    vec2 texel = abs(_ShadowOffsets0.xy) * 2.0;
    float sum = 0.0;
    for (int y = -2; y <= 2; ++y)
        for (int x = -2; x <= 2; ++x)
        {
            vec2 offset = vec2(float(x), float(y)) * texel;
            sum += texture(_ShadowMapTexture, vec3(mapped.xy + offset, mapped.z));
        }
    float visibility = sum / 25.0;
    float fade = clamp(length(worldPosition - _WorldSpaceCameraPos.xyz) * _LightShadowData.z + _LightShadowData.w, 0.0, 1.0);
    float shadow = min(1.0, max(visibility, _LightShadowData.x) + fade);
    vec3 light = _LightColor0.rgb * (max(0.0, dot(n, towards)) * falloff * shadow);
    // Added to the HDR camera target (blend 1/1) as lit colour.
    fragColor = vec4(texture(_CameraGBufferTexture0, uv).rgb * light, 1.0);
}
#endif
" }
            SubProgram "gles3 " { Keywords { "ORVEL_HDR_ON" "SHADOWS_SCREEN" } Bind "vertex" vertex Bind "normal" normal "#version 300 es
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
uniform sampler2D _CameraGBufferTexture0;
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
    // Added to the HDR camera target (blend 1/1) as lit colour.
    fragColor = vec4(texture(_CameraGBufferTexture0, uv).rgb * light, 1.0);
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
uniform sampler2D _CameraGBufferTexture0;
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
    // Multiplied into the LDR light target (blend 2/0), which holds 2^-light.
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
uniform sampler2D _CameraGBufferTexture0;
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
    // Multiplied into the LDR light target (blend 2/0), which holds 2^-light.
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
uniform sampler2D _CameraGBufferTexture0;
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
    // Multiplied into the LDR light target (blend 2/0), which holds 2^-light.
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
uniform sampler2D _CameraGBufferTexture0;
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
    // Multiplied into the LDR light target (blend 2/0), which holds 2^-light.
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
uniform sampler2D _CameraGBufferTexture0;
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
    // Multiplied into the LDR light target (blend 2/0), which holds 2^-light.
    fragColor = vec4(exp2(-light), 1.0);
}
#endif
" }
            SubProgram "gles3 " { Keywords { "SPOT" "SHADOWS_DEPTH" "SHADOWS_SOFT" } "#version 300 es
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
uniform sampler2D _CameraGBufferTexture0;
uniform sampler2D _CameraNormalsTexture;
uniform vec4 _WorldSpaceLightPos0;
uniform vec4 _LightColor0;
uniform mat4 _LightMatrix0;
uniform sampler2D _LightTexture0;
uniform sampler2D _LightTextureB0;
uniform mat4 _World2Shadow;
uniform vec4 _LightShadowData;
uniform vec4 _ShadowOffsets0;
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
    // 25 equal taps one map texel apart (a texel is twice the offsets' size).
    vec2 texel = abs(_ShadowOffsets0.xy) * 2.0;
    float sum = 0.0;
    for (int y = -2; y <= 2; ++y)
        for (int x = -2; x <= 2; ++x)
        {
            vec2 offset = vec2(float(x), float(y)) * texel;
            sum += step(mapped.z, texture(_ShadowMapTexture, mapped.xy + offset).r);
        }
    float visibility = sum / 25.0;
    float fade = clamp(length(worldPosition - _WorldSpaceCameraPos.xyz) * _LightShadowData.z + _LightShadowData.w, 0.0, 1.0);
    float shadow = min(1.0, max(visibility, _LightShadowData.x) + fade);
    vec3 light = _LightColor0.rgb * (max(0.0, dot(n, towards)) * falloff * shadow);
    // Multiplied into the LDR light target (blend 2/0), which holds 2^-light.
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
uniform sampler2D _CameraGBufferTexture0;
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
    // Multiplied into the LDR light target (blend 2/0), which holds 2^-light.
    fragColor = vec4(exp2(-light), 1.0);
}
#endif
" }
            SubProgram "gles3 " { Keywords { "SPOT" "SHADOWS_DEPTH" "SHADOWS_NATIVE" "SHADOWS_SOFT" } "#version 300 es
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
uniform sampler2D _CameraGBufferTexture0;
uniform sampler2D _CameraNormalsTexture;
uniform vec4 _WorldSpaceLightPos0;
uniform vec4 _LightColor0;
uniform mat4 _LightMatrix0;
uniform sampler2D _LightTexture0;
uniform sampler2D _LightTextureB0;
uniform mat4 _World2Shadow;
uniform vec4 _LightShadowData;
uniform vec4 _ShadowOffsets0;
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
    // 25 equal taps one map texel apart (a texel is twice the offsets' size).
    vec2 texel = abs(_ShadowOffsets0.xy) * 2.0;
    float sum = 0.0;
    for (int y = -2; y <= 2; ++y)
        for (int x = -2; x <= 2; ++x)
        {
            vec2 offset = vec2(float(x), float(y)) * texel;
            sum += texture(_ShadowMapTexture, vec3(mapped.xy + offset, mapped.z));
        }
    float visibility = sum / 25.0;
    float fade = clamp(length(worldPosition - _WorldSpaceCameraPos.xyz) * _LightShadowData.z + _LightShadowData.w, 0.0, 1.0);
    float shadow = min(1.0, max(visibility, _LightShadowData.x) + fade);
    vec3 light = _LightColor0.rgb * (max(0.0, dot(n, towards)) * falloff * shadow);
    // Multiplied into the LDR light target (blend 2/0), which holds 2^-light.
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
uniform sampler2D _CameraGBufferTexture0;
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
    // Multiplied into the LDR light target (blend 2/0), which holds 2^-light.
    fragColor = vec4(exp2(-light), 1.0);
}
#endif
" }
            SubProgram "gles3 " { Keywords { "ORVEL_HDR_ON" } "#version 300 es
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
uniform sampler2D _CameraGBufferTexture0;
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
    // Added to the HDR camera target (blend 1/1) as lit colour.
    fragColor = vec4(texture(_CameraGBufferTexture0, uv).rgb * light, 1.0);
}
#endif
" }
            SubProgram "gles3 " { Keywords { "ORVEL_HDR_ON" "SHADOWS_CUBE" } "#version 300 es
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
uniform sampler2D _CameraGBufferTexture0;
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
    // Added to the HDR camera target (blend 1/1) as lit colour.
    fragColor = vec4(texture(_CameraGBufferTexture0, uv).rgb * light, 1.0);
}
#endif
" }
            SubProgram "gles3 " { Keywords { "ORVEL_HDR_ON" "SHADOWS_CUBE" "SHADOWS_SOFT" } "#version 300 es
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
uniform sampler2D _CameraGBufferTexture0;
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
    // Added to the HDR camera target (blend 1/1) as lit colour.
    fragColor = vec4(texture(_CameraGBufferTexture0, uv).rgb * light, 1.0);
}
#endif
" }
            SubProgram "gles3 " { Keywords { "ORVEL_HDR_ON" "SPOT" } "#version 300 es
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
uniform sampler2D _CameraGBufferTexture0;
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
    // Added to the HDR camera target (blend 1/1) as lit colour.
    fragColor = vec4(texture(_CameraGBufferTexture0, uv).rgb * light, 1.0);
}
#endif
" }
            SubProgram "gles3 " { Keywords { "ORVEL_HDR_ON" "SPOT" "SHADOWS_DEPTH" } "#version 300 es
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
uniform sampler2D _CameraGBufferTexture0;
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
    // Added to the HDR camera target (blend 1/1) as lit colour.
    fragColor = vec4(texture(_CameraGBufferTexture0, uv).rgb * light, 1.0);
}
#endif
" }
            SubProgram "gles3 " { Keywords { "ORVEL_HDR_ON" "SPOT" "SHADOWS_DEPTH" "SHADOWS_SOFT" } "#version 300 es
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
uniform sampler2D _CameraGBufferTexture0;
uniform sampler2D _CameraNormalsTexture;
uniform vec4 _WorldSpaceLightPos0;
uniform vec4 _LightColor0;
uniform mat4 _LightMatrix0;
uniform sampler2D _LightTexture0;
uniform sampler2D _LightTextureB0;
uniform mat4 _World2Shadow;
uniform vec4 _LightShadowData;
uniform vec4 _ShadowOffsets0;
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
    // 25 equal taps one map texel apart (a texel is twice the offsets' size).
    vec2 texel = abs(_ShadowOffsets0.xy) * 2.0;
    float sum = 0.0;
    for (int y = -2; y <= 2; ++y)
        for (int x = -2; x <= 2; ++x)
        {
            vec2 offset = vec2(float(x), float(y)) * texel;
            sum += step(mapped.z, texture(_ShadowMapTexture, mapped.xy + offset).r);
        }
    float visibility = sum / 25.0;
    float fade = clamp(length(worldPosition - _WorldSpaceCameraPos.xyz) * _LightShadowData.z + _LightShadowData.w, 0.0, 1.0);
    float shadow = min(1.0, max(visibility, _LightShadowData.x) + fade);
    vec3 light = _LightColor0.rgb * (max(0.0, dot(n, towards)) * falloff * shadow);
    // Added to the HDR camera target (blend 1/1) as lit colour.
    fragColor = vec4(texture(_CameraGBufferTexture0, uv).rgb * light, 1.0);
}
#endif
" }
            SubProgram "gles3 " { Keywords { "ORVEL_HDR_ON" "SPOT" "SHADOWS_DEPTH" "SHADOWS_NATIVE" } "#version 300 es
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
uniform sampler2D _CameraGBufferTexture0;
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
    // Added to the HDR camera target (blend 1/1) as lit colour.
    fragColor = vec4(texture(_CameraGBufferTexture0, uv).rgb * light, 1.0);
}
#endif
" }
            SubProgram "gles3 " { Keywords { "ORVEL_HDR_ON" "SPOT" "SHADOWS_DEPTH" "SHADOWS_NATIVE" "SHADOWS_SOFT" } "#version 300 es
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
uniform sampler2D _CameraGBufferTexture0;
uniform sampler2D _CameraNormalsTexture;
uniform vec4 _WorldSpaceLightPos0;
uniform vec4 _LightColor0;
uniform mat4 _LightMatrix0;
uniform sampler2D _LightTexture0;
uniform sampler2D _LightTextureB0;
uniform mat4 _World2Shadow;
uniform vec4 _LightShadowData;
uniform vec4 _ShadowOffsets0;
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
    // 25 equal taps one map texel apart (a texel is twice the offsets' size).
    vec2 texel = abs(_ShadowOffsets0.xy) * 2.0;
    float sum = 0.0;
    for (int y = -2; y <= 2; ++y)
        for (int x = -2; x <= 2; ++x)
        {
            vec2 offset = vec2(float(x), float(y)) * texel;
            sum += texture(_ShadowMapTexture, vec3(mapped.xy + offset, mapped.z));
        }
    float visibility = sum / 25.0;
    float fade = clamp(length(worldPosition - _WorldSpaceCameraPos.xyz) * _LightShadowData.z + _LightShadowData.w, 0.0, 1.0);
    float shadow = min(1.0, max(visibility, _LightShadowData.x) + fade);
    vec3 light = _LightColor0.rgb * (max(0.0, dot(n, towards)) * falloff * shadow);
    // Added to the HDR camera target (blend 1/1) as lit colour.
    fragColor = vec4(texture(_CameraGBufferTexture0, uv).rgb * light, 1.0);
}
#endif
" }
            SubProgram "gles3 " { Keywords { "ORVEL_HDR_ON" "SHADOWS_SCREEN" } "#version 300 es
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
uniform sampler2D _CameraGBufferTexture0;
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
    // Added to the HDR camera target (blend 1/1) as lit colour.
    fragColor = vec4(texture(_CameraGBufferTexture0, uv).rgb * light, 1.0);
}
#endif
" }
        }
    }
    Pass {
        Blend SrcAlpha OneMinusSrcAlpha ZTest Always ZWrite Off Cull Off
        Program "vp" {
            SubProgram "gles3 " { Bind "vertex" vertex "#version 300 es
#ifdef VERTEX
in vec4 in_POSITION0;
uniform mat4 glstate_matrix_mvp;
out highp vec2 uv;
void main() { gl_Position = glstate_matrix_mvp * in_POSITION0; uv = in_POSITION0.xy; }
#endif
#ifdef FRAGMENT
precision highp float;
uniform sampler2D _LightBuffer;
uniform sampler2D _CameraGBufferTexture0;
in highp vec2 uv;
out vec4 fragColor;
void main()
{
    // Alpha 0 where no object wrote the G-buffer: the background stays.
    vec4 albedo = texture(_CameraGBufferTexture0, uv);
    vec3 light = -log2(max(texture(_LightBuffer, uv).rgb, vec3(1.0 / 4096.0)));
    fragColor = vec4(albedo.rgb * light, albedo.a);
}
#endif
" }
        }
        Program "fp" {
            SubProgram "gles3 " { "#version 300 es
#ifdef VERTEX
in vec4 in_POSITION0;
uniform mat4 glstate_matrix_mvp;
out highp vec2 uv;
void main() { gl_Position = glstate_matrix_mvp * in_POSITION0; uv = in_POSITION0.xy; }
#endif
#ifdef FRAGMENT
precision highp float;
uniform sampler2D _LightBuffer;
uniform sampler2D _CameraGBufferTexture0;
in highp vec2 uv;
out vec4 fragColor;
void main()
{
    // Alpha 0 where no object wrote the G-buffer: the background stays.
    vec4 albedo = texture(_CameraGBufferTexture0, uv);
    vec3 light = -log2(max(texture(_LightBuffer, uv).rgb, vec3(1.0 / 4096.0)));
    fragColor = vec4(albedo.rgb * light, albedo.a);
}
#endif
" }
        }
    }
}
}
