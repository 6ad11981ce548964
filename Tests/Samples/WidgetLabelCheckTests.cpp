/*
 * Label layout is checked first by its figures: text, colour codes, pivots and effect copies are
 * laid out with one shared font and compared number by number. Whole frames come next: the tests
 * write an image, an atlas dump and a TOML manifest into a temporary folder, read them into a
 * scene, and compare that scene with a canvas painted straight from FreeType. The right canvas
 * must pass, and one with a single thing wrong must fail. All of it needs the DejaVu Sans file at
 * the path below.
 */
#include "Samples/Check/LabelLayout.h"
#include "Samples/Check/WidgetPicture.h"
#include "Samples/Check/WidgetScene.h"

#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <ft2build.h>
#include FT_FREETYPE_H

namespace
{
const char* kDejaVuSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// The upper bound is exclusive, so the set runs from the space to '~', 95 codes in all. A test
// text with any other character would ask for a glyph that was not requested here.
std::set<char16_t> PrintableAscii()
{
    std::set<char16_t> codes;
    for (char16_t c = 0x20; c < 0x7F; ++c)
        codes.insert(c);
    return codes;
}

class LabelLayoutCheck : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        std::string error;
        // A fatal assertion here stops the suite's setup with the loader's own message, so a
        // missing font file is reported once rather than in each test.
        ASSERT_TRUE(s_Font.Load(kDejaVuSans, 16, PrintableAscii(), true, error)) << error;
    }

    // Failure is only recorded with EXPECT, because ASSERT needs a function returning void. The
    // caller still gets a layout back, so a test that indexes its quads has to check their number
    // first.
    static LabelLayout Layout(const LabelSettings& settings)
    {
        LabelLayout layout;
        std::string error;
        EXPECT_TRUE(LayOutLabel(settings, s_Font, {}, layout, error)) << error;
        return layout;
    }

    // One font serves the whole suite: it is loaded once before the first test and only read after
    // that, so the tests do not depend on their order.
    static FontGlyphs s_Font;
};

FontGlyphs LabelLayoutCheck::s_Font;

LabelSettings Label(const std::u16string& text, int32_t width, int32_t height, int32_t pivot,
                    int32_t overflow)
{
    // Only the text and these four numbers are set. All else stays as LabelSettings starts it, and
    // a test that needs an effect sets it afterwards.
    LabelSettings s;
    s.text = text;
    s.width = width, s.height = height, s.pivot = pivot, s.overflow = overflow;
    return s;
}

