/*
 * Checks how the model part of a description becomes meshes, deformers and key combinations, and
 * how faulty text is refused. Each test appends TOML to a short base text whose last table is
 * still open, so added keys fall to its drawable until a new table begins. The text is read from
 * memory, with a real 8 x 4 PNG in a temporary folder because the texture's size decides the
 * texture coordinates and the allowed pixel ranges. Refusals are checked by line, key and start of
 * message, which ties them to the length of the base text.
 */
#include "Tools/CharacterModelWriter/ModelDescription.h"

#include "Scripts/CharacterModel/CharacterTexts.h"

#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
using PuppetWriter::DescriptionRead;

// One texture of 8 x 4 pixels and one drawable of one cell over its right half, the last table open so a
// case may add keys to the drawable or tables after it.
constexpr const char* kBase = "canvas = [64, 64]\n"         // 1
                              "[[textures]]\n"              // 2
                              "number = 0\n"                // 3
                              "png = \"t.png\"\n"           // 4
                              "[[parameters]]\n"            // 5
                              "id = \"Open\"\n"             // 6
                              "min = 0\n"                   // 7
                              "max = 1\n"                   // 8
                              "[[parts]]\n"                 // 9
                              "id = \"p\"\n"                // 10
                              "[[parts.drawables]]\n"       // 11
                              "id = \"d\"\n"                // 12
                              "texture = 0\n"               // 13
                              "pixels = [4, 0, 4, 4]\n"     // 14
                              "rect = [10, 20, 100, 50]\n"; // 15
constexpr size_t kBaseLines = 15;

// Makes a new folder holding t.png for each test and removes it afterwards.
class ModelDescriptionTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // mkdtemp fills in the X's in place, so the name needs a writable array.
        char pattern[] = "/tmp/orvel-model-description-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_Folder = pattern;
        // The size must stay 8 x 4: kBase cuts its right half with pixels = [4, 0, 4, 4], and a
        // refusal case quotes the size in its message.
        std::vector<uint8_t> rgba(8 * 4 * 4, 255);
        png_image image{};
        image.version = PNG_IMAGE_VERSION;
        image.width = 8;
        image.height = 4;
        image.format = PNG_FORMAT_RGBA;
        ASSERT_NE(png_image_write_to_file(&image, (m_Folder + "/t.png").c_str(), 0, rgba.data(), 0, nullptr),
                  0);
    }
    void TearDown() override { std::filesystem::remove_all(m_Folder); }

    DescriptionRead Read(const std::string& text) const
    {
        // The path need not exist as a file; it names the description in errors and gives the
        // folder where t.png is found.
        return PuppetWriter::ReadDescriptionText(text, m_Folder + "/d.toml");
    }

    std::string m_Folder;
};

// Two columns and one row give 3 x 2 points and two triangles a cell. The rectangle starts at (10,
// 20) and measures 100 x 50, so the points lie at x = 10, 60 and 110 and y = 20 and 70. Across the
// 8 pixels of the image, columns 4, 6 and 8 become u = 0.5, 0.75 and 1.
TEST_F(ModelDescriptionTest, CutsAMeshOutOfItsTextureOntoItsRectangle)
{
    const DescriptionRead read = Read(std::string(kBase) + "cells = [2, 1]\n");
    ASSERT_FALSE(read.error) << read.error->Describe();
    const PuppetWriter::MeshDrawable& mesh = read.description.data.parts.at(0).drawables.at(0);
    EXPECT_EQ(mesh.target, Puppet::kRootDeformerName);
    EXPECT_EQ(mesh.pointCount, 6);
    EXPECT_EQ(mesh.triangleCount, 4);
    // Points are numbered along each row, so the first cell has corners 0, 1, 3 and 4 and is split
    // along the line from 1 to 3 into triangles 0 1 3 and 1 4 3. The second cell repeats this one
    // point further on.
    EXPECT_EQ(mesh.indices, (std::vector<int32_t>{0, 1, 3, 1, 4, 3, 1, 2, 4, 2, 5, 4}));
    ASSERT_EQ(mesh.points.size(), 1u);
    EXPECT_EQ(mesh.points[0], (std::vector<float>{10, 20, 60, 20, 110, 20, 10, 70, 60, 70, 110, 70}));
    // The right half of the image; the top row of points takes the image's top row, v = 0.
    EXPECT_EQ(mesh.uvs, (std::vector<float>{0.5f, 0, 0.75f, 0, 1, 0, 0.5f, 1, 0.75f, 1, 1, 1}));
    // Defaults for a drawable that gives neither order nor opacity. Without keys there is a single
    // combination, hence one entry in each list.
    EXPECT_EQ(mesh.orders, std::vector<int32_t>{500});
    EXPECT_EQ(mesh.opacities, std::vector<float>{1});
    EXPECT_EQ(mesh.optionBits, 0);
    EXPECT_EQ(read.description.textures.at(0).width, 8u);
}

