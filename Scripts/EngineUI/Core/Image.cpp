/*
 * Draws a sprite as tinted quads laid out by image type, reports preferred sizes to layout and can
 * reject raycasts on transparent texels. Setters store a value and, if it changed, mark the
 * graphic dirty; the mesh is built later, when a rebuild calls OnPopulateMesh and that picks one
 * builder. The builders share FitBordersToRect for borders and AppendQuad for output.
 * MapToSpriteSpace undoes the same layouts for the raycast test, so a change to how a builder
 * places pixels needs a matching change there.
 */
#include "Scripts/EngineUI/Core/Image.h"

#include "Platform/Calvex/FieldFormerNames.h"

#include "Scripts/EngineAPI/Core/Attributes.h"
#include "Scripts/EngineAPI/Core/Debug.h"
#include "Scripts/EngineAPI/Core/OrvelException.h"
#include "Scripts/EngineAPI/GUI/RectTransformUtility.h"
#include "Scripts/EngineAPI/Math/Mathf.h"
#include "Scripts/EngineUI/Core/PropertySetter.h"
#include "Scripts/EngineUI/Core/UITexts.h"

#include <cmath>
#include <string>

using calvex::Ref;
using OrvelEngine::Sprites::DataUtility;

namespace OrvelEngine::UI
{
namespace
{
// Quads a mesh may hold below the vertex helper's limit.
constexpr int64_t kMaxQuads = (VertexHelper::kMaxVertices - 1) / 4;

Vector4 Divided(Vector4 v, float d)
{
    return Vector4{v.x / d, v.y / d, v.z / d, v.w / d};
}

float SquaredLength(Vector4 v)
{
    return v.x * v.x + v.y * v.y + v.z * v.z + v.w * v.w;
}

// The tiles across a span: none for an empty (or not finite) span, else a whole number rounded up.
int64_t TileCount(float span, float tile)
{
    // Written as a negated test so that NaN, which fails every comparison, also counts as empty.
    if (!(span > 0.0f) || !std::isfinite(span))
        return 0;
    // A partial tile counts as a whole one: a span of 100 with tiles of 30 gives 3.33, so 4. The
    // builder cuts the last one short.
    const double count = std::ceil(static_cast<double>(span) / static_cast<double>(tile));
    // A huge or infinite quotient would not fit the integer conversion. Reporting kMaxQuads + 1
    // instead is enough to push the caller's total over the limit and keeps its products small.
    return count >= static_cast<double>(kMaxQuads) ? kMaxQuads + 1 : static_cast<int64_t>(count);
}
} // namespace

// The strings are the names the runtime knows these members by, and the serialized ones also tie
// saved data to its fields. The substitute sprite and the alpha threshold are marked
// NotSerialized, so a loaded image starts with their constructed values.
void Image::Reflect(calvex::ClassBuilder<Image>& r)
{
    using calvex::FA::NotSerialized;
    using calvex::FA::Private;
    constexpr uint16_t kVirtual = calvex::MA::Public | calvex::MA::Virtual;
    r.Implements<ILayoutSizeSource>();
    r.Implements<ICanvasRaycastFilter>();
    r.Implements<ISerializationCallbackReceiver>();
    r.Field("m_SourceSprite", &Image::m_SourceSprite, Private).Attr<SerializeField>();
    // The call names no field, so it has to stay directly after the m_SourceSprite registration it
    // belongs to.
    calvex::FormerName(r, "m_Frame");
    r.Field("m_SubstituteSprite", &Image::m_SubstituteSprite, Private | NotSerialized);
    r.Field("m_ImageType", &Image::m_ImageType, Private).Attr<SerializeField>();
    r.Field("m_KeepAspect", &Image::m_KeepAspect, Private).Attr<SerializeField>();
    r.Field("m_DrawCenter", &Image::m_DrawCenter, Private).Attr<SerializeField>();
    r.Field("m_FillMode", &Image::m_FillMode, Private).Attr<SerializeField>();
    r.Field("m_FillFraction", &Image::m_FillFraction, Private).Attr<SerializeField>();
    r.Field("m_SweepClockwise", &Image::m_SweepClockwise, Private).Attr<SerializeField>();
    r.Field("m_FillStart", &Image::m_FillStart, Private).Attr<SerializeField>();
    r.Field("m_AlphaHitThreshold", &Image::m_AlphaHitThreshold, Private | NotSerialized);
    r.Method(".ctor", &Image::Ctor);
    r.Property("sourceSprite", &Image::get_sourceSprite, &Image::set_sourceSprite);
    r.Property("substituteSprite", &Image::get_substituteSprite, &Image::set_substituteSprite);
    r.Property("imageType", &Image::get_imageType, &Image::set_imageType);
    r.Property("keepAspect", &Image::get_keepAspect, &Image::set_keepAspect);
    r.Property("drawCenter", &Image::get_drawCenter, &Image::set_drawCenter);
    r.Property("fillMode", &Image::get_fillMode, &Image::set_fillMode);
    r.Property("fillFraction", &Image::get_fillFraction, &Image::set_fillFraction);
    r.Property("sweepClockwise", &Image::get_sweepClockwise, &Image::set_sweepClockwise);
    r.Property("fillStart", &Image::get_fillStart, &Image::set_fillStart);
    r.Property("alphaHitThreshold", &Image::get_alphaHitThreshold, &Image::set_alphaHitThreshold);
    r.Property("hasBorder", &Image::get_hasBorder);
    r.Property("pixelsPerUnit", &Image::get_pixelsPerUnit);
    r.Method("get_mainTexture", &Image::get_mainTexture, kVirtual);
    r.Method("SetNativeSize", &Image::SetNativeSize, kVirtual);
    r.Method("OnBeforeSerialize", &Image::OnBeforeSerialize, kVirtual);
    r.Method("OnAfterDeserialize", &Image::OnAfterDeserialize, kVirtual);
    r.Method("ComputeHorizontalSizes", &Image::ComputeHorizontalSizes, kVirtual);
    r.Method("ComputeVerticalSizes", &Image::ComputeVerticalSizes, kVirtual);
    r.Method("get_minWidth", &Image::get_minWidth, kVirtual);
    r.Method("get_preferredWidth", &Image::get_preferredWidth, kVirtual);
    r.Method("get_flexibleWidth", &Image::get_flexibleWidth, kVirtual);
    r.Method("get_minHeight", &Image::get_minHeight, kVirtual);
    r.Method("get_preferredHeight", &Image::get_preferredHeight, kVirtual);
    r.Method("get_flexibleHeight", &Image::get_flexibleHeight, kVirtual);
    r.Method("get_layoutPriority", &Image::get_layoutPriority, kVirtual);
    r.Method("IsRaycastLocationValid", &Image::IsRaycastLocationValid, kVirtual);
}

void Image::Ctor()
{
    // Fields get their defaults before the base constructor runs, the order C# field initialisers
    // follow, so a virtual call made from there would already see them.
    m_ImageType = ImageType::Simple;
    m_KeepAspect = false;
    m_DrawCenter = true;
    m_FillMode = FillMode::Radial360;
    m_FillFraction = 1.0f;
    m_SweepClockwise = true;
    m_FillStart = 0;
    // At 1 the alpha test is off: IsRaycastLocationValid accepts the point before it touches the
    // texture.
    m_AlphaHitThreshold = 1.0f;
    MaskableGraphic::Ctor();
    // Set after the base constructor so that this value stands whatever the base stored.
    set_useLegacyMeshGeneration(false);
}

void Image::set_sourceSprite(Ref<Sprite> value)
{
    // A new sprite can change the texture, the preferred size and the mesh, so layout, material
    // and vertices are all marked. The setters that only affect geometry mark the vertices alone.
    if (PropertySetter::SetReference(m_SourceSprite, value))
        SetAllDirty();
}

void Image::set_substituteSprite(Ref<Sprite> value)
{
    if (PropertySetter::SetReference(m_SubstituteSprite, value))
        SetAllDirty();
}

void Image::set_imageType(ImageType value)
{
    if (PropertySetter::SetValue(m_ImageType, value))
        SetVerticesDirty();
}

void Image::set_keepAspect(bool value)
{
    if (PropertySetter::SetValue(m_KeepAspect, value))
        SetVerticesDirty();
}

void Image::set_drawCenter(bool value)
{
    if (PropertySetter::SetValue(m_DrawCenter, value))
        SetVerticesDirty();
}

void Image::set_fillMode(FillMode value)
{
    // Assigning the current mode leaves the fill start alone; only a real change resets it.
    if (!PropertySetter::SetValue(m_FillMode, value))
        return;
    SetVerticesDirty();
    // A start index means something different in each mode, so the old one is dropped. Doing it
    // after SetVerticesDirty is fine because that call only queues the rebuild, which reads the
    // field later.
    m_FillStart = 0;
}

void Image::set_fillFraction(float value)
{
    // The value is clamped before it is compared, so setting 1.5 on a full image changes nothing
    // and queues no rebuild.
    if (PropertySetter::SetValue(m_FillFraction, Mathf::Clamp01(value)))
        SetVerticesDirty();
}

void Image::set_sweepClockwise(bool value)
{
    if (PropertySetter::SetValue(m_SweepClockwise, value))
        SetVerticesDirty();
}

void Image::set_fillStart(int32_t value)
{
    if (PropertySetter::SetValue(m_FillStart, value))
        SetVerticesDirty();
}

Ref<Texture> Image::get_mainTexture()
{
    const Ref<Sprite> sprite = activeSprite();
    // The sprite's texture wins, then the material's own, then the base class's. The mesh UVs are
    // taken from the sprite, so they only fit its texture.
    if (sprite != nullptr)
        return Ref<Texture>(sprite->get_texture().Get());
    const Ref<Material> material = get_material();
    if (material != nullptr)
    {
        Ref<Texture> texture = material->GetFixedPropertyTexture();
        if (texture != nullptr)
            return texture;
    }
    return Graphic::get_mainTexture();
}

bool Image::get_hasBorder()
{
    const Ref<Sprite> sprite = activeSprite();
    // Squaring keeps a negative side from cancelling a positive one; one non-zero side is enough.
    return sprite != nullptr && SquaredLength(sprite->get_border()) > 0.0f;
}

// The number of sprite pixels per canvas unit, used as a divisor throughout. A sprite at 200 on a
// canvas at 100 gives 2, so 64 sprite pixels cover 32 units. With neither sprite nor canvas the
// ratio is 1.
float Image::get_pixelsPerUnit()
{
    const float s = m_SourceSprite != nullptr ? m_SourceSprite->get_pixelsPerUnit() : 100.0f;
    const Ref<Canvas> canvas = get_canvas();
    const float r = canvas != nullptr ? canvas->get_referencePixelsPerUnit() : 100.0f;
    return s / r;
}

// A sprite under half a pixel rounds to 0 pixels: its padding then takes none of the rect rather than
// dividing by 0.
Vector4 Image::ComputeDrawingRect(bool preserve)
{
    const Ref<Sprite> sprite = activeSprite();
    const Vector4 p = sprite != nullptr ? DataUtility::GetPadding(sprite) : Vector4{0, 0, 0, 0};
    const Vector2 size =
        sprite != nullptr ? Vector2{sprite->get_rect().width, sprite->get_rect().height} : Vector2{0, 0};
    Rect r = GetPixelAdjustedRect();
    const int32_t w = Mathf::RoundToInt(size.x);
    const int32_t h = Mathf::RoundToInt(size.y);
    const float fw = static_cast<float>(w);
    const float fh = static_cast<float>(h);
    // The drawn part as fractions of the sprite. A width of 100 with padding 10 on the left and 20
    // on the right gives 0.1 and 0.8.
    const Vector4 v = Vector4{w != 0 ? p.x / fw : 0.0f, h != 0 ? p.y / fh : 0.0f,
                              w != 0 ? (fw - p.z) / fw : 1.0f, h != 0 ? (fh - p.w) / fh : 1.0f};
    // A sprite of zero size has no aspect to keep, and 0 / 0 would spread NaN through the rect.
    if (preserve && size.x * size.x + size.y * size.y > 0.0f)
    {
        const float aspect = size.x / size.y;
        const Vector2 pivot = get_rectTransform()->get_pivot();
        // The side that is too long for the sprite shrinks. A square sprite in a 200 by 100 rect
        // takes the else branch and becomes 100 wide; a 4:1 sprite takes this one and becomes 50
        // high.
        if (aspect > r.width / r.height)
        {
            const float old = r.height;
            r.height = r.width * (1.0f / aspect);
            // Moving the origin by the pivot's share of the lost height keeps the pivot point
            // where it was: losing 50 with a pivot of 0.5 raises the bottom edge by 25.
            r.y += (old - r.height) * pivot.y;
        }
        else
        {
            const float old = r.width;
            r.width = r.height * aspect;
            r.x += (old - r.width) * pivot.x;
        }
    }
    // Returns edges, not a size: left, bottom, right, top. The padding fractions apply to the rect
    // after the aspect correction.
    return Vector4{r.x + r.width * v.x, r.y + r.height * v.y, r.x + r.width * v.z, r.y + r.height * v.w};
}

// Shrinks opposite borders together when they do not fit, so that they meet instead of crossing.
// With a width of 30, borders of 20 and 40 are scaled by 0.5 to 10 and 20. Borders that fit come
// back unchanged.
Vector4 Image::FitBordersToRect(Vector4 border, Rect rect)
{
    const float sizes[2] = {rect.width, rect.height};
    for (int32_t axis = 0; axis < 2; ++axis)
    {
        // Component axis is the near side (x left, y bottom) and axis + 2 the far side (z right, w
        // top).
        const float sum = border.GetAt(axis) + border.GetAt(axis + 2);
        if (sum != 0.0f && sizes[axis] < sum)
        {
            // The test for a zero sum above keeps this division defined.
            const float ratio = sizes[axis] / sum;
            border.SetAt(axis, border.GetAt(axis) * ratio);
            border.SetAt(axis + 2, border.GetAt(axis + 2) * ratio);
        }
    }
    return border;
}

void Image::AppendQuad(VertexHelper& vh, Vector2 posMin, Vector2 posMax, Color32 color, Vector2 uvMin,
                       Vector2 uvMax)
{
    // Taken before any vertex is added, so the triangles index this quad's corners even when the
    // helper already holds others. Corners run lower left, upper left, upper right, lower right.
    const int32_t start = vh.vertexCount();
    vh.AddVertex(Vector3{posMin.x, posMin.y, 0.0f}, color, Vector2{uvMin.x, uvMin.y});
    vh.AddVertex(Vector3{posMin.x, posMax.y, 0.0f}, color, Vector2{uvMin.x, uvMax.y});
    vh.AddVertex(Vector3{posMax.x, posMax.y, 0.0f}, color, Vector2{uvMax.x, uvMax.y});
    vh.AddVertex(Vector3{posMax.x, posMin.y, 0.0f}, color, Vector2{uvMax.x, uvMin.y});
    vh.AddTriangle(start, start + 1, start + 2);
    vh.AddTriangle(start + 2, start + 3, start);
}

// Takes four corners in the caller's order, which must run around the quad because the triangles
// share the edge from corner 0 to corner 2. The z of each UV is dropped.
void Image::AppendQuad(VertexHelper& vh, const Vector3* positions, Color32 color, const Vector3* uvs)
{
    const int32_t start = vh.vertexCount();
    for (int32_t i = 0; i < 4; ++i)
        vh.AddVertex(positions[i], color, Vector2{uvs[i].x, uvs[i].y});
    vh.AddTriangle(start, start + 1, start + 2);
    vh.AddTriangle(start + 2, start + 3, start);
}

void Image::OnPopulateMesh(Ref<VertexHelper> toFill)
{
    // The sliced and tiled builders use the sprite unchecked, so an image without one has to leave
    // here, drawn as the base class's plain quad.
    if (activeSprite() == nullptr)
    {
        Graphic::OnPopulateMesh(toFill);
        return;
    }
    switch (m_ImageType)
    {
    // Only the simple and filled layouts take the aspect switch; sliced and tiled ones are fitted
    // to the whole rect.
    case ImageType::Simple:
        BuildSimpleMesh(toFill, m_KeepAspect);
        break;
    case ImageType::Sliced:
        BuildSlicedMesh(toFill);
        break;
    case ImageType::Tiled:
        BuildTiledMesh(toFill);
        break;
    case ImageType::Filled:
        BuildFilledMesh(toFill, m_KeepAspect);
        break;
    default:
        // An unknown type (from data) draws nothing; the helper came cleared.
        toFill->Clear();
        break;
    }
}

void Image::BuildSimpleMesh(const Ref<VertexHelper>& vh, bool preserve)
{
    const Vector4 v = ComputeDrawingRect(preserve);
    const Ref<Sprite> sprite = activeSprite();
    const Vector4 uv = sprite != nullptr ? DataUtility::GetOuterUV(sprite) : Vector4{0, 0, 0, 0};
    const Color32 color = Color32::FromColor(m_Color);
    vh->Clear();
    AppendQuad(*vh, Vector2{v.x, v.y}, Vector2{v.z, v.w}, color, Vector2{uv.x, uv.y}, Vector2{uv.z, uv.w});
}

void Image::BuildSlicedMesh(const Ref<VertexHelper>& vh)
{
    // Without borders there is nothing to hold at a fixed size, so the sprite is simply stretched.
    // Aspect is passed as false because a sliced image fills its rect.
    if (!get_hasBorder())
    {
        BuildSimpleMesh(vh, false);
        return;
    }
    const Ref<Sprite> sprite = activeSprite();
    const Vector4 outer = DataUtility::GetOuterUV(sprite);
    const Vector4 inner = DataUtility::GetInnerUV(sprite);
    const Vector4 padding = DataUtility::GetPadding(sprite);
    const Vector4 border = sprite->get_border();
    const Rect rect = GetPixelAdjustedRect();
    const float ppu = get_pixelsPerUnit();
    // Borders go from sprite pixels to canvas units first and are fitted afterwards, since the
    // rect is in canvas units.
    const Vector4 b = FitBordersToRect(Divided(border, ppu), rect);
    const Vector4 p = Divided(padding, ppu);
    // Four cut lines per axis, kept as pairs whose x and y are used independently. A width of 100
    // with borders of 10 and no padding gives x cuts at 0, 10, 90 and 100.
    Vector2 positions[4] = {
        Vector2{p.x, p.y},
        Vector2{b.x, b.y},
        Vector2{rect.width - b.z, rect.height - b.w},
        Vector2{rect.width - p.z, rect.height - p.w},
    };
    // The cuts were measured from the rect's lower left corner; this moves them into the local
    // space the mesh uses.
    for (Vector2& position : positions)
        position = Vector2{position.x + rect.x, position.y + rect.y};
    // One UV per cut, in the same order as the positions, so both arrays can be read with the same
    // index.
    const Vector2 uvs[4] = {Vector2{outer.x, outer.y}, Vector2{inner.x, inner.y}, Vector2{inner.z, inner.w},
                            Vector2{outer.z, outer.w}};
    const Color32 color = Color32::FromColor(m_Color);
    vh->Clear();
    for (int32_t x = 0; x < 3; ++x)
        for (int32_t y = 0; y < 3; ++y)
        {
            // Cell (1, 1) is the centre. Leaving it out gives a frame of eight quads.
            if (!m_DrawCenter && x == 1 && y == 1)
                continue;
            AppendQuad(*vh, Vector2{positions[x].x, positions[y].y},
                       Vector2{positions[x + 1].x, positions[y + 1].y}, color, Vector2{uvs[x].x, uvs[y].y},
                       Vector2{uvs[x + 1].x, uvs[y + 1].y});
        }
}

// Tiles are counted before any is made: a tiny tile (a huge pixels-per-unit ratio, or borders leaving a
// sliver of centre) would otherwise add millions of quads. Past the helper's limit both tile sizes grow by
// one factor until the quads fit; a tile size that is not positive and finite spans the centre once.
void Image::BuildTiledMesh(const Ref<VertexHelper>& vh)
{
    const Ref<Sprite> sprite = activeSprite();
    const Vector4 outer = DataUtility::GetOuterUV(sprite);
    const Vector4 inner = DataUtility::GetInnerUV(sprite);
    const Vector4 border = sprite->get_border();
    const Vector2 size{sprite->get_rect().width, sprite->get_rect().height};
    const Rect rect = GetPixelAdjustedRect();
    const Vector2 origin{rect.x, rect.y};
    const float ppu = get_pixelsPerUnit();
    // One tile is the sprite's centre without its borders, in canvas units: 64 pixels with borders
    // of 8 on both sides and a ratio of 1 give 48.
    float tileW = (size.x - border.x - border.z) / ppu;
    float tileH = (size.y - border.y - border.w) / ppu;
    const Vector4 b = FitBordersToRect(Divided(border, ppu), rect);
    const Vector2 uvMin{inner.x, inner.y};
    const Vector2 uvMax{inner.z, inner.w};
    const float xMin = b.x, xMax = rect.width - b.z, yMin = b.y, yMax = rect.height - b.w;
    vh->Clear();
    if (!(tileW > 0.0f) || !std::isfinite(tileW))
        tileW = xMax - xMin;
    if (!(tileH > 0.0f) || !std::isfinite(tileH))
        tileH = yMax - yMin;
    const bool borders = get_hasBorder();
    // Must count exactly what the loops below emit: one quad per centre tile, two per row and two
    // per column for the edges, and four corners. With 3 columns and 2 rows that is 6 + 10 + 4 =
    // 20.
    auto quads = [&](float w, float h)
    {
        const int64_t nx = TileCount(xMax - xMin, w), ny = TileCount(yMax - yMin, h);
        return (m_DrawCenter ? nx * ny : 0) + (borders ? 2 * (nx + ny) + 4 : 0);
    };
    if (quads(tileW, tileH) > kMaxQuads)
    {
        // The smallest growth that fits, found by doubling then halving the factor.
        double low = 1.0, high = 2.0;
        // Doubling comes to an end because tiles as large as the centre leave one column and one
        // row, which is at most 9 quads.
        while (quads(static_cast<float>(tileW * high), static_cast<float>(tileH * high)) > kMaxQuads)
            high *= 2.0;
        // From here on low is a factor that does not fit and high one that does. Each pass halves
        // the gap, and 40 passes bring it close to the limit of float precision.
        for (int32_t i = 0; i < 40; ++i)
        {
            const double mid = (low + high) / 2.0;
            (quads(static_cast<float>(tileW * mid), static_cast<float>(tileH * mid)) > kMaxQuads ? low
                                                                                                 : high) =
                mid;
        }
        // Uses high, the bound known to fit, with the same float cast as the test, so the counts
        // taken below match the ones that passed.
        tileW = static_cast<float>(tileW * high);
        tileH = static_cast<float>(tileH * high);
    }
    const int64_t columns = TileCount(xMax - xMin, tileW);
    const int64_t rows = TileCount(yMax - yMin, tileH);
    const Color32 color = Color32::FromColor(m_Color);
    // The i-th tile's span on an axis, and the far UV, cut at the end of the span.
    auto tile = [](int64_t i, float lo, float hi, float step, float uvLo, float uvHi, float& a, float& z)
    {
        // Computed from the index rather than by adding up steps, so rounding errors do not build
        // up along a long row.
        a = lo + static_cast<float>(i) * step;
        z = a + step;
        float uv = uvHi;
        if (z > hi)
        {
            // The UV is cut in the same proportion as the tile and must be worked out before z is
            // overwritten. In a span of 0 to 100 with steps of 30, the tile from 90 to 120 keeps
            // 10 of 30, so a third of the UV range.
            uv = uvLo + (uvHi - uvLo) * (hi - a) / (z - a);
            z = hi;
        }
        return uv;
    };
    float x1, x2, y1, y2;
    if (m_DrawCenter)
        for (int64_t j = 0; j < rows; ++j)
        {
            const float top = tile(j, yMin, yMax, tileH, uvMin.y, uvMax.y, y1, y2);
            for (int64_t i = 0; i < columns; ++i)
            {
                const float right = tile(i, xMin, xMax, tileW, uvMin.x, uvMax.x, x1, x2);
                AppendQuad(*vh, Vector2{x1 + origin.x, y1 + origin.y}, Vector2{x2 + origin.x, y2 + origin.y},
                           color, uvMin, Vector2{right, top});
            }
        }
    if (!borders)
        return;
    // The left and right edges repeat along the height with the same cuts as the centre rows, so
    // their pattern lines up with it. Across, each is one border wide.
    for (int64_t j = 0; j < rows; ++j)
    {
        const float top = tile(j, yMin, yMax, tileH, uvMin.y, uvMax.y, y1, y2);
        AppendQuad(*vh, Vector2{origin.x, y1 + origin.y}, Vector2{xMin + origin.x, y2 + origin.y}, color,
                   Vector2{outer.x, uvMin.y}, Vector2{uvMin.x, top});
        AppendQuad(*vh, Vector2{xMax + origin.x, y1 + origin.y},
                   Vector2{rect.width + origin.x, y2 + origin.y}, color, Vector2{uvMax.x, uvMin.y},
                   Vector2{outer.z, top});
    }
    // The bottom and top edges do the same along the width, one pair for each column.
    for (int64_t i = 0; i < columns; ++i)
    {
        const float right = tile(i, xMin, xMax, tileW, uvMin.x, uvMax.x, x1, x2);
        AppendQuad(*vh, Vector2{x1 + origin.x, origin.y}, Vector2{x2 + origin.x, yMin + origin.y}, color,
                   Vector2{uvMin.x, outer.y}, Vector2{right, uvMin.y});
        AppendQuad(*vh, Vector2{x1 + origin.x, yMax + origin.y},
                   Vector2{x2 + origin.x, rect.height + origin.y}, color, Vector2{uvMin.x, uvMax.y},
                   Vector2{right, outer.w});
    }
    // Corners are drawn once each and never repeat: lower left, lower right, upper left, upper
    // right. Their UVs lie between the sprite's outer and inner rectangles.
    AppendQuad(*vh, origin, Vector2{xMin + origin.x, yMin + origin.y}, color, Vector2{outer.x, outer.y},
               uvMin);
    AppendQuad(*vh, Vector2{xMax + origin.x, origin.y}, Vector2{rect.width + origin.x, yMin + origin.y},
               color, Vector2{uvMax.x, outer.y}, Vector2{outer.z, uvMin.y});
    AppendQuad(*vh, Vector2{origin.x, yMax + origin.y}, Vector2{xMin + origin.x, rect.height + origin.y},
               color, Vector2{outer.x, uvMax.y}, Vector2{uvMin.x, outer.w});
    AppendQuad(*vh, Vector2{xMax + origin.x, yMax + origin.y},
               Vector2{rect.width + origin.x, rect.height + origin.y}, color, uvMax,
               Vector2{outer.z, outer.w});
}

float Image::get_preferredWidth()
{
    const Ref<Sprite> sprite = activeSprite();
    if (sprite == nullptr)
        return 0.0f;
    // Sliced and tiled images can cover any size from a small sprite, so they ask only for the
    // sprite's minimum size; the other types ask for its full width.
    if (m_ImageType == ImageType::Sliced || m_ImageType == ImageType::Tiled)
        return DataUtility::GetMinSize(sprite).x / get_pixelsPerUnit();
    return sprite->get_rect().width / get_pixelsPerUnit();
}

float Image::get_preferredHeight()
{
    const Ref<Sprite> sprite = activeSprite();
    if (sprite == nullptr)
        return 0.0f;
    if (m_ImageType == ImageType::Sliced || m_ImageType == ImageType::Tiled)
        return DataUtility::GetMinSize(sprite).y / get_pixelsPerUnit();
    return sprite->get_rect().height / get_pixelsPerUnit();
}

void Image::SetNativeSize()
{
    const Ref<Sprite> sprite = activeSprite();
    if (sprite == nullptr)
        return;
    const float w = sprite->get_rect().width / get_pixelsPerUnit();
    const float h = sprite->get_rect().height / get_pixelsPerUnit();
    const Ref<RectTransform> rect = get_rectTransform();
    // With both anchors at one point, sizeDelta is the size itself rather than an offset from the
    // parent's size. An image that stretched with its parent stops doing so.
    rect->set_anchorMax(rect->get_anchorMin());
    rect->set_sizeDelta(Vector2{w, h});
    SetAllDirty();
}

// Loaded data bypasses the setters, so out-of-range values are repaired here, directly in the
// fields and without marking anything dirty.
void Image::OnAfterDeserialize()
{
    // Horizontal and vertical fills allow starts 0 and 1, the other modes 0 to 3. A stored 3
    // becomes 0 for a horizontal fill but stays for a radial one over 360 degrees.
    if (m_FillStart < 0)
        m_FillStart = 0;
    else if ((m_FillMode == FillMode::Horizontal || m_FillMode == FillMode::Vertical) && m_FillStart > 1)
        m_FillStart = 0;
    else if (m_FillStart > 3)
        m_FillStart = 0;
    m_FillFraction = Mathf::Clamp01(m_FillFraction);
}

// With a substitute but no sprite of its own there is nothing to map the point into: it hits.
bool Image::IsRaycastLocationValid(Vector2 screenPoint, Ref<Camera> eventCamera)
{
    if (m_AlphaHitThreshold >= 1.0f)
        return true;
    const Ref<Sprite> sprite = activeSprite();
    if (sprite == nullptr || m_SourceSprite == nullptr)
        return true;
    Vector2 local{};
    RectTransformUtility::ScreenPointToLocalPoint(get_rectTransform(), screenPoint, eventCamera, local);
    const Rect rect = GetPixelAdjustedRect();
    const Vector2 pivot = get_rectTransform()->get_pivot();
    // The local point is measured from the pivot; this measures it from the lower left corner.
    // With a width of 100 and a pivot of 0.5, an x of -50 becomes 0.
    local.x += pivot.x * rect.width;
    local.y += pivot.y * rect.height;
    local = MapToSpriteSpace(local, rect);
    const Rect t = sprite->get_textureRect();
    const Vector2 n{local.x / t.width, local.y / t.height};
    const Ref<Texture2D> texture = sprite->get_texture();
    // Goes from a fraction of the sprite's area to one of the whole texture. An area starting at
    // 128 and 64 wide, hit at 0.5, gives 160; on a texture 256 wide that is 0.625.
    const float u = Mathf::Lerp(t.x, t.x + t.width, n.x) / static_cast<float>(texture->get_width());
    const float v = Mathf::Lerp(t.y, t.y + t.height, n.y) / static_cast<float>(texture->get_height());
    try
    {
        // An alpha equal to the threshold counts as a hit.
        return texture->GetPixelBilinear(u, v).a >= m_AlphaHitThreshold;
    }
    catch (const calvex::ManagedThrow& thrown)
    {
        // Only the engine's own exception type is handled, as an unreadable texture; anything else
        // goes on to the caller unchanged.
        if (!calvex::IsInstanceOf(thrown.exception.Get(), calvex::ClassOf<OrvelException>()))
            throw;
        const Ref<calvex::String> message = thrown.exception->get_Message();
        const std::string text = std::string(kUnreadableHitTexture) +
                                 (message.IsNull() ? std::string() : message->ToUtf8()) +
                                 kUnreadableHitTextureEnd;
        Debug::LogError(Ref<calvex::MObject>(calvex::NewString(std::string_view(text)).Get()),
                        Ref<Object>(this));
        // After the error is logged the point counts as a hit, so the image still receives input
        // as it would without the alpha test.
        return true;
    }
}

// Turns a point measured from the rect's lower left corner into sprite pixels. It reads
// m_SourceSprite unchecked, so the caller has to rule out null first.
Vector2 Image::MapToSpriteSpace(Vector2 local, Rect rect)
{
    const Rect s = m_SourceSprite->get_rect();
    // These types scale evenly: x = 100 in a rect 200 wide over a sprite 50 wide becomes 25.
    if (m_ImageType == ImageType::Simple || m_ImageType == ImageType::Filled)
        return Vector2{local.x * s.width / rect.width, local.y * s.height / rect.height};
    const Vector4 border = m_SourceSprite->get_border();
    const Vector4 a = FitBordersToRect(Divided(border, get_pixelsPerUnit()), rect);
    const float sizes[2] = {rect.width, rect.height};
    const float spriteSizes[2] = {s.width, s.height};
    for (int32_t i = 0; i < 2; ++i)
    {
        const float value = local.GetAt(i);
        // Inside the near border the coordinate stays as it is, since that border starts at the
        // same corner in both spaces.
        if (value <= a.GetAt(i))
            continue;
        if (sizes[i] - value <= a.GetAt(i + 2))
        {
            // The far border keeps its distance from the far edge. With a rect of 100 and a sprite
            // of 64, 95 becomes 59, 5 from the end in both.
            local.SetAt(i, value - (sizes[i] - spriteSizes[i]));
            continue;
        }
        if (m_ImageType == ImageType::Sliced)
        {
            // The sliced centre is stretched, so the position is carried over as a fraction. With
            // the same sizes and borders of 8, 50 lies halfway between 8 and 92 and becomes 32,
            // halfway between 8 and 56.
            const float f = Mathf::InverseLerp(a.GetAt(i), sizes[i] - a.GetAt(i + 2), value);
            local.SetAt(i, Mathf::Lerp(border.GetAt(i), spriteSizes[i] - border.GetAt(i + 2), f));
        }
        else
        {
            // The tiled centre repeats, so the distance past the border wraps at the length of one
            // tile. With the same numbers that length is 48, and 60 becomes 52, then 4, then 12
            // once the border is added back.
            const float length = spriteSizes[i] - border.GetAt(i) - border.GetAt(i + 2);
            local.SetAt(i, Mathf::WrapToLength(value - a.GetAt(i), length) + border.GetAt(i));
        }
    }
    return local;
}
} // namespace OrvelEngine::UI
