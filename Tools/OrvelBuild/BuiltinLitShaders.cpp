#include "Tools/OrvelBuild/BuiltinLitShaders.h"

#include "Tools/OrvelBuild/BuiltinShaderPieces.h"

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

namespace
{
using namespace ShaderPieces;

// A GL ES program written once for both levels. The vertex body reads the
// locals `position` (vec4), `normal` (vec3) and `texcoord`, `texcoord1`
// and `texcoord2` (vec2) of the channels it reads; the
// fragment body samples with `texture` and writes `fragColor`.
struct Glsl
{
    unsigned channels = 0;
    std::string es2Extensions; // right after the GL ES 2 version line, before any code
    std::string vertexUniforms;
    std::string varyings; // one declaration a line, without its storage word (each stage its precision)
    std::string vertexFunctions;
    std::string vertexBody;
    std::string fragmentUniforms;
    std::string fragmentFunctions;
    std::string fragmentBody;
};

std::string Prefixed(const std::string& lines, const char* word)
{
    std::istringstream in(lines);
    std::string text;
    for (std::string line; std::getline(in, line);)
        text += std::string(word) + " " + line + "\n";
    return text;
}

// Both stages in one text, as the GL ES device compiles it once per stage.
std::string GlslText(const Glsl& p, bool es3)
{
    std::string text =
        es3 ? "#version 300 es\n#ifdef VERTEX\nin vec4 in_POSITION0;\n"
            : "#version 100\n" + p.es2Extensions + "#ifdef VERTEX\nattribute vec4 _glesVertex;\n";
    if ((p.channels & kNormal) != 0)
        text += es3 ? "in vec3 in_NORMAL0;\n" : "attribute vec3 _glesNormal;\n";
    if ((p.channels & kTexcoord) != 0)
        text += es3 ? "in vec2 in_TEXCOORD0;\n" : "attribute vec4 _glesMultiTexCoord0;\n";
    if ((p.channels & kTexcoord1) != 0)
        text += es3 ? "in vec2 in_TEXCOORD1;\n" : "attribute vec4 _glesMultiTexCoord1;\n";
    if ((p.channels & kTexcoord2) != 0)
        text += es3 ? "in vec2 in_TEXCOORD2;\n" : "attribute vec4 _glesMultiTexCoord2;\n";
    text += p.vertexUniforms + Prefixed(p.varyings, es3 ? "out" : "varying") + p.vertexFunctions;
    text += es3 ? "void main()\n{\n    vec4 position = in_POSITION0;\n"
                : "void main()\n{\n    vec4 position = _glesVertex;\n";
    if ((p.channels & kNormal) != 0)
        text += es3 ? "    vec3 normal = in_NORMAL0;\n" : "    vec3 normal = _glesNormal;\n";
    if ((p.channels & kTexcoord) != 0)
        text += es3 ? "    vec2 texcoord = in_TEXCOORD0;\n" : "    vec2 texcoord = _glesMultiTexCoord0.xy;\n";
    if ((p.channels & kTexcoord1) != 0)
        text +=
            es3 ? "    vec2 texcoord1 = in_TEXCOORD1;\n" : "    vec2 texcoord1 = _glesMultiTexCoord1.xy;\n";
    if ((p.channels & kTexcoord2) != 0)
        text +=
            es3 ? "    vec2 texcoord2 = in_TEXCOORD2;\n" : "    vec2 texcoord2 = _glesMultiTexCoord2.xy;\n";
    // GL ES 2 devices need not offer high precision in fragment programs.
    text += p.vertexBody + "}\n#endif\n#ifdef FRAGMENT\n";
    text +=
        es3 ? "precision highp float;\nout vec4 fragColor;\n"
            : "#ifdef GL_FRAGMENT_PRECISION_HIGH\nprecision highp float;\n#else\nprecision mediump float;\n"
              "#endif\n#define fragColor gl_FragColor\n#define texture texture2D\n";
    text += p.fragmentUniforms + Prefixed(p.varyings, es3 ? "in" : "varying") + p.fragmentFunctions;
    return text + "void main()\n{\n" + p.fragmentBody + "}\n#endif\n";
}

std::string KeywordsOf(Variant v)
{
    const std::string words =
        std::string(v.hdr ? " \"ORVEL_HDR_ON\"" : "") + (v.gamma ? " \"ORVEL_COLORSPACE_GAMMA\"" : "") +
        ShadowKeywords(v) + (v.splitSpheres ? " \"SHADOWS_SPLIT_SPHERES\"" : "") +
        (v.spot ? " \"SPOT\"" : "") + (v.dynamicLightmap ? " \"DYNAMICLIGHTMAP_ON\"" : "");
    return KeywordsBlock(words);
}

// A pass: its tags and state, the keyword sets it has programs for (the
// first without keywords) and its programs for each.
struct PassSource
{
    const char* state;
    std::vector<Variant> variants;
    Glsl (*glsl)(Variant);
    Metal (*metal)(Variant);
};

// Every variant has GL ES programs for both stages and a Metal fragment
// program of the same keywords, so a Metal device picks what a GL ES one
// does; Metal's vertex program is the same for all (a second one, with the
// lightmap's coordinates, for the real-time lightmap's variants).
std::string PassText(const PassSource& pass)
{
    std::string vertex = "        Program \"vp\" {\n", fragment = "        Program \"fp\" {\n";
    for (const Variant& v : pass.variants)
    {
        const Glsl glsl = pass.glsl(v);
        for (const bool es3 : {true, false})
        {
            const char* api = es3 ? "gles3" : "gles";
            vertex +=
                SubProgram(api, KeywordsOf(v) + VertexBindings(glsl.channels, false), GlslText(glsl, es3));
            fragment += SubProgram(api, KeywordsOf(v), GlslText(glsl, es3));
        }
    }
    const Metal plain = pass.metal(Variant());
    vertex +=
        SubProgram("metal", VertexBindings(plain.channels, true) + ConstantBindings(plain.vertexConstants),
                   MetalVertex(plain));
    const auto lightmapped = std::find_if(pass.variants.begin(), pass.variants.end(),
                                          [](const Variant& v) { return v.dynamicLightmap; });
    if (lightmapped != pass.variants.end())
    {
        Variant v;
        v.dynamicLightmap = true;
        const Metal metal = pass.metal(v);
        vertex += SubProgram("metal",
                             KeywordsOf(v) + VertexBindings(metal.channels, true) +
                                 ConstantBindings(metal.vertexConstants),
                             MetalVertex(metal));
    }
    for (const Variant& v : pass.variants)
    {
        const Metal metal = pass.metal(v);
        fragment += SubProgram("metal", KeywordsOf(v) + MetalFragmentBindings(metal), MetalFragment(metal));
    }
    return std::string("    Pass {\n") + pass.state + vertex + "        }\n" + fragment +
           "        }\n    }\n";
}

std::string ShaderText(const char* name, const char* properties, const std::vector<PassSource>& passes)
{
    std::string text = std::string("Shader \"") + name + "\" {\nProperties {\n" + properties +
                       "}\nSubShader {\n    Tags { \"Queue\" = \"Geometry\" \"RenderType\" = \"Opaque\" }\n";
    for (const PassSource& pass : passes)
        text += PassText(pass);
    return text + "}\n}\n";
}

// ---- The GL ES programs ----

const char kProbeUniforms[] = "uniform vec4 orvel_SHAr;\nuniform vec4 orvel_SHAg;\nuniform vec4 orvel_SHAb;\n"
                              "uniform vec4 orvel_SHBr;\nuniform vec4 orvel_SHBg;\nuniform vec4 orvel_SHBb;\n"
                              "uniform vec4 orvel_SHC;\n";

// The ambient probe's answer for a normal, encoded to gamma for a gamma-space frame.
std::string GlslAmbient(Variant v)
{
    std::string text = R"(vec3 Probe(vec3 n)
{
    vec4 n1 = vec4(n, 1.0);
    vec4 n2 = n.xyzz * n.yzzx;
    float q = n.x * n.x - n.y * n.y;
    return vec3(dot(orvel_SHAr, n1), dot(orvel_SHAg, n1), dot(orvel_SHAb, n1)) +
           vec3(dot(orvel_SHBr, n2), dot(orvel_SHBg, n2), dot(orvel_SHBb, n2)) + orvel_SHC.rgb * q;
}
)";
    if (!v.gamma)
        return text + "vec3 Ambient(vec3 n) { return Probe(n); }\n";
    return text + R"(// The probe holds linear colour; a gamma-space frame wants it encoded.
vec3 LinearToGamma(vec3 c)
{
    vec3 low = max(c, vec3(0.0)) * 12.92;
    vec3 high = 1.055 * pow(max(c, vec3(0.0031308)), vec3(0.4166667)) - 0.055;
    return mix(low, high, step(vec3(0.0031308), c));
}
vec3 Ambient(vec3 n) { return LinearToGamma(Probe(n)); }
)";
}

