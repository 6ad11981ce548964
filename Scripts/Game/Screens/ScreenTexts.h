#pragma once

// The screen framework's fixed texts: object, clip, shader and property names and its messages. A plain
// header the sample's checker includes too.
namespace TouchGame
{
// The layer roots' object and the suffix of its nine children, "0_Layer" ... "8_Layer".
inline constexpr const char* kViewLayersName = "ViewLayers";
inline constexpr const char* kLayerChildSuffix = "_Layer";
inline constexpr int kViewLayerCount = 9;
// A view whose object sits left of this local x is parked off screen and counts as absent to lookups.
inline constexpr float kParkedViewX = -1000.0f;
inline constexpr const char* kMissingViewPrefab = "No view prefab at the path ";
inline constexpr const char* kViewRemoved = "View removed: ";

// The clip effect's three clip names; the tween effect's idle clip shares the third.
inline constexpr const char* kShowClipName = "Show";
inline constexpr const char* kHideClipName = "Hide";
inline constexpr const char* kShownClipName = "Shown";

// The object tools' messages.
inline constexpr const char* kNoClickObject = "No object to give the click handler to";
inline constexpr const char* kSliderHasNoRect = "A slider has no widget to measure a screen rectangle by";
// The property a widget texture set by the layout tools goes to.
inline constexpr const char* kMainTextureProperty = "_MainTex";

// The asset loader's storage folder, after the data path (or the folder two levels above it).
inline constexpr const char* kStorageSuffix = "/GameData";

// An item list's row names: the template's name, this separator, the item's id.
inline constexpr const char* kRowSeparator = "_";
inline constexpr const char* kNoGridBefore = "The view has no grid named \"";
inline constexpr const char* kNoGridAfter = "\" for its item list";

// The scrolling text box's label child.
inline constexpr const char* kTextBoxLabelName = "Text";

// The screen element builder's messages and the digit sprites' decimal-point suffix ("digit_dot").
inline constexpr const char* kNoElementPrefab = "No screen element prefab in slot ";
inline constexpr const char* kNoElementPrefabFor = " for the element ";
inline constexpr const char* kNoElementToRemove = "No screen element to remove named ";
inline constexpr const char* kDecimalPointSuffix = "dot";
} // namespace TouchGame
