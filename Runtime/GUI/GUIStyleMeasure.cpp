/*
 * Works out how much room a style needs for a content, and converts between text indices and
 * cursor points. Text is measured by having a mesh built and reading its bounds, images by their
 * texture's dimensions. CalcGUIStyleSize runs through CalcGUIStyleSizeWithConstraints, which
 * gathers those sizes and leaves the arithmetic to CalcGUIStyleSizeOfParts. The two cursor queries
 * lay the text out in the padded box and hand the same box to the text module. A missing mesh or
 * texture counts as size zero, so measuring still gives a result.
 */
#include "Runtime/GUI/GUIStyleMeasure.h"

#include "Runtime/GUI/DisplayGUIState.h"
#include "Runtime/Graphics/Textures/Texture.h"
#include "Runtime/Interfaces/ITextRendering.h"
#include "Runtime/Interfaces/ModuleInterfaces.h"
#include "Runtime/Math/ColorRGBA32.h"
#include "Runtime/Text/Font.h"
#include "Runtime/Text/TextMeshCache.h"

#include <algorithm>

using TextRenderingPrivate::TextMeshCacheEntry;

namespace
{
// Zero width is how the callers recognise "no image". Image position 3 shows text alone, so its
// texture is not even looked up.
Vector2f ImageSize(const GUIStyle& style, const GUIContentRecord& content)
{
    if (style.m_ImagePosition == 3)
        return {};
    Texture* image = ResolveGUITexture(content.image);
    return image != nullptr ? Vector2f{float(image->GetDataWidth()), float(image->GetDataHeight())}
                            : Vector2f{};
}

Vector2f TextSize(const TextMeshCacheEntry* mesh)
{
    return mesh != nullptr ? Vector2f{mesh->bounds.width, mesh->bounds.height} : Vector2f{};
}

// The text mesh for a rectangle, laid out in the rectangle minus padding.
TextMeshCacheEntry* MeasureMesh(const GUIStyle& style, const DisplayGUIState& state, const Rectf& rect,
                                const GUIContentRecord& content)
{
    return GetGUIStyleTextMesh(style, ShrinkRect(rect, style.m_Padding), content,
                               GetGUIStyleMeasureColor(style, state), 0.0f);
}
} // namespace

// Pure arithmetic on sizes already measured. The constraints only ever shrink the image, keeping
// its proportions; the text size is taken as it is.
Vector2f CalcGUIStyleSizeOfParts(const GUIStyle& style, Vector2f image, const Vector2f& text,
                                 const Vector2f& constraints, bool hasText, float lineHeight)
{
    if (style.m_FixedWidth != 0.0f && style.m_FixedHeight != 0.0f)
        return {style.m_FixedWidth, style.m_FixedHeight};
    const float cw = constraints.x, ch = constraints.y;
    Vector2f size;
    switch (style.m_ImagePosition)
    {
    case 0:
        if (image.x > 0.0f)
        {
            const bool tooHigh = ch > 0.0f && image.y > ch;
            const bool tooWide = cw > 0.0f && text.x + image.x > cw;
            auto toHeight = [&] { image = {image.x * ch / image.y, ch}; };
            auto toWidth = [&]
            {
                const float width = cw - text.x;
                image = {width, image.y * width / image.x};
            };
            // When both limits are exceeded only one resize runs, chosen by the smaller ratio.
            // Image 100x50, text 20 wide, limits 60x40: 40/50 = 0.8 against 60/100 = 0.6, so
            // toWidth makes the image 40x20 and the total width 60.
            if (tooHigh && tooWide)
                ch / image.y < cw / image.x ? toHeight() : toWidth();
            else if (tooHigh)
                toHeight();
            else if (tooWide)
                toWidth();
        }
        size = {text.x + image.x, std::max(text.y, image.y)};
        break;
    case 1:
        if (image.y > 0.0f)
        {
            const bool tooHigh = ch > 0.0f && text.y + image.y > ch;
            const bool tooWide = cw > 0.0f && image.x > cw;
            auto toHeight = [&]
            {
                // The text's height is reserved first: image 40x40 above text 10 high with a limit
                // of 30 becomes 20x20.
                const float height = ch - text.y;
                image = {image.x * height / image.y, height};
            };
            auto toWidth = [&] { image = {cw, image.y * cw / image.x}; };
            if (tooHigh && tooWide)
                ch / image.y < cw / image.x ? toHeight() : toWidth();
            else if (tooHigh)
                toHeight();
            else if (tooWide)
                toWidth();
        }
        size = {std::max(text.x, image.x), text.y + image.y};
        break;
    case 2:
        size = image;
        break;
    case 3:
        size = text;
        break;
    default:
        break;
    }
    // With neither image nor text the box keeps the height of a line instead of collapsing to its
    // padding. Image-only styles (2) are left out and may collapse.
    if (style.m_ImagePosition != 2 && image.x <= 0.0f && !hasText)
        size.y = lineHeight;
    // Each axis is settled separately, and a fixed size already includes the padding: content 50
    // wide with padding 4 + 4 gives 58, while a fixed width of 80 stays 80.
    const float width = style.m_FixedWidth != 0.0f
                            ? style.m_FixedWidth
                            : size.x + float(style.m_Padding.m_Left + style.m_Padding.m_Right);
    const float height = style.m_FixedHeight != 0.0f
                             ? style.m_FixedHeight
                             : size.y + float(style.m_Padding.m_Top + style.m_Padding.m_Bottom);
    return {width, height};
}

