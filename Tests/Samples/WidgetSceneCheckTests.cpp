/*
 * Each test writes images, often an atlas dump, and a TOML manifest into a temporary folder, reads
 * them into a scene, and holds that scene against frames painted by hand. A right frame has to
 * pass and a plausible wrong one has to fail, so the checker is tested both ways. Other tests look
 * at the error text for input that must be refused, or at the geometry of the pictures directly.
 * The manifest has one fixed file name per test, so the order is always write, append, read, and
 * only then the next manifest.
 */
#include "Samples/Check/WidgetPicture.h"
#include "Samples/Check/WidgetScene.h"

#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>

namespace
{
// A 400 x 320 frame: the root's pixel-perfect range holds it, so one pixel is one unit about the centre.
constexpr int kWidth = 400, kHeight = 320;
// The camera in the manifest clears to these values divided by 255, so an untouched pixel of a
// hand-painted frame agrees with the scene's background.
constexpr uint8_t kBackground[3] = {40, 60, 80};

// Colour as stored in a PNG, with straight alpha. Painting a frame ignores the fourth value and
// takes its opacity as a separate argument.
struct Rgba
{
    uint8_t r, g, b, a;
};

// An image of w x h whose texel (x, y from the top) is colourOf(x, y).
void WritePng(const std::string& path, int w, int h, const std::function<Rgba(int, int)>& colourOf)
{
    std::vector<uint8_t> pixels;
    // Rows go out from the top and left to right, the order libpng expects for a positive or zero
    // stride.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            const Rgba c = colourOf(x, y);
            pixels.insert(pixels.end(), {c.r, c.g, c.b, c.a});
        }
    // libpng's simplified interface requires a zeroed structure with the version filled in.
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = uint32_t(w);
    image.height = uint32_t(h);
    image.format = PNG_FORMAT_RGBA;
    // The zero after the pixels is the row stride and means rows without padding. A failure ends
    // only this helper; the test is marked as failed and goes on without the image.
    ASSERT_TRUE(png_image_write_to_file(&image, path.c_str(), 0, pixels.data(), 0, nullptr));
}

// A frame of the background, painted by hand from what each case must show.
struct Frame
{
    RgbImage image;
    Frame()
    {
        image.width = kWidth;
        image.height = kHeight;
        for (int i = 0; i < kWidth * kHeight; ++i)
            image.rgb.insert(image.rgb.end(), kBackground, kBackground + 3);
    }
    // Pixels whose centre, in units from the frame's centre with y up, passes inside.
    void Paint(const std::function<bool(double, double)>& inside, Rgba c, double alpha = 1)
    {
        // Pixel centres lie on half units: column 0 is x = -199.5 and row 0 is y = 159.5. Shapes
        // with whole-number edges therefore never pass through a centre, and no pixel is in doubt.
        for (int row = 0; row < kHeight; ++row)
            for (int column = 0; column < kWidth; ++column)
                if (inside(column + 0.5 - kWidth / 2.0, kHeight / 2.0 - row - 0.5))
                {
                    uint8_t* p = &image.rgb[(size_t(row) * kWidth + column) * 3];
                    const uint8_t src[3] = {c.r, c.g, c.b};
                    // Each call blends over what is already there and rounds. Cases rely on this
                    // by painting a large area first and its middle after it; with alpha 1 the
                    // later colour simply replaces the earlier.
                    for (int k = 0; k < 3; ++k)
                        p[k] = uint8_t(std::lround(src[k] * alpha + p[k] * (1 - alpha)));
                }
    }
};

// The bounds are captured by value because the returned function outlives this call. Box(-50, -50,
// 0, 50) takes the centres from -49.5 to -0.5, exactly 50 columns.
std::function<bool(double, double)> Box(double left, double bottom, double right, double top)
{
    return [=](double x, double y) { return x > left && x < right && y > bottom && y < top; };
}