// The figures FreeType 2.12.1 gives DejaVu Sans 16 under the packer's rules, as the probe logs them.
TEST_F(LabelLayoutCheck, LaysOutTheSampleTextsAsFreeTypeMeasuresThem)
{
    // The numbers tie together. Wrapping gives two lines of 16, hence 32. The shrunk label is two
    // lines of 16 at scale 0.5, hence 16 high, and its printed width of 30.5 is likewise already
    // scaled.
    const struct
    {
        const char* name;
        LabelSettings settings;
        std::u16string laidOut;
        float width, height, scale;
    } cases[] = {
        {"AV: 11 + 11 less the pair's kerning of 1", Label(u"AV", 100, 20, 0, 1), u"AV", 21, 16, 1},
        {"the 120-wide paragraph breaks after \"widgets\" and grows to 32",
         Label(u"Orvel widgets draw text", 120, 20, 4, 3), u"Orvel widgets\ndraw text", 109, 32, 1},
        {"shrinking tries 16, 14, 12 and 10 and settles at 8 on two lines",
         Label(u"Orvel widgets", 40, 16, 4, 0), u"Orvel\nwidgets", 30.5f, 16, 0.5f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const LabelLayout layout = Layout(c.settings);
        // Both texts are narrowed to plain strings so that a mismatch prints readably. This keeps
        // the characters only while the samples stay within ASCII.
        EXPECT_EQ(std::string(layout.laidOut.begin(), layout.laidOut.end()),
                  std::string(c.laidOut.begin(), c.laidOut.end()));
        EXPECT_FLOAT_EQ(layout.printedWidth, c.width);
        EXPECT_FLOAT_EQ(layout.printedHeight, c.height);
        EXPECT_FLOAT_EQ(layout.scale, c.scale);
    }
    // Beyond the printed size, the label's own height must have grown: 20 was asked for and two
    // lines need 32.
    EXPECT_EQ(Layout(Label(u"Orvel widgets draw text", 120, 20, 4, 3)).height, 32);
}

// "Play" centred in 160: pad 63.5 plus the parity's half unit puts the 'P' (left 1, top 12, 9 x 12)
// 15 left of the centre, 7 below to 5 above it.
TEST_F(LabelLayoutCheck, CentresWithTheParityHalfUnitAndPlacesByThePivot)
{
    const LabelLayout layout = Layout(Label(u"Play", 160, 16, 4, 1));
    // Must be fatal, as the next line takes the first quad.
    ASSERT_FALSE(layout.quads.empty());
    const LabelQuad& p = layout.quads[0];
    EXPECT_EQ(p.code, u'P');
    // Worked through: the pad of 63.5 and the half unit make 64, the glyph's left bearing makes
    // 65, and half the width, 80, comes off to leave -15. Nine units of glyph then end at -6.
    // Vertically the label runs from 8 to -8, and the glyph's 12 units start 3 below the top.
    EXPECT_FLOAT_EQ(p.x0, -15);
    EXPECT_FLOAT_EQ(p.x1, -6);
    EXPECT_FLOAT_EQ(p.y0, -7);
    EXPECT_FLOAT_EQ(p.y1, 5);
}

// Colour codes recolour what follows and a pop goes back; effects come first, the text last.
TEST_F(LabelLayoutCheck, ColourCodesAndEffectCopies)
{
    // The colour code covers only the 'A', so the 'V' after the pop shows whether the earlier
    // colour came back.
    LabelSettings s = Label(u"[ff0000]A[-]V", 100, 20, 0, 1);
    s.effect = 2;
    s.effectTint[2] = 1; // blue
    const LabelLayout layout = Layout(s);
    // Two glyphs, each drawn as four effect copies and once as text, give ten quads. The codes
    // themselves must produce none. Fatal, since the indices below reach up to 9.
    ASSERT_EQ(layout.quads.size(), 10u);
    // The offsets in the order the copies are expected, pass by pass: quads 0 and 1 belong to the
    // first row, 6 and 7 to the last, and 8 and 9 are the text itself.
    const float moves[4][2] = {{1, -1}, {-1, 1}, {1, 1}, {-1, -1}};
    for (size_t pass = 0; pass < 4; ++pass)
        for (size_t k = 0; k < 2; ++k)
        {
            const LabelQuad& copy = layout.quads[pass * 2 + k];
            const LabelQuad& text = layout.quads[8 + k];
            EXPECT_FLOAT_EQ(copy.x0 - text.x0, moves[pass][0]) << pass;
            EXPECT_FLOAT_EQ(copy.y0 - text.y0, moves[pass][1]) << pass;
            // The copies take the effect's tint and not the colour code: the copy of the red 'A'
            // has no red in it, only full blue.
            EXPECT_EQ(copy.color[2], 255);
            EXPECT_EQ(copy.color[0], 0);
        }
    EXPECT_EQ(layout.quads[8].color[0], 255);
    EXPECT_EQ(layout.quads[8].color[1], 0);
    // Red has no green in it, so full green on the 'V' proves that the pop ended the code.
    EXPECT_EQ(layout.quads[9].color[1], 255);
    LabelLayout refused;
    std::string error;
    // A code that is not supported has to be refused with a message rather than printed as text or
    // dropped.
    EXPECT_FALSE(LayOutLabel(Label(u"[b]bold", 100, 20, 0, 1), s_Font, {}, refused, error));
    EXPECT_NE(error.find("colour and pop codes only"), std::string::npos) << error;
}
} // namespace

