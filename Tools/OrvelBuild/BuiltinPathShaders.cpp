/*
 * Builds the text of two lighting shaders by joining strings: GL ES programs from builders that
 * take a Spelling, Metal programs from a Metal record that the ShaderPieces helpers turn into
 * source. LightPassText crosses API levels with a list of variants, and the same Variant picks
 * both a program's keywords and its code, so the two agree. The generated pieces share local names
 * such as uv, worldPosition, n, towards, falloff and shadow, so the order in which they are joined
 * matters. The GL ES and Metal lighting are separate copies of the same math, and a change to one
 * has to be made in the other.
 */
#include "Tools/OrvelBuild/BuiltinPathShaders.h"

#include "Tools/OrvelBuild/BuiltinShaderPieces.h"

#include <string>
#include <vector>

namespace
{
using namespace ShaderPieces;

// How a GL ES level spells what both levels' programs say alike.
struct Spelling
{
    const char* api;
    const char* version;
    // The four qualifier strings from here to `matrix` bring their own trailing space, so a type
    // or name is appended directly.
    const char* attribute;
    const char* out;
    const char* in;
    const char* matrix; // a matrix uniform's declaration, high precision on both levels
    // Both sampling strings already contain the opening parenthesis; callers append the sampler's
    // name, the coordinate and the closing one.
    const char* sample;
    const char* sampleCube;
    // gl_FragColor is built into GLSL ES 1.00, while the ES 3 name has to be declared as an
    // output, which LightGlsl does.
    const char* fragColor;
    const char* position;
    const char* normal;
    // Chooses what swapping a word can't express: the native shadow lookup, the extension line and
    // the output declaration.
    bool es3;
};

constexpr Spelling kES3 = {.api = "gles3",
                           .version = "#version 300 es\n",
                           .attribute = "in ",
                           .out = "out ",
                           .in = "in ",
                           .matrix = "uniform mat4 ",
                           .sample = "texture(",
                           .sampleCube = "texture(",
                           .fragColor = "fragColor",
                           .position = "in_POSITION0",
                           .normal = "in_NORMAL0",
                           .es3 = true};
constexpr Spelling kES2 = {.api = "gles",
                           .version = "#version 100\n",
                           .attribute = "attribute ",
                           .out = "varying ",
                           .in = "varying ",
                           .matrix = "uniform highp mat4 ",
                           .sample = "texture2D(",
                           .sampleCube = "textureCube(",
                           .fragColor = "gl_FragColor",
                           .position = "_glesVertex",
                           .normal = "_glesNormal",
                           .es3 = false};

// A light pass: which path it lights for, and whether it writes light
// (an HDR target) or 2^-light (an LDR one), by pass or by keyword.
struct LightPass
{
    // Set, the program also declares the G-buffer's colour target, and multiplies by it when it
    // writes light rather than 2^-light.
    bool deferred;
    bool hdrPass;    // the pre-pass's HDR buffer has a pass of its own
    bool hdrKeyword; // the deferred path's HDR target is an "ORVEL_HDR_ON" variant
};

// Of the three light passes built below, the pre-pass's pass 0 gives false, its pass 1 gives true,
// and the deferred one follows v.hdr.
bool WritesLight(const LightPass& pass, Variant v)
{
    return pass.hdrPass || (pass.hdrKeyword && v.hdr);
}

std::string KeywordsOf(const LightPass& pass, Variant v)
{
    // Words are joined with a leading space each. The HDR word depends on the same condition as
    // WritesLight's second half, so a program's keyword and its output can't disagree; a pass
    // without hdrKeyword ignores v.hdr in both places.
    const std::string words = std::string(pass.hdrKeyword && v.hdr ? " \"ORVEL_HDR_ON\"" : "") +
                              (v.spot ? " \"SPOT\"" : "") + ShadowKeywords(v);
    return KeywordsBlock(words);
}

// ---- The GL ES programs ----

const char kShadowSamplersExtension[] = "#extension GL_EXT_shadow_samplers : enable\n";

// Writes the vertex stage, which prepares the rebuilding of world positions from depth. `ray` runs
// from the camera to the vertex and is left unnormalised, because it must interpolate linearly
// together with `rayDepth`, the same point's depth in camera space. The fragment stage scales one
// by the other: with rayDepth 4 and a stored eye depth of 10, the surface lies at 2.5 times the
// ray. _LightAsQuad is 0 for a light volume and 1 for a screen quad.
std::string LightVertexGlsl(const Spelling& s)
{
    const std::string position = s.position, normal = s.normal;
    return std::string("#ifdef VERTEX\n") + s.attribute + "vec4 " + position + ";\n" + s.attribute + "vec3 " +
           normal + ";\n" + s.matrix + "glstate_matrix_mvp;\n" + s.matrix + "_Object2World;\n" + s.matrix +
           "_WorldToCamera;\nuniform vec4 _WorldSpaceCameraPos;\nuniform float _LightAsQuad;\n" + s.out +
           "highp vec3 ray;\n" + s.out + "highp float rayDepth;\nvoid main()\n{\n" +
           "    gl_Position = glstate_matrix_mvp * " + position + ";\n" +
           "    // A screen quad brings its corner's world position in the normal; a\n"
           "    // light volume's vertex is placed by the object matrix.\n"
           "    vec3 world = mix((_Object2World * " +
           position + ").xyz, " + normal + ", _LightAsQuad);\n" +
           "    ray = world - _WorldSpaceCameraPos.xyz;\n"
           "    rayDepth = (_WorldToCamera * vec4(world, 1.0)).z;\n}\n#endif\n";
}

// Declares what the chosen shadow test reads beyond the pass's own uniforms. _WorldSpaceCameraPos,
// which the fade also needs, is already declared by LightGlsl and must not be repeated here.
std::string ShadowUniformsGlsl(const Spelling& s, Variant v)
{
    switch (v.shadow)
    {
    case ShadowSampling::kNone:
        return "";
    case ShadowSampling::kScreen:
        return "uniform sampler2D _ShadowMapTexture;\n";
    case ShadowSampling::kCube:
        return "uniform highp samplerCube _ShadowMapTexture;\nuniform vec4 _LightPositionRange;\n"
               "uniform vec4 _LightShadowData;\nuniform vec4 _ShadowOffsets0;\n";
    case ShadowSampling::kDepth:
        // The depth map's declarations also depend on softness, native comparison and the GL ES
        // level, so they are put together after the switch.
        break;
    }
    std::string text = std::string(s.matrix) + "_World2Shadow;\nuniform vec4 _LightShadowData;\n";
    if (v.soft)
        text += "uniform vec4 _ShadowOffsets0;\n";
    if (!v.native)
        return text + "uniform highp sampler2D _ShadowMapTexture;\n";
    if (s.es3)
        return text + "uniform highp sampler2DShadow _ShadowMapTexture;\n";
    // Without the extension a native map is read as depth and compared here.
    return text + "#ifdef GL_EXT_shadow_samplers\nuniform highp sampler2DShadow _ShadowMapTexture;\n#else\n"
                  "uniform highp sampler2D _ShadowMapTexture;\n#endif\n";
}

// A statement `lead` + the depth map's test at `xy` (the coordinate with
// its depth: `xyz`): 1 where the map's depth lies at or beyond the point's.
std::string DepthTapGlsl(const Spelling& s, Variant v, const std::string& lead, const std::string& xy,
                         const std::string& xyz)
{
    // step(edge, x) is 1 when x >= edge, so a point at depth 0.5 is lit where the map holds 0.5 or
    // 0.6 and shadowed where it holds 0.4. The statement relies on the `mapped` that
    // DepthShadowGlsl declares before it.
    const std::string compared = lead + "step(mapped.z, " + s.sample + "_ShadowMapTexture, " + xy + ").r);\n";
    if (!v.native)
        return compared;
    // A shadow sampler takes the depth to compare as the coordinate's third component and returns
    // the result of the comparison, so no step() is needed.
    if (s.es3)
        return lead + "texture(_ShadowMapTexture, " + xyz + ");\n";
    // The whole statement is repeated in both branches because the preprocessor picks one when the
    // shader is compiled. The condition has to stay the same as in ShadowUniformsGlsl, or the
    // lookup would not fit the sampler's declared type.
    return "#ifdef GL_EXT_shadow_samplers\n" + lead + "shadow2DEXT(_ShadowMapTexture, " + xyz +
           ");\n#else\n" + compared + "#endif\n";
}

// Turns `visibility` into `shadow`, the factor on the light. _LightShadowData.x is the least light
// left; z and w scale and offset the distance to the camera into a fade. With visibility 0, x =
// 0.2 and a fade of 0.5, the factor is 0.7; at a fade of 1 it is 1, so shadows vanish smoothly
// instead of ending at an edge.
const char kShadowFadeGlsl[] = "    float fade = clamp(length(worldPosition - _WorldSpaceCameraPos.xyz) * "
                               "_LightShadowData.z + _LightShadowData.w, 0.0, 1.0);\n"
                               "    float shadow = min(1.0, max(visibility, _LightShadowData.x) + fade);\n";

std::string DepthShadowGlsl(const Spelling& s, Variant v)
{
    // _World2Shadow is a perspective projection, so the division by w is needed before xy can
    // address the map and z can be compared with it.
    std::string text =
        "    // The spot's depth map at _World2Shadow: lit where the map's depth lies at or beyond the\n"
        "    // point's; at least 1 - strength of the light is left, all of it towards the shadow distance.\n"
        "    vec4 c = _World2Shadow * vec4(worldPosition, 1.0);\n    vec3 mapped = c.xyz / c.w;\n";
    if (!v.soft)
        return text + DepthTapGlsl(s, v, "    float visibility = ", "mapped.xy", "mapped") + kShadowFadeGlsl;
    // The loops run from -2 to 2 on both axes, 5 x 5 taps. An offset of 0.5/1024 gives a texel of
    // 1/1024, so the filter reaches 2/1024 to either side; abs() makes the offset's sign
    // irrelevant. The float() calls are required, as GLSL ES does not convert int to float by
    // itself.
    text += R"(    // 25 equal taps one map texel apart (a texel is twice the offsets' size).
    vec2 texel = abs(_ShadowOffsets0.xy) * 2.0;
    float sum = 0.0;
    for (int y = -2; y <= 2; ++y)
        for (int x = -2; x <= 2; ++x)
        {
            vec2 offset = vec2(float(x), float(y)) * texel;
)";
    // Only xy moves from tap to tap: all 25 are compared with the same mapped.z. The sum is
    // divided by 25, which keeps visibility between 0 and 1 as the fade expects.
    return text +
           DepthTapGlsl(s, v, "            sum += ", "mapped.xy + offset",
                        "vec3(mapped.xy + offset, mapped.z)") +
           "        }\n    float visibility = sum / 25.0;\n" + kShadowFadeGlsl;
}

// Gives the cube map's shadow statements. CubeTap is a function that LightGlsl writes ahead of
// main() for this sampling, and it hides the differences between GL ES levels, so no Spelling is
// passed in.
std::string CubeShadowGlsl(Variant v)
{
    std::string text =
        "    // The cube map holds each caster's distance over the range; at least 1 - strength\n"
        "    // of the light is left, all of it towards the shadow distance.\n"
        "    vec3 fromLight = worldPosition - _LightPositionRange.xyz;\n";
    if (!v.soft)
        return text + "    float visibility = CubeTap(fromLight, n);\n" + kShadowFadeGlsl;
    // `across` and `along` span the plane at right angles to n. The helper axis switches from y to
    // x once |n.y| reaches 0.9, since a cross product of nearly parallel vectors is close to zero
    // and can't be normalised reliably. At 16 units from the light r is 0.125, so the filter
    // widens with distance. Each tap weighs 0.25, giving five possible levels of light.
    return text + R"(    // Four taps on the receiver's own plane, a distance / 128 away along both diagonals,
    // each compared with the receiver's distance in its own texel: taps compared with the
    // point's distance would find the receiver itself nearer wherever the light grazes it.
    vec3 across = normalize(cross(n, abs(n.y) < 0.9 ? vec3(0.0, 1.0, 0.0) : vec3(1.0, 0.0, 0.0)));
    vec3 along = cross(n, across);
    float r = length(fromLight) * 0.0078125;
    vec3 a = (across + along) * r, b = (across - along) * r;
    float visibility = 0.25 * (CubeTap(fromLight + a, n) + CubeTap(fromLight - a, n) + CubeTap(fromLight + b, n) +
                               CubeTap(fromLight - b, n));
)" + kShadowFadeGlsl;
}

