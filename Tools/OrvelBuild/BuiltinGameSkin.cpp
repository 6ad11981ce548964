/*
 * Paints the skin's images texel by texel and builds its style tables, both from constant tables
 * held here. The two halves meet only in the resource names: kImages says how an image is painted,
 * and kStyles refers to images by the same strings. An image request looks its name up in kImages
 * and fills the caller's texture. A style request walks kStyles and asks the caller's imageID for
 * an ID per named image, without consulting kImages, so a renamed image must change in both
 * tables. No state is kept between calls.
 */
#include "Tools/OrvelBuild/BuiltinGameSkin.h"

#include "Runtime/Graphics/DeviceSupport/TextureFormat.h"
#include "Runtime/Graphics/Image/ImageRef.h"
#include "Runtime/Graphics/Textures/Texture2D.h"

#include <array>
#include <string>

namespace
{
constexpr int32_t kBilinearFilter = 1;
constexpr int32_t kClampWrap = 1;
constexpr int32_t kNotSRGB = 0;
// Edge width in texels. Every nonzero border in kStyles is 3 or more, so the slicing keeps the
// whole edge out of the stretched middle; an edge wider than 3 would need wider slider borders
// too.
constexpr int32_t kEdge = 2;

// One image: the grey of its edge and of its fill, and the fill's opacity.
struct SkinImage
{
    // The full resource name, folder and extension included, since FindImage compares it whole.
    const char* name;
    // The opacity belongs to the fill alone; MakeGameSkinImage writes the edge fully opaque.
    uint8_t edge, fill, alpha;
};

// Normal states mid grey, hover lighter edges, active darker fills, "on" states a lighter fill.
constexpr SkinImage kImages[] = {
    {"GameSkin/box.png", 40, 70, 200},
    {"GameSkin/button active.png", 200, 45, 255},
    {"GameSkin/button hover.png", 170, 95, 255},
    {"GameSkin/button on hover.png", 190, 130, 255},
    {"GameSkin/button on.png", 110, 120, 255},
    {"GameSkin/button.png", 40, 85, 255},
    {"GameSkin/horizontal scrollbar thumb.png", 60, 140, 255},
    {"GameSkin/horizontal scrollbar.png", 30, 50, 220},
    {"GameSkin/horizontalslider.png", 30, 50, 220},
    {"GameSkin/slider thumb active.png", 200, 110, 255},
    {"GameSkin/slider thumb.png", 60, 140, 255},
    {"GameSkin/slidert humb hover.png", 170, 160, 255},
    {"GameSkin/toggle active.png", 200, 45, 255},
    {"GameSkin/toggle hover.png", 170, 95, 255},
    {"GameSkin/toggle on hover.png", 190, 200, 255},
    {"GameSkin/toggle on.png", 110, 190, 255},
    {"GameSkin/toggle on active.png", 200, 150, 255},
    {"GameSkin/toggle.png", 40, 85, 255},
    {"GameSkin/vertical scrollbar thumb.png", 60, 140, 255},
    {"GameSkin/vertical scrollbar.png", 30, 50, 220},
    {"GameSkin/verticalslider.png", 30, 50, 220},
    {"GameSkin/window on.png", 90, 60, 240},
    {"GameSkin/window.png", 30, 60, 240},
    {"GameSkin/textfield.png", 90, 25, 255},
    {"GameSkin/textfield on.png", 150, 20, 255},
    {"GameSkin/textfield hover.png", 130, 30, 255},
};

// A linear search by exact, case-sensitive name. The pointer leads into the constant table, so it
// stays valid for the whole run and nobody frees it; null means the name is not in the table.
const SkinImage* FindImage(std::string_view name)
{
    for (const SkinImage& image : kImages)
        if (name == image.name)
            return &image;
    return nullptr;
}

// A style: its stored name, the images of its states (null: none), the slicing border and padding (left,
// right, top, bottom), margin on every side, alignment, fixed width and height (0: none), word wrap,
// clipping, left image offset.
struct SkinStyle
{
    // The key under which GameSkinStyles stores the style. It must be unique, because toml's
    // insert keeps the first value for a repeated key and drops the later one.
    const char* field;
    const char* name;
    // The position decides the state: entry i is written under kStateFields[i], so both must keep
    // the same order.
    std::array<const char*, 8>
        states; // normal, hover, active, focused, on normal, on hover, on active, on focused
    std::array<int64_t, 4> border, padding;
    int64_t margin, alignment;
    // Doubles, so that toml writes them as floating-point values, unlike the integer margin and
    // alignment.
    double fixedWidth, fixedHeight;
    bool wordWrap;
    int64_t clipping;
};

constexpr int64_t kUpperLeft = 0, kUpperCenter = 1, kMiddleLeft = 3, kMiddleCenter = 4;
constexpr int64_t kOverflow = 0, kClip = 1;

// Joins adjacent literals, so the argument must itself be a literal: "button on" gives
// "GameSkin/button on.png", which must match a kImages name letter for letter.
#define SKIN_IMAGE(name) "GameSkin/" name ".png"
constexpr const char* kNone = nullptr;
// One style or state set a line reads as the table it is.
// clang-format off
constexpr std::array<const char*, 8> kNoStates = {};
// Pressing looks the same whether the button is on or off, so "button active" stands in both
// places.
constexpr std::array<const char*, 8> kButtonStates = {
    SKIN_IMAGE("button"), SKIN_IMAGE("button hover"), SKIN_IMAGE("button active"), kNone,
    SKIN_IMAGE("button on"), SKIN_IMAGE("button on hover"), SKIN_IMAGE("button active"), kNone};
constexpr std::array<const char*, 8> kToggleStates = {
    SKIN_IMAGE("toggle"), SKIN_IMAGE("toggle hover"), SKIN_IMAGE("toggle active"), kNone,
    SKIN_IMAGE("toggle on"), SKIN_IMAGE("toggle on hover"), SKIN_IMAGE("toggle on active"), kNone};
// Focused and on normal share one image, so imageID is asked for it twice per style.
constexpr std::array<const char*, 8> kFieldStates = {
    SKIN_IMAGE("textfield"), SKIN_IMAGE("textfield hover"), kNone, SKIN_IMAGE("textfield on"),
    SKIN_IMAGE("textfield on"), kNone, kNone, kNone};
constexpr std::array<const char*, 8> kThumbStates = {
    SKIN_IMAGE("slider thumb"), SKIN_IMAGE("slidert humb hover"), SKIN_IMAGE("slider thumb active"), kNone,
    kNone, kNone, kNone, kNone};
constexpr std::array<const char*, 8> kWindowStates = {
    SKIN_IMAGE("window"), kNone, kNone, kNone, SKIN_IMAGE("window on"), kNone, kNone, kNone};
// For styles that have an image in the normal state only, such as the box and the scroll-bar
// parts.
constexpr std::array<const char*, 8> One(const char* normal)
{
    return {normal, kNone, kNone, kNone, kNone, kNone, kNone, kNone};
}

// Rows are filled by position, and neighbouring numbers convert silently, so a swapped pair still
// compiles. In m_horizontalSlider the tail 4, kMiddleLeft, 0, 12 means margin 4, middle left, no
// fixed width, height 12.
constexpr SkinStyle kStyles[] = {
    {"m_box", "box", One(SKIN_IMAGE("box")), {6, 6, 6, 6}, {4, 4, 4, 4}, 4, kUpperCenter, 0, 0, false, kOverflow},
    {"m_button", "button", kButtonStates, {6, 6, 6, 4}, {6, 6, 3, 3}, 4, kMiddleCenter, 0, 0, false, kOverflow},
    {"m_toggle", "toggle", kToggleStates, {4, 4, 4, 4}, {15, 0, 3, 0}, 4, kUpperLeft, 0, 0, false, kOverflow},
    {"m_label", "label", kNoStates, {0, 0, 0, 0}, {3, 3, 3, 3}, 4, kUpperLeft, 0, 0, true, kOverflow},
    {"m_textField", "textfield", kFieldStates, {4, 4, 4, 4}, {3, 3, 3, 3}, 4, kUpperLeft, 0, 0, false, kClip},
    {"m_textArea", "textarea", kFieldStates, {4, 4, 4, 4}, {3, 3, 3, 3}, 4, kUpperLeft, 0, 0, true, kClip},
    {"m_window", "window", kWindowStates, {8, 8, 18, 8}, {8, 8, 20, 8}, 0, kUpperCenter, 0, 0, false, kOverflow},
    {"m_horizontalSlider", "horizontalslider", One(SKIN_IMAGE("horizontalslider")), {3, 3, 0, 0},
     {-1, -1, 0, 0}, 4, kMiddleLeft, 0, 12, false, kClip},
    {"m_horizontalSliderThumb", "horizontalsliderthumb", kThumbStates, {4, 4, 4, 4}, {7, 7, 0, 0}, 0,
     kMiddleLeft, 12, 12, false, kClip},
    {"m_verticalSlider", "verticalslider", One(SKIN_IMAGE("verticalslider")), {0, 0, 3, 3}, {0, 0, -1, -1}, 4,
     kUpperLeft, 12, 0, false, kClip},
    {"m_verticalSliderThumb", "verticalsliderthumb", kThumbStates, {4, 4, 4, 4}, {0, 0, 7, 7}, 0, kUpperLeft,
     12, 12, false, kClip},
    {"m_horizontalScrollbar", "horizontalscrollbar", One(SKIN_IMAGE("horizontal scrollbar")), {4, 4, 4, 4},
     {0, 0, 0, 0}, 4, kUpperLeft, 0, 15, false, kClip},
    {"m_horizontalScrollbarThumb", "horizontalscrollbarthumb", One(SKIN_IMAGE("horizontal scrollbar thumb")),
     {4, 4, 4, 4}, {6, 6, 0, 0}, 0, kUpperLeft, 0, 13, false, kClip},
    {"m_horizontalScrollbarLeftButton", "horizontalscrollbarleftbutton", kNoStates, {0, 0, 0, 0}, {0, 0, 0, 0},
     0, kUpperLeft, 0, 0, false, kClip},
    {"m_horizontalScrollbarRightButton", "horizontalscrollbarrightbutton", kNoStates, {0, 0, 0, 0},
     {0, 0, 0, 0}, 0, kUpperLeft, 0, 0, false, kClip},
    {"m_verticalScrollbar", "verticalscrollbar", One(SKIN_IMAGE("vertical scrollbar")), {4, 4, 4, 4},
     {0, 0, 0, 0}, 4, kUpperLeft, 15, 0, false, kClip},
    {"m_verticalScrollbarThumb", "verticalscrollbarthumb", One(SKIN_IMAGE("vertical scrollbar thumb")),
     {4, 4, 4, 4}, {0, 0, 6, 6}, 0, kUpperLeft, 13, 0, false, kClip},
    {"m_verticalScrollbarUpButton", "verticalscrollbarupbutton", kNoStates, {0, 0, 0, 0}, {0, 0, 0, 0}, 0,
     kUpperLeft, 0, 0, false, kClip},
    {"m_verticalScrollbarDownButton", "verticalscrollbardownbutton", kNoStates, {0, 0, 0, 0}, {0, 0, 0, 0}, 0,
     kUpperLeft, 0, 0, false, kClip},
    {"m_ScrollView", "scrollview", kNoStates, {0, 0, 0, 0}, {0, 0, 0, 0}, 0, kUpperLeft, 0, 0, false, kClip},
};
// clang-format on
#undef SKIN_IMAGE

// Needs one entry for each of the eight states, as StyleTable indexes it up to states.size().
constexpr const char* kStateFields[] = {"m_Normal",   "m_Hover",   "m_Active",   "m_Focused",
                                        "m_OnNormal", "m_OnHover", "m_OnActive", "m_OnFocused"};

// Reads the sides as left, right, top, bottom: the button's border {6, 6, 6, 4} gives m_Bottom 4
// and 6 elsewhere.
toml::table Offset(const std::array<int64_t, 4>& sides)
{
    return toml::table{
        {"m_Left", sides[0]}, {"m_Right", sides[1]}, {"m_Top", sides[2]}, {"m_Bottom", sides[3]}};
}

// Calls imageID once for each state that names an image, repeats included, so it must hold a
// callable target and answer the same ID for the same name.
toml::table StyleTable(const SkinStyle& style,
                       const std::function<int64_t(std::string_view resourceName)>& imageID)
{
    // Text is light on every state: the images are dark enough for it.
    const toml::table text{{"r", 0.9}, {"g", 0.9}, {"b", 0.9}, {"a", 1.0}};
    toml::table table{{"m_Name", std::string(style.name)}};
    for (size_t i = 0; i < style.states.size(); ++i)
    {
        // Every state gets a table with the text colour, even without an image; then m_Background
        // is left out rather than written as 0.
        toml::table state{{"m_TextColor", text}};
        if (style.states[i] != nullptr)
            state.insert("m_Background", imageID(style.states[i]));
        table.insert(kStateFields[i], std::move(state));
    }
    const int64_t m = style.margin;
    table.insert("m_Border", Offset(style.border));
    table.insert("m_Padding", Offset(style.padding));
    table.insert("m_Margin", Offset({m, m, m, m}));
    table.insert("m_Alignment", style.alignment);
    table.insert("m_WordWrap", style.wordWrap);
    table.insert("m_TextClipping", style.clipping);
    table.insert("m_FixedWidth", style.fixedWidth);
    table.insert("m_FixedHeight", style.fixedHeight);
    return table;
}
} // namespace