// Three values of one parameter make three combinations, and opacities, orders and combinations
// must each list one entry for each of them. The value 2 lies above Open's maximum of 1 and is
// still accepted as a key. Without cells the mesh is one cell with four points.
TEST_F(ModelDescriptionTest, GivesEachKeyCombinationItsOwnPointsAndOptions)
{
    const DescriptionRead read =
        Read(std::string(kBase) + "keys = [{ parameter = \"Open\", values = [0, 1, 2] }]\n"
                                  "opacities = [0, 0.5, 1]\n"
                                  "orders = [1, 2, 3]\n"
                                  "blend = 1\n"
                                  "culling = false\n"
                                  "option = 7\n"
                                  "clip = [\"d\"]\n"
                                  "combinations = [{ move = [1, -1] }, { scale = [2, 0] },\n"
                                  "  { points = [0, 0, 1, 0, 0, 1, 1, 1], rotate = 90 }]\n");
    ASSERT_FALSE(read.error) << read.error->Describe();
    const PuppetWriter::MeshDrawable& mesh = read.description.data.parts.at(0).drawables.at(0);
    EXPECT_EQ(mesh.opacities, (std::vector<float>{0, 0.5f, 1}));
    EXPECT_EQ(mesh.orders, (std::vector<int32_t>{1, 2, 3}));
    // The result of the blend, culling and option keys above; the test before, which gives none of
    // them, gets 0.
    EXPECT_EQ(mesh.optionBits, 0x23);
    EXPECT_EQ(mesh.optionNumber, 7);
    EXPECT_EQ(mesh.clip, std::vector<std::string>{"d"});
    ASSERT_EQ(mesh.points.size(), 3u);
    // The corners (10, 20), (110, 20), (10, 70) and (110, 70), each moved by (1, -1).
    EXPECT_EQ(mesh.points[0], (std::vector<float>{11, 19, 111, 19, 11, 69, 111, 69}));
    // Scaled about the rectangle's centre (60, 45).
    EXPECT_EQ(mesh.points[1], (std::vector<float>{-40, 45, 160, 45, -40, 45, 160, 45}));
    // Listed, then turned a quarter about the same centre: (0, 0) goes to (105, -15).
    EXPECT_NEAR(mesh.points[2][0], 105, 1e-4);
    // Relative to the centre, (0, 0) is (-60, -45). A quarter turn takes (x, y) to (-y, x), giving
    // (45, -60), and adding the centre back gives (105, -15). Compared with a tolerance, since the
    // turn is not exact in floating point.
    EXPECT_NEAR(mesh.points[2][1], -15, 1e-4);
}

// The drawable names its target g before the table that defines it, so a target may refer to a
// deformer further down.
TEST_F(ModelDescriptionTest, LaysAGridOutRowByRowWithItsMoves)
{
    const DescriptionRead read =
        Read(std::string(kBase) + "target = \"g\"\n"
                                  "[[parts.deformers]]\n"
                                  "id = \"g\"\n"
                                  "kind = \"grid\"\n"
                                  "rows = 1\n"
                                  "columns = 2\n"
                                  "rect = [0, 0, 4, 2]\n"
                                  "keys = [{ parameter = \"Open\", values = [0, 1] }]\n"
                                  "moves = [{ combination = 1, point = 4, by = [0.5, -1] }]\n");
    ASSERT_FALSE(read.error) << read.error->Describe();
    const PuppetWriter::Deformer& grid = read.description.data.parts.at(0).deformers.at(0);
    EXPECT_EQ(grid.kind, PuppetWriter::DeformerKind::Grid);
    EXPECT_EQ(grid.target, Puppet::kRootDeformerName);
    // No opacities are given, so each of the two combinations gets 1.
    EXPECT_EQ(grid.opacities, (std::vector<float>{1, 1}));
    ASSERT_EQ(grid.points.size(), 2u);
    // One row and two columns of cells make two rows of three points over the 4 x 2 rectangle.
    // Combination 0 has no move and keeps this plain layout.
    EXPECT_EQ(grid.points[0], (std::vector<float>{0, 0, 2, 0, 4, 0, 0, 2, 2, 2, 4, 2}));
    // Point 4, counted from 0, is the middle of the second row: (2, 2) moved by (0.5, -1) becomes
    // (2.5, 1). The other points match combination 0.
    EXPECT_EQ(grid.points[1], (std::vector<float>{0, 0, 2, 0, 4, 0, 0, 2, 2.5f, 1, 4, 2}));
}