// The light's colour at the pixel before shadows: a point or directional
// light, or a spot light.
std::string FalloffGlsl(const Spelling& s, Variant v)
{
    const std::string sample = s.sample;
    // One program serves both kinds of light without a branch. With w = 0,
    // _WorldSpaceLightPos0.xyz is itself the direction and mix() returns 1, whatever the texture
    // holds; with w = 1, it is a position and the texture's value is used. The lookup is by
    // squared distance, which saves a square root: a lightSpace length of 0.5 reads the texture at
    // 0.25.
    if (!v.spot)
        return "    // As the forward passes light: w is 0 for a directional light, 1 for a point light.\n"
               "    vec3 towards = normalize(_WorldSpaceLightPos0.xyz - worldPosition * "
               "_WorldSpaceLightPos0.w);\n"
               "    vec3 lightSpace = (_LightMatrix0 * vec4(worldPosition, 1.0)).xyz;\n"
               "    float falloff = mix(1.0, " +
               sample + "_LightTexture0, vec2(dot(lightSpace, lightSpace))).a, _WorldSpaceLightPos0.w);\n";
    // For a spot light _LightTexture0 is the cookie, and the attenuation texture moves to
    // _LightTextureB0. Adding 0.5 puts the beam's axis, where xy / w is 0, in the middle of the
    // cookie. The test on z is needed because dividing by w would mirror points behind the light
    // into the cookie and light them too.
    return "    // A spot light as the forward passes light it: its cookie through the projection of "
           "_LightMatrix0,\n"
           "    // its falloff over the range from the attenuation texture, nothing behind it.\n"
           "    vec3 towards = normalize(_WorldSpaceLightPos0.xyz - worldPosition);\n"
           "    vec4 lightSpace = _LightMatrix0 * vec4(worldPosition, 1.0);\n"
           "    float cookie = " +
           sample + "_LightTexture0, lightSpace.xy / lightSpace.w + 0.5).a;\n    float ramp = " + sample +
           "_LightTextureB0, vec2(dot(lightSpace.xyz, lightSpace.xyz))).a;\n"
           "    float falloff = lightSpace.z > 0.0 ? cookie * ramp : 0.0;\n";
}