// Uses the same look-up as MakeGameSkinImage, so after a true answer that call can fail only over
// the texture's store.
bool IsGameSkinImage(std::string_view resourceName)
{
    return FindImage(resourceName) != nullptr;
}

bool MakeGameSkinImage(std::string_view resourceName, Texture2D& texture)
{
    const SkinImage* image = FindImage(resourceName);
    const int32_t size = kGameSkinImageSize;
    ImageRef level;
    // The order matters: an unknown name leaves the texture untouched, and the image can be
    // referenced only once the store exists. Skipping the initial fill is fine because the loops
    // write every texel.
    if (image == nullptr || !texture.InitTexture(size, size, kTexFormatRGBA32, Texture2D::kDontFill) ||
        !texture.GetWritableImageRef(level, 0, 0))
        return false;
    for (int32_t y = 0; y < size; ++y)
    {
        uint8_t* row = level.GetRow(y);
        for (int32_t x = 0; x < size; ++x)
        {
            // With a size of 12 and an edge of 2, columns and rows 0, 1, 10 and 11 are edge, which
            // leaves an 8 by 8 fill.
            const bool edge = x < kEdge || y < kEdge || x >= size - kEdge || y >= size - kEdge;
            const uint8_t grey = edge ? image->edge : image->fill;
            uint8_t* texel = row + x * 4;
            texel[0] = texel[1] = texel[2] = grey;
            texel[3] = edge ? 255 : image->alpha;
        }
    }
    // Drops the folder and then the extension: "GameSkin/button on.png" becomes "button on".
    std::string name(resourceName.substr(resourceName.find('/') + 1));
    texture.SetName(name.substr(0, name.rfind('.')).c_str());
    texture.SetWrapMode(kClampWrap);
    texture.SetFilterMode(kBilinearFilter);
    texture.SetSRGBNoApply(kNotSRGB);
    return true;
}

// Builds a fresh table on each call. Its keys are kept sorted by toml, so the order of kStyles
// does not show in the result.
toml::table GameSkinStyles(const std::function<int64_t(std::string_view resourceName)>& imageID)
{
    toml::table styles;
    for (const SkinStyle& style : kStyles)
        styles.insert(style.field, StyleTable(style, imageID));
    return styles;
}
