#include "Samples/Check/WidgetPicture.h"

#include "Samples/Check/LabelInk.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

namespace
{
// How near an edge, in pixels, a rasteriser may round a pixel either way: edges on whole pixels
// leave every pixel centre half a pixel clear.
constexpr double kEdgeMargin = 0.25;
// Sloped edges (a radial cut, a turned widget or clip) cross pixels anywhere: with multisampling a
// pixel within one sample spread of one is partly covered.
constexpr double kSlopedEdgeMargin = 0.75;
constexpr int32_t kTolerance = 2;
constexpr size_t kMaxFailures = 20;

struct Axis
{
    double texel = 0;
    bool nearEdge = false;
};

// The margin in the units of a space a root-space point is moved into by m: sloped when m turns.
double MarginFor(const WidgetAffine& m)
{
    const bool turned = std::fabs(m.b) > 1e-9 || std::fabs(m.c) > 1e-9;
    return (turned ? kSlopedEdgeMargin : kEdgeMargin) * std::sqrt(std::fabs(m.a * m.d - m.b * m.c));
}

bool Near(double value, double edge, double margin)
{
    return std::fabs(value - edge) < margin;
}

// A sliced axis: borders keep their texels, each texel pixelSize units wide; the middle stretches.
Axis SlicedAxis(double p, double size, double origin, double extent, double low, double high,
                double pixelSize, double margin)
{
    const double lowUnits = low * pixelSize, highUnits = high * pixelSize;
    Axis a;
    a.nearEdge = Near(p, lowUnits, margin) || Near(p, size - highUnits, margin);
    if (p < lowUnits)
        a.texel = origin + p / pixelSize;
    else if (p > size - highUnits)
        a.texel = origin + extent - (size - p) / pixelSize;
    else
        a.texel = origin + low + (p - lowUnits) / (size - lowUnits - highUnits) * (extent - low - high);
    return a;
}

// A tiled axis: the inner part repeats from the low edge, each texel pixelSize units wide.
Axis TiledAxis(double p, double origin, double low, double tile, double pixelSize, double margin)
{
    const double within = std::fmod(p, tile * pixelSize);
    return {origin + low + within / pixelSize,
            Near(within, 0, margin) || Near(within, tile * pixelSize, margin)};
}

// The distance from p to the line through the origin along direction (dx, dy).
double LineDistance(double px, double py, double dx, double dy)
{
    return std::fabs(px * dy - py * dx) / std::hypot(dx, dy);
}

// A radial-180 fill: two sweeps about the bottom centre, each by its half's value of the amount and
// by the angle in its half's normalised space; the left half first, from the left along the bottom
// edge upwards (inverted: the right half first, from the right), the other half then on from the top.
bool HalfShows(const WidgetPicture& w, double px, double py, double dw, double dh, double margin,
               double slopedMargin, bool& nearCut)
{
    const bool right = px >= dw / 2;
    const bool first = right == w.invertFill;
    const double value = std::clamp(w.fillAmount * 2 - (first ? 0 : 1), 0.0, 1.0);
    nearCut = Near(px, dw / 2, margin);
    if (value < 0.001 || value > 0.999)
        return value > 0.999;
    // Across the half from the centre line (0 to 1) and up it (0 to 1), and the sweep's angle from the
    // outer edge along the bottom (the first half) or from the centre line (the second).
    const double across = std::fabs(px - dw / 2) / (dw / 2), up = py / dh;
    const double angle = value * std::numbers::pi / 2;
    const double side = right ? 1 : -1;
    const double dx = side * (first ? std::cos(angle) : std::sin(angle)) * dw / 2;
    const double dy = (first ? std::sin(angle) : std::cos(angle)) * dh;
    nearCut = nearCut || LineDistance(px - dw / 2, py, dx, dy) < slopedMargin;
    return first ? std::atan2(up, across) <= angle : std::atan2(across, up) <= angle;
}

// Whether the fill shows the point (px, py) of a dw x dh rectangle; nearCut when it lies on the cut.
bool FillShows(const WidgetPicture& w, double px, double py, double dw, double dh, double margin,
               double slopedMargin, bool& nearCut)
{
    const double amount = w.fillAmount;
    if (amount < 0.001)
        return false;
    switch (w.fillMode)
    {
    case 0:
    case 1:
    {
        const double p = w.fillMode == 0 ? px : py, size = w.fillMode == 0 ? dw : dh;
        const double cut = w.invertFill ? size * (1 - amount) : size * amount;
        nearCut = amount < 1 && Near(p, cut, margin);
        return w.invertFill ? p >= cut : p <= cut;
    }
    case 2:
    {
        if (amount >= 1)
            return true;
        // The sweep pivots on the bottom-left corner, from the bottom edge (or the left edge inverted),
        // by the angle in the rectangle's normalised space.
        const double angle = amount * std::numbers::pi / 2;
        const double nx = px / dw, ny = py / dh;
        const double dx = w.invertFill ? std::sin(angle) * dw : std::cos(angle) * dw;
        const double dy = w.invertFill ? std::cos(angle) * dh : std::sin(angle) * dh;
        nearCut = LineDistance(px, py, dx, dy) < slopedMargin;
        return w.invertFill ? std::atan2(nx, ny) <= angle : std::atan2(ny, nx) <= angle;
    }
    case 3:
        return HalfShows(w, px, py, dw, dh, margin, slopedMargin, nearCut);
    default:
    {
        // Whole quarters, in the order top-left, bottom-left, bottom-right, top-right (inverted: the
        // reverse).
        nearCut = Near(px, dw / 2, margin) || Near(py, dh / 2, margin);
        const bool left = px < dw / 2, top = py >= dh / 2;
        const int quarter = left ? (top ? 1 : 0) : (top ? 2 : 3);
        const int pivot = (quarter + 2) % 4;
        const double value = amount * 4 - (w.invertFill ? pivot : 3 - pivot);
        return value > 0.999;
    }
    }
}

const uint8_t* Texel(const WidgetTexture& t, int64_t x, int64_t y)
{
    x = std::clamp<int64_t>(x, 0, t.width - 1);
    y = std::clamp<int64_t>(y, 0, t.height - 1);
    return &t.rgba[(size_t(t.height - 1 - y) * t.width + size_t(x)) * 4];
}

// The texture at (x, y) texels from its bottom-left corner, 0 to 1, as the filter reads it.
void Read(const WidgetTexture& t, double x, double y, double rgba[4])
{
    if (!t.bilinear)
    {
        const uint8_t* texel = Texel(t, int64_t(std::floor(x)), int64_t(std::floor(y)));
        for (int c = 0; c < 4; ++c)
            rgba[c] = texel[c] / 255.0;
        return;
    }
    const double fx = x - 0.5, fy = y - 0.5;
    const int64_t ix = int64_t(std::floor(fx)), iy = int64_t(std::floor(fy));
    const double wx = fx - ix, wy = fy - iy;
    const uint8_t* corners[4] = {Texel(t, ix, iy), Texel(t, ix + 1, iy), Texel(t, ix, iy + 1),
                                 Texel(t, ix + 1, iy + 1)};
    for (int c = 0; c < 4; ++c)
    {
        const double low = corners[0][c] + (corners[1][c] - corners[0][c]) * wx;
        const double high = corners[2][c] + (corners[3][c] - corners[2][c]) * wx;
        rgba[c] = (low + (high - low) * wy) / 255.0;
    }
}

// False where a bilinear footprint at (x, y) reaches past the image's edge over differing texels:
// the wrap mode decides what is read there.
bool InsideFootprint(const WidgetTexture& t, double x, double y)
{
    if (!t.bilinear || (x >= 0.5 && y >= 0.5 && x <= t.width - 0.5 && y <= t.height - 0.5))
        return true;
    const int64_t ix = int64_t(std::floor(x)), iy = int64_t(std::floor(y));
    for (int64_t ox : {-1, 0, 1})
        for (int64_t oy : {-1, 0, 1})
            if (std::memcmp(Texel(t, ix + ox, iy + oy), Texel(t, ix, iy), 4) != 0)
                return false;
    return true;
}

// The texel position the widget maps the point (px, py) of its drawing rectangle to; nearEdge
// when the point lies on a slice or tile line.
void MapToTexels(const WidgetPicture& w, double px, double py, double margin, Axis& ax, Axis& ay)
{
    const double dw = w.rect[2] - w.rect[0], dh = w.rect[3] - w.rect[1];
    const double* o = w.outer;
    const double* b = w.border;
    if (w.drawType == 1)
    {
        ax = SlicedAxis(px, dw, o[0], o[2], b[0], b[2], w.pixelSize, margin);
        ay = SlicedAxis(py, dh, o[1], o[3], b[1], b[3], w.pixelSize, margin);
    }
    else if (w.drawType == 2)
    {
        ax = TiledAxis(px, o[0], b[0], o[2] - b[0] - b[2], w.pixelSize, margin);
        ay = TiledAxis(py, o[1], b[1], o[3] - b[1] - b[3], w.pixelSize, margin);
    }
    else
    {
        ax = {o[0] + px / dw * o[2], false};
        ay = {o[1] + py / dh * o[3], false};
    }
}

// The texture as the point (px, py) shows it; false where a device's coordinate or weight rounding
// could read it differently: what the points a fraction of a pixel around it show differs.
bool ReadAt(const WidgetPicture& w, double px, double py, double margin, double pixel, double rgba[4])
{
    constexpr double kNudge = 0.3; // pixels
    // The GL ES devices spread a bilinear read over about 0.6 of a pixel, which only glyphs, whose
    // texels differ at every pixel, show.
    constexpr double kGlyphNudge = 0.6;
    constexpr double kAlike = 2 / 255.0; // two levels
    const double nudge = w.sumsInk ? kGlyphNudge : kNudge;
    Axis ax, ay;
    MapToTexels(w, px, py, margin, ax, ay);
    if (ax.nearEdge || ay.nearEdge || !InsideFootprint(*w.texture, ax.texel, ay.texel))
        return false;
    Read(*w.texture, ax.texel, ay.texel, rgba);
    for (double dx : {-nudge, 0.0, nudge})
        for (double dy : {-nudge, 0.0, nudge})
        {
            Axis nx, ny;
            MapToTexels(w, px + dx * pixel, py + dy * pixel, 0, nx, ny);
            double near[4];
            Read(*w.texture, nx.texel, ny.texel, near);
            for (int c = 0; c < 4; ++c)
                if (std::fabs(near[c] - rgba[c]) > kAlike)
                    return false;
        }
    return true;
}

// The product of the clip alphas; unsure near a hard edge.
double ClipAlpha(const WidgetPicture& w, double rootX, double rootY, bool& unsure)
{
    double alpha = 1;
    for (const WidgetClip& clip : w.clips)
    {
        double x = 0, y = 0;
        clip.rootToPanel.Apply(rootX, rootY, x, y);
        const double margin = MarginFor(clip.rootToPanel);
        const double dx = clip.halfWidth - std::fabs(x - clip.centerX);
        const double dy = clip.halfHeight - std::fabs(y - clip.centerY);
        const double ax = clip.softX > 0 ? dx / clip.softX : (dx >= 0 ? 1 : 0);
        const double ay = clip.softY > 0 ? dy / clip.softY : (dy >= 0 ? 1 : 0);
        if ((clip.softX == 0 && Near(dx, 0, margin)) || (clip.softY == 0 && Near(dy, 0, margin)))
            unsure = true;
        alpha *= std::clamp(std::min(ax, ay), 0.0, 1.0);
    }
    return alpha;
}
} // namespace