namespace
{
// A 400 x 320 frame: the root's pixel-perfect range holds it, one pixel a unit about the centre.
constexpr int kWidth = 400, kHeight = 320;
// The manifest's camera gets these same values divided by 255, so the canvas and the expected
// scene start from one colour. Change it here and both follow.
constexpr uint8_t kBackground[3] = {40, 60, 80};
// The atlas dump written in SetUp spells this size out as 12 in its text, so the two have to
// change together.
constexpr int kSmile = 12; // the symbol's image, opaque yellow around a red middle

struct Canvas
{
    RgbImage image;
    Canvas()
    {
        image.width = kWidth, image.height = kHeight;
        for (int i = 0; i < kWidth * kHeight; ++i)
            image.rgb.insert(image.rgb.end(), kBackground, kBackground + 3);
    }
    // Ordinary "over" blending, rounded to the nearest byte after each call, so the order of
    // painting matters: shadow first, text over it. The position must lie inside the frame,
    // because it is turned into an index as it stands.
    void Blend(int column, int row, const uint8_t rgb[3], double alpha)
    {
        uint8_t* p = &image.rgb[(size_t(row) * kWidth + size_t(column)) * 3];
        for (int c = 0; c < 3; ++c)
            p[c] = uint8_t(std::lround(rgb[c] * alpha + p[c] * (1 - alpha)));
    }
};

const uint8_t kYellow[3] = {255, 220, 0}, kRed[3] = {255, 0, 0}, kGreen[3] = {0, 255, 0},
              kWhiteText[3] = {255, 255, 255}, kBlack[3] = {0, 0, 0};

// Paints by hand what a top-left label of "A" and "V" shows with its top-left corner at (column, row):
// FreeType's coverage at the pen, the advance and the pair's kerning; with a shadow, the same in black
// one pixel right and down first.
void PaintLabel(Canvas& canvas, int column, int row, const uint8_t* colourOfV, bool shadow)
{
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    // A fatal assertion in a helper leaves only the helper. The test is marked as failed but
    // carries on with a canvas that has no label.
    ASSERT_EQ(FT_Init_FreeType(&library), 0);
    ASSERT_EQ(FT_New_Face(library, kDejaVuSans, 0, &face), 0);
    // A width of 0 tells FreeType to use the height for both, so the glyphs are 16 pixels to the
    // em each way.
    FT_Set_Pixel_Sizes(face, 0, 16);
    // The ascender is in font units. The 16.16 scale turns it into 64ths of a pixel, and the
    // division and rounding give the whole-pixel distance from the label's top to its baseline.
    const int ascender = int(std::lround(FT_MulFix(face->ascender, face->size->metrics.y_scale) / 64.0));
    FT_Vector kerning{};
    // Kerning is looked up by glyph index and not by character code. The default mode returns it
    // scaled to the size set above, in 64ths of a pixel, so the size has to be set first.
    FT_Get_Kerning(face, FT_Get_Char_Index(face, 'A'), FT_Get_Char_Index(face, 'V'), FT_KERNING_DEFAULT,
                   &kerning);
    // Pass 0 is the shadow and pass 1 the text. Without a shadow the loop starts at 1, and the pen
    // goes back to 0 for each pass so that both lie on the same positions.
    for (int pass = shadow ? 0 : 1; pass < 2; ++pass)
    {
        const int dx = pass == 0 ? 1 : 0, dy = dx;
        int pen = 0;
        for (char code : {'A', 'V'})
        {
            // Each load overwrites the face's single glyph slot, so the bitmap, its offsets and
            // the advance are all used before the next character is loaded.
            FT_Load_Char(face, FT_ULong(code), FT_LOAD_RENDER | FT_LOAD_NO_HINTING);
            const FT_GlyphSlot g = face->glyph;
            // Kerning moves the pen before the 'V' is drawn. The 'A' advances 11, the pair takes 1
            // back, the 'V' starts at 10 and ends at 21, the width the layout test expects.
            if (code == 'V')
                pen += int(std::lround(kerning.x / 64.0));
            const uint8_t* colour = pass == 0 ? kBlack : code == 'A' ? kWhiteText : colourOfV;
            // FreeType measures the bitmap's top upwards from the baseline while rows count
            // downwards, hence ascender minus top. Rows are stepped by the pitch, which may be
            // wider than the bitmap. The coverage of 0 to 255 serves as the alpha.
            for (unsigned y = 0; y < g->bitmap.rows; ++y)
                for (unsigned x = 0; x < g->bitmap.width; ++x)
                    canvas.Blend(column + dx + pen + g->bitmap_left + int(x),
                                 row + dy + ascender - g->bitmap_top + int(y), colour,
                                 g->bitmap.buffer[int(y) * g->bitmap.pitch + int(x)] / 255.0);
            pen += int(std::lround(g->advance.x / 64.0));
        }
    }
    FT_Done_Face(face);
    FT_Done_FreeType(library);
}

// The symbol label's one symbol: its image's pixels from the top-left corner.
void PaintSmile(Canvas& canvas, int column, int row)
{
    // The test for the red middle, columns and rows 4 to 7, repeats the one that makes the image
    // in SetUp. They have to stay the same or the right frames no longer match.
    for (int y = 0; y < kSmile; ++y)
        for (int x = 0; x < kSmile; ++x)
            canvas.Blend(column + x, row + y, x >= 4 && x < 8 && y >= 4 && y < 8 ? kRed : kYellow, 1);
}

class WidgetLabelCheck : public testing::Test
{
protected:
    void SetUp() override
    {
        // The process id keeps test processes that run side by side out of each other's folder.
        // Within one process the name repeats, which works because TearDown removes the folder
        // after each test.
        m_Folder = std::filesystem::temp_directory_path() / ("widget-label-" + std::to_string(getpid()));
        std::filesystem::create_directories(m_Folder);
        std::vector<uint8_t> pixels;
        for (int y = 0; y < kSmile; ++y)
            for (int x = 0; x < kSmile; ++x)
            {
                const uint8_t* c = x >= 4 && x < 8 && y >= 4 && y < 8 ? kRed : kYellow;
                pixels.insert(pixels.end(), {c[0], c[1], c[2], 255});
            }
        // libpng's simplified interface wants the structure zeroed and its version set before use.
        png_image image{};
        image.version = PNG_IMAGE_VERSION;
        image.width = image.height = kSmile;
        image.format = PNG_FORMAT_RGBA;
        // A row stride of 0 means tightly packed rows, which is how the loop above filled the
        // buffer.
        ASSERT_TRUE(png_image_write_to_file(&image, Path("smile.png").c_str(), 0, pixels.data(), 0, nullptr));
        // The stream is a temporary and closes at the end of the statement, so the dump is
        // complete on disk before a test reads it.
        std::ofstream(Path("atlas.txt")) << "Object 3: class 114\n  sprites (UISpriteData) [1]\n"
                                         << "    data (Generic Mono)\n      name (string) = \"smile\"\n"
                                         << "      width (int) = 12\n      height (int) = 12\n";
    }
    void TearDown() override { std::filesystem::remove_all(m_Folder); }

