/*
 * Turns a widget's drawing rectangle, border, colour and texture rectangles into quads in three
 * parallel vertex streams. FillFromPixels converts pixel rectangles to texture space and calls
 * Fill, which stores them in outerUV and innerUV and picks one generator by draw type. The
 * generators pass their quads through Emit, whose false result tells them to stop because the
 * vertex limit is reached. The sliced and advanced fills first lay out a grid with BuildGrid,
 * while the radial fills place four corners and trim them with RadialCut. Both use the same static
 * arrays, so one fill must finish with them before another begins.
 */
#include "Scripts/WidgetKit/Core/UISpriteBase.h"

#include "Scripts/EngineAPI/Core/Debug.h"
#include "Scripts/EngineAPI/Math/Mathf.h"
#include "Scripts/EngineAPI/Rendering/QualitySettings.h"
#include "Scripts/WidgetKit/Core/KitTexts.h"
#include "Scripts/WidgetKit/Core/WidgetMath.h"

#include <algorithm>
#include <cmath>

namespace WidgetKit
{
// The arrays have two layouts. For the grid, entry k holds the k-th vertical line in x and the
// k-th horizontal line in y; for a radial cut, the entries are the four corners of one quad. Each
// user writes them before reading, so nothing carries over between fills.
OrvelEngine::Vector2 UISpriteBase::s_Positions[4];
OrvelEngine::Vector2 UISpriteBase::s_TexCoords[4];

namespace
{
constexpr int32_t kLinearColorSpace = 1;
// A quarter turn in single precision.
constexpr float kQuarterTurn = 1.5707964f;

float Clamp01(float value)
{
    return value < 0.0f ? 0.0f : (value > 1.0f ? 1.0f : value);
}

// The clamp on t keeps the result between the two ends. The ends may run downwards, which is what
// lets flipped texture coordinates go through the same code.
float Lerp(float from, float to, float t)
{
    return from + (to - from) * Clamp01(t);
}

// Truncates instead of rounding: 0.5 gives 127.5 and is stored as 127. The clamp keeps the product
// within a byte.
uint8_t ToByte(float channel)
{
    return static_cast<uint8_t>(Clamp01(channel) * 255.0f);
}

OrvelEngine::Color32 ToColor32(OrvelEngine::Color c)
{
    return OrvelEngine::Color32{ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)};
}

// Extends the three streams by four entries each, so that one index means the same vertex in
// positions, texture coordinates and colours.
void AppendQuad(BufferList<OrvelEngine::Vector3>& verts, BufferList<OrvelEngine::Vector2>& uvs,
                BufferList<OrvelEngine::Color32>& cols, float x0, float x1, float y0, float y1, float s0,
                float s1, float t0, float t1, OrvelEngine::Color32 color)
{
    // The quad's slots taken at once: fills write many quads a widget.
    OrvelEngine::Vector3* v = verts.Extend(4);
    v[0] = OrvelEngine::Vector3{x0, y0, 0};
    v[1] = OrvelEngine::Vector3{x0, y1, 0};
    v[2] = OrvelEngine::Vector3{x1, y1, 0};
    v[3] = OrvelEngine::Vector3{x1, y0, 0};
    OrvelEngine::Vector2* t = uvs.Extend(4);
    t[0] = OrvelEngine::Vector2{s0, t0};
    t[1] = OrvelEngine::Vector2{s0, t1};
    t[2] = OrvelEngine::Vector2{s1, t1};
    t[3] = OrvelEngine::Vector2{s1, t0};
    OrvelEngine::Color32* c = cols.Extend(4);
    c[0] = c[1] = c[2] = c[3] = color;
}

bool IsZero(OrvelEngine::Vector4 v)
{
    return v.x == 0.0f && v.y == 0.0f && v.z == 0.0f && v.w == 0.0f;
}

OrvelEngine::Vector4 Scaled(OrvelEngine::Vector4 v, float scale)
{
    return OrvelEngine::Vector4{v.x * scale, v.y * scale, v.z * scale, v.w * scale};
}

// n raised to the next even number, at least 2.
int32_t EvenMinimum(float sum)
{
    // In 64 bits: the largest int is odd, and its even successor saturates back to it.
    const int64_t n = WidgetMath::RoundToInt(sum);
    // A sum of 13 gives 14, and 12 stays 12. A sum of 0 or less gives 2, since the remainder of a
    // negative odd number is -1 and the maximum then applies.
    return WidgetMath::SaturateToInt(double(std::max<int64_t>(2, n + n % 2)));
}
} // namespace

