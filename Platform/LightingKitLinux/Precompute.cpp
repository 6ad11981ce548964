/*
 * Precomputes light transport for a scene: which surface points see each other, how much sky they
 * see, and how texels and probes gather from them. After validation all triangles go into one
 * Embree scene, and each system's UV layout is sampled into points on a grid of half its output
 * size. Rays from those points give the form factors and sky transfer, and a second rasterisation
 * gives the gather weights for each output texel. Probes come last, since their rays can hit
 * points of any system. A failure sets an error text and leaves both result lists empty.
 */
#include "Platform/LightingKitLinux/Precompute.h"

#include "Platform/LightingKitLinux/BlockLayout.h"
#include "Platform/LightingKitLinux/KitMath.h"
#include "Platform/LightingKitLinux/KitRays.h"

#include <embree3/rtcore.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <utility>

namespace lkit
{
namespace
{
constexpr float kPi = 3.14159265358979f;
// Each ray stands for 1/256 of the cosine-weighted hemisphere, so hit fractions come in steps of
// that size.
constexpr int kHemisphereRays = 256;
constexpr int kProbeRays = 512;
constexpr uint32_t kNoPoint = 0xFFFFFFFFu;

// Leads from an Embree geometry ID back to the system and the instance within it, both as indices
// into the scene's lists.
struct GeometryOwner
{
    int32_t m_System = 0;
    int32_t m_Instance = 0;
};

// Point-grid samples of one system, before they become its records.
struct SystemPoints
{
    int32_t m_GridWidth = 0;
    int32_t m_GridHeight = 0;
    std::vector<uint32_t> m_CellPoint; // kNoPoint where no triangle covers the cell centre
    std::vector<InputPoint> m_Points;  // instance after instance
    std::vector<uint32_t> m_PointCell; // each point's cell, y x grid width + x
    // Rays start here and not at the surface, where they could hit the very triangle they leave.
    std::vector<Vec3> m_RayOrigins;    // offset off the surface along the normal
};

class EmbreeScene
{
public:
    // Tests for null because Build may have stopped before the scene or even the device existed.
    ~EmbreeScene()
    {
        if (m_Scene != nullptr)
            rtcReleaseScene(m_Scene);
        if (m_Device != nullptr)
            rtcReleaseDevice(m_Device);
    }
    bool Build(const PrecomputeScene& scene, std::string& error)
    {
        // One thread: TBB starts no pool and the BVH, and so every ray, repeats exactly.
        m_Device = rtcNewDevice("threads=1");
        if (m_Device == nullptr)
        {
            error = "Could not create the ray-tracing device.";
            return false;
        }
        m_Scene = rtcNewScene(m_Device);
        for (int32_t s = 0; s < int32_t(scene.m_Systems.size()); ++s)
            for (int32_t i = 0; i < int32_t(scene.m_Systems[s].m_Instances.size()); ++i)
                if (!AddInstance(scene.m_Systems[s].m_Instances[i], s, i))
                {
                    error = "Could not add the triangles of instance " +
                            ToHex(scene.m_Systems[s].m_Instances[i].m_InstanceHash) +
                            " to the ray-tracing scene.";
                    return false;
                }
        rtcCommitScene(m_Scene);
        // Embree records errors on the device, so one query after the commit is enough to learn
        // that something failed. This path sets no text; Precompute supplies one.
        return rtcGetDeviceError(m_Device) == RTC_ERROR_NONE;
    }
    // True when anything lies within the distance. Embree reports a hit of an occlusion query by
    // setting tfar to minus infinity, and a miss leaves it unchanged.
    bool Occluded(Vec3 origin, Vec3 direction, float distance) const
    {
        RTCIntersectContext context;
        rtcInitIntersectContext(&context);
        RTCRay ray = MakeKitRay(origin, direction, distance);
        rtcOccluded1(m_Scene, &context, &ray);
        return ray.tfar < 0.0f;
    }
    bool Intersect(Vec3 origin, Vec3 direction, RTCRayHit& hit) const
    {
        RTCIntersectContext context;
        rtcInitIntersectContext(&context);
        hit.ray = MakeKitRay(origin, direction, std::numeric_limits<float>::infinity());
        // Embree leaves the hit fields alone on a miss, so the ID must be invalid beforehand or
        // the test below would read whatever was there.
        hit.hit.geomID = RTC_INVALID_GEOMETRY_ID;
        rtcIntersect1(m_Scene, &context, &hit);
        return hit.hit.geomID != RTC_INVALID_GEOMETRY_ID;
    }
    // The ID must come from a hit in this scene; there is no range check.
    const GeometryOwner& Owner(uint32_t geometry) const { return m_Owners[geometry]; }

private:
    // One geometry per instance, with the vertices used as they are. The index buffer keeps the
    // triangle order, so Embree's primID x 3 is the triangle's first entry in m_Indices.
    bool AddInstance(const PrecomputeInstance& instance, int32_t system, int32_t index)
    {
        const size_t vertices = instance.m_Positions.size() / 3;
        const size_t triangles = instance.m_Indices.size() / 3;
        RTCGeometry geometry = rtcNewGeometry(m_Device, RTC_GEOMETRY_TYPE_TRIANGLE);
        // Embree's own buffers are padded for its vector loads.
        auto* positions = static_cast<float*>(rtcSetNewGeometryBuffer(
            geometry, RTC_BUFFER_TYPE_VERTEX, 0, RTC_FORMAT_FLOAT3, 3 * sizeof(float), vertices));
        auto* indices = static_cast<uint32_t*>(rtcSetNewGeometryBuffer(
            geometry, RTC_BUFFER_TYPE_INDEX, 0, RTC_FORMAT_UINT3, 3 * sizeof(uint32_t), triangles));
        if (positions == nullptr || indices == nullptr)
        {
            rtcReleaseGeometry(geometry);
            return false;
        }
        std::copy(instance.m_Positions.begin(), instance.m_Positions.begin() + vertices * 3, positions);
        std::copy(instance.m_Indices.begin(), instance.m_Indices.begin() + triangles * 3, indices);
        rtcCommitGeometry(geometry);
        const uint32_t id = rtcAttachGeometry(m_Scene, geometry);
        // Attaching gave the scene its own reference, so this drops only the local one and the
        // geometry lives as long as the scene.
        rtcReleaseGeometry(geometry);
        // Owners are stored by the ID Embree assigned, so Owner is a plain array access however
        // the IDs are handed out.
        if (m_Owners.size() <= id)
            m_Owners.resize(id + 1);
        m_Owners[id] = GeometryOwner{system, index};
        return true;
    }

