#include "Tools/OrvelBuild/BuiltinFont.h"

// The font file, located by CMake (ORVEL_BUILTIN_FONT_FILE), taken in whole
// into read-only data.
__asm__(".section .rodata\n"
        ".balign 16\n"
        "orvel_builtin_font_begin:\n"
        ".incbin \"" ORVEL_BUILTIN_FONT_FILE "\"\n"
        "orvel_builtin_font_end:\n"
        ".previous\n");
extern "C" const char orvel_builtin_font_begin[];
extern "C" const char orvel_builtin_font_end[];

namespace
{
// Text: the vertex colour, its alpha times the font texture's coverage (Alpha8), blended over what is
// drawn, without depth writes.
const char kFontES3[] = R"(#version 300 es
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
void main() { fragColor = vec4(colour.rgb, colour.a * texture(_MainTex, uv).a); }
#endif
)";

const char kFontES2[] = R"(#version 100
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
void main() { gl_FragColor = vec4(colour.rgb, colour.a * texture2D(_MainTex, uv).a); }
#endif
)";
} // namespace

std::span<const char> BuiltinFontData()
{
    return {orvel_builtin_font_begin, size_t(orvel_builtin_font_end - orvel_builtin_font_begin)};
}

std::string FontShaderSource()
{
    const std::string bindings = "Bind \"vertex\" vertex Bind \"color\" color Bind \"texcoord\" texcoord0 ";
    return std::string(
               "Shader \"GUI/Text Shader\" {\nProperties {\n"
               "    _MainTex (\"Font Texture\", 2D) = \"white\" {}\n}\n"
               "SubShader {\n    Tags { \"Queue\" = \"Transparent\" \"RenderType\" = \"Transparent\" }\n"
               "    Pass {\n        Cull Off ZWrite Off Blend SrcAlpha OneMinusSrcAlpha\n"
               "        Program \"vp\" {\n            SubProgram \"gles3 \" { ") +
           bindings + "\"" + kFontES3 + "\" }\n            SubProgram \"gles \" { " + bindings + "\"" +
           kFontES2 + "\" }\n        }\n        Program \"fp\" {\n            SubProgram \"gles3 \" { \"" +
           kFontES3 + "\" }\n            SubProgram \"gles \" { \"" + kFontES2 +
           "\" }\n        }\n    }\n}\n}\n";
}