void UISpriteBase::Ctor()
{
    drawType = DrawType::Simple;
    fillMode = FillMode::Radial360;
    // With a full amount the filled type draws the whole image as one quad until an amount is set.
    fillAmount = 1.0f;
    flip = FlipMode::None;
    centerType = EdgeType::Sliced;
    leftType = EdgeType::Sliced;
    rightType = EdgeType::Sliced;
    bottomType = EdgeType::Sliced;
    topType = EdgeType::Sliced;
    UIWidget::Ctor();
}

void UISpriteBase::SetDrawType(DrawType value)
{
    // Compares the stored field, not the virtual GetDrawType, so a subclass that overrides the
    // getter does not affect this test.
    if (drawType == value)
        return;
    drawType = value;
    MarkChanged();
}

void UISpriteBase::SetFlip(FlipMode value)
{
    if (flip == value)
        return;
    flip = value;
    MarkChanged();
}

void UISpriteBase::SetFillMode(FillMode value)
{
    if (fillMode == value)
        return;
    fillMode = value;
    changed = true;
}

void UISpriteBase::SetFillAmount(float value)
{
    const float clamped = Clamp01(value);
    // The comparison uses the clamped value, so setting 1.5 on a widget already at 1 does not
    // count as a change.
    if (fillAmount == clamped)
        return;
    fillAmount = clamped;
    changed = true;
}

void UISpriteBase::SetInvertFill(bool value)
{
    if (invertFill == value)
        return;
    invertFill = value;
    changed = true;
}

int32_t UISpriteBase::GetMinWidth()
{
    // Asks the virtual getter, so a subclass that reports another draw type also gets the matching
    // minimum.
    const DrawType type = GetDrawType();
    if (type != DrawType::Sliced && type != DrawType::Advanced)
        return UIWidget::GetMinWidth();
    const Vector4 b = Scaled(GetBorder(), GetPixelSize());
    // In a border, x is left, y bottom, z right and w top. Left 5 and right 6 at pixel size 1 add
    // up to 11 and give a minimum of 12, enough for both side columns without overlap.
    return EvenMinimum(b.x + b.z);
}

int32_t UISpriteBase::GetMinHeight()
{
    const DrawType type = GetDrawType();
    if (type != DrawType::Sliced && type != DrawType::Advanced)
        return UIWidget::GetMinHeight();
    const Vector4 b = Scaled(GetBorder(), GetPixelSize());
    return EvenMinimum(b.y + b.w);
}

bool UISpriteBase::HasBorder()
{
    return !IsZero(GetBorder());
}

OrvelEngine::Vector4 UISpriteBase::GetDrawingUVs()
{
    const Rect& o = outerUV;
    switch (flip)
    {
    // Swapping the two ends mirrors the image while the positions keep their order. An outer x
    // range of 0.25 to 0.5 is returned as 0.5 to 0.25, so the left edge of the quad samples the
    // right edge of the image.
    case FlipMode::Horizontal:
        return Vector4{o.get_xMax(), o.get_yMin(), o.get_xMin(), o.get_yMax()};
    case FlipMode::Vertical:
        return Vector4{o.get_xMin(), o.get_yMax(), o.get_xMax(), o.get_yMin()};
    case FlipMode::Both:
        return Vector4{o.get_xMax(), o.get_yMax(), o.get_xMin(), o.get_yMin()};
    default:
        return Vector4{o.get_xMin(), o.get_yMin(), o.get_xMax(), o.get_yMax()};
    }
}

OrvelEngine::Color32 UISpriteBase::GetDrawingColor()
{
    // The alpha comes from finalAlpha; the widget's own color.a is not read here.
    Color c{color.r, color.g, color.b, finalAlpha};
    // Red 0.8 at alpha 0.5 becomes 0.4. At alpha 1 the products would change nothing.
    if (IsPremultipliedAlpha() && c.a != 1.0f)
    {
        c.r *= c.a;
        c.g *= c.a;
        c.b *= c.a;
    }
    // Runs after the premultiplication, and the order matters because the conversion is not
    // linear: swapping the two steps gives other colours. Alpha is left as it is.
    if (OrvelEngine::QualitySettings::get_activeColorSpace() == kLinearColorSpace)
    {
        c.r = OrvelEngine::Mathf::GammaToLinearSpace(c.r);
        c.g = OrvelEngine::Mathf::GammaToLinearSpace(c.g);
        c.b = OrvelEngine::Mathf::GammaToLinearSpace(c.b);
    }
    return ToColor32(c);
}

void UISpriteBase::Fill(BufferList<Vector3>& verts, BufferList<Vector2>& uvs, BufferList<Color32>& cols,
                        const Rect& outer, const Rect& inner)
{
    // Has to come before the switch, because the generators take their texture rectangles from
    // these fields and not from parameters.
    outerUV = outer;
    innerUV = inner;
    switch (GetDrawType())
    {
    case DrawType::Simple:
        SimpleFill(verts, uvs, cols);
        break;
    case DrawType::Sliced:
        SlicedFill(verts, uvs, cols);
        break;
    case DrawType::Tiled:
        TiledFill(verts, uvs, cols);
        break;
    case DrawType::Filled:
        FilledFill(verts, uvs, cols);
        break;
    case DrawType::Advanced:
        AdvancedFill(verts, uvs, cols);
        break;
    }
}