// The shadow's statements and the light's term, then what the pass writes.
std::string LightingGlsl(const Spelling& s, const LightPass& pass, Variant v)
{
    // `factor` is the text that ends the light's product. It names the `shadow` variable unless
    // the case below replaces it: no shadow leaves it empty, and the screen mask is sampled in
    // place without declaring a variable.
    std::string text, factor = " * shadow";
    switch (v.shadow)
    {
    case ShadowSampling::kNone:
        factor = "";
        break;
    case ShadowSampling::kScreen:
        text = "    // The screen-space mask: how much of the light reaches the pixel.\n";
        factor = std::string(" * ") + s.sample + "_ShadowMapTexture, uv).r";
        break;
    case ShadowSampling::kDepth:
        text = DepthShadowGlsl(s, v);
        break;
    case ShadowSampling::kCube:
        text = CubeShadowGlsl(v);
        break;
    }
    // The clamp at 0 keeps surfaces that face away from the light from contributing negative
    // light, which would cancel what other lights add.
    text += "    vec3 light = _LightColor0.rgb * (max(0.0, dot(n, towards)) * falloff" + factor + ");\n";
    const std::string fragColor = std::string("    ") + s.fragColor;
    // Powers of two let multiplication add up lights: amounts of 1 and 2 write 0.5 and 0.25, whose
    // product 0.125 is 2^-3, the sum of 3.
    if (!pass.deferred)
        return text + fragColor +
               (WritesLight(pass, v) ? " = vec4(light, 1.0);\n" : " = vec4(exp2(-light), 1.0);\n");
    // The HDR target takes finished colour, so the albedo is applied here, per light. The LDR
    // branch below leaves it to the resolve pass, since an albedo multiplied into 2^-light could
    // not be told apart from light.
    if (WritesLight(pass, v))
        return text + "    // Added to the HDR camera target (blend 1/1) as lit colour.\n" + fragColor +
               " = vec4(" + s.sample + "_CameraGBufferTexture0, uv).rgb * light, 1.0);\n";
    return text + "    // Multiplied into the LDR light target (blend 2/0), which holds 2^-light.\n" +
           fragColor + " = vec4(exp2(-light), 1.0);\n";
}

