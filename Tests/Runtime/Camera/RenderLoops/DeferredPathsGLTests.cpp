#include "Tests/Runtime/Player/EngineRunTestSupport.h"

#include "Classes/ShellEngine.h"
#include "Platform/AppKitLinux/SystemVersion.h"
#include "Platform/Calvex/Runtime.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Graphics/DeviceSupport/GraphicsCaps.h"
#include "Samples/Check/LitCheck.h"
#include "Samples/Check/LitScene.h"
#include "Samples/Check/PixelCheck.h"
#include "Scripts/Analytics/AnalyticsAssembly.h"
#include "Scripts/EngineAPI/EngineAPI.h"
#include "Tests/Platform/AppKitLinux/SoftwareGL.h"
#include "Tests/Runtime/Camera/DeferredCapsOverride.h"
#include "Tools/OrvelPlayer/PlayerRun.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

namespace
{
const std::string kLitSources = std::string(ORVEL_TESTS_SOURCE_DIR) + "/../Samples/Lit";

std::string ReadText(const std::string& path)
{
    std::ifstream file(path);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

std::string Replaced(std::string text, const std::string& from, const std::string& to)
{
    const size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

// The override, installed once the engine's graphics are up (the device has
// finalised its capabilities) and before the scene's shaders load.
std::unique_ptr<DeferredTesting::ScopedDeferredCaps>& Override()
{
    static std::unique_ptr<DeferredTesting::ScopedDeferredCaps> s_Override;
    return s_Override;
}
void InstallOverride()
{
    Override() = std::make_unique<DeferredTesting::ScopedDeferredCaps>();
}

struct PathCase
{
    int32_t path;
    bool hdr;
    bool overridden;
};

// The Lit sample's scene played in process by the player on the OpenGL ES
// device of Mesa's software rasteriser, its camera on each rendering path,
// LDR and HDR, and frame 3 compared with the colours the sample's checker
// works out (the forward values within the measured bounds of the path).
// The manifest has no [graphics] table: the paths light with the built-in
// shaders every build's graphics settings name by default.
class DeferredPathsGL : public EngineRunTest
{
protected:
    void SetUp() override
    {
        EngineRunTest::SetUp();
        PinSoftwareGL();
        appkit::ComputeSystemVersionFlags();
        const calvex::AssemblyEntry assemblies[] = {GetEngineAPIAssemblyEntry(),
                                                    OrvelEngine::Analytics::GetAnalyticsAssemblyEntry()};
        calvex::SetAssemblyTable(assemblies, 2);
    }
    void TearDown() override
    {
        GetCallbackRegistry().initializedEngineGraphics.Unregister(&InstallOverride);
        Override().reset();
        EngineRunTest::TearDown();
        calvex::SetAssemblyTable(nullptr, 0);
    }

    // A bundle of the scene on the path, its manifest beside it.
    std::string BuildVariant(const PathCase& c)
    {
        const std::string folder = m_Folder + "/path" + std::to_string(c.path) + (c.hdr ? "hdr" : "ldr");
        std::filesystem::create_directories(folder);
        std::filesystem::copy_file(kLitSources + "/Lit.shader", folder + "/Lit.shader");
        std::filesystem::copy_file(std::string(ORVEL_LIT_ASSETS) + "/lit-quad.gltf",
                                   folder + "/lit-quad.gltf");
        std::string manifest = ReadText(kLitSources + "/Lit.toml");
        manifest = Replaced(manifest, "m_RenderingPath = 1,",
                            "m_RenderingPath = " + std::to_string(c.path) +
                                ", m_HDR = " + (c.hdr ? "true" : "false") + ",");
        std::ofstream(folder + "/Lit.toml") << manifest;
        const std::string command = std::string("'") + ORVEL_BUILD_TOOL + "' '" + folder + "/Lit.toml' '" +
                                    folder + "/Bundle' >/dev/null";
        EXPECT_EQ(std::system(command.c_str()), 0) << manifest;
        return folder;
    }

    // Plays frames 1 to 3 of the bundle at the GL ES level into folder/png;
    // answers the device log.
    std::string Play(const std::string& folder, int32_t level, bool overridden)
    {
        if (overridden)
            GetCallbackRegistry().initializedEngineGraphics.Register(&InstallOverride);
        PlayerOptions options;
        options.bundleFolder = folder + "/Bundle";
        options.headless = true;
        options.frames = 3;
        options.width = 256;
        options.height = 256;
        options.gfxAPI = "gles";
        options.glesAPI = level;
        options.pngDir = folder + "/png";
        options.pngFrames = {1, 3};
        options.logFile = folder + "/log.txt";
        options.gfxLogFile = folder + "/gfx.txt";
        PlayerSummary summary;
        char name[] = "orvel-player";
        char* argv[] = {name, nullptr};
        SetShellEngine(EngineEntryPointsTable());
        EXPECT_EQ(RunPlayer(options, 1, argv, summary), kPlayerExitClean);
        GetCallbackRegistry().initializedEngineGraphics.Unregister(&InstallOverride);
        Override().reset();
        EXPECT_EQ(summary.logErrors, 0u) << ReadText(options.logFile);
        EXPECT_EQ(summary.objectsLeft, 0u);
        return ReadText(options.gfxLogFile);
    }
};

TEST_F(DeferredPathsGL, EachPathGivesTheForwardColoursWithinItsBound)
{
    struct LevelCase
    {
        int32_t level;
        PathCase path;
    };
    // Deferred shading needs four targets written at once, which our GL ES 2
    // programs do not do: at GL ES 2 the path draws every item forward.
    const LevelCase cases[] = {
        {3, {1, false, false}}, {3, {1, true, false}},  {3, {2, false, false}}, {3, {2, true, false}},
        {3, {3, false, true}},  {3, {3, true, true}},   {3, {3, false, false}}, {2, {1, false, false}},
        {2, {1, true, false}},  {2, {2, false, false}}, {2, {2, true, false}},
    };
    for (const LevelCase& c : cases)
    {
        SCOPED_TRACE("GL ES " + std::to_string(c.level) + ", path " + std::to_string(c.path.path) +
                     (c.path.hdr ? " HDR" : " LDR") + (c.path.overridden ? ", overridden" : ""));
        const std::string folder = BuildVariant(c.path);
        const std::string gfx = Play(folder, c.level, c.path.overridden);
        // The path that drew, by the device calls: the G-buffer's four targets
        // at once, or the light pre-pass's light buffer cleared to no light.
        const bool deferred = gfx.find("\nSetRenderTargets 4 ") != std::string::npos;
        const bool prePass =
            gfx.find(c.path.hdr ? "\nClear 1 0 0 0 0 1 0\n" : "\nClear 1 1 1 1 1 1 0\n") != std::string::npos;
        EXPECT_EQ(deferred, c.path.path == 3 && c.path.overridden);
        EXPECT_EQ(prePass, c.path.path == 2);
        LitScene scene;
        std::string error;
        ASSERT_TRUE(ReadLitScene(folder + "/Lit.toml", scene, error)) << error;
        LitFrame frame;
        frame.width = 256;
        frame.height = 256;
        // The attenuation ramp is R16 where GL ES 3 offers it, Alpha8 at GL ES 2.
        frame.attenuationFormat = c.level == 3 ? 9 : 1;
        // The first frame too: no value a path needs may come from an earlier frame.
        for (const char* name : {"frame-00001.png", "frame-00003.png"})
        {
            SCOPED_TRACE(name);
            RgbImage image;
            ASSERT_TRUE(ReadRgbImage(folder + "/png/" + name, image, error)) << error;
            std::vector<std::string> report;
            const bool close = CheckLitFrame(scene, frame, image, report);
            std::string lines;
            for (const std::string& line : report)
                lines += line + "\n";
            EXPECT_TRUE(close) << lines;
            std::printf("%s", lines.c_str());
        }
        std::filesystem::remove_all(folder);
    }
}
} // namespace
