#pragma once

#include "Runtime/GUI/GUIStyleLayout.h"
#include "Runtime/Math/ColorRGBAf.h"
#include "Runtime/Mono/ScriptingTypes.h"

#include <cstdint>
#include <vector>

class Texture;
struct DisplayGUIState;
namespace TextRenderingPrivate
{
class Font;
struct TextMeshCacheEntry;
} // namespace TextRenderingPrivate

// A content as the style code reads it: UTF-16 text and tooltip, and the image's instance ID (0 = none).
struct GUIContentRecord
{
    std::vector<uint16_t> text;
    std::vector<uint16_t> tooltip;
    int32_t image = 0;
};
// The record the draws fill, and the second one only the prefix-label draw fills.
GUIContentRecord& GetGUIContentRecord();
GUIContentRecord& GetPrefixLabelContentRecord();

// The skin a GUI pass starts with: the built-in "GameSkin/GameSkin.guiskin"; while the default resources
// hold none, an empty skin made once (hidden, never saved), so OnGUI still runs with a skin. Null only
// without the engine scripts.
ScriptingObjectPtr GetDefaultGUISkin();

// The style's font: its own, else the scripts' default, else the built-in "Arial.ttf" (null, after the log
// "Couldn't load default font or font material!", when that fails).
TextRenderingPrivate::Font* GetGUIStyleFont(const GUIStyle& style);
void SetGUIScriptDefaultFont(int32_t instanceID);
// The font's line spacing, scaled by the style's font size (at most 500) over the font's own.
float GetGUIStyleLineHeight(const GUIStyle& style);

// The text mesh of a content's text for a rectangle in a colour; null without text, text module or font.
// imageWidth is the content image's width that word wrap leaves out when the image is left of the text.
TextRenderingPrivate::TextMeshCacheEntry* GetGUIStyleTextMesh(const GUIStyle& style, const Rectf& rect,
                                                              const GUIContentRecord& content,
                                                              const ColorRGBAf& color, float imageWidth);
// The colour measuring and cursor queries build meshes in: normal's text colour x GUI x content colour.
ColorRGBAf GetGUIStyleMeasureColor(const GUIStyle& style, const DisplayGUIState& state);
// The content image, when it resolves to a texture.
Texture* ResolveGUITexture(int32_t instanceID);

// Draws a style box with a content during a repaint: the chosen state's background (grown by the
// overflow, sliced by the border) and the content's image and text placed in the padded box, clipped to the
// content when the style clips and the content does not fit.
void DrawGUIStyle(const GUIStyle& style, DisplayGUIState& state, const Rectf& position,
                  const GUIContentRecord& content, bool isHover, bool isActive, bool on,
                  bool hasKeyboardFocus);
// The steps of DrawGUIStyle, for draws that put more between them (text selection).
int32_t ChooseGUIStyleStateToDraw(const GUIStyle& style, const DisplayGUIState& state, bool isHover,
                                  bool isActive, bool on, bool hasKeyboardFocus);
void DrawGUIStyleBackground(const GUIStyle& style, DisplayGUIState& state, const Rectf& box,
                            const GUIStyleState& chosen);
void DrawGUIStyleContent(const GUIStyle& style, DisplayGUIState& state, const Rectf& box,
                         const GUIContentRecord& content, const GUIStyleState& chosen);
Rectf IntersectGUIRects(const Rectf& a, const Rectf& b);
// A draw for a control: hover, active and keyboard focus from the mouse, the hot and the keyboard control.
void DrawGUIStyleControl(const GUIStyle& style, DisplayGUIState& state, const Rectf& position,
                         const GUIContentRecord& content, int32_t controlID, bool on);
// A label: drawn on repaint only.
void DoGUILabel(const GUIStyle& style, DisplayGUIState& state, const Rectf& position,
                const GUIContentRecord& content);

// Draws texture over rect (GUI pixels) with the colour and border widths through the clip material.
void DrawGUIClipTexture(const Rectf& rect, Texture* texture, const ColorRGBAf& color, int32_t left,
                        int32_t right, int32_t top, int32_t bottom);
// The text mesh drawn with its anchor's origin in rect, in the colour, through the clip text material.
void DrawGUITextMesh(const TextRenderingPrivate::TextMeshCacheEntry& entry, TextRenderingPrivate::Font* font,
                     const Rectf& rect, const ColorRGBAf& color);