class WidgetSceneCheck : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The process id separates test processes that run at the same time. Tests within one
        // process reuse the name, since TearDown removes the folder after each.
        m_Folder = std::filesystem::temp_directory_path() / ("widget-scene-" + std::to_string(getpid()));
        std::filesystem::create_directories(m_Folder);
    }
    void TearDown() override { std::filesystem::remove_all(m_Folder); }

    std::string Path(const std::string& name) const { return (m_Folder / name).string(); }

    // A manifest of one texture named "image" and a root whose panel holds the given objects.
    std::string Manifest(const std::string& objects, const std::string& texture = "filter = \"point\"")
    {
        std::ofstream(Path("scene.toml"))
            << "[[textures]]\nname = \"image\"\nsource = \"image.png\"\nmipmaps = false\n"
            << texture
            << "\n\n[[sprites]]\nname = \"part\"\ntexture = \"image\"\nrect = [0, 0, 24, "
               "32]\n\n[[scenes]]\npath = \"Assets/A.scene\"\n\n[[scenes.objects]]\nname = \"UI Root\"\n"
               "components = [{ type = \"MonoBehaviour\", script = \"UIRoot\" }, { type = \"MonoBehaviour\", "
               "script = \"UIPanel\" }]\n\n[[scenes.objects.children]]\nname = \"Camera\"\ncomponents = [{ "
               "type = \"Camera\", fields = { orthographic = true, \"orthographic size\" = 1.0, m_ClearFlags "
               "= 2, m_BackGroundColor = { r = "
            << kBackground[0] / 255.0 << ", g = " << kBackground[1] / 255.0
            << ", b = " << kBackground[2] / 255.0 << ", a = 1.0 } } }]\n\n"
            << objects;
        return Path("scene.toml");
    }

    // The fields follow a comma inside an inline table, so at least one must be given. The sprite
    // named is the 24 x 32 rectangle the manifest cuts from the texture.
    static std::string EngineSprite(const std::string& fields)
    {
        return "[[scenes.objects.children]]\nname = \"S\"\ncomponents = [{ type = \"MonoBehaviour\", script "
               "= "
               "\"UI2DSprite\", fields = { sprite = \"part\", " +
               fields + " } }]\n";
    }

    // Draws the whole texture, unlike the engine sprite. Here too the text follows a comma and may
    // not be empty.
    static std::string Widget(const std::string& fields)
    {
        return "[[scenes.objects.children]]\nname = \"W\"\ncomponents = [{ type = \"MonoBehaviour\", script "
               "= "
               "\"UITexture\", fields = { texture = \"image\", " +
               fields + " } }]\n";
    }

    // True when the frame passes; failures say why otherwise.
    bool Passes(const std::string& manifest, const Frame& frame, std::vector<std::string>& failures)
    {
        WidgetScene scene;
        std::string error;
        // A manifest that is refused gives the same false as a frame that differs. The error goes
        // into the failures, so a case that should pass prints the reason.
        if (!ReadWidgetScene(manifest, "", 0, scene, error))
        {
            failures.push_back(error);
            return false;
        }
        std::vector<std::string> lines;
        return CheckWidgetFrame(scene, frame.image, lines, failures);
    }

    std::filesystem::path m_Folder;
};

constexpr Rgba kFrameColour{250, 200, 0, 255}, kCentreColour{0, 90, 255, 255}, kWhite{255, 255, 255, 255};

// One row of the table below: how to make the texture, which fields the widget gets, and two
// painters. Both painters start from a fresh background frame, so they only draw what the widget
// covers.
struct ImageCase
{
    const char* name;
    bool engineSprite;
    int textureWidth, textureHeight;
    // Called with x from the left and y from the top of the image, whereas the painters work in
    // units with y up.
    std::function<Rgba(int, int)> texel;
    std::string fields;
    std::function<void(Frame&)> paint; // what the widget must show
    std::function<void(Frame&)> wrong; // what a faulty fill would show
};

// A single colour makes the outline of a fill the only thing that can differ, so the radial cases
// say nothing about texture coordinates.
Rgba Uniform(int, int)
{
    return kCentreColour;
}

// The slope of a quarter of a right angle, 22.5 degrees, about 0.414. The 0.25 fill of a 90-degree
// sweep ends on this line.
const double kTan22 = std::tan(M_PI / 8);