// The per-pixel passes' vertex stage: coordinates, world normal and position.
Glsl PixelLitGlsl()
{
    Glsl p;
    p.channels = kNormal | kTexcoord;
    p.vertexUniforms =
        "uniform mat4 glstate_matrix_mvp;\nuniform mat4 _Object2World;\nuniform vec4 _MainTex_ST;\n";
    p.varyings = "vec2 uv;\nvec3 worldNormal;\nvec3 worldPosition;\n";
    p.vertexBody = R"(    gl_Position = glstate_matrix_mvp * position;
    uv = texcoord * _MainTex_ST.xy + _MainTex_ST.zw;
    worldNormal = (_Object2World * vec4(normal, 0.0)).xyz;
    worldPosition = (_Object2World * position).xyz;
)";
    return p;
}

// The real-time lightmap: its coordinates from the second UV set through
// the renderer's tiling and offset, and its RGBM texel decoded by
// orvel_DynamicLightmap_HDR (range, then the power that gives a gamma-space
// frame gamma values). It holds the environment and the bounced light, so
// it takes the ambient probe's place.
Glsl WithDynamicLightmap(Glsl p)
{
    p.channels |= kTexcoord2;
    p.vertexUniforms += "uniform vec4 orvel_DynamicLightmapST;\n";
    p.varyings += "vec2 lightmapUV;\n";
    p.vertexBody += "    lightmapUV = texcoord2 * orvel_DynamicLightmapST.xy + orvel_DynamicLightmapST.zw;\n";
    p.fragmentUniforms +=
        "uniform sampler2D orvel_DynamicLightmap;\nuniform vec4 orvel_DynamicLightmap_HDR;\n";
    p.fragmentFunctions += R"(vec3 Ambient(vec3 n)
{
    vec4 c = texture(orvel_DynamicLightmap, lightmapUV);
    return pow(max(orvel_DynamicLightmap_HDR.x * c.a * c.rgb, vec3(0.0)), vec3(orvel_DynamicLightmap_HDR.y));
}
)";
    return p;
}

// The ambient term of a base pass: the probe, or the real-time lightmap.
Glsl WithAmbient(Glsl p, Variant v)
{
    if (v.dynamicLightmap)
        return WithDynamicLightmap(p);
    p.fragmentUniforms += kProbeUniforms;
    p.fragmentFunctions += GlslAmbient(v);
    return p;
}

// ---- Shadows ----

// Texture look-ups both levels spell alike, and the precision a depth
// compare needs where the GL ES 2 device has it.
const char kShadowMacros[] = R"(#if __VERSION__ >= 300
#define SampleCube(t, v) texture(t, v)
#define SampleShadow(t, c) texture(t, c)
#define SHADOW_PRECISION highp
#else
#define SampleCube(t, v) textureCube(t, v)
#define SampleShadow(t, c) shadow2DEXT(t, c)
#ifdef GL_FRAGMENT_PRECISION_HIGH
#define SHADOW_PRECISION highp
#else
#define SHADOW_PRECISION mediump
#endif
#endif
)";

// Native maps on GL ES 2 come with this extension; without it the native
// variants read the depth and compare it themselves.
const char kShadowSamplersExtension[] = "#extension GL_EXT_shadow_samplers : enable\n";

// ShadowTap(c): 1 where the map's depth at c.xy lies at or beyond c.z.
std::string GlslDepthTap(Variant v)
{
    std::string text = kShadowMacros;
    if (v.native)
        return text + R"(#if __VERSION__ >= 300 || defined(GL_EXT_shadow_samplers)
uniform SHADOW_PRECISION sampler2DShadow _ShadowMapTexture;
float ShadowTap(vec3 c) { return SampleShadow(_ShadowMapTexture, c); }
#else
uniform SHADOW_PRECISION sampler2D _ShadowMapTexture;
float ShadowTap(vec3 c) { return step(c.z, texture(_ShadowMapTexture, c.xy).r); }
#endif
)";
    return text + R"(uniform SHADOW_PRECISION sampler2D _ShadowMapTexture;
float ShadowTap(vec3 c) { return step(c.z, texture(_ShadowMapTexture, c.xy).r); }
)";
}

// ShadowFiltered(c): one tap, or with soft shadows 25 equal taps one map
// texel apart (a texel is twice the offsets' size).
std::string GlslFilteredTaps(Variant v)
{
    if (!v.soft)
        return "float ShadowFiltered(vec3 c) { return ShadowTap(c); }\n";
    return R"(float ShadowFiltered(vec3 c)
{
    vec2 texel = abs(_ShadowOffsets0.xy) * 2.0;
    float sum = 0.0;
    for (int y = -2; y <= 2; ++y)
        for (int x = -2; x <= 2; ++x)
            sum += ShadowTap(vec3(c.xy + vec2(float(x), float(y)) * texel, c.z));
    return sum / 25.0;
}
)";
}

// Shadow(worldPosition): how much of the light reaches the point, at least
// 1 - strength, fading to all of it towards the shadow distance (a soft cube
// map's taps also read the pixel's worldNormal).
std::string GlslShadow(Variant v)
{
    const char* fade = R"(float ShadowFade(vec3 worldPosition, float visibility)
{
    float fade = clamp(length(worldPosition - _WorldSpaceCameraPos.xyz) * _LightShadowData.z + _LightShadowData.w, 0.0, 1.0);
    return min(1.0, max(visibility, _LightShadowData.x) + fade);
}
)";
    switch (v.shadow)
    {
    case ShadowSampling::kNone:
        return "float Shadow(vec3 worldPosition) { return 1.0; }\n";
    case ShadowSampling::kScreen:
        // The mask already holds the strength and the fade.
        return "uniform sampler2D _ShadowMapTexture;\nuniform vec4 _ScreenParams;\n"
               "float Shadow(vec3 worldPosition) { return texture(_ShadowMapTexture, gl_FragCoord.xy / "
               "_ScreenParams.xy).r; }\n";
    case ShadowSampling::kDepth:
        return "uniform mat4 _World2Shadow;\nuniform vec4 _LightShadowData;\nuniform vec4 _ShadowOffsets0;\n"
               "uniform vec4 _WorldSpaceCameraPos;\n" +
               GlslDepthTap(v) + GlslFilteredTaps(v) + fade + R"(float Shadow(vec3 worldPosition)
{
    vec4 c = _World2Shadow * vec4(worldPosition, 1.0);
    return ShadowFade(worldPosition, ShadowFiltered(c.xyz / c.w));
}
)";
    case ShadowSampling::kCube:
    {
        std::string text =
            std::string(kShadowMacros) +
            "uniform SHADOW_PRECISION samplerCube _ShadowMapTexture;\nuniform vec4 _LightPositionRange;\n"
            "uniform vec4 _LightShadowData;\nuniform vec4 _ShadowOffsets0;\nuniform vec4 "
            "_WorldSpaceCameraPos;\n" +
            fade + GlslCubeReceiverDistance();
        // The map holds each caster's distance over the range, compared with the receiver's in the texel
        // read (its faces are 0.5 / |_ShadowOffsets0.x| texels wide).
        text += R"(float CubeTap(vec3 v, vec3 n)
{
    float d = CubeReceiverDistance(v, n, 0.5 / abs(_ShadowOffsets0.x)) * _LightPositionRange.w;
    return step(d, SampleCube(_ShadowMapTexture, v).r);
}
)";
        // The soft taps lie on the receiver's own plane around the point, a distance / 128 away along both
        // diagonals, each compared with the receiver's distance in its own texel: taps compared with the
        // point's distance would find the receiver itself nearer wherever the light grazes it.
        text += v.soft ? R"(float Shadow(vec3 worldPosition)
{
    vec3 v = worldPosition - _LightPositionRange.xyz;
    vec3 n = normalize(worldNormal);
    vec3 across = normalize(cross(n, abs(n.y) < 0.9 ? vec3(0.0, 1.0, 0.0) : vec3(1.0, 0.0, 0.0)));
    vec3 along = cross(n, across);
    float r = length(v) * 0.0078125;
    vec3 a = (across + along) * r, b = (across - along) * r;
    float sum = CubeTap(v + a, n) + CubeTap(v - a, n) + CubeTap(v + b, n) + CubeTap(v - b, n);
    return ShadowFade(worldPosition, sum * 0.25);
}
)"
                       : R"(float Shadow(vec3 worldPosition)
{
    vec3 v = worldPosition - _LightPositionRange.xyz;
    return ShadowFade(worldPosition, CubeTap(v, normalize(worldNormal)));
}
)";
        return text;
    }
    }
    return "";
}