// Both stages in one text, as the GL ES device compiles it once per stage.
std::string LightGlsl(const Spelling& s, const LightPass& pass, Variant v)
{
    const std::string sample = s.sample;
    // The version line has to come first, and the extension line before any declaration. The
    // extension is requested with `enable`, not `require`, so a device that lacks it still
    // compiles the program and takes the branch that compares by hand.
    std::string text = s.version;
    if (!s.es3 && v.native)
        text += kShadowSamplersExtension;
    // The fragment stage states a default float precision because GLSL ES defines none for it, and
    // the uniforms and locals that follow rely on that.
    text +=
        LightVertexGlsl(s) +
        "#ifdef FRAGMENT\nprecision highp float;\nuniform vec4 _ScreenParams;\nuniform vec4 _ZBufferParams;\n"
        "uniform vec4 _WorldSpaceCameraPos;\nuniform sampler2D _CameraDepthTexture;\n";
    if (pass.deferred)
        text += "uniform sampler2D _CameraGBufferTexture0;\n";
    text += std::string("uniform sampler2D _CameraNormalsTexture;\nuniform vec4 _WorldSpaceLightPos0;\n"
                        "uniform vec4 _LightColor0;\n") +
            s.matrix + "_LightMatrix0;\nuniform sampler2D _LightTexture0;\n";
    if (v.spot)
        text += "uniform sampler2D _LightTextureB0;\n";
    // These inputs must repeat the names, types and precision of the outputs in LightVertexGlsl,
    // or the stages won't link.
    text += ShadowUniformsGlsl(s, v) + s.in + "highp vec3 ray;\n" + s.in + "highp float rayDepth;\n";
    if (s.es3)
        text += "out vec4 fragColor;\n";
    // These functions go after the uniforms they read and before main(), as GLSL needs names
    // declared ahead of use. The distance is multiplied by _LightPositionRange.w to match the
    // map's units: 5 units at w = 0.1 compare as 0.5. An offset of 0.5/512 tells
    // CubeReceiverDistance that a face is 512 texels wide.
    if (v.shadow == ShadowSampling::kCube)
        text +=
            GlslCubeReceiverDistance() +
            "// The map holds each caster's distance over the range, compared with the receiver's in the\n"
            "// texel read (its faces are 0.5 / |_ShadowOffsets0.x| texels wide).\n"
            "float CubeTap(vec3 v, vec3 n)\n{\n"
            "    float d = CubeReceiverDistance(v, n, 0.5 / abs(_ShadowOffsets0.x)) * "
            "_LightPositionRange.w;\n"
            "    return step(d, " +
            std::string(s.sampleCube) + "_ShadowMapTexture, v).r);\n}\n";
    // The depth texture's value isn't linear in distance, so it is turned into eye depth first.
    // With _ZBufferParams.z = -0.99 and w = 1, a stored 0 gives 1 and a stored 1 gives 100. The
    // normals buffer holds components from 0 to 1, which are spread back to -1 to 1 and
    // renormalised to undo rounding.
    text += "void main()\n{\n    vec2 uv = gl_FragCoord.xy / _ScreenParams.xy;\n"
            "    float eyeDepth = 1.0 / (_ZBufferParams.z * " +
            sample + "_CameraDepthTexture, uv).r + _ZBufferParams.w);\n" +
            "    vec3 worldPosition = _WorldSpaceCameraPos.xyz + ray * (eyeDepth / rayDepth);\n"
            "    vec3 n = normalize(" +
            sample + "_CameraNormalsTexture, uv).xyz * 2.0 - 1.0);\n";
    // FalloffGlsl must come first, because it declares the `towards` and `falloff` that
    // LightingGlsl multiplies.
    return text + FalloffGlsl(s, v) + LightingGlsl(s, pass, v) + "}\n#endif\n";
}

