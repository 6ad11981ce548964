#include "Tests/Runtime/Player/EngineRunTestSupport.h"

#include "Classes/ShellEngine.h"
#include "Platform/AppKitLinux/SystemVersion.h"
#include "Samples/Check/PixelCheck.h"
#include "Tests/Platform/AppKitLinux/SoftwareGL.h"
#include "Tools/OrvelPlayer/PlayerRun.h"

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

namespace
{
const std::string kShapesSources = std::string(ORVEL_TESTS_SOURCE_DIR) + "/../Samples/Shapes";

std::string ReadText(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// Every match of pattern in text becomes replacement; how many there were.
size_t ReplaceAll(std::string& text, const std::string& pattern, const std::string& replacement)
{
    const std::regex expression(pattern);
    const auto count =
        std::distance(std::sregex_iterator(text.begin(), text.end(), expression), std::sregex_iterator());
    text = std::regex_replace(text, expression, replacement);
    return size_t(count);
}

// A shader of the Shapes sample broken on its way to the player: in its source
// before the build (what the builder accepts), or in the source the built bundle
// stores (what it refuses), same length so every offset of the file holds. The
// builder compiles OpenGL ES programs where it has a context: a program that does
// not compile reaches the player from a build without one (no EGL driver found).
struct BrokenShader
{
    const char* what;
    const char* sourcePattern;
    const char* sourceReplacement;
    const char* storedPattern;
    const char* storedReplacement;
    bool buildWithoutGL = false;
};

const BrokenShader kBrokenShaders[] = {
    {"a syntax error", "", "", "Shader \"Shapes/Flat\" \\{\nProperties \\{",
     "Shader \"Shapes/Flat\" {\nProperties ("},
    {"a fragment program that does not compile", "= _Color;", "= _Colr;", "", "", true},
    {"a program index past the stored programs", "", "", "GpuProgramIndex [0-9]", "GpuProgramIndex 9"},
};

// The Shapes sample (a script draws two quads with two materials of its one
// shader, red and blue, over grey) played by the player in process at
// 640x360. With its shader broken, both quads draw with the built-in error
// shader's magenta instead of vanishing.
class ErrorShaderFallbackGL : public EngineRunTest
{
protected:
    void SetUp() override
    {
        EngineRunTest::SetUp();
        PinSoftwareGL();
        appkit::ComputeSystemVersionFlags();
    }

    void BuildShapes(const BrokenShader& broken)
    {
        std::string shader = ReadText(kShapesSources + "/Flat.shader");
        if (*broken.sourcePattern != '\0')
        {
            ASSERT_GT(ReplaceAll(shader, broken.sourcePattern, broken.sourceReplacement), 0u);
        }
        std::ofstream(m_Folder + "/Flat.shader") << shader;
        std::filesystem::copy_file(kShapesSources + "/Shapes.toml", m_Folder + "/Shapes.toml",
                                   std::filesystem::copy_options::overwrite_existing);
        const std::string command =
            std::string(broken.buildWithoutGL ? "__EGL_VENDOR_LIBRARY_FILENAMES=/none " : "") + "'" +
            ORVEL_BUILD_TOOL + "' '" + m_Folder + "/Shapes.toml' '" + m_Bundle + "' --assembly-dir '" +
            ORVEL_SCRIPT_LIBRARY_DIR + "' >/dev/null";
        ASSERT_EQ(std::system(command.c_str()), 0);
        if (*broken.storedPattern != '\0')
        {
            ASSERT_GT(PatchStoredShader(broken.storedPattern, broken.storedReplacement), 0u);
        }
    }

    size_t PatchStoredShader(const std::string& pattern, const std::string& replacement)
    {
        for (const auto& entry : std::filesystem::recursive_directory_iterator(m_Bundle + "/Data"))
        {
            if (!entry.is_regular_file())
                continue;
            std::string bytes = ReadText(entry.path().string());
            if (bytes.find("Shader \"Shapes/Flat\"") == std::string::npos)
                continue;
            const size_t size = bytes.size();
            const size_t count = ReplaceAll(bytes, pattern, replacement);
            EXPECT_EQ(bytes.size(), size);
            std::ofstream(entry.path(), std::ios::binary | std::ios::trunc) << bytes;
            return count;
        }
        return 0;
    }

    // Plays 10 frames on the API, frame 10 written as a PNG file; answers the player's log.
    std::string Play(const char* api, PlayerSummary& summary)
    {
        PlayerOptions options;
        options.bundleFolder = m_Bundle;
        options.headless = true;
        options.frames = 10;
        options.width = 640;
        options.height = 360;
        options.gfxAPI = api;
        options.pngDir = m_Folder + "/png";
        options.pngFrames = {10};
        options.logFile = m_Folder + "/log.txt";
        char name[] = "orvel-player";
        char* argv[] = {name, nullptr};
        SetShellEngine(EngineEntryPointsTable());
        EXPECT_EQ(RunPlayer(options, 1, argv, summary), kPlayerExitClean);
        EXPECT_EQ(summary.objectsLeft, 0u);
        return ReadText(options.logFile);
    }

    // Both quads in the error shader's magenta on the grey background.
    void ExpectMagentaQuads(const std::string& log)
    {
        std::vector<PixelExpectation> pixels;
        for (const char* text : {"320,40=51,51,51", "160,180=255,0,255", "480,180=255,0,255"})
        {
            pixels.emplace_back();
            ASSERT_TRUE(ParsePixelExpectation(text, pixels.back()));
        }
        std::vector<std::string> failures;
        EXPECT_TRUE(CheckPixels(m_Folder + "/png/frame-00010.png", pixels, 2, failures))
            << testing::PrintToString(failures) << log;
    }
};

TEST_F(ErrorShaderFallbackGL, ABrokenShaderDrawsItsObjectsWithTheErrorShader)
{
    for (const BrokenShader& broken : kBrokenShaders)
    {
        SCOPED_TRACE(broken.what);
        std::filesystem::remove_all(m_Bundle);
        std::filesystem::remove_all(m_Folder + "/png");
        BuildShapes(broken);
        PlayerSummary summary;
        const std::string log = Play("gles", summary);
        ExpectMagentaQuads(log);
        EXPECT_EQ(log.find("only 0 valid passes"), std::string::npos) << log;
        EXPECT_EQ(log.find("Shader ''"), std::string::npos) << "messages name the shader asset\n" << log;
    }
}

TEST_F(ErrorShaderFallbackGL, AParseErrorNamesTheShaderAsset)
{
    BuildShapes(kBrokenShaders[0]);
    PlayerSummary summary;
    const std::string log = Play("gles", summary);
    EXPECT_NE(log.find("Shader 'Shapes/Flat': "), std::string::npos) << log;
    EXPECT_NE(log.find("Unsupported: 'Shapes/Flat' - Setting to default shader."), std::string::npos) << log;
}

// A shader with no program for the Metal device draws with the error
// shader's Metal programs.
TEST_F(ErrorShaderFallbackGL, AShaderWithoutMetalProgramsDrawsWithTheErrorShaderOnMetal)
{
    const BrokenShader noMetal{"no Metal program", "SubProgram \"metal \" \\{[\\s\\S]*?\n\" \\}", "", "", ""};
    BuildShapes(noMetal);
    PlayerSummary summary;
    const std::string log = Play("metal", summary);
    ASSERT_TRUE(summary.metal);
    EXPECT_GE(summary.metalDraws, 2u * 10u) << "two quads a frame\n" << log;
    EXPECT_EQ(log.find("only 0 valid passes"), std::string::npos) << log;
}
} // namespace
