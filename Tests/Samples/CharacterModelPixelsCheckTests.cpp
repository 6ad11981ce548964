#include "Samples/Check/CharacterModelPixels.h"

#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{
// A 100 x 100 canvas on a plane that fills a 200 x 200 frame (two pixels a canvas unit, y down in both):
// a white mask M, an opaque A, a glow B added over A, M and the plane, and C clipped by M.
constexpr const char* kManifest = R"([[materials]]
name = "Back"
colors = { _Color = [0.2, 0.4, 0.6, 1.0] }

[[scenes]]
path = "Assets/A.scene"

[[scenes.objects]]
name = "Camera"
position = [0.0, 0.0, -1.0]
components = [{ type = "Camera", fields = { "field of view" = 90.0, m_ClearFlags = 2, m_BackGroundColor = { r = 0.0, g = 0.0, b = 0.0, a = 1.0 } } }]

[[scenes.objects]]
name = "Plane"
scale = [2.0, 2.0, 1.0]
components = [
  { type = "MeshRenderer", fields = { m_Materials = ["Back"] } },
  { type = "MonoBehaviour", script = "CharacterModelSample.ModelViewer", fields = { frames = [1], parameters = ["P"], values = [0.5] } },
]
)";

constexpr const char* kDescription = R"(canvas = [100, 100]
[[textures]]
number = 0
png = "a.png"
[[textures]]
number = 1
png = "b.png"
[[textures]]
number = 2
png = "m.png"
[[parameters]]
id = "P"
min = 0
max = 1
[[parts]]
id = "p"
[[parts.drawables]]
id = "M"
texture = 2
pixels = [0, 0, 4, 4]
rect = [60, 20, 20, 20]
order = 400
[[parts.drawables]]
id = "A"
texture = 0
pixels = [0, 0, 4, 4]
rect = [10, 10, 40, 40]
order = 500
[[parts.drawables]]
id = "B"
texture = 1
pixels = [0, 0, 4, 4]
rect = [30, 30, 40, 40]
order = 600
blend = 1
[[parts.drawables]]
id = "C"
texture = 0
pixels = [0, 0, 4, 4]
rect = [55, 25, 30, 10]
order = 700
clip = ["M"]
)";

// The same canvas in a character session: the orthographic camera of half height 1 at the origin and the
// character's object turned so that its x-z plane (a unit square, scaled by 2) faces it: the canvas fills
// the 200 x 200 frame as above, over the clear colour; no plane is drawn.
constexpr const char* kSessionManifest = R"([[scenes]]
path = "Assets/A.scene"

[[scenes.objects]]
name = "UI Root"

[[scenes.objects.children]]
name = "TouchCamera"
components = [{ type = "Camera", fields = { orthographic = true, "orthographic size" = 1.0, m_ClearFlags = 2, m_BackGroundColor = { r = 0.0, g = 0.0, b = 0.0, a = 1.0 } } }]

[[scenes.objects]]
name = "Character"
rotation = [-0.70710678, 0.0, 0.0, 0.70710678]
scale = [2.0, 2.0, 2.0]
components = [{ type = "MonoBehaviour", script = "Puppet.CharacterModelComponent" }]
)";

// The touch game's scene: the UI's camera first (it clears depth only), the main camera moved and zoomed
// away from the frame's view until the log puts it back, and the picture behind the character.
constexpr const char* kPictureSessionManifest = R"([[textures]]
name = "PictureTexture"
source = "picture.png"

[[materials]]
name = "Picture"
shader = "Unlit/Texture"
textures = { _MainTex = "PictureTexture" }

[[scenes]]
path = "Assets/A.scene"

[[scenes.objects]]
name = "UI Root"

[[scenes.objects.children]]
name = "TouchCamera"
components = [{ type = "Camera", fields = { orthographic = true, "orthographic size" = 1.0, m_ClearFlags = 3 } }]

[[scenes.objects]]
name = "MainCamera"
tag = "MainCamera"
position = [0.5, 0.25, -10.0]
components = [{ type = "Camera", fields = { orthographic = true, "orthographic size" = 3.0, m_ClearFlags = 2, m_BackGroundColor = { r = 0.0, g = 0.0, b = 0.0, a = 1.0 } } }]

[[scenes.objects]]
name = "Picture"
position = [0.0, 0.0, 1.0]
rotation = [0.70710678, 0.0, 0.0, 0.70710678]
scale = [4.0, 4.0, 4.0]
components = [{ type = "MeshFilter", fields = { m_Mesh = "PlaneXZ" } }, { type = "MeshRenderer", fields = { m_Materials = ["Picture"] } }]

[[scenes.objects]]
name = "Character"
rotation = [-0.70710678, 0.0, 0.0, 0.70710678]
scale = [2.0, 2.0, 2.0]
components = [{ type = "MonoBehaviour", script = "Puppet.CharacterModelComponent" }]
)";

