/*
 * Predicts the colour of chosen pixels of a rendered character frame and compares them with the
 * PNG. An entry point reads the inputs, brings a reference model to the frame's state and picks a
 * projection from canvas units to pixels. CheckScene turns the model's draw calls into screen
 * meshes inside a Scene, which composites the expected colour at a point, and PixelChecker samples
 * points in and around each mesh. Meshes and projections refer to the description data, textures
 * and view without owning them, so these must outlive the check. Differing pixels go to the
 * report, while a false return means an input could not be used.
 */
#include "Samples/Check/CharacterModelPixels.h"

#include "Samples/Check/CharacterModelReference.h"
#include "Samples/Check/CharacterModelScene.h"
#include "Samples/Check/ManifestFields.h"
#include "Samples/Check/PixelCheck.h"
#include "Tools/CharacterModelWriter/ModelDescription.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <numbers>
#include <optional>
#include <regex>
#include <sstream>
#include <utility>

namespace
{
// In pixels. A sample closer than this to the frame's border, a hidden box, the plane's border or
// a mesh outline is skipped rather than compared.
constexpr double kEdgeMargin = 3;
// Largest accepted difference in an 8-bit channel: with 128 expected, 130 passes and 131 is
// reported.
constexpr int kTolerance = 2;
// The engine skips a mesh below this opacity outside the mask pass.
constexpr double kSkippedOpacity = 0.01;
// The session probe logs, in the update of frame F + kDrawnFrameLag, the values of the draw in frame F (its
// PNG's number).
constexpr int kDrawnFrameLag = 1;

struct Point
{
    double x = 0, y = 0;
};

struct Rgb
{
    double r = 0, g = 0, b = 0;
};

// A mesh as it lands on the frame: its vertices in pixels (y down), its texture coordinates and triangles.
struct ScreenMesh
{
    std::string id;
    // Not owned, like uvs and indices below: they point into the loaded textures and the
    // description's records.
    const WidgetTexture* texture = nullptr;
    double opacity = 1;
    int32_t blend = 0;
    std::vector<Point> vertices;
    const std::vector<float>* uvs = nullptr;
    const std::vector<int32_t>* indices = nullptr;
    // Set whenever the record has a clip list, even if none of its masks is available. In that
    // case masks stays empty and ColorAt lets the mesh change nothing.
    bool clipped = false;
    std::string clip; // the clip list as a key
    int32_t textureNumber = 0;
    std::vector<size_t> masks; // into the mask meshes: those drawn in the mask pass
    std::vector<std::array<Point, 2>> outline;
};

// From canvas units to the frame's pixels.
class Projection
{
public:
    virtual ~Projection() = default;
    virtual Point ToFrame(double x, double y) const = 0;
};

// The viewer's draw matrix and the perspective camera.
class ViewerProjection : public Projection
{
public:
    // The scale makes the longer canvas side span one unit of the plane. The camera's field of
    // view is in degrees, and pi / 360 turns it into half the angle in radians, so 60 degrees
    // gives tan(30°), about 0.577.
    ViewerProjection(const CharacterView& view, const PuppetWriter::PuppetData& data, uint32_t width,
                     uint32_t height)
        : m_View(view), m_Width(width), m_Height(height), m_HalfWidth(data.canvasWidth / 2.0),
          m_HalfHeight(data.canvasHeight / 2.0), m_Scale(1.0 / std::max(data.canvasWidth, data.canvasHeight)),
          m_TanHalf(std::tan(view.camera.fieldOfView * std::numbers::pi / 360.0))
    {
    }