// One text to refuse and where and why the error must say so; the file is d.toml in each case.
struct RefusalCase
{
    const char* added; // after kBase
    size_t line;
    // Positions count from 0 and include what kBase holds: an added drawable is drawables[1], but
    // an added deformer is deformers[0]. An empty name or one with special characters is put in
    // quotes with escapes, so that its dots are not taken for steps of the path.
    const char* key;
    const char* message;
};

// Each refusal names the value's line and key; the message is the start of what it says.
TEST_F(ModelDescriptionTest, RefusesWhatTheFileCouldNotHold)
{
    const size_t next = kBaseLines + 1;
    // Several cases sit just past a limit. Cells of 255 x 256 need 256 x 257 = 65792 points, above
    // 65535. A cut 4 pixels wide starting at 5 ends at 9 in an image 8 wide. Two floats of 3e38
    // are each finite, but their sum of 6e38 is beyond the largest float, so the computed point is
    // checked and not just the numbers written.
    const RefusalCase cases[] = {
        {"colour = 1\n", next, "parts[0].drawables[0].colour", "unknown key"},
        {"'' = 1\n", next, "parts[0].drawables[0].\"\"", "unknown key"},
        {"'a.b\\\"' = 1\n", next, "parts[0].drawables[0].\"a.b\\\\\\\"\"", "unknown key"},
        {"[[parts.drawables]]\nid = \"d\"\ntexture = 0\npixels = [0, 0, 1, 1]\nrect = [0, 0, 1, 1]\n",
         next + 1, "parts[0].drawables[1].id", "duplicate"},
        {"target = \"nowhere\"\n", next, "parts[0].drawables[0].target", "no deformer \"nowhere\""},
        {"[[parts.deformers]]\nid = \"a\"\nkind = \"affine\"\ntarget = \"b\"\nframes = [{ origin = [0, 0] "
         "}]\n"
         "[[parts.deformers]]\nid = \"b\"\nkind = \"affine\"\ntarget = \"a\"\nframes = [{ origin = [0, 0] "
         "}]\n",
         next + 3, "parts[0].deformers[0].target", "a cycle"},
        {"keys = [{ parameter = \"Open\", values = [0, 1, 1] }]\n", next,
         "parts[0].drawables[0].keys[0].values", "keys not ascending"},
        {"[[parts.deformers]]\nid = \"a\"\nkind = \"affine\"\n"
         "keys = [{ parameter = \"Open\", values = [0, 1] }]\nframes = [{ origin = [0, 0] }]\n",
         next + 4, "parts[0].deformers[0].frames", "holds 1 frames, not one per key combination (2)"},
        {"keys = [{ parameter = \"Open\", values = [0, 1] }]\nopacities = [1]\n", next + 1,
         "parts[0].drawables[0].opacities", "holds 1 values, not 2"},
        {"keys = [{ parameter = \"Open\", values = [0, 1] }]\ncombinations = [{}]\n", next + 1,
         "parts[0].drawables[0].combinations", "holds 1 entries"},
        {"[[parts.drawables]]\nid = \"e\"\ntexture = 3\npixels = [0, 0, 1, 1]\nrect = [0, 0, 1, 1]\n",
         next + 2, "parts[0].drawables[1].texture", "texture 3 has no PNG"},
        {"[[textures]]\nnumber = 1\npng = \"missing.png\"\n", next + 2, "textures[1].png", "no PNG file"},
        {"clip = [\"eye\"]\n", next, "parts[0].drawables[0].clip[0]", "no drawable \"eye\""},
        {"order = 1048577\n", next, "parts[0].drawables[0].order", "outside -1048576 to 1048576"},
        {"cells = [255, 256]\n", next, "parts[0].drawables[0].cells", "more than 65535 points"},
        {"[[parts.drawables]]\nid = \"e\"\ntexture = 0\npixels = [5, 0, 4, 4]\nrect = [0, 0, 1, 1]\n",
         next + 3, "parts[0].drawables[1].pixels", "outside the 8 x 4 pixels"},
        {"[[parameters]]\nid = \"Wide\"\nmin = nan\nmax = 1\n", next + 2, "parameters[1].min",
         "not a finite float"},
        {"[[parts.deformers]]\nid = \"g\"\nkind = \"grid\"\nrows = -1\ncolumns = 1\nrect = [0, 0, 1, 1]\n",
         next + 3, "parts[0].deformers[0].rows", "outside 0 to 65535"},
        {"[[parts.drawables]]\nid = \"e\"\ntexture = 0\npixels = [0, 0, 1, 1]\nrect = [0, 0, 1]\n", next + 4,
         "parts[0].drawables[1].rect", "holds 3 values, not 4"},
        {"culling = 1\n", next, "parts[0].drawables[0].culling", "not true or false"},
        {"[[parts.drawables]]\nid = \"e\"\ntexture = 0\npixels = [0, 0, 1, 1]\nrect = [3e38, 0, 3e38, 1]\n",
         next + 4, "parts[0].drawables[1].rect", "places a point beyond the float range"},
        {"[[parts.deformers]]\nid = \"g\"\nkind = \"grid\"\nrows = 1\ncolumns = 1\nrect = [0, 0, 3e38, 1]\n"
         "moves = [{ combination = 0, point = 1, by = [3e38, 0] }]\n",
         next + 6, "parts[0].deformers[0].moves[0].by", "moves the point beyond the float range"},
        {"[[parts]]\nid = \"p\"\n", next + 1, "parts[1].id", "duplicate"},
        {"[bad\n", next, "(syntax)", ""},
    };
    for (const RefusalCase& refusal : cases)
    {
        const DescriptionRead read = Read(std::string(kBase) + refusal.added);
        // Ends the test at the first text that is accepted, as the lines below dereference the
        // error.
        ASSERT_TRUE(read.error) << refusal.added;
        EXPECT_EQ(read.error->file, m_Folder + "/d.toml");
        EXPECT_EQ(read.error->line, refusal.line) << refusal.added;
        EXPECT_EQ(read.error->key, refusal.key) << refusal.added;
        // Matches at position 0 only, so the message must begin with the given text. The empty
        // text of the syntax case matches any message.
        EXPECT_EQ(read.error->message.rfind(refusal.message, 0), 0u)
            << refusal.added << " said: " << read.error->message;
    }
}

