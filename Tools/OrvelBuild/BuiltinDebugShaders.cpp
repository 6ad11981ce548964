/*
 * Holds three small debug shaders as text and assembles them into complete one-pass shader
 * sources. Each GL ES string carries both stages, while Metal has one string per stage and a
 * binding text that describes its inputs and constants. GetBuiltinDebugShaderSources hands these
 * to OnePassShader, which writes the properties and render state and lets Programs write the
 * vertex and fragment blocks. Names and offsets are repeated between properties, programs and
 * binding texts, so a change to a uniform has to be made in all of them.
 */
#include "Tools/OrvelBuild/BuiltinDebugShaders.h"

#include <string>

namespace
{
// The raw string opens directly with the version directive, because GLSL ES 3.00 wants it on the
// very first line. Whoever compiles the text defines VERTEX or FRAGMENT to select one stage.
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

// The same program in the older dialect: attribute for in, and the built-in gl_FragColor for a
// declared output.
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

// The fragment stage uses mediump because ES 2 leaves highp optional there. With the default
// _Decode_HDR of (-1, 1, 0, 0) the sample is shown undecoded; with x = 2, y = 1 and alpha 0.5 the
// factor is 2 * 0.5 = 1. Negative values are clamped before pow, whose result is undefined for a
// negative base.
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

// Coordinates (0.25, 1) land at (-0.5, 1) in clip space. The position's zero term sits in w, which
// stays 1, so the perspective divide changes nothing.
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

// The same three on the Metal device: attributes in the GL ES programs'
// order from 0, constants at Metal's offsets (a float on 4 bytes, vectors
// and matrices on 16).
const char kColorMetalVertex[] = R"(#include <metal_stdlib>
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
)";

// Also the fragment stage of kUVsAsPositionsMetal, so an edit here shows in two shaders. Its one
// float4 is the 16 byte buffer both binding texts declare.
const char kColorMetalFragment[] = R"(#include <metal_stdlib>
using namespace metal;
struct VertexOutput { float4 position [[position]]; };
struct FragmentConstants { float4 _Color; };
fragment half4 xlatMtlMain(VertexOutput input [[stage_in]], constant FragmentConstants& constants [[buffer(0)]])
{
    return half4(constants._Color);
}
)";

// The vertex and fragment texts are separate sources, so VertexOutput is declared in both and its
// members must agree. The constants must keep this order too, since the binding text in
// kTextureUVMetal gives their offsets by number.
const char kTextureUVMetalVertex[] = R"(#include <metal_stdlib>
using namespace metal;
struct VertexInput { float4 position [[attribute(0)]]; float2 uv1 [[attribute(1)]]; };
struct VertexOutput { float4 position [[position]]; float2 uv; };
struct VertexConstants { float4x4 glstate_matrix_mvp; float4 orvel_LightmapST; float4 orvel_DynamicLightmapST; float _StaticUV1; };
vertex VertexOutput xlatMtlMain(VertexInput input [[stage_in]], constant VertexConstants& constants [[buffer(0)]])
{
    VertexOutput output;
    output.position = constants.glstate_matrix_mvp * input.position;
    float4 st = constants._StaticUV1 > 0.5 ? constants.orvel_LightmapST : constants.orvel_DynamicLightmapST;
    output.uv = input.uv1 * st.xy + st.zw;
    return output;
}
)";

// Follows the same decode and gamma steps as the GL ES fragment stages. Texture and sampler both
// sit at index 0, apart from the constants at buffer 0, because Metal numbers these kinds
// separately.
const char kTextureUVMetalFragment[] = R"(#include <metal_stdlib>
using namespace metal;
struct VertexOutput { float4 position [[position]]; float2 uv; };
struct FragmentConstants { float4 _Decode_HDR; float _ConvertToLinearSpace; };
fragment float4 xlatMtlMain(VertexOutput input [[stage_in]], constant FragmentConstants& constants [[buffer(0)]],
                            texture2d<float> _MainTex [[texture(0)]], sampler _MainTexSampler [[sampler(0)]])
{
    float4 c = _MainTex.sample(_MainTexSampler, input.uv);
    float4 decode = constants._Decode_HDR;
    float3 rgb = decode.x > 0.0 ? c.rgb * (decode.x * pow(c.a, decode.y)) : c.rgb;
    if (constants._ConvertToLinearSpace > 0.5)
        rgb = pow(max(rgb, float3(0.0)), float3(1.0 / 2.2));
    return float4(rgb, 1.0);
}
)";