Glsl WithShadow(Glsl p, Variant v)
{
    if (v.native)
        p.es2Extensions = kShadowSamplersExtension;
    p.fragmentFunctions += GlslShadow(v);
    return p;
}

// The shadow-caster pass: each vertex moved against its normal by the
// normal offset (orvel_LightShadowBias z, more where the surface turns from
// the light) and away from a point or spot light by the depth bias (x); a
// directional light's bias (x) is in clip depth, and its casters nearer
// than the map's near plane are pressed onto it (y = 1). With SHADOWS_CUBE
// the pass writes the distance to the light over its range.
Glsl ShadowCasterGlsl(Variant v)
{
    Glsl p;
    p.channels = kNormal;
    p.vertexUniforms =
        "uniform mat4 _Object2World;\nuniform mat4 orvel_MatrixVP;\nuniform vec4 orvel_LightShadowBias;\n"
        "uniform vec4 _WorldSpaceLightPos0;\n";
    p.varyings = "vec3 worldPosition;\n";
    p.vertexBody = R"(    vec4 world = _Object2World * position;
    vec3 n = normalize((_Object2World * vec4(normal, 0.0)).xyz);
    vec3 towards = normalize(_WorldSpaceLightPos0.xyz - world.xyz * _WorldSpaceLightPos0.w);
    float facing = dot(n, towards);
    world.xyz -= n * (orvel_LightShadowBias.z * sqrt(max(0.0, 1.0 - facing * facing)));
    world.xyz -= towards * (orvel_LightShadowBias.x * (1.0 - orvel_LightShadowBias.y) * _WorldSpaceLightPos0.w);
    vec4 clip = orvel_MatrixVP * world;
    clip.z += orvel_LightShadowBias.x * orvel_LightShadowBias.y;
    clip.z = mix(clip.z, max(clip.z, -clip.w), orvel_LightShadowBias.y);
    gl_Position = clip;
    worldPosition = world.xyz;
)";
    if (v.shadow == ShadowSampling::kCube)
    {
        p.fragmentUniforms = "uniform vec4 _LightPositionRange;\n";
        p.fragmentBody = "    fragColor = vec4(length(worldPosition - _LightPositionRange.xyz) * "
                         "_LightPositionRange.w);\n";
    }
    else
        p.fragmentBody = "    fragColor = vec4(0.0);\n";
    return p;
}

// The screen-space collection: the camera depth turned back into a world
// position along the quad's ray (its normal: the view-space ray to the far
// plane), the cascade that holds it chosen by split distances or spheres,
// then the map sampled there, once or through the 25-tap filter; beyond the
// last cascade the light is whole.
Glsl CollectShadowsGlsl(Variant v)
{
    Glsl p;
    p.channels = kNormal | kTexcoord;
    if (v.native)
        p.es2Extensions = kShadowSamplersExtension;
    p.vertexUniforms = "uniform mat4 glstate_matrix_mvp;\n";
    p.varyings = "vec2 uv;\nhighp vec3 ray;\n";
    p.vertexBody = R"(    gl_Position = glstate_matrix_mvp * position;
    uv = texcoord;
    ray = normal;
)";
    p.fragmentUniforms =
        "uniform SHADOW_DEPTH_PRECISION sampler2D _CameraDepthTexture;\nuniform vec4 _ZBufferParams;\n"
        "uniform mat4 _CameraToWorld;\nuniform mat4 _World2Shadow;\nuniform mat4 _World2Shadow1;\n"
        "uniform mat4 _World2Shadow2;\nuniform mat4 _World2Shadow3;\nuniform vec4 _LightSplitsNear;\n"
        "uniform vec4 _LightSplitsFar;\nuniform vec4 orvel_ShadowSplitSpheres0;\n"
        "uniform vec4 orvel_ShadowSplitSpheres1;\nuniform vec4 orvel_ShadowSplitSpheres2;\n"
        "uniform vec4 orvel_ShadowSplitSpheres3;\nuniform vec4 orvel_ShadowSplitSqRadii;\n"
        "uniform vec4 _LightShadowData;\nuniform vec4 _ShadowOffsets0;\nuniform vec4 _WorldSpaceCameraPos;\n";
    p.fragmentFunctions =
        "#if __VERSION__ >= 300 || defined(GL_FRAGMENT_PRECISION_HIGH)\n#define SHADOW_DEPTH_PRECISION "
        "highp\n#else\n#define SHADOW_DEPTH_PRECISION mediump\n#endif\n";
    // The uniforms above name the precision macro, so it comes first.
    p.fragmentUniforms = p.fragmentFunctions + p.fragmentUniforms;
    p.fragmentFunctions = GlslDepthTap(v) + GlslFilteredTaps(v);
    const char* weights = v.splitSpheres ? R"(    vec3 d0 = world.xyz - orvel_ShadowSplitSpheres0.xyz;
    vec3 d1 = world.xyz - orvel_ShadowSplitSpheres1.xyz;
    vec3 d2 = world.xyz - orvel_ShadowSplitSpheres2.xyz;
    vec3 d3 = world.xyz - orvel_ShadowSplitSpheres3.xyz;
    vec4 weights = vec4(lessThan(vec4(dot(d0, d0), dot(d1, d1), dot(d2, d2), dot(d3, d3)), orvel_ShadowSplitSqRadii));
    weights.yzw = clamp(weights.yzw - weights.xyz, 0.0, 1.0);
)"
                                         : R"(    vec4 z = vec4(view.z);
    vec4 weights = vec4(greaterThanEqual(z, _LightSplitsNear)) * vec4(lessThan(z, _LightSplitsFar));
)";
    p.fragmentBody = std::string(R"(    float depth = texture(_CameraDepthTexture, uv).r;
    vec3 view = ray / (_ZBufferParams.x * depth + _ZBufferParams.y);
    vec4 world = _CameraToWorld * vec4(view, 1.0);
)") + weights + R"(    vec4 c = (_World2Shadow * world) * weights.x + (_World2Shadow1 * world) * weights.y +
             (_World2Shadow2 * world) * weights.z + (_World2Shadow3 * world) * weights.w;
    float inside = dot(weights, vec4(1.0));
    float visibility = inside > 0.0 ? ShadowFiltered(c.xyz) : 1.0;
    float fade = clamp(length(world.xyz - _WorldSpaceCameraPos.xyz) * _LightShadowData.z + _LightShadowData.w, 0.0, 1.0);
    fragColor = vec4(min(1.0, max(visibility, _LightShadowData.x) + fade));
)";
    return p;
}

Glsl ForwardBaseGlsl(Variant v)
{
    Glsl p = PixelLitGlsl();
    p.fragmentUniforms = "uniform sampler2D _MainTex;\nuniform vec4 _Color;\n"
                         "uniform vec4 _WorldSpaceLightPos0;\nuniform vec4 _LightColor0;\n";
    p = WithAmbient(p, v);
    p.fragmentBody = R"(    vec3 n = normalize(worldNormal);
    vec4 albedo = texture(_MainTex, uv) * _Color;
    vec3 light = _LightColor0.rgb * (max(0.0, dot(n, _WorldSpaceLightPos0.xyz)) * Shadow(worldPosition));
    fragColor = vec4(albedo.rgb * (Ambient(n) + light), albedo.a);
)";
    return WithShadow(p, v);
}

