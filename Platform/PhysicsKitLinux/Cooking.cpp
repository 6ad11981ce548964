/*
 * Cooks point clouds and triangle lists into a byte stream and builds collision meshes from such
 * bytes. The cook functions check the descriptor, work out the final data and only then write a
 * header followed by packed arrays. The create functions read the same layout back in the same
 * order, checking the header, then the counts, then the values, before a mesh is made. Both sides
 * share the limits and helpers below, so a change to the layout has to be made in both.
 */
#include "Platform/PhysicsKitLinux/Cooking.h"

#include "Platform/PhysicsKitLinux/CollisionMesh.h"
#include "Platform/PhysicsKitLinux/Physics.h"

#include <LinearMath/btConvexHullComputer.h>

#include <cmath>
#include <cstring>
#include <utility>

namespace pkit
{
namespace
{
// Bytes are read in pieces of at most this many elements, so a header that
// claims more than the stream holds costs no more memory than the stream.
constexpr uint32_t kReadChunk = 4096;
// The highest index is then 65535, the largest a 16-bit index can hold.
constexpr uint32_t kMaxTriangleVertices = 65536;
// Three indices for each of these make 50331648, which still fits the int sizes of Bullet's
// arrays.
constexpr uint32_t kMaxTriangles = 1u << 24;

// Returns false so that a bool function can report and leave in one statement. The caller passes
// its own line, since __LINE__ in here would name this function.
bool Fail(const char* message, int line)
{
    ReportError(kErrorInvalidParameter, message, __FILE__, line);
    return false;
}

// Sizes are 64-bit but the stream counts in 32 bits, so 0x50000000 bytes go out as 0x40000000 and
// then 0x10000000. A piece taken only in part ends the write with false and no kit error.
bool Write(OutputStream& stream, const void* data, uint64_t size)
{
    const auto* bytes = static_cast<const unsigned char*>(data);
    while (size > 0)
    {
        const uint32_t piece = uint32_t(size > 0x40000000u ? 0x40000000u : size);
        if (stream.write(bytes, piece) != piece)
            return false;
        bytes += piece;
        size -= piece;
    }
    return true;
}

bool ReadExactly(InputStream& stream, void* destination, uint32_t size)
{
    auto* bytes = static_cast<unsigned char*>(destination);
    while (size > 0)
    {
        const uint32_t got = stream.read(bytes, size);
        // A short read just goes round again. A count above size is refused, because subtracting
        // it would wrap size around to a huge value.
        if (got == 0 || got > size)
            return false;
        bytes += got;
        size -= got;
    }
    return true;
}

// Reads count records of T, growing the array piece by piece.
template <typename T> bool ReadArray(InputStream& stream, btAlignedObjectArray<T>& out, uint64_t count)
{
    out.clear();
    uint64_t done = 0;
    while (done < count)
    {
        // 10000 elements are read as 4096, 4096 and 1808. The destination is looked up anew on
        // each pass, since resize may move the array.
        const uint32_t piece = uint32_t(count - done < kReadChunk ? count - done : kReadChunk);
        out.resize(int(done + piece));
        if (!ReadExactly(stream, &out[int(done)], uint32_t(piece * sizeof(T))))
            return false;
        done += piece;
    }
    return true;
}

// The stride is in bytes, and the offset is computed in 64 bits so that index times stride cannot
// wrap.
const float* Point(const BoundedData& points, uint32_t index)
{
    return reinterpret_cast<const float*>(static_cast<const unsigned char*>(points.data) +
                                          uint64_t(index) * points.stride);
}

bool FinitePoints(const BoundedData& points)
{
    for (uint32_t i = 0; i < points.count; ++i)
    {
        const float* p = Point(points, i);
        if (!std::isfinite(p[0]) || !std::isfinite(p[1]) || !std::isfinite(p[2]))
            return false;
    }
    return true;
}

// Checks what both kinds of mesh share. The counts are left to the caller, whose limits depend on
// the kind.
bool ReadHeader(InputStream& stream, GeometryType kind, CookedMeshHeader& header)
{
    if (!ReadExactly(stream, &header, sizeof(header)))
        return Fail("cooked mesh: the bytes end inside the header", __LINE__);
    if (std::memcmp(header.magic, kCookedMeshMagic, sizeof(header.magic)) != 0 ||
        header.version != kCookedMeshVersion)
        return Fail("cooked mesh: not the kit's cooked bytes, or a foreign version", __LINE__);
    if (header.kind != kind)
        return Fail("cooked mesh: the bytes hold another kind of mesh", __LINE__);
    return true;
}
} // namespace

Cooking* CreateCooking(uint32_t version, Foundation& /*foundation*/, const CookingParams& params)
{
    if (version != kKitVersion)
        return nullptr;
    return new Cooking(params);
}

bool Cooking::cookConvexMesh(const ConvexMeshDesc& desc, OutputStream& stream) const
{
    if ((desc.flags & kConvexComputeConvex) == 0)
        return Fail("cookConvexMesh: only hulls of points are cooked (kConvexComputeConvex)", __LINE__);
    // Bullet takes count and stride as int, so their product is kept within INT32_MAX: at a stride
    // of 12 that allows 178956970 points. The stride is tested first, which keeps a zero out of
    // the division.
    if (desc.points.data == nullptr || desc.points.count == 0 || desc.points.stride < 3 * sizeof(float) ||
        desc.points.count > uint32_t(INT32_MAX) / desc.points.stride)
        return Fail("cookConvexMesh: no points", __LINE__);
    if (!FinitePoints(desc.points))
        return Fail("cookConvexMesh: a point is not finite", __LINE__);
    // A vertexLimit of 0 or 300 gives 256; one of 32 stays 32.
    const uint32_t limit = desc.vertexLimit == 0 || desc.vertexLimit > kConvexVertexLimit
                               ? kConvexVertexLimit
                               : uint32_t(desc.vertexLimit);
    btConvexHullComputer hull;
    hull.compute(Point(desc.points, 0), int(desc.points.stride), int(desc.points.count), 0.0f, 0.0f);
    if (hull.vertices.size() == 0)
        return Fail("cookConvexMesh: the points have no hull", __LINE__);
    if (uint32_t(hull.vertices.size()) > limit)
    {
        // Keep the hull vertices that lie farthest from those kept so far (the
        // first is the one farthest from the centre); the hull of those keeps
        // at most the limit and spans the shape's extremes.
        btAlignedObjectArray<btVector3> all;
        all.copyFromArray(hull.vertices);
        btVector3 centre(0, 0, 0);
        for (int i = 0; i < all.size(); ++i)
            centre += all[i];
        centre /= btScalar(all.size());
        btAlignedObjectArray<btScalar> distance;
        distance.resize(all.size());
        // Squared distances, enough for comparing. Each entry starts as the distance to the centre
        // and is lowered as vertices are kept.
        for (int i = 0; i < all.size(); ++i)
            distance[i] = (all[i] - centre).length2();
        btAlignedObjectArray<btVector3> kept;
        while (uint32_t(kept.size()) < limit)
        {
            int best = 0;
            for (int i = 1; i < all.size(); ++i)
                if (distance[i] > distance[best])
                    best = i;
            kept.push_back(all[best]);
            // The picked vertex drops to 0, so it is not picked again while another entry is above
            // 0. For points at x = 0, 2 and 10 the centre is 4 and the entries are 16, 4 and 36:
            // 10 is kept, the entries become 16, 4 and 0, and 0 is kept next.
            for (int i = 0; i < all.size(); ++i)
                distance[i] = btMin(distance[i], (all[i] - all[best]).length2());
        }
        // The stride is that of btVector3, which is wider than three floats.
        hull.compute(&kept[0].x(), int(sizeof(btVector3)), kept.size(), 0.0f, 0.0f);
    }
    // Zeroing leaves triangleCount at 0, which createConvexMesh insists on.
    CookedMeshHeader header{};
    std::memcpy(header.magic, kCookedMeshMagic, sizeof(header.magic));
    header.version = kCookedMeshVersion;
    header.kind = uint8_t(kGeometryConvexMesh);
    header.platform = uint8_t(m_Params.targetPlatform);
    header.vertexCount = uint32_t(hull.vertices.size());
    if (!Write(stream, &header, sizeof(header)))
        return false;
    for (int i = 0; i < hull.vertices.size(); ++i)
    {
        const float xyz[3] = {hull.vertices[i].x(), hull.vertices[i].y(), hull.vertices[i].z()};
        if (!Write(stream, xyz, sizeof(xyz)))
            return false;
    }
    return true;
}

bool Cooking::cookTriangleMesh(const TriangleMeshDesc& desc, OutputStream& stream) const
{
    const bool shortIndices = (desc.flags & kMesh16BitIndices) != 0;
    const uint32_t indexSize = shortIndices ? 2 : 4;
    if (desc.points.data == nullptr || desc.points.count == 0 || desc.points.stride < 3 * sizeof(float))
        return Fail("cookTriangleMesh: no points", __LINE__);
    if (desc.points.count > kMaxTriangleVertices)
        return Fail("cookTriangleMesh: more than 65536 points", __LINE__);
    if (desc.triangles.data == nullptr || desc.triangles.count == 0 ||
        desc.triangles.stride < 3 * indexSize || desc.triangles.count > kMaxTriangles)
        return Fail("cookTriangleMesh: no triangles", __LINE__);
    if (!FinitePoints(desc.points))
        return Fail("cookTriangleMesh: a point is not finite", __LINE__);
    btAlignedObjectArray<uint16_t> indices;
    btAlignedObjectArray<uint32_t> remap;
    const auto* base = static_cast<const unsigned char*>(desc.triangles.data);
    for (uint32_t t = 0; t < desc.triangles.count; ++t)
    {
        const unsigned char* record = base + uint64_t(t) * desc.triangles.stride;
        uint32_t v[3];
        for (int k = 0; k < 3; ++k)
        {
            if (shortIndices)
            {
                uint16_t i16;
                // Copied byte by byte because the caller's stride need not align the indices.
                std::memcpy(&i16, record + 2 * k, 2);
                v[k] = i16;
            }
            else
                std::memcpy(&v[k], record + 4 * k, 4);
            // Tested before repeated vertices are dropped, so a bad index fails the cook even in a
            // triangle that would be skipped. It also makes the later cast to 16 bits lossless.
            if (v[k] >= desc.points.count)
                return Fail("cookTriangleMesh: a triangle names a point past the points", __LINE__);
        }
        // Compares indices, not positions: two points at the same place under different indices do
        // not drop a triangle.
        if (v[0] == v[1] || v[1] == v[2] || v[0] == v[2])
            continue;
        // Swapping two corners turns 0, 1, 2 into 0, 2, 1, which reverses the winding and with it
        // the normal.
        if ((desc.flags & kMeshFlipNormals) != 0)
            std::swap(v[1], v[2]);
        for (uint32_t k : v)
            indices.push_back(uint16_t(k));
        // If the second of three triangles is dropped, the remap holds 0 and 2.
        remap.push_back(t);
    }
    // Past this point both arrays have a first element, whose address is taken below.
    if (remap.size() == 0)
        return Fail("cookTriangleMesh: every triangle repeats a vertex", __LINE__);
    CookedMeshHeader header{};
    std::memcpy(header.magic, kCookedMeshMagic, sizeof(header.magic));
    header.version = kCookedMeshVersion;
    header.kind = uint8_t(kGeometryTriangleMesh);
    header.platform = uint8_t(m_Params.targetPlatform);
    // Points that no triangle uses are written too, so the indices need no renumbering.
    header.vertexCount = desc.points.count;
    header.triangleCount = uint32_t(remap.size());
    if (!Write(stream, &header, sizeof(header)))
        return false;
    // Written one at a time to leave out whatever the stride puts between points.
    for (uint32_t i = 0; i < desc.points.count; ++i)
        if (!Write(stream, Point(desc.points, i), 3 * sizeof(float)))
            return false;
    return Write(stream, &indices[0], uint64_t(indices.size()) * sizeof(uint16_t)) &&
           Write(stream, &remap[0], uint64_t(remap.size()) * sizeof(uint32_t));
}

ConvexMesh* Physics::createConvexMesh(InputStream& stream)
{
    CookedMeshHeader header;
    if (!ReadHeader(stream, kGeometryConvexMesh, header))
        return nullptr;
    if (header.vertexCount == 0 || header.vertexCount > kConvexVertexLimit || header.triangleCount != 0)
    {
        Fail("createConvexMesh: the vertex count is out of range", __LINE__);
        return nullptr;
    }
    btAlignedObjectArray<float> xyz;
    if (!ReadArray(stream, xyz, uint64_t(header.vertexCount) * 3))
    {
        Fail("createConvexMesh: the bytes end before the vertices do", __LINE__);
        return nullptr;
    }
    btAlignedObjectArray<btVector3> points;
    for (int i = 0; i < xyz.size(); i += 3)
    {
        if (!std::isfinite(xyz[i]) || !std::isfinite(xyz[i + 1]) || !std::isfinite(xyz[i + 2]))
        {
            Fail("createConvexMesh: a vertex is not finite", __LINE__);
            return nullptr;
        }
        points.push_back(btVector3(xyz[i], xyz[i + 1], xyz[i + 2]));
    }
    // The new mesh starts with one reference, which belongs to the caller.
    return new ConvexMesh(*this, points);
}

TriangleMesh* Physics::createTriangleMesh(InputStream& stream)
{
    CookedMeshHeader header;
    if (!ReadHeader(stream, kGeometryTriangleMesh, header))
        return nullptr;
    // The counts are bounded before any array is read, so the products below stay within int.
    if (header.vertexCount == 0 || header.vertexCount > kMaxTriangleVertices || header.triangleCount == 0 ||
        header.triangleCount > kMaxTriangles)
    {
        Fail("createTriangleMesh: a count is out of range", __LINE__);
        return nullptr;
    }
    btAlignedObjectArray<float> vertices;
    btAlignedObjectArray<uint16_t> indices;
    btAlignedObjectArray<uint32_t> remap;
    if (!ReadArray(stream, vertices, uint64_t(header.vertexCount) * 3) ||
        !ReadArray(stream, indices, uint64_t(header.triangleCount) * 3) ||
        !ReadArray(stream, remap, header.triangleCount))
    {
        Fail("createTriangleMesh: the bytes end before the counts do", __LINE__);
        return nullptr;
    }
    for (int i = 0; i < vertices.size(); ++i)
        if (!std::isfinite(vertices[i]))
        {
            Fail("createTriangleMesh: a vertex is not finite", __LINE__);
            return nullptr;
        }
    // The mesh's indices address its vertices directly, so each must lie below the count before
    // the mesh is built.
    for (int i = 0; i < indices.size(); ++i)
        if (indices[i] >= header.vertexCount)
        {
            Fail("createTriangleMesh: a triangle names a vertex past the vertices", __LINE__);
            return nullptr;
        }
    return new TriangleMesh(*this, vertices, indices, remap);
}
} // namespace pkit
