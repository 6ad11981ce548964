#include "Tools/OrvelBuild/AtlasImport.h"

#include "Tools/OrvelBuild/Manifest.h"
#include "Tools/OrvelBuild/ManifestKeys.h"

#include <gtest/gtest.h>
#include <png.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace
{
using Pixel = std::array<uint8_t, 4>;

class AtlasImportTest : public testing::Test
{
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/orvel-atlas-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_Folder = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(m_Folder); }

    // An RGBA PNG beside the manifest whose pixel (x, y from the top) is pixel(x, y).
    void WritePng(const std::string& name, int32_t width, int32_t height,
                  const std::function<Pixel(int32_t, int32_t)>& pixel) const
    {
        std::vector<uint8_t> rgba;
        for (int32_t y = 0; y < height; ++y)
            for (int32_t x = 0; x < width; ++x)
                for (uint8_t channel : pixel(x, y))
                    rgba.push_back(channel);
        png_image image{};
        image.version = PNG_IMAGE_VERSION;
        image.width = png_uint_32(width);
        image.height = png_uint_32(height);
        image.format = PNG_FORMAT_RGBA;
        ASSERT_NE(
            png_image_write_to_file(&image, (m_Folder + "/" + name).c_str(), 0, rgba.data(), 0, nullptr), 0);
    }

    // The manifest's first atlas packed as the builder packs it.
    PackedAtlas Pack(const std::string& text)
    {
        const std::string path = m_Folder + "/manifest.toml";
        m_Manifest = ParseManifest(text, path);
        const toml::table& entry = *m_Manifest["atlases"].as_array()->get(0)->as_table();
        CheckKeys(entry, ManifestTable::kAtlas, "atlases[0]");
        return PackAtlas(ReadAtlasImport(entry, "atlases[0]", path), entry, "atlases[0]");
    }

    // The texel at (x, y from the top) of the packed texture, whose rows are stored bottom first.
    static Pixel Texel(const PackedAtlas& atlas, int32_t x, int32_t y)
    {
        const uint8_t* at = &atlas.rgba[(size_t(atlas.size - 1 - y) * size_t(atlas.size) + size_t(x)) * 4];
        return {at[0], at[1], at[2], at[3]};
    }

    std::string m_Folder;
    toml::table m_Manifest;
};

using Size = std::pair<int32_t, int32_t>;
Size SizeOf(const PackedSprite& sprite)
{
    return {sprite.width, sprite.height};
}

// A colour of its own for every pixel of a sprite.
Pixel Coded(int32_t sprite, int32_t x, int32_t y)
{
    return {uint8_t(40 * sprite + 1), uint8_t(x * 9 + 1), uint8_t(y * 13 + 1), 255};
}

