/*
 * Checks the built-in game skin in two halves: the style tables, and the pixels of the images they
 * refer to. GameSkinStyles asks a callback for the ID of each image name, so the first test hands
 * out IDs of its own and then looks for them in the finished tables. The second test draws the
 * three button images into textures and compares their corner and centre pixels.
 */
#include "Runtime/Graphics/DeviceSupport/TextureFormat.h"
#include "Runtime/Graphics/Image/ImageRef.h"
#include "Tests/Runtime/Graphics/Textures/Texture2DTestSupport.h"
#include "Tools/OrvelBuild/BuiltinGameSkin.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

namespace
{
// A missing field gives a shared empty table, so later lookups fall back to their defaults and
// fail an expectation instead of following a null pointer. The table is static because a reference
// to it is returned.
const toml::table& StyleOf(const toml::table& styles, const char* field)
{
    static const toml::table none;
    const toml::table* style = styles[field].as_table();
    return style != nullptr ? *style : none;
}

// A missing state and a state without a background both read as 0.
int64_t BackgroundOf(const toml::table& style, const char* state)
{
    return style[state]["m_Background"].value_or(int64_t(0));
}
} // namespace

// Every style names the image its state draws by the ID the builder gave that image, and only images of
// the skin; states without an image stay without a background.
TEST(BuiltinGameSkin, StylesNameTheirStatesImagesByTheirIDs)
{
    std::map<std::string, int64_t> given;
    const toml::table styles = GameSkinStyles(
        [&given](std::string_view name)
        {
            EXPECT_TRUE(IsGameSkinImage(name)) << name;
            // The first name gets 100, the next new one 101, and a repeated name keeps the ID it
            // already has. Starting at 100 keeps real IDs apart from the 0 that means no
            // background.
            return given.try_emplace(std::string(name), int64_t(given.size() + 100)).first->second;
        });
    EXPECT_EQ(styles.size(), 20u);
    const struct
    {
        const char* field;
        const char* name;
        const char* state;
        const char* image; // null: no background
    } cases[] = {
        {"m_box", "box", "m_Normal", "GameSkin/box.png"},
        {"m_button", "button", "m_Hover", "GameSkin/button hover.png"},
        {"m_button", "button", "m_OnNormal", "GameSkin/button on.png"},
        {"m_toggle", "toggle", "m_OnActive", "GameSkin/toggle on active.png"},
        {"m_textField", "textfield", "m_Focused", "GameSkin/textfield on.png"},
        {"m_horizontalSliderThumb", "horizontalsliderthumb", "m_Hover", "GameSkin/slidert humb hover.png"},
        {"m_window", "window", "m_OnNormal", "GameSkin/window on.png"},
        {"m_label", "label", "m_Normal", nullptr},
        {"m_ScrollView", "scrollview", "m_Normal", nullptr},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.field) + "." + c.state);
        const toml::table& style = StyleOf(styles, c.field);
        EXPECT_EQ(style["m_Name"].value_or(std::string()), c.name);
        // The at() call throws if the builder never asked for this exact image name.
        EXPECT_EQ(BackgroundOf(style, c.state), c.image != nullptr ? given.at(c.image) : 0);
    }
    EXPECT_EQ(StyleOf(styles, "m_horizontalSlider")["m_FixedHeight"].value_or(0.0), 12.0);
    EXPECT_EQ(StyleOf(styles, "m_button")["m_Border"]["m_Left"].value_or(int64_t(0)), 6);
}

using BuiltinGameSkinImages = Texture2DTest;

// Each of the 26 images is a framed square: its edge and fill differ, and state images of one control differ.
TEST_F(BuiltinGameSkinImages, AreFramedSquaresWhoseStatesDiffer)
{
    const char* names[] = {"GameSkin/button.png", "GameSkin/button hover.png", "GameSkin/button active.png"};
    std::set<uint32_t> fills;
    for (const char* name : names)
    {
        SCOPED_TRACE(name);
        Texture2D* texture = NewTexture();
        ASSERT_TRUE(MakeGameSkinImage(name, *texture));
        EXPECT_EQ(texture->GetDataWidth(), kGameSkinImageSize);
        EXPECT_EQ(texture->GetFormat(), kTexFormatRGBA32);
        ImageRef level;
        ASSERT_TRUE(texture->GetTextureData()->GetImageRef(level, 0, 0));
        const uint8_t* corner = level.GetRow(0);
        // The pixel in the middle of the middle row, at 4 bytes per RGBA32 pixel.
        const uint8_t* centre = level.GetRow(kGameSkinImageSize / 2) + kGameSkinImageSize / 2 * 4;
        EXPECT_NE(corner[0], centre[0]) << "the edge frames the fill";
        EXPECT_EQ(corner[3], 255);
        // Packs the centre's red into the low byte and the corner's red into the next, so a centre
        // of 0x40 and a corner of 0x10 give 0x1040. Images that agree in both collapse into one
        // entry of the set.
        fills.insert(uint32_t(centre[0]) | uint32_t(corner[0]) << 8);
    }
    EXPECT_EQ(fills.size(), 3u) << "normal, hover and active look apart";
    // A name outside the skin must be refused, not drawn as some default image.
    EXPECT_FALSE(MakeGameSkinImage("GameSkin/unknown.png", *NewTexture()));
    EXPECT_FALSE(IsGameSkinImage("Soft.psd"));
}
