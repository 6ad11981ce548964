// Shader source parse throughput: the full parse to a parse tree against the
// scanner alone over the same generated source (about 200 KB of properties,
// passes with render state and long program strings), in one run.
#include "Runtime/Shaders/Vesperine/ShaderParser.h"
#include "Runtime/Shaders/Vesperine/ShaderScanner.h"

#include <benchmark/benchmark.h>

#include <string>

using namespace Vesperine;

namespace
{
// A lower bound, 204800 bytes: GenerateSource adds whole passes until it is reached, so the source
// ends a little longer.
constexpr size_t kSourceBytes = 200 * 1024;

// The text is placed between double quotes in GenerateSource, so it must contain none itself. The
// pass number in the second line makes each program string different.
std::string ProgramCode(int pass)
{
    std::string code = "#version 300 es\n// pass " + std::to_string(pass) + "\n";
    for (int line = 0; line < 40; ++line)
        code += "uniform highp vec4 _Value" + std::to_string(line) +
                "; // one of many uniforms of this program\n";
    return code + "void main() { gl_Position = _Value0; }\n";
}

// Writes 600 properties, three for each of 200 numbers, and then one SubShader filled with passes.
// The passes refer to _Color0 and _Tex0, which the first round of the property loop declares.
std::string GenerateSource()
{
    std::string source = "Shader \"Benchmarks/Generated\" {\nProperties {\n";
    for (int i = 0; i < 200; ++i)
    {
        const std::string n = std::to_string(i);
        source += "    [HDR] _Color" + n + " (\"Colour " + n + "\", Color) = (1, 0.5, 0.25, 1)\n";
        source += "    _Range" + n + " (\"Range " + n + "\", Range(0, 10)) = 2.5\n";
        source += "    _Tex" + n + " (\"Texture " + n + "\", 2D) = \"white\" {}\n";
    }
    source += "}\nSubShader {\n    Tags { \"Queue\" = \"Transparent+1\" \"RenderType\" = \"Fade\" }\n";
    // The size is tested before each pass, so a pass is never cut short. The closing braces and
    // the Fallback line are added after the loop.
    for (int pass = 0; source.size() < kSourceBytes; ++pass)
    {
        source +=
            "    Pass {\n        Name \"pass" + std::to_string(pass) +
            "\"\n        Tags { \"LightMode\" = \"ForwardBase\" }\n"
            "        ZWrite [_ZWrite] ZTest LEqual Cull Back Blend SrcAlpha OneMinusSrcAlpha, One Zero\n"
            "        ColorMask RGB Offset -1, -1\n"
            "        Stencil { Ref [_Ref] Comp Equal Pass Replace }\n"
            "        Program \"vp\" { SubProgram \"gles3 \" {\n"
            "            Keywords { \"FOG_LINEAR\" \"SHADOWS_DEPTH\" }\n"
            "            Bind \"vertex\" Vertex Bind \"texcoord\" TexCoord0\n"
            "            Matrix 0 [orvel_MatrixVP] Vector 4 [_Color0] SetTexture 0 [_Tex0] 2D 0\n"
            "            \"" +
            ProgramCode(pass) + "\"\n        } }\n    }\n";
    }
    return source + "}\nFallback \"Diffuse\"\n}\n";
}

// Generated on the first call and kept, so both benchmarks work on the same bytes and their rates
// can be compared directly.
const std::string& Source()
{
    static const std::string source = GenerateSource();
    return source;
}

ShaderParseOptions Gles3()
{
    ShaderParseOptions options;
    options.renderer = 11;
    // The name is spelled exactly as in the SubProgram line of GenerateSource, trailing blank
    // included.
    options.glesApiNames = {"gles3 "};
    return options;
}

void BM_ShaderFullParse(benchmark::State& state)
{
    const std::string& source = Source();
    const ShaderParseOptions options = Gles3();
    for (auto _ : state)
    {
        // The messages and the tree are created anew in each iteration, so nothing piles up
        // between parses. Freeing them falls within the timed loop.
        ShaderErrors messages;
        auto shader = ParseShaderSource(source.data(), source.size(), options, messages);
        if (shader == nullptr)
        {
            // The loop is left at once, since a source that fails to parse once would fail on
            // every later iteration too.
            state.SkipWithError("the generated source does not parse");
            break;
        }
        benchmark::DoNotOptimize(shader.get());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * source.size()));
}
BENCHMARK(BM_ShaderFullParse);

// Runs the scanner over the source without building a tree. The gap between this rate and that of
// BM_ShaderFullParse shows what the parser adds on top of the scanning.
void BM_ShaderScanOnly(benchmark::State& state)
{
    const std::string& source = Source();
    for (auto _ : state)
    {
        // The allocator and the messages are declared before the scanner that is given them, so
        // they are destroyed after it.
        TokenStringAllocator strings;
        ShaderErrors messages;
        Scanner scanner(source.data(), source.size(), strings, messages);
        int tokens = 0;
        // The end token stops the loop and is not counted. Handing the count to DoNotOptimize
        // keeps the scan from being dropped as unused work.
        while (scanner.Next().kind != kTokenEnd)
            ++tokens;
        benchmark::DoNotOptimize(tokens);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * source.size()));
}
BENCHMARK(BM_ShaderScanOnly);
} // namespace