    std::string Path(const std::string& name) const { return (m_Folder / name).string(); }

    // The font on the atlas with its symbol, and a root whose panel holds the label at the position, with
    // a shadow, and a label of the symbol 40 below it.
    std::string Manifest(const std::string& content, int x, int y, const std::string& beside = "")
    {
        // Each call gets a file of its own. The fault tables build several manifests before the
        // first is read, and a shared name would leave them all with the last one's content.
        const std::string path = Path("scene" + std::to_string(m_Manifests++) + ".toml");
        std::ofstream(path)
            << "[[atlases]]\nname = \"Atlas\"\nsprites = [{ name = \"smile\", source = \"smile.png\" }]\n\n"
            << "[[bitmapFonts]]\nname = \"Sans16\"\nsource = \"" << kDejaVuSans
            << "\"\nsize = 16\natlas = \"Atlas\"\nsymbols = [{ sequence = \":)\", sprite = \"smile\" }]\n\n"
            << "[[scenes]]\npath = \"Assets/A.scene\"\n\n[[scenes.objects]]\nname = \"UI Root\"\n"
            << "components = [{ type = \"MonoBehaviour\", script = \"UIRoot\" }, { type = \"MonoBehaviour\", "
               "script = \"UIPanel\" }]\n\n[[scenes.objects.children]]\nname = \"Camera\"\ncomponents = [{ "
               "type = \"Camera\", fields = { orthographic = true, \"orthographic size\" = 1.0, m_ClearFlags "
               "= "
               "2, m_BackGroundColor = { r = "
            << kBackground[0] / 255.0 << ", g = " << kBackground[1] / 255.0
            << ", b = " << kBackground[2] / 255.0
            << ", a = 1.0 } } }]\n\n[[scenes.objects.children]]\nname = \"Label\"\nposition = [" << x << ", "
            << y
            << ", 0]\ncomponents = [{ type = \"MonoBehaviour\", script = \"UILabel\", fields = { bitmapFont "
               "= "
               "\"Sans16\", content = \""
            << content << "\", width = 100, height = 20, pivot = 0, overflowMethod = 1, effectMode = 1 } }"
            << beside << "]\n\n"
            << "[[scenes.objects.children]]\nname = \"Symbol\"\nposition = [" << x << ", " << y - 40
            << ", 0]\ncomponents = [{ type = \"MonoBehaviour\", script = \"UILabel\", fields = { bitmapFont "
               "= "
               "\"Sans16\", content = \":)\", width = 40, height = 20, pivot = 0, overflowMethod = 1, depth "
               "= 1 } }]\n";
        return path;
    }