// A spot light's _LightMatrix0 projects onto its cookie (w grows with the
// distance along the cone), and its falloff over the range comes from the
// attenuation texture as a point light's does; nothing behind the light.
Glsl ForwardAddSpotGlsl(Variant v)
{
    Glsl p = PixelLitGlsl();
    p.fragmentUniforms =
        "uniform sampler2D _MainTex;\nuniform vec4 _Color;\nuniform vec4 _WorldSpaceLightPos0;\n"
        "uniform vec4 _LightColor0;\nuniform mat4 _LightMatrix0;\nuniform sampler2D _LightTexture0;\n"
        "uniform sampler2D _LightTextureB0;\n";
    p.fragmentBody = R"(    vec3 n = normalize(worldNormal);
    vec4 albedo = texture(_MainTex, uv) * _Color;
    vec3 towards = normalize(_WorldSpaceLightPos0.xyz - worldPosition);
    vec4 lightSpace = _LightMatrix0 * vec4(worldPosition, 1.0);
    float cookie = texture(_LightTexture0, lightSpace.xy / lightSpace.w + 0.5).a;
    float ramp = texture(_LightTextureB0, vec2(dot(lightSpace.xyz, lightSpace.xyz))).a;
    float falloff = lightSpace.z > 0.0 ? cookie * ramp : 0.0;
    fragColor = vec4(albedo.rgb * _LightColor0.rgb * (max(0.0, dot(n, towards)) * falloff * Shadow(worldPosition)), albedo.a);
)";
    return WithShadow(p, v);
}

Glsl ForwardAddGlsl(Variant v)
{
    if (v.spot)
        return ForwardAddSpotGlsl(v);
    Glsl p = PixelLitGlsl();
    p.fragmentUniforms =
        "uniform sampler2D _MainTex;\nuniform vec4 _Color;\nuniform vec4 _WorldSpaceLightPos0;\n"
        "uniform vec4 _LightColor0;\nuniform mat4 _LightMatrix0;\nuniform sampler2D "
        "_LightTexture0;\n";
    p.fragmentBody = R"(    vec3 n = normalize(worldNormal);
    vec4 albedo = texture(_MainTex, uv) * _Color;
    // w is 0 for a directional light (a direction, no falloff), 1 for a point light.
    vec3 towards = normalize(_WorldSpaceLightPos0.xyz - worldPosition * _WorldSpaceLightPos0.w);
    vec3 lightSpace = (_LightMatrix0 * vec4(worldPosition, 1.0)).xyz;
    float ramp = texture(_LightTexture0, vec2(dot(lightSpace, lightSpace))).a;
    float falloff = mix(1.0, ramp, _WorldSpaceLightPos0.w);
    fragColor = vec4(albedo.rgb * _LightColor0.rgb * (max(0.0, dot(n, towards)) * falloff * Shadow(worldPosition)), albedo.a);
)";
    return WithShadow(p, v);
}

Glsl PrePassBaseGlsl(Variant)
{
    Glsl p;
    p.channels = kNormal;
    p.vertexUniforms = "uniform mat4 glstate_matrix_mvp;\nuniform mat4 _Object2World;\n";
    p.varyings = "vec3 worldNormal;\n";
    p.vertexBody = R"(    gl_Position = glstate_matrix_mvp * position;
    worldNormal = (_Object2World * vec4(normal, 0.0)).xyz;
)";
    // The normals buffer: the world normal in 0..1, no specular power.
    p.fragmentBody = "    fragColor = vec4(normalize(worldNormal) * 0.5 + 0.5, 0.0);\n";
    return p;
}

Glsl PrePassFinalGlsl(Variant v)
{
    Glsl p = PixelLitGlsl();
    p.fragmentUniforms = "uniform sampler2D _MainTex;\nuniform vec4 _Color;\nuniform vec4 _ScreenParams;\n"
                         "uniform sampler2D _LightBuffer;\n";
    p = WithAmbient(p, v);
    p.fragmentFunctions += v.hdr ? "// The HDR light buffer holds the light, each light added.\n"
                                   "vec3 BufferLight(vec3 b) { return b; }\n"
                                 : "// The LDR light buffer holds 2^-light, each light multiplied in.\n"
                                   "vec3 BufferLight(vec3 b) { return -log2(max(b, vec3(1.0 / 4096.0))); }\n";
    p.fragmentBody = R"(    vec3 n = normalize(worldNormal);
    vec4 albedo = texture(_MainTex, uv) * _Color;
    vec3 light = BufferLight(texture(_LightBuffer, gl_FragCoord.xy / _ScreenParams.xy).rgb);
    fragColor = vec4(albedo.rgb * (Ambient(n) + light), albedo.a);
)";
    return p;
}

// Ambient and four lights in view space at each vertex, the colour
// interpolated and multiplied by the texture. The ambient comes halved and
// the lights in the active colour space, so no keyword changes it.
Glsl VertexLitGlsl(Variant)
{
    Glsl p;
    p.channels = kNormal | kTexcoord;
    p.vertexUniforms = "uniform mat4 glstate_matrix_mvp;\nuniform mat4 glstate_matrix_modelview0;\n"
                       "uniform mat4 glstate_matrix_invtrans_modelview0;\nuniform vec4 _MainTex_ST;\n"
                       "uniform vec4 _Color;\nuniform vec4 glstate_lightmodel_ambient;\n";
    for (const char* kind : {"Color", "Position", "Atten"})
        for (int i = 0; i < 4; ++i)
            p.vertexUniforms += std::string("uniform vec4 orvel_Light") + kind + std::to_string(i) + ";\n";
    p.varyings = "vec2 uv;\nlowp vec4 color;\n";
    p.vertexFunctions = R"(vec3 Lit(vec3 position, vec3 n, vec4 lightColor, vec4 lightPosition, vec4 atten)
{
    vec3 towards = lightPosition.xyz - position * lightPosition.w;
    float falloff = 1.0 / (1.0 + atten.z * dot(towards, towards));
    return lightColor.rgb * (max(0.0, dot(n, normalize(towards))) * falloff);
}
)";
    p.vertexBody = R"(    gl_Position = glstate_matrix_mvp * position;
    uv = texcoord * _MainTex_ST.xy + _MainTex_ST.zw;
    vec3 viewPosition = (glstate_matrix_modelview0 * position).xyz;
    vec3 n = normalize((glstate_matrix_invtrans_modelview0 * vec4(normal, 0.0)).xyz);
    vec3 light = glstate_lightmodel_ambient.rgb * 2.0;
    light += Lit(viewPosition, n, orvel_LightColor0, orvel_LightPosition0, orvel_LightAtten0);
    light += Lit(viewPosition, n, orvel_LightColor1, orvel_LightPosition1, orvel_LightAtten1);
    light += Lit(viewPosition, n, orvel_LightColor2, orvel_LightPosition2, orvel_LightAtten2);
    light += Lit(viewPosition, n, orvel_LightColor3, orvel_LightPosition3, orvel_LightAtten3);
    color = vec4(_Color.rgb * light, _Color.a);
)";
    p.fragmentUniforms = "uniform sampler2D _MainTex;\n";
    p.fragmentBody = "    fragColor = texture(_MainTex, uv) * color;\n";
    return p;
}

Glsl UnlitGlsl(Variant)
{
    Glsl p;
    p.channels = kTexcoord;
    p.vertexUniforms = "uniform mat4 glstate_matrix_mvp;\nuniform vec4 _MainTex_ST;\n";
    p.varyings = "vec2 uv;\n";
    p.vertexBody = R"(    gl_Position = glstate_matrix_mvp * position;
    uv = texcoord * _MainTex_ST.xy + _MainTex_ST.zw;
)";
    p.fragmentUniforms = "uniform sampler2D _MainTex;\n";
    p.fragmentBody = "    fragColor = texture(_MainTex, uv);\n";
    return p;
}

// ---- The meta pass ----

