/*
 * Assembles the text of generated shader sub-programs: binding heads, keyword blocks, and Metal
 * vertex and fragment sources with their shadow functions. A Metal description supplies constants,
 * textures and bodies; MetalVertex and MetalFragment wrap these into programs, while
 * VertexBindings, ConstantBindings and MetalFragmentBindings describe the same inputs for the
 * head. Both sides walk the channels, constants and textures in the same order, which keeps
 * attribute numbers, buffer offsets and texture units in agreement. The shadow builders return
 * functions in declaration order, each helper ahead of its caller.
 */
#include "Tools/OrvelBuild/BuiltinShaderPieces.h"

namespace ShaderPieces
{
namespace
{
// Members are declared in vector order, the order ConstantBindings uses for its offsets, so
// Metal's own layout of this struct matches the bindings. The matrix flag is tested first and wins
// over scalar.
std::string ConstantStruct(const char* name, const std::vector<MetalConstant>& constants)
{
    std::string text = std::string("struct ") + name + " {";
    for (const MetalConstant& constant : constants)
        text += std::string(constant.matrix   ? " float4x4 "
                            : constant.scalar ? " float "
                                              : " float4 ") +
                constant.name + ";";
    return text + " };\n";
}

constexpr const char kMetalHead[] = "#include <metal_stdlib>\nusing namespace metal;\n";

// ShadowTap(map, s, coord): 1 where the map's depth at coord.xy lies at or
// beyond coord.z; a native map compares through its sampler, whose compare
// function the device sets as GL ES's (less or equal).
std::string MetalDepthTap(Variant v)
{
    if (v.native)
        return "float ShadowTap(depth2d<float> map, sampler s, float3 coord) { return map.sample_compare(s, "
               "coord.xy, coord.z); }\n";
    // step(edge, x) gives 1 when x >= edge, so the receiver's depth is the edge: a stored 0.5
    // against coord.z 0.4 is lit (1), against 0.6 shadowed (0).
    return "float ShadowTap(depth2d<float> map, sampler s, float3 coord) { return step(coord.z, "
           "map.sample(s, "
           "coord.xy)); }\n";
}

// ShadowFiltered(c, map, s, coord): one tap, or 25 equal taps one map texel apart.
std::string MetalFilteredTaps(Variant v)
{
    // The single tap reads nothing from c, but keeps the parameter so callers use one form for
    // both filters.
    if (!v.soft)
        return "float ShadowFiltered(constant FragmentConstants& c, depth2d<float> map, sampler s, float3 "
               "coord) "
               "{ return ShadowTap(map, s, coord); }\n";
    // _ShadowOffsets0 holds half a texel, hence the doubling: 0.5 / 1024 becomes a spacing of 1 /
    // 1024. The loops run from -2 to 2 both ways, 5 x 5 = 25 taps, all at the same receiver depth.
    return R"(float ShadowFiltered(constant FragmentConstants& c, depth2d<float> map, sampler s, float3 coord)
{
    float2 texel = abs(c._ShadowOffsets0.xy) * 2.0;
    float sum = 0.0;
    for (int y = -2; y <= 2; ++y)
        for (int x = -2; x <= 2; ++x)
            sum += ShadowTap(map, s, float3(coord.xy + float2(float(x), float(y)) * texel, coord.z));
    return sum / 25.0;
}
)";
}

// Visibility is first raised to the floor in _LightShadowData.x, then the distance fade is added
// and the sum capped at 1. With visibility 0, floor 0.3 and fade 0.5 the result is 0.8.
constexpr const char kMetalShadowFade[] =
    R"(float ShadowFade(constant FragmentConstants& c, float3 worldPosition, float visibility)
{
    float fade = clamp(length(worldPosition - c._WorldSpaceCameraPos.xyz) * c._LightShadowData.z + c._LightShadowData.w, 0.0, 1.0);
    return min(1.0, max(visibility, c._LightShadowData.x) + fade);
}
)";
} // namespace

