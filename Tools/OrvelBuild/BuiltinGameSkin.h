#pragma once

#include "Tools/OrvelBuild/Manifest.h"

#include <cstdint>
#include <functional>
#include <string_view>

class Texture2D;

// The skin a GUI pass starts with ("GameSkin/GameSkin.guiskin" of the default
// resources) and its images ("GameSkin/*.png"), made by the builder: every
// image is a small framed square (a 2-pixel edge around a fill) whose greys say
// its state, clamped and bilinear without mip maps; the skin's twenty styles
// slice them by a border that covers the edge and set light text, paddings,
// margins and the fixed sizes of the slider and scroll-bar parts.
constexpr int32_t kGameSkinImageSize = 12;

// Whether the resource name is one of the skin's images.
bool IsGameSkinImage(std::string_view resourceName);
// Gives the texture its store and pixels; false for a name that is no skin image or a store that cannot be
// made.
bool MakeGameSkinImage(std::string_view resourceName, Texture2D& texture);
// The skin's stored style fields ("m_box" to "m_ScrollView"), each a style table as a manifest writes it,
// its backgrounds the instance IDs imageID answers for the images' resource names (0: none).
toml::table GameSkinStyles(const std::function<int64_t(std::string_view resourceName)>& imageID);
