#pragma once

#include "Platform/PhysicsKitLinux/Foundation.h"
#include "Platform/PhysicsKitLinux/KitTypes.h"

#include <cstdint>

// Cooking: turns points and triangles into the kit's cooked bytes, which
// `Physics::createConvexMesh`/`createTriangleMesh` read back. The bytes are
// our own: a header (magic, version, kind, target platform, counts) and the
// data; a reader refuses anything whose counts or indices the bytes do not
// bear out. The target platform is stored and changes nothing.
namespace pkit
{
class OutputStream
{
public:
    virtual ~OutputStream() = default;
    // Appends count bytes; returns how many were taken.
    virtual uint32_t write(const void* source, uint32_t count) = 0;
};

class InputStream
{
public:
    virtual ~InputStream() = default;
    // Copies at most count bytes; returns how many, 0 at the end.
    virtual uint32_t read(void* destination, uint32_t count) = 0;
};

struct BoundedData
{
    uint32_t count = 0;
    uint32_t stride = 0;
    const void* data = nullptr;
};

enum ConvexFlag : uint32_t
{
    // The only way the kit makes a convex mesh: the hull of the points.
    kConvexComputeConvex = 4,
};

enum MeshFlag : uint32_t
{
    kMeshFlipNormals = 1,
    kMesh16BitIndices = 2,
};

enum CookingPlatform : uint32_t
{
    kPlatformPC = 0,
    kPlatformXenon = 1,
    kPlatformPlaystation3 = 2,
    kPlatformARM = 3,
};

// Points are three floats each; the hull keeps at most vertexLimit of them.
struct ConvexMeshDesc
{
    BoundedData points;
    uint32_t flags = 0;
    uint16_t vertexLimit = 256;
};

// Triangles are three 16-bit indices with kMesh16BitIndices, else three 32-bit.
struct TriangleMeshDesc
{
    BoundedData points;
    BoundedData triangles;
    uint32_t flags = 0;
    float convexEdgeThreshold = 0.001f;
};

struct CookingParams
{
    uint32_t targetPlatform = kPlatformPC;
};

// The cooked bytes start with this header, in host order.
struct CookedMeshHeader
{
    char magic[4];
    uint16_t version;
    uint8_t kind; // kGeometryConvexMesh or kGeometryTriangleMesh
    uint8_t platform;
    uint32_t vertexCount;
    uint32_t triangleCount;
};
static_assert(sizeof(CookedMeshHeader) == 16, "cooked bytes rely on this layout");

constexpr char kCookedMeshMagic[4] = {'P', 'K', 'C', 'M'};
constexpr uint16_t kCookedMeshVersion = 1;

class Cooking : public KitAllocated
{
public:
    const CookingParams& getParams() const { return m_Params; }
    void setParams(const CookingParams& params) { m_Params = params; }
    // False (with a kit error) for a descriptor it cannot cook: no points, a
    // point that is not finite, no hull, or without kConvexComputeConvex.
    bool cookConvexMesh(const ConvexMeshDesc& desc, OutputStream& stream) const;
    // Drops triangles that repeat a vertex (the remap keeps the source index of
    // the others); false for no points, more than 65536 of them, an index past
    // the points, or no triangle left.
    bool cookTriangleMesh(const TriangleMeshDesc& desc, OutputStream& stream) const;
    void release() { delete this; }

private:
    friend Cooking* CreateCooking(uint32_t, Foundation&, const CookingParams&);
    explicit Cooking(const CookingParams& params) : m_Params(params) {}
    CookingParams m_Params;
};

// Null for a foreign version.
Cooking* CreateCooking(uint32_t version, Foundation& foundation, const CookingParams& params);
} // namespace pkit