// Takes no matrix, so the constants start with orvel_LightmapST at offset 0. Both coordinate sets
// are inputs, and _StaticUV1 picks the one used along with its own scale and offset.
const char kUVsAsPositionsMetalVertex[] = R"(#include <metal_stdlib>
using namespace metal;
struct VertexInput { float4 position [[attribute(0)]]; float2 uv1 [[attribute(1)]]; float2 uv2 [[attribute(2)]]; };
struct VertexOutput { float4 position [[position]]; };
struct VertexConstants { float4 orvel_LightmapST; float4 orvel_DynamicLightmapST; float _StaticUV1; };
vertex VertexOutput xlatMtlMain(VertexInput input [[stage_in]], constant VertexConstants& constants [[buffer(0)]])
{
    VertexOutput output;
    float4 st1 = constants.orvel_LightmapST, st2 = constants.orvel_DynamicLightmapST;
    float2 uv = constants._StaticUV1 > 0.5 ? input.uv1 * st1.xy + st1.zw : input.uv2 * st2.xy + st2.zw;
    output.position = float4(uv * 2.0 - 1.0, 0.0, 1.0 + 0.0 * input.position.x);
    return output;
}
)";

// A Metal program pair with the bindings of each stage.
struct MetalPrograms
{
    // Binding text written ahead of the program's source. It names the inputs with their slots and
    // each constant with its offset, and has to mirror the structs declared in that source.
    const char* vertexBindings;
    const char* vertex;
    const char* fragmentBindings;
    const char* fragment;
};

// The vertex buffer is one 4x4 float matrix, 16 * 4 = 64 bytes.
const MetalPrograms kColorMetal = {
    "Bind \"vertex\" ATTR0 ConstBuffer \"$Globals\" 64 Matrix 0 [glstate_matrix_mvp] BindCB \"$Globals\" 0 ",
    kColorMetalVertex, "ConstBuffer \"$Globals\" 16 Vector 0 [_Color] BindCB \"$Globals\" 0 ",
    kColorMetalFragment};

// The matrix fills bytes 0 to 63, the vectors start at 64 and 80 and the float at 96. That ends at
// 100, which rounds up to 112 because the struct aligns to 16. The fragment constants end at 20
// and round up to 32 likewise. Adjacent literals join with nothing between them, so the space at
// the end of a piece separates two words.
const MetalPrograms kTextureUVMetal = {
    "Bind \"vertex\" ATTR0 Bind \"texcoord1\" ATTR1 ConstBuffer \"$Globals\" 112 Matrix 0 "
    "[glstate_matrix_mvp] "
    "Vector 64 [orvel_LightmapST] Vector 80 [orvel_DynamicLightmapST] Float 96 [_StaticUV1] BindCB "
    "\"$Globals\" 0 ",
    kTextureUVMetalVertex,
    "SetTexture 0 [_MainTex] 2D 0 ConstBuffer \"$Globals\" 32 Vector 0 [_Decode_HDR] Float 16 "
    "[_ConvertToLinearSpace] BindCB \"$Globals\" 0 ",
    kTextureUVMetalFragment};

// Two vectors and a float end at 36, rounded up to 48. The three inputs take slots 0 to 2,
// matching the attribute numbers in the vertex source.
const MetalPrograms kUVsAsPositionsMetal = {
    "Bind \"vertex\" ATTR0 Bind \"texcoord1\" ATTR1 Bind \"texcoord2\" ATTR2 ConstBuffer \"$Globals\" 48 "
    "Vector 0 "
    "[orvel_LightmapST] Vector 16 [orvel_DynamicLightmapST] Float 32 [_StaticUV1] BindCB \"$Globals\" 0 ",
    kUVsAsPositionsMetalVertex, "ConstBuffer \"$Globals\" 16 Vector 0 [_Color] BindCB \"$Globals\" 0 ",
    kColorMetalFragment};