    // The point on the plane, in the plane's own units (its unit square spans -0.5 to 0.5).
    Point OnPlane(double x, double y) const
    {
        // The canvas has y down and the plane y up, hence the minus. On a 2000 by 1000 canvas the
        // corner (2000, 0) becomes (0.5, 0.25).
        return {(x - m_HalfWidth) * m_Scale, -(y - m_HalfHeight) * m_Scale};
    }
    Point ToFrame(double x, double y) const override { return PlaneToFrame(OnPlane(x, y)); }
    // Takes a point of the plane through scale, rotation and position into the world, then into
    // the camera's space, and divides by depth. It is public because the plane's own corners are
    // projected with it too, without passing through canvas units.
    Point PlaneToFrame(Point local) const
    {
        const LitVector scaled{local.x * m_View.planeScale.x, local.y * m_View.planeScale.y, 0};
        const LitVector turned = m_View.planeRotation.Rotate(scaled);
        const LitVector world{m_View.planePosition.x + turned.x, m_View.planePosition.y + turned.y,
                              m_View.planePosition.z + turned.z};
        const LitRotation& r = m_View.camera.rotation;
        const LitVector relative{world.x - m_View.camera.position.x, world.y - m_View.camera.position.y,
                                 world.z - m_View.camera.position.z};
        // The conjugate of a unit quaternion is its inverse, so this turns a world direction into
        // the camera's axes.
        const LitVector v = LitRotation{-r.x, -r.y, -r.z, r.w}.Rotate(relative);
        const double aspect = double(m_Width) / double(m_Height);
        // The field of view is vertical: only x is divided by the aspect ratio. A point on the
        // camera's axis lands in the middle of the frame, and y is flipped because pixel rows
        // count downwards.
        return {(v.x / (v.z * m_TanHalf * aspect) + 1.0) * 0.5 * m_Width,
                (1.0 - v.y / (v.z * m_TanHalf)) * 0.5 * m_Height};
    }

private:
    const CharacterView& m_View;
    uint32_t m_Width, m_Height;
    double m_HalfWidth, m_HalfHeight, m_Scale, m_TanHalf;
};

// The character's draw matrix on its object's x-z plane and the orthographic camera.
class SessionProjection : public Projection
{
public:
    // One scale serves both axes, so the canvas keeps its proportions and spans half of
    // layoutWidth. With a layout width of 2 and a canvas 1000 wide the scale is 0.001, and x runs
    // from -0.5 to 0.5.
    SessionProjection(const CharacterSessionView& view, const PuppetWriter::PuppetData& data,
                      double layoutWidth, uint32_t width, uint32_t height)
        : m_View(view), m_Width(width), m_Height(height), m_HalfWidth(data.canvasWidth / 2.0),
          m_HalfHeight(data.canvasHeight / 2.0), m_Scale(layoutWidth / data.canvasWidth / 2.0)
    {
    }