// The deferred resolve: the LDR light target's 2^-light back to light, times the albedo.
const char kResolveGlsl[] = R"(#version 300 es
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
)";

// ---- The Metal programs (the GL ES math, line for line) ----

Metal LightVertexMetal()
{
    Metal p;
    p.channels = kNormal;
    // The first flag marks the matrices; the third marks _LightAsQuad as a single float, which the
    // body uses without picking a component.
    p.vertexConstants = {{true, "glstate_matrix_mvp"},
                         {true, "_Object2World"},
                         {true, "_WorldToCamera"},
                         {false, "_WorldSpaceCameraPos"},
                         {false, "_LightAsQuad", true}};
    p.outputs = "float3 ray; float rayDepth;";
    p.vertexBody = R"(    output.position = c.glstate_matrix_mvp * input.position;
    // A screen quad brings its corner's world position in the normal; a
    // light volume's vertex is placed by the object matrix.
    float3 world = mix((c._Object2World * input.position).xyz, input.normal, c._LightAsQuad);
    output.ray = world - c._WorldSpaceCameraPos.xyz;
    output.rayDepth = (c._WorldToCamera * float4(world, 1.0)).z;
)";
    return p;
}

// The light's map with the constants the GL ES program reads after the
// pass's own, and the statement that gives `shadow`.
std::string WithShadowMetal(Metal& p, Variant v)
{
    // Both map samplings share this call; the Shadow function behind it comes from the
    // fragmentFunctions set in their cases.
    const std::string call =
        "    float shadow = Shadow(c, _ShadowMapTexture, _ShadowMapTextureSampler, worldPosition, n);\n";
    switch (v.shadow)
    {
    case ShadowSampling::kNone:
        return "";
    case ShadowSampling::kScreen:
        p.fragmentTextures.push_back("_ShadowMapTexture");
        return "    // The screen-space mask: how much of the light reaches the pixel.\n"
               "    float shadow = _ShadowMapTexture.sample(_ShadowMapTextureSampler, uv).r;\n";
    case ShadowSampling::kDepth:
        // The matrix and shadow data are needed for hard and soft tests alike, the offsets just
        // for the soft one's texel size.
        p.fragmentConstants.insert(p.fragmentConstants.end(),
                                   {{true, "_World2Shadow"}, {false, "_LightShadowData"}});
        if (v.soft)
            p.fragmentConstants.push_back({false, "_ShadowOffsets0"});
        p.fragmentTextures.push_back({"_ShadowMapTexture", MetalTexture::kDepth});
        p.fragmentFunctions = MetalDepthShadow(v);
        return call;
    case ShadowSampling::kCube:
        // Unlike the depth map's, the hard cube test needs _ShadowOffsets0 as well, because the
        // width of a face is derived from it.
        p.fragmentConstants.insert(
            p.fragmentConstants.end(),
            {{false, "_LightPositionRange"}, {false, "_LightShadowData"}, {false, "_ShadowOffsets0"}});
        p.fragmentTextures.push_back({"_ShadowMapTexture", MetalTexture::kCube});
        p.fragmentFunctions = MetalCubeShadow(v);
        return call;
    }
    return "";
}