// The meta pass draws a renderer into its GI system's albedo or emission
// image, laid out in lightmap space: each vertex lands at its lightmap
// coordinates in the [0, 1] square the caller's projection maps onto the
// target (orvel_MetaVertexControl x: the baked set through
// orvel_LightmapST; y: the real-time set through orvel_DynamicLightmapST).
// orvel_MetaFragmentControl x writes the albedo, the texture times _Color
// boosted and capped at orvel_MaxOutputValue, as the frame's colour space has
// it, alpha 1; y writes _EmissionColor in linear space as RGBM 97 (y wins
// when both are set). Colour values arrive linear in a linear-space frame
// already (the property sheet converts them), so only a gamma-space frame
// converts the emission here.
const char kMetaConversions[] = R"(// The engine's conversion of colour values: the sRGB curve below 1, 1 at
// 1, a plain power above, so bright emission stays ordered.
float GammaToLinear(float c)
{
    if (c <= 0.04045)
        return c / 12.92;
    if (c < 1.0)
        return pow((c + 0.055) / 1.055, 2.4);
    return pow(c, 2.2);
}
// RGBM with range 97, which the GI kit decodes as rgb * a * 97: the colour
// over 97, divided by M, its largest channel rounded up to a whole step of
// 1 / 255 (one step at least, 255 at most), so the 8-bit alpha holds M
// exactly and no channel exceeds 1; only the channels' own rounding to
// 8 bits is lost.
)";

Glsl MetaGlsl(Variant)
{
    Glsl p;
    p.channels = kTexcoord | kTexcoord1 | kTexcoord2;
    // The emission depends on uniforms alone, so each vertex works it out and
    // the fragments take it from vertices that all hold the same value: a
    // software rasteriser would otherwise run the conversion's powers for
    // every texel of every pass (its masked branches run whichever way the
    // condition goes). No uniform is read by both stages, so a GL ES 2
    // fragment stage of medium precision still links.
    p.vertexUniforms =
        "uniform mat4 glstate_matrix_mvp;\nuniform vec4 _MainTex_ST;\nuniform vec4 orvel_LightmapST;\n"
        "uniform vec4 orvel_DynamicLightmapST;\nuniform vec4 orvel_MetaVertexControl;\n"
        "uniform vec4 _EmissionColor;\nuniform float orvel_UseLinearSpace;\n";
    p.varyings = "vec2 uv;\nvec4 emission;\n";
    p.vertexFunctions = std::string(kMetaConversions) + R"(vec4 EncodeRGBM97(vec3 c)
{
    vec3 scaled = max(c / 97.0, vec3(0.0));
    float steps = clamp(ceil(max(scaled.r, max(scaled.g, scaled.b)) * 255.0), 1.0, 255.0);
    return vec4(scaled * (255.0 / steps), steps / 255.0);
}
)";
    p.vertexBody = R"(    vec2 lightmapPosition = position.xy;
    if (orvel_MetaVertexControl.x > 0.0)
        lightmapPosition = texcoord1 * orvel_LightmapST.xy + orvel_LightmapST.zw;
    if (orvel_MetaVertexControl.y > 0.0)
        lightmapPosition = texcoord2 * orvel_DynamicLightmapST.xy + orvel_DynamicLightmapST.zw;
    gl_Position = glstate_matrix_mvp * vec4(lightmapPosition, 0.0, 1.0);
    uv = texcoord * _MainTex_ST.xy + _MainTex_ST.zw;
    vec3 e = _EmissionColor.rgb;
    if (orvel_UseLinearSpace < 0.5)
        e = vec3(GammaToLinear(e.r), GammaToLinear(e.g), GammaToLinear(e.b));
    emission = EncodeRGBM97(e);
)";
    p.fragmentUniforms = "uniform sampler2D _MainTex;\nuniform vec4 _Color;\n"
                         "uniform vec4 orvel_MetaFragmentControl;\nuniform float orvel_OneOverOutputBoost;\n"
                         "uniform float orvel_MaxOutputValue;\n";
    p.fragmentBody = R"(    vec4 result = vec4(0.0);
    if (orvel_MetaFragmentControl.x > 0.0)
    {
        vec3 albedo = texture(_MainTex, uv).rgb * _Color.rgb;
        result = vec4(min(albedo / orvel_OneOverOutputBoost, vec3(orvel_MaxOutputValue)), 1.0);
    }
    if (orvel_MetaFragmentControl.y > 0.0)
        result = emission;
    fragColor = result;
)";
    return p;
}

// ---- The Metal programs (the same lighting as the GL ES ones) ----

const std::vector<MetalConstant> kProbeConstants = {
    {false, "orvel_SHAr"}, {false, "orvel_SHAg"}, {false, "orvel_SHAb"}, {false, "orvel_SHBr"},
    {false, "orvel_SHBg"}, {false, "orvel_SHBb"}, {false, "orvel_SHC"}};

std::vector<MetalConstant> WithProbe(std::vector<MetalConstant> constants)
{
    constants.insert(constants.end(), kProbeConstants.begin(), kProbeConstants.end());
    return constants;
}

std::string MetalAmbient(Variant v)
{
    std::string text = R"(float3 Probe(constant FragmentConstants& c, float3 n)
{
    float4 n1 = float4(n, 1.0);
    float4 n2 = n.xyzz * n.yzzx;
    float q = n.x * n.x - n.y * n.y;
    return float3(dot(c.orvel_SHAr, n1), dot(c.orvel_SHAg, n1), dot(c.orvel_SHAb, n1)) +
           float3(dot(c.orvel_SHBr, n2), dot(c.orvel_SHBg, n2), dot(c.orvel_SHBb, n2)) + c.orvel_SHC.rgb * q;
}
)";
    if (!v.gamma)
        return text + "float3 Ambient(constant FragmentConstants& c, float3 n) { return Probe(c, n); }\n";
    return text + R"(float3 LinearToGamma(float3 c)
{
    float3 low = max(c, float3(0.0)) * 12.92;
    float3 high = 1.055 * pow(max(c, float3(0.0031308)), float3(0.4166667)) - 0.055;
    return mix(low, high, step(float3(0.0031308), c));
}
float3 Ambient(constant FragmentConstants& c, float3 n) { return LinearToGamma(Probe(c, n)); }
)";
}

// As WithDynamicLightmap: the base pass's AMBIENT_TERM becomes the decoded
// real-time lightmap, or the ambient probe.
Metal WithMetalAmbient(Metal p, Variant v)
{
    std::string term = "Ambient(c, n)";
    if (v.dynamicLightmap)
    {
        p.channels |= kTexcoord2;
        p.vertexConstants.push_back({false, "orvel_DynamicLightmapST"});
        p.outputs += " float2 lightmapUV;";
        p.vertexBody += "    output.lightmapUV = input.uv2 * c.orvel_DynamicLightmapST.xy + "
                        "c.orvel_DynamicLightmapST.zw;\n";
        p.fragmentConstants.push_back({false, "orvel_DynamicLightmap_HDR"});
        p.fragmentTextures.push_back("orvel_DynamicLightmap");
        term = "pow(max(c.orvel_DynamicLightmap_HDR.x * lightmap.a * lightmap.rgb, float3(0.0)), "
               "float3(c.orvel_DynamicLightmap_HDR.y))";
        p.fragmentBody = "    float4 lightmap = orvel_DynamicLightmap.sample(orvel_DynamicLightmapSampler, "
                         "input.lightmapUV);\n" +
                         p.fragmentBody;
    }
    else
    {
        p.fragmentConstants = WithProbe(p.fragmentConstants);
        p.fragmentFunctions = MetalAmbient(v) + p.fragmentFunctions;
    }
    const std::string marker = "AMBIENT_TERM";
    for (size_t at = p.fragmentBody.find(marker); at != std::string::npos; at = p.fragmentBody.find(marker))
        p.fragmentBody.replace(at, marker.size(), term);
    return p;
}

Metal PixelLitMetal()
{
    Metal p;
    p.channels = kNormal | kTexcoord;
    p.vertexConstants = {{true, "glstate_matrix_mvp"}, {true, "_Object2World"}, {false, "_MainTex_ST"}};
    p.outputs = "float2 uv; float3 worldNormal; float3 worldPosition;";
    p.vertexBody = R"(    output.position = c.glstate_matrix_mvp * input.position;
    output.uv = input.uv * c._MainTex_ST.xy + c._MainTex_ST.zw;
    output.worldNormal = (c._Object2World * float4(input.normal, 0.0)).xyz;
    output.worldPosition = (c._Object2World * input.position).xyz;
)";
    return p;
}