// Some drawable keys depend on the version the description declares: clip is refused at 10 and
// accepted at 11, and blend and option are refused at 7.
TEST_F(ModelDescriptionTest, RefusesFieldsAnOlderVersionDoesNotCarry)
{
    struct VersionCase
    {
        int version;
        const char* key;
    };
    const VersionCase cases[] = {{10, "clip"}, {7, "blend"}, {7, "option"}};
    for (const VersionCase& versionCase : cases)
    {
        // version is a root key and has to come before the first table. It pushes the base text
        // down by a line, so kBaseLines does not apply here and the line is not checked.
        std::string text = "version = " + std::to_string(versionCase.version) + "\n" + kBase;
        // clip takes a list of drawables and here names the drawable itself; the other two take a
        // number. Each value is of the right kind, so the version is what causes the refusal.
        text += std::string(versionCase.key) +
                (std::string(versionCase.key) == "clip" ? " = [\"d\"]\n" : " = 1\n");
        const DescriptionRead read = Read(text);
        ASSERT_TRUE(read.error) << versionCase.key;
        EXPECT_EQ(read.error->key, std::string("parts[0].drawables[0].") + versionCase.key);
        EXPECT_EQ(read.error->message.rfind("needs version", 0), 0u) << read.error->message;
    }
    // The lowest version tried here that takes clip, which shows that the refusal at 10 comes from
    // the version and not from the value.
    EXPECT_FALSE(Read(std::string("version = 11\n") + kBase + "clip = [\"d\"]\n").error);
}

// Fixes the exact form of the one-line text, with 16 as the line after the base text. The other
// tests print this text when a read fails unexpectedly.
TEST_F(ModelDescriptionTest, DescribesItsRefusalAsFileLineKeyMessage)
{
    const DescriptionRead read = Read(std::string(kBase) + "colour = 1\n");
    ASSERT_TRUE(read.error);
    EXPECT_EQ(read.error->Describe(), m_Folder + "/d.toml:16: parts[0].drawables[0].colour: unknown key");
}
} // namespace
