#include "Tests/Runtime/Player/EngineRunTestSupport.h"

#include "Classes/ShellEngine.h"
#include "Platform/AppKitLinux/SystemVersion.h"
#include "Platform/Calvex/Runtime.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Graphics/DeviceSupport/GraphicsCaps.h"
#include "Runtime/Lighting/ShadowMapJob.h"
#include "Samples/Check/PixelCheck.h"
#include "Scripts/Analytics/AnalyticsAssembly.h"
#include "Scripts/EngineAPI/EngineAPI.h"
#include "Tests/Platform/AppKitLinux/SoftwareGL.h"
#include "Tests/Runtime/Camera/DeferredCapsOverride.h"
#include "Tools/OrvelPlayer/PlayerRun.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <utility>

namespace
{
std::string ReadText(const std::string& path)
{
    std::ifstream file(path);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// A camera at the origin looking along +z at a wall of "Legacy Shaders/Diffuse"
// 10 units away, a smaller quad of the same shader 3 units in front of it,
// and the sun behind the camera turned 35 degrees about y, so the quad's
// shadow falls on the wall right of the quad as the camera sees it. Shadows
// to 30, the sun's hard unless the light has none; the screen-space mask
// collects them when asked.
// The light: the sun (or the sun with soft shadows through two stable
// cascades), a point light left of the camera (its shadows soft, or hard),
// a spot light at
// the camera looking along +z with a 30 degree cone, or a spot light 5 units
// left of the camera looking at the wall's shadowed pixel with a 60 degree
// cone, three times as bright (the lit pixel is near the cone's edge), its
// shadows hard or soft.
enum class Lamp
{
    kSun,
    kSoftSun,
    kPoint,
    kHardPoint,
    kSpot,
    kSpotAside,
    kSoftSpotAside,
};

std::string LightObject(Lamp lamp, bool shadows)
{
    const bool soft = lamp == Lamp::kSoftSun || lamp == Lamp::kPoint || lamp == Lamp::kSoftSpotAside;
    const std::string type = !shadows ? "0" : soft ? "2" : "1";
    switch (lamp)
    {
    case Lamp::kSun:
    case Lamp::kSoftSun:
        return R"(rotation = [0.0, 0.3007058, 0.0, 0.953717]
components = [{ type = "Light", fields = { m_Type = 1, m_Intensity = 1.0, m_Shadows = { m_Type = )" +
               type + R"(, m_Strength = 1.0 } } }])";
    case Lamp::kPoint:
    case Lamp::kHardPoint:
        return R"(position = [-3.0, 0.0, 3.0]
components = [{ type = "Light", fields = { m_Type = 2, m_Intensity = 1.0, m_Range = 30.0, m_RenderMode = 1, m_Shadows = { m_Type = )" +
               type + R"(, m_Strength = 1.0 } } }])";
    case Lamp::kSpotAside:
    case Lamp::kSoftSpotAside:
        return R"(position = [-5.0, 0.0, 0.0]
rotation = [0.0, 0.3100911, 0.0, 0.9507068]
components = [{ type = "Light", fields = { m_Type = 0, m_Intensity = 3.0, m_Range = 30.0, m_SpotAngle = 60.0, m_RenderMode = 1, m_Shadows = { m_Type = )" +
               type + R"(, m_Strength = 1.0 } } }])";
    case Lamp::kSpot:
        return R"(components = [{ type = "Light", fields = { m_Type = 0, m_Intensity = 1.0, m_Range = 30.0, m_SpotAngle = 30.0, m_RenderMode = 1, m_Shadows = { m_Type = )" +
               type + R"(, m_Strength = 1.0 } } }])";
    }
    return "";
}

// The shaders of the wall and of the quad: "Legacy Shaders/Diffuse", or the
// Lit sample's "Lit/Flat", which has a deferred pass (Diffuse draws forward
// on deferred cameras) but casts no shadow.
struct Shaders
{
    std::string wall = "Legacy Shaders/Diffuse";
    std::string quad = "Legacy Shaders/Diffuse";
};
std::string ShadowsManifest(Lamp lamp, bool shadows, bool screenSpace, int32_t path, const Shaders& shaders)
{
    return std::string(R"([bundle]
identifier = "com.orvel.tests.shadows"
version = "1.0"
build = "1"

[player]
companyName = "Orvel"
productName = "Shadows"
m_ActiveColorSpace = 0

[graphics]
screenSpaceShadows = )") +
           (screenSpace ? "true" : "false") + R"(

[quality]
m_CurrentQuality = 0
m_QualitySettings = [{ name = "Shadows", pixelLightCount = 2, shadows = 2, shadowDistance = 30.0, )" +
           (lamp == Lamp::kSoftSun ? "shadowCascades = 2, shadowProjection = 1" : "shadowCascades = 1") +
           R"( }]

[[meshes]]
name = "Quad"
source = "lit-quad.gltf"

[[shaders]]
source = "Lit.shader"

[[materials]]
name = "Grey"
shader = ")" +
           shaders.wall + R"("
colors = { _Color = [0.8, 0.8, 0.8, 1.0] }

[[materials]]
name = "Caster"
shader = ")" +
           shaders.quad + R"("
colors = { _Color = [0.8, 0.8, 0.8, 1.0] }

[[scenes]]
path = "Assets/Scenes/Shadows.scene"
renderSettings = { m_Fog = false, m_AmbientMode = 3, m_AmbientIntensity = 1.0, m_AmbientSkyColor = { r = 0.1, g = 0.1, b = 0.1, a = 1.0 } }

[[scenes.objects]]
name = "Camera"
components = [{ type = "Camera", fields = { "field of view" = 60.0, "near clip plane" = 0.3, "far clip plane" = 100.0, m_RenderingPath = )" +
           std::to_string(path) +
           R"(, m_ClearFlags = 2, m_BackGroundColor = { r = 0.0, g = 0.0, b = 0.0, a = 1.0 } } }]

[[scenes.objects]]
name = "Lamp"
)" + LightObject(lamp, shadows) +
           R"(

[[scenes.objects]]
name = "Wall"
position = [0.0, 0.0, 10.0]
scale = [12.0, 12.0, 1.0]
components = [{ type = "MeshFilter", fields = { m_Mesh = "Quad" } }, { type = "MeshRenderer", fields = { m_Materials = ["Grey"] } }]

[[scenes.objects]]
name = "Caster"
position = [0.0, 0.0, 7.0]
scale = [2.0, 2.0, 1.0]
components = [{ type = "MeshFilter", fields = { m_Mesh = "Quad" } }, { type = "MeshRenderer", fields = { m_Materials = ["Caster"] } }]
)";
}

// Whether the device of the last run draws shadows: depth textures it
// compares (at GL ES 2 only with GL_EXT_shadow_samplers).
bool& DeviceShadows()
{
    static bool s_Shadows = false;
    return s_Shadows;
}
void NoteDeviceShadows()
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    DeviceShadows() = caps.hasRenderTextures && caps.hasDepthTextures && caps.hasShadowCompare;
}

// Deferred shading on a device that does not offer it: the override, once
// the engine's graphics are up and before the scene's shaders load.
std::unique_ptr<DeferredTesting::ScopedDeferredCaps>& Override()
{
    static std::unique_ptr<DeferredTesting::ScopedDeferredCaps> s_Override;
    return s_Override;
}
void InstallOverride()
{
    Override() = std::make_unique<DeferredTesting::ScopedDeferredCaps>();
}

// A device with no format a point light's cube map of distances can be
// rendered into: either no cube render targets at all, or none of the float
// colour formats. Set once the device has finalised its capabilities, put
// back after the run.
enum class CubeFormats
{
    kAsDevice,
    kNoRenderToCube,
    kNoFloatFormat,
};
CubeFormats& RunCubeFormats()
{
    static CubeFormats s_Formats = CubeFormats::kAsDevice;
    return s_Formats;
}
constexpr int32_t kDistanceFormats[] = {kShadowMapFormatRFloat, kShadowMapFormatRGFloat,
                                        kShadowMapFormatRHalf};
struct SavedCubeCaps
{
    bool renderToCube = false;
    bool formats[std::size(kDistanceFormats)] = {};
};
SavedCubeCaps& SavedCaps()
{
    static SavedCubeCaps s_Caps;
    return s_Caps;
}
void RemoveCubeFormats()
{
    GraphicsCaps& caps = GetGraphicsCaps();
    SavedCaps().renderToCube = caps.hasRenderToCubemap;
    for (size_t i = 0; i < std::size(kDistanceFormats); ++i)
        SavedCaps().formats[i] = caps.supportsRenderTextureFormat[kDistanceFormats[i]];
    if (RunCubeFormats() == CubeFormats::kNoRenderToCube)
        caps.hasRenderToCubemap = false;
    else
        for (const int32_t format : kDistanceFormats)
            caps.supportsRenderTextureFormat[format] = false;
}
void RestoreCubeFormats()
{
    GraphicsCaps& caps = GetGraphicsCaps();
    caps.hasRenderToCubemap = SavedCaps().renderToCube;
    for (size_t i = 0; i < std::size(kDistanceFormats); ++i)
        caps.supportsRenderTextureFormat[kDistanceFormats[i]] = SavedCaps().formats[i];
}

class ShadowsGL : public EngineRunTest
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
        EngineRunTest::TearDown();
        calvex::SetAssemblyTable(nullptr, 0);
    }

    int m_Runs = 0;
    Shaders m_Shaders;
    std::string m_GfxLog; // the device log of the last run

    // Frame 3 of the scene at the GL ES level.
    RgbImage Play(Lamp lamp, bool shadows, bool screenSpace, int32_t level, int32_t path)
    {
        const std::string folder = m_Folder + "/run" + std::to_string(++m_Runs);
        std::filesystem::create_directories(folder);
        for (const char* file : {"/lit-quad.gltf", "/Lit.shader"})
            std::filesystem::copy_file(std::string(ORVEL_LIT_ASSETS) + file, folder + file);
        std::ofstream(folder + "/Shadows.toml")
            << ShadowsManifest(lamp, shadows, screenSpace, path, m_Shaders);
        const std::string command = std::string("'") + ORVEL_BUILD_TOOL + "' '" + folder +
                                    "/Shadows.toml' '" + folder + "/Bundle' >/dev/null";
        EXPECT_EQ(std::system(command.c_str()), 0);
        PlayerOptions options;
        options.bundleFolder = folder + "/Bundle";
        options.headless = true;
        options.frames = 3;
        options.width = 256;
        options.height = 256;
        options.gfxAPI = "gles";
        options.glesAPI = level;
        options.pngDir = folder + "/png";
        options.pngFrames = {3};
        options.logFile = folder + "/log.txt";
        options.gfxLogFile = folder + "/gfx.txt";
        PlayerSummary summary;
        char name[] = "orvel-player";
        char* argv[] = {name, nullptr};
        SetShellEngine(EngineEntryPointsTable());
        GetCallbackRegistry().initializedEngineGraphics.Register(&NoteDeviceShadows);
        if (path == 3)
            GetCallbackRegistry().initializedEngineGraphics.Register(&InstallOverride);
        const bool removeCubes = RunCubeFormats() != CubeFormats::kAsDevice;
        if (removeCubes)
            GetCallbackRegistry().initializedEngineGraphics.Register(&RemoveCubeFormats);
        EXPECT_EQ(RunPlayer(options, 1, argv, summary), kPlayerExitClean);
        GetCallbackRegistry().initializedEngineGraphics.Unregister(&NoteDeviceShadows);
        GetCallbackRegistry().initializedEngineGraphics.Unregister(&InstallOverride);
        GetCallbackRegistry().initializedEngineGraphics.Unregister(&RemoveCubeFormats);
        if (removeCubes)
            RestoreCubeFormats();
        Override().reset();
        EXPECT_EQ(summary.logErrors, 0u) << ReadText(options.logFile);
        EXPECT_EQ(summary.objectsLeft, 0u);
        // The path that drew: deferred shading writes its G-buffer's four targets at once.
        m_GfxLog = ReadText(options.gfxLogFile);
        EXPECT_EQ(m_GfxLog.find("\nSetRenderTargets 4 ") != std::string::npos, path == 3);
        RgbImage image;
        std::string error;
        EXPECT_TRUE(ReadRgbImage(folder + "/png/frame-00003.png", image, error)) << error;
        return image;
    }
};

int Luma(const RgbImage& image, uint32_t x, uint32_t y)
{
    if (image.rgb.empty())
        return -1;
    const uint8_t* p = image.At(x, y);
    return (int(p[0]) + int(p[1]) + int(p[2])) / 3;
}

// The wall right of the quad is in the quad's shadow: only the ambient
// light is left there, while the wall left of the quad is lit as without
// shadows. The sun sampled directly and through the screen-space mask and a
// point light's soft cube on the forward path, the sun through the mask on
// the light pre-pass and (GL ES 3) deferred shading, a spot light's depth map
// on all three paths and, deferred, its soft shadows, a point light's cube
// and the sun's two stable soft cascades through the mask (deferred: the wall
// of the Lit sample's shader, which has a deferred pass), at both levels; a device that cannot compare depths
// draws no shadow at all.
TEST_F(ShadowsGL, TheQuadShadowsTheWallBesideItAndTheLitWallKeepsItsColour)
{
    // Wall pixels at view height: x = 2.3 and -2.3 at depth 10.
    constexpr uint32_t kShadowedX = 179, kLitX = 77, kRow = 128;
    // A deferred receiver: the wall of a shader with a deferred pass, the quad still casting.
    const Shaders kDeferredWall = {"Lit/Flat", "Legacy Shaders/Diffuse"};
    const struct
    {
        const char* what;
        Lamp lamp;
        bool screenSpace;
        int32_t path; // 1 forward, 2 light pre-pass, 3 deferred shading (GL ES 3 only)
        Shaders shaders = {};
    } cases[] = {{"sun, direct", Lamp::kSun, false, 1},
                 {"sun, screen space", Lamp::kSun, true, 1},
                 {"point, soft", Lamp::kPoint, false, 1},
                 {"sun, screen space, pre-pass", Lamp::kSun, true, 2},
                 {"sun, screen space, deferred", Lamp::kSun, true, 3},
                 {"sun, 2 stable soft cascades, deferred", Lamp::kSoftSun, true, 3, kDeferredWall},
                 {"spot", Lamp::kSpotAside, false, 1},
                 {"spot, pre-pass", Lamp::kSpotAside, false, 2},
                 {"spot, deferred", Lamp::kSpotAside, false, 3, kDeferredWall},
                 {"spot, soft, deferred", Lamp::kSoftSpotAside, false, 3, kDeferredWall},
                 {"point, deferred", Lamp::kPoint, false, 3, kDeferredWall}};
    for (const int32_t level : {3, 2})
        for (const auto& c : cases)
        {
            if (c.path == 3 && level == 2)
                continue; // deferred shading writes four targets at once, which our GL ES 2 programs do not
            SCOPED_TRACE("GL ES " + std::to_string(level) + ", " + c.what);
            m_Shaders = c.shaders;
            const RgbImage lit = Play(c.lamp, false, c.screenSpace, level, c.path);
            const RgbImage shadowed = Play(c.lamp, true, c.screenSpace, level, c.path);
            const int litSide = Luma(lit, kLitX, kRow), shadowSide = Luma(lit, kShadowedX, kRow);
            EXPECT_GT(litSide, 60);
            EXPECT_GT(shadowSide, 60);
            EXPECT_NEAR(Luma(shadowed, kLitX, kRow), litSide, 2) << "the lit side keeps its colour";
            std::printf("GL ES %d, %s: the device %s shadows\n", level, c.what,
                        DeviceShadows() ? "draws" : "draws no");
            if (DeviceShadows())
                EXPECT_LT(Luma(shadowed, kShadowedX, kRow), shadowSide / 2)
                    << "only ambient light in the shadow";
            else
                EXPECT_NEAR(Luma(shadowed, kShadowedX, kRow), shadowSide, 2)
                    << "no shadow without depth compares";
            EXPECT_TRUE(DeviceShadows() || level == 2) << "GL ES 3 devices compare depths";
        }
}

// A spot light lights only inside its cone, forward, on the light pre-pass
// and (GL ES 3, the Lit sample's shader) in deferred shading: the quad on its axis is lit through the
// cookie's middle (lit as a point light, the projected light space would leave it dark), while on the wall 27
// degrees off the axis (beyond the 15 degree half-angle) only the ambient light is left.
TEST_F(ShadowsGL, ASpotLightLightsOnlyItsCone)
{
    // The quad's centre; a wall pixel at view height, x = -5 at depth 10.
    constexpr uint32_t kInsideX = 128, kOutsideX = 17, kRow = 128;
    for (const int32_t level : {3, 2})
        for (const int32_t path : {1, 2, 3}) // forward, light pre-pass, deferred shading
        {
            if (path == 3 && level == 2)
                continue;
            SCOPED_TRACE("GL ES " + std::to_string(level) + ", path " + std::to_string(path));
            const char* shader = path == 3 ? "Lit/Flat" : "Legacy Shaders/Diffuse";
            m_Shaders = {shader, shader};
            const RgbImage image = Play(Lamp::kSpot, false, false, level, path);
            EXPECT_GT(Luma(image, kInsideX, kRow), 60);
            EXPECT_LT(Luma(image, kOutsideX, kRow), 35) << "only ambient light outside the cone";
        }
}
// A pixel strictly between full shadow and the unshadowed frame's light there.
bool Penumbral(int luma, int shadowed, int lit)
{
    constexpr int kMargin = 4;
    return luma > shadowed + kMargin && luma < lit - kMargin;
}

// The wall pixels in part shadow along the row and the column through the
// shadowed pixel, where they meet the shadow's right, top and bottom edges
// (the quad hides its left one): `shadowed` is the luma in full shadow.
int PenumbralPixels(const RgbImage& image, const RgbImage& unshadowed, int shadowed)
{
    constexpr uint32_t kColumn = 179, kRow = 128, kRightOfQuad = 165;
    int count = 0;
    for (uint32_t x = kRightOfQuad; x < image.width; ++x)
        count += Penumbral(Luma(image, x, kRow), shadowed, Luma(unshadowed, x, kRow)) ? 1 : 0;
    for (uint32_t y = 0; y < image.height; ++y)
        count += Penumbral(Luma(image, kColumn, y), shadowed, Luma(unshadowed, kColumn, y)) ? 1 : 0;
    return count;
}

// Short runs (at most three pixels) of full shadow between lit pixels along
// the same row and column: a receiver that shadows itself in a few texels
// of the map, where no caster lies between it and the light.
int ShadowSpecks(const RgbImage& image, const RgbImage& unshadowed, int shadowed)
{
    constexpr uint32_t kColumn = 179, kRow = 128, kRightOfQuad = 165;
    constexpr int kMargin = 4, kLongest = 3;
    const auto specks = [&](uint32_t count, auto at)
    {
        int found = 0, run = 0;
        bool litBefore = false;
        for (uint32_t i = 0; i < count; ++i)
        {
            const auto [x, y] = at(i);
            const int luma = Luma(image, x, y);
            if (luma <= shadowed + kMargin)
                ++run;
            else if (luma >= Luma(unshadowed, x, y) - kMargin)
            {
                found += litBefore && run > 0 && run <= kLongest ? 1 : 0;
                litBefore = true;
                run = 0;
            }
            else
            {
                litBefore = false;
                run = 0;
            }
        }
        return found;
    };
    return specks(image.width - kRightOfQuad,
                  [&](uint32_t i) {
                      return std::pair{kRightOfQuad + i, kRow};
                  }) +
           specks(image.height,
                  [&](uint32_t i) {
                      return std::pair{kColumn, i};
                  });
}

// A point light's soft shadow blends its edges on every path (forward, the
// light pre-pass and, at GL ES 3 with the Lit sample's wall, deferred
// shading), where its hard shadow steps from shadow to light from one pixel
// to the next; in the middle of the shadow and on the lit wall left of the
// quad both are the same. Only the quad's shadow edges blend: the wall,
// which casts too, shadows no speck of itself where the light grazes it
// (hard), nor blends bands of itself (soft), although the map's 32-texel
// faces hold its distance a texel apart. GL ES 2 devices that compare no
// depths draw none.
TEST_F(ShadowsGL, ASoftPointShadowBlendsItsEdgesOnEveryPath)
{
    constexpr uint32_t kShadowedX = 179, kLitX = 77, kRow = 128;
    for (const int32_t level : {3, 2})
        for (const int32_t path : {1, 2, 3})
        {
            if (path == 3 && level == 2)
                continue;
            SCOPED_TRACE("GL ES " + std::to_string(level) + ", path " + std::to_string(path));
            m_Shaders = path == 3 ? Shaders{"Lit/Flat", "Legacy Shaders/Diffuse"} : Shaders{};
            const RgbImage unshadowed = Play(Lamp::kPoint, false, false, level, path);
            const RgbImage hard = Play(Lamp::kHardPoint, true, false, level, path);
            const RgbImage soft = Play(Lamp::kPoint, true, false, level, path);
            ASSERT_FALSE(hard.rgb.empty() || soft.rgb.empty() || unshadowed.rgb.empty());
            if (!DeviceShadows())
            {
                EXPECT_EQ(soft.rgb, unshadowed.rgb) << "no shadow without depth compares";
                continue;
            }
            const int shadowed = Luma(hard, kShadowedX, kRow);
            ASSERT_LT(shadowed, Luma(unshadowed, kShadowedX, kRow) / 2);
            EXPECT_NEAR(Luma(soft, kShadowedX, kRow), shadowed, 2);
            EXPECT_NEAR(Luma(soft, kLitX, kRow), Luma(hard, kLitX, kRow), 2);
            const int hardEdge = PenumbralPixels(hard, unshadowed, shadowed);
            const int softEdge = PenumbralPixels(soft, unshadowed, shadowed);
            std::printf("GL ES %d, path %d: %d pixels in part shadow hard, %d soft\n", level, path, hardEdge,
                        softEdge);
            EXPECT_EQ(hardEdge, 0);
            EXPECT_GE(softEdge, 6);
            EXPECT_LE(softEdge, 20) << "the soft shadow blends only its edges";
            EXPECT_EQ(ShadowSpecks(hard, unshadowed, shadowed), 0);
            EXPECT_EQ(ShadowSpecks(soft, unshadowed, shadowed), 0);
        }
}

// A point light with shadows on a device that can render no cube map of
// distances draws no map and lights as without shadows, with no error
// logged: forward and on the light pre-pass, at both levels (where the
// device's own formats do shadow the frame). The casters' depth bias is set
// only while a map is drawn.
TEST_F(ShadowsGL, APointLightWithoutACubeFormatLightsAsUnshadowed)
{
    const struct
    {
        const char* what;
        CubeFormats formats;
    } cases[] = {{"no cube render targets", CubeFormats::kNoRenderToCube},
                 {"no float colour format", CubeFormats::kNoFloatFormat}};
    for (const int32_t level : {3, 2})
        for (const int32_t path : {1, 2}) // forward, light pre-pass
        {
            const RgbImage unshadowed = Play(Lamp::kPoint, false, false, level, path);
            // With the device's own formats the light does shadow, so the equality below says something.
            const RgbImage shadowed = Play(Lamp::kPoint, true, false, level, path);
            if (DeviceShadows())
            {
                EXPECT_NE(shadowed.rgb, unshadowed.rgb) << "GL ES " << level << ", path " << path;
            }
            for (const auto& c : cases)
            {
                SCOPED_TRACE("GL ES " + std::to_string(level) + ", path " + std::to_string(path) + ", " +
                             c.what);
                RunCubeFormats() = c.formats;
                const RgbImage image = Play(Lamp::kPoint, true, false, level, path);
                RunCubeFormats() = CubeFormats::kAsDevice;
                EXPECT_EQ(m_GfxLog.find("\nSetGlobalDepthBias 1 1"), std::string::npos) << "no map was drawn";
                ASSERT_FALSE(image.rgb.empty());
                EXPECT_EQ(image.rgb, unshadowed.rgb) << "lit as without shadows";
            }
        }
}
} // namespace