WidgetCover SampleWidget(const WidgetPicture& w, double rootX, double rootY, double rgba[4])
{
    double lx = 0, ly = 0;
    w.rootToLocal.Apply(rootX, rootY, lx, ly);
    const WidgetAffine& m = w.rootToLocal;
    const double margin = MarginFor(m);
    const double x0 = w.rect[0], y0 = w.rect[1], x1 = w.rect[2], y1 = w.rect[3];
    if (lx < x0 - margin || lx > x1 + margin || ly < y0 - margin || ly > y1 + margin)
        return WidgetCover::kNone;
    bool unsure = lx < x0 + margin || lx > x1 - margin || ly < y0 + margin || ly > y1 - margin;
    const double px = lx - x0, py = ly - y0, dw = x1 - x0, dh = y1 - y0;
    const double pixel = std::sqrt(std::fabs(m.a * m.d - m.b * m.c)); // local units a pixel
    if (w.drawType == 3)
    {
        bool nearCut = false;
        const bool shows = FillShows(w, px, py, dw, dh, margin, kSlopedEdgeMargin * pixel, nearCut);
        if (nearCut)
            return WidgetCover::kUnsure;
        if (!shows)
            return WidgetCover::kNone;
    }
    double texel[4];
    if (unsure || !ReadAt(w, px, py, margin, pixel, texel))
        return WidgetCover::kUnsure;
    const double clip = ClipAlpha(w, rootX, rootY, unsure);
    // The premultiplied shader scales the whole colour by the clip.
    for (int c = 0; c < 3; ++c)
        rgba[c] = texel[c] * w.color[c] * (w.premultiplied ? clip : 1);
    rgba[3] = texel[3] * w.color[3] * clip;
    return unsure ? WidgetCover::kUnsure : WidgetCover::kSure;
}