    // False stands both for a frame that does not match and for a manifest that cannot be read. In
    // the second case the reader's error is what ends up in the failures.
    bool Passes(const std::string& manifest, const Canvas& frame, std::vector<std::string>& failures,
                const WidgetSceneChoice& choice = {})
    {
        WidgetScene scene;
        std::string error;
        if (!ReadWidgetScene(manifest, Path("atlas.txt"), 2, choice, scene, error))
            return failures.push_back(error), false;
        std::vector<std::string> lines;
        return CheckWidgetFrame(scene, frame.image, lines, failures);
    }

    std::filesystem::path m_Folder;
    int m_Manifests = 0;
};

// The frame painted from FreeType's glyphs passes; a wrong colour code, a label one pixel off, or the
// same faults in the manifest are caught.
TEST_F(WidgetLabelCheck, FramesOfALabelPassAndItsFaultsFail)
{
    const std::string text = "A[00ff00]V[-]";
    Canvas right, wrongColour, shifted, plain;
    // The manifest's position (-100, 50) is measured from the centre with y up. In a 400 x 320
    // frame that is column 200 - 100 = 100 and row 160 - 50 = 110, and the symbol 40 lower starts
    // at row 150.
    PaintLabel(right, 100, 110, kGreen, true);
    PaintLabel(plain, 100, 110, kGreen, false);
    PaintLabel(wrongColour, 100, 110, kRed, true);
    PaintLabel(shifted, 101, 110, kGreen, true);
    for (Canvas* canvas : {&right, &plain, &wrongColour, &shifted})
        PaintSmile(*canvas, 100, 150);
    std::vector<std::string> failures;
    EXPECT_TRUE(Passes(Manifest(text, -100, 50), right, failures)) << (failures.empty() ? "" : failures[0]);
    // Each row changes one side only, the frame or the manifest. At y = 49 both the label and the
    // symbol, placed relative to it, are expected one row lower, at 111 and 151.
    const struct
    {
        const char* name;
        std::string manifest;
        // A reference, so the rows share the canvases above instead of copying 384,000 bytes each.
        // The canvases must outlive the table.
        const Canvas& frame;
    } faults[] = {
        {"V drawn red", Manifest(text, -100, 50), wrongColour},
        {"the label a pixel right", Manifest(text, -100, 50), shifted},
        {"a blue code in the manifest", Manifest("A[0000ff]V[-]", -100, 50), right},
        {"the manifest's label a pixel down", Manifest(text, -100, 49), right},
        {"no shadow in the frame", Manifest(text, -100, 50), plain},
    };
    for (const auto& fault : faults)
    {
        SCOPED_TRACE(fault.name);
        failures.clear();
        EXPECT_FALSE(Passes(fault.manifest, fault.frame, failures));
    }
}

// A text field's label shows what the session typed, in the field's active colour, a password as masks;
// the objects named are the only ones checked, and the caret's quad follows the text.
TEST_F(WidgetLabelCheck, ATextFieldShowsTheTypedValueMaskedForAPassword)
{
    Canvas typed;
    PaintLabel(typed, 100, 110, kWhiteText, true); // no symbol label painted
    // Goes into the label's component list right behind the label itself, which is why it begins
    // with a comma.
    const std::string field =
        ", { type = \"MonoBehaviour\", script = \"UIInput\", fields = { activeTextColor = { "
        "r = 1.0, g = 1.0, b = 1.0, a = 1.0 } } }";
    const std::string manifest = Manifest("[808080]Name", -100, 50, field);
    WidgetSceneChoice choice;
    // The canvas has no symbol on it, so the check must be limited to the label. The last fault
    // lifts this limit and has to fail for that reason.
    choice.objects = {"Label"};
    choice.fieldValues["Label"] = "AV";
    std::vector<std::string> failures;
    EXPECT_TRUE(Passes(manifest, typed, failures, choice)) << (failures.empty() ? "" : failures[0]);
    // The choices are filled in by position: the second member is the list of objects and the
    // third the field values. A reordering of WidgetSceneChoice would change what these rows mean.
    const struct
    {
        const char* name;
        std::string manifest;
        WidgetSceneChoice choice;
    } faults[] = {
        {"the default text expected", manifest, WidgetSceneChoice{{}, {"Label"}, {}, {}, {}, {}}},
        {"another value", manifest, WidgetSceneChoice{{}, {"Label"}, {{"Label", "VA"}}, {}, {}, {}}},
        {"a password's masks",
         Manifest("Name", -100, 50,
                  ", { type = \"MonoBehaviour\", script = \"UIInput\", "
                  "fields = { inputType = 2 } }"),
         choice},
        {"every object checked", manifest, WidgetSceneChoice{{}, {}, {{"Label", "AV"}}, {}, {}, {}}},
    };
    for (const auto& fault : faults)
    {
        SCOPED_TRACE(fault.name);
        failures.clear();
        EXPECT_FALSE(Passes(fault.manifest, typed, failures, fault.choice));
    }

    choice.caretField = "Label";
    WidgetScene scene;
    std::string error;
    ASSERT_TRUE(ReadWidgetScene(manifest, Path("atlas.txt"), 2, choice, scene, error)) << error;
    // The caret is expected as the last picture, and taking the last of none would be undefined.
    ASSERT_FALSE(scene.widgets.empty());
    const WidgetPicture& caret = scene.widgets.back();
    // The caret is two units wide and centred on the end of the text: 21 - 1 = 20 to 21 + 1 = 22.
    EXPECT_DOUBLE_EQ(caret.area[0], 20) << "a unit before the end of \"AV\", 21 wide";
    EXPECT_DOUBLE_EQ(caret.area[2], 22);
    EXPECT_DOUBLE_EQ(caret.area[3] - caret.area[1], 16) << "the line high";
    EXPECT_NEAR(caret.color[3], 0.8, 0.01) << "the default caret colour";
    // A scene path the manifest does not have must be an error that names the path, and not an
    // empty scene.
    choice.scenePath = "Assets/Other.scene";
    EXPECT_FALSE(ReadWidgetScene(manifest, Path("atlas.txt"), 2, choice, scene, error));
    EXPECT_NE(error.find("Assets/Other.scene"), std::string::npos) << error;
}
} // namespace