// ---- Metal shadows (the GL ES programs' math, line for line) ----

// The light's share at the pixel in place of SHADOW_TERM: 1 without
// shadows, the screen-space mask, or the light's depth or cube map with the
// constants and texture the GL ES program reads (after the pass's own).
Metal WithMetalShadow(Metal p, Variant v)
{
    std::string term = "1.0";
    const std::string call =
        "Shadow(c, _ShadowMapTexture, _ShadowMapTextureSampler, input.worldPosition, input.worldNormal)";
    switch (v.shadow)
    {
    case ShadowSampling::kNone:
        break;
    case ShadowSampling::kScreen:
        p.fragmentConstants.push_back({false, "_ScreenParams"});
        p.fragmentTextures.push_back("_ShadowMapTexture");
        term = "_ShadowMapTexture.sample(_ShadowMapTextureSampler, input.position.xy / c._ScreenParams.xy).r";
        break;
    case ShadowSampling::kDepth:
        p.fragmentConstants.insert(p.fragmentConstants.end(), {{true, "_World2Shadow"},
                                                               {false, "_LightShadowData"},
                                                               {false, "_ShadowOffsets0"},
                                                               {false, "_WorldSpaceCameraPos"}});
        p.fragmentTextures.push_back({"_ShadowMapTexture", MetalTexture::kDepth});
        p.fragmentFunctions += MetalDepthShadow(v);
        term = call;
        break;
    case ShadowSampling::kCube:
        p.fragmentConstants.insert(p.fragmentConstants.end(), {{false, "_LightPositionRange"},
                                                               {false, "_LightShadowData"},
                                                               {false, "_ShadowOffsets0"},
                                                               {false, "_WorldSpaceCameraPos"}});
        p.fragmentTextures.push_back({"_ShadowMapTexture", MetalTexture::kCube});
        p.fragmentFunctions += MetalCubeShadow(v);
        term = call;
        break;
    }
    const std::string marker = "SHADOW_TERM";
    for (size_t at = p.fragmentBody.find(marker); at != std::string::npos; at = p.fragmentBody.find(marker))
        p.fragmentBody.replace(at, marker.size(), term);
    return p;
}

Metal ForwardBaseMetal(Variant v)
{
    Metal p = PixelLitMetal();
    p.fragmentConstants = {{false, "_Color"}, {false, "_WorldSpaceLightPos0"}, {false, "_LightColor0"}};
    p.fragmentTextures = {"_MainTex"};
    p.fragmentBody = R"(    float3 n = normalize(input.worldNormal);
    float4 albedo = _MainTex.sample(_MainTexSampler, input.uv) * c._Color;
    float3 light = c._LightColor0.rgb * (max(0.0, dot(n, c._WorldSpaceLightPos0.xyz)) * SHADOW_TERM);
    return float4(albedo.rgb * (AMBIENT_TERM + light), albedo.a);
)";
    return WithMetalShadow(WithMetalAmbient(p, v), v);
}

Metal ForwardAddSpotMetal(Variant v)
{
    Metal p = PixelLitMetal();
    p.fragmentConstants = {
        {false, "_Color"}, {false, "_WorldSpaceLightPos0"}, {false, "_LightColor0"}, {true, "_LightMatrix0"}};
    p.fragmentTextures = {"_MainTex", "_LightTexture0", "_LightTextureB0"};
    p.fragmentBody = R"(    float3 n = normalize(input.worldNormal);
    float4 albedo = _MainTex.sample(_MainTexSampler, input.uv) * c._Color;
    float3 towards = normalize(c._WorldSpaceLightPos0.xyz - input.worldPosition);
    float4 lightSpace = c._LightMatrix0 * float4(input.worldPosition, 1.0);
    float cookie = _LightTexture0.sample(_LightTexture0Sampler, lightSpace.xy / lightSpace.w + 0.5).a;
    float ramp = _LightTextureB0.sample(_LightTextureB0Sampler, float2(dot(lightSpace.xyz, lightSpace.xyz))).a;
    float falloff = lightSpace.z > 0.0 ? cookie * ramp : 0.0;
    return float4(albedo.rgb * c._LightColor0.rgb * (max(0.0, dot(n, towards)) * falloff * SHADOW_TERM), albedo.a);
)";
    return WithMetalShadow(p, v);
}

Metal ForwardAddMetal(Variant v)
{
    if (v.spot)
        return ForwardAddSpotMetal(v);
    Metal p = PixelLitMetal();
    p.fragmentConstants = {
        {false, "_Color"}, {false, "_WorldSpaceLightPos0"}, {false, "_LightColor0"}, {true, "_LightMatrix0"}};
    p.fragmentTextures = {"_MainTex", "_LightTexture0"};
    p.fragmentBody = R"(    float3 n = normalize(input.worldNormal);
    float4 albedo = _MainTex.sample(_MainTexSampler, input.uv) * c._Color;
    float3 towards = normalize(c._WorldSpaceLightPos0.xyz - input.worldPosition * c._WorldSpaceLightPos0.w);
    float3 lightSpace = (c._LightMatrix0 * float4(input.worldPosition, 1.0)).xyz;
    float ramp = _LightTexture0.sample(_LightTexture0Sampler, float2(dot(lightSpace, lightSpace))).a;
    float falloff = mix(1.0, ramp, c._WorldSpaceLightPos0.w);
    return float4(albedo.rgb * c._LightColor0.rgb * (max(0.0, dot(n, towards)) * falloff * SHADOW_TERM), albedo.a);
)";
    return WithMetalShadow(p, v);
}

Metal PrePassBaseMetal(Variant)
{
    Metal p;
    p.channels = kNormal;
    p.vertexConstants = {{true, "glstate_matrix_mvp"}, {true, "_Object2World"}};
    p.outputs = "float3 worldNormal;";
    p.vertexBody = R"(    output.position = c.glstate_matrix_mvp * input.position;
    output.worldNormal = (c._Object2World * float4(input.normal, 0.0)).xyz;
)";
    p.fragmentBody = "    return float4(normalize(input.worldNormal) * 0.5 + 0.5, 0.0);\n";
    return p;
}

Metal PrePassFinalMetal(Variant v)
{
    Metal p = PixelLitMetal();
    p.fragmentConstants = {{false, "_Color"}, {false, "_ScreenParams"}};
    p.fragmentTextures = {"_MainTex", "_LightBuffer"};
    p.fragmentFunctions =
        v.hdr ? "float3 BufferLight(float3 b) { return b; }\n"
              : "float3 BufferLight(float3 b) { return -log2(max(b, float3(1.0 / 4096.0))); }\n";
    p.fragmentBody = R"(    float3 n = normalize(input.worldNormal);
    float4 albedo = _MainTex.sample(_MainTexSampler, input.uv) * c._Color;
    float3 light = BufferLight(_LightBuffer.sample(_LightBufferSampler, input.position.xy / c._ScreenParams.xy).rgb);
    return float4(albedo.rgb * (AMBIENT_TERM + light), albedo.a);
)";
    return WithMetalAmbient(p, v);
}