// Each case: the frame painted as it must look passes, the one a faulty fill would draw fails.
TEST_F(WidgetSceneCheck, FramesOfEachImageKindPassAndTheirFaultsFail)
{
    const ImageCase cases[] = {
        {"sliced: the 16-pixel frame stays 16 wide on every side", false, 64, 64,
         [](int x, int y) { return x < 16 || y < 16 || x >= 48 || y >= 48 ? kFrameColour : kCentreColour; },
         "drawType = 1, width = 200, height = 120, border = { x = 16, y = 16, z = 16, w = 16 }",
         [](Frame& f)
         {
             // A 200 x 120 widget reaches from -100 to 100 and from -60 to 60. Sixteen units in
             // from each edge leave the middle at 84 and 44. The middle is painted second because
             // it covers part of the first box.
             f.Paint(Box(-100, -60, 100, 60), kFrameColour);
             f.Paint(Box(-84, -44, 84, 44), kCentreColour);
         },
         [](Frame& f)
         {
             f.Paint(Box(-100, -60, 100, 60), kFrameColour);
             // Only the left border is wrong, 17 wide instead of 16. One column of 88 pixels has
             // to be enough to fail the frame.
             f.Paint(Box(-83, -44, 84, 44), kCentreColour);
         }},
        {"tiled: columns at 0, 32 and 64, the last one 4 wide", false, 32, 32,
         [](int x, int) { return x < 16 ? kFrameColour : kCentreColour; },
         "drawType = 2, width = 100, height = 70",
         [](Frame& f)
         {
             // Tiles repeat every 32 units from the left edge at -50, and the first half of each
             // is the frame colour: -50, -18, 14 and 46. The last would reach 62, so it is cut at
             // the widget's edge, 50.
             for (double left : {-50.0, -18.0, 14.0, 46.0})
                 f.Paint(Box(left, -35, std::min(left + 16, 50.0), 35), kFrameColour);
             for (double left : {-34.0, -2.0, 30.0})
                 f.Paint(Box(left, -35, left + 16, 35), kCentreColour);
         },
         [](Frame& f)
         {
             // The fault is a texture that does not repeat: one band of 16, then the other colour
             // all the way across.
             f.Paint(Box(-50, -35, 50, 35), kFrameColour);
             f.Paint(Box(-34, -35, 50, 35), kCentreColour);
         }},
        {"filled horizontal 0.5: the right half is background; colour and alpha blend", false, 32, 32,
         Uniform,
         "drawType = 3, fillMode = 0, fillAmount = 0.5, width = 100, height = 100, color = { r = 1.0, g = "
         "0.5, "
         "b = 1.0, a = 0.5 }",
         [](Frame& f) {
             // The widget's colour multiplies the texture: (0, 90, 255) times (1, 0.5, 1) is (0,
             // 45, 255). Its alpha of 0.5 then blends that with the background.
             f.Paint(Box(-50, -50, 0, 50), Rgba{0, 45, 255, 255}, 0.5);
         },
         [](Frame& f) {
             f.Paint(Box(-50, -50, 50, 50), Rgba{0, 45, 255, 255}, 0.5);
         }},
        {"radial-360 0.25: only the top-left quarter", false, 32, 32, Uniform,
         "drawType = 3, fillMode = 4, fillAmount = 0.25, width = 100, height = 100",
         [](Frame& f) { f.Paint(Box(-50, 0, 0, 50), kCentreColour); },
         [](Frame& f) { f.Paint(Box(0, 0, 50, 50), kCentreColour); }},
        {"radial-90 0.25 inverted: the triangle on the left edge, 0.414 of the width along the top", false,
         32, 32, Uniform,
         "drawType = 3, fillMode = 2, fillAmount = 0.25, invertFill = true, width = 100, height = 100",
         [](Frame& f)
         {
             // The sweep turns about the bottom-left corner and, inverted, stays against the left
             // edge. At the top, 100 units up, it is 100 x 0.414 = 41.4 wide.
             f.Paint([](double x, double y)
                     { return Box(-50, -50, 50, 50)(x, y) && x + 50 < (y + 50) * kTan22; },
                     kCentreColour);
         },
         [](Frame& f)
         {
             // The same wedge with x and y exchanged, lying along the bottom, which is what a fill
             // that ignored the inversion would show.
             f.Paint([](double x, double y)
                     { return Box(-50, -50, 50, 50)(x, y) && y + 50 < (x + 50) * kTan22; },
                     kCentreColour);
         }},
        {"radial-180 0.25: from the left along the bottom, the triangle up to the top-left corner", false, 32,
         32, Uniform, "drawType = 3, fillMode = 3, fillAmount = 0.25, width = 100, height = 100",
         [](Frame& f) {
             // The sweep turns about the middle of the bottom edge. Each half of the widget is
             // worth 0.5, so 0.25 fills half of the left one: the part under the line from (0,
             // -50) to the corner (-50, 50), which rises 2 for each unit.
             f.Paint([](double x, double y) { return Box(-50, -50, 0, 50)(x, y) && y + 50 < -2 * x; },
                     kCentreColour);
         },
         [](Frame& f) {
             // The mirror image, as if the sweep had begun on the right.
             f.Paint([](double x, double y) { return Box(0, -50, 50, 50)(x, y) && y + 50 < 2 * x; },
                     kCentreColour);
         }},
        {"radial-180 0.75 inverted: the right half, and the left half's triangle by the centre line", false,
         32, 32, Uniform,
         "drawType = 3, fillMode = 3, fillAmount = 0.75, invertFill = true, width = 100, height = 100",
         [](Frame& f)
         {
             // Of 0.75, the first 0.5 fills the right half completely. The 0.25 left over fills
             // half of the left one, on the side next to the centre line.
             f.Paint(Box(0, -50, 50, 50), kCentreColour);
             f.Paint([](double x, double y) { return Box(-50, -50, 0, 50)(x, y) && y + 50 > -2 * x; },
                     kCentreColour);
         },
         [](Frame& f)
         {
             // The same shape mirrored, a sweep begun from the wrong side.
             f.Paint(Box(-50, -50, 0, 50), kCentreColour);
             f.Paint([](double x, double y) { return Box(0, -50, 50, 50)(x, y) && y + 50 > 2 * x; },
                     kCentreColour);
         }},
        {"fixed aspect: a 100 x 50 image in 100 x 100 leaves the top and bottom quarters", false, 100, 50,
         Uniform, "fixedAspect = true, width = 100, height = 100",
         [](Frame& f) { f.Paint(Box(-50, -25, 50, 25), kCentreColour); },
         [](Frame& f) { f.Paint(Box(-50, -50, 50, 50), kCentreColour); }},
        {"engine sprite: its rectangle of the texture, not the whole", true, 32, 32,
         [](int x, int) { return x < 16 ? kFrameColour : kCentreColour; }, "width = 48, height = 64",
         [](Frame& f)
         {
             // The sprite's rectangle is 24 texels wide and drawn at 48, so a texel is 2 units.
             // The 16 texels of frame colour take 32, from -24 to 8, and the remaining 8 take 16.
             f.Paint(Box(-24, -32, 8, 32), kFrameColour);
             f.Paint(Box(8, -32, 24, 32), kCentreColour);
         },
         [](Frame& f)
         {
             // Squeezing all 32 texels into the widget would put the change of colour in the
             // middle, at 0.
             f.Paint(Box(-24, -32, 0, 32), kFrameColour);
             f.Paint(Box(0, -32, 24, 32), kCentreColour);
         }},
    };
    for (const ImageCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The image and the manifest are both replaced for each case, so a case has to be finished
        // with its files before the next one begins.
        WritePng(Path("image.png"), c.textureWidth, c.textureHeight, c.texel);
        const std::string manifest = Manifest(c.engineSprite ? EngineSprite(c.fields) : Widget(c.fields));
        Frame right, wrong;
        c.paint(right);
        c.wrong(wrong);
        std::vector<std::string> failures;
        EXPECT_TRUE(Passes(manifest, right, failures)) << (failures.empty() ? "" : failures[0]);
        // Without this, messages from the passing check would be mixed with those of the one that
        // must fail.
        failures.clear();
        EXPECT_FALSE(Passes(manifest, wrong, failures));
    }
}