// Writes the vertex block, then the fragment block, each with a gles3, a gles and a metal
// subprogram.
std::string Programs(const char* es3, const char* es2, const char* bindings, const MetalPrograms& metal)
{
    auto program = [&](const char* type, const char* binds, const char* metalBinds, const char* metalSource)
    {
        // Bindings go before the opening quote and the source between the quotes. Nothing is
        // escaped, so a program text must not contain a double quote.
        return std::string("        Program \"") + type + "\" {\n            SubProgram \"gles3 \" { " +
               binds + "\"" + es3 + "\" }\n            SubProgram \"gles \" { " + binds + "\"" + es2 +
               "\" }\n            SubProgram \"metal \" { " + metalBinds + "\"" + metalSource +
               "\" }\n        }\n";
    };
    // Both blocks receive the same GL ES texts, since those hold both stages. The fragment block
    // passes no GL ES bindings, because mesh channels feed the vertex stage alone.
    return program("vp", bindings, metal.vertexBindings, metal.vertex) +
           program("fp", "", metal.fragmentBindings, metal.fragment);
}

std::string OnePassShader(const char* name, const char* properties, const char* state, const char* es3,
                          const char* es2, const char* bindings, const MetalPrograms& metal)
{
    // The leading std::string makes every + a string concatenation; two plain character pointers
    // cannot be added. The state text comes before the programs inside the Pass.
    return std::string("Shader \"") + name + "\" {\nProperties { " + properties +
           " }\nSubShader {\n    Pass {\n        " + state + "\n" + Programs(es3, es2, bindings, metal) +
           "    }\n}\n}\n";
}
} // namespace

std::vector<BuiltinShaderSource> GetBuiltinDebugShaderSources()
{
    // The property defaults matter when a material sets nothing: _StaticUV1 at 0 selects the
    // dynamic transform, and a negative _Decode_HDR.x switches decoding off. The two GI shaders
    // draw over whatever depth is there and leave it unchanged. Culling is off, so a triangle that
    // is mirrored in its lightmap coordinates, and so winds the other way, is still drawn.
    return {
        {"Unlit-Color.shader",
         OnePassShader("Unlit/Color", "_Color (\"Main Color\", Color) = (1,1,1,1)", "Cull Off", kColorES3,
                       kColorES2, "Bind \"vertex\" vertex ", kColorMetal)},
        {"Internal-GIDebugTextureUV.shader",
         OnePassShader("Hidden/GIDebug/TextureUV",
                       "_MainTex (\"Texture\", 2D) = \"white\" {} _StaticUV1 (\"Static UV1\", Float) = 0 "
                       "_Decode_HDR (\"Decode HDR\", Vector) = (-1,1,0,0) "
                       "_ConvertToLinearSpace (\"Convert\", Float) = 0",
                       "ZTest Always ZWrite Off Cull Off", kTextureUVES3, kTextureUVES2,
                       "Bind \"vertex\" vertex Bind \"texcoord1\" texcoord1 ", kTextureUVMetal)},
        {"Internal-GIDebugUV1sAsPositions.shader",
         OnePassShader("Hidden/GIDebug/UV1sAsPositions",
                       "_Color (\"Color\", Color) = (1,1,1,1) _StaticUV1 (\"Static UV1\", Float) = 0",
                       "Blend SrcAlpha OneMinusSrcAlpha ZTest Always ZWrite Off Cull Off", kUVsAsPositionsES3,
                       kUVsAsPositionsES2,
                       "Bind \"vertex\" vertex Bind \"texcoord1\" texcoord1 Bind \"texcoord2\" texcoord2 ",
                       kUVsAsPositionsMetal)},
    };
}