    RTCDevice m_Device = nullptr;
    RTCScene m_Scene = nullptr;
    std::vector<GeometryOwner> m_Owners;
};

Vec3 VertexOf(const std::vector<float>& values, uint32_t index)
{
    return {values[index * 3], values[index * 3 + 1], values[index * 3 + 2]};
}

// Later code indexes positions, normals and UVs without checks, so this is where their sizes and
// every index are proven to fit. For 4 vertices that means 12 position values, 12 normal values, 8
// UV values and indices 0 to 3.
bool CheckInstance(const PrecomputeInstance& instance, std::string& error)
{
    const size_t vertices = instance.m_Positions.size() / 3;
    bool ok = instance.m_Positions.size() % 3 == 0 &&
              instance.m_Normals.size() == instance.m_Positions.size() &&
              instance.m_UVs.size() == vertices * 2 && instance.m_Indices.size() % 3 == 0 &&
              vertices <= std::numeric_limits<uint32_t>::max();
    // The loop starts only if the sizes agree and stops at the first index out of range.
    for (size_t i = 0; ok && i < instance.m_Indices.size(); ++i)
        ok = instance.m_Indices[i] < vertices;
    if (!ok)
        error = "Instance " + ToHex(instance.m_InstanceHash) +
                " has mismatched positions, normals, UVs or indices past its vertices.";
    return ok;
}

// The sides must be even because the point grid is half the output size: 64 x 32 texels give 32 x
// 16 cells, and the smallest size, 2 x 2, gives a single cell.
bool CheckScene(const PrecomputeScene& scene, std::string& error)
{
    for (const PrecomputeSystemInput& system : scene.m_Systems)
    {
        if (system.m_OutputWidth < 2 || system.m_OutputHeight < 2 || system.m_OutputWidth % 2 != 0 ||
            system.m_OutputHeight % 2 != 0 || system.m_OutputWidth > 4096 || system.m_OutputHeight > 4096)
        {
            error = "System " + ToHex(system.m_SystemGuid) +
                    " has an output size that is not even and within 2 to 4096.";
            return false;
        }
        for (const PrecomputeInstance& instance : system.m_Instances)
            if (!CheckInstance(instance, error))
                return false;
    }
    return true;
}

// Barycentric weights of p in the UV triangle (a, b, c); false when degenerate.
bool Barycentric(const float* a, const float* b, const float* c, float px, float py, float w[3])
{
    // Twice the signed UV area. Dividing by it cancels the sign, so mirrored UV triangles give
    // positive weights inside as well.
    const float det = (b[1] - c[1]) * (a[0] - c[0]) + (c[0] - b[0]) * (a[1] - c[1]);
    if (std::fabs(det) < 1e-12f)
        return false;
    w[0] = ((b[1] - c[1]) * (px - c[0]) + (c[0] - b[0]) * (py - c[1])) / det;
    w[1] = ((c[1] - a[1]) * (px - c[0]) + (a[0] - c[0]) * (py - c[1])) / det;
    // Taken from the other two, so the three weights sum to 1 apart from rounding.
    w[2] = 1.0f - w[0] - w[1];
    return true;
}

// Calls visit(x, y, weights, triangle) for each cell centre of a width x
// height grid over [0, 1]² that a triangle of the instance covers.
template <class Visit>
void RasteriseInstance(const PrecomputeInstance& instance, int32_t width, int32_t height, Visit&& visit)
{
    // Slightly below 0, so rounding cannot leave a centre on the edge between two triangles
    // uncovered. Such a centre may be visited twice, and visitors have to cope with that.
    constexpr float kInside = -1e-5f;
    for (size_t t = 0; t + 2 < instance.m_Indices.size(); t += 3)
    {
        const float* uv[3];
        for (int k = 0; k < 3; ++k)
            uv[k] = &instance.m_UVs[size_t(instance.m_Indices[t + k]) * 2];
        const float minU = std::min({uv[0][0], uv[1][0], uv[2][0]});
        const float maxU = std::max({uv[0][0], uv[1][0], uv[2][0]});
        const float minV = std::min({uv[0][1], uv[1][1], uv[2][1]});
        const float maxV = std::max({uv[0][1], uv[1][1], uv[2][1]});
        // Cell x has its centre at (x + 0.5) / width, hence the 0.5 subtracted. With width 4 and u
        // from 0.25 to 0.75 the range is 0 to 3; the weight test then keeps cells 1 and 2, centred
        // at 0.375 and 0.625. The clamps drop whatever lies outside the grid.
        const int32_t x0 = std::max(0, int32_t(std::floor(minU * float(width) - 0.5f)));
        const int32_t x1 = std::min(width - 1, int32_t(std::ceil(maxU * float(width) - 0.5f)));
        const int32_t y0 = std::max(0, int32_t(std::floor(minV * float(height) - 0.5f)));
        const int32_t y1 = std::min(height - 1, int32_t(std::ceil(maxV * float(height) - 0.5f)));
        for (int32_t y = y0; y <= y1; ++y)
            for (int32_t x = x0; x <= x1; ++x)
            {
                float w[3];
                if (Barycentric(uv[0], uv[1], uv[2], (float(x) + 0.5f) / float(width),
                                (float(y) + 0.5f) / float(height), w) &&
                    w[0] >= kInside && w[1] >= kInside && w[2] >= kInside)
                    visit(x, y, w, t);
            }
    }
}

// t is an offset into m_Indices, as RasteriseInstance passes it.
float UVArea(const PrecomputeInstance& instance, size_t t)
{
    const float* a = &instance.m_UVs[size_t(instance.m_Indices[t]) * 2];
    const float* b = &instance.m_UVs[size_t(instance.m_Indices[t + 1]) * 2];
    const float* c = &instance.m_UVs[size_t(instance.m_Indices[t + 2]) * 2];
    return 0.5f * std::fabs((b[0] - a[0]) * (c[1] - a[1]) - (c[0] - a[0]) * (b[1] - a[1]));
}

// Works in two passes: the first finds which instance owns each cell and samples the surface
// there, the second numbers the samples. The numbering goes by instance and then by cell, which
// FillInstances relies on to describe an instance's points as one range.
SystemPoints MakePoints(const PrecomputeSystemInput& system, float offset)
{
    SystemPoints result;
    result.m_GridWidth = system.m_OutputWidth / 2;
    result.m_GridHeight = system.m_OutputHeight / 2;
    const size_t cells = size_t(result.m_GridWidth) * size_t(result.m_GridHeight);
    const float cellArea = 1.0f / float(cells);
    std::vector<int32_t> owner(cells, -1);
    std::vector<InputPoint> samples(cells);
    for (int32_t i = 0; i < int32_t(system.m_Instances.size()); ++i)
    {
        const PrecomputeInstance& instance = system.m_Instances[i];
        RasteriseInstance(
            instance, result.m_GridWidth, result.m_GridHeight,
            [&](int32_t x, int32_t y, const float w[3], size_t t)
            {
                const size_t cell = size_t(y) * size_t(result.m_GridWidth) + size_t(x);
                // The first triangle to cover a cell keeps it, so overlapping UVs and shared edges
                // still give one point per cell, and instance order decides who wins.
                if (owner[cell] >= 0)
                    return;
                const uint32_t v[3] = {instance.m_Indices[t], instance.m_Indices[t + 1],
                                       instance.m_Indices[t + 2]};
                const Vec3 p[3] = {VertexOf(instance.m_Positions, v[0]), VertexOf(instance.m_Positions, v[1]),
                                   VertexOf(instance.m_Positions, v[2])};
                const Vec3 face = Cross(p[1] - p[0], p[2] - p[0]);
                Vec3 normal = Normalized(VertexOf(instance.m_Normals, v[0]) * w[0] +
                                         VertexOf(instance.m_Normals, v[1]) * w[1] +
                                         VertexOf(instance.m_Normals, v[2]) * w[2]);
                // Vertex normals that cancel out or are all zero leave no direction; the
                // triangle's own normal takes their place.
                if (Length(normal) == 0.0f)
                    normal = Normalized(face);
                const float uvArea = UVArea(instance, t);
                const Vec3 position = p[0] * w[0] + p[1] * w[1] + p[2] * w[2];
                InputPoint& point = samples[cell];
                // w holds the world area the cell stands for: the triangle's world area over its
                // UV area, times the cell's UV area. A 4 x 4 square over the whole UV range has
                // triangles of world area 8 and UV area 0.5, so each cell of a 4 x 4 grid gets 8 /
                // 0.5 / 16 = 1.
                point.m_Position = Float4{position.x, position.y, position.z,
                                          uvArea > 0 ? 0.5f * Length(face) / uvArea * cellArea : 0.0f};
                point.m_Normal = Float4{normal.x, normal.y, normal.z, 0.0f};
                std::copy(instance.m_Albedo, instance.m_Albedo + 3, point.m_Albedo);
                point.m_Instance = uint32_t(i);
                owner[cell] = i;
            });
    }
    result.m_CellPoint.assign(cells, kNoPoint);
    for (int32_t i = 0; i < int32_t(system.m_Instances.size()); ++i)
        for (size_t cell = 0; cell < cells; ++cell)
            if (owner[cell] == i)
            {
                // Stored before the push, so the size is the index the new point is about to get.
                result.m_CellPoint[cell] = uint32_t(result.m_Points.size());
                result.m_Points.push_back(samples[cell]);
                result.m_PointCell.push_back(uint32_t(cell));
                result.m_RayOrigins.push_back(ToVec3(samples[cell].m_Position) +
                                              ToVec3(samples[cell].m_Normal) * offset);
            }
    return result;
}

// A frame around n (Duff et al.), so the rays depend on the normal alone.
void TangentFrame(Vec3 n, Vec3& t, Vec3& b)
{
    // Taking the sign of n.z keeps sign + n.z at least 1 in magnitude, so the division below holds
    // for normals pointing straight down too. For (0, 0, 1) a is -0.5 and the frame is the x and y
    // axes.
    const float sign = std::copysign(1.0f, n.z);
    const float a = -1.0f / (sign + n.z);
    const float c = n.x * n.y * a;
    t = {1.0f + sign * n.x * n.x * a, sign * c, -sign * n.x};
    b = {c, sign + n.y * n.y * a, -n.y};
}

// From 256 cosine rays (a Vogel spiral over the unit disc, lifted to the
// hemisphere, spreads them more evenly than a polar grid): the fraction of
// the hemisphere the system's own surfaces fill, and the sky transfer of
// what they miss.
float TraceHemisphere(const EmbreeScene& rays, int32_t system, Vec3 origin, Vec3 normal, float transfer[9])
{
    Vec3 t, b;
    TangentFrame(normal, t, b);
    int32_t hits = 0;
    std::fill(transfer, transfer + 9, 0.0f);
    const float weight = 1.0f / float(kHemisphereRays);
    // The golden angle, about 2.4 radians. Turning by it from ray to ray keeps directions from
    // lining up in spokes.
    const float golden = kPi * (3.0f - std::sqrt(5.0f));
    for (int32_t k = 0; k < kHemisphereRays; ++k)
    {
        // Equal steps in u are equal areas of the disc. Ray 0 has u = 0.002 and points almost
        // along the normal; ray 255 has u = 0.998 and a height of only about 0.044.
        const float u = (float(k) + 0.5f) * weight;
        const float r = std::sqrt(u);
        const float phi = golden * float(k);
        const Vec3 direction = Normalized(t * (r * std::cos(phi)) + b * (r * std::sin(phi)) +
                                          normal * std::sqrt(std::max(0.0f, 1.0f - u)));
        RTCRayHit hit;
        if (rays.Intersect(origin, direction, hit))
        {
            // Another system's surface blocks the sky but sends no light here.
            hits += rays.Owner(hit.hit.geomID).m_System == system ? 1 : 0;
            continue;
        }
        // Cosine sampling's density is cos/π: each miss adds its basis values.
        float basis[9];
        EvaluateL2Basis(direction, basis);
        for (int i = 0; i < 9; ++i)
            transfer[i] += basis[i] * weight;
    }
    return float(hits) * weight;
}

// Builds one row per receiving point: its sky transfer and the factors of the points in the same
// system that it sees. Each pair is tested, so the work grows with the square of the point count;
// the cheap geometric tests come before the shadow ray for that reason.
void ComputeRows(const EmbreeScene& rays, int32_t system, const SystemPoints& points,
                 SystemContents& contents)
{
    const size_t count = points.m_Points.size();
    contents.m_Rows.resize(count);
    for (size_t i = 0; i < count; ++i)
    {
        const InputPoint& receiver = points.m_Points[i];
        const Vec3 pi = ToVec3(receiver.m_Position);
        const Vec3 ni = ToVec3(receiver.m_Normal);
        PointRow& row = contents.m_Rows[i];
        const float hitFraction =
            TraceHemisphere(rays, system, points.m_RayOrigins[i], ni, row.m_SkyTransfer);
        // Factors of all rows share one list. The start is noted before the row adds any, and the
        // count follows from how far the list grew.
        row.m_FirstFactor = uint32_t(contents.m_Factors.size());
        double sum = 0.0;
        for (size_t j = 0; j < count; ++j)
        {
            if (j == i)
                continue;
            const InputPoint& sender = points.m_Points[j];
            const Vec3 d = ToVec3(sender.m_Position) - pi;
            const float distance2 = Dot(d, d);
            if (distance2 <= 0.0f)
                continue;
            const float distance = std::sqrt(distance2);
            const Vec3 direction = d * (1.0f / distance);
            const float cosReceiver = Dot(ni, direction);
            const float cosSender = -Dot(ToVec3(sender.m_Normal), direction);
            // Both surfaces must face each other; a point behind the receiver's plane or turned
            // away from it contributes nothing.
            if (cosReceiver <= 0.0f || cosSender <= 0.0f)
                continue;
            const float area = sender.m_Position.w;
            // Adding the area below the line keeps near points bounded. Facing points with area 1
            // give 1 / (π + 1) = 0.24 at distance 1 and 0.97 at distance 0.1, where dividing by π
            // x distance² alone would give 31.8.
            const float factor = area * cosReceiver * cosSender / (kPi * distance2 + area);
            if (factor <= 0.0f)
                continue;
            const Vec3 origin = points.m_RayOrigins[i];
            const Vec3 target = points.m_RayOrigins[j];
            const float span = Length(target - origin);
            // Runs between the offset origins and stops just short of the sender, so the sender's
            // own surface does not count as a blocker. Geometry of every system can block.
            if (rays.Occluded(origin, (target - origin) * (1.0f / span), span * 0.999f))
                continue;
            contents.m_Factors.push_back(FormFactor{uint32_t(j), factor});
            sum += factor;
        }
        row.m_FactorCount = uint32_t(contents.m_Factors.size()) - row.m_FirstFactor;
        // The point-to-disc estimates give the shape of the row, the rays how
        // much of the hemisphere other surfaces fill: a closed room sums to 1.
        const float scale = sum > 0.0 ? float(double(hitFraction) / sum) : 0.0f;
        for (uint32_t k = 0; k < row.m_FactorCount; ++k)
            contents.m_Factors[row.m_FirstFactor + k].m_Factor *= scale;
    }
}

// Bilinear weights over the point grid, among points of the texel's own
// instance; texels no point reaches take the nearest within two cells.
void ComputeGathers(const PrecomputeSystemInput& system, const SystemPoints& points, SystemContents& contents)
{
    const int32_t width = system.m_OutputWidth;
    const int32_t height = system.m_OutputHeight;
    // -1 marks a texel whose centre no triangle covers. Such a texel may gather from points of any
    // instance.
    std::vector<int32_t> texelInstance(size_t(width) * size_t(height), -1);
    for (int32_t i = 0; i < int32_t(system.m_Instances.size()); ++i)
        RasteriseInstance(system.m_Instances[i], width, height,
                          [&](int32_t x, int32_t y, const float*, size_t)
                          {
                              int32_t& owner = texelInstance[size_t(y) * size_t(width) + size_t(x)];
                              // First instance wins, the same rule as in MakePoints, so texels and
                              // points agree on the owner where UVs overlap.
                              if (owner < 0)
                                  owner = i;
                          });
    // Every texel gets the same number of slots, so its gathers are found by multiplication alone.
    // The loop below can fill four, so kTexelGatherCount must not be less than that.
    contents.m_Gathers.assign(size_t(width) * size_t(height) * kTexelGatherCount, TexelGather{});
    const auto pointAt = [&](int32_t x, int32_t y) -> uint32_t
    {
        // Cells beyond the grid read as empty, which lets the callers step over the border without
        // tests of their own.
        if (x < 0 || y < 0 || x >= points.m_GridWidth || y >= points.m_GridHeight)
            return kNoPoint;
        return points.m_CellPoint[size_t(y) * size_t(points.m_GridWidth) + size_t(x)];
    };
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x)
        {
            const int32_t instance = texelInstance[size_t(y) * size_t(width) + size_t(x)];
            TexelGather* gathers =
                &contents.m_Gathers[(size_t(y) * size_t(width) + size_t(x)) * kTexelGatherCount];
            const auto fits = [&](uint32_t point) {
                return point != kNoPoint &&
                       (instance < 0 || int32_t(points.m_Points[point].m_Instance) == instance);
            };
            // Texel centres in grid units, with a point at each whole number. Texel 1 is at 0.25,
            // between points 0 and 1 with weights 0.75 and 0.25; texel 0 is at -0.25, so its left
            // neighbour lies outside the grid.
            const float gx = (float(x) + 0.5f) * 0.5f - 0.5f;
            const float gy = (float(y) + 0.5f) * 0.5f - 0.5f;
            const int32_t x0 = int32_t(std::floor(gx));
            const int32_t y0 = int32_t(std::floor(gy));
            const float fx = gx - float(x0);
            const float fy = gy - float(y0);
            int32_t used = 0;
            float total = 0;
            for (int32_t k = 0; k < 4; ++k)
            {
                // The two bits of k step through the four corners: 0 is (0, 0), 1 is (1, 0), 2 is
                // (0, 1) and 3 is (1, 1).
                const int32_t dx = k & 1;
                const int32_t dy = k >> 1;
                const uint32_t point = pointAt(x0 + dx, y0 + dy);
                const float weight = (dx != 0 ? fx : 1.0f - fx) * (dy != 0 ? fy : 1.0f - fy);
                if (!fits(point) || weight <= 0.0f)
                    continue;
                gathers[used++] = TexelGather{point, weight};
                total += weight;
            }
            // Happens near thin or small parts whose cell centres were missed. The nearest fitting
            // point then takes the full weight; if there is none either, the texel keeps its
            // default gathers.
            if (used == 0)
            {
                float best = std::numeric_limits<float>::max();
                for (int32_t cy = y0 - 2; cy <= y0 + 3; ++cy)
                    for (int32_t cx = x0 - 2; cx <= x0 + 3; ++cx)
                    {
                        const uint32_t point = pointAt(cx, cy);
                        const float distance =
                            (float(cx) - gx) * (float(cx) - gx) + (float(cy) - gy) * (float(cy) - gy);
                        if (fits(point) && distance < best)
                        {
                            best = distance;
                            gathers[0] = TexelGather{point, 1.0f};
                            used = 1;
                            total = 1.0f;
                        }
                    }
            }
            // Makes up for skipped corners: the corner texel (0, 0) finds just one point, of
            // weight 0.75 x 0.75 = 0.5625, which becomes 1. With nothing used the loop does not
            // run, so total is never a zero divisor.
            for (int32_t k = 0; k < used; ++k)
                gathers[k].m_Weight /= total;
        }
}

// Entry i describes instance i, in the order the points were numbered, and the triangles of all
// instances are appended to one list as plain positions, nine floats each.
void FillInstances(const PrecomputeSystemInput& system, const SystemPoints& points, SystemContents& contents)
{
    for (int32_t i = 0; i < int32_t(system.m_Instances.size()); ++i)
    {
        MaterialInstance entry;
        entry.m_InstanceHash = system.m_Instances[i].m_InstanceHash;
        std::copy(system.m_Instances[i].m_Albedo, system.m_Instances[i].m_Albedo + 3, entry.m_Albedo);
        const auto first = std::find_if(points.m_Points.begin(), points.m_Points.end(),
                                        [&](const InputPoint& p) { return int32_t(p.m_Instance) == i; });
        // An instance without points gets the total point count as its start and a count of 0, an
        // empty range at the end.
        entry.m_FirstPoint = uint32_t(first - points.m_Points.begin());
        entry.m_PointCount =
            uint32_t(std::count_if(points.m_Points.begin(), points.m_Points.end(),
                                   [&](const InputPoint& p) { return int32_t(p.m_Instance) == i; }));
        contents.m_Instances.push_back(entry);
        const PrecomputeInstance& instance = system.m_Instances[i];
        for (uint32_t index : instance.m_Indices)
        {
            const Vec3 p = VertexOf(instance.m_Positions, index);
            contents.m_Triangles.insert(contents.m_Triangles.end(), {p.x, p.y, p.z});
        }
    }
}

// Turns the gathered contents into the records the caller receives. On failure, records already
// made stay in result, and the caller frees them through FreePrecomputed.
bool FinishSystem(const PrecomputeSystemInput& system, const SystemPoints& points, SystemContents& contents,
                  PrecomputedSystem& result, std::string& error)
{
    if (!MakeSystemRecords(contents, result.m_InputWorkspace, result.m_Core, result.m_MaterialData,
                           result.m_Visibility))
    {
        error = "Out of memory making the records of system " + ToHex(system.m_SystemGuid) + ".";
        return false;
    }
    // The directional output is not solved: its texels say "no direction".
    result.m_Directionality = GeoRGBXTexture::Create();
    if (result.m_Directionality == nullptr ||
        !result.m_Directionality->Resize(system.m_OutputWidth, system.m_OutputHeight))
    {
        error = "Out of memory making the directionality of system " + ToHex(system.m_SystemGuid) + ".";
        return false;
    }
    std::fill(result.m_Directionality->GetPixels(),
              result.m_Directionality->GetPixels() +
                  size_t(system.m_OutputWidth) * size_t(system.m_OutputHeight),
              0x80808080u);
    result.m_TexelGroupWidth = points.m_GridWidth;
    result.m_TexelGroupHeight = points.m_GridHeight;
    // Per grid cell the point's index, or kNoPoint for a cell without one.
    result.m_TexelGroups = points.m_CellPoint;
    return true;
}

// The point a ray hit stands for: the cell its UV falls in, else the
// nearest point of the same instance within two cells.
uint32_t PointOfHit(const PrecomputeScene& scene, const std::vector<SystemPoints>& allPoints,
                    const GeometryOwner& owner, const RTCHit& hit)
{
    const PrecomputeInstance& instance = scene.m_Systems[owner.m_System].m_Instances[owner.m_Instance];
    const SystemPoints& points = allPoints[owner.m_System];
    const size_t t = size_t(hit.primID) * 3;
    // Embree's u and v are the weights of the second and third vertex, so the first gets the rest.
    const float w[3] = {1.0f - hit.u - hit.v, hit.u, hit.v};
    float uv[2] = {0, 0};
    for (int k = 0; k < 3; ++k)
        for (int c = 0; c < 2; ++c)
            uv[c] += w[k] * instance.m_UVs[size_t(instance.m_Indices[t + k]) * 2 + c];
    // Clamped because a UV of exactly 1 would fall one cell past the end: 1.0 x 32 is 32, while
    // the last cell is 31.
    const int32_t cx = std::clamp(int32_t(uv[0] * float(points.m_GridWidth)), 0, points.m_GridWidth - 1);
    const int32_t cy = std::clamp(int32_t(uv[1] * float(points.m_GridHeight)), 0, points.m_GridHeight - 1);
    uint32_t best = kNoPoint;
    int32_t bestDistance = std::numeric_limits<int32_t>::max();
    // Looks at up to 5 x 5 cells around the hit. The hit's own cell has distance 0 and so wins
    // whenever it holds a point of the instance.
    for (int32_t y = std::max(0, cy - 2); y <= std::min(points.m_GridHeight - 1, cy + 2); ++y)
        for (int32_t x = std::max(0, cx - 2); x <= std::min(points.m_GridWidth - 1, cx + 2); ++x)
        {
            const uint32_t point = points.m_CellPoint[size_t(y) * size_t(points.m_GridWidth) + size_t(x)];
            const int32_t distance = (x - cx) * (x - cx) + (y - cy) * (y - cy);
            if (point != kNoPoint && int32_t(points.m_Points[point].m_Instance) == owner.m_Instance &&
                distance < bestDistance)
            {
                best = point;
                bestDistance = distance;
            }
        }
    // Stays kNoPoint when the instance has no point that close; the probe ray is then dropped.
    return best;
}

// 512 directions spread evenly over the sphere (a Fibonacci lattice): each
// hit adds the L1 weights of f(n) = (1/π)∫L·max(0, n·ω)dω to the point it
// stands for, each miss the same weights to the sky transfer.
RadProbeSetCore* ComputeProbeSet(const PrecomputeScene& scene, const std::vector<SystemPoints>& allPoints,
                                 const EmbreeScene& rays, const PrecomputeProbeSetInput& input)
{
    ProbeSetContents contents;
    contents.m_ProbeSetGuid = input.m_ProbeSetGuid;
    // Lists every system in scene order, so the m_System of a gather is an index into this list.
    for (const PrecomputeSystemInput& system : scene.m_Systems)
        contents.m_Systems.push_back(system.m_SystemGuid);
    const float golden = kPi * (3.0f - std::sqrt(5.0f));
    for (const Float4& position : input.m_Positions)
    {
        ProbeRow row;
        // Merges rays that land on the same point into one gather. The map's order by system and
        // then point also keeps the output the same from run to run.
        std::map<std::pair<uint32_t, uint32_t>, ProbeGather> gathers;
        for (int32_t k = 0; k < kProbeRays; ++k)
        {
            // Equal steps in z cut the sphere into bands of equal area: from 1 - 1/512 for the
            // first ray down to -(1 - 1/512) for the last.
            const float z = 1.0f - (2.0f * float(k) + 1.0f) / float(kProbeRays);
            const float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
            const float phi = golden * float(k);
            const Vec3 direction{r * std::cos(phi), r * std::sin(phi), z};
            // Up to L1, max(0, n·ω) is 1/4 + n·ω/2. A ray covers 4π/512 of solid angle, and with
            // the 1/π this gives 1/512 for the constant and 2ω/512 for the linear part. Under
            // uniform light of 1 the constants sum to 1 and the linear parts cancel.
            const float weights[4] = {1.0f / kProbeRays, 2.0f * direction.x / kProbeRays,
                                      2.0f * direction.y / kProbeRays, 2.0f * direction.z / kProbeRays};
            RTCRayHit hit;
            // Starts at the probe position itself, with no offset, since a probe has no surface to
            // leave.
            if (!rays.Intersect(ToVec3(position), direction, hit))
            {
                float basis[9];
                EvaluateL2Basis(direction, basis);
                for (int c = 0; c < 4; ++c)
                    for (int b = 0; b < 9; ++b)
                        row.m_SkyTransfer[c][b] += weights[c] * basis[b];
                continue;
            }
            const GeometryOwner& owner = rays.Owner(hit.hit.geomID);
            const uint32_t point = PointOfHit(scene, allPoints, owner, hit.hit);
            // A surface seen from behind sends nothing towards the probe.
            if (point == kNoPoint ||
                Dot(ToVec3(allPoints[owner.m_System].m_Points[point].m_Normal), direction) >= 0.0f)
                continue;
            ProbeGather& gather = gathers[{uint32_t(owner.m_System), point}];
            gather.m_System = uint32_t(owner.m_System);
            gather.m_Point = point;
            for (int c = 0; c < 4; ++c)
                gather.m_Weights[c] += weights[c];
        }
        // As with form factors, all probes share one gather list and each row keeps its start and
        // count.
        row.m_FirstGather = uint32_t(contents.m_Gathers.size());
        row.m_GatherCount = uint32_t(gathers.size());
        for (const auto& entry : gathers)
            contents.m_Gathers.push_back(entry.second);
        contents.m_Rows.push_back(row);
    }
    return MakeProbeSetRecord(contents);
}

// Ties the ray offset to the scene's size, because float precision gets coarser as coordinates
// grow. A diagonal of 100 gives 0.01; one below 0.1 gets the floor of 1e-5.
float SceneOffset(const PrecomputeScene& scene)
{
    Vec3 low{std::numeric_limits<float>::max(), std::numeric_limits<float>::max(),
             std::numeric_limits<float>::max()};
    Vec3 high = low * -1.0f;
    for (const PrecomputeSystemInput& system : scene.m_Systems)
        for (const PrecomputeInstance& instance : system.m_Instances)
            for (size_t v = 0; v + 2 < instance.m_Positions.size(); v += 3)
            {
                low = {std::min(low.x, instance.m_Positions[v]), std::min(low.y, instance.m_Positions[v + 1]),
                       std::min(low.z, instance.m_Positions[v + 2])};
                high = {std::max(high.x, instance.m_Positions[v]),
                        std::max(high.y, instance.m_Positions[v + 1]),
                        std::max(high.z, instance.m_Positions[v + 2])};
            }
    // Without any vertex low and high keep their swapped start values, so high.x is below low.x
    // and a diagonal of 1 is assumed.
    const float diagonal = high.x >= low.x ? Length(high - low) : 1.0f;
    return std::max(1e-5f, diagonal * 1e-4f);
}
} // namespace