Metal VertexLitMetal(Variant)
{
    Metal p;
    p.channels = kNormal | kTexcoord;
    p.vertexConstants = {{true, "glstate_matrix_mvp"},
                         {true, "glstate_matrix_modelview0"},
                         {true, "glstate_matrix_invtrans_modelview0"},
                         {false, "_MainTex_ST"},
                         {false, "_Color"},
                         {false, "glstate_lightmodel_ambient"},
                         {false, "orvel_LightColor0"},
                         {false, "orvel_LightColor1"},
                         {false, "orvel_LightColor2"},
                         {false, "orvel_LightColor3"},
                         {false, "orvel_LightPosition0"},
                         {false, "orvel_LightPosition1"},
                         {false, "orvel_LightPosition2"},
                         {false, "orvel_LightPosition3"},
                         {false, "orvel_LightAtten0"},
                         {false, "orvel_LightAtten1"},
                         {false, "orvel_LightAtten2"},
                         {false, "orvel_LightAtten3"}};
    p.outputs = "float2 uv; float4 color;";
    p.vertexFunctions =
        R"(float3 Lit(float3 position, float3 n, float4 lightColor, float4 lightPosition, float4 atten)
{
    float3 towards = lightPosition.xyz - position * lightPosition.w;
    float falloff = 1.0 / (1.0 + atten.z * dot(towards, towards));
    return lightColor.rgb * (max(0.0, dot(n, normalize(towards))) * falloff);
}
)";
    p.vertexBody = R"(    output.position = c.glstate_matrix_mvp * input.position;
    output.uv = input.uv * c._MainTex_ST.xy + c._MainTex_ST.zw;
    float3 viewPosition = (c.glstate_matrix_modelview0 * input.position).xyz;
    float3 n = normalize((c.glstate_matrix_invtrans_modelview0 * float4(input.normal, 0.0)).xyz);
    float3 light = c.glstate_lightmodel_ambient.rgb * 2.0;
    light += Lit(viewPosition, n, c.orvel_LightColor0, c.orvel_LightPosition0, c.orvel_LightAtten0);
    light += Lit(viewPosition, n, c.orvel_LightColor1, c.orvel_LightPosition1, c.orvel_LightAtten1);
    light += Lit(viewPosition, n, c.orvel_LightColor2, c.orvel_LightPosition2, c.orvel_LightAtten2);
    light += Lit(viewPosition, n, c.orvel_LightColor3, c.orvel_LightPosition3, c.orvel_LightAtten3);
    output.color = float4(c._Color.rgb * light, c._Color.a);
)";
    p.fragmentTextures = {"_MainTex"};
    p.fragmentBody = "    return _MainTex.sample(_MainTexSampler, input.uv) * input.color;\n";
    return p;
}

Metal UnlitMetal(Variant)
{
    Metal p;
    p.channels = kTexcoord;
    p.vertexConstants = {{true, "glstate_matrix_mvp"}, {false, "_MainTex_ST"}};
    p.outputs = "float2 uv;";
    p.vertexBody = R"(    output.position = c.glstate_matrix_mvp * input.position;
    output.uv = input.uv * c._MainTex_ST.xy + c._MainTex_ST.zw;
)";
    p.fragmentTextures = {"_MainTex"};
    p.fragmentBody = "    return _MainTex.sample(_MainTexSampler, input.uv);\n";
    return p;
}

// As the GL ES caster, with Metal's clip depth of 0..1.
Metal ShadowCasterMetal(Variant v)
{
    Metal p;
    p.channels = kNormal;
    // Every vertex program's constants start with the object's clip matrix.
    p.vertexConstants = {{true, "glstate_matrix_mvp"},
                         {true, "_Object2World"},
                         {true, "orvel_MatrixVP"},
                         {false, "orvel_LightShadowBias"},
                         {false, "_WorldSpaceLightPos0"}};
    p.outputs = "float3 worldPosition;";
    p.vertexBody = R"(    float4 world = c._Object2World * input.position;
    float3 n = normalize((c._Object2World * float4(input.normal, 0.0)).xyz);
    float3 towards = normalize(c._WorldSpaceLightPos0.xyz - world.xyz * c._WorldSpaceLightPos0.w);
    float facing = dot(n, towards);
    world.xyz -= n * (c.orvel_LightShadowBias.z * sqrt(max(0.0, 1.0 - facing * facing)));
    world.xyz -= towards * (c.orvel_LightShadowBias.x * (1.0 - c.orvel_LightShadowBias.y) * c._WorldSpaceLightPos0.w);
    float4 clip = c.orvel_MatrixVP * world;
    clip.z += c.orvel_LightShadowBias.x * c.orvel_LightShadowBias.y;
    clip.z = mix(clip.z, max(clip.z, 0.0), c.orvel_LightShadowBias.y);
    output.position = clip;
    output.worldPosition = world.xyz;
)";
    if (v.shadow == ShadowSampling::kCube)
    {
        p.fragmentConstants = {{false, "_LightPositionRange"}};
        p.fragmentBody = "    return float4(length(input.worldPosition - c._LightPositionRange.xyz) * "
                         "c._LightPositionRange.w);\n";
    }
    else
        p.fragmentBody = "    return float4(0.0);\n";
    return p;
}

Metal MetaMetal(Variant)
{
    Metal p;
    p.channels = kTexcoord | kTexcoord1 | kTexcoord2;
    p.vertexConstants = {{true, "glstate_matrix_mvp"},
                         {false, "_MainTex_ST"},
                         {false, "orvel_LightmapST"},
                         {false, "orvel_DynamicLightmapST"},
                         {false, "orvel_MetaVertexControl"}};
    p.outputs = "float2 uv;";
    p.vertexBody = R"(    float2 lightmapPosition = input.position.xy;
    if (c.orvel_MetaVertexControl.x > 0.0)
        lightmapPosition = input.uv1 * c.orvel_LightmapST.xy + c.orvel_LightmapST.zw;
    if (c.orvel_MetaVertexControl.y > 0.0)
        lightmapPosition = input.uv2 * c.orvel_DynamicLightmapST.xy + c.orvel_DynamicLightmapST.zw;
    output.position = c.glstate_matrix_mvp * float4(lightmapPosition, 0.0, 1.0);
    output.uv = input.uv * c._MainTex_ST.xy + c._MainTex_ST.zw;
)";
    p.fragmentConstants = {{false, "_Color"},
                           {false, "_EmissionColor"},
                           {false, "orvel_MetaFragmentControl"},
                           {false, "orvel_OneOverOutputBoost", true},
                           {false, "orvel_MaxOutputValue", true},
                           {false, "orvel_UseLinearSpace", true}};
    p.fragmentTextures = {"_MainTex"};
    p.fragmentFunctions = std::string(kMetaConversions) + R"(float4 EncodeRGBM97(float3 c)
{
    float3 scaled = max(c / 97.0, float3(0.0));
    float steps = clamp(ceil(max(scaled.r, max(scaled.g, scaled.b)) * 255.0), 1.0, 255.0);
    return float4(scaled * (255.0 / steps), steps / 255.0);
}
)";
    p.fragmentBody = R"(    float4 result = float4(0.0);
    if (c.orvel_MetaFragmentControl.x > 0.0)
    {
        float3 albedo = _MainTex.sample(_MainTexSampler, input.uv).rgb * c._Color.rgb;
        result = float4(min(albedo / c.orvel_OneOverOutputBoost, float3(c.orvel_MaxOutputValue)), 1.0);
    }
    if (c.orvel_MetaFragmentControl.y > 0.0)
    {
        float3 e = c._EmissionColor.rgb;
        if (c.orvel_UseLinearSpace < 0.5)
            e = float3(GammaToLinear(e.r), GammaToLinear(e.g), GammaToLinear(e.b));
        result = EncodeRGBM97(e);
    }
    return result;
)";
    return p;
}

// ---- The shaders ----

const std::vector<Variant> kPlain = {Variant()};
const std::vector<Variant> kColourSpaces = {Variant(), Variant{true, false}};
const std::vector<Variant> kColourSpacesAndRanges = {Variant(), Variant{true, false}, Variant{false, true},
                                                     Variant{true, true}};

constexpr const char kLitProperties[] = "    _Color (\"Main Color\", Color) = (1, 1, 1, 1)\n"
                                        "    _MainTex (\"Base (RGB)\", 2D) = \"white\" {}\n"
                                        "    _EmissionColor (\"Emission\", Color) = (0, 0, 0, 1)\n";

// Drawn both ways round: charts may be mirrored in lightmap space.
const PassSource kMetaPass = {"        Tags { \"LightMode\" = \"Meta\" }\n        Cull Off\n", kPlain,
                              MetaGlsl, MetaMetal};

const PassSource kVertexPass = {"        Tags { \"LightMode\" = \"Vertex\" }\n", kPlain, VertexLitGlsl,
                                VertexLitMetal};