// Static and without access to a widget's warning flag, it appends directly and does not apply the
// vertex limit that Emit does.
void UISpriteBase::AddQuad(BufferList<Vector3>& verts, BufferList<Vector2>& uvs, BufferList<Color32>& cols,
                           float x0, float x1, float y0, float y1, float s0, float s1, float t0, float t1,
                           Color color)
{
    AppendQuad(verts, uvs, cols, x0, x1, y0, y1, s0, s1, t0, t1, ToColor32(color));
}

bool UISpriteBase::Emit(BufferList<Vector3>& verts, BufferList<Vector2>& uvs, BufferList<Color32>& cols,
                        float x0, float x1, float y0, float y1, float s0, float s1, float t0, float t1,
                        Color32 color)
{
    // With 64992 vertices present one more quad still fits and brings the count to 64996, which is
    // 16249 quads. The count is that of the whole stream, so vertices already there when the fill
    // began use up part of the limit.
    if (verts.count > kMaxFillVertices - 4)
    {
        if (!fillLimitWarned)
        {
            fillLimitWarned = true;
            OrvelEngine::Debug::LogWarning(
                calvex::Ref<calvex::MObject>(calvex::NewString(std::string_view(kFillLimitWarning)).Get()),
                Ref<OrvelEngine::Object>(this));
        }
        return false;
    }
    AppendQuad(verts, uvs, cols, x0, x1, y0, y1, s0, s1, t0, t1, color);
    return true;
}

bool UISpriteBase::EmitCorners(BufferList<Vector3>& verts, BufferList<Vector2>& uvs,
                               BufferList<Color32>& cols, Color32 color)
{
    // The zero quad only reserves four slots, with the limit check and the colour applied; the
    // loop below overwrites its positions and texture coordinates.
    if (!Emit(verts, uvs, cols, 0, 0, 0, 0, 0, 0, 0, 0, color))
        return false;
    // Radial cuts move single corners: the quad is written corner by corner.
    const int32_t first = verts.count - 4;
    for (int32_t i = 0; i < 4; ++i)
    {
        verts.Set(first + i, Vector3{s_Positions[i].x, s_Positions[i].y, 0});
        uvs.Set(first + i, s_TexCoords[i]);
    }
    return true;
}

void UISpriteBase::SimpleFill(BufferList<Vector3>& verts, BufferList<Vector2>& uvs, BufferList<Color32>& cols)
{
    const Vector4 d = GetDrawRect();
    const Vector4 u = GetDrawingUVs();
    // The vectors hold (x0, y0, x1, y1) but Emit takes both x values first, hence the order x, z,
    // y, w.
    Emit(verts, uvs, cols, d.x, d.z, d.y, d.w, u.x, u.z, u.y, u.w, GetDrawingColor());
}

// Computes four grid lines per axis, with the border measured inwards from each side of the
// rectangle. For x from 0 to 100 with borders of 10 left and 20 right, the lines are 0, 10, 80,
// 100. Flipped horizontally they are 0, 20, 90, 100, because the image's right border is now drawn
// on the left.
void UISpriteBase::BuildGrid(Vector4 d, Vector4 b)
{
    Vector2* p = s_Positions;
    Vector2* t = s_TexCoords;
    const Rect& o = outerUV;
    const Rect& i = innerUV;
    p[0] = Vector2{d.x, d.y};
    p[3] = Vector2{d.z, d.w};
    const bool flipX = flip == FlipMode::Horizontal || flip == FlipMode::Both;
    const bool flipY = flip == FlipMode::Vertical || flip == FlipMode::Both;
    p[1].x = p[0].x + (flipX ? b.z : b.x);
    p[2].x = p[3].x - (flipX ? b.x : b.z);
    p[1].y = p[0].y + (flipY ? b.w : b.y);
    p[2].y = p[3].y - (flipY ? b.y : b.w);
    const float xs[4] = {o.get_xMin(), i.get_xMin(), i.get_xMax(), o.get_xMax()};
    const float ys[4] = {o.get_yMin(), i.get_yMin(), i.get_yMax(), o.get_yMax()};
    for (int32_t k = 0; k < 4; ++k)
    {
        // Reading the texture lines backwards on a flipped axis pairs each position line with the
        // mirrored image line, in step with the swapped borders above.
        t[k].x = xs[flipX ? 3 - k : k];
        t[k].y = ys[flipY ? 3 - k : k];
    }
}