// The depth texture is a depth map on Metal, read as depth.
Metal LightMetal(const LightPass& pass, Variant v)
{
    // Starts from the vertex half, so the fragment stage reads the same `ray` and `rayDepth` that
    // LightVertexMetal outputs.
    Metal p = LightVertexMetal();
    p.fragmentConstants = {{false, "_ScreenParams"},        {false, "_ZBufferParams"},
                           {false, "_WorldSpaceCameraPos"}, {false, "_WorldSpaceLightPos0"},
                           {false, "_LightColor0"},         {true, "_LightMatrix0"}};
    // Textures are listed in the order in which LightGlsl declares its samplers, with the
    // G-buffer, the spot's second texture and the shadow map present under the same conditions.
    p.fragmentTextures = {{"_CameraDepthTexture", MetalTexture::kDepth}};
    if (pass.deferred)
        p.fragmentTextures.push_back("_CameraGBufferTexture0");
    p.fragmentTextures.push_back("_CameraNormalsTexture");
    p.fragmentTextures.push_back("_LightTexture0");
    if (v.spot)
        p.fragmentTextures.push_back("_LightTextureB0");
    // input.position is in pixels here, as gl_FragCoord is in GL ES. Sampling a depth texture in
    // Metal yields a single float, hence no `.r`.
    p.fragmentBody = R"(    float2 uv = input.position.xy / c._ScreenParams.xy;
    float depth = _CameraDepthTexture.sample(_CameraDepthTextureSampler, uv);
    float eyeDepth = 1.0 / (c._ZBufferParams.z * depth + c._ZBufferParams.w);
    float3 worldPosition = c._WorldSpaceCameraPos.xyz + input.ray * (eyeDepth / input.rayDepth);
    float3 n = normalize(_CameraNormalsTexture.sample(_CameraNormalsTextureSampler, uv).xyz * 2.0 - 1.0);
)";
    p.fragmentBody +=
        v.spot
            ? R"(    // A spot light as the forward passes light it: its cookie through the projection of _LightMatrix0,
    // its falloff over the range from the attenuation texture, nothing behind it.
    float3 towards = normalize(c._WorldSpaceLightPos0.xyz - worldPosition);
    float4 lightSpace = c._LightMatrix0 * float4(worldPosition, 1.0);
    float cookie = _LightTexture0.sample(_LightTexture0Sampler, lightSpace.xy / lightSpace.w + 0.5).a;
    float ramp = _LightTextureB0.sample(_LightTextureB0Sampler, float2(dot(lightSpace.xyz, lightSpace.xyz))).a;
    float falloff = lightSpace.z > 0.0 ? cookie * ramp : 0.0;
)"
            : R"(    // As the forward passes light: w is 0 for a directional light, 1 for a point light.
    float3 towards = normalize(c._WorldSpaceLightPos0.xyz - worldPosition * c._WorldSpaceLightPos0.w);
    float3 lightSpace = (c._LightMatrix0 * float4(worldPosition, 1.0)).xyz;
    float ramp = _LightTexture0.sample(_LightTexture0Sampler, float2(dot(lightSpace, lightSpace))).a;
    float falloff = mix(1.0, ramp, c._WorldSpaceLightPos0.w);
)";
    // WithShadowMetal appends to p's constants and textures, so it has to run after the
    // assignments above, which would discard its additions. Its statements also need
    // `worldPosition` and `n` from the body so far, and must precede the `light` line that reads
    // `shadow`.
    p.fragmentBody += WithShadowMetal(p, v);
    p.fragmentBody +=
        std::string("    float3 light = c._LightColor0.rgb * (max(0.0, dot(n, towards)) * falloff") +
        (v.shadow == ShadowSampling::kNone ? "" : " * shadow") + ");\n";
    // The same three outputs as in LightingGlsl: 2^-light, colour times light, or plain light.
    if (!WritesLight(pass, v))
        p.fragmentBody += "    return float4(exp2(-light), 1.0);\n";
    else if (pass.deferred)
        p.fragmentBody += "    return float4(_CameraGBufferTexture0.sample(_CameraGBufferTexture0Sampler, "
                          "uv).rgb * light, 1.0);\n";
    else
        p.fragmentBody += "    return float4(light, 1.0);\n";
    return p;
}