using Rgb = std::array<uint8_t, 3>;

class CharacterModelPixelsCheck : public testing::Test
{
protected:
    void SetUp() override
    {
        m_Folder = std::filesystem::temp_directory_path() /
                   ("character-pixels-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                    "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(m_Folder);
        std::ofstream(m_Folder / "manifest.toml") << kManifest;
        std::ofstream(m_Folder / "character.toml") << kDescription;
        WriteFlat("a.png", {200, 100, 50, 255});
        WriteFlat("b.png", {100, 100, 100, 128});
        WriteFlat("m.png", {250, 250, 250, 255});
    }
    void TearDown() override { std::filesystem::remove_all(m_Folder); }

    void WriteFlat(const char* name, std::array<uint8_t, 4> rgba) const
    {
        std::vector<uint8_t> pixels;
        for (int i = 0; i < 16; ++i)
            pixels.insert(pixels.end(), rgba.begin(), rgba.end());
        Write(name, 4, 4, PNG_FORMAT_RGBA, pixels);
    }
    void Write(const char* name, uint32_t width, uint32_t height, uint32_t format,
               const std::vector<uint8_t>& pixels) const
    {
        png_image image{};
        image.version = PNG_IMAGE_VERSION;
        image.width = width;
        image.height = height;
        image.format = format;
        ASSERT_NE(png_image_write_to_file(&image, (m_Folder / name).c_str(), 0, pixels.data(), 0, nullptr),
                  0);
    }
    // Canvas rectangle [x0, x1) x [y0, y1) painted in the frame.
    void Paint(int x0, int y0, int x1, int y1, Rgb rgb)
    {
        for (int y = y0 * 2; y < y1 * 2; ++y)
            for (int x = x0 * 2; x < x1 * 2; ++x)
                std::copy(rgb.begin(), rgb.end(), m_Frame.begin() + (y * 200 + x) * 3);
    }
    // The frame as the drawing gives it, worked out by hand, with one region's colour replaceable.
    void PaintFrame(Rgb glowOverA = {250, 150, 100})
    {
        m_Frame.assign(200 * 200 * 3, 0);
        Paint(0, 0, 100, 100, {51, 102, 153});  // the plane
        Paint(60, 20, 80, 40, {250, 250, 250}); // M
        Paint(10, 10, 50, 50, {200, 100, 50});  // A
        Paint(30, 30, 70, 70, {101, 152, 203}); // B over the plane: + 100 x 128 / 255
        Paint(30, 30, 50, 50, glowOverA);       // B over A
        Paint(60, 30, 70, 40, {255, 255, 255}); // B over M, saturated
        Paint(60, 25, 80, 35, {200, 100, 50});  // C where M covers it; beside M it leaves what lies under
        Write("frame-00001.png", 200, 200, PNG_FORMAT_RGB, m_Frame);
    }
    // The session's frame: the clear colour where the plane was, and the glow over it.
    void PaintSessionFrame()
    {
        m_Frame.assign(200 * 200 * 3, 0);
        Paint(60, 20, 80, 40, {250, 250, 250}); // M
        Paint(10, 10, 50, 50, {200, 100, 50});  // A
        Paint(30, 30, 70, 70, {50, 50, 50});    // B over the clear colour
        Paint(30, 30, 50, 50, {250, 150, 100}); // B over A
        Paint(60, 30, 70, 40, {255, 255, 255}); // B over M
        Paint(60, 25, 80, 35, {200, 100, 50});  // C where M covers it
        Write("frame-00001.png", 200, 200, PNG_FORMAT_RGB, m_Frame);
    }
    // The session check of frame 1 with the values a probe logged in frame 2.
    bool CheckSession(const std::string& drawn, CharacterPixelReport& report)
    {
        std::ofstream(m_Folder / "session.toml") << kSessionManifest;
        std::ofstream(m_Folder / "log") << "session: frame 1 drawn P=0 parts p=0.5\n"
                                        << "session: frame 2 drawn " << drawn << "\n";
        std::string error;
        const bool read = CheckCharacterSessionPixels(
            (m_Folder / "session.toml").string(), (m_Folder / "character.toml").string(),
            (m_Folder / "frame-00001.png").string(), (m_Folder / "log").string(), {}, report, error);
        EXPECT_TRUE(read) << error;
        return read;
    }
    bool Check(CharacterPixelReport& report)
    {
        std::string error;
        const bool read = CheckCharacterModelPixels((m_Folder / "manifest.toml").string(),
                                                    (m_Folder / "character.toml").string(),
                                                    (m_Folder / "frame-00001.png").string(), report, error);
        EXPECT_TRUE(read) << error;
        return read;
    }

    std::filesystem::path m_Folder;
    std::vector<uint8_t> m_Frame;
};

TEST_F(CharacterModelPixelsCheck, BlendKindsAndMasksComposeAsTheShadersDo)
{
    PaintFrame();
    CharacterPixelReport report;
    ASSERT_TRUE(Check(report));
    EXPECT_TRUE(report.failures.empty()) << report.failures.front();
    EXPECT_EQ(report.batches, 4);
    EXPECT_EQ(report.maskBatches, 1);
    EXPECT_GT(report.centroids, 0);
    EXPECT_GT(report.inside, 0);
    EXPECT_GT(report.outside, 0) << "beside A's left edge, over the plane";
    EXPECT_GT(report.underMasks, 0);
    EXPECT_GT(report.besideMasks, 0);
}

TEST_F(CharacterModelPixelsCheck, AColourOffByMoreThanTwoIsReportedWhereItIs)
{
    PaintFrame({250, 147, 100});
    CharacterPixelReport report;
    ASSERT_TRUE(Check(report));
    ASSERT_FALSE(report.failures.empty());
    for (const std::string& failure : report.failures)
        EXPECT_NE(failure.find("expected 250,150,100, found 250,147,100"), std::string::npos) << failure;
}

TEST_F(CharacterModelPixelsCheck, ASessionFrameIsCheckedWithTheValuesLoggedAsDrawnInIt)
{
    PaintSessionFrame();
    CharacterPixelReport report;
    ASSERT_TRUE(CheckSession("P=0.5 parts p=1", report));
    EXPECT_TRUE(report.failures.empty()) << report.failures.front();
    EXPECT_GT(report.centroids, 0);
    EXPECT_GT(report.outside, 0);
    EXPECT_GT(report.underMasks, 0);
    // Logged at half opacity, the part is not what the frame shows; frame 1's own line is not read.
    CharacterPixelReport faded;
    ASSERT_TRUE(CheckSession("P=0.5 parts p=0.5", faded));
    EXPECT_FALSE(faded.failures.empty());
}

// The main camera among two, at the size and place the log last gave it by the frame, over the picture's flat
// colour; a rectangle other drawing covers is left out.
TEST_F(CharacterModelPixelsCheck, ASceneWithAPictureIsSeenThroughTheMainCameraAsTheLogMovedIt)
{
    std::ofstream(m_Folder / "picture.toml") << kPictureSessionManifest;
    WriteFlat("picture.png", {51, 102, 153, 255});
    PaintFrame();
    Paint(10, 10, 30, 30, {0, 255, 0}); // a widget over A
    const auto check = [&](const std::string& camera, std::vector<std::array<double, 4>> hidden)
    {
        std::ofstream(m_Folder / "log") << "main: frame 1: camera size 1.00 at (0.00, 0.00, -10.00)\n"
                                        << camera << "character: frame 2 drawn P=0.5 parts p=1\n";
        Write("frame-00001.png", 200, 200, PNG_FORMAT_RGB, m_Frame);
        CharacterPixelReport report;
        std::string error;
        EXPECT_TRUE(CheckCharacterSessionPixels(
            (m_Folder / "picture.toml").string(), (m_Folder / "character.toml").string(),
            (m_Folder / "frame-00001.png").string(), (m_Folder / "log").string(), hidden, report, error))
            << error;
        return report;
    };
    const CharacterPixelReport seen =
        check("main: frame 2: camera size 3.00 at (0.50, 0.25, -10.00)\n", {{18, 18, 62, 62}});
    EXPECT_TRUE(seen.failures.empty()) << seen.failures.front();
    EXPECT_GT(seen.outside, 0) << "beside the silhouette, over the picture";
    EXPECT_FALSE(check("", {}).failures.empty()) << "the widget, not hidden";
    EXPECT_FALSE(check("main: frame 1: camera size 2.00 at (0.00, 0.00, -10.00)\n", {{18, 18, 62, 62}})
                     .failures.empty())
        << "the camera zoomed out by frame 1";
}

TEST_F(CharacterModelPixelsCheck, AManifestTheCheckDoesNotModelIsRefusedAtItsLine)
{
    std::string text = kManifest;
    text.replace(text.find("m_ClearFlags = 2"), 16, "m_ClearFlags = 1");
    std::ofstream(m_Folder / "manifest.toml") << text;
    PaintFrame();
    CharacterPixelReport report;
    std::string error;
    EXPECT_FALSE(CheckCharacterModelPixels((m_Folder / "manifest.toml").string(),
                                           (m_Folder / "character.toml").string(),
                                           (m_Folder / "frame-00001.png").string(), report, error));
    EXPECT_EQ(error, (m_Folder / "manifest.toml").string() +
                         ":11: scenes[0].objects[0].components[0].fields.m_ClearFlags: the checker needs a "
                         "camera clearing to its colour (2)");
}
} // namespace