void UISpriteBase::SlicedFill(BufferList<Vector3>& verts, BufferList<Vector2>& uvs, BufferList<Color32>& cols)
{
    const Vector4 b = Scaled(GetBorder(), GetPixelSize());
    // Without a border the outer cells would have no area, so one quad does the same job.
    if (IsZero(b))
    {
        SimpleFill(verts, uvs, cols);
        return;
    }
    const Color32 c = GetDrawingColor();
    BuildGrid(GetDrawRect(), b);
    const Vector2* p = s_Positions;
    const Vector2* t = s_TexCoords;
    for (int32_t x = 0; x < 3; ++x)
        for (int32_t y = 0; y < 3; ++y)
        {
            // Here only a hidden centre has an effect, leaving eight quads instead of nine. The
            // four edge types are not consulted, and a tiled centre is stretched like a sliced
            // one.
            if (centerType == EdgeType::Hidden && x == 1 && y == 1)
                continue;
            if (!Emit(verts, uvs, cols, p[x].x, p[x + 1].x, p[y].y, p[y + 1].y, t[x].x, t[x + 1].x, t[y].y,
                      t[y + 1].y, c))
                return;
        }
}

void UISpriteBase::TiledFill(BufferList<Vector3>& verts, BufferList<Vector2>& uvs, BufferList<Color32>& cols)
{
    Ref<OrvelEngine::Texture> tex = GetMainTexture();
    if (!tex)
        return;
    const float scale = GetPixelSize();
    // The normalised width times the texture width gives pixels, and the scale turns them into
    // widget units: 0.25 of a 256 pixel texture at scale 1 is a tile 64 wide.
    const float tileW = innerUV.width * static_cast<float>(tex->get_width()) * scale;
    const float tileH = innerUV.height * static_cast<float>(tex->get_height()) * scale;
    // Tiles under two units draw nothing, which also keeps tiny tiles from flooding the streams
    // with quads.
    if (tileW < 2.0f || tileH < 2.0f)
        return;
    const Color32 c = GetDrawingColor();
    const Vector4 d = GetDrawRect();
    const bool flipX = flip == FlipMode::Horizontal || flip == FlipMode::Both;
    const bool flipY = flip == FlipMode::Vertical || flip == FlipMode::Both;
    // u0 belongs to the edge where each tile starts and u1 to its far edge. Exchanging them
    // mirrors each tile in place, while the tiling still starts at the bottom left.
    const float u0 = flipX ? innerUV.get_xMax() : innerUV.get_xMin();
    const float u1 = flipX ? innerUV.get_xMin() : innerUV.get_xMax();
    const float w0 = flipY ? innerUV.get_yMax() : innerUV.get_yMin();
    const float w1 = flipY ? innerUV.get_yMin() : innerUV.get_yMax();
    // Rows without a column emit nothing, so the vertex limit could not end
    // a loop whose step is lost to a far coordinate.
    if (!(d.x < d.z))
        return;
    for (float y = d.y; y < d.w; y += tileH)
    {
        float y1 = y + tileH;
        float w = w1;
        // The last row is cropped, not squeezed: its texture range is shortened by the same share
        // as its height.
        if (y1 > d.w)
        {
            w = Lerp(w0, w1, (d.w - y) / tileH);
            y1 = d.w;
        }
        for (float x = d.x; x < d.z; x += tileW)
        {
            float x1 = x + tileW;
            float u = u1;
            if (x1 > d.z)
            {
                // For x from 0 to 100 and tiles 64 wide, the second tile covers 64 to 100, so u
                // stops at 36 / 64 = 0.5625 of the way from u0 to u1.
                u = Lerp(u0, u1, (d.z - x) / tileW);
                x1 = d.z;
            }
            if (!Emit(verts, uvs, cols, x, x1, y, y1, u0, u, w0, w, c))
                return;
        }
    }
}