// Each shadow sampling of a light, one variant of every colour space given.
std::vector<Variant> WithShadowVariants(const std::vector<Variant>& spaces, bool cube)
{
    std::vector<Variant> variants;
    for (const Variant& space : spaces)
    {
        const auto add = [&](ShadowSampling shadow, bool native, bool soft)
        {
            Variant v = space;
            v.shadow = shadow;
            v.native = native;
            v.soft = soft;
            variants.push_back(v);
        };
        add(ShadowSampling::kNone, false, false);
        add(ShadowSampling::kScreen, false, false);
        for (const bool native : {false, true})
            for (const bool soft : {false, true})
                add(ShadowSampling::kDepth, native, soft);
        if (cube)
        {
            add(ShadowSampling::kCube, false, false);
            add(ShadowSampling::kCube, false, true);
        }
    }
    return variants;
}

// The same variants again, each also with the real-time lightmap.
std::vector<Variant> WithDynamicLightmapVariants(std::vector<Variant> variants)
{
    const size_t count = variants.size();
    for (size_t i = 0; i < count; ++i)
    {
        Variant v = variants[i];
        v.dynamicLightmap = true;
        variants.push_back(v);
    }
    return variants;
}

// The added lights' passes: each shadow sampling, and a spot light's own
// lighting with no shadow or its perspective depth map.
std::vector<Variant> ForwardAddVariants()
{
    std::vector<Variant> variants = WithShadowVariants(kPlain, true);
    for (Variant v : WithShadowVariants(kPlain, false))
        if (v.shadow == ShadowSampling::kNone || v.shadow == ShadowSampling::kDepth)
        {
            v.spot = true;
            variants.push_back(v);
        }
    return variants;
}

const PassSource kShadowCasterPass = {"        Tags { \"LightMode\" = \"ShadowCaster\" }\n",
                                      {Variant(), Variant{false, false, ShadowSampling::kCube}},
                                      ShadowCasterGlsl,
                                      ShadowCasterMetal};

Glsl CollectShadowsSoftGlsl(Variant v)
{
    v.soft = true;
    return CollectShadowsGlsl(v);
}

// As CollectShadowsGlsl: the camera depth back to a world position along
// the quad's ray, the cascade chosen, the map sampled once or filtered.
Metal CollectShadowsMetal(Variant v)
{
    Metal p;
    p.channels = kNormal | kTexcoord;
    p.vertexConstants = {{true, "glstate_matrix_mvp"}};
    p.outputs = "float2 uv; float3 ray;";
    p.vertexBody = R"(    output.position = c.glstate_matrix_mvp * input.position;
    output.uv = input.uv;
    output.ray = input.normal;
)";
    p.fragmentConstants = {{false, "_ZBufferParams"},
                           {true, "_CameraToWorld"},
                           {true, "_World2Shadow"},
                           {true, "_World2Shadow1"},
                           {true, "_World2Shadow2"},
                           {true, "_World2Shadow3"},
                           {false, "_LightSplitsNear"},
                           {false, "_LightSplitsFar"},
                           {false, "orvel_ShadowSplitSpheres0"},
                           {false, "orvel_ShadowSplitSpheres1"},
                           {false, "orvel_ShadowSplitSpheres2"},
                           {false, "orvel_ShadowSplitSpheres3"},
                           {false, "orvel_ShadowSplitSqRadii"},
                           {false, "_LightShadowData"},
                           {false, "_ShadowOffsets0"},
                           {false, "_WorldSpaceCameraPos"}};
    p.fragmentTextures = {{"_CameraDepthTexture", MetalTexture::kDepth},
                          {"_ShadowMapTexture", MetalTexture::kDepth}};
    p.fragmentFunctions = MetalFilteredDepthTaps(v);
    const char* weights = v.splitSpheres ? R"(    float3 d0 = world.xyz - c.orvel_ShadowSplitSpheres0.xyz;
    float3 d1 = world.xyz - c.orvel_ShadowSplitSpheres1.xyz;
    float3 d2 = world.xyz - c.orvel_ShadowSplitSpheres2.xyz;
    float3 d3 = world.xyz - c.orvel_ShadowSplitSpheres3.xyz;
    float4 weights = float4(float4(dot(d0, d0), dot(d1, d1), dot(d2, d2), dot(d3, d3)) < c.orvel_ShadowSplitSqRadii);
    weights.yzw = clamp(weights.yzw - weights.xyz, 0.0, 1.0);
)"
                                         : R"(    float4 z = float4(view.z);
    float4 weights = float4(z >= c._LightSplitsNear) * float4(z < c._LightSplitsFar);
)";
    p.fragmentBody =
        std::string(R"(    float depth = _CameraDepthTexture.sample(_CameraDepthTextureSampler, input.uv);
    float3 view = input.ray / (c._ZBufferParams.x * depth + c._ZBufferParams.y);
    float4 world = c._CameraToWorld * float4(view, 1.0);
)") + weights +
        R"(    float4 coord = (c._World2Shadow * world) * weights.x + (c._World2Shadow1 * world) * weights.y +
                   (c._World2Shadow2 * world) * weights.z + (c._World2Shadow3 * world) * weights.w;
    float inside = dot(weights, float4(1.0));
    float visibility = inside > 0.0 ? ShadowFiltered(c, _ShadowMapTexture, _ShadowMapTextureSampler, coord.xyz) : 1.0;
    float fade = clamp(length(world.xyz - c._WorldSpaceCameraPos.xyz) * c._LightShadowData.z + c._LightShadowData.w, 0.0, 1.0);
    return float4(min(1.0, max(visibility, c._LightShadowData.x) + fade));
)";
    return p;
}

Metal CollectShadowsSoftMetal(Variant v)
{
    v.soft = true;
    return CollectShadowsMetal(v);
}

// The collection's subshaders: 0 one tap, the one tagged "ShadowmapFilter"
// = "PCF_5x5" the 25-tap filter; each with native maps or not and cascades
// chosen by spheres or distances.
std::string CollectShadowsShaderText()
{
    std::vector<Variant> variants;
    for (const bool spheres : {false, true})
        for (const bool native : {false, true})
        {
            Variant v;
            v.native = native;
            v.splitSpheres = spheres;
            variants.push_back(v);
        }
    const char* state = "        ZTest Always Cull Off ZWrite Off\n";
    return "Shader \"Hidden/Internal-PrePassCollectShadows\" {\nSubShader {\n" +
           PassText({state, variants, CollectShadowsGlsl, CollectShadowsMetal}) +
           "}\nSubShader {\n    Tags { \"ShadowmapFilter\" = \"PCF_5x5\" }\n" +
           PassText({state, variants, CollectShadowsSoftGlsl, CollectShadowsSoftMetal}) + "}\n}\n";
}
} // namespace

std::vector<BuiltinShaderSource> GetBuiltinLitShaderSources()
{
    const std::vector<PassSource> diffuse = {
        {"        Tags { \"LightMode\" = \"ForwardBase\" }\n",
         WithDynamicLightmapVariants(WithShadowVariants(kColourSpaces, false)), ForwardBaseGlsl,
         ForwardBaseMetal},
        {"        Tags { \"LightMode\" = \"ForwardAdd\" }\n        Blend One One ZWrite Off\n",
         ForwardAddVariants(), ForwardAddGlsl, ForwardAddMetal},
        {"        Tags { \"LightMode\" = \"PrePassBase\" }\n", kPlain, PrePassBaseGlsl, PrePassBaseMetal},
        {"        Tags { \"LightMode\" = \"PrePassFinal\" }\n",
         WithDynamicLightmapVariants(kColourSpacesAndRanges), PrePassFinalGlsl, PrePassFinalMetal},
        kVertexPass,
        kShadowCasterPass,
        kMetaPass,
    };
    return {
        {"Normal-Diffuse.shader", ShaderText("Legacy Shaders/Diffuse", kLitProperties, diffuse)},
        {"Normal-VertexLit.shader",
         ShaderText("Legacy Shaders/VertexLit", kLitProperties, {kVertexPass, kShadowCasterPass, kMetaPass})},
        {"Internal-PrePassCollectShadows.shader", CollectShadowsShaderText()},
        {"Unlit-Texture.shader",
         ShaderText("Unlit/Texture", "    _MainTex (\"Base (RGB)\", 2D) = \"white\" {}\n",
                    {{"", kPlain, UnlitGlsl, UnlitMetal}})},
    };
}
