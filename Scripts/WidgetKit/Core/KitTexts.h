#pragma once

// The widget kit's fixed texts: names the kit registers under and texts it
// logs, shared with the content builder and the checker so that they match
// what the library registers.
namespace WidgetKit
{
// The assembly file name a game's manifest and the loader know the library by.
inline constexpr const char* kAssemblyFileName = "WidgetKit.dll";
// Kit classes register under the empty managed namespace ("UIWidget").
inline constexpr const char* kManagedNamespace = "";
// Prefixes a short type name drops.
inline constexpr const char* kKitTypePrefix = "UI";
inline constexpr const char* kEngineTypePrefix = "OrvelEngine.";
// The layer a new UI hierarchy goes on when none is given.
inline constexpr const char* kDefaultUILayer = "UI";

// Hexadecimal forms (printf) of a byte, a colour without alpha and a packed colour.
inline constexpr const char* kHex8Format = "%02X";
inline constexpr const char* kHex24Format = "%06X";
inline constexpr const char* kHex32Format = "%08X";
// Between the groups of eight digits of a binary text.
inline constexpr const char* kBinaryGroupSeparator = " ";

// Logged, with the widget as context, when a widget is moved to its panel's layer.
inline constexpr const char* kLayerMismatchWarning =
    "The widget's layer differs from its panel's; the widget is moved to the panel's layer";
// Follow the widget's type name when a widget type cannot take a material, texture or shader.
inline constexpr const char* kNoMaterialSetter = " does not support setting the material";
inline constexpr const char* kNoTextureSetter = " does not support setting the main texture";
inline constexpr const char* kNoShaderSetter = " does not support setting the shader";
} // namespace WidgetKit