// Opaque 20 x 10 "window" with a border; "button", 12 x 8 with transparent margins (left 2, right 1, top 3,
// bottom 0) trimmed off and kept as padding; a wholly transparent "blank" trimmed to nothing. Each packed
// rectangle holds its source pixels, inside the texture, one pixel of padding clear of the others; the
// texture is the smallest square power of two they fit (32: the window and its padding pass 17).
TEST_F(AtlasImportTest, SpritesAreTrimmedAndPackedApartWithTheirOwnPixels)
{
    WritePng("window.png", 20, 10, [](int32_t x, int32_t y) { return Coded(1, x, y); });
    WritePng("button.png", 12, 8,
             [](int32_t x, int32_t y) {
                 return x >= 2 && x < 11 && y >= 3 ? Coded(2, x, y) : Pixel{9, 9, 9, 0};
             });
    WritePng("blank.png", 5, 6, [](int32_t, int32_t) { return Pixel{255, 255, 255, 0}; });
    const PackedAtlas atlas =
        Pack("[[atlases]]\nname = \"Menu\"\nsprites = [\n"
             "  { name = \"window\", source = \"window.png\", border = [3, 2, 4, 1] },\n"
             "  { name = \"button\", source = \"button.png\", trim = true },\n"
             "  { name = \"blank\", source = \"blank.png\", trim = true }]\n");
    EXPECT_EQ(atlas.size, 32);
    ASSERT_EQ(atlas.sprites.size(), 3u);
    const PackedSprite &window = atlas.sprites[0], &button = atlas.sprites[1], &blank = atlas.sprites[2];
    EXPECT_EQ(window.name, "window");
    EXPECT_EQ(SizeOf(window), Size(20, 10));
    EXPECT_EQ(window.border, (std::array<int32_t, 4>{3, 2, 4, 1}));
    EXPECT_EQ(window.padding, (std::array<int32_t, 4>{0, 0, 0, 0}));
    EXPECT_EQ(SizeOf(button), Size(9, 5));
    EXPECT_EQ(button.padding, (std::array<int32_t, 4>{2, 0, 1, 3})) << "left, bottom, right, top";
    EXPECT_EQ(SizeOf(blank), Size(0, 0));
    EXPECT_EQ(blank.padding, (std::array<int32_t, 4>{0, 0, 5, 6}));

    const struct
    {
        const PackedSprite& sprite;
        int32_t code, sourceX, sourceY; // the source pixel of the packed rectangle's top-left
    } placed[] = {{window, 1, 0, 0}, {button, 2, 2, 3}};
    for (const auto& [sprite, code, sourceX, sourceY] : placed)
    {
        SCOPED_TRACE(sprite.name);
        ASSERT_LE(sprite.x + sprite.width, atlas.size);
        ASSERT_LE(sprite.y + sprite.height, atlas.size);
        for (int32_t y = 0; y < sprite.height; ++y)
            for (int32_t x = 0; x < sprite.width; ++x)
                ASSERT_EQ(Texel(atlas, sprite.x + x, sprite.y + y), Coded(code, sourceX + x, sourceY + y))
                    << x << ", " << y;
    }
    // Apart by the padding on one axis at least.
    const bool apart = window.x + window.width + 1 <= button.x || button.x + button.width + 1 <= window.x ||
                       window.y + window.height + 1 <= button.y || button.y + button.height + 1 <= window.y;
    EXPECT_TRUE(apart) << window.x << "," << window.y << " " << button.x << "," << button.y;
}

// The prefab's records are the packed rectangles with y from the top; a border is cut by the margin
// trimmed off its side, down to none, and never passes the kept pixels.
TEST_F(AtlasImportTest, ThePrefabsRecordsKeepTheBorderInsideTheTrimmedPixels)
{
    WritePng("button.png", 12, 8,
             [](int32_t x, int32_t y) {
                 return x >= 2 && x < 11 && y >= 3 ? Pixel{1, 2, 3, 255} : Pixel{};
             });
    const std::string path = m_Folder + "/manifest.toml";
    m_Manifest = ParseManifest(
        "[[atlases]]\nname = \"Menu\"\npixelScale = 2.0\nsprites = [\n"
        "  { name = \"button\", source = \"button.png\", trim = true, border = [4, 1, 1, 3] }]\n",
        path);
    const toml::table& entry = *m_Manifest["atlases"].as_array()->get(0)->as_table();
    const AtlasImport read = ReadAtlasImport(entry, "atlases[0]", path);
    const PackedAtlas packed = PackAtlas(read, entry, "atlases[0]");
    const toml::table prefab = AtlasPrefab(read, packed, "Menu Material");
    EXPECT_EQ(prefab["name"].value<std::string>(), "Menu");
    const toml::table& component = *prefab["components"][0].as_table();
    EXPECT_EQ(component["script"].value<std::string>(), "UIAtlas");
    EXPECT_EQ(component["fields"]["material"].value<std::string>(), "Menu Material");
    EXPECT_EQ(component["fields"]["pixelScale"].value<double>(), 2.0);
    const toml::table& record = *component["fields"]["sprites"][0].as_table();
    std::vector<int64_t> numbers;
    for (const char* field : {"x", "y", "width", "height", "borderLeft", "borderRight", "borderTop",
                              "borderBottom", "paddingLeft", "paddingRight", "paddingTop", "paddingBottom"})
        numbers.push_back(record[field].value<int64_t>().value_or(-1));
    const PackedSprite& button = packed.sprites[0];
    // Margins: left 2, right 1, top 3, bottom 0; the border 4, 1, 3 and 1 keeps 2, 0, 0 and 1.
    EXPECT_EQ(numbers, (std::vector<int64_t>{button.x, button.y, 9, 5, 2, 0, 0, 1, 2, 1, 3, 0}));
    EXPECT_EQ(record["name"].value<std::string>(), "button");
}