std::string VertexBindings(unsigned channels, bool metal)
{
    // The counter advances only when a Metal attribute is written, so skipped channels leave no
    // gaps: kNormal | kTexcoord1 gives vertex ATTR0, normal ATTR1, texcoord1 ATTR2. MetalVertex
    // numbers its inputs by the same rule, and the two must test the channels in the same order.
    int attribute = 0;
    const auto bind = [&](const char* channel, const char* glsl)
    {
        return std::string("Bind \"") + channel + "\" " +
               (metal ? "ATTR" + std::to_string(attribute++) : std::string(glsl)) + " ";
    };
    std::string text = bind("vertex", "vertex");
    if ((channels & kNormal) != 0)
        text += bind("normal", "normal");
    if ((channels & kTexcoord) != 0)
        text += bind("texcoord", "texcoord0");
    // texcoord1 comes before texcoord2 although its flag has the higher value (8 against 4); the
    // order of these tests decides the attribute, not the bit.
    if ((channels & kTexcoord1) != 0)
        text += bind("texcoord1", "texcoord1");
    if ((channels & kTexcoord2) != 0)
        text += bind("texcoord2", "texcoord2");
    return text;
}

std::string ConstantBindings(const std::vector<MetalConstant>& constants)
{
    std::string members;
    int offset = 0;
    for (const MetalConstant& constant : constants)
    {
        const int alignment = constant.scalar ? 4 : 16;
        // Integer division rounds the offset up to the member's alignment. A matrix, a float and a
        // vector land at 0, 64 and 80: after the float the offset is 68, and (68 + 15) / 16 * 16 =
        // 80.
        offset = (offset + alignment - 1) / alignment * alignment;
        members += std::string(constant.matrix   ? " Matrix "
                               : constant.scalar ? " Float "
                                                 : " Vector ") +
                   std::to_string(offset) + " [" + constant.name + "]";
        // For floats and vectors the size equals the alignment (4 or 16); only a matrix takes
        // more, four vectors of 16 bytes.
        offset += constant.matrix ? 64 : alignment;
    }
    return "ConstBuffer \"$Globals\" " + std::to_string((offset + 15) / 16 * 16) + members +
           " BindCB \"$Globals\" 0 ";
}

std::string MetalVertex(const Metal& p)
{
    // Numbers the [[attribute(n)]] inputs in the order VertexBindings hands out ATTRn; a channel
    // added to one function needs the same place in the other.
    int attribute = 0;
    const auto input = [&](const char* declaration)
    { return std::string(" ") + declaration + " [[attribute(" + std::to_string(attribute++) + ")]];"; };
    std::string inputs = input("float4 position");
    if ((p.channels & kNormal) != 0)
        inputs += input("float3 normal");
    if ((p.channels & kTexcoord) != 0)
        inputs += input("float2 uv");
    if ((p.channels & kTexcoord1) != 0)
        inputs += input("float2 uv1");
    if ((p.channels & kTexcoord2) != 0)
        inputs += input("float2 uv2");
    // p.outputs goes into this struct and into MetalFragment's, so the two stages agree on what is
    // interpolated. The helper functions follow the constants' struct because they may name its
    // type.
    return kMetalHead + std::string("struct VertexInput {") + inputs + " };\n" +
           "struct VertexOutput { float4 position [[position]]; " + p.outputs + " };\n" +
           ConstantStruct("VertexConstants", p.vertexConstants) + p.vertexFunctions +
           "vertex VertexOutput xlatMtlMain(VertexInput input [[stage_in]], constant VertexConstants& c "
           "[[buffer(0)]])\n{\n    VertexOutput output;\n" +
           p.vertexBody + "    return output;\n}\n";
}

