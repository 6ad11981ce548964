#include "Tools/OrvelBuild/BuiltinDebugShaders.h"

#include <string>

namespace
{
const char kColorES3[] = R"(#version 300 es
#ifdef VERTEX
in vec4 in_POSITION0;
uniform mat4 glstate_matrix_mvp;
void main() { gl_Position = glstate_matrix_mvp * in_POSITION0; }
#endif
#ifdef FRAGMENT
precision mediump float;
uniform vec4 _Color;
out vec4 fragColor;
void main() { fragColor = _Color; }
#endif
)";

const char kColorES2[] = R"(#version 100
#ifdef VERTEX
attribute vec4 _glesVertex;
uniform mat4 glstate_matrix_mvp;
void main() { gl_Position = glstate_matrix_mvp * _glesVertex; }
#endif
#ifdef FRAGMENT
precision mediump float;
uniform vec4 _Color;
void main() { gl_FragColor = _Color; }
#endif
)";

// The GI output is linear; a gamma screen shows it raised to 1 / 2.2.
const char kTextureUVES3[] = R"(#version 300 es
#ifdef VERTEX
in vec4 in_POSITION0;
in vec2 in_TEXCOORD1;
uniform mat4 glstate_matrix_mvp;
uniform vec4 orvel_LightmapST;
uniform vec4 orvel_DynamicLightmapST;
uniform float _StaticUV1;
out vec2 uv;
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    vec4 st = _StaticUV1 > 0.5 ? orvel_LightmapST : orvel_DynamicLightmapST;
    uv = in_TEXCOORD1 * st.xy + st.zw;
}
#endif
#ifdef FRAGMENT
precision highp float;
uniform sampler2D _MainTex;
uniform vec4 _Decode_HDR;
uniform float _ConvertToLinearSpace;
in vec2 uv;
out vec4 fragColor;
void main()
{
    vec4 c = texture(_MainTex, uv);
    vec3 rgb = _Decode_HDR.x > 0.0 ? c.rgb * (_Decode_HDR.x * pow(c.a, _Decode_HDR.y)) : c.rgb;
    if (_ConvertToLinearSpace > 0.5)
        rgb = pow(max(rgb, vec3(0.0)), vec3(1.0 / 2.2));
    fragColor = vec4(rgb, 1.0);
}
#endif
)";

const char kTextureUVES2[] = R"(#version 100
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec4 _glesMultiTexCoord1;
uniform mat4 glstate_matrix_mvp;
uniform vec4 orvel_LightmapST;
uniform vec4 orvel_DynamicLightmapST;
uniform float _StaticUV1;
varying vec2 uv;
void main()
{
    gl_Position = glstate_matrix_mvp * _glesVertex;
    vec4 st = _StaticUV1 > 0.5 ? orvel_LightmapST : orvel_DynamicLightmapST;
    uv = _glesMultiTexCoord1.xy * st.xy + st.zw;
}
#endif
#ifdef FRAGMENT
precision mediump float;
uniform sampler2D _MainTex;
uniform vec4 _Decode_HDR;
uniform float _ConvertToLinearSpace;
varying vec2 uv;
void main()
{
    vec4 c = texture2D(_MainTex, uv);
    vec3 rgb = _Decode_HDR.x > 0.0 ? c.rgb * (_Decode_HDR.x * pow(c.a, _Decode_HDR.y)) : c.rgb;
    if (_ConvertToLinearSpace > 0.5)
        rgb = pow(max(rgb, vec3(0.0)), vec3(1.0 / 2.2));
    gl_FragColor = vec4(rgb, 1.0);
}
#endif
)";

