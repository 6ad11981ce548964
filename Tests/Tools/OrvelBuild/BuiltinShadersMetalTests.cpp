#include "Tools/OrvelBuild/BuiltinShaders.h"

#include "Platform/MetalLinux/Device.h"
#include "Runtime/Core/Callbacks/InitializeAndCleanup.h"
#include "Runtime/Graphics/Device/Metal/GpuProgramMetal.h"
#include "Runtime/Shaders/ShaderBlob.h"
#include "Runtime/Shaders/ShaderKeywordSet.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/Vesperine/Program.h"
#include "Runtime/Shaders/Vesperine/ShaderErrors.h"
#include "Runtime/Shaders/Vesperine/SubProgramRecord.h"
#include "Tools/OrvelBuild/ShaderCompiler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace
{
constexpr int32_t kMetalVertexRecord = 23;
constexpr int32_t kMetalFragmentRecord = 24;

// The sub-programs of a built-in shader's blob, decoded.
std::vector<std::unique_ptr<Vesperine::ParserSubProgram>> SubPrograms(const char* resourceName)
{
    std::vector<std::unique_ptr<Vesperine::ParserSubProgram>> subs;
    for (const BuiltinShaderSource& builtin : GetBuiltinShaderSources())
    {
        if (std::string(builtin.resourceName) != resourceName)
            continue;
        ShaderBlobWriter::StoredShader stored;
        ShaderCompileError error;
        EXPECT_TRUE(CompileShader(builtin.source, stored, error)) << error.message;
        dynamic_array<uint8_t> blob(kMemTempAlloc);
        std::string decodeError;
        EXPECT_TRUE(DecodeShaderBlob(stored.compressedBlob.data(), stored.compressedBlob.size(),
                                     stored.decompressedSize, blob, decodeError));
        const uint8_t* bytes = nullptr;
        size_t length = 0;
        for (int32_t i = 0; FindShaderBlobEntry(blob, i, bytes, length); ++i)
        {
            Vesperine::ShaderErrors messages;
            subs.push_back(Vesperine::DecodeSubProgramRecord(bytes, length, resourceName, messages));
            EXPECT_NE(subs.back(), nullptr);
        }
    }
    return subs;
}

// The Metal sub-programs of a built-in shader, each expected to build on our Metal layer.
std::vector<std::unique_ptr<Vesperine::ParserSubProgram>> MetalSubPrograms(const char* resourceName,
                                                                           mtl::Device& device)
{
    std::vector<std::unique_ptr<Vesperine::ParserSubProgram>> metal;
    for (auto& sub : SubPrograms(resourceName))
    {
        if (sub == nullptr ||
            (sub->programType != kMetalVertexRecord && sub->programType != kMetalFragmentRecord))
            continue;
        GpuProgramMetal program;
        EXPECT_TRUE(
            program.CreateFromVesperineSource(device, sub->programType, sub->code.data(), sub->code.size()))
            << sub->code;
        metal.push_back(std::move(sub));
    }
    return metal;
}

// The built-in sprite shader draws on the Metal device too: one vertex and
// one fragment program, each with its entry point on our Metal layer; the
// vertex stage takes position, colour and coordinates as attributes 0 to 2
// and the matrix from its constant buffer, the fragment stage the sprite's
// texture at 0, the alpha texture at 1 and the split flag in its buffer.
TEST(BuiltinShadersMetal, TheSpriteShaderHasBothMetalStagesWithTheirInputs)
{
    ExecuteInitializations(); // the property-name registry
    const auto device = mtl::Ref<mtl::Device>::Adopt(mtl::CreateSystemDefaultDevice());
    const Vesperine::ParserSubProgram* vertex = nullptr;
    const Vesperine::ParserSubProgram* fragment = nullptr;
    const auto subs = MetalSubPrograms("Sprites-Default.shader", *device);
    for (const auto& sub : subs)
        (sub->programType == kMetalVertexRecord ? vertex : fragment) = sub.get();
    ASSERT_NE(vertex, nullptr);
    ASSERT_NE(fragment, nullptr);

    ASSERT_EQ(vertex->channels.size(), 3u);
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(vertex->channels[i].target, 12 + int(i)) << "attribute " << i;
    ASSERT_EQ(vertex->constantBuffers.size(), 1u);
    ASSERT_EQ(vertex->constantBuffers[0].matrices.size(), 1u);
    EXPECT_EQ(vertex->constantBuffers[0].matrices[0].name, "glstate_matrix_mvp");

    ASSERT_EQ(fragment->textures.size(), 2u);
    EXPECT_EQ(fragment->textures[0].name, "_MainTex");
    EXPECT_EQ(fragment->textures[0].index, 0);
    EXPECT_EQ(fragment->textures[1].name, "_AlphaTex");
    EXPECT_EQ(fragment->textures[1].index, 1);
    ASSERT_EQ(fragment->constantBuffers.size(), 1u);
    ASSERT_EQ(fragment->constantBuffers[0].values.size(), 1u);
    EXPECT_EQ(fragment->constantBuffers[0].values[0].name, "_AlphaSplitEnabled");
}

// The error shader and the clear draw on the Metal device too: every pass
// (the clear has one per combination of clear flags) has a Metal vertex and
// fragment program that builds on our Metal layer; the vertex stage takes
// position (and for the clear the colour) as attributes from 0 and the matrix
// from its constant buffer, the fragment stage nothing.
TEST(BuiltinShadersMetal, TheErrorAndClearShadersHaveBothMetalStagesInEveryPass)
{
    ExecuteInitializations();
    const auto device = mtl::Ref<mtl::Device>::Adopt(mtl::CreateSystemDefaultDevice());
    struct Case
    {
        const char* resourceName;
        size_t passes;
        size_t attributes;
    };
    for (const Case& c : {Case{"Internal-ErrorShader.shader", 1, 1}, Case{"Internal-Clear.shader", 8, 2}})
    {
        SCOPED_TRACE(c.resourceName);
        size_t vertices = 0;
        size_t fragments = 0;
        for (const auto& sub : MetalSubPrograms(c.resourceName, *device))
        {
            if (sub->programType == kMetalFragmentRecord)
            {
                ++fragments;
                EXPECT_TRUE(sub->textures.empty());
                EXPECT_TRUE(sub->constantBuffers.empty());
                continue;
            }
            ++vertices;
            ASSERT_EQ(sub->channels.size(), c.attributes);
            for (size_t i = 0; i < c.attributes; ++i)
                EXPECT_EQ(sub->channels[i].target, 12 + int(i)) << "attribute " << i;
            ASSERT_EQ(sub->constantBuffers.size(), 1u);
            ASSERT_EQ(sub->constantBuffers[0].matrices.size(), 1u);
            EXPECT_EQ(sub->constantBuffers[0].matrices[0].name, "glstate_matrix_mvp");
        }
        EXPECT_EQ(vertices, c.passes);
        EXPECT_EQ(fragments, c.passes);
    }
}

// The built-in textured shaders draw on the Metal device too: a Metal vertex
// program for each pass and a fragment program for each keyword variant,
// each building on our Metal layer; the vertex stage takes the position as
// attribute 0 and the matrix first in its constant buffer, and every
// fragment stage that samples the material's texture has it at unit 0.
TEST(BuiltinShadersMetal, TheTexturedShadersHaveMetalProgramsForEveryPassAndVariant)
{
    ExecuteInitializations();
    const auto device = mtl::Ref<mtl::Device>::Adopt(mtl::CreateSystemDefaultDevice());
    struct Case
    {
        const char* resourceName;
        size_t vertices;
        size_t fragments;
        size_t textured; // fragment programs sampling "_MainTex"
    };
    // "Diffuse": forward base (2 colour spaces x no shadows, the screen-space mask and 4 depth-map
    // samplings, each with and without the real-time lightmap, which has a vertex program of its own: 24),
    // forward add (no shadows, the mask, 4 depth-map and 2 cube samplings, and a spot light's without
    // shadows and with its 4 depth-map samplings: 13), pre-pass base (no texture), pre-pass final (2 colour
    // spaces x 2 light-buffer ranges, with and without the lightmap, a second vertex program), vertex lit,
    // and the shadow caster (depth and cube distances, no texture), meta; "VertexLit": vertex lit, the
    // same shadow caster and meta.
    for (const Case& c : {Case{"Normal-Diffuse.shader", 9, 50, 47}, Case{"Normal-VertexLit.shader", 3, 4, 2},
                          Case{"Unlit-Texture.shader", 1, 1, 1}})
    {
        SCOPED_TRACE(c.resourceName);
        size_t vertices = 0, fragments = 0, textured = 0;
        for (const auto& sub : MetalSubPrograms(c.resourceName, *device))
        {
            if (sub->programType == kMetalFragmentRecord)
            {
                ++fragments;
                if (sub->textures.empty())
                    continue;
                EXPECT_EQ(sub->textures[0].name, "_MainTex");
                EXPECT_EQ(sub->textures[0].index, 0);
                ++textured;
                continue;
            }
            ++vertices;
            ASSERT_FALSE(sub->channels.empty());
            EXPECT_EQ(sub->channels[0].target, 12);
            ASSERT_EQ(sub->constantBuffers.size(), 1u);
            ASSERT_FALSE(sub->constantBuffers[0].matrices.empty());
            EXPECT_EQ(sub->constantBuffers[0].matrices[0].name, "glstate_matrix_mvp");
        }
        EXPECT_EQ(vertices, c.vertices);
        EXPECT_EQ(fragments, c.fragments);
        EXPECT_EQ(textured, c.textured);
    }
}

template <typename Record> std::vector<std::string> Names(const std::vector<Record>& records)
{
    std::vector<std::string> names;
    for (const Record& record : records)
        names.push_back(record.name);
    return names;
}

// "name@offset" of each value of a constant buffer, in order.
std::vector<std::string> ValuesAt(const std::vector<ShaderValueParameterRecord>& values)
{
    std::vector<std::string> names;
    for (const ShaderValueParameterRecord& value : values)
        names.push_back(value.name + "@" + std::to_string(value.index));
    return names;
}

// The lit shaders' meta pass on the Metal device: the position and the
// three UV sets as attributes 0 to 3, its controls and scale-offsets after
// the matrix, and the fragment stage's three floats packed after its
// vectors as Metal packs them, in a buffer of 64 bytes.
TEST(BuiltinShadersMetal, TheMetaPassesConstantsLieWhereMetalPutsThem)
{
    ExecuteInitializations();
    const auto device = mtl::Ref<mtl::Device>::Adopt(mtl::CreateSystemDefaultDevice());
    for (const char* resourceName : {"Normal-Diffuse.shader", "Normal-VertexLit.shader"})
    {
        SCOPED_TRACE(resourceName);
        size_t found = 0;
        for (const auto& sub : MetalSubPrograms(resourceName, *device))
        {
            if (sub->code.find("orvel_Meta") == std::string::npos)
                continue;
            ++found;
            ASSERT_EQ(sub->constantBuffers.size(), 1u);
            const ShaderConstantBufferRecord& buffer = sub->constantBuffers[0];
            if (sub->programType == kMetalVertexRecord)
            {
                EXPECT_EQ(sub->channels.size(), 4u);
                EXPECT_EQ(Names(buffer.matrices), std::vector<std::string>{"glstate_matrix_mvp"});
                EXPECT_EQ(
                    ValuesAt(buffer.values),
                    (std::vector<std::string>{"_MainTex_ST@64", "orvel_LightmapST@80",
                                              "orvel_DynamicLightmapST@96", "orvel_MetaVertexControl@112"}));
                continue;
            }
            EXPECT_EQ(buffer.size, 64);
            EXPECT_EQ(ValuesAt(buffer.values),
                      (std::vector<std::string>{"_Color@0", "_EmissionColor@16",
                                                "orvel_MetaFragmentControl@32", "orvel_OneOverOutputBoost@48",
                                                "orvel_MaxOutputValue@52", "orvel_UseLinearSpace@56"}));
            EXPECT_EQ(Names(sub->textures), std::vector<std::string>{"_MainTex"});
        }
        EXPECT_EQ(found, 2u);
    }
}

// The GI debug view's shaders draw on the Metal device too: one vertex and
// one fragment program each, building on our Metal layer, with the GL ES
// programs' inputs: attributes from 0 in the same order, constants at the
// offsets Metal lays them out, the previewed texture at unit 0.
TEST(BuiltinShadersMetal, TheGIDebugShadersHaveBothMetalStagesWithTheirInputs)
{
    ExecuteInitializations();
    const auto device = mtl::Ref<mtl::Device>::Adopt(mtl::CreateSystemDefaultDevice());
    struct Case
    {
        const char* resourceName;
        size_t attributes;
        std::vector<std::string> vertexValues; // the constant buffer's vectors and floats at their offsets
        std::vector<std::string> fragmentValues;
        std::vector<std::string> textures;
    };
    const Case cases[] = {
        {"Unlit-Color.shader", 1, {}, {"_Color@0"}, {}},
        {"Internal-GIDebugTextureUV.shader",
         2,
         {"orvel_LightmapST@64", "orvel_DynamicLightmapST@80", "_StaticUV1@96"},
         {"_Decode_HDR@0", "_ConvertToLinearSpace@16"},
         {"_MainTex"}},
        {"Internal-GIDebugUV1sAsPositions.shader",
         3,
         {"orvel_LightmapST@0", "orvel_DynamicLightmapST@16", "_StaticUV1@32"},
         {"_Color@0"},
         {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.resourceName);
        const Vesperine::ParserSubProgram* vertex = nullptr;
        const Vesperine::ParserSubProgram* fragment = nullptr;
        const auto subs = MetalSubPrograms(c.resourceName, *device);
        ASSERT_EQ(subs.size(), 2u);
        for (const auto& sub : subs)
            (sub->programType == kMetalVertexRecord ? vertex : fragment) = sub.get();
        ASSERT_NE(vertex, nullptr);
        ASSERT_NE(fragment, nullptr);
        ASSERT_EQ(vertex->channels.size(), c.attributes);
        for (size_t i = 0; i < c.attributes; ++i)
            EXPECT_EQ(vertex->channels[i].target, 12 + int(i)) << "attribute " << i;
        ASSERT_EQ(vertex->constantBuffers.size(), 1u);
        EXPECT_EQ(ValuesAt(vertex->constantBuffers[0].values), c.vertexValues);
        // The overlay places its vertices by their lightmap coordinates alone.
        const bool uvsAsPositions = c.attributes == 3;
        EXPECT_EQ(Names(vertex->constantBuffers[0].matrices),
                  uvsAsPositions ? std::vector<std::string>{}
                                 : std::vector<std::string>{"glstate_matrix_mvp"});
        ASSERT_EQ(fragment->constantBuffers.size(), 1u);
        EXPECT_EQ(ValuesAt(fragment->constantBuffers[0].values), c.fragmentValues);
        EXPECT_EQ(Names(fragment->textures), c.textures);
    }
}

std::string SourceOf(const char* resourceName)
{
    for (const BuiltinShaderSource& builtin : GetBuiltinShaderSources())
        if (std::string(builtin.resourceName) == resourceName)
            return builtin.source;
    return "";
}

// The keyword sets of each pass's fragment programs for one API, in order:
// "Keywords { ... }" of each sub-program's head, "" without keywords.
std::vector<std::vector<std::string>> FragmentKeywordsByPass(const std::string& source,
                                                             const std::string& api)
{
    std::vector<std::vector<std::string>> passes;
    std::istringstream in(source);
    bool fragment = false;
    for (std::string line; std::getline(in, line);)
    {
        if (line == "    Pass {")
            passes.emplace_back();
        else if (line.rfind("        Program \"", 0) == 0)
            fragment = line == "        Program \"fp\" {";
        const std::string head = "            SubProgram \"" + api + " \" { ";
        if (!fragment || passes.empty() || line.rfind(head, 0) != 0)
            continue;
        const std::string rest = line.substr(head.size());
        passes.back().push_back(rest.rfind("Keywords {", 0) == 0 ? rest.substr(0, rest.find(" } ") + 2) : "");
    }
    for (auto& keywords : passes)
        std::sort(keywords.begin(), keywords.end());
    return passes;
}

// The keyword set of a "Keywords { ... }" head.
ShaderKeywordSet KeywordSetOf(const std::string& head)
{
    ShaderKeywordSet set;
    for (size_t open = head.find('"'); open != std::string::npos;
         open = head.find('"', head.find('"', open + 1) + 1))
        set.Enable(GetShaderKeywordIndex(head.substr(open + 1, head.find('"', open + 1) - open - 1).c_str()));
    return set;
}

// Whether a Metal device picks each pass's fragment program by the same
// keywords the GL ES devices do: every pass has one Metal fragment program
// for each GL ES keyword set (none missing, none extra), and the variant
// choice lands on it, so no shadow sampling falls back to a neighbouring
// variant.
::testing::AssertionResult MetalKeywordsMatchGLES(const std::string& source)
{
    const auto gles = FragmentKeywordsByPass(source, "gles3");
    const auto metal = FragmentKeywordsByPass(source, "metal");
    if (gles.empty() || gles.size() != metal.size())
        return ::testing::AssertionFailure() << gles.size() << " GL ES passes, " << metal.size() << " Metal";
    for (size_t pass = 0; pass < gles.size(); ++pass)
    {
        std::vector<std::string> missing, extra;
        std::set_difference(gles[pass].begin(), gles[pass].end(), metal[pass].begin(), metal[pass].end(),
                            std::back_inserter(missing));
        std::set_difference(metal[pass].begin(), metal[pass].end(), gles[pass].begin(), gles[pass].end(),
                            std::back_inserter(extra));
        if (!missing.empty() || !extra.empty() || metal[pass].size() != gles[pass].size())
            return ::testing::AssertionFailure()
                   << "pass " << pass << ": " << missing.size()
                   << " GL ES sets without a Metal program (first: " << (missing.empty() ? "-" : missing[0])
                   << "), " << extra.size() << " Metal sets without a GL ES one";
        std::vector<ShaderKeywordSet> candidates;
        for (const std::string& head : metal[pass])
            candidates.push_back(KeywordSetOf(head));
        for (const std::string& head : gles[pass])
        {
            const ShaderKeywordSet requested = KeywordSetOf(head);
            const int32_t chosen =
                Vesperine::FindBestVariantIndex(requested, candidates.data(), candidates.size(), {});
            if (chosen < 0 || !(candidates[size_t(chosen)] == requested))
                return ::testing::AssertionFailure() << "pass " << pass << ": " << head << " chooses another";
        }
    }
    return ::testing::AssertionSuccess();
}

// The source without the first sub-program whose line starts with `head`.
std::string WithoutSubProgram(const std::string& source, const std::string& head)
{
    const size_t at = source.find("\n" + head);
    if (at == std::string::npos)
        return source;
    const size_t end = source.find("\n\" }\n", at + 1);
    return source.substr(0, at + 1) + source.substr(end + 5);
}

// The lit shaders, the shadows' screen-space collection and both render
// paths' lighting shaders give a Metal device every fragment variant a GL
// ES one has, keyword for keyword.
TEST(BuiltinShadersMetal, EveryGLESFragmentVariantHasAMetalProgramOfTheSameKeywords)
{
    RegisterBuiltinShaderKeywords();
    for (const char* resourceName :
         {"Normal-Diffuse.shader", "Normal-VertexLit.shader", "Internal-PrePassCollectShadows.shader",
          "Internal-PrePassLighting.shader", "Internal-DeferredShading.shader"})
    {
        SCOPED_TRACE(resourceName);
        EXPECT_TRUE(MetalKeywordsMatchGLES(SourceOf(resourceName)));
    }
}

// The check sees a variant gone from either side: a Metal program removed
// leaves its GL ES set without one (a soft cube map would take the hard
// one's program), a GL ES one removed leaves a Metal set over.
TEST(BuiltinShadersMetal, AVariantMissingOnEitherSideFailsTheKeywordCheck)
{
    RegisterBuiltinShaderKeywords();
    struct Case
    {
        const char* resourceName;
        const char* removed; // the head of the sub-program taken out
    };
    const Case cases[] = {
        {"Internal-PrePassLighting.shader",
         "            SubProgram \"metal \" { Keywords { \"SHADOWS_CUBE\" \"SHADOWS_SOFT\" } "},
        {"Internal-DeferredShading.shader", "            SubProgram \"metal \" { Keywords { \"ORVEL_HDR_ON\" "
                                            "\"SPOT\" \"SHADOWS_DEPTH\" \"SHADOWS_NATIVE\" } "},
        {"Internal-DeferredShading.shader",
         "            SubProgram \"gles3 \" { Keywords { \"SHADOWS_SCREEN\" } \""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.removed);
        const std::string source = SourceOf(c.resourceName);
        const std::string doctored = WithoutSubProgram(source, c.removed);
        ASSERT_LT(doctored.size(), source.size());
        EXPECT_FALSE(MetalKeywordsMatchGLES(doctored));
    }
}

// The light's depth or cube map on Metal: the shadow variants of the forward
// passes read it at the unit after the pass's own textures (a cube for
// point lights, a 2D depth map else), with the constants the GL ES program
// reads after the pass's own at Metal's offsets; native maps compare
// through the sampler, soft ones take the GL ES programs' taps.
TEST(BuiltinShadersMetal, TheForwardShadowVariantsReadTheLightsMapWhereMetalBindsIt)
{
    ExecuteInitializations();
    const auto device = mtl::Ref<mtl::Device>::Adopt(mtl::CreateSystemDefaultDevice());
    struct Case
    {
        std::vector<std::string> keywords;
        std::vector<std::string> textures; // the pass's, the map last
        int mapDimension;
        std::vector<std::string> values;
        std::vector<std::string> matrices;
        int size;
    };
    const Case cases[] = {
        // Forward base, linear colour space: the probe's seven vectors, then the map's constants.
        {{"SHADOWS_DEPTH", "SHADOWS_NATIVE"},
         {"_MainTex", "_ShadowMapTexture"},
         2,
         {"_Color@0", "_WorldSpaceLightPos0@16", "_LightColor0@32", "orvel_SHAr@48", "orvel_SHAg@64",
          "orvel_SHAb@80", "orvel_SHBr@96", "orvel_SHBg@112", "orvel_SHBb@128", "orvel_SHC@144",
          "_LightShadowData@224", "_ShadowOffsets0@240", "_WorldSpaceCameraPos@256"},
         {"_World2Shadow@160"},
         272},
        // Forward base with the real-time lightmap: its texture, then the map.
        {{"SHADOWS_DEPTH", "SHADOWS_SOFT", "DYNAMICLIGHTMAP_ON"},
         {"_MainTex", "orvel_DynamicLightmap", "_ShadowMapTexture"},
         2,
         {"_Color@0", "_WorldSpaceLightPos0@16", "_LightColor0@32", "orvel_DynamicLightmap_HDR@48",
          "_LightShadowData@128", "_ShadowOffsets0@144", "_WorldSpaceCameraPos@160"},
         {"_World2Shadow@64"},
         176},
        // Forward add, a point light's cube.
        {{"SHADOWS_CUBE", "SHADOWS_SOFT"},
         {"_MainTex", "_LightTexture0", "_ShadowMapTexture"},
         4,
         {"_Color@0", "_WorldSpaceLightPos0@16", "_LightColor0@32", "_LightPositionRange@112",
          "_LightShadowData@128", "_ShadowOffsets0@144", "_WorldSpaceCameraPos@160"},
         {"_LightMatrix0@48"},
         176},
        // Forward add, a spot light's perspective map.
        {{"SHADOWS_DEPTH", "SHADOWS_NATIVE", "SHADOWS_SOFT", "SPOT"},
         {"_MainTex", "_LightTexture0", "_LightTextureB0", "_ShadowMapTexture"},
         2,
         {"_Color@0", "_WorldSpaceLightPos0@16", "_LightColor0@32", "_LightShadowData@176",
          "_ShadowOffsets0@192", "_WorldSpaceCameraPos@208"},
         {"_LightMatrix0@48", "_World2Shadow@112"},
         224},
    };
    std::map<size_t, int> found;
    size_t shadowed = 0;
    for (const auto& sub : MetalSubPrograms("Normal-Diffuse.shader", *device))
    {
        const auto has = [&](const char* word)
        { return std::find(sub->keywords.begin(), sub->keywords.end(), word) != sub->keywords.end(); };
        // The caster's cube variant writes the map and reads no texture.
        if (sub->programType != kMetalFragmentRecord || (!has("SHADOWS_DEPTH") && !has("SHADOWS_CUBE")) ||
            sub->textures.empty())
            continue;
        SCOPED_TRACE(sub->code);
        ++shadowed;
        const ShaderTextureParameterRecord& map = sub->textures.back();
        EXPECT_EQ(map.name, "_ShadowMapTexture");
        EXPECT_EQ(map.index, int(sub->textures.size()) - 1);
        EXPECT_EQ(map.samplerIndex, map.index);
        EXPECT_EQ(map.dimension, has("SHADOWS_CUBE") ? 4 : 2);
        EXPECT_EQ(sub->code.find("sample_compare") != std::string::npos, has("SHADOWS_NATIVE"));
        const char* softTaps =
            has("SHADOWS_CUBE") ? "CubeTap(c, map, s, v - b, n)" : "for (int x = -2; x <= 2; ++x)";
        EXPECT_EQ(sub->code.find(softTaps) != std::string::npos, has("SHADOWS_SOFT"));
        ASSERT_EQ(sub->constantBuffers.size(), 1u);
        const ShaderConstantBufferRecord& buffer = sub->constantBuffers[0];
        for (size_t i = 0; i < std::size(cases); ++i)
        {
            const Case& c = cases[i];
            if (sub->keywords != c.keywords || Names(sub->textures) != c.textures)
                continue;
            ++found[i];
            EXPECT_EQ(map.dimension, c.mapDimension);
            EXPECT_EQ(ValuesAt(buffer.values), c.values);
            std::vector<std::string> matrices;
            for (const ShaderMatrixParameterRecord& matrix : buffer.matrices)
                matrices.push_back(matrix.name + "@" + std::to_string(matrix.index));
            EXPECT_EQ(matrices, c.matrices);
            EXPECT_EQ(buffer.size, c.size);
        }
    }
    // Forward base: 2 colour spaces x 4 depth samplings x with and without the lightmap; forward add: 4
    // depth and 2 cube samplings, and a spot light's 4.
    EXPECT_EQ(shadowed, 26u);
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(found[i], 1) << "case " << i;
}

// The screen-space collection on Metal: both subshaders' quads take
// position, ray (as the normal) and coordinates as attributes 0 to 2 and the
// matrix; each of the 8 fragment programs (hard and 25-tap, native maps or
// not, cascades by distances or spheres) reads the camera depth at unit 0
// and the cascades' map at 1 as depth maps, with the GL ES program's
// constants in its order at Metal's offsets.
TEST(BuiltinShadersMetal, TheShadowCollectionHasMetalProgramsWithItsInputs)
{
    ExecuteInitializations();
    const auto device = mtl::Ref<mtl::Device>::Adopt(mtl::CreateSystemDefaultDevice());
    const std::vector<std::string> values = {"_ZBufferParams@0",
                                             "_LightSplitsNear@336",
                                             "_LightSplitsFar@352",
                                             "orvel_ShadowSplitSpheres0@368",
                                             "orvel_ShadowSplitSpheres1@384",
                                             "orvel_ShadowSplitSpheres2@400",
                                             "orvel_ShadowSplitSpheres3@416",
                                             "orvel_ShadowSplitSqRadii@432",
                                             "_LightShadowData@448",
                                             "_ShadowOffsets0@464",
                                             "_WorldSpaceCameraPos@480"};
    const std::vector<std::string> matrices = {"_CameraToWorld@16", "_World2Shadow@80", "_World2Shadow1@144",
                                               "_World2Shadow2@208", "_World2Shadow3@272"};
    size_t vertices = 0, fragments = 0, filtered = 0, native = 0;
    for (const auto& sub : MetalSubPrograms("Internal-PrePassCollectShadows.shader", *device))
    {
        SCOPED_TRACE(sub->code);
        ASSERT_EQ(sub->constantBuffers.size(), 1u);
        const ShaderConstantBufferRecord& buffer = sub->constantBuffers[0];
        if (sub->programType == kMetalVertexRecord)
        {
            ++vertices;
            ASSERT_EQ(sub->channels.size(), 3u);
            for (size_t i = 0; i < 3; ++i)
                EXPECT_EQ(sub->channels[i].target, 12 + int(i)) << "attribute " << i;
            EXPECT_EQ(Names(buffer.matrices), std::vector<std::string>{"glstate_matrix_mvp"});
            continue;
        }
        ++fragments;
        EXPECT_EQ(Names(sub->textures),
                  (std::vector<std::string>{"_CameraDepthTexture", "_ShadowMapTexture"}));
        for (size_t i = 0; i < sub->textures.size(); ++i)
        {
            EXPECT_EQ(sub->textures[i].index, int(i));
            EXPECT_EQ(sub->textures[i].dimension, 2);
        }
        EXPECT_NE(sub->code.find("depth2d<float> _CameraDepthTexture [[texture(0)]]"), std::string::npos);
        EXPECT_NE(sub->code.find("depth2d<float> _ShadowMapTexture [[texture(1)]]"), std::string::npos);
        EXPECT_EQ(ValuesAt(buffer.values), values);
        std::vector<std::string> matrixOffsets;
        for (const ShaderMatrixParameterRecord& matrix : buffer.matrices)
            matrixOffsets.push_back(matrix.name + "@" + std::to_string(matrix.index));
        EXPECT_EQ(matrixOffsets, matrices);
        EXPECT_EQ(buffer.size, 496);
        const bool spheres = std::find(sub->keywords.begin(), sub->keywords.end(), "SHADOWS_SPLIT_SPHERES") !=
                             sub->keywords.end();
        EXPECT_EQ(sub->code.find("orvel_ShadowSplitSqRadii);") != std::string::npos, spheres);
        const bool compares = sub->code.find("sample_compare") != std::string::npos;
        EXPECT_EQ(compares, std::find(sub->keywords.begin(), sub->keywords.end(), "SHADOWS_NATIVE") !=
                                sub->keywords.end());
        native += compares ? 1 : 0;
        filtered += sub->code.find("for (int x = -2; x <= 2; ++x)") != std::string::npos ? 1 : 0;
    }
    EXPECT_EQ(vertices, 2u);
    EXPECT_EQ(fragments, 8u);
    EXPECT_EQ(filtered, 4u);
    EXPECT_EQ(native, 4u);
}
// The render paths' lighting on Metal: every light pass's volume or quad
// takes position and corner (as the normal) as attributes 0 and 1, its
// matrices and values at Metal's offsets; each fragment program reads the
// camera depth at unit 0 as the depth map it is (as the shadow collection
// does), the light's map after the pass's own textures (a cube for point
// lights, a 2D depth map for spot lights, the colour mask for the screen
// space), and the GL ES program's constants in its order at Metal's
// offsets; native maps compare through the sampler, soft ones take the
// taps. The deferred resolve reads the light target and the albedo.
TEST(BuiltinShadersMetal, TheRenderPathsLightingHasMetalProgramsWithItsInputs)
{
    ExecuteInitializations();
    const auto device = mtl::Ref<mtl::Device>::Adopt(mtl::CreateSystemDefaultDevice());
    const std::vector<std::string> lightValues = {"_ScreenParams@0", "_ZBufferParams@16",
                                                  "_WorldSpaceCameraPos@32", "_WorldSpaceLightPos0@48",
                                                  "_LightColor0@64"};
    const auto withLight = [&](std::vector<std::string> shadow)
    {
        std::vector<std::string> values = lightValues;
        values.insert(values.end(), shadow.begin(), shadow.end());
        return values;
    };
    struct Case
    {
        const char* resourceName;
        std::vector<std::string> keywords;
        std::vector<std::string> textures;
        std::vector<std::string> values;
        std::vector<std::string> matrices;
        int size;
        size_t found; // one per light pass
    };
    const std::vector<std::string> prePass = {"_CameraDepthTexture", "_CameraNormalsTexture",
                                              "_LightTexture0"};
    const std::vector<std::string> deferred = {"_CameraDepthTexture", "_CameraGBufferTexture0",
                                               "_CameraNormalsTexture", "_LightTexture0"};
    const auto plus = [](std::vector<std::string> names, std::vector<std::string> more)
    {
        names.insert(names.end(), more.begin(), more.end());
        return names;
    };
    const Case cases[] = {
        {"Internal-PrePassLighting.shader", {}, prePass, lightValues, {"_LightMatrix0@80"}, 144, 2},
        {"Internal-PrePassLighting.shader",
         {"SHADOWS_SCREEN"},
         plus(prePass, {"_ShadowMapTexture"}),
         lightValues,
         {"_LightMatrix0@80"},
         144,
         2},
        {"Internal-PrePassLighting.shader",
         {"SPOT", "SHADOWS_DEPTH", "SHADOWS_NATIVE"},
         plus(prePass, {"_LightTextureB0", "_ShadowMapTexture"}),
         withLight({"_LightShadowData@208"}),
         {"_LightMatrix0@80", "_World2Shadow@144"},
         224,
         2},
        {"Internal-PrePassLighting.shader",
         {"SHADOWS_CUBE", "SHADOWS_SOFT"},
         plus(prePass, {"_ShadowMapTexture"}),
         withLight({"_LightPositionRange@144", "_LightShadowData@160", "_ShadowOffsets0@176"}),
         {"_LightMatrix0@80"},
         192,
         2},
        {"Internal-DeferredShading.shader",
         {"ORVEL_HDR_ON", "SPOT", "SHADOWS_DEPTH", "SHADOWS_SOFT"},
         plus(deferred, {"_LightTextureB0", "_ShadowMapTexture"}),
         withLight({"_LightShadowData@208", "_ShadowOffsets0@224"}),
         {"_LightMatrix0@80", "_World2Shadow@144"},
         240,
         1},
        {"Internal-DeferredShading.shader",
         {"SHADOWS_CUBE"},
         plus(deferred, {"_ShadowMapTexture"}),
         withLight({"_LightPositionRange@144", "_LightShadowData@160", "_ShadowOffsets0@176"}),
         {"_LightMatrix0@80"},
         192,
         1},
    };
    struct Shader
    {
        const char* resourceName;
        size_t vertices, fragments, lights;
    };
    // The pre-pass: 7 variants in each of its two passes; deferred: 9 for each target range, and the resolve.
    for (const Shader& shader : {Shader{"Internal-PrePassLighting.shader", 2, 14, 14},
                                 Shader{"Internal-DeferredShading.shader", 2, 19, 18}})
    {
        SCOPED_TRACE(shader.resourceName);
        std::map<size_t, size_t> found;
        size_t vertices = 0, fragments = 0, lights = 0;
        for (const auto& sub : MetalSubPrograms(shader.resourceName, *device))
        {
            SCOPED_TRACE(sub->code);
            // Every light pass carries the ray to its pixel; the resolve does not.
            const bool resolve = sub->code.find("rayDepth") == std::string::npos;
            if (sub->programType == kMetalVertexRecord)
            {
                ++vertices;
                ASSERT_EQ(sub->constantBuffers.size(), 1u);
                const ShaderConstantBufferRecord& buffer = sub->constantBuffers[0];
                EXPECT_EQ(sub->channels.size(), resolve ? 1u : 2u);
                for (size_t i = 0; i < sub->channels.size(); ++i)
                    EXPECT_EQ(sub->channels[i].target, 12 + int(i)) << "attribute " << i;
                if (resolve)
                {
                    EXPECT_EQ(Names(buffer.matrices), std::vector<std::string>{"glstate_matrix_mvp"});
                    continue;
                }
                EXPECT_EQ(
                    Names(buffer.matrices),
                    (std::vector<std::string>{"glstate_matrix_mvp", "_Object2World", "_WorldToCamera"}));
                EXPECT_EQ(ValuesAt(buffer.values),
                          (std::vector<std::string>{"_WorldSpaceCameraPos@192", "_LightAsQuad@208"}));
                EXPECT_EQ(buffer.size, 224);
                continue;
            }
            ++fragments;
            if (resolve)
            {
                EXPECT_EQ(Names(sub->textures),
                          (std::vector<std::string>{"_LightBuffer", "_CameraGBufferTexture0"}));
                EXPECT_TRUE(sub->constantBuffers.empty());
                continue;
            }
            ++lights;
            const auto has = [&](const char* word)
            { return std::find(sub->keywords.begin(), sub->keywords.end(), word) != sub->keywords.end(); };
            ASSERT_FALSE(sub->textures.empty());
            EXPECT_EQ(sub->textures[0].name, "_CameraDepthTexture");
            EXPECT_NE(sub->code.find("depth2d<float> _CameraDepthTexture [[texture(0)]]"), std::string::npos);
            EXPECT_NE(
                sub->code.find("float depth = _CameraDepthTexture.sample(_CameraDepthTextureSampler, uv);"),
                std::string::npos);
            for (size_t i = 0; i < sub->textures.size(); ++i)
            {
                EXPECT_EQ(sub->textures[i].index, int(i));
                EXPECT_EQ(sub->textures[i].samplerIndex, int(i));
            }
            const bool shadowed = has("SHADOWS_SCREEN") || has("SHADOWS_DEPTH") || has("SHADOWS_CUBE");
            EXPECT_EQ(sub->textures.back().name == "_ShadowMapTexture", shadowed);
            EXPECT_EQ(sub->textures.back().dimension, has("SHADOWS_CUBE") ? 4 : 2);
            EXPECT_EQ(sub->code.find("depth2d<float> _ShadowMapTexture") != std::string::npos,
                      has("SHADOWS_DEPTH"));
            EXPECT_EQ(sub->code.find("sample_compare") != std::string::npos, has("SHADOWS_NATIVE"));
            const char* softTaps =
                has("SHADOWS_CUBE") ? "CubeTap(c, map, s, v - b, n)" : "for (int x = -2; x <= 2; ++x)";
            EXPECT_EQ(sub->code.find(softTaps) != std::string::npos, has("SHADOWS_SOFT"));
            EXPECT_EQ(sub->code.find("* falloff * shadow);") != std::string::npos, shadowed);
            ASSERT_EQ(sub->constantBuffers.size(), 1u);
            const ShaderConstantBufferRecord& buffer = sub->constantBuffers[0];
            for (size_t i = 0; i < std::size(cases); ++i)
            {
                const Case& c = cases[i];
                if (std::string(c.resourceName) != shader.resourceName || sub->keywords != c.keywords)
                    continue;
                ++found[i];
                EXPECT_EQ(Names(sub->textures), c.textures);
                EXPECT_EQ(ValuesAt(buffer.values), c.values);
                std::vector<std::string> matrices;
                for (const ShaderMatrixParameterRecord& matrix : buffer.matrices)
                    matrices.push_back(matrix.name + "@" + std::to_string(matrix.index));
                EXPECT_EQ(matrices, c.matrices);
                EXPECT_EQ(buffer.size, c.size);
            }
        }
        EXPECT_EQ(vertices, shader.vertices);
        EXPECT_EQ(fragments, shader.fragments);
        EXPECT_EQ(lights, shader.lights);
        for (size_t i = 0; i < std::size(cases); ++i)
            EXPECT_EQ(found[i],
                      std::string(cases[i].resourceName) == shader.resourceName ? cases[i].found : 0u)
                << "case " << i;
    }
}

} // namespace
