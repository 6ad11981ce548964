/*
 * Feeds shader source text to ParseShaderSource and checks the returned tree, the reported
 * messages, or both. A null tree stands for a rejected source, and the ShaderErrors passed in
 * collects errors and warnings, which Messages flattens into a string for comparison. Small
 * sources cover grammar, failures, nesting depth, inherited state and sub-program choice, while
 * the golden test compares a dump of a whole tree with a stored file.
 */
#include "Runtime/Shaders/Vesperine/ShaderParser.h"

#include "Tests/Runtime/Shaders/Vesperine/ParseTreeDump.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

using namespace Vesperine;

namespace
{
// The API name keeps its trailing blank because the sources write their sub-program tags the same
// way.
ShaderParseOptions Gles3()
{
    ShaderParseOptions options;
    options.renderer = 11;
    options.glesApiNames = {"gles3 "};
    return options;
}

std::string Messages(const ShaderErrors& errors)
{
    std::string text;
    for (const ShaderErrorMessage& message : errors.GetMessages())
        text += (message.warning ? "W" : "E") + std::to_string(message.line) + ":" + message.message + ";";
    return text;
}

struct ParseCase
{
    const char* source;
    bool parses;
    const char* messages;
};

TEST(ShaderParser, AcceptedAndRejectedSources)
{
    const ParseCase cases[] = {
        {"Shader \"A\" { }", true, ""},
        {"\xEF\xBB\xBFShader \"A\" { }", true, ""},
        {"Shader \"A\" { Properties { } SubShader { Pass { } } }", true, ""},
        {"Shader \"A\" {\nSubShader { Pass { } }\nProperties { } }", false, "E3:Parse error: syntax error;"},
        {"Shader \"A\" {\nSubShader {\nTags { }\n} }", false, "E4:Parse error: syntax error;"},
        {"Shader \"A\" { SubShader { Pass { }\nTags { \"A\" = \"B\" } } }", false,
         "E2:Parse error: syntax error;"},
        {"Shader \"A\" { SubShader { Pass { }\nLOD 100 Pass { } } }", false, "E2:Parse error: syntax error;"},
        {"Shader \"A\" { SubShader { Pass { Offset 1 } } }", false, "E1:Parse error: syntax error;"},
        {"Shader \"A\" { SubShader { Pass {\nColorMask RGB A } } }", false, "E2:Parse error: syntax error;"},
        {"Shader \"A\" { SubShader { Pass { AlphaTest 0.5 } } }", false, "E1:Parse error: syntax error;"},
        {"Shader \"A\" {\n\nFallback Diffuse }", false, "E3:Parse error: syntax error;"},
        {"Shader \"A\" { Fallback \"B\", 2 Fallback Off CustomEditor \"E\" }", true, ""},
        {"Shader \"A\" { } Pass", false, "E1:Parse error: syntax error;"},
        {"Shader \"A\" {", false, "E1:Parse error: syntax error;"},
        {"", false, "E1:Parse error: syntax error;"},
        {"Shader \"A\" { SubShader { Pass { SetTexture [_A] { combine texture } ZWrite Off } } }", false,
         "E1:Parse error: syntax error;"},
        {"Shader \"A\" { SubShader { Program \"vp\" { } Pass { } } }", false,
         "E1:Parse error: syntax error;"},
        {"Shader \"A\" { SubShader { Pass { Lighting [_L] } } }", false, "E1:Parse error: syntax error;"},
        {"Shader \"A\" { Properties { _A (\"a\", Color) = (1, 2) } }", false,
         "E1:Parse error: syntax error;"},
        {"Shader \"A\" { Properties { Color (\"a\", Float) = 1 } }", false, "E1:Parse error: syntax error;"},
        {"Shader \"A\" {\n#line 12\nSubShader { Pass { ZWrite Sometimes } } }", false,
         "E12:Parse error: syntax error;"},
        {"Shader \"A\" {\n#line 12\n\n#warning old\n SubShader { Pass { } } }", true, "W13:old;"},
        {"Shader \"A\" { Properties { _T (\"t\", 2D) = \"\" {\nTexGen ObjectLinear } } }", true,
         "W2:Fixed function TexGen used; it doesn't do anything now;"},
        {"Shader \"A\" { Properties { _T (\"t\", 2D) = \"\" { Matrix [_M] } } }", true,
         "W1:Fixed function texture matrix '_M' used; they don't do anything now;"},
        {"Shader \"A\" { SubShader { Pass {\nProgram \"xp\" { SubProgram \"gles3 \" { \"c\" } } } } }", true,
         "E2:Shader program had errors;"},
        {"Shader \"A\" { SubShader { Pass { Program \"vp\" { }\nProgram \"vp\" { } } } }", true,
         "E2:Shader program of type 'vp' already exists;"},
        {"Shader \"A\" { SubShader { Pass { BindChannels {\nBind \"normal\", color } } } }", true,
         "E2:Invalid channel binding (1 to 1);"},
        {"Shader \"A\" { SubShader { Pass { BindChannels { Bind \"unknown\", vertex } } } }", true,
         "E1:Invalid channel binding (-1 to 0);"},
        {"Shader \"A\" { SubShader { Pass { Program \"vp\" { SubProgram \"gles3 \" {\nBind \"color\" "
         "texcoord1 } "
         "} } } }",
         true, "E2:Invalid channel binding (2 to 5);"},
        {"Shader \"A\" { SubShader { Pass { SetTexture [_A] { combine texture +- primary } } } }", true,
         "W1:Support for SetTexture combiner +- has been removed;"},
        {"Shader \"A\" { SubShader { Pass { SetTexture [_A] { combine texture * primary - constant } } } }",
         true, "W1:Support for SetTexture combiner *- has been removed;"},
        {"Shader \"A\" { SubShader { Pass { SetTexture [_A] { combine texture dot3rgba primary } } } }", true,
         "W1:Support for SetTexture combiner dot3rgba has been removed;"},
        {"Shader \"A\" { SubShader { Pass { SetTexture [_A] { Matrix [_M] } } } }", true,
         "W1:Fixed function texture matrix '_M' used; they don't do anything now;"},
        {"Shader \"A\" { SubShader { Pass { ZTest [_Z] ZWrite [_W] Cull [_C] Blend [_S] [_D] ColorMask [_M] "
         "} } }",
         true, ""},
        {"Shader \"A\" { SubShader { Pass { Stencil { Ref 300 Pass Zero Fail Invert } } } }", true, ""},
        {"Shader \"A\" { SubShader { Pass { Stencil { Ref 1 Comp Banana } } } }", false,
         "E1:Parse error: syntax error;"},
    };
    for (const ParseCase& c : cases)
    {
        ShaderErrors errors;
        const std::unique_ptr<ParserShader> shader =
            ParseShaderSource(c.source, std::strlen(c.source), Gles3(), errors);
        EXPECT_EQ(shader != nullptr, c.parses) << c.source;
        EXPECT_EQ(Messages(errors), c.messages) << c.source;
    }
}

TEST(ShaderParser, ScannerFailureIsAParseErrorAndTheProcessGoesOn)
{
    // The second source holds a complete shader before its open comment, so success depends on the
    // scanner reaching the end of the input. The third ends right after the number of its #line,
    // with no line break to finish the directive.
    const char* sources[] = {
        "Shader \"A\" { SubShader { Pass { } } /* never closed",
        "Shader \"A\" { } /*",
        "Shader \"A\" { SubShader { Pass { } } }\n#line 99",
    };
    const char* messages[] = {
        "E1:Parse error: Block comment not closed (EOF in comment);",
        "E1:Parse error: Block comment not closed (EOF in comment);",
        "E2:Parse error: EOF in #LINE directive;",
    };
    for (size_t i = 0; i < std::size(sources); ++i)
    {
        ShaderErrors errors;
        EXPECT_EQ(ParseShaderSource(sources[i], std::strlen(sources[i]), Gles3(), errors), nullptr)
            << sources[i];
        EXPECT_EQ(Messages(errors), messages[i]) << sources[i];
    }
    // The next parse starts afresh.
    ShaderErrors errors;
    const char* good = "Shader \"B\" { }";
    EXPECT_NE(ParseShaderSource(good, std::strlen(good), Gles3(), errors), nullptr);
    EXPECT_EQ(Messages(errors), "");
}

std::string NestedCategories(int depth)
{
    std::string source = "Shader \"A\" { ";
    for (int i = 0; i < depth; ++i)
        source += "Category { ZWrite Off ";
    source += "SubShader { Pass { } } ";
    for (int i = 0; i < depth; ++i)
        source += "} ";
    return source + "}";
}

TEST(ShaderParser, NestingBeyondTheStackLimitIsMemoryExhausted)
{
    // The middle two depths sit on either side of the limit. For an even limit L, depth L / 2 - 2
    // uses 2 * (L / 2 - 2) + 4 = L entries and is accepted, while one scope more needs L + 2 and
    // is refused.
    struct Case
    {
        int depth;
        bool parses;
    };
    // Two entries per scope: the subshader and pass take two more each.
    const Case cases[] = {
        {3000, true}, {kParserStackLimit / 2 - 2, true}, {kParserStackLimit / 2 - 1, false}, {20000, false}};
    for (const Case& c : cases)
    {
        const std::string source = NestedCategories(c.depth);
        ShaderErrors errors;
        const auto shader = ParseShaderSource(source.data(), source.size(), Gles3(), errors);
        EXPECT_EQ(shader != nullptr, c.parses) << c.depth;
        // Running out of parser stack has to come back as an ordinary message with a null tree, so
        // the caller can handle it like a syntax error.
        EXPECT_EQ(Messages(errors), c.parses ? "" : "E1:Parse error: memory exhausted;") << c.depth;
        if (shader != nullptr)
        {
            EXPECT_EQ(shader->subShaders.size(), 1u);
        }
    }
}

TEST(ShaderParser, ScopesPassTheirStateToLaterPassesOnly)
{
    // Statement order matters: the category's state covers its two subshaders, Cull Off stands
    // between the two passes of the first, and the third subshader lies outside as the one that
    // must see none of this.
    const char* source = "Shader \"A\" { Category { ZWrite Off Tags { \"Outer\" = \"1\" }\n"
                         "SubShader { Tags { \"Inner\" = \"2\" } Pass { Tags { \"Own\" = \"3\" } }\n"
                         "Cull Off Pass { Name \"second\" } }\n"
                         "SubShader { Pass { } } }\n"
                         "SubShader { Pass { } } }";
    ShaderErrors errors;
    const auto shader = ParseShaderSource(source, std::strlen(source), Gles3(), errors);
    ASSERT_NE(shader, nullptr) << Messages(errors);
    ASSERT_EQ(shader->subShaders.size(), 3u);
    // The cast is unchecked, so the indices must name an existing entry that was written as a Pass
    // block.
    auto pass = [&](size_t subShader, size_t index)
    { return static_cast<const ParserPass*>(shader->subShaders[subShader]->passes[index].get()); };
    const int outer = ShaderTagNameToID("Outer");
    const int inner = ShaderTagNameToID("Inner");
    const int own = ShaderTagNameToID("Own");
    // Tag values are stored as IDs just like the names, so both go through ShaderTagNameToID. The
    // first pass collects the tags of the scopes around it as well as its own.
    EXPECT_EQ(pass(0, 0)->state.tags, (ShaderTagMap{{outer, ShaderTagNameToID("1")},
                                                    {inner, ShaderTagNameToID("2")},
                                                    {own, ShaderTagNameToID("3")}}));
    EXPECT_EQ(pass(0, 1)->state.tags.count(own), 0u);
    EXPECT_EQ(shader->subShaders[0]->tags.count(inner), 1u);
    // Cull Off comes after the first pass, so that pass keeps the default 2 and the second gets 0.
    EXPECT_EQ(pass(0, 0)->state.cull.value, 2.0f);
    EXPECT_EQ(pass(0, 1)->state.cull.value, 0.0f);
    // Pass names are stored in upper case.
    EXPECT_EQ(pass(0, 1)->name, "SECOND");
    // ZWrite Off from the category still applies in its second subshader, while Cull Off ended
    // with the first. Outside the category ZWrite is back at its default of 1.
    EXPECT_EQ(pass(1, 0)->state.zWrite.value, 0.0f);
    EXPECT_EQ(pass(1, 0)->state.cull.value, 2.0f);
    EXPECT_EQ(pass(2, 0)->state.zWrite.value, 1.0f);
    EXPECT_EQ(shader->subShaders[2]->tags.count(outer), 0u);
}

TEST(ShaderParser, SubProgramsAreKeptForTheRendererLoadedFor)
{
    const char* source = "Shader \"A\" { SubShader { Pass { Program \"vp\" {\n"
                         "SubProgram \"gles \" { \"es2\" } SubProgram \"gles3 \" { \"es3\" }\n"
                         "SubProgram \"d3d11 \" { \"dx\" } SubProgram \"opengl \" { \"gl\" } } } } }";
    struct Case
    {
        int renderer;
        std::vector<std::string> apis;
        std::vector<std::string> kept;
    };
    // Renderers 11, 8 and 17 take the sub-programs whose tags are in the API list, so an empty
    // list leaves 11 with none. Renderers 2 and 0 find theirs with an empty list, and 16 keeps all
    // four. Expected code follows source order.
    const Case cases[] = {
        {11, {"gles3 "}, {"es3"}},
        {8, {"gles "}, {"es2"}},
        {17, {"gles3 ", "opengl "}, {"es3", "gl"}},
        {11, {}, {}},
        {2, {}, {"dx"}},
        {0, {}, {"gl"}},
        {16, {}, {"es2", "es3", "dx", "gl"}},
    };
    for (const Case& c : cases)
    {
        ShaderParseOptions options;
        options.renderer = c.renderer;
        options.glesApiNames = c.apis;
        ShaderErrors errors;
        const auto shader = ParseShaderSource(source, std::strlen(source), options, errors);
        ASSERT_NE(shader, nullptr) << Messages(errors);
        const auto& pass = static_cast<const ParserPass&>(*shader->subShaders[0]->passes[0]);
        std::vector<std::string> kept;
        // The vertex program must exist even when all its sub-programs were dropped; its list is
        // then empty.
        for (const auto& sub : pass.programs[kProgramStageVertex]->subPrograms)
            kept.push_back(sub->code);
        EXPECT_EQ(kept, c.kept) << c.renderer;
    }
}

// Binary mode keeps line endings as stored, so goldens are compared byte for byte. A file that
// cannot be opened gives an empty string and no error.
std::string ReadFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// The parameter is the base name of a pair of files in the Goldens folder: the .shader file is the
// input and the .tree file the expected dump.
class ShaderParserGolden : public testing::TestWithParam<const char*>
{
};

TEST_P(ShaderParserGolden, TreeMatchesGolden)
{
    const std::string base =
        std::string(ORVEL_TESTS_SOURCE_DIR) + "/Runtime/Shaders/Vesperine/Goldens/" + GetParam();
    const std::string source = ReadFile(base + ".shader");
    ASSERT_FALSE(source.empty()) << base;
    ShaderErrors errors;
    const auto shader = ParseShaderSource(source.data(), source.size(), Gles3(), errors);
    ASSERT_NE(shader, nullptr) << Messages(errors);
    // Messages are appended to the dump, so a new, lost or moved warning changes the result just
    // as a different tree does.
    std::string dump = DumpParseTree(*shader);
    for (const ShaderErrorMessage& message : errors.GetMessages())
        dump += std::string(message.warning ? "warning" : "error") + " line " + std::to_string(message.line) +
                ": " + message.message + "\n";
    // ORVEL_UPDATE_GOLDENS=1 writes the goldens anew, to be reviewed by diff.
    if (std::getenv("ORVEL_UPDATE_GOLDENS") != nullptr)
        std::ofstream(base + ".tree", std::ios::binary) << dump;
    // In an update run the stream above is a temporary, closed at the end of its statement, so the
    // file is complete before it is read back here. The comparison then checks the write and not
    // the parser.
    EXPECT_EQ(dump, ReadFile(base + ".tree"));
}

INSTANTIATE_TEST_SUITE_P(Sources, ShaderParserGolden, testing::Values("Modern", "Legacy"));
} // namespace