    // Canvas y becomes z, negated since the canvas counts down, and the object's placement then
    // turns the local point into a world point.
    Point ToFrame(double x, double y) const override
    {
        return WorldToFrame(CharacterSessionWorldPoint(
            m_View, {(x - m_HalfWidth) * m_Scale, 0, -(y - m_HalfHeight) * m_Scale}));
    }
    // Shared by the character's vertices and the corners of the picture behind it, so both are
    // seen by the same camera.
    Point WorldToFrame(const LitVector& world) const
    {
        const LitRotation& r = m_View.camera.rotation;
        const LitVector relative{world.x - m_View.camera.position.x, world.y - m_View.camera.position.y,
                                 world.z - m_View.camera.position.z};
        const LitVector v = LitRotation{-r.x, -r.y, -r.z, r.w}.Rotate(relative);
        const double aspect = double(m_Width) / double(m_Height);
        // Without a perspective divide, depth has no effect. The orthographic size is half the
        // visible height: v.y equal to it gives row 0, and its negative gives the bottom border.
        return {(v.x / (m_View.orthographicSize * aspect) + 1.0) * 0.5 * m_Width,
                (1.0 - v.y / m_View.orthographicSize) * 0.5 * m_Height};
    }

private:
    const CharacterSessionView& m_View;
    uint32_t m_Width, m_Height;
    double m_HalfWidth, m_HalfHeight, m_Scale;
};

// Twice the signed area of the triangle o, a, b; the sign tells the winding.
double Cross(Point o, Point a, Point b)
{
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

// The barycentric weights of p in the triangle, none when it lies outside (either winding).
std::optional<std::array<double, 3>> Weights(Point a, Point b, Point c, Point p)
{
    const double area = Cross(a, b, c);
    if (std::fabs(area) < 1e-12)
        return std::nullopt;
    // Dividing by the signed area cancels the winding, so an inside point gets positive weights
    // either way, and the three add up to 1. A point exactly on an edge has a zero weight and
    // still counts as inside.
    const double wa = Cross(p, b, c) / area, wb = Cross(a, p, c) / area, wc = Cross(a, b, p) / area;
    if (wa < 0 || wb < 0 || wc < 0)
        return std::nullopt;
    return std::array<double, 3>{wa, wb, wc};
}

double SegmentDistance(Point p, Point a, Point b)
{
    const double dx = b.x - a.x, dy = b.y - a.y;
    // This is the squared length, which lets t be found without a root. For a segment whose ends
    // coincide t stays 0, and the result is the distance to that one point.
    const double length = dx * dx + dy * dy;
    const double t = length > 0 ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / length, 0.0, 1.0) : 0.0;
    return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

// The edges of a mesh that only one triangle has: its outline, holes included.
std::vector<std::array<Point, 2>> Outline(const ScreenMesh& mesh)
{
    // Keys hold the smaller index first, so two triangles that run along an edge in opposite
    // directions count the same one. For triangles 0 1 2 and 0 2 3 the edge 0-2 is used twice and
    // dropped, leaving the four sides of the quad.
    std::map<std::pair<int32_t, int32_t>, int> uses;
    const std::vector<int32_t>& indices = *mesh.indices;
    for (size_t t = 0; t + 2 < indices.size(); t += 3)
        for (int e = 0; e < 3; ++e)
        {
            const int32_t a = indices[t + e], b = indices[t + (e + 1) % 3];
            ++uses[{std::min(a, b), std::max(a, b)}];
        }
    std::vector<std::array<Point, 2>> edges;
    // The second index is the larger of the two, so testing it alone covers both against the
    // number of vertices.
    for (const auto& [edge, count] : uses)
        if (count == 1 && size_t(edge.second) < mesh.vertices.size())
            edges.push_back({mesh.vertices[size_t(edge.first)], mesh.vertices[size_t(edge.second)]});
    return edges;
}

// The mesh's texel at p (its texture alpha and colour), none where no triangle covers p.
std::optional<std::array<double, 4>> TexelAt(const ScreenMesh& mesh, Point p)
{
    const std::vector<int32_t>& indices = *mesh.indices;
    // The first triangle in index order that covers p decides, so where a mesh overlaps itself the
    // later triangles are not looked at.
    for (size_t t = 0; t + 2 < indices.size(); t += 3)
    {
        const size_t i[3] = {size_t(indices[t]), size_t(indices[t + 1]), size_t(indices[t + 2])};
        if (i[0] >= mesh.vertices.size() || i[1] >= mesh.vertices.size() || i[2] >= mesh.vertices.size())
            continue;
        const auto w = Weights(mesh.vertices[i[0]], mesh.vertices[i[1]], mesh.vertices[i[2]], p);
        if (!w)
            continue;
        double u = 0, v = 0;
        for (int k = 0; k < 3; ++k)
        {
            u += (*w)[k] * (*mesh.uvs)[i[k] * 2];
            v += (*w)[k] * (*mesh.uvs)[i[k] * 2 + 1];
        }
        const WidgetTexture& texture = *mesh.texture;
        // Nearest texel, without filtering. The upper clamp keeps a coordinate of exactly 1 on the
        // last column: with a width of 64, u = 1 gives 63 and not 64.
        const auto x = uint32_t(std::clamp(u * texture.width, 0.0, texture.width - 1.0));
        const auto y = uint32_t(std::clamp(v * texture.height, 0.0, texture.height - 1.0));
        const uint8_t* texel = &texture.rgba[(size_t(y) * texture.width + x) * 4];
        // Red, green, blue, then alpha at index 3; callers rely on that order.
        return std::array<double, 4>{texel[0] / 255.0, texel[1] / 255.0, texel[2] / 255.0, texel[3] / 255.0};
    }
    return std::nullopt;
}

// Rounds to the nearest step an 8-bit channel can hold: 0.5 is 127.5 steps and becomes 128/255.
double Quantized(double value)
{
    return std::round(std::clamp(value, 0.0, 1.0) * 255.0) / 255.0;
}

// What the checker believes the frame shows: a background, an optional plane over it, and the
// meshes drawn on top. Meshes refer to their masks by index into maskMeshes, so that list may only
// grow while the scene is built.
struct Scene
{
    Rgb clear, plane;
    // In order around the border. OnPlane splits the quad along the diagonal from corner 0 to
    // corner 2, and ClearOfEdges walks neighbouring corners as its sides.
    std::array<Point, 4> planeCorners;
    std::vector<ScreenMesh> meshes; // drawn, in draw order
    std::vector<ScreenMesh> maskMeshes;
    // Boxes in pixels as left, top, right, bottom.
    std::vector<std::array<double, 4>> hidden; // covered by other drawing

    bool OnPlane(Point p) const
    {
        return Weights(planeCorners[0], planeCorners[1], planeCorners[2], p) ||
               Weights(planeCorners[0], planeCorners[2], planeCorners[3], p);
    }
    bool Covered(Point p) const
    {
        return std::any_of(meshes.begin(), meshes.end(),
                           [&](const ScreenMesh& m) { return TexelAt(m, p).has_value(); });
    }
    // The product of (1 - alpha) of the masks covering p: 1 where none does.
    double MaskCoverage(const ScreenMesh& mesh, Point p) const
    {
        double kept = 1;
        for (size_t m : mesh.masks)
            if (const auto texel = TexelAt(maskMeshes[m], p))
                kept *= 1.0 - (*texel)[3] * maskMeshes[m].opacity;
        return kept;
    }
    // Composites from back to front, so the order of meshes matters. Each blend starts from the
    // already rounded result of the one before, which keeps rounding steps in the prediction.
    Rgb ColorAt(Point p) const
    {
        Rgb dst = OnPlane(p) ? plane : clear;
        for (const ScreenMesh& mesh : meshes)
        {
            const auto texel = TexelAt(mesh, p);
            if (!texel)
                continue;
            double alpha = (*texel)[3] * mesh.opacity;
            // MaskCoverage returns what the masks leave uncovered, so one minus it is the share
            // that stays visible. Two masks of alpha 0.5 at full opacity leave 0.25, and the mesh
            // keeps 0.75 of its alpha. With no mask at p the alpha becomes 0, and all three blends
            // below then return the old colour.
            if (mesh.clipped)
                alpha *= 1.0 - MaskCoverage(mesh, p);
            const Rgb src{(*texel)[0], (*texel)[1], (*texel)[2]};
            // Blend 1 adds the source, blend 2 multiplies by it, and every other value mixes
            // normally. With s = 0.5, d = 0.8 and alpha 1 they give about 1 (clamped), 0.4 and
            // 0.5.
            const auto blend = [&](double s, double d)
            {
                if (mesh.blend == 1)
                    return Quantized(d + s * alpha);
                if (mesh.blend == 2)
                    return Quantized(d * (1.0 + (s - 1.0) * alpha));
                return Quantized(s * alpha + d * (1.0 - alpha));
            };
            dst = {blend(src.r, dst.r), blend(src.g, dst.g), blend(src.b, dst.b)};
        }
        return dst;
    }
    bool ClearOfEdges(Point p, uint32_t width, uint32_t height) const
    {
        if (p.x < kEdgeMargin || p.y < kEdgeMargin || p.x > width - kEdgeMargin || p.y > height - kEdgeMargin)
            return false;
        for (const auto& [x0, y0, x1, y1] : hidden)
            if (p.x > x0 - kEdgeMargin && p.x < x1 + kEdgeMargin && p.y > y0 - kEdgeMargin &&
                p.y < y1 + kEdgeMargin)
                return false;
        for (int e = 0; e < 4; ++e)
            if (SegmentDistance(p, planeCorners[e], planeCorners[(e + 1) % 4]) < kEdgeMargin)
                return false;
        // Mask outlines count as well, because the colour of a clipped mesh changes along them
        // even where no drawn mesh ends.
        for (const std::vector<ScreenMesh>* list : {&meshes, &maskMeshes})
            for (const ScreenMesh& mesh : *list)
                for (const auto& [a, b] : mesh.outline)
                    if (SegmentDistance(p, a, b) < kEdgeMargin)
                        return false;
        return true;
    }
};

// Linear search over all parts; the pointer goes into data and is null for an unknown id.
const PuppetWriter::MeshDrawable* RecordOf(const PuppetWriter::PuppetData& data, const std::string& id)
{
    for (const PuppetWriter::PuppetPart& part : data.parts)
        for (const PuppetWriter::MeshDrawable& drawable : part.drawables)
            if (drawable.id == id)
                return &drawable;
    return nullptr;
}

// The whole file name must match, whatever its folder. "frame-00005.png" gives 5 and
// "frame-00000.png" gives 0; a name of another form gives -1. The callers refuse everything below
// 1.
int FrameNumberOf(const std::string& path)
{
    std::smatch match;
    const std::string name = std::filesystem::path(path).filename().string();
    static const std::regex pattern("frame-0*([0-9]+)\\.png");
    return std::regex_match(name, match, pattern) ? std::stoi(match[1].str()) : -1;
}

// Each sampling method proposes points and leaves the decision to Check, which drops those near an
// edge. The report's counters therefore hold compared pixels only, and a kind of sample can end
// with a count of zero on small or crowded meshes.
class PixelChecker
{
public:
    PixelChecker(const Scene& scene, const RgbImage& image, const std::string& frame,
                 CharacterPixelReport& report)
        : m_Scene(scene), m_Image(image), m_Frame(frame), m_Report(report)
    {
    }

    // Checks the pixel whose centre is nearest p when it is clear of every outline; true when checked.
    bool Check(Point p, const char* what, int& count)
    {
        // Colours are predicted at pixel centres: a point at (10.8, 4.2) is checked as pixel (10,
        // 4) at (10.5, 4.5).
        const Point centre{std::floor(p.x) + 0.5, std::floor(p.y) + 0.5};
        if (!m_Scene.ClearOfEdges(centre, m_Image.width, m_Image.height))
            return false;
        // ClearOfEdges has already refused centres outside the frame or near its border, so these
        // are valid pixel coordinates.
        const auto x = uint32_t(centre.x), y = uint32_t(centre.y);
        const Rgb expected = m_Scene.ColorAt(centre);
        const int want[3] = {int(std::lround(expected.r * 255)), int(std::lround(expected.g * 255)),
                             int(std::lround(expected.b * 255))};
        const uint8_t* got = m_Image.At(x, y);
        ++count;
        for (int c = 0; c < 3; ++c)
            if (std::abs(int(got[c]) - want[c]) > kTolerance)
            {
                char line[256];
                std::snprintf(line, sizeof line, "%s (%u, %u) %s: expected %d,%d,%d, found %d,%d,%d",
                              m_Frame.c_str(), x, y, what, want[0], want[1], want[2], int(got[0]),
                              int(got[1]), int(got[2]));
                m_Report.failures.push_back(line);
                // One line per pixel is enough, since it lists all three channels.
                break;
            }
        // True means the pixel was compared, not that it matched; mismatches are found only in the
        // report.
        return true;
    }

    // A mesh's samples are compared with the composite of the whole scene, so a pixel covered by a
    // later mesh is expected to show that mesh's colour.
    void Run()
    {
        for (const ScreenMesh& mesh : m_Scene.meshes)
        {
            Centroids(mesh);
            Grid(mesh);
            Beside(mesh);
            if (mesh.clipped)
                UnderAndBesideMasks(mesh);
        }
    }

private:
    void Centroids(const ScreenMesh& mesh)
    {
        const std::vector<int32_t>& indices = *mesh.indices;
        for (size_t t = 0; t + 2 < indices.size(); t += 3)
        {
            const Point& a = mesh.vertices[size_t(indices[t])];
            const Point& b = mesh.vertices[size_t(indices[t + 1])];
            const Point& c = mesh.vertices[size_t(indices[t + 2])];
            Check({(a.x + b.x + c.x) / 3, (a.y + b.y + c.y) / 3}, "centroid", m_Report.centroids);
        }
    }
    // Starts from an inverted box, so the first vertex sets all four sides.
    static std::array<double, 4> Box(const ScreenMesh& mesh)
    {
        std::array<double, 4> box{1e300, 1e300, -1e300, -1e300};
        for (const Point& v : mesh.vertices)
            box = {std::min(box[0], v.x), std::min(box[1], v.y), std::max(box[2], v.x),
                   std::max(box[3], v.y)};
        return box;
    }
    void Grid(const ScreenMesh& mesh)
    {
        // Five inner positions per axis, 25 at most: a box from 0 to 60 is sampled at 10, 20, 30,
        // 40 and 50. Its border is left out.
        constexpr int kSteps = 6;
        const auto [x0, y0, x1, y1] = Box(mesh);
        for (int j = 1; j < kSteps; ++j)
            for (int i = 1; i < kSteps; ++i)
            {
                const Point p{x0 + (x1 - x0) * i / kSteps, y0 + (y1 - y0) * j / kSteps};
                // Tests the same pixel centre that Check will use, so a point that only falls on
                // the mesh before rounding is not counted as inside.
                if (TexelAt(mesh, {std::floor(p.x) + 0.5, std::floor(p.y) + 0.5}))
                    Check(p, "inside", m_Report.inside);
            }
    }
    // On the row through the mesh's middle, four pixels before the first covered one from either side.
    void Beside(const ScreenMesh& mesh)
    {
        const auto [x0, y0, x1, y1] = Box(mesh);
        const double y = std::floor((y0 + y1) / 2) + 0.5;
        if (y < 0 || y >= m_Image.height)
            return;
        for (int direction : {1, -1})
        {
            for (int step = 0; step < int(m_Image.width); ++step)
            {
                const int x = direction > 0 ? step : int(m_Image.width) - 1 - step;
                // Asks for any mesh, not just this one, so the search ends at the silhouette of
                // everything drawn on that row.
                if (!m_Scene.Covered({x + 0.5, y}))
                    continue;
                // Four pixels is just beyond kEdgeMargin. If x = 100 is the first covered pixel
                // from the left, pixel 96 is sampled, whose centre is at least 3 from the crossing
                // between 99.5 and 100.5. Where a slanted outline comes closer, Check skips it.
                const int beside = x - 4 * direction;
                if (beside >= 0 && beside < int(m_Image.width))
                    Check({beside + 0.5, y}, "beside the silhouette", m_Report.outside);
                break;
            }
        }
    }
    // A few pixels of a clipped mesh under its masks and a few beside them.
    void UnderAndBesideMasks(const ScreenMesh& mesh)
    {
        constexpr int kEach = 3;
        int under = 0, beside = 0;
        const auto [x0, y0, x1, y1] = Box(mesh);
        // Scans row by row until both kinds have three samples, or the box ends.
        for (double y = std::floor(y0) + 0.5; y < y1 && (under < kEach || beside < kEach); y += 1)
            for (double x = std::floor(x0) + 0.5; x < x1; x += 1)
            {
                const Point p{x, y};
                if (!TexelAt(mesh, p))
                    continue;
                // Any mask with some alpha here brings the product below 1, so a partly
                // transparent mask counts as covering.
                const bool masked = m_Scene.MaskCoverage(mesh, p) < 1;
                int& found = masked ? under : beside;
                // Only a pixel that was really compared uses up one of the three; those too near
                // an edge are passed over and the scan goes on.
                if (found < kEach && Check(p, masked ? "under its masks" : "beside its masks",
                                           masked ? m_Report.underMasks : m_Report.besideMasks))
                {
                    ++found;
                    // Together with the loop's own step the next candidate is four pixels to the
                    // right.
                    x += kEdgeMargin; // the next one a little apart
                }
            }
    }

    const Scene& m_Scene;
    const RgbImage& m_Image;
    const std::string& m_Frame;
    CharacterPixelReport& m_Report;
};

// The mesh of a drawable's record over its points (canvas units), on the frame.
ScreenMesh MeshOf(const PuppetWriter::MeshDrawable& record, const std::vector<double>& points, double opacity,
                  const Projection& projection, const std::vector<std::shared_ptr<WidgetTexture>>& textures)
{
    ScreenMesh mesh;
    mesh.id = record.id;
    mesh.texture = textures.at(size_t(record.texture)).get();
    mesh.textureNumber = record.texture;
    mesh.opacity = opacity;
    // The blend mode sits in bits 1 to 4 of the option bits: a value of 4 gives 2, the multiplying
    // blend, and bit 0 has no influence.
    mesh.blend = (record.optionBits >> 1) & 15;
    for (size_t i = 0; i + 1 < points.size(); i += 2)
        mesh.vertices.push_back(projection.ToFrame(points[i], points[i + 1]));
    mesh.uvs = &record.uvs;
    mesh.indices = &record.indices;
    mesh.outline = Outline(mesh);
    return mesh;
}

// Predicts how many batches the drawing takes. A new one starts whenever texture, blend or clip
// list differs from the mesh just before, so textures 0, 0, 1, 0 with all else equal make three.
void CountBatches(const Scene& scene, CharacterPixelReport& report)
{
    const ScreenMesh* last = nullptr;
    std::vector<std::string> contexts; // in the order their first clipped mesh comes
    for (const ScreenMesh& mesh : scene.meshes)
    {
        if (last == nullptr || last->textureNumber != mesh.textureNumber || last->blend != mesh.blend ||
            last->clip != mesh.clip)
            ++report.batches;
        last = &mesh;
        if (mesh.clipped && !mesh.masks.empty() &&
            std::find(contexts.begin(), contexts.end(), mesh.clip) == contexts.end())
        {
            contexts.push_back(mesh.clip);
            int32_t texture = -1;
            // The masks of a clip list are counted once, at its first clipped mesh. The exchange
            // stores the new texture and returns the old one, and starting at -1 makes the first
            // mask open a batch: textures 0, 0, 1 add two.
            for (size_t m : mesh.masks)
                if (std::exchange(texture, scene.maskMeshes[m].textureNumber) !=
                    scene.maskMeshes[m].textureNumber)
                    ++report.maskBatches;
        }
    }
}

Rgb Quantized(const LitColor& c)
{
    return {Quantized(c.r), Quantized(c.g), Quantized(c.b)};
}
// The textures of the description's [[textures]], by number; false with the reason when one is unreadable.
bool ReadTextures(const PuppetWriter::DescriptionRead& read, const std::string& description,
                  std::vector<std::shared_ptr<WidgetTexture>>& textures, std::string& error)
{
    int32_t textureCount = 0;
    // The list is sized by the highest number, not by how many textures there are. Numbers 0 and 2
    // give three entries with a null at 1, which CheckScene skips when a draw call names it.
    for (const PuppetWriter::TextureSource& source : read.description.textures)
        textureCount = std::max(textureCount, source.number + 1);
    textures.assign(static_cast<size_t>(textureCount), nullptr);
    for (const PuppetWriter::TextureSource& source : read.description.textures)
    {
        // PNG paths are relative to the folder of the description.
        const std::string path = (std::filesystem::path(description).parent_path() / source.png).string();
        textures[size_t(source.number)] = DecodeTexture(path, error);
        if (textures[size_t(source.number)] == nullptr)
            return false;
    }
    return true;
}

// The model's draw pass on the frame through the projection, over the scene's clear and plane colours.
void CheckScene(const CharacterModelReference::ReferenceModel& model, const PuppetWriter::PuppetData& data,
                const std::vector<std::shared_ptr<WidgetTexture>>& textures, const Projection& projection,
                Scene& scene, const RgbImage& image, const std::string& frame, CharacterPixelReport& report)
{
    // Mask id to its place in scene.maskMeshes, so that a mask shared by several clipped meshes is
    // built once.
    std::map<std::string, size_t> maskIndex;
    for (const CharacterModelReference::DrawCall& call : model.Draw())
    {
        const PuppetWriter::MeshDrawable* record = RecordOf(data, call.drawable);
        // A draw call without a record, texture or enough opacity leaves no mesh, so it takes part
        // neither in the colours nor in the batch count.
        if (record == nullptr || call.opacity < kSkippedOpacity || size_t(call.texture) >= textures.size() ||
            textures[size_t(call.texture)] == nullptr)
            continue;
        ScreenMesh mesh = MeshOf(*record, call.points, call.opacity, projection, textures);
        mesh.clipped = !record->clip.empty();
        std::vector<std::string> clip = record->clip;
        // Sorting makes the key independent of the order in the record: lists B, A and A, B both
        // give "A\nB\n" and can share a batch.
        std::sort(clip.begin(), clip.end());
        for (const std::string& id : clip)
            mesh.clip += id + "\n";
        for (const std::string& clip : record->clip)
        {
            const PuppetWriter::MeshDrawable* mask = RecordOf(data, clip);
            const CharacterModelReference::DrawableValues values = model.Drawable(model.DrawableIndex(clip));
            if (mask == nullptr || !values.available)
                continue;
            // The size before the push is the index the new mask will get. When the id is known,
            // emplace changes nothing and at->second is the earlier index.
            auto [at, added] = maskIndex.emplace(clip, scene.maskMeshes.size());
            if (added)
                scene.maskMeshes.push_back(
                    MeshOf(*mask, values.points, values.opacity, projection, textures));
            mesh.masks.push_back(at->second);
        }
        scene.meshes.push_back(std::move(mesh));
    }
    // Both steps need the finished scene: batches depend on neighbouring meshes, and a colour
    // depends on all of them.
    CountBatches(scene, report);
    PixelChecker(scene, image, frame, report).Run();
}

// The values the session probe logged as drawn at a frame: "session: frame F drawn NAME=V ... parts
// NAME=O ..."; false when the log has no such line.
bool ReadDrawnValues(const std::string& log, int frame,
                     std::vector<std::pair<std::string, double>>& parameters,
                     std::vector<std::pair<std::string, double>>& parts, std::string& error)
{
    std::ifstream in(log);
    if (!in)
    {
        error = log + ": cannot be read";
        return false;
    }
    // The word after the number keeps frame 1 from matching the line of frame 10.
    const std::string prefix = "frame " + std::to_string(frame) + " drawn ";
    std::string line;
    while (std::getline(in, line))
    {
        // Whatever stands before the first ": " is ignored, so the name in front of the frame does
        // not matter.
        const size_t after = line.find(": ");
        if (after == std::string::npos || line.compare(after + 2, prefix.size(), prefix) != 0)
            continue;
        std::istringstream words(line.substr(after + 2 + prefix.size()));
        std::string word;
        // Pairs go to parameters until the word "parts" switches the target: "A=1 parts B=0.5"
        // gives parameter A = 1 and part B = 0.5. Words without "=" are skipped.
        auto* into = &parameters;
        while (words >> word)
        {
            const size_t equals = word.find('=');
            if (word == "parts")
                into = &parts;
            else if (equals != std::string::npos)
                into->emplace_back(word.substr(0, equals), std::strtod(word.c_str() + equals + 1, nullptr));
        }
        // The first line for the frame wins; the rest of the log is not read.
        return true;
    }
    error = log + ": no line \"...: " + prefix + "...\"";
    return false;
}

// The camera's size and position of the last "...: frame N: camera size S at (X, Y, Z)" line of the log up to
// the frame, when there is one.
bool ReadLoggedCamera(const std::string& log, int frame, CharacterSessionView& view, std::string& error)
{
    std::ifstream in(log);
    if (!in)
    {
        error = log + ": cannot be read";
        return false;
    }
    std::string line;
    while (std::getline(in, line))
    {
        const size_t after = line.find(": ");
        int at = 0;
        double size = 0, x = 0, y = 0, z = 0;
        // All five numbers must be read for the line to count. Scanning goes on to the end of the
        // log, so the last fitting line wins.
        if (after != std::string::npos &&
            std::sscanf(line.c_str() + after + 2, "frame %d: camera size %lf at (%lf, %lf, %lf)", &at, &size,
                        &x, &y, &z) == 5 &&
            at <= frame)
        {
            view.orthographicSize = size;
            view.camera.position = {x, y, z};
        }
    }
    return true;
}

// The picture's one flat colour; false when its texture is unreadable or not flat.
bool ReadPictureColour(const std::string& texture, Rgb& colour, std::string& error)
{
    RgbImage image;
    if (!ReadRgbImage(texture, image, error))
        return false;
    // Each byte is compared with the same channel of the first pixel, since i % 3 is 0 for red, 1
    // for green and 2 for blue.
    for (size_t i = 3; i < image.rgb.size(); ++i)
        if (image.rgb[i] != image.rgb[i % 3])
        {
            error = texture + ": the checker models a picture of one flat colour";
            return false;
        }
    if (image.rgb.size() < 3)
    {
        error = texture + ": an empty picture";
        return false;
    }
    colour = {image.rgb[0] / 255.0, image.rgb[1] / 255.0, image.rgb[2] / 255.0};
    return true;
}
} // namespace

bool CheckCharacterModelPixels(const std::string& manifest, const std::string& description,
                               const std::string& frame, CharacterPixelReport& report, std::string& error)
{
    CharacterView view;
    if (!ReadCharacterView(manifest, view, error))
        return false;
    const PuppetWriter::DescriptionRead read = PuppetWriter::ReadDescription(description);
    if (read.error)
    {
        error = read.error->Describe();
        return false;
    }
    const int frameNumber = FrameNumberOf(frame);
    if (frameNumber < 1)
    {
        error = frame + ": no frame number in the name (frame-00005.png)";
        return false;
    }
    RgbImage image;
    std::vector<std::shared_ptr<WidgetTexture>> textures;
    if (!ReadRgbImage(frame, image, error) || !ReadTextures(read, description, textures, error))
        return false;
    const PuppetWriter::PuppetData& data = read.description.data;
    CharacterModelReference::ReferenceModel model(data);
    // Replays the manifest's rows from frame 1 with one update per frame, so the changes of
    // earlier frames come before those of the checked one.
    for (int f = 1; f <= frameNumber; ++f)
    {
        for (const CharacterViewRow& row : view.rows)
            if (row.frame == f)
                model.SetParameter(row.parameter, row.value);
        model.Update();
    }

    const ViewerProjection projection(view, data, image.width, image.height);
    Scene scene;
    scene.clear = Quantized(view.camera.background);
    scene.plane = Quantized(view.planeColor);
    // Listed around the unit square, as planeCorners requires.
    const Point corners[4] = {{-0.5, -0.5}, {0.5, -0.5}, {0.5, 0.5}, {-0.5, 0.5}};
    for (int i = 0; i < 4; ++i)
        scene.planeCorners[size_t(i)] = projection.PlaneToFrame(corners[i]);
    CheckScene(model, data, textures, projection, scene, image, frame, report);
    return true;
}

// Takes the model's state from the log instead of replaying rows, so a single update is enough. As
// in the other check, differing pixels still return true.
bool CheckCharacterSessionPixels(const std::string& manifest, const std::string& description,
                                 const std::string& frame, const std::string& log,
                                 const std::vector<std::array<double, 4>>& hidden,
                                 CharacterPixelReport& report, std::string& error)
{
    CharacterSessionView view;
    if (!ReadCharacterSessionView(manifest, view, error))
        return false;
    const PuppetWriter::DescriptionRead read = PuppetWriter::ReadDescription(description);
    if (read.error)
    {
        error = read.error->Describe();
        return false;
    }
    const int frameNumber = FrameNumberOf(frame);
    if (frameNumber < 1)
    {
        error = frame + ": no frame number in the name (frame-00005.png)";
        return false;
    }
    std::vector<std::pair<std::string, double>> parameters, parts;
    RgbImage image;
    std::vector<std::shared_ptr<WidgetTexture>> textures;
    Rgb picture;
    // The order matters: the camera is written into the view read above, and the first failure
    // leaves its reason in error. For frame-00005.png the drawn values come from the line of frame
    // 6, but the camera from lines up to frame 5. The picture is read only when the view has one.
    if (!ReadDrawnValues(log, frameNumber + kDrawnFrameLag, parameters, parts, error) ||
        !ReadLoggedCamera(log, frameNumber, view, error) || !ReadRgbImage(frame, image, error) ||
        !ReadTextures(read, description, textures, error) ||
        (view.hasPicture && !ReadPictureColour(view.pictureTexture, picture, error)))
        return false;
    const PuppetWriter::PuppetData& data = read.description.data;
    CharacterModelReference::ReferenceModel model(data);
    for (const auto& [id, value] : parameters)
        model.SetParameter(id, float(value));
    for (const auto& [id, opacity] : parts)
        model.SetPartOpacity(id, float(opacity));
    model.Update();

    // Used when the description's layout has no width; if it lists several, the last one counts.
    double layoutWidth = 2;
    for (const auto& [key, value] : read.description.character.layout)
        if (key == "width")
            layoutWidth = value;
    const SessionProjection projection(view, data, layoutWidth, image.width, image.height);
    Scene scene;
    scene.clear = Quantized(view.camera.background);
    scene.hidden = hidden;
    if (view.hasPicture)
    {
        // The picture's x-z unit square, drawn behind the character.
        const double corners[4][2] = {{-0.5, 0.5}, {0.5, 0.5}, {0.5, -0.5}, {-0.5, -0.5}};
        for (int c = 0; c < 4; ++c)
            scene.planeCorners[size_t(c)] = projection.WorldToFrame(
                CharacterSessionPicturePoint(view, {corners[c][0], 0, corners[c][1]}));
        scene.plane = picture;
    }
    else
    {
        // No plane: the session's character object has no renderer, so the clear colour shows around it.
        const Point far{-1e6, -1e6};
        // Four equal corners make triangles without area, so OnPlane is false everywhere, and
        // their far position keeps ClearOfEdges from refusing any pixel because of them.
        scene.planeCorners = {far, far, far, far};
        scene.plane = scene.clear;
    }
    CheckScene(model, data, textures, projection, scene, image, frame, report);
    return true;
}