void UISpriteBase::FilledFill(BufferList<Vector3>& verts, BufferList<Vector2>& uvs, BufferList<Color32>& cols)
{
    if (fillAmount < 0.001f)
        return;
    Vector4 d = GetDrawRect();
    Vector4 u = GetDrawingUVs();
    const Color32 c = GetDrawingColor();
    // Position and texture shrink by the same share, so the image is cut off and keeps its scale.
    // An amount of 0.25 over x from 0 to 200 leaves 0 to 50, or 150 to 200 when inverted.
    if (fillMode == FillMode::Horizontal)
    {
        const float fw = (d.z - d.x) * fillAmount;
        const float fu = (u.z - u.x) * fillAmount;
        if (invertFill)
        {
            d.x = d.z - fw;
            u.x = u.z - fu;
        }
        else
        {
            d.z = d.x + fw;
            u.z = u.x + fu;
        }
    }
    else if (fillMode == FillMode::Vertical)
    {
        const float fh = (d.w - d.y) * fillAmount;
        const float fv = (u.w - u.y) * fillAmount;
        if (invertFill)
        {
            d.y = d.w - fh;
            u.y = u.w - fv;
        }
        else
        {
            d.w = d.y + fh;
            u.w = u.y + fv;
        }
    }
    // A full radial fill needs no cutting and takes the single quad too, with d and u still
    // covering the whole rectangle.
    if (fillAmount >= 1.0f || fillMode == FillMode::Horizontal || fillMode == FillMode::Vertical)
    {
        Emit(verts, uvs, cols, d.x, d.z, d.y, d.w, u.x, u.z, u.y, u.w, c);
        return;
    }
    Vector2* p = s_Positions;
    Vector2* t = s_TexCoords;
    // Corners of the part of the rectangle between the fractions, in corner order.
    auto setPart = [&](float x0, float x1, float y0, float y1)
    {
        const float px0 = Lerp(d.x, d.z, x0), px1 = Lerp(d.x, d.z, x1);
        const float py0 = Lerp(d.y, d.w, y0), py1 = Lerp(d.y, d.w, y1);
        const float tx0 = Lerp(u.x, u.z, x0), tx1 = Lerp(u.x, u.z, x1);
        const float ty0 = Lerp(u.y, u.w, y0), ty1 = Lerp(u.y, u.w, y1);
        p[0] = Vector2{px0, py0};
        p[1] = Vector2{px0, py1};
        p[2] = Vector2{px1, py1};
        p[3] = Vector2{px1, py0};
        t[0] = Vector2{tx0, ty0};
        t[1] = Vector2{tx0, ty1};
        t[2] = Vector2{tx1, ty1};
        t[3] = Vector2{tx1, ty0};
    };
    if (fillMode == FillMode::Radial90)
    {
        // The whole rectangle is one quarter turn around its bottom left corner.
        setPart(0, 1, 0, 1);
        if (RadialCut(p, t, fillAmount, invertFill, 0))
            EmitCorners(verts, uvs, cols, c);
        return;
    }
    if (fillMode == FillMode::Radial180)
    {
        // Splits the rectangle into a left and a right half. The pivots are corner 3 of the left
        // half and corner 0 of the right half, which are the same point, the middle of the bottom
        // edge.
        for (int32_t side = 0; side < 2; ++side)
        {
            const float start = side == 0 ? 0.0f : 0.5f;
            setPart(start, start + 0.5f, 0, 1);
            const float offset = static_cast<float>(invertFill ? 1 - side : side);
            // Each half covers 0.5 of the amount. At 0.75 the left half gets 1 and the right half
            // 0.5; inverted, the offsets swap and the right half fills first.
            const float value = Clamp01(fillAmount * 2.0f - offset);
            // An empty half is skipped by the first test and the loop goes on; only a refused quad
            // ends the fill.
            if (RadialCut(p, t, value, !invertFill, (side + 3) % 4) && !EmitCorners(verts, uvs, cols, c))
                return;
        }
        return;
    }
    if (fillMode != FillMode::Radial360)
        return;
    // The quarters run bottom left, top left, top right, bottom right, in the same order as the
    // corners of a quad.
    for (int32_t quarter = 0; quarter < 4; ++quarter)
    {
        const float x0 = quarter < 2 ? 0.0f : 0.5f;
        const float y0 = quarter == 0 || quarter == 3 ? 0.0f : 0.5f;
        setPart(x0, x0 + 0.5f, y0, y0 + 0.5f);
        // The pivot is the corner opposite the quarter's own position, so for the bottom left
        // quarter it is the top right corner. For the four quarters this is the centre of the
        // rectangle.
        const int32_t pivot = (quarter + 2) % 4;
        const float offset = static_cast<float>(invertFill ? pivot : 3 - pivot);
        // Uninverted, the quarters fill in the order top left, bottom left, bottom right, top
        // right. An amount of 0.6 scales to 2.4, which gives them 1, 1, 0.4 and 0. Inverted, the
        // order is reversed and starts at the top right.
        const float value = Clamp01(fillAmount * 4.0f - offset);
        if (RadialCut(p, t, value, invertFill, pivot) && !EmitCorners(verts, uvs, cols, c))
            return;
    }
}

