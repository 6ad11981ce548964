#include "Tools/OrvelBuild/ShaderCompiler.h"

#include "Runtime/Shaders/ShaderBlob.h"
#include "Runtime/Shaders/Vesperine/RuntimeShader.h"
#include "Runtime/Shaders/Vesperine/ShaderErrors.h"
#include "Runtime/Shaders/Vesperine/ShaderPass.h"
#include "Runtime/Shaders/Vesperine/SubProgramRecord.h"
#include "Runtime/Shaders/Vesperine/SubShader.h"
#include "Tests/Runtime/Shaders/ShaderAssetTestSupport.h"
#include "Tools/OrvelBuild/BuiltinShaders.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace
{
// Text sub-programs of the GLES levels ("gles3 ", "gles ") and Metal ("metal ", its type by the
// program), and one of another API left as text.
const char kSource[] = R"(Shader "Tests/Compiled" {
Properties { _Color ("Colour", Color) = (1, 0, 0, 1) }
SubShader {
    Pass {
        Program "vp" {
            SubProgram "gles3 " { Keywords { "FOG" } Vector 0 [_Color] "#version 300 es
void main() { }
" }
            SubProgram "gles " { "#version 100
void main() { }" }
            SubProgram "d3d11 " { "text kept" }
            SubProgram "metal " { Matrix 0 [_Object] "vertex float4 xlatMtlMain() { }" }
        }
        Program "fp" { SubProgram "gles3 " { "#version 300 es
precision mediump float;" }
            SubProgram "metal " { Vector 16 [_Color] "fragment half4 xlatMtlMain() { }" } }
    }
}
})";

dynamic_array<uint8_t> Decoded(const ShaderBlobWriter::StoredShader& stored)
{
    dynamic_array<uint8_t> blob(kMemTempAlloc);
    std::string error;
    EXPECT_TRUE(DecodeShaderBlob(stored.compressedBlob.data(), stored.compressedBlob.size(),
                                 stored.decompressedSize, blob, error))
        << error;
    return blob;
}

TEST(ShaderCompiler, GLESTextSubProgramsBecomeRecordsThatRoundTripThroughTheDecoder)
{
    ShaderBlobWriter::StoredShader stored;
    ShaderCompileError error;
    ASSERT_TRUE(CompileShader(kSource, stored, error)) << error.message;
    EXPECT_STREQ(stored.name.c_str(), "Tests/Compiled");
    EXPECT_TRUE(stored.baked);
    const std::string source = stored.source.c_str();
    for (const char* index : {"GpuProgramIndex 0", "GpuProgramIndex 1", "GpuProgramIndex 2",
                              "GpuProgramIndex 3", "GpuProgramIndex 4"})
        EXPECT_NE(source.find(index), std::string::npos) << source;
    EXPECT_EQ(source.find("GpuProgramIndex 5"), std::string::npos);
    EXPECT_EQ(source.find("#version"), std::string::npos) << source;
    EXPECT_EQ(source.find("xlatMtlMain"), std::string::npos) << source;
    EXPECT_NE(source.find("\"text kept\""), std::string::npos);
    // Lines are kept, so messages about the compiled source name the author's lines.
    EXPECT_EQ(std::count(source.begin(), source.end(), '\n'),
              std::count(std::begin(kSource), std::end(kSource), '\n'));

    const dynamic_array<uint8_t> blob = Decoded(stored);
    struct Expected
    {
        int type;
        const char* code;
        size_t keywords;
        size_t values;
        size_t matrices;
    };
    const Expected expected[] = {{4, "#version 300 es\nvoid main() { }\n", 1, 1, 0},
                                 {5, "#version 100\nvoid main() { }", 0, 0, 0},
                                 {23, "vertex float4 xlatMtlMain() { }", 0, 0, 1},
                                 {4, "#version 300 es\nprecision mediump float;", 0, 0, 0},
                                 {24, "fragment half4 xlatMtlMain() { }", 0, 1, 0}};
    for (int32_t i = 0; i < 5; ++i)
    {
        SCOPED_TRACE(i);
        const uint8_t* bytes = nullptr;
        size_t length = 0;
        ASSERT_TRUE(FindShaderBlobEntry(blob, i, bytes, length));
        Vesperine::ShaderErrors messages;
        auto sub = Vesperine::DecodeSubProgramRecord(bytes, length, "Tests/Compiled", messages);
        ASSERT_NE(sub, nullptr);
        EXPECT_EQ(sub->programType, expected[i].type);
        EXPECT_EQ(sub->code, expected[i].code);
        EXPECT_EQ(sub->keywords.size(), expected[i].keywords);
        EXPECT_EQ(sub->values.size(), expected[i].values);
        EXPECT_EQ(sub->matrices.size(), expected[i].matrices);
    }
    const uint8_t* bytes = nullptr;
    size_t length = 0;
    EXPECT_FALSE(FindShaderBlobEntry(blob, 5, bytes, length));
}

TEST(ShaderCompiler, ASourceWithAnErrorFailsWithItsLine)
{
    struct Case
    {
        const char* source;
        int line;
    };
    const Case cases[] = {
        {"Shader \"Bad\" {\nSubShader {\n  Pass { ZTest Sideways }\n}\n}", 3},
        {"Shader \"Bad\" {\nSubShader {\n  Pass {\n    Program \"xp\" { SubProgram \"gles3 \" { \"x\" } "
         "}\n}\n}\n}",
         4},
        {"Shader \"Open\" {\n\n", 3},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.source);
        ShaderBlobWriter::StoredShader stored;
        ShaderCompileError error;
        EXPECT_FALSE(CompileShader(test.source, stored, error));
        EXPECT_FALSE(error.message.empty());
        EXPECT_EQ(error.line, test.line);
    }
}

TEST(ShaderCompiler, TheBuiltInShadersCompileWithBothLevelsOfEveryProgram)
{
    const std::vector<BuiltinShaderSource> builtins = GetBuiltinShaderSources();
    ASSERT_EQ(builtins.size(), 25u);
    // error, GUI texture, the GUI's two clip shaders, flare, halo, sprites, the canvas UI's, font, blit copy,
    // depth-normals, its combine and the three cube filters: one pass; clear: one pass per combination of
    // clear flags; two programs of two levels each, and the error shader's, the clear's, the GUI's three, the
    // sprites', the canvas UI's, the font's and the blit copy's two programs for Metal besides; deferred
    // shading: GL ES 3 and Metal, its light pass in an LDR and an HDR variant, each without shadows, with the
    // screen-space shadow mask, with a point light's cube map hard or soft and a spot light's five
    // (unshadowed, its depth map hard or soft, with and without native compares), then the resolve (36 +
    // 2 Metal vertex programs + 19 Metal fragment programs); pre-pass lighting: two passes, each with a
    // screen-space-shadow, a hard and a soft cube-map and a spot light's variant (unshadowed and through its
    // depth map with and without native compares) at both GL ES levels (56), and a Metal vertex program and a
    // Metal fragment program a variant (2 + 14); the lit and unlit textured shaders: each variant's two
    // programs at both levels, one Metal vertex program a pass (and one more for the real-time lightmap's
    // variants) and one Metal fragment program a variant ("Diffuse": forward base 50 + 72, forward add 27 +
    // 39 (with the spot light's five), pre-pass base 3 + 3, pre-pass final 18 + 24, vertex lit 3 + 3, shadow
    // caster 5 + 6, meta 3 + 3; "VertexLit": vertex lit 3 + 3, shadow caster 5 + 6, meta 3
    // + 3; "Unlit/Texture" 3 + 3); the shadow collection: two subshaders of four variants at both levels,
    // each subshader with a Metal vertex program and four Metal fragment programs; the GI debug view's three:
    // one pass, two programs of two levels each and a Metal one
    const size_t records[] = {6, 48, 6, 6,  6,  4,   4,  6,  6, 6, 6, 4, 4,
                              4, 4,  4, 59, 72, 259, 23, 42, 6, 6, 6, 6};
    for (size_t i = 0; i < builtins.size(); ++i)
    {
        SCOPED_TRACE(builtins[i].resourceName);
        ShaderBlobWriter::StoredShader stored;
        ShaderCompileError error;
        ASSERT_TRUE(CompileShader(builtins[i].source, stored, error))
            << error.message << " line " << error.line;
        const dynamic_array<uint8_t> blob = Decoded(stored);
        const uint8_t* bytes = nullptr;
        size_t length = 0;
        EXPECT_TRUE(FindShaderBlobEntry(blob, int32_t(records[i]) - 1, bytes, length));
        EXPECT_FALSE(FindShaderBlobEntry(blob, int32_t(records[i]), bytes, length));
    }
}
} // namespace