Metal ResolveMetal()
{
    Metal p;
    p.vertexConstants = {{true, "glstate_matrix_mvp"}};
    p.outputs = "float2 uv;";
    p.vertexBody = R"(    output.position = c.glstate_matrix_mvp * input.position;
    output.uv = input.position.xy;
)";
    p.fragmentTextures = {"_LightBuffer", "_CameraGBufferTexture0"};
    // Reads the sum of lights back as -log2: a stored 0.125 becomes 3. The floor of 1/4096 caps
    // the result at 12 and keeps a channel that has reached 0 from giving infinity.
    p.fragmentBody = R"(    // Alpha 0 where no object wrote the G-buffer: the background stays.
    float4 albedo = _CameraGBufferTexture0.sample(_CameraGBufferTexture0Sampler, input.uv);
    float3 light = -log2(max(_LightBuffer.sample(_LightBufferSampler, input.uv).rgb, float3(1.0 / 4096.0)));
    return float4(albedo.rgb * light, albedo.a);
)";
    return p;
}

// ---- The shaders ----

std::string MetalVertexSubProgram(const Metal& p)
{
    // Carries no keywords, because shadows, spot and HDR change nothing in the vertex stage.
    return SubProgram("metal", VertexBindings(p.channels, true) + ConstantBindings(p.vertexConstants),
                      MetalVertex(p));
}

// Each GL ES level's programs for every variant (the same text in both
// stages' blocks), then Metal's one vertex program and a fragment program
// for each variant, so a Metal device picks what a GL ES one does.
std::string LightPassText(const char* state, const LightPass& pass, const std::vector<Variant>& variants,
                          const std::vector<const Spelling*>& levels)
{
    std::string vertex = "        Program \"vp\" {\n", fragment = "        Program \"fp\" {\n";
    for (const Spelling* s : levels)
        for (const Variant& v : variants)
        {
            // The one text holds both stages, so it goes into both blocks under the same keywords;
            // the vertex block adds the attribute bindings. With two levels and seven variants, a
            // pre-pass pass gets 14 GL ES programs in each block.
            const std::string text = LightGlsl(*s, pass, v);
            vertex += SubProgram(s->api, KeywordsOf(pass, v) + VertexBindings(kNormal, false), text);
            fragment += SubProgram(s->api, KeywordsOf(pass, v), text);
        }
    vertex += MetalVertexSubProgram(LightVertexMetal());
    for (const Variant& v : variants)
    {
        const Metal metal = LightMetal(pass, v);
        fragment +=
            SubProgram("metal", KeywordsOf(pass, v) + MetalFragmentBindings(metal), MetalFragment(metal));
    }
    return std::string("    Pass {\n") + state + vertex + "        }\n" + fragment + "        }\n    }\n";
}