void BlendWidget(const WidgetPicture& w, const double rgba[4], double colour[3])
{
    for (int c = 0; c < 3; ++c)
        colour[c] = (w.premultiplied ? rgba[c] : rgba[c] * rgba[3]) + colour[c] * (1 - rgba[3]);
}

bool ShadeWidget(const WidgetPicture& w, double rootX, double rootY, double rgba[4])
{
    double lx = 0, ly = 0;
    w.rootToLocal.Apply(rootX, rootY, lx, ly);
    if (lx < w.rect[0] || lx >= w.rect[2] || ly < w.rect[1] || ly >= w.rect[3])
        return false;
    Axis ax, ay;
    MapToTexels(w, lx - w.rect[0], ly - w.rect[1], 0, ax, ay);
    double texel[4];
    Read(*w.texture, ax.texel, ay.texel, texel);
    bool unsure = false;
    const double clip = ClipAlpha(w, rootX, rootY, unsure);
    // The premultiplied shader scales the whole colour by the clip.
    for (int c = 0; c < 3; ++c)
        rgba[c] = texel[c] * w.color[c] * (w.premultiplied ? clip : 1);
    rgba[3] = texel[3] * w.color[3] * clip;
    return true;
}

bool InsideWidgetArea(const WidgetPicture& w, double rootX, double rootY)
{
    double x = 0, y = 0;
    w.rootToLocal.Apply(rootX, rootY, x, y);
    const WidgetAffine& m = w.rootToLocal;
    const double margin = MarginFor(m);
    return x > w.area[0] + margin && x < w.area[2] - margin && y > w.area[1] + margin &&
           y < w.area[3] - margin;
}