// A premultiplied atlas stores each colour times its alpha, rounded down from the half; others as read.
TEST_F(AtlasImportTest, APremultipliedAtlasStoresColoursTimesAlpha)
{
    WritePng("dot.png", 1, 1, [](int32_t, int32_t) { return Pixel{200, 100, 51, 128}; });
    for (const auto& [premultiplied, expected] :
         {std::pair{true, Pixel{100, 50, 26, 128}}, std::pair{false, Pixel{200, 100, 51, 128}}})
    {
        const PackedAtlas atlas = Pack(std::string("[[atlases]]\nname = \"A\"\npremultiplied = ") +
                                       (premultiplied ? "true" : "false") +
                                       "\nsprites = [{ name = \"dot\", source = \"dot.png\" }]\n");
        EXPECT_EQ(Texel(atlas, atlas.sprites[0].x, atlas.sprites[0].y), expected) << premultiplied;
    }
}

// Each fault is refused as file:line: key: message at the value at fault.
TEST_F(AtlasImportTest, BadAtlasesAreRefusedAtTheirValue)
{
    WritePng("wide.png", 20, 10, [](int32_t x, int32_t y) { return Coded(1, x, y); });
    WritePng("square.png", 20, 20, [](int32_t x, int32_t y) { return Coded(2, x, y); });
    std::ofstream(m_Folder + "/text.png") << "not an image\n";
    std::ofstream(m_Folder + "/cut.png") << "\x89PNG\r\n\x1a\nbroken";
    const std::string head = "[[atlases]]\nname = \"A\"\n";
    const struct
    {
        std::string text;
        std::string error; // after the manifest's path
    } cases[] = {
        {head + "maxSize = 16\nsprites = [\n{ name = \"w\", source = \"wide.png\" }]\n",
         ":5: atlases[0].sprites[0]: sprite \"w\" is 20 x 10, over the atlas's maxSize of 16"},
        {head + "sprites = [\n{ name = \"w\", source = \"wide.png\" },\n{ name = \"w\", source = "
                "\"square.png\" }]\n",
         ":5: atlases[0].sprites[1].name: the atlas has a sprite \"w\" already"},
        {head + "sprites = [\n{ name = \"w\", source = \"wide.png\", border = [10, 0, 11, 0] }]\n",
         ":4: atlases[0].sprites[0].border: the border is wider or taller than the sprite's 20 x 10 pixels"},
        {head + "sprites = [\n{ name = \"w\", source = \"wide.png\", border = [0, 6, 0, 5] }]\n",
         ":4: atlases[0].sprites[0].border: the border is wider or taller"},
        {head + "sprites = [\n{ name = \"t\", source = \"text.png\" }]\n",
         ":4: atlases[0].sprites[0].source: " + m_Folder + "/text.png is not a PNG file"},
        {head + "sprites = [\n{ name = \"c\", source = \"cut.png\" }]\n",
         ":4: atlases[0].sprites[0].source: " + m_Folder + "/cut.png does not decode"},
        {head + "sprites = [\n{ name = \"m\", source = \"missing.png\" }]\n",
         ":4: atlases[0].sprites[0].source: cannot read"},
        {head + "maxSize = 32\nsprites = [\n{ name = \"a\", source = \"square.png\" },\n"
                "{ name = \"b\", source = \"square.png\" }]\n",
         ":4: atlases[0].sprites: the sprites do not fit together in 32 x 32 pixels"},
        {head + "maxSize = 100\nsprites = []\n",
         ":3: atlases[0].maxSize: the atlas's side is a power of two"},
        {head + "padding = -1\nsprites = []\n", ":3: atlases[0].padding: expected an integer from 0 to 64"},
        {head + "pixelScale = 0\nsprites = []\n", ":3: atlases[0].pixelScale: expected a positive number"},
        {head + "sprite = []\n", ":3: atlases[0].sprite: unknown key (did you mean \"sprites\"?)"},
        {head + "sprites = [\n{ name = \"w\", source = \"wide.png\", trimmed = true }]\n",
         ":4: atlases[0].sprites[0].trimmed: unknown key"},
        {head + "sprites = [\n{ name = \"w\", source = \"wide.png\", border = [1, 2, 3] }]\n",
         ":4: atlases[0].sprites[0].border: a border is [left, bottom, right, top] in pixels"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        try
        {
            Pack(c.text);
            ADD_FAILURE() << "packed";
        }
        catch (const ManifestError& error)
        {
            EXPECT_EQ(error.Describe().rfind(m_Folder + "/manifest.toml" + c.error, 0), 0u)
                << error.Describe();
        }
    }
}
} // namespace