// Returns false with error set on the first failure, after freeing what was made. Output order
// follows the scene's systems and probe sets.
bool Precompute(const PrecomputeScene& scene, std::vector<PrecomputedSystem>& systems,
                std::vector<PrecomputedProbeSet>& probeSets, std::string& error)
{
    // Clearing does not free the records the entries point to, so vectors still holding earlier
    // results must go through FreePrecomputed first.
    systems.clear();
    probeSets.clear();
    if (!CheckScene(scene, error))
        return false;
    EmbreeScene rays;
    if (!rays.Build(scene, error))
    {
        if (error.empty())
            error = "Could not build the ray-tracing scene.";
        return false;
    }
    const float offset = SceneOffset(scene);
    // One entry per system, in scene order; ray hits index it by the owner's system number.
    std::vector<SystemPoints> allPoints;
    for (const PrecomputeSystemInput& system : scene.m_Systems)
        allPoints.push_back(MakePoints(system, offset));
    systems.resize(scene.m_Systems.size());
    for (size_t s = 0; s < scene.m_Systems.size(); ++s)
    {
        const PrecomputeSystemInput& system = scene.m_Systems[s];
        // A system without points would have nothing to solve or gather from, so it is reported as
        // an error and not passed on empty.
        if (allPoints[s].m_Points.empty())
        {
            error = "System " + ToHex(system.m_SystemGuid) + " has no texel its triangles cover.";
            FreePrecomputed(systems, probeSets);
            return false;
        }
        SystemContents contents;
        contents.m_SystemGuid = system.m_SystemGuid;
        contents.m_OutputWidth = system.m_OutputWidth;
        contents.m_OutputHeight = system.m_OutputHeight;
        contents.m_Points = allPoints[s].m_Points;
        contents.m_PointTexels = allPoints[s].m_PointCell;
        ComputeRows(rays, int32_t(s), allPoints[s], contents);
        ComputeGathers(system, allPoints[s], contents);
        FillInstances(system, allPoints[s], contents);
        if (!FinishSystem(system, allPoints[s], contents, systems[s], error))
        {
            FreePrecomputed(systems, probeSets);
            return false;
        }
    }
    for (const PrecomputeProbeSetInput& input : scene.m_ProbeSets)
    {
        PrecomputedProbeSet result;
        result.m_Core = ComputeProbeSet(scene, allPoints, rays, input);
        // Added before the null test so that every core made so far is in the list FreePrecomputed
        // walks.
        probeSets.push_back(result);
        if (result.m_Core == nullptr)
        {
            error = "Out of memory making the records of probe set " + ToHex(input.m_ProbeSetGuid) + ".";
            FreePrecomputed(systems, probeSets);
            return false;
        }
    }
    return true;
}

// Releases what Precompute made, both for the caller and on its own failure paths. The lists end
// up empty, so a second call does nothing.
void FreePrecomputed(std::vector<PrecomputedSystem>& systems, std::vector<PrecomputedProbeSet>& probeSets)
{
    for (PrecomputedSystem& system : systems)
    {
        FreeInputWorkspace(system.m_InputWorkspace);
        FreeSystemCore(system.m_Core);
        FreeMaterialData(system.m_MaterialData);
        if (system.m_Directionality != nullptr)
            system.m_Directionality->Release();
    }
    for (PrecomputedProbeSet& probeSet : probeSets)
        FreeProbeSetCore(probeSet.m_Core);
    systems.clear();
    probeSets.clear();
}
} // namespace lkit