bool UISpriteBase::RadialCut(Vector2* xy, Vector2* uv, float fill, bool invert, int32_t corner)
{
    // Returns before touching the arrays; the caller then skips the quad.
    if (fill < 0.001f)
        return false;
    // Neighbouring corners mirror each other, so the sense is switched on odd ones. The same
    // invert value then turns the same way around each pivot: counterclockwise when false,
    // clockwise when true.
    const bool e = invert != ((corner & 1) == 1);
    if (fill > 0.999f && !e)
        return true;
    const float f = Clamp01(fill);
    // The angle is measured from the horizontal edge at the pivot. If e is false, the part between
    // that edge and the cut line is kept. If e is true, the part between the cut line and the
    // vertical edge is kept, hence 1 - f: a fill of 0.25 puts the line at 67.5 degrees.
    const float angle = (e ? 1.0f - f : f) * kQuarterTurn;
    const float cos = std::cos(angle);
    const float sin = std::sin(angle);
    RadialCutCorner(xy, cos, sin, e, corner);
    // The texture coordinates get the same cut as the positions, so the visible part keeps its
    // place in the image.
    RadialCutCorner(uv, cos, sin, e, corner);
    return true;
}

// Moves corners to where the cut line leaves the rectangle, as fractions of the way from the pivot
// i0 to the opposite corner i2. Below 45 degrees the line leaves through the far vertical side at
// height s, above that through the far horizontal side at distance t; at exactly 45 degrees both
// stay 1 and it ends in i2. On a unit square with corner 0, no invert and s = 0.5, corners 1 and 2
// both land on (1, 0.5), so the quad becomes a triangle.
void UISpriteBase::RadialCutCorner(Vector2* a, float cos, float sin, bool invert, int32_t corner)
{
    const int32_t i0 = corner;
    const int32_t i1 = (corner + 1) % 4;
    const int32_t i2 = (corner + 2) % 4;
    const int32_t i3 = (corner + 3) % 4;
    float s = 1.0f;
    float t = 1.0f;
    // From an odd corner the next corner lies along the horizontal edge, from an even one along
    // the vertical edge. The two halves of the method therefore exchange the roles of i1 and i3.
    if ((corner & 1) == 1)
    {
        if (sin > cos)
        {
            t = cos / sin;
            if (invert)
            {
                a[i1].x = Lerp(a[i0].x, a[i2].x, t);
                a[i2].x = a[i1].x;
            }
        }
        else if (cos > sin)
        {
            s = sin / cos;
            if (!invert)
            {
                a[i2].y = Lerp(a[i0].y, a[i2].y, s);
                a[i3].y = a[i2].y;
            }
        }
        // Corner i2 may already have moved, but only on the other axis, so its value here is still
        // the original one. The same holds for the last step of the even case.
        if (invert)
            a[i1].y = Lerp(a[i0].y, a[i2].y, s);
        else
            a[i3].x = Lerp(a[i0].x, a[i2].x, t);
        return;
    }
    if (cos > sin)
    {
        s = sin / cos;
        if (!invert)
        {
            a[i1].y = Lerp(a[i0].y, a[i2].y, s);
            a[i2].y = a[i1].y;
        }
    }
    else if (sin > cos)
    {
        t = cos / sin;
        if (invert)
        {
            a[i2].x = Lerp(a[i0].x, a[i2].x, t);
            a[i3].x = a[i2].x;
        }
    }
    // This step runs even when s and t are both 1: it carries the corner beside the discarded part
    // over to the cut line.
    if (invert)
        a[i3].y = Lerp(a[i0].y, a[i2].y, s);
    else
        a[i1].x = Lerp(a[i0].x, a[i2].x, t);
}

void UISpriteBase::AdvancedFill(BufferList<Vector3>& verts, BufferList<Vector2>& uvs,
                                BufferList<Color32>& cols)
{
    Ref<OrvelEngine::Texture> tex = GetMainTexture();
    // Tested before the border, so unlike the sliced fill this type draws nothing without a
    // texture, even where a single quad would do.
    if (!tex)
        return;
    const float scale = GetPixelSize();
    const Vector4 b = Scaled(GetBorder(), scale);
    if (IsZero(b))
    {
        SimpleFill(verts, uvs, cols);
        return;
    }
    // The quads carry the colour through its floating-point form, as AddQuad does.
    const Color32 c32 = GetDrawingColor();
    const Color32 c = ToColor32(Color{c32.r / 255.0f, c32.g / 255.0f, c32.b / 255.0f, c32.a / 255.0f});
    // Small tiles are raised to one unit here instead of being dropped, so the tiling steps are
    // never zero or negative.
    const Vector2 tile{std::max(1.0f, innerUV.width * static_cast<float>(tex->get_width()) * scale),
                       std::max(1.0f, innerUV.height * static_cast<float>(tex->get_height()) * scale)};
    BuildGrid(GetDrawRect(), b);
    for (int32_t x = 0; x < 3; ++x)
        for (int32_t y = 0; y < 3; ++y)
        {
            // Stays true for hidden cells, so leaving one out does not end the fill.
            bool ok = true;
            if (x == 1 && y == 1)
            {
                if (centerType == EdgeType::Tiled)
                    ok = TileBoth(verts, uvs, cols, tile, c);
                else if (centerType != EdgeType::Hidden)
                    ok = EmitCell(verts, uvs, cols, x, y, c);
            }
            else if (x == 1)
            {
                const EdgeType mode = y == 0 ? bottomType : topType;
                if (mode == EdgeType::Tiled)
                    ok = TileAcross(verts, uvs, cols, y, tile, c);
                else if (mode != EdgeType::Hidden)
                    ok = EmitCell(verts, uvs, cols, x, y, c);
            }
            else if (y == 1)
            {
                const EdgeType mode = x == 0 ? leftType : rightType;
                if (mode == EdgeType::Tiled)
                    ok = TileAlong(verts, uvs, cols, x, tile, c);
                else if (mode != EdgeType::Hidden)
                    ok = EmitCell(verts, uvs, cols, x, y, c);
            }
            else
            {
                // A corner belongs to two edges and disappears only when both are hidden: with a
                // hidden bottom and a sliced left edge, the bottom left corner is still drawn.
                const EdgeType rowMode = y == 0 ? bottomType : topType;
                const EdgeType columnMode = x == 0 ? leftType : rightType;
                if (rowMode != EdgeType::Hidden || columnMode != EdgeType::Hidden)
                    ok = EmitCell(verts, uvs, cols, x, y, c);
            }
            if (!ok)
                return;
        }
}