Vector2f CalcGUIStyleSize(const GUIStyle& style, const DisplayGUIState& state,
                          const GUIContentRecord& content)
{
    return CalcGUIStyleSizeWithConstraints(style, state, content, Vector2f{});
}

Vector2f CalcGUIStyleSizeWithConstraints(const GUIStyle& style, const DisplayGUIState& state,
                                         const GUIContentRecord& content, const Vector2f& constraints)
{
    // Leaves before any mesh is built or texture resolved, since the content cannot change the
    // answer.
    if (style.m_FixedWidth != 0.0f && style.m_FixedHeight != 0.0f)
        return {style.m_FixedWidth, style.m_FixedHeight};
    const bool hasText = !content.text.empty() && style.m_ImagePosition != 2;
    // The mesh is requested for an empty rectangle, not for the constraints, so these do not
    // influence the text's size.
    const Vector2f text = hasText ? TextSize(MeasureMesh(style, state, Rectf{}, content)) : Vector2f{};
    const bool emptyContent = content.text.empty() && ImageSize(style, content).x <= 0.0f;
    return CalcGUIStyleSizeOfParts(style, ImageSize(style, content), text, constraints, hasText,
                                   emptyContent ? GetGUIStyleLineHeight(style) : 0.0f);
}

float CalcGUIStyleHeight(const GUIStyle& style, const DisplayGUIState& state, const GUIContentRecord& content,
                         float width)
{
    if (style.m_FixedHeight != 0.0f)
        return style.m_FixedHeight;
    const Vector2f image = ImageSize(style, content);
    // Padding comes off the width before layout: width 100 with padding 4 + 4 lays the text out in
    // 92. MeasureMesh passes image width 0, so an image to the left does not narrow the wrapping.
    const float textHeight =
        TextSize(MeasureMesh(style, state, Rectf{0.0f, 0.0f, width, 1000.0f}, content)).y;
    float height = 0.0f;
    switch (style.m_ImagePosition)
    {
    case 0:
        height = std::max(image.y, textHeight);
        break;
    case 1:
        height = image.y + textHeight;
        break;
    case 2:
        height = image.y;
        break;
    case 3:
        height = textHeight;
        break;
    default:
        break;
    }
    // An empty content yields just the padding here; the line height that CalcGUIStyleSize falls
    // back on is not applied.
    return height + float(style.m_Padding.m_Top + style.m_Padding.m_Bottom);
}