std::string MetalFragment(const Metal& p)
{
    std::string text = kMetalHead + std::string("struct VertexOutput { float4 position [[position]]; ") +
                       p.outputs + " };\n";
    std::string parameters = "VertexOutput input [[stage_in]]";
    // Without constants neither the struct nor the parameter c is written, so a body or helper
    // that mentions FragmentConstants needs at least one constant in the list.
    if (!p.fragmentConstants.empty())
    {
        text += ConstantStruct("FragmentConstants", p.fragmentConstants);
        parameters += ", constant FragmentConstants& c [[buffer(0)]]";
    }
    for (size_t i = 0; i < p.fragmentTextures.size(); ++i)
    {
        const MetalTexture& texture = p.fragmentTextures[i];
        const std::string name = texture.name, unit = std::to_string(i);
        const char* type = texture.kind == MetalTexture::kCube    ? "texturecube<float> "
                           : texture.kind == MetalTexture::kDepth ? "depth2d<float> "
                                                                  : "texture2d<float> ";
        // A texture _MainTex at index 0 becomes the parameters _MainTex [[texture(0)]] and
        // _MainTexSampler [[sampler(0)]]; bodies refer to the sampler by that suffixed name.
        parameters += ", " + (type + name) + " [[texture(" + unit + ")]], sampler " + name +
                      "Sampler [[sampler(" + unit + ")]]";
    }
    return text + p.fragmentFunctions + "fragment float4 xlatMtlMain(" + parameters + ")\n{\n" +
           p.fragmentBody + "}\n";
}

// Units come from the position in fragmentTextures, as in MetalFragment. A depth map is bound as
// 2D like a colour map; only its type in the Metal source differs.
std::string MetalFragmentBindings(const Metal& p)
{
    std::string text = p.fragmentConstants.empty() ? "" : ConstantBindings(p.fragmentConstants);
    for (size_t i = 0; i < p.fragmentTextures.size(); ++i)
        text += "SetTexture " + std::to_string(i) + " [" + p.fragmentTextures[i].name + "] " +
                (p.fragmentTextures[i].kind == MetalTexture::kCube ? "CUBE " : "2D ") + std::to_string(i) +
                " ";
    return text;
}

// A depth variant that is native and soft gives "SHADOWS_DEPTH" "SHADOWS_NATIVE" "SHADOWS_SOFT";
// kNone adds no sampling word.
std::string ShadowKeywords(Variant v)
{
    std::string words;
    if (v.shadow == ShadowSampling::kScreen)
        words = " \"SHADOWS_SCREEN\"";
    else if (v.shadow == ShadowSampling::kDepth)
        words = " \"SHADOWS_DEPTH\"";
    else if (v.shadow == ShadowSampling::kCube)
        words = " \"SHADOWS_CUBE\"";
    return words + (v.native ? " \"SHADOWS_NATIVE\"" : "") + (v.soft ? " \"SHADOWS_SOFT\"" : "");
}

std::string KeywordsBlock(const std::string& words)
{
    return words.empty() ? "" : "Keywords {" + words + " } ";
}

// The text is put between double quotes as it stands, without escaping, so shader sources passed
// here must contain no double quote.
std::string SubProgram(const char* api, const std::string& head, const std::string& text)
{
    return std::string("            SubProgram \"") + api + " \" { " + head + "\"" + text + "\" }\n";
}

std::string MetalFilteredDepthTaps(Variant v)
{
    // The tap comes first because ShadowFiltered calls it, and Metal needs a function declared
    // before its use.
    return MetalDepthTap(v) + MetalFilteredTaps(v);
}

std::string MetalDepthShadow(Variant v)
{
    // worldNormal is not used by the depth map's math; it gives this function the same argument
    // list as the cube map's. Dividing by coord.w makes the projection of perspective lights come
    // out right.
    return MetalFilteredDepthTaps(v) + kMetalShadowFade +
           R"(float Shadow(constant FragmentConstants& c, depth2d<float> map, sampler s, float3 worldPosition, float3 worldNormal)
{
    float4 coord = c._World2Shadow * float4(worldPosition, 1.0);
    return ShadowFade(c, worldPosition, ShadowFiltered(c, map, s, coord.xyz / coord.w));
}
)";
}