// Stretches the cell between grid lines x to x + 1 and y to y + 1, so both indices must be 0 to 2
// and BuildGrid must have run for this widget.
bool UISpriteBase::EmitCell(BufferList<Vector3>& verts, BufferList<Vector2>& uvs, BufferList<Color32>& cols,
                            int32_t x, int32_t y, Color32 color)
{
    const Vector2* p = s_Positions;
    const Vector2* t = s_TexCoords;
    return Emit(verts, uvs, cols, p[x].x, p[x + 1].x, p[y].y, p[y + 1].y, t[x].x, t[x + 1].x, t[y].y,
                t[y + 1].y, color);
}

bool UISpriteBase::TileAcross(BufferList<Vector3>& verts, BufferList<Vector2>& uvs, BufferList<Color32>& cols,
                              int32_t row, Vector2 tile, Color32 color)
{
    const Vector2* p = s_Positions;
    const Vector2* t = s_TexCoords;
    // With grid lines at 10 and 110 and tiles 40 wide, the quads cover 10 to 50, 50 to 90 and 90
    // to 110, the last with half of the texture range. If the borders leave no room between the
    // lines, the loop does not run and the result is still true.
    for (float x = p[1].x; x < p[2].x; x += tile.x)
    {
        float x1 = x + tile.x;
        float u = t[2].x;
        if (x1 > p[2].x)
        {
            u = Lerp(t[1].x, t[2].x, (p[2].x - x) / tile.x);
            x1 = p[2].x;
        }
        if (!Emit(verts, uvs, cols, x, x1, p[row].y, p[row + 1].y, t[1].x, u, t[row].y, t[row + 1].y, color))
            return false;
    }
    return true;
}

// The vertical counterpart of TileAcross: the column keeps its full width and texture range, and
// only the last tile is cropped at the top.
bool UISpriteBase::TileAlong(BufferList<Vector3>& verts, BufferList<Vector2>& uvs, BufferList<Color32>& cols,
                             int32_t column, Vector2 tile, Color32 color)
{
    const Vector2* p = s_Positions;
    const Vector2* t = s_TexCoords;
    for (float y = p[1].y; y < p[2].y; y += tile.y)
    {
        float y1 = y + tile.y;
        float w = t[2].y;
        if (y1 > p[2].y)
        {
            w = Lerp(t[1].y, t[2].y, (p[2].y - y) / tile.y);
            y1 = p[2].y;
        }
        if (!Emit(verts, uvs, cols, p[column].x, p[column + 1].x, y, y1, t[column].x, t[column + 1].x, t[1].y,
                  w, color))
            return false;
    }
    return true;
}

bool UISpriteBase::TileBoth(BufferList<Vector3>& verts, BufferList<Vector2>& uvs, BufferList<Color32>& cols,
                            Vector2 tile, Color32 color)
{
    const Vector2* p = s_Positions;
    const Vector2* t = s_TexCoords;
    // As in the tiled fill: only rows that emit are bounded by the vertex limit.
    if (!(p[1].x < p[2].x))
        return true;
    for (float y = p[1].y; y < p[2].y; y += tile.y)
    {
        float y1 = y + tile.y;
        // A flip needs no handling here, because BuildGrid has already reversed the texture lines;
        // the crop moves from t[1] towards t[2] in whichever direction they run.
        float w = t[2].y;
        if (y1 > p[2].y)
        {
            w = Lerp(t[1].y, t[2].y, (p[2].y - y) / tile.y);
            y1 = p[2].y;
        }
        for (float x = p[1].x; x < p[2].x; x += tile.x)
        {
            float x1 = x + tile.x;
            float u = t[2].x;
            if (x1 > p[2].x)
            {
                u = Lerp(t[1].x, t[2].x, (p[2].x - x) / tile.x);
                x1 = p[2].x;
            }
            if (!Emit(verts, uvs, cols, x, x1, y, y1, t[1].x, u, t[1].y, w, color))
                return false;
        }
    }
    return true;
}