// A soft-edged panel (200 x 100, softness 8) over a larger white image: background outside, alpha 0.5
// four pixels inside an edge, full at the centre; a hard cut in its place fails.
TEST_F(WidgetSceneCheck, SoftClipFadesOverItsSoftness)
{
    // Plain white, so bilinear filtering changes nothing and each difference from the background
    // comes from the clip alone.
    WritePng(Path("image.png"), 32, 32, [](int, int) { return kWhite; });
    const std::string manifest = Manifest(
        "[[scenes.objects.children]]\nname = \"Clip\"\ncomponents = [{ type = \"MonoBehaviour\", script "
        "= \"UIPanel\", fields = { depth = 1, clipping = 3, baseClipRegion = { x = 0, y = 0, z = 200, w = "
        "100 }, clipSoftness = { x = 8, y = 8 } } }]\n\n[[scenes.objects.children.children]]\nname = "
        "\"W\"\ncomponents = [{ type = \"MonoBehaviour\", script = \"UITexture\", fields = { texture = "
        "\"image\", width = 300, height = 200 } }]\n",
        "filter = \"bilinear\"");
    Frame soft, hard;
    // Rings one pixel wide from the edge in: a pixel centre d in from the nearest edge has alpha d / 8.
    for (int inset = 0; inset < 8; ++inset)
    {
        const double alpha = (inset + 0.5) / 8;
        // The second box cuts out all that lies further in. Since painting blends with what is
        // there, whole nested boxes would fade the inner pixels several times over.
        soft.Paint(
            [&](double x, double y)
            {
                return Box(-100 + inset, -50 + inset, 100 - inset, 50 - inset)(x, y) &&
                       !Box(-99 + inset, -49 + inset, 99 - inset, 49 - inset)(x, y);
            },
            kWhite, alpha);
    }
    // Eight units in from each edge the fade is complete: 100 - 8 = 92 and 50 - 8 = 42.
    soft.Paint(Box(-92, -42, 92, 42), kWhite);
    // Same outline and same centre as the soft frame, so only the eight rings at the edge can make
    // it fail.
    hard.Paint(Box(-100, -50, 100, 50), kWhite);
    std::vector<std::string> failures;
    EXPECT_TRUE(Passes(manifest, soft, failures)) << (failures.empty() ? "" : failures[0]);
    failures.clear();
    EXPECT_FALSE(Passes(manifest, hard, failures));
}

// What the checker cannot model is refused with the manifest's line and key.
TEST_F(WidgetSceneCheck, RefusesWhatItCannotModel)
{
    // The image has to exist, so that the refusal under test is the one reported and not a file
    // that cannot be opened.
    WritePng(Path("image.png"), 32, 32, Uniform);
    const struct
    {
        std::string objects, texture, message;
    } cases[] = {
        {EngineSprite("pixelSize = 2"), "", ".fields.pixelSize: the checker models pixel size 1 only"},
        {Widget("flip = 1"), "", "scene.toml:25: scenes[0].objects[0].children[1].fields.flip: "},
        {Widget("drawType = 3, fillAmount = 0.3"), "", ".fillMode: the checker models"},
        {Widget("width = 10"), "filter = \"trilinear\"", "scene.toml:5: textures[0].filter: "},
        {"[[scenes.objects.children]]\nname = \"W\"\ncomponents = [{ type = \"MonoBehaviour\", script = "
         "\"UITexture\", fields = { width = 10 } }]\n",
         "", ".fields.texture: the checker needs the texture named"},
        {"[[scenes.objects.children]]\nname = \"S\"\ncomponents = [{ type = \"MonoBehaviour\", script = "
         "\"UISprite\", fields = { spriteName = \"coin\" } }]\n" +
             Widget("width = 10"),
         "", ".fields.atlas: no such atlas under [[atlases]]"},
        {Widget("width = 10") + "\n[player]\nm_ActiveColorSpace = 1\n", "",
         "player.m_ActiveColorSpace: the checker models gamma colour space only"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.message);
        WidgetScene scene;
        std::string error;
        // The manifest is written and read within this one expression, so the file always belongs
        // to the row being tested.
        EXPECT_FALSE(ReadWidgetScene(Manifest(c.objects, c.texture), "", 0, scene, error));
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
}
} // namespace

namespace
{
// One atlas record as `orvel-data dump` prints it.
std::string DumpedSprite(const std::string& name, int width, int height, int padding)
{
    // A record takes fourteen lines: this opening, the name, and then twelve numbers in a fixed
    // order. An expected error further down names a line, so the order matters.
    std::string text = "    data (Generic Mono)\n      name (string) = \"" + name + "\"\n";
    // Borders are always written as 0. Tests that need others replace the text of these lines
    // afterwards, so the spelling "borderLeft (int) = 0" must stay as it is.
    const std::pair<const char*, int> fields[] = {{"x", 0},
                                                  {"y", 0},
                                                  {"width", width},
                                                  {"height", height},
                                                  {"borderLeft", 0},
                                                  {"borderRight", 0},
                                                  {"borderTop", 0},
                                                  {"borderBottom", 0},
                                                  {"paddingLeft", padding},
                                                  {"paddingRight", padding},
                                                  {"paddingTop", padding},
                                                  {"paddingBottom", padding}};
    for (const auto& [field, value] : fields)
        text += std::string("      ") + field + " (int) = " + std::to_string(value) + "\n";
    return text;
}

// The last argument is put inside the component list behind the sprite, so a further component has
// to begin with a comma. The fields follow a comma too and cannot be empty.
std::string AtlasSprite(const std::string& name, const std::string& fields, const std::string& more = "")
{
    return "[[scenes.objects.children]]\nname = \"A\"\ncomponents = [{ type = \"MonoBehaviour\", script = "
           "\"UISprite\", fields = { atlas = \"Atlas\", spriteName = \"" +
           name + "\", " + fields + " } }" + more + "]\n";
}
} // namespace