bool CalcGUIStyleMinMaxWidth(const GUIStyle& style, const DisplayGUIState& state,
                             const GUIContentRecord& content, float& minWidth, float& maxWidth)
{
    (void)state;
    // Answered before the text module is looked for, so a fixed width succeeds even without it.
    if (style.m_FixedWidth != 0.0f)
    {
        minWidth = maxWidth = style.m_FixedWidth;
        return true;
    }
    if (GetITextRendering() == nullptr)
        return false;
    // Wrapping is switched off on a copy, because the caller's style must stay unchanged and the
    // widest size is that of the unwrapped text.
    GUIStyle unwrapped = style;
    unwrapped.m_WordWrap = false;
    const float textWidth =
        TextSize(GetGUIStyleTextMesh(unwrapped, Rectf{}, content, ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f), 0.0f))
            .x;
    maxWidth = textWidth;
    // Wrapping text may shrink to 32 but is not widened to it: text 200 wide gives 32 to 200, text
    // 20 wide gives 20 to 20.
    minWidth = style.m_WordWrap ? std::min(textWidth, 32.0f) : textWidth;
    const float imageWidth = ImageSize(style, content).x;
    // Without an image the text widths stand, even for the image-only position. Wrapped text 200
    // wide, an image 16 wide on its left and padding 4 + 4 end as 56 to 224.
    if (imageWidth > 0.0f)
        switch (style.m_ImagePosition)
        {
        case 2:
            minWidth = maxWidth = imageWidth;
            break;
        case 1:
            minWidth = std::max(minWidth, imageWidth);
            maxWidth = std::max(maxWidth, imageWidth);
            break;
        case 0:
            minWidth += imageWidth;
            maxWidth += imageWidth;
            break;
        default:
            break;
        }
    const float padding = float(style.m_Padding.m_Left + style.m_Padding.m_Right);
    minWidth += padding;
    maxWidth += padding;
    return true;
}

Vector2f GetGUIStyleCursorPixelPosition(const GUIStyle& style, const DisplayGUIState& state,
                                        const Rectf& position, const GUIContentRecord& content, int32_t index)
{
    TextMeshCacheEntry* mesh = MeasureMesh(style, state, position, content);
    TextRendering::ITextRendering* text = GetITextRendering();
    if (mesh == nullptr || text == nullptr)
        return {};
    const Vector2f p = text->GetTextMeshCursorPosition(*mesh, ShrinkRect(position, style.m_Padding), index);
    // Both offsets are added after the lookup; GetGUIStyleCursorStringIndex subtracts the same
    // two, so a change here must be mirrored there.
    return {p.x + style.m_ContentOffset.x + style.m_ClipOffset.x,
            p.y + style.m_ContentOffset.y + style.m_ClipOffset.y};
}

int32_t GetGUIStyleCursorStringIndex(const GUIStyle& style, const DisplayGUIState& state,
                                     const Rectf& position, const GUIContentRecord& content,
                                     const Vector2f& point)
{
    TextMeshCacheEntry* mesh = MeasureMesh(style, state, position, content);
    TextRendering::ITextRendering* text = GetITextRendering();
    if (mesh == nullptr || text == nullptr)
        return 0;
    // Takes the point back to where the mesh was laid out, before content and clip offsets moved
    // it.
    const Vector2f local{point.x - style.m_ContentOffset.x - style.m_ClipOffset.x,
                         point.y - style.m_ContentOffset.y - style.m_ClipOffset.y};
    return text->GetTextMeshCursorIndex(*mesh, ShrinkRect(position, style.m_Padding), local);
}

int32_t GetGUIStyleCharactersFittingWidth(const GUIStyle& style, const uint16_t* characters, int32_t length,
                                          float width)
{
    TextRendering::ITextRendering* text = GetITextRendering();
    TextRenderingPrivate::Font* font = GetGUIStyleFont(style);
    if (text == nullptr || font == nullptr || characters == nullptr || length <= 0)
        return 0;
    // width is that of the whole box, so the horizontal padding is removed first: 100 with padding
    // 4 + 4 leaves 92 for characters.
    return text->GetCharacterIndexAtWidth(*font, characters, length, style.m_FontSize, style.m_FontStyle,
                                          width - float(style.m_Padding.m_Left + style.m_Padding.m_Right));
}
