/*
 * Turns a style, its box and the measured image and text sizes into pixel placement, and picks
 * which of the style's states is drawn. LayoutGUIContent joins the steps: it takes the image size
 * from FitGUIImage and the anchor from GetTextAnchorFactors, then yields both rectangles. It takes
 * no padding off itself, so its rectangle has to come in already shrunk. Nothing is kept between
 * calls.
 */
#include "Runtime/GUI/GUIStyleLayout.h"

#include <algorithm>
#include <cmath>

namespace
{
float RoundPixel(float v)
{
    // Halves go up for negative values too (-1.5 gives -1), so a box keeps its rounded size when
    // it moves by whole pixels.
    return std::floor(v + 0.5f);
}
} // namespace

Vector2f GetTextAnchorFactors(int32_t alignment)
{
    if (alignment < 0 || alignment > 8)
        return {0.0f, 0.0f};
    // Alignment 5 is column 2, row 1, so (1, 0.5): right, middle.
    return {float(alignment % 3) * 0.5f, float(alignment / 3) * 0.5f};
}

Rectf RoundGUIStyleBox(const GUIStyle& style, const Rectf& position)
{
    const float width = style.m_FixedWidth != 0.0f ? style.m_FixedWidth : position.width;
    const float height = style.m_FixedHeight != 0.0f ? style.m_FixedHeight : position.height;
    const float x0 = RoundPixel(position.x), y0 = RoundPixel(position.y);
    // The far edge is rounded, not the width: x 0.4 and width 10.3 give edges 0 and 11, and a
    // neighbour starting at 10.7 also begins at 11.
    const float x1 = RoundPixel(position.x + width), y1 = RoundPixel(position.y + height);
    return Rectf{x0, y0, x1 - x0, y1 - y0};
}

bool IsGUIBoxOffVisibleRows(const Rectf& box, const Rectf& visible)
{
    return box.y + box.height < visible.y || box.y > visible.y + visible.height;
}

Rectf ShrinkRect(const Rectf& box, const RectOffset& offset)
{
    return Rectf{box.x + float(offset.m_Left), box.y + float(offset.m_Top),
                 box.width - float(offset.m_Left + offset.m_Right),
                 box.height - float(offset.m_Top + offset.m_Bottom)};
}

Rectf GrowRect(const Rectf& box, const RectOffset& offset)
{
    return Rectf{box.x - float(offset.m_Left), box.y - float(offset.m_Top),
                 box.width + float(offset.m_Left + offset.m_Right),
                 box.height + float(offset.m_Top + offset.m_Bottom)};
}

int32_t ChooseGUIStyleState(const GUIStyle& style, bool enabled, bool isHover, bool isActive, bool on,
                            bool hasKeyboardFocus, GUIStateHasBackground hasBackground, const void* context)
{
    auto bg = [&](int32_t index) { return hasBackground(style.m_States[index], context); };
    const int32_t base = on ? GUIStyle::kOnNormal : GUIStyle::kNormal;
    // The same offsets serve both halves, so the "on" states must keep the order of the plain
    // ones.
    const int32_t hover = base + GUIStyle::kHover, active = base + GUIStyle::kActive,
                  focused = base + GUIStyle::kFocused;
    int32_t choice = -1;
    if (isHover && bg(hover))
        choice = hover;
    // Focus outranks hover. Without a focused background the hover look stands in, even when the
    // mouse is elsewhere.
    if (hasKeyboardFocus)
    {
        if (bg(focused))
            choice = focused;
        else if (bg(hover))
            choice = hover;
    }
    // Being active counts only under the mouse, so a held control loses this look once the pointer
    // leaves it.
    if (isHover && isActive && bg(active))
        choice = active;
    if (!enabled)
        choice = base;
    // Checked again because the disabled case sets base without asking for its background.
    if (choice >= 0 && bg(choice))
        return choice;
    if (on && bg(GUIStyle::kOnNormal))
        return GUIStyle::kOnNormal;
    return GUIStyle::kNormal;
}

Vector2f FitGUIImage(int32_t imagePosition, const Vector2f& image, const Vector2f& text, float width,
                     float height)
{
    if (image.x <= 0.0f)
        return image;
    float scale = 1.0f;
    switch (imagePosition)
    {
    case 0:
        // Text keeps its size and the image gets the rest, never enlarged. Image 64x64 with text
        // 40 wide in an 80x32 area: min(40/64, 32/64) = 0.5, so 32x32. Text wider than the area
        // leaves scale 0.
        scale = std::clamp(std::min((width - text.x) / image.x, height / image.y), 0.0f, 1.0f);
        break;
    case 1:
        scale = std::clamp(std::min((height - text.y) / image.y, width / image.x), 0.0f, 1.0f);
        break;
    case 2:
        scale = std::min({width / image.x, height / image.y, 1.0f});
        break;
    default:
        return image;
    }
    // A NaN scale (a zero-height image) leaves no image rather than a NaN rectangle.
    if (!(scale >= 0.0f))
        scale = 0.0f;
    return {RoundPixel(image.x * scale), RoundPixel(image.y * scale)};
}

GUIContentLayout LayoutGUIContent(const GUIStyle& style, const Rectf& contentRect, const Vector2f& imageSize,
                                  const Vector2f& textSize)
{
    GUIContentLayout layout;
    const int32_t position = style.m_ImagePosition;
    const Vector2f image = FitGUIImage(position, imageSize, textSize, contentRect.width, contentRect.height);
    const Vector2f text = textSize;
    Vector2f total;
    switch (position)
    {
    case 0:
        total = {image.x + text.x, std::max(image.y, text.y)};
        break;
    case 1:
        total = {std::max(image.x, text.x), image.y + text.y};
        break;
    case 2:
        total = image;
        break;
    case 3:
        total = text;
        break;
    default:
        return layout;
    }
    layout.totalSize = total;
    const Vector2f factors = GetTextAnchorFactors(style.m_Alignment);
    // The anchor shares out the free space: x 10, width 100, total 40 and factor 0.5 give 40.
    // Content wider than the rectangle makes that space negative, so centred content overhangs
    // both sides.
    const float x =
        RoundPixel(contentRect.x + factors.x * (contentRect.width - total.x) + style.m_ContentOffset.x);
    const float y =
        RoundPixel(contentRect.y + factors.y * (contentRect.height - total.y) + style.m_ContentOffset.y);
    switch (position)
    {
    case 0:
        if (image.x > 0.0f)
            layout.imageRect = Rectf{x, y + (total.y - image.y) / 2.0f, image.x, image.y};
        // Text after an image starts one pixel further right; totalSize does not count that pixel.
        if (text.x > 0.0f)
            layout.textRect =
                Rectf{image.x > 0.0f ? x + image.x + 1.0f : x, y + (total.y - text.y) / 2.0f, text.x, text.y};
        break;
    case 1:
        // The narrower part is centred on the wider one whatever the alignment, which only places
        // the pair as a whole.
        if (image.x > 0.0f)
            layout.imageRect = Rectf{RoundPixel(x + (total.x - image.x) / 2.0f), y, image.x, image.y};
        if (text.x > 0.0f)
            layout.textRect = Rectf{RoundPixel(x + (total.x - text.x) / 2.0f), y + image.y, text.x, text.y};
        break;
    case 2:
        if (image.x > 0.0f)
            layout.imageRect = Rectf{RoundPixel(x + (total.x - image.x) / 2.0f), y, image.x, image.y};
        break;
    default:
        if (text.x > 0.0f)
            layout.textRect = Rectf{x, y, text.x, text.y};
        break;
    }
    return layout;
}
