/*
 * Supplies the texture, shader, draw rectangle and geometry of a widget that shows a sprite. The
 * property setters return early on an equal value, and those that change the sprite, material or
 * shader take the widget off its panel before storing the new one. UpdateRect applies a waiting
 * nextSprite ahead of the base update, so the rest of that update sees the new image. Whether the
 * shader is premultiplied is worked out once and kept in premultipliedState.
 */
#include "Scripts/WidgetKit/Core/UI2DSprite.h"

#include "Scripts/WidgetKit/Core/WidgetMath.h"

#include <utility>

namespace WidgetKit
{
void UI2DSprite::Ctor()
{
    pixelSize = 1.0f;
    // Zero would already mean "not premultiplied", so the unknown state has to be set explicitly.
    premultipliedState = -1;
    UISpriteBase::Ctor();
}

void UI2DSprite::SetSprite(const Ref<OrvelEngine::Sprite>& value)
{
    if (sprite == value)
        return;
    DetachFromPanel();
    // UpdateRect passes nextSprite itself as the value, so it must be copied before the slot is
    // cleared below.
    sprite = value;
    nextSprite = nullptr;
    AttachToPanel();
}

void UI2DSprite::SetMaterial(const Ref<Material>& value)
{
    if (material == value)
        return;
    DetachFromPanel();
    material = value;
    // The new material may bring another shader, so the cached answer is dropped and worked out
    // again when next asked for.
    premultipliedState = -1;
    MarkChanged();
}

calvex::Ref<OrvelEngine::Texture> UI2DSprite::GetMainTexture()
{
    if (sprite)
        return Ref<OrvelEngine::Texture>(sprite->get_texture().Get());
    return UIWidget::GetMainTexture();
}

calvex::Ref<OrvelEngine::Shader> UI2DSprite::GetShader()
{
    if (material)
        return material->get_shader();
    // The default is kept in the shader field, so later calls find it there; a failed search is
    // repeated at the next call.
    if (!shader)
        shader = FindDefaultShader();
    return shader;
}

void UI2DSprite::SetShader(const Ref<OrvelEngine::Shader>& value)
{
    if (shader == value)
        return;
    DetachFromPanel();
    shader = value;
    if (material)
        return;
    premultipliedState = -1;
    MarkChanged();
}

bool UI2DSprite::IsPremultipliedAlpha()
{
    if (premultipliedState == -1)
        premultipliedState = IsPremultipliedShader(GetShader()) ? 1 : 0;
    return premultipliedState == 1;
}

void UI2DSprite::SetBorder(Vector4 value)
{
    if (border.x == value.x && border.y == value.y && border.z == value.z && border.w == value.w)
        return;
    border = value;
    MarkChanged();
}

// Needs a sprite, which both callers test for first. A 64 by 32 sprite whose 50 by 20 packed
// rectangle sits at offset (6, 4) has margins of left 6, bottom 4, right 8 and top 8.
UI2DSprite::Padding UI2DSprite::GetPadding()
{
    const Rect r = sprite->get_rect();
    const Rect t = sprite->get_textureRect();
    const Vector2 o = sprite->get_textureRectOffset();
    return Padding{WidgetMath::RoundToInt(o.x),
                   WidgetMath::RoundToInt(o.y),
                   WidgetMath::RoundToInt(r.width - t.width - o.x),
                   WidgetMath::RoundToInt(r.height - t.height - o.y),
                   WidgetMath::RoundToInt(r.width),
                   WidgetMath::RoundToInt(r.height)};
}

OrvelEngine::Vector4 UI2DSprite::GetDrawRect()
{
    const Vector2 o = GetPivotOffset();
    // The rectangle is laid out around the pivot: at a pivot offset of 0.5, a width of 100 runs
    // from -50 to 50.
    float x0 = -o.x * static_cast<float>(width);
    float y0 = -o.y * static_cast<float>(height);
    float x1 = x0 + static_cast<float>(width);
    float y1 = y0 + static_cast<float>(height);
    const DrawType type = GetDrawType();
    if (sprite && type != DrawType::Tiled)
    {
        Padding p = GetPadding();
        float sx = 1.0f;
        float sy = 1.0f;
        // Other draw types keep a scale of 1, so their margins stay in sprite pixels. The size
        // test also prevents a division by zero.
        if (p.width > 0 && p.height > 0 && (type == DrawType::Simple || type == DrawType::Filled))
        {
            // An odd size gives up its last pixel, so pixels meet whole widget units.
            p.top += p.height % 2;
            p.right += p.width % 2;
            // A sprite 100 wide on a widget 200 wide gives a scale of 2, so a left margin of 10
            // moves the left edge in by 20.
            sx = static_cast<float>(width) / static_cast<float>(p.width);
            sy = static_cast<float>(height) / static_cast<float>(p.height);
        }
        // Swapped after the odd pixel was added, so that pixel moves to the other side together
        // with its margin.
        if (flip == FlipMode::Horizontal || flip == FlipMode::Both)
            std::swap(p.left, p.right);
        if (flip == FlipMode::Vertical || flip == FlipMode::Both)
            std::swap(p.bottom, p.top);
        x0 += sx * static_cast<float>(p.left);
        x1 -= sx * static_cast<float>(p.right);
        y0 += sy * static_cast<float>(p.bottom);
        y1 -= sy * static_cast<float>(p.top);
    }
    float fw = 0.0f;
    float fh = 0.0f;
    if (!fixedAspect)
    {
        const Vector4 b = GetBorder();
        // Borders of 8 on the left and right at a pixelSize of 0.5 give a combined width of 8.
        fw = (b.x + b.z) * pixelSize;
        fh = (b.y + b.w) * pixelSize;
    }
    return CutToDrawRegion(x0, y0, x1, y1, fw, fh);
}

void UI2DSprite::SnapToPixels()
{
    UIWidget::SnapToPixels();
    const DrawType type = GetDrawType();
    if (type == DrawType::Tiled || !GetMainTexture())
        return;
    if (type != DrawType::Simple && type != DrawType::Filled && HasBorder())
        return;
    if (!sprite)
        return;
    const Rect r = sprite->get_rect();
    const int32_t w = WidgetMath::RoundToInt(r.width);
    const int32_t h = WidgetMath::RoundToInt(r.height);
    // Adding the remainder raises odd sizes only: 33 becomes 34 and 34 stays.
    SetWidth(w + w % 2);
    SetHeight(h + h % 2);
}

void UI2DSprite::UpdateRect()
{
    if (nextSprite)
    {
        // Handing over the sprite already shown empties the slot without the cost of leaving and
        // rejoining the panel.
        if (nextSprite != sprite)
            SetSprite(nextSprite);
        nextSprite = nullptr;
    }
    UISpriteBase::UpdateRect();
    if (!fixedAspect || !sprite || !GetMainTexture())
        return;
    const Padding p = GetPadding();
    FitDrawRegion(static_cast<float>(p.width + p.left + p.right) /
                  static_cast<float>(p.height + p.bottom + p.top));
}

void UI2DSprite::FillGeometry(BufferList<Vector3>& verts, BufferList<Vector2>& uvs, BufferList<Color32>& cols)
{
    Ref<OrvelEngine::Texture> tex = GetMainTexture();
    if (!tex)
        return;
    const float tw = static_cast<float>(tex->get_width());
    const float th = static_cast<float>(tex->get_height());
    // Without a sprite the whole texture is the source: 128 by 64 pixels give the rectangle 0, 0,
    // 128, 64.
    const Rect outer = sprite ? sprite->get_textureRect() : Rect{0, 0, tw, th};
    FillFromPixels(verts, uvs, cols, outer, tw, th);
}

void UI2DSprite::Reflect(calvex::ClassBuilder<UI2DSprite>& r)
{
    constexpr uint16_t kStored = calvex::FA::Public;
    // Reflected but not serialized, so a sprite waiting in nextSprite is not saved with the
    // widget.
    constexpr uint16_t kState = calvex::FA::Public | calvex::FA::NotSerialized;
    r.Field("sprite", &UI2DSprite::sprite, kStored);
    r.Field("material", &UI2DSprite::material, kStored);
    r.Field("shader", &UI2DSprite::shader, kStored);
    r.Field("border", &UI2DSprite::border, kStored);
    r.Field("fixedAspect", &UI2DSprite::fixedAspect, kStored);
    r.Field("pixelSize", &UI2DSprite::pixelSize, kStored);
    r.Field("nextSprite", &UI2DSprite::nextSprite, kState);
    r.Native(&UI2DSprite::premultipliedState);
    r.Method(".ctor", &UI2DSprite::Ctor);
}
} // namespace WidgetKit