calvex::Ref<OrvelEngine::Shader> UISpriteBase::FindDefaultShader()
{
    return OrvelEngine::Shader::Find(calvex::NewString(std::string_view(kDefaultShaderName)));
}

bool UISpriteBase::IsPremultipliedShader(const Ref<OrvelEngine::Shader>& shader)
{
    if (!shader)
        return false;
    // Matches the marker anywhere in the name, with exact letter case.
    return shader->get_name()->ToUtf8().find(kPremultipliedMarker) != std::string::npos;
}

OrvelEngine::Vector4 UISpriteBase::CutToDrawRegion(float x0, float y0, float x1, float y1, float fw,
                                                   float fh) const
{
    const Vector4 r = drawRegion;
    return Vector4{Lerp(x0, x1 - fw, r.x), Lerp(y0, y1 - fh, r.y), Lerp(x0 + fw, x1, r.z),
                   Lerp(y0 + fh, y1, r.w)};
}

// Computes the share of the widget left empty on each of two opposite sides. A 200 by 100 widget
// with aspect 1 gets p = 0.25 and the region 0.25 to 0.75 in x; a 100 by 100 widget with aspect 2
// gets the same range in y.
void UISpriteBase::FitDrawRegion(float aspect)
{
    const float w = static_cast<float>(width);
    const float h = static_cast<float>(height);
    if (aspect < w / h)
    {
        const float p = (w - h * aspect) / w * 0.5f;
        SetDrawRegion(Vector4{p, 0, 1 - p, 1});
    }
    else
    {
        const float p = (h - w / aspect) / h * 0.5f;
        SetDrawRegion(Vector4{0, p, 1, 1 - p});
    }
}

void UISpriteBase::FillFromPixels(BufferList<Vector3>& verts, BufferList<Vector2>& uvs,
                                  BufferList<Color32>& cols, Rect outer, float textureWidth,
                                  float textureHeight)
{
    const Vector4 b = GetBorder();
    // The border is in texture pixels here, without GetPixelSize, which applies only to positions.
    // An outer rectangle at x 10 and 100 wide, with borders of 8 left and 12 right, has an inner
    // one at 18, 80 wide.
    Rect inner{outer.x + b.x, outer.y + b.y, outer.width - b.x - b.z, outer.height - b.y - b.w};
    const auto normalise = [&](Rect r) {
        return Rect{r.x / textureWidth, r.y / textureHeight, r.width / textureWidth,
                    r.height / textureHeight};
    };
    // Taken before the fill, so that the handler can tell this widget's vertices from those
    // already in the streams. It is called even if the fill added none.
    const int32_t first = verts.count;
    Fill(verts, uvs, cols, normalise(outer), normalise(inner));
    if (onPostFill)
        PostFillHandler::CallList(onPostFill.Get(), Ref<UIWidget>(this), first,
                                  Ref<BufferList<Vector3>>(&verts), Ref<BufferList<Vector2>>(&uvs),
                                  Ref<BufferList<Color32>>(&cols));
}

void UISpriteBase::Reflect(calvex::ClassBuilder<UISpriteBase>& r)
{
    constexpr uint16_t kStored = calvex::FA::Public;
    r.Field("drawType", &UISpriteBase::drawType, kStored);
    r.Field("fillMode", &UISpriteBase::fillMode, kStored);
    r.Field("fillAmount", &UISpriteBase::fillAmount, kStored);
    r.Field("invertFill", &UISpriteBase::invertFill, kStored);
    r.Field("flip", &UISpriteBase::flip, kStored);
    r.Field("innerUV", &UISpriteBase::innerUV, kStored);
    r.Field("outerUV", &UISpriteBase::outerUV, kStored);
    r.Field("centerType", &UISpriteBase::centerType, kStored);
    r.Field("leftType", &UISpriteBase::leftType, kStored);
    r.Field("rightType", &UISpriteBase::rightType, kStored);
    r.Field("bottomType", &UISpriteBase::bottomType, kStored);
    r.Field("topType", &UISpriteBase::topType, kStored);
    // The warning flag is registered without a name, apart from the stored fields above.
    r.Native(&UISpriteBase::fillLimitWarned);
    r.Method(".ctor", &UISpriteBase::Ctor);
}
} // namespace WidgetKit