// Atlas sprites draw their source pixels inside the padding their records keep, scaled with the
// widget; an animation that played once shows its last name at its snapped size, a looping one
// starts over.
TEST_F(WidgetSceneCheck, AtlasSpritesKeepTheirRecordsPaddingAndAnimationsStopOnTheLastName)
{
    // The manifest's texture and the first atlas both name this file, though no widget in this
    // test draws it.
    WritePng(Path("image.png"), 32, 32, Uniform);
    // Makes an image with a transparent margin, which trimming removes and the record keeps as
    // padding. The values are captured by copy because the inner function is used after this one
    // has returned.
    const auto margined = [](int size, int margin, Rgba c)
    {
        return [=](int x, int y) {
            return x < margin || y < margin || x >= size - margin || y >= size - margin ? Rgba{0, 0, 0, 0}
                                                                                        : c;
        };
    };
    // 22 x 12 pixels with a transparent border of 1 leave 20 x 10, matching the record with its
    // padding of 1 written below.
    WritePng(Path("button.png"), 22, 12,
             [](int x, int y) {
                 return x < 1 || y < 1 || x >= 21 || y >= 11 ? Rgba{0, 0, 0, 0} : kFrameColour;
             });
    // 16 x 16 pixels less a margin of 2 on every side leave 12 x 12, again as recorded. The two
    // differ only in colour, which tells which animation step is shown.
    WritePng(Path("c_0.png"), 16, 16, margined(16, 2, kFrameColour));
    WritePng(Path("c_1.png"), 16, 16, margined(16, 2, kCentreColour));
    std::ofstream(Path("atlas.txt")) << "Object 3: class 114\n  sprites (UISpriteData) [3]\n"
                                     << DumpedSprite("button", 20, 10, 1) << DumpedSprite("c_0", 12, 12, 2)
                                     << DumpedSprite("c_1", 12, 12, 2) << "  pixelScale (float) = 1\n";
    // The widgets' atlas is the second: each draws from the atlas it names.
    const std::string atlas =
        "[[atlases]]\nname = \"Other\"\nsprites = [{ name = \"o\", source = \"image.png\" }]\n\n"
        "[[atlases]]\nname = \"Atlas\"\nsprites = [{ name = \"button\", source = "
        "\"button.png\", trim = true }, { name = \"c_0\", source = \"c_0.png\", trim = true "
        "}, { name = \"c_1\", source = \"c_1.png\", trim = true }]\n";
    // The padding scales with the widget. The button's full 22 x 12 drawn at 44 x 24 doubles its
    // padding to 2, leaving 40 x 20. An animated sprite snaps from 32 x 32 to its own 16 x 16, so
    // 12 x 12 show, from -6 to 6; without snapping it would be 24 x 24.
    const struct
    {
        const char* name;
        std::string objects;
        // The frame at which the scene is evaluated. The animations depend on it: 40 is long after
        // the one that plays once has ended, and 8 falls after the second step of the looping one.
        int32_t frame;
        std::function<void(Frame&)> paint, wrong;
    } cases[] = {
        {"a 20 x 10 sprite with padding 1 in a 44 x 24 widget fills the inner 40 x 20",
         AtlasSprite("button", "width = 44, height = 24"), 2,
         [](Frame& f) { f.Paint(Box(-20, -10, 20, 10), kFrameColour); },
         [](Frame& f) { f.Paint(Box(-22, -12, 22, 12), kFrameColour); }},
        {"the animation stops on c_1, snapped to its 16 x 16 pixels",
         AtlasSprite("c_0", "width = 32, height = 32",
                     ", { type = \"MonoBehaviour\", script = \"UISpriteAnimation\", fields = { namePrefix = "
                     "\"c_\", framesPerSecond = 10, loop = false } }"),
         40, [](Frame& f) { f.Paint(Box(-6, -6, 6, 6), kCentreColour); },
         [](Frame& f) { f.Paint(Box(-12, -12, 12, 12), kCentreColour); }},
        {"looping, the animation is back on c_0 after its second step, snapped",
         AtlasSprite("c_0", "width = 32, height = 32",
                     ", { type = \"MonoBehaviour\", script = \"UISpriteAnimation\", fields = { namePrefix = "
                     "\"c_\", framesPerSecond = 10, loop = true } }"),
         8, [](Frame& f) { f.Paint(Box(-6, -6, 6, 6), kFrameColour); },
         [](Frame& f) { f.Paint(Box(-6, -6, 6, 6), kCentreColour); }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string manifest = Manifest(c.objects);
        // Manifest has just rewritten the file, so the atlases are appended afresh for each case
        // and before the read. The leading line break keeps the first table header on a line of
        // its own.
        std::ofstream(manifest, std::ios::app) << "\n" << atlas;
        WidgetScene scene;
        std::string error;
        ASSERT_TRUE(ReadWidgetScene(manifest, Path("atlas.txt"), c.frame, scene, error)) << error;
        Frame good, bad;
        c.paint(good);
        c.wrong(bad);
        std::vector<std::string> lines, failures;
        EXPECT_TRUE(CheckWidgetFrame(scene, good.image, lines, failures)) << failures.front();
        failures.clear();
        EXPECT_FALSE(CheckWidgetFrame(scene, bad.image, lines, failures));
    }
    std::ofstream(Path("atlas.txt")) << "  sprites (UISpriteData) [1]\n"
                                     << DumpedSprite("button", -20, 10, 1);
    WidgetScene scene;
    std::string error;
    EXPECT_FALSE(
        ReadWidgetScene(Manifest(AtlasSprite("button", "width = 44")), Path("atlas.txt"), 2, scene, error));
    EXPECT_NE(error.find("atlas.txt:6: width: expected 0 to 8192"), std::string::npos) << error;
}

// A premultiplied atlas packs its colours times their alpha and premultiplies the drawing colour: a
// sprite of (200, 100, 50) at alpha 128 under a colour of alpha 0.5 adds (50, 25, 12.5) to three
// quarters of the background; a colour or texture left straight adds twice that.
TEST_F(WidgetSceneCheck, PremultipliedAtlasesPremultiplyTheDrawingColour)
{
    WritePng(Path("image.png"), 32, 32, Uniform);
    // The PNG holds straight colour. Multiplying by the alpha of 128 / 255 is left to the atlas,
    // so this image also shows whether that was done.
    WritePng(Path("half.png"), 16, 16, [](int, int) { return Rgba{200, 100, 50, 128}; });
    std::ofstream(Path("atlas.txt")) << "  sprites (UISpriteData) [1]\n" << DumpedSprite("half", 16, 16, 0);
    const std::string manifest =
        Manifest(AtlasSprite("half", "width = 32, height = 32, color = { r = 1.0, g = "
                                     "1.0, b = 1.0, a = 0.5 }"));
    std::ofstream(manifest, std::ios::app)
        << "\n[[atlases]]\nname = \"Atlas\"\npremultiplied = true\nsprites = "
           "[{ name = \"half\", source = \"half.png\" }]\n";
    // The texture's alpha times the widget's, about 0.251, so roughly 0.749 of the background
    // stays.
    const double alpha = 128 / 255.0 * 0.5;
    // Premultiplied blending: the colour is added as it is and only the background is scaled. For
    // red that is 50 + 40 x 0.749, which rounds to 80.
    const auto over = [&](double added, int channel)
    { return uint8_t(std::lround(added + kBackground[channel] * (1 - alpha))); };
    Frame right, unpremultiplied;
    // The blend is already worked out, so the result is painted opaque. The right frame shows (80,
    // 70, 72) and the wrong one, with twice the colour added, (130, 95, 85).
    right.Paint(Box(-16, -16, 16, 16), Rgba{over(50, 0), over(25, 1), over(12.5, 2), 255});
    unpremultiplied.Paint(Box(-16, -16, 16, 16), Rgba{over(100, 0), over(50, 1), over(25, 2), 255});
    WidgetScene scene;
    std::string error;
    ASSERT_TRUE(ReadWidgetScene(manifest, Path("atlas.txt"), 2, scene, error)) << error;
    std::vector<std::string> lines, failures;
    EXPECT_TRUE(CheckWidgetFrame(scene, right.image, lines, failures)) << failures.front();
    failures.clear();
    EXPECT_FALSE(CheckWidgetFrame(scene, unpremultiplied.image, lines, failures));
}

// An atlas of pixel scale 2 draws each border texel of a sliced sprite two units wide: the 4-texel frame
// of a 16 x 16 sprite stays 8 wide around the stretched middle of a 64 x 48 widget.
TEST_F(WidgetSceneCheck, AnAtlasPixelScaleWidensSlicedBorders)
{
    WritePng(Path("image.png"), 32, 32, Uniform);
    WritePng(Path("framed.png"), 16, 16,
             [](int x, int y)
             { return x < 4 || y < 4 || x >= 12 || y >= 12 ? kFrameColour : kCentreColour; });
    // The helper writes zero borders, so they are changed in the text of the record.
    std::string record = DumpedSprite("framed", 16, 16, 0);
    for (const char* side : {"borderLeft", "borderRight", "borderTop", "borderBottom"})
        record.replace(record.find(std::string(side) + " (int) = 0"), std::strlen(side) + 10,
                       std::string(side) + " (int) = 4");
    std::ofstream(Path("atlas.txt")) << "  sprites (UISpriteData) [1]\n" << record;
    const std::string manifest = Manifest(AtlasSprite("framed", "drawType = 1, width = 64, height = 48"));
    std::ofstream(manifest, std::ios::app)
        << "\n[[atlases]]\nname = \"Atlas\"\npixelScale = 2\nsprites = [{ "
           "name = \"framed\", source = \"framed.png\", border = [4, 4, 4, 4] }]\n";
    // Returns a painter for a given border width, so the right and the wrong frame differ in
    // nothing else. The inner function keeps its own copy of the width.
    const auto framed = [](double border)
    {
        return [border](Frame& f)
        {
            f.Paint(Box(-32, -24, 32, 24), kFrameColour);
            f.Paint(Box(-32 + border, -24 + border, 32 - border, 24 - border), kCentreColour);
        };
    };
    WidgetScene scene;
    std::string error;
    ASSERT_TRUE(ReadWidgetScene(manifest, Path("atlas.txt"), 2, scene, error)) << error;
    Frame right, unscaled;
    // Four texels at two units each make 8, so the middle runs from -24 to 24 and from -16 to 16.
    // The wrong frame ignores the scale and keeps the borders at 4.
    framed(8)(right);
    framed(4)(unscaled);
    std::vector<std::string> lines, failures;
    EXPECT_TRUE(CheckWidgetFrame(scene, right.image, lines, failures)) << failures.front();
    failures.clear();
    EXPECT_FALSE(CheckWidgetFrame(scene, unscaled.image, lines, failures));
}

// Under a soft clip the premultiplied shader fades the whole colour with the alpha: a sprite that kept
// its full colour while its alpha faded would brighten the clip's edge.
TEST_F(WidgetSceneCheck, PremultipliedSpritesFadeTheirWholeColourUnderASoftClip)
{
    WritePng(Path("image.png"), 32, 32, Uniform);
    WritePng(Path("half.png"), 16, 16, [](int, int) { return Rgba{200, 100, 50, 128}; });
    std::ofstream(Path("atlas.txt")) << "  sprites (UISpriteData) [1]\n" << DumpedSprite("half", 16, 16, 0);
    const std::string manifest = Manifest(
        "[[scenes.objects.children]]\nname = \"Clip\"\ncomponents = [{ type = \"MonoBehaviour\", script "
        "= \"UIPanel\", fields = { depth = 1, clipping = 3, baseClipRegion = { x = 0, y = 0, z = 200, w = "
        "100 }, clipSoftness = { x = 8, y = 8 } } }]\n\n[[scenes.objects.children.children]]\nname = \"A\"\n"
        "components = [{ type = \"MonoBehaviour\", script = \"UISprite\", fields = { atlas = \"Atlas\", "
        "spriteName = \"half\", width = 300, height = 200 } }]\n");
    std::ofstream(manifest, std::ios::app)
        << "\n[[atlases]]\nname = \"Atlas\"\npremultiplied = true\nsprites = "
           "[{ name = \"half\", source = \"half.png\" }]\n";
    // The widget sets no colour here, so the texture's alpha, about 0.502, is the only one apart
    // from the clip.
    const double alpha = 128 / 255.0;
    const uint8_t added[3] = {100, 50, 25}; // the packed colour times the alpha
    // Each ring one pixel wide from the edge in fades by (inset + 0.5) / 8; the wrong frame fades only the
    // alpha.
    const auto paint = [&](Frame& f, bool wholeColour)
    {
        // One step more than the eight rings: the last, at inset 8, is the unfaded inside. Both
        // frames are equal there and differ only in the rings.
        for (int inset = 0; inset <= 8; ++inset)
        {
            // In the outermost ring the fade is 0.0625. Red is then 100 x 0.0625 + 40 x 0.969,
            // which gives 45. If only the alpha fades, the full 100 is added and the result is
            // 139.
            const double fade = inset == 8 ? 1 : (inset + 0.5) / 8;
            const double keep = 1 - alpha * fade;
            Rgba c{0, 0, 0, 255};
            // Pointers to the three channels let the loop below treat the colour as an array.
            uint8_t* channels[3] = {&c.r, &c.g, &c.b};
            for (int k = 0; k < 3; ++k)
                *channels[k] =
                    uint8_t(std::lround(added[k] * (wholeColour ? fade : 1) + kBackground[k] * keep));
            // Each box covers all that lies further in, and the next one replaces it. That works
            // here because the colours are final and painted opaque, so nothing needs cutting out
            // as in the soft clip test above.
            f.Paint([&](double x, double y)
                    { return Box(-100 + inset, -50 + inset, 100 - inset, 50 - inset)(x, y); },
                    c);
        }
    };
    Frame right, alphaOnly;
    paint(right, true);
    paint(alphaOnly, false);
    WidgetScene scene;
    std::string error;
    ASSERT_TRUE(ReadWidgetScene(manifest, Path("atlas.txt"), 2, scene, error)) << error;
    std::vector<std::string> lines, failures;
    EXPECT_TRUE(CheckWidgetFrame(scene, right.image, lines, failures)) << failures.front();
    failures.clear();
    EXPECT_FALSE(CheckWidgetFrame(scene, alphaOnly.image, lines, failures));
}

// An open popup list is laid out from the list's fields: a background of its sliced sprite as wide as the
// trigger around one 16-high label per item (padding 4, border 8), above a trigger in the lower half of
// the screen and below one in the upper half, and the highlight under the item named.
TEST_F(WidgetSceneCheck, AnOpenPopupListLiesAboveATriggerInTheLowerHalfAndBelowOneInTheUpper)
{
    // No frame is compared in this test, only the positions and order of the pictures, so images
    // of a single colour are enough.
    WritePng(Path("window.png"), 24, 24, Uniform);
    WritePng(Path("button.png"), 22, 12, Uniform);
    // The record's border of 8 is counted inside the padding of 2. The manifest counts from the
    // edge of the untrimmed image, which is why it says 10.
    std::string window = DumpedSprite("window", 20, 20, 2);
    for (const char* side : {"borderLeft", "borderRight", "borderTop", "borderBottom"})
        window.replace(window.find(std::string(side) + " (int) = 0"), std::strlen(side) + 10,
                       std::string(side) + " (int) = 8");
    std::ofstream(Path("atlas.txt")) << "Object 3: class 114\n  sprites (UISpriteData) [2]\n"
                                     << window << DumpedSprite("button", 20, 10, 1)
                                     << "  pixelScale (float) = 1\n";
    const std::string atlas =
        "\n[[atlases]]\nname = \"Atlas\"\nsprites = [{ name = \"window\", source = \"window.png\", border = "
        "[10, 10, 10, 10], trim = true }, { name = \"button\", source = \"button.png\", trim = true }]\n\n"
        "[[bitmapFonts]]\nname = \"Sans16\"\nsource = \"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf\"\n"
        "size = 16\natlas = \"Atlas\"\n";
    // The trigger is 200 x 24 around (-100, y), so it spans x from -200 to 0. The sign of y puts
    // it in the lower or the upper half of the screen.
    const auto trigger = [](int y)
    {
        return "[[scenes.objects.children]]\nname = \"Colour\"\nposition = [-100, " + std::to_string(y) +
               ", 0]\ncomponents = [{ type = \"MonoBehaviour\", script = \"UISprite\", fields = { atlas = "
               "\"Atlas\", spriteName = \"window\", drawType = 1, width = 200, height = 24, depth = 1 } }, { "
               "type = \"MonoBehaviour\", script = \"UIPopupList\", fields = { atlas = \"Atlas\", bitmapFont "
               "= "
               "\"Sans16\", backgroundSprite = \"window\", highlightSprite = \"button\", items = [\"Red\", "
               "\"Green\", \"Blue\"] } }]\n";
    };
    // Top-left corners in the root's space.
    const struct
    {
        const char* name;
        int triggerY;
        const char* item;
        double background[2], highlight[2];
    } cases[] = {
        {"lower half: above, the highlight on the third label", -100, "Blue", {-200, -16}, {-188, -68}},
        {"upper half: below, the highlight on the first label", 100, "Red", {-200, 96}, {-188, 84}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string manifest = Manifest(trigger(c.triggerY));
        std::ofstream(manifest, std::ios::app) << atlas;
        WidgetSceneChoice choice;
        // Opens the list of the object with this name, with the given item highlighted.
        choice.openLists["Colour"] = c.item;
        WidgetScene scene;
        std::string error;
        ASSERT_TRUE(ReadWidgetScene(manifest, Path("atlas.txt"), 2, choice, scene, error)) << error;
        // Finds the first picture of a name, returns its top-left corner in the root's space, and
        // hands back its size through the two references.
        const auto corner = [&](const std::string& name, double& width, double& height)
        {
            for (const WidgetPicture& p : scene.widgets)
                if (p.name == name)
                {
                    double x = 0, y = 0;
                    // The area is in the picture's own space, so the inverse transform takes its
                    // left and top edge back to the root.
                    p.rootToLocal.Inverse().Apply(p.area[0], p.area[3], x, y);
                    width = p.area[2] - p.area[0], height = p.area[3] - p.area[1];
                    return std::array<double, 2>{x, y};
                }
            // A function that returns a value cannot use ASSERT, so a missing picture is recorded
            // here and zeros are returned. The size then keeps what the previous call left in it.
            ADD_FAILURE() << "no picture " << name;
            return std::array<double, 2>{};
        };
        double width = 0, height = 0;
        const std::array<double, 2> background = corner("Colour list background", width, height);
        EXPECT_EQ(background[0], c.background[0]);
        EXPECT_EQ(background[1], c.background[1]);
        EXPECT_EQ(width, 200);
        // Three labels of 16 make 48, four paddings of 4 make 16, and two borders of 8 make 16: 80
        // together.
        EXPECT_EQ(height, 80);
        const std::array<double, 2> highlight = corner("Colour list highlight", width, height);
        EXPECT_EQ(highlight[0], c.highlight[0]);
        EXPECT_EQ(highlight[1], c.highlight[1]);
        // The background's width less border and padding on both sides: 200 - 2 x 12 = 176.
        EXPECT_EQ(width, 176);
        EXPECT_EQ(height, 16);
        // The labels draw over the background and the highlight, in item order.
        std::vector<std::string> order;
        // Neighbouring pictures with the same name count once, so a widget made of several
        // pictures gives one entry. A widget whose pictures were split up by another's would
        // appear twice and fail the comparison.
        for (const WidgetPicture& p : scene.widgets)
            if (order.empty() || order.back() != p.name)
                order.push_back(p.name);
        EXPECT_EQ(order,
                  (std::vector<std::string>{"Colour", "Colour list background", "Colour list highlight",
                                            "Colour list 0", "Colour list 1", "Colour list 2"}));
    }
    // Asking for an item the list does not hold has to be an error that names it, rather than a
    // list without a highlight.
    WidgetSceneChoice missing;
    missing.openLists["Colour"] = "Purple";
    WidgetScene scene;
    std::string error;
    const std::string manifest = Manifest(trigger(-100));
    // The atlas and the font are added here as well, so that the unknown item is the only thing
    // wrong with this manifest.
    std::ofstream(manifest, std::ios::app) << atlas;
    EXPECT_FALSE(ReadWidgetScene(manifest, Path("atlas.txt"), 2, missing, scene, error));
    EXPECT_NE(error.find("no item \"Purple\" to highlight"), std::string::npos) << error;
}
