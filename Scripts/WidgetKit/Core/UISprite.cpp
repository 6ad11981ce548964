/*
 * Finds the atlas record of a sprite name and turns it into the widget's borders, smallest size,
 * drawing rectangle and texture coordinates. The setters only drop the cached record and raise
 * flags; GetAtlasSprite looks it up on the next use, and UpdateRect drops it again after a change.
 * The cached record, its name, spriteSet and the inherited changed flag belong together, so code
 * that alters one has to keep the others in step. FillGeometry does its own lookup, without
 * touching the flags.
 */
#include "Scripts/WidgetKit/Core/UISprite.h"

#include "Scripts/WidgetKit/Core/WidgetMath.h"

#include <algorithm>
#include <utility>

namespace WidgetKit
{
namespace
{
bool IsEmpty(const calvex::Ref<calvex::String>& text)
{
    return text.IsNull() || text->Length() == 0;
}

// A record's numbers come from stored data: their sums are taken wide and saturated.
int32_t PixelSum(double a, double b, double c = 0.0)
{
    // Doubles hold every int32_t exactly, so three of them add up without overflow or rounding
    // before the result is limited to the int range.
    return WidgetMath::SaturateToInt(a + b + c);
}

// 7 becomes 8 and 8 stays. The remainder takes the sign of n, so -3 becomes -4, away from zero.
int32_t RaiseToEven(int32_t n)
{
    return PixelSum(n, n % 2);
}
} // namespace

void UISprite::Reflect(calvex::ClassBuilder<UISprite>& r)
{
    constexpr uint16_t kStored = calvex::FA::Public;
    r.Field("atlas", &UISprite::atlas, kStored);
    r.Field("spriteName", &UISprite::spriteName, kStored);
    r.Field("legacyDrawCenter", &UISprite::legacyDrawCenter, kStored);
    r.Field("cachedSprite", &UISprite::cachedSprite, calvex::FA::Private | calvex::FA::NotSerialized);
    r.Native(&UISprite::spriteSet);
    r.Method(".ctor", &UISprite::Ctor);
    r.Method("GetAtlas", &UISprite::GetAtlas);
    r.Method("SetAtlas", &UISprite::SetAtlas);
    r.Method("GetSpriteName", &UISprite::GetSpriteName);
    r.Method("SetSpriteName", &UISprite::SetSpriteName);
    r.Method("IsValid", &UISprite::IsValid);
    r.Method("GetAtlasSprite", &UISprite::GetAtlasSprite);
    r.Method("SetAtlasSprite", &UISprite::SetAtlasSprite);
}

void UISprite::Ctor()
{
    legacyDrawCenter = true;
    UISpriteBase::Ctor();
}

void UISprite::SetAtlas(const Ref<UIAtlas>& value)
{
    if (atlas == value)
        return;
    // Done before the swap, while GetMaterial still answers with the old atlas's material.
    DetachFromPanel();
    atlas = value;
    spriteSet = false;
    cachedSprite = nullptr;
    if (IsEmpty(spriteName) && atlas && atlas->GetSprites()->Count() > 0)
    {
        Ref<UISpriteData> first = atlas->GetSprites()->At(0);
        SetAtlasSprite(first);
        spriteName = first ? first->name : nullptr;
    }
    if (IsEmpty(spriteName))
        return;
    // Forces the name setter's flags.
    Ref<calvex::String> name = spriteName;
    spriteName = calvex::String::FromUtf8("");
    // The setter also drops a record cached just above, so the next use looks the same name up in
    // the new atlas.
    SetSpriteName(name);
    MarkChanged();
}

void UISprite::SetSpriteName(const Ref<calvex::String>& value)
{
    if (IsEmpty(value))
    {
        // Null and zero-length names count as the same, so going from one to the other is no
        // change.
        if (IsEmpty(spriteName))
            return;
        spriteName = calvex::String::FromUtf8("");
    }
    else
    {
        // Compared by text, not by reference: an equal name in another string object leaves the
        // cached record alone.
        if (!spriteName.IsNull() && spriteName->View() == value->View())
            return;
        spriteName = value;
    }
    cachedSprite = nullptr;
    changed = true;
    spriteSet = false;
}

// Not a pure query: the lookup behind it can cache a record, set the name and mark the widget
// changed.
bool UISprite::IsValid()
{
    return !GetAtlasSprite().IsNull();
}

// Returns the cached record while spriteSet holds, otherwise searches by name, and takes the
// atlas's first record only for a widget without a name. A successful search goes through
// SetAtlasSprite, so it also raises the changed flag.
calvex::Ref<UISpriteData> UISprite::GetAtlasSprite()
{
    if (!spriteSet)
        cachedSprite = nullptr;
    else if (cachedSprite)
        return cachedSprite;
    if (!atlas)
        return cachedSprite;
    if (!IsEmpty(spriteName))
    {
        Ref<UISpriteData> found = atlas->FindSprite(spriteName);
        // A name the atlas lacks does not fall back to the first record. Nothing is cached, so the
        // next call searches again and finds a record added in the meantime.
        if (!found)
            return nullptr;
        SetAtlasSprite(found);
    }
    if (cachedSprite)
        return cachedSprite;
    Ref<UIAtlas::SpriteList> list = atlas->GetSprites();
    if (list->Count() == 0)
        return nullptr;
    Ref<UISpriteData> first = list->At(0);
    if (!first)
        return nullptr;
    SetAtlasSprite(first);
    spriteName = first->name;
    return first;
}

void UISprite::SetAtlasSprite(const Ref<UISpriteData>& record)
{
    changed = true;
    spriteSet = true;
    if (record)
    {
        cachedSprite = record;
        spriteName = record->name;
        return;
    }
    // A null record drops the cached one but keeps its name, so a later lookup can find the same
    // sprite again.
    spriteName = cachedSprite ? cachedSprite->name : calvex::String::FromUtf8("");
    cachedSprite = nullptr;
}

bool UISprite::GetDrawCenter()
{
    return centerType != EdgeType::Hidden;
}

void UISprite::SetDrawCenter(bool value)
{
    // Any center type but Hidden counts as drawn, so passing true leaves such a type as it is;
    // only a hidden center turns into Sliced.
    if ((centerType != EdgeType::Hidden) == value)
        return;
    centerType = value ? EdgeType::Sliced : EdgeType::Hidden;
    MarkChanged();
}

calvex::Ref<OrvelEngine::Material> UISprite::GetMaterial()
{
    return atlas ? atlas->GetMaterial() : nullptr;
}

OrvelEngine::Vector4 UISprite::GetBorder()
{
    Ref<UISpriteData> sp = GetAtlasSprite();
    if (!sp)
        return UISpriteBase::GetBorder();
    // The order is left, bottom, right, top: x + z is the horizontal border and y + w the vertical
    // one, as the size methods below add them.
    return Vector4{static_cast<float>(sp->borderLeft), static_cast<float>(sp->borderBottom),
                   static_cast<float>(sp->borderRight), static_cast<float>(sp->borderTop)};
}

float UISprite::GetPixelSize()
{
    return atlas ? atlas->GetPixelScale() : 1.0f;
}

bool UISprite::IsPremultipliedAlpha()
{
    return atlas && atlas->UsesPremultipliedShader();
}

int32_t UISprite::GetMinWidth()
{
    const DrawType type = GetDrawType();
    if (type != DrawType::Sliced && type != DrawType::Advanced)
        return UISpriteBase::GetMinWidth();
    // Border and padding are both scaled here. Borders of 10 + 10 and padding of 3 + 3 at pixel
    // size 0.5 give 10 + 3 = 13, raised to 14; the same numbers in GetMinHeight give 10 + 6 = 16.
    const float p = GetPixelSize();
    const Vector4 b = GetBorder();
    int32_t n = WidgetMath::RoundToInt((b.x + b.z) * p);
    if (Ref<UISpriteData> sp = GetAtlasSprite())
        n = PixelSum(
            n, WidgetMath::RoundToInt(p * static_cast<float>(PixelSum(sp->paddingLeft, sp->paddingRight))));
    return std::max(UISpriteBase::GetMinWidth(), RaiseToEven(n));
}

int32_t UISprite::GetMinHeight()
{
    const DrawType type = GetDrawType();
    if (type != DrawType::Sliced && type != DrawType::Advanced)
        return UISpriteBase::GetMinHeight();
    const Vector4 b = GetBorder();
    int32_t n = WidgetMath::RoundToInt((b.y + b.w) * GetPixelSize());
    // Whole pixels, unscaled, unlike the width: stored layouts depend on it.
    if (Ref<UISpriteData> sp = GetAtlasSprite())
        n = PixelSum(n, sp->paddingTop, sp->paddingBottom);
    return std::max(UISpriteBase::GetMinHeight(), RaiseToEven(n));
}

OrvelEngine::Vector4 UISprite::GetDrawRect()
{
    const Vector2 o = GetPivotOffset();
    float x0 = -o.x * static_cast<float>(width);
    float y0 = -o.y * static_cast<float>(height);
    float x1 = x0 + static_cast<float>(width);
    float y1 = y0 + static_cast<float>(height);
    const DrawType type = GetDrawType();
    Ref<UISpriteData> sp = GetAtlasSprite();
    if (sp && type != DrawType::Tiled)
    {
        int32_t pl = sp->paddingLeft, pr = sp->paddingRight, pt = sp->paddingTop, pb = sp->paddingBottom;
        const float size = GetPixelSize();
        if (size != 1.0f)
        {
            pl = WidgetMath::RoundToInt(static_cast<float>(pl) * size);
            pr = WidgetMath::RoundToInt(static_cast<float>(pr) * size);
            pt = WidgetMath::RoundToInt(static_cast<float>(pt) * size);
            pb = WidgetMath::RoundToInt(static_cast<float>(pb) * size);
        }
        const int32_t w = PixelSum(pl, pr, sp->width);
        const int32_t h = PixelSum(pt, pb, sp->height);
        float sx = 1.0f;
        float sy = 1.0f;
        // The size test also keeps the divisions below from a zero divisor; an empty record keeps
        // a scale of 1. Sliced and advanced images skip this, so their padding does not stretch
        // with the widget.
        if (w >= 1 && h >= 1 && (type == DrawType::Simple || type == DrawType::Filled))
        {
            // An odd size gives up its last pixel, so pixels meet whole widget units.
            pr = PixelSum(pr, w % 2);
            // At pixel size 1, a record 61 wide with padding 1 + 1 makes w 63, so pr becomes 2. In
            // a widget 126 wide sx is 2 and the image gets 126 - 2 - 4 = 120 units, two for each
            // of 60 pixels.
            pt = PixelSum(pt, h % 2);
            sx = static_cast<float>(width) / static_cast<float>(w);
            sy = static_cast<float>(height) / static_cast<float>(h);
        }
        // Padding changes sides with the mirrored image. Being done after the odd-size step, it
        // moves the given-up pixel along too.
        if (flip == FlipMode::Horizontal || flip == FlipMode::Both)
            std::swap(pl, pr);
        if (flip == FlipMode::Vertical || flip == FlipMode::Both)
            std::swap(pb, pt);
        x0 += sx * static_cast<float>(pl);
        x1 -= sx * static_cast<float>(pr);
        y0 += sy * static_cast<float>(pb);
        y1 -= sy * static_cast<float>(pt);
    }
    float fw = 0.0f;
    float fh = 0.0f;
    if (atlas)
    {
        const Vector4 b = GetBorder();
        const float size = GetPixelSize();
        fw = (b.x + b.z) * size;
        fh = (b.y + b.w) * size;
    }
    return CutToDrawRegion(x0, y0, x1, y1, fw, fh);
}

void UISprite::SnapToPixels()
{
    if (!GetAtlasSprite())
        return;
    UISpriteBase::SnapToPixels();
    const DrawType type = GetDrawType();
    if (type == DrawType::Tiled)
        return;
    // Looked up afresh, since the base call above ran in between.
    Ref<UISpriteData> sp = GetAtlasSprite();
    if (!sp || !GetMainTexture())
        return;
    // Sliced, advanced and other such images with a border are meant to stretch, so they keep
    // their size.
    if (type != DrawType::Simple && type != DrawType::Filled && sp->HasBorder())
        return;
    const float size = GetPixelSize();
    // A record 59 wide with padding 1 + 2 at pixel size 0.5 gives 31, which is then set as 32.
    const int32_t w = WidgetMath::RoundToInt(
        size * static_cast<float>(PixelSum(sp->width, sp->paddingLeft, sp->paddingRight)));
    const int32_t h = WidgetMath::RoundToInt(
        size * static_cast<float>(PixelSum(sp->height, sp->paddingTop, sp->paddingBottom)));
    SetWidth(RaiseToEven(w));
    SetHeight(RaiseToEven(h));
}

void UISprite::InitializeRect()
{
    // Only a stored false gets here, as the constructor sets true. Resetting the flag keeps a
    // later call from overwriting a center type chosen since.
    if (!legacyDrawCenter)
    {
        legacyDrawCenter = true;
        centerType = EdgeType::Hidden;
    }
    UISpriteBase::InitializeRect();
}

void UISprite::UpdateRect()
{
    UISpriteBase::UpdateRect();
    if (changed || !spriteSet)
    {
        // With spriteSet true but no record cached, GetAtlasSprite searches by name again.
        // Whichever flag led here, changed ends up true.
        spriteSet = true;
        cachedSprite = nullptr;
        changed = true;
    }
}

void UISprite::FillGeometry(BufferList<Vector3>& verts, BufferList<Vector2>& uvs, BufferList<Color32>& cols)
{
    Ref<OrvelEngine::Texture> tex = GetMainTexture();
    if (!tex)
        return;
    // Asks the atlas directly because GetAtlasSprite would raise the changed flag in the middle of
    // a fill. There is no fallback to the first record here.
    if (!cachedSprite)
        cachedSprite = atlas ? atlas->FindSprite(spriteName) : nullptr;
    if (!cachedSprite)
        return;
    const UISpriteData& sp = *cachedSprite;
    const Rect outer{static_cast<float>(sp.x), static_cast<float>(sp.y), static_cast<float>(sp.width),
                     static_cast<float>(sp.height)};
    // The record's y runs downwards, hence the top border is added to it. A record at 100, 40
    // sized 64x32 with borders of 8 gives an inner rectangle at 108, 48 sized 48x16. Negating as
    // double avoids the overflow an int would have at its lowest value.
    const Rect inner{static_cast<float>(PixelSum(sp.x, sp.borderLeft)),
                     static_cast<float>(PixelSum(sp.y, sp.borderTop)),
                     static_cast<float>(PixelSum(sp.width, -static_cast<double>(sp.borderLeft),
                                                 -static_cast<double>(sp.borderRight))),
                     static_cast<float>(PixelSum(sp.height, -static_cast<double>(sp.borderTop),
                                                 -static_cast<double>(sp.borderBottom)))};
    const int32_t w = tex->get_width();
    const int32_t h = tex->get_height();
    // Taken before Fill, so the handler can tell this widget's vertices from those already in the
    // buffer.
    const int32_t first = verts.count;
    Fill(verts, uvs, cols, WidgetMath::ConvertToTexCoords(outer, w, h),
         WidgetMath::ConvertToTexCoords(inner, w, h));
    if (onPostFill)
        PostFillHandler::CallList(onPostFill.Get(), Ref<UIWidget>(this), first,
                                  Ref<BufferList<Vector3>>(&verts), Ref<BufferList<Vector2>>(&uvs),
                                  Ref<BufferList<Color32>>(&cols));
}
} // namespace WidgetKit
