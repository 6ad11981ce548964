/*
 * Draws a single texture as a widget, taking its look either from a material or from a texture and
 * shader of its own. The setters either hand the new value straight to a draw call that serves
 * this widget alone, or detach from the panel, change the fields and mark the widget changed.
 * GetDrawRect and UpdateRect work out the area to draw, and FillGeometry passes the uv rectangle
 * in pixels to the base class. premultipliedState caches an answer about the shader until a setter
 * resets it.
 */
#include "Scripts/WidgetKit/Core/UITexture.h"

#include "Scripts/WidgetKit/Core/UIDrawCall.h"

namespace WidgetKit
{
namespace
{
bool IsFlippedX(UISpriteBase::FlipMode flip)
{
    return flip == UISpriteBase::FlipMode::Horizontal || flip == UISpriteBase::FlipMode::Both;
}

bool IsFlippedY(UISpriteBase::FlipMode flip)
{
    return flip == UISpriteBase::FlipMode::Vertical || flip == UISpriteBase::FlipMode::Both;
}
} // namespace

void UITexture::Ctor()
{
    uvRect = Rect{0, 0, 1, 1};
    // -1 means not yet determined; IsPremultipliedAlpha replaces it with 0 or 1.
    premultipliedState = -1;
    UISpriteBase::Ctor();
}

bool UITexture::OwnsDrawCall() const
{
    // With other widgets in the draw call, changing it directly would alter them too, so exactly
    // one is required.
    return drawCall && drawCall->widgetCount == 1 && !material;
}

void UITexture::SetMaterial(const Ref<Material>& value)
{
    if (material == value)
        return;
    // Detaching comes before the fields change, so the widget leaves its draw call while still
    // holding the look it was batched under.
    DetachFromPanel();
    // Material and shader exclude each other: this setter clears the shader, and SetShader clears
    // the material on its detaching path.
    shader = nullptr;
    material = value;
    premultipliedState = -1;
    MarkChanged();
}

calvex::Ref<OrvelEngine::Texture> UITexture::GetMainTexture()
{
    // The widget's own texture wins; the base class is asked only when none is set.
    return texture ? texture : UIWidget::GetMainTexture();
}

void UITexture::SetMainTexture(const Ref<OrvelEngine::Texture>& value)
{
    if (texture == value)
        return;
    // The quick path swaps the texture in place, with no detaching and no MarkChanged.
    if (OwnsDrawCall())
    {
        texture = value;
        drawCall->SetMainTexture(value);
        return;
    }
    DetachFromPanel();
    texture = value;
    premultipliedState = -1;
    MarkChanged();
}

calvex::Ref<OrvelEngine::Shader> UITexture::GetShader()
{
    // A material's shader takes precedence over the shader field.
    if (material)
        return material->get_shader();
    // The default is looked up once and stored, which also lets HasBatchKey compare the fields
    // directly from then on.
    if (!shader)
        shader = FindDefaultShader();
    return shader;
}

void UITexture::SetShader(const Ref<OrvelEngine::Shader>& value)
{
    if (shader == value)
        return;
    if (OwnsDrawCall())
    {
        shader = value;
        drawCall->SetShader(value);
        return;
    }
    DetachFromPanel();
    shader = value;
    premultipliedState = -1;
    material = nullptr;
    MarkChanged();
}

bool UITexture::HasBatchKey(const BatchKey& key)
{
    // Without a material, and with the texture and shader set, the key is the fields themselves.
    if (!material.IsNull() || !texture || !shader)
        return UISpriteBase::HasBatchKey(key);
    return key.material.IsNull() && key.texture.Get() == texture.Get() && key.shader.Get() == shader.Get();
}

bool UITexture::IsPremultipliedAlpha()
{
    if (premultipliedState == -1)
    {
        // Having no material counts as not premultiplied, and that answer is cached too.
        Ref<Material> m = GetMaterial();
        premultipliedState = m && IsPremultipliedShader(m->get_shader()) ? 1 : 0;
    }
    return premultipliedState == 1;
}

void UITexture::SetBorder(Vector4 value)
{
    if (border.x == value.x && border.y == value.y && border.z == value.z && border.w == value.w)
        return;
    border = value;
    MarkChanged();
}

void UITexture::SetUVRect(Rect value)
{
    if (uvRect.x == value.x && uvRect.y == value.y && uvRect.width == value.width &&
        uvRect.height == value.height)
        return;
    uvRect = value;
    MarkChanged();
}

void UITexture::SetFixedAspect(bool value)
{
    if (fixedAspect == value)
        return;
    fixedAspect = value;
    // The region returns to the whole rectangle on either switch. Turning the option off would
    // otherwise keep the fitted region; turning it on lets UpdateRect fit it anew.
    drawRegion = Vector4{0, 0, 1, 1};
    MarkChanged();
}

OrvelEngine::Vector4 UITexture::GetDrawRect()
{
    const Vector2 o = GetPivotOffset();
    // The pivot is the local origin: a width of 100 with a pivot offset of 0.5 runs from -50 to
    // 50.
    float x0 = -o.x * static_cast<float>(width);
    float y0 = -o.y * static_cast<float>(height);
    float x1 = x0 + static_cast<float>(width);
    float y1 = y0 + static_cast<float>(height);
    const DrawType type = GetDrawType();
    if (texture && type != DrawType::Tiled)
    {
        const int32_t w = texture->get_width();
        const int32_t h = texture->get_height();
        if (w > 0 && h > 0 && (type == DrawType::Simple || type == DrawType::Filled))
        {
            // An odd size gives up its last texel, so texels meet whole widget units.
            const float px = static_cast<float>(w % 2) * static_cast<float>(width) / static_cast<float>(w);
            const float py = static_cast<float>(h % 2) * static_cast<float>(height) / static_cast<float>(h);
            // The strip comes off the side where the last texel is drawn, which flipping swaps. A
            // 33-texel texture on a 66-unit widget gives up 2 units, on the right normally and on
            // the left when flipped.
            if (IsFlippedX(flip))
                x0 += px;
            else
                x1 -= px;
            if (IsFlippedY(flip))
                y0 += py;
            else
                y1 -= py;
        }
    }
    // Borders count for nothing while the aspect is fixed.
    const Vector4 b = fixedAspect ? Vector4{0, 0, 0, 0} : GetBorder();
    return CutToDrawRegion(x0, y0, x1, y1, b.x + b.z, b.y + b.w);
}

void UITexture::SnapToPixels()
{
    UIWidget::SnapToPixels();
    const DrawType type = GetDrawType();
    if (type == DrawType::Tiled)
        return;
    Ref<OrvelEngine::Texture> tex = GetMainTexture();
    if (!tex)
        return;
    // Draw types other than simple and filled keep their size when there is a border, as they need
    // not match the texture's size.
    if (type != DrawType::Simple && type != DrawType::Filled && HasBorder())
        return;
    const int32_t w = tex->get_width();
    const int32_t h = tex->get_height();
    // Odd sizes are rounded up to even: 33 becomes 34, and 64 stays 64.
    SetWidth(w + w % 2);
    SetHeight(h + h % 2);
}

void UITexture::UpdateRect()
{
    // The base update runs first; the fixed aspect is then fitted on top of its result.
    UISpriteBase::UpdateRect();
    if (!fixedAspect)
        return;
    Ref<OrvelEngine::Texture> tex = GetMainTexture();
    if (!tex)
        return;
    const int32_t w = tex->get_width();
    const int32_t h = tex->get_height();
    // Uses the same even sizes as SnapToPixels, so a 33 x 64 texture is fitted as 34 / 64 =
    // 0.53125.
    FitDrawRegion(static_cast<float>(w + w % 2) / static_cast<float>(h + h % 2));
}

void UITexture::FillGeometry(BufferList<Vector3>& verts, BufferList<Vector2>& uvs, BufferList<Color32>& cols)
{
    Ref<OrvelEngine::Texture> tex = GetMainTexture();
    if (!tex)
        return;
    const float tw = static_cast<float>(tex->get_width());
    const float th = static_cast<float>(tex->get_height());
    // Turns uv fractions into pixels: x 0.5 and width 0.5 on a 256-pixel texture give x 128 and
    // width 128.
    const Rect outer{uvRect.x * tw, uvRect.y * th, tw * uvRect.width, th * uvRect.height};
    FillFromPixels(verts, uvs, cols, outer, tw, th);
}

void UITexture::Reflect(calvex::ClassBuilder<UITexture>& r)
{
    constexpr uint16_t kStored = calvex::FA::Public;
    r.Field("uvRect", &UITexture::uvRect, kStored);
    r.Field("texture", &UITexture::texture, kStored);
    r.Field("material", &UITexture::material, kStored);
    r.Field("shader", &UITexture::shader, kStored);
    r.Field("border", &UITexture::border, kStored);
    r.Field("fixedAspect", &UITexture::fixedAspect, kStored);
    r.Native(&UITexture::premultipliedState);
    r.Method(".ctor", &UITexture::Ctor);
}
} // namespace WidgetKit