std::string ResolvePassText()
{
    // One record supplies both Metal stages, so the `uv` the vertex program outputs is the one the
    // fragment program reads. There are no keywords, as this pass doesn't depend on the kind of
    // light.
    const Metal metal = ResolveMetal();
    return std::string(
               "    Pass {\n        Blend SrcAlpha OneMinusSrcAlpha ZTest Always ZWrite Off Cull Off\n") +
           "        Program \"vp\" {\n" + SubProgram("gles3", VertexBindings(0, false), kResolveGlsl) +
           MetalVertexSubProgram(metal) + "        }\n        Program \"fp\" {\n" +
           SubProgram("gles3", "", kResolveGlsl) +
           SubProgram("metal", MetalFragmentBindings(metal), MetalFragment(metal)) + "        }\n    }\n";
}

// Mind the two adjacent flags: native comes before soft, so a soft cube light is written with
// false, true. `hdr` keeps its default here and is set by DeferredVariants.
Variant Light(bool spot, ShadowSampling shadow = ShadowSampling::kNone, bool native = false,
              bool soft = false)
{
    Variant v;
    v.spot = spot;
    v.shadow = shadow;
    v.native = native;
    v.soft = soft;
    return v;
}

// The pre-pass's lights: point and directional without shadows, through the
// screen-space mask or (point) the cube map, hard or soft; spot lights
// without shadows or through their depth map, hard.
const std::vector<Variant> kPrePassVariants = {
    Light(false),
    Light(true),
    Light(true, ShadowSampling::kDepth),
    Light(true, ShadowSampling::kDepth, true),
    Light(false, ShadowSampling::kScreen),
    Light(false, ShadowSampling::kCube),
    Light(false, ShadowSampling::kCube, false, true),
};

// The deferred path's lights, each for the LDR and the HDR target; its spot
// lights' depth maps also soft.
std::vector<Variant> DeferredVariants()
{
    std::vector<Variant> variants;
    // Each round makes nine lights: three point or directional ones without a map or with the cube
    // map, one plain spot, four spots with a depth map (native or not, hard or soft) and the
    // screen mask. Two rounds give 18 variants.
    for (const bool hdr : {false, true})
    {
        std::vector<Variant> lights = {Light(false), Light(false, ShadowSampling::kCube),
                                       Light(false, ShadowSampling::kCube, false, true), Light(true)};
        for (const bool native : {false, true})
            for (const bool soft : {false, true})
                lights.push_back(Light(true, ShadowSampling::kDepth, native, soft));
        lights.push_back(Light(false, ShadowSampling::kScreen));
        for (Variant& v : lights)
            v.hdr = hdr;
        variants.insert(variants.end(), lights.begin(), lights.end());
    }
    return variants;
}

std::string PrePassLightingText()
{
    const std::vector<const Spelling*> levels = {&kES3, &kES2};
    // The two passes differ in blending and output, which must match: DstColor Zero multiplies the
    // target by 2^-light, and One One adds light. Their order fixes the pass numbers, 0 for LDR
    // and 1 for HDR.
    return "Shader \"Hidden/Internal-PrePassLighting\" {\nSubShader {\n" +
           LightPassText("        Blend DstColor Zero ZWrite Off\n", {false, false, false}, kPrePassVariants,
                         levels) +
           LightPassText("        Blend One One ZWrite Off\n", {false, true, false}, kPrePassVariants,
                         levels) +
           "}\n}\n";
}

std::string DeferredShadingText()
{
    // One light pass serves both targets, so its blend comes from properties. The defaults of 1
    // and 1 add, which suits the HDR variant; the LDR variant needs 2 and 0 set along with its
    // keywords. The resolve has to stay second to be pass 1.
    return "Shader \"Hidden/Internal-DeferredShading\" {\nProperties {\n    _SrcBlend (\"\", Float) = 1\n"
           "    _DstBlend (\"\", Float) = 1\n}\nSubShader {\n" +
           LightPassText("        Blend [_SrcBlend] [_DstBlend] ZWrite Off\n", {true, false, true},
                         DeferredVariants(), {&kES3}) +
           ResolvePassText() + "}\n}\n";
}
} // namespace

std::vector<BuiltinShaderSource> GetBuiltinPathShaderSources()
{
    // Both texts are built anew on every call. They draw on kPrePassVariants, which is filled
    // during static initialisation, so the call belongs after that has finished.
    return {{"Internal-DeferredShading.shader", DeferredShadingText()},
            {"Internal-PrePassLighting.shader", PrePassLightingText()}};
}