// Lightmap coordinates [0, 1] become clip space [-1, 1]; the device's
// matrices are not used, so the overlay lands on the preview's viewport.
// The position is read (times zero) so the mesh's position stream stays bound.
const char kUVsAsPositionsES3[] = R"(#version 300 es
#ifdef VERTEX
in vec4 in_POSITION0;
in vec2 in_TEXCOORD1;
in vec2 in_TEXCOORD2;
uniform vec4 orvel_LightmapST;
uniform vec4 orvel_DynamicLightmapST;
uniform float _StaticUV1;
void main()
{
    vec2 uv = _StaticUV1 > 0.5 ? in_TEXCOORD1 * orvel_LightmapST.xy + orvel_LightmapST.zw
                               : in_TEXCOORD2 * orvel_DynamicLightmapST.xy + orvel_DynamicLightmapST.zw;
    gl_Position = vec4(uv * 2.0 - 1.0, 0.0, 1.0 + 0.0 * in_POSITION0.x);
}
#endif
#ifdef FRAGMENT
precision mediump float;
uniform vec4 _Color;
out vec4 fragColor;
void main() { fragColor = _Color; }
#endif
)";

const char kUVsAsPositionsES2[] = R"(#version 100
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec4 _glesMultiTexCoord1;
attribute vec4 _glesMultiTexCoord2;
uniform vec4 orvel_LightmapST;
uniform vec4 orvel_DynamicLightmapST;
uniform float _StaticUV1;
void main()
{
    vec2 uv = _StaticUV1 > 0.5 ? _glesMultiTexCoord1.xy * orvel_LightmapST.xy + orvel_LightmapST.zw
                               : _glesMultiTexCoord2.xy * orvel_DynamicLightmapST.xy + orvel_DynamicLightmapST.zw;
    gl_Position = vec4(uv * 2.0 - 1.0, 0.0, 1.0 + 0.0 * _glesVertex.x);
}
#endif
#ifdef FRAGMENT
precision mediump float;
uniform vec4 _Color;
void main() { gl_FragColor = _Color; }
#endif
)";

std::string Programs(const char* es3, const char* es2, const char* bindings)
{
    auto program = [&](const char* type, const char* binds)
    {
        return std::string("        Program \"") + type + "\" {\n            SubProgram \"gles3 \" { " +
               binds + "\"" + es3 + "\" }\n            SubProgram \"gles \" { " + binds + "\"" + es2 +
               "\" }\n        }\n";
    };
    return program("vp", bindings) + program("fp", "");
}

std::string OnePassShader(const char* name, const char* properties, const char* state, const char* es3,
                          const char* es2, const char* bindings)
{
    return std::string("Shader \"") + name + "\" {\nProperties { " + properties +
           " }\nSubShader {\n    Pass {\n        " + state + "\n" + Programs(es3, es2, bindings) +
           "    }\n}\n}\n";
}
} // namespace

std::vector<BuiltinShaderSource> GetBuiltinDebugShaderSources()
{
    return {
        {"Unlit-Color.shader", OnePassShader("Unlit/Color", "_Color (\"Main Color\", Color) = (1,1,1,1)",
                                             "Cull Off", kColorES3, kColorES2, "Bind \"vertex\" vertex ")},
        {"Internal-GIDebugTextureUV.shader",
         OnePassShader("Hidden/GIDebug/TextureUV",
                       "_MainTex (\"Texture\", 2D) = \"white\" {} _StaticUV1 (\"Static UV1\", Float) = 0 "
                       "_Decode_HDR (\"Decode HDR\", Vector) = (-1,1,0,0) "
                       "_ConvertToLinearSpace (\"Convert\", Float) = 0",
                       "ZTest Always ZWrite Off Cull Off", kTextureUVES3, kTextureUVES2,
                       "Bind \"vertex\" vertex Bind \"texcoord1\" texcoord1 ")},
        {"Internal-GIDebugUV1sAsPositions.shader",
         OnePassShader("Hidden/GIDebug/UV1sAsPositions",
                       "_Color (\"Color\", Color) = (1,1,1,1) _StaticUV1 (\"Static UV1\", Float) = 0",
                       "Blend SrcAlpha OneMinusSrcAlpha ZTest Always ZWrite Off Cull Off", kUVsAsPositionsES3,
                       kUVsAsPositionsES2,
                       "Bind \"vertex\" vertex Bind \"texcoord1\" texcoord1 Bind \"texcoord2\" texcoord2 ")},
    };
}