bool CheckWidgetFrame(const WidgetScene& scene, const RgbImage& frame, std::vector<std::string>& lines,
                      std::vector<std::string>& failures)
{
    if (int32_t(frame.height) < scene.heightMin || int32_t(frame.height) > scene.heightMax)
    {
        failures.push_back("the frame's height " + std::to_string(frame.height) +
                           " is outside the root's pixel-perfect range");
        return false;
    }
    // A label's pictures share its name and its count.
    std::vector<std::string> names;
    std::vector<size_t> owner;
    for (const WidgetPicture& w : scene.widgets)
    {
        const auto known = std::find(names.begin(), names.end(), w.name);
        owner.push_back(size_t(known - names.begin()));
        if (known == names.end())
            names.push_back(w.name);
    }
    std::vector<size_t> checked(names.size(), 0);
    LabelInk ink(scene);
    size_t off = 0;
    for (uint32_t row = 0; row < frame.height; ++row)
        for (uint32_t column = 0; column < frame.width; ++column)
        {
            const double x = column + 0.5 - frame.width / 2.0, y = frame.height / 2.0 - (row + 0.5);
            ink.Add(scene, x, y, frame.At(column, row));
            double colour[3] = {scene.background[0], scene.background[1], scene.background[2]};
            bool unsure = false;
            // The topmost widget drawn here or whose rectangle holds the point (showing what lies below).
            size_t top = scene.widgets.size();
            for (size_t i = 0; i < scene.widgets.size() && !unsure; ++i)
            {
                if (InsideWidgetArea(scene.widgets[i], x, y))
                    top = i;
                double rgba[4];
                const WidgetCover cover = SampleWidget(scene.widgets[i], x, y, rgba);
                unsure = cover == WidgetCover::kUnsure;
                if (cover != WidgetCover::kSure || rgba[3] <= 0)
                    continue;
                BlendWidget(scene.widgets[i], rgba, colour);
                top = i;
            }
            if (unsure || top == scene.widgets.size())
                continue;
            ++checked[owner[top]];
            const uint8_t* got = frame.At(column, row);
            bool match = true;
            for (int c = 0; c < 3; ++c)
                match = match && std::abs(int(got[c]) - int(std::lround(colour[c] * 255))) <= kTolerance;
            if (match || ++off > kMaxFailures)
                continue;
            failures.push_back(scene.widgets[top].name + ": pixel (" + std::to_string(column) + ", " +
                               std::to_string(row) + ") is " + std::to_string(got[0]) + "," +
                               std::to_string(got[1]) + "," + std::to_string(got[2]) + ", expected " +
                               std::to_string(std::lround(colour[0] * 255)) + "," +
                               std::to_string(std::lround(colour[1] * 255)) + "," +
                               std::to_string(std::lround(colour[2] * 255)));
        }
    if (off > kMaxFailures)
        failures.push_back(std::to_string(off - kMaxFailures) + " more pixels off");
    for (size_t i = 0; i < names.size(); ++i)
    {
        lines.push_back(names[i] + ": " + std::to_string(checked[i]) + " pixels");
        if (checked[i] == 0)
            failures.push_back(names[i] + ": no pixel of it could be checked");
    }
    ink.Report(lines, failures);
    for (const std::string& name : scene.leftToGlyphCheck)
        lines.push_back(name + ": an engine font's label, left to the glyph check");
    return failures.empty();
}