namespace
{
using ShaderAssetTesting::ShaderAssetTest;
using CompiledShaderAsset = ShaderAssetTest;

// The compiled flat shader of the test support, its GLSL given as text.
const char kFlatText[] = R"(Shader "Tests/Flat" {
Properties { _Color ("Colour", Color) = (1, 0, 0, 1) }
SubShader { Pass {
Program "vp" { SubProgram "gles3 " { Bind "vertex" vertex "#version 300 es
void main() {}" } }
Program "fp" { SubProgram "gles3 " { "#version 300 es
precision mediump float;" } } } } })";

TEST_F(CompiledShaderAsset, ACompiledShaderLoadsItsProgramsFromTheBlobAndIsWrittenBackWithout)
{
    ShaderBlobWriter::StoredShader stored;
    ShaderCompileError error;
    ASSERT_TRUE(CompileShader(kFlatText, stored, error)) << error.message;
    Shader* shader = LoadShader(WriteToBytes(stored));
    EXPECT_TRUE(shader->IsSupported());
    ASSERT_NE(shader->GetRuntimeShader(), nullptr);
    EXPECT_EQ(shader->GetRuntimeShader()->GetSubShader(0).GetPassCount(), 1);

    ShaderBlobWriter::StoredShader written;
    ASSERT_TRUE(ReadFromBytes<BinaryStreamReader>(written, WriteToBytes(*shader)));
    EXPECT_EQ(written.decompressedSize, 0u);
    EXPECT_TRUE(written.compressedBlob.empty());
    EXPECT_TRUE(written.baked);

    // Without its blob the compiled source has no programs: they came from the records.
    stored.compressedBlob.clear();
    stored.decompressedSize = 0;
    EXPECT_FALSE(LoadShader(WriteToBytes(stored))->IsSupported());
    EXPECT_TRUE(ConsoleHas("WARNING: Shader Unsupported: 'Tests/Flat'"));
}

// The quad clear applies the pass numbered by its clear flags and refuses a
// clear shader without exactly eight: each pass writes what its flags name.
TEST_F(CompiledShaderAsset, TheBuiltInClearShaderHasOnePassPerCombinationOfClearFlags)
{
    const std::vector<BuiltinShaderSource> builtins = GetBuiltinShaderSources();
    const auto clear = std::find_if(builtins.begin(), builtins.end(),
                                    [](const BuiltinShaderSource& builtin)
                                    { return builtin.resourceName == std::string("Internal-Clear.shader"); });
    ASSERT_NE(clear, builtins.end());
    ShaderBlobWriter::StoredShader stored;
    ShaderCompileError error;
    ASSERT_TRUE(CompileShader(clear->source, stored, error)) << error.message;
    Shader* shader = LoadShader(WriteToBytes(stored));
    ASSERT_NE(shader->GetRuntimeShader(), nullptr);
    const Vesperine::SubShader& subShader = shader->GetRuntimeShader()->GetActiveSubShader();
    ASSERT_EQ(subShader.GetPassCount(), 8);
    for (int32_t flags = 0; flags < 8; ++flags)
    {
        SCOPED_TRACE(flags);
        const Vesperine::ShaderState& state = subShader.GetPass(flags)->state;
        EXPECT_EQ(state.colorMask.value, (flags & 1) != 0 ? 15.0f : 0.0f);
        EXPECT_EQ(state.zWrite.value, (flags & 2) != 0 ? 1.0f : 0.0f);
        EXPECT_EQ(state.zTest.value, 8.0f);
        EXPECT_EQ(state.stencil[0].IsUnset(), (flags & 4) == 0);
    }
}
} // namespace