namespace
{
// The map is read at its nearest texel, which holds the distance along the
// texel's centre direction. A receiver compared at its own distance finds
// its own plane nearer there by up to half a texel's worth wherever the
// light grazes it (more than the casters' depth bias at a low resolution)
// and shadows itself; so it is compared with its plane's distance along the
// centre direction, never more than its own (a plane the centre direction
// misses keeps its own).
constexpr const char kCubeReceiverDistance[] = R"(float CubeReceiverDistance(%s v, %s n, float size)
{
    %s a = abs(v);
    float major = max(a.x, max(a.y, a.z));
    %s onFace = v / major;
    %s centre = (floor((onFace * 0.5 + 0.5) * size) + 0.5) / size * 2.0 - 1.0;
    %s direction = normalize(mix(centre, onFace, step(%s(major), a)));
    float facing = dot(direction, n);
    float along = abs(facing) > 1e-4 ? dot(v, n) / facing : -1.0;
    float own = length(v);
    return along > 0.0 ? min(along, own) : own;
}
)";

std::string CubeReceiverDistance(const std::string& vec3)
{
    std::string text = kCubeReceiverDistance;
    for (size_t at = text.find("%s"); at != std::string::npos; at = text.find("%s", at))
        text.replace(at, 2, vec3);
    return text;
}

// The cube map's faces are 0.5 / |_ShadowOffsets0.x| texels wide.
constexpr const char kMetalCubeTap[] =
    R"(float CubeTap(constant FragmentConstants& c, texturecube<float> map, sampler s, float3 v, float3 n)
{
    float d = CubeReceiverDistance(v, n, 0.5 / abs(c._ShadowOffsets0.x)) * c._LightPositionRange.w;
    return step(d, map.sample(s, v).r);
}
)";
} // namespace

std::string GlslCubeReceiverDistance()
{
    return CubeReceiverDistance("vec3");
}

// The map holds each caster's distance over the range; each tap is
// compared with the receiver's distance in the texel it reads.
std::string MetalCubeShadow(Variant v)
{
    std::string text = kMetalShadowFade + CubeReceiverDistance("float3") + kMetalCubeTap;
    if (!v.soft)
        return text +
               R"(float Shadow(constant FragmentConstants& c, texturecube<float> map, sampler s, float3 worldPosition, float3 worldNormal)
{
    float3 v = worldPosition - c._LightPositionRange.xyz;
    return ShadowFade(c, worldPosition, CubeTap(c, map, s, v, normalize(worldNormal)));
}
)";
    // Four taps at the corners of a square lying across the normal, so they stay on the receiver's
    // plane and one n serves them all. The square scales with distance: 12.8 from the light r is
    // 0.1 (1/128), and each tap lies 0.14 away. The axis crossed with n changes when n is near
    // vertical, where the cross product would shrink towards zero and could not be normalized.
    return text +
           R"(float Shadow(constant FragmentConstants& c, texturecube<float> map, sampler s, float3 worldPosition, float3 worldNormal)
{
    float3 v = worldPosition - c._LightPositionRange.xyz;
    float3 n = normalize(worldNormal);
    float3 across = normalize(cross(n, abs(n.y) < 0.9 ? float3(0.0, 1.0, 0.0) : float3(1.0, 0.0, 0.0)));
    float3 along = cross(n, across);
    float r = length(v) * 0.0078125;
    float3 a = (across + along) * r, b = (across - along) * r;
    float sum = CubeTap(c, map, s, v + a, n) + CubeTap(c, map, s, v - a, n) + CubeTap(c, map, s, v + b, n) + CubeTap(c, map, s, v - b, n);
    return ShadowFade(c, worldPosition, sum * 0.25);
}
)";
}
} // namespace ShaderPieces
