// Reads arbitrary bytes as stored cooked collision-mesh bytes (a convex mesh
// when the first byte is odd, else a triangle mesh) through the kit's readers,
// as a mesh's stored bytes are read; then casts rays at a shape of what was
// made and computes a hull's mass.
#include "Platform/PhysicsKitLinux/CollisionMesh.h"
#include "Platform/PhysicsKitLinux/Cooking.h"
#include "Platform/PhysicsKitLinux/Foundation.h"
#include "Platform/PhysicsKitLinux/Physics.h"
#include "Platform/PhysicsKitLinux/SceneQuery.h"
#include "Tests/Fuzz/FuzzSupport.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace
{
struct HeapAllocator : pkit::AllocatorCallback
{
    void* allocate(size_t size, const char*, const char*, int) override
    {
        return std::aligned_alloc(16, (size + 15) & ~size_t(15));
    }
    void deallocate(void* pointer) override { std::free(pointer); }
};

struct QuietErrors : pkit::ErrorCallback
{
    void reportError(pkit::ErrorCode, const char*, const char*, int) override {}
};

// The input's bytes, as a stream over a stored mesh's bytes reads them.
struct InputBytes : pkit::InputStream
{
    InputBytes(const uint8_t* bytes, uint32_t length) : data(bytes), size(length) {}
    uint32_t read(void* destination, uint32_t count) override
    {
        const uint32_t n = count < size - position ? count : size - position;
        if (n > 0)
            std::memcpy(destination, data + position, n);
        position += n;
        return n;
    }
    const uint8_t* data;
    uint32_t size;
    uint32_t position = 0;
};

HeapAllocator s_Allocator;
QuietErrors s_Errors;
pkit::Physics* s_Physics = nullptr;
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    StartQuietFuzzing();
    pkit::Foundation* foundation = pkit::CreateFoundation(pkit::kKitVersion, s_Allocator, s_Errors);
    s_Physics = pkit::CreatePhysics(pkit::kKitVersion, *foundation, pkit::TolerancesScale{});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > UINT32_MAX)
        return 0;
    InputBytes stream(data + 1, uint32_t(size - 1));
    pkit::Geometry geometry;
    if ((data[0] & 1) != 0)
    {
        pkit::ConvexMesh* mesh = s_Physics->createConvexMesh(stream);
        if (mesh == nullptr)
            return 0;
        float mass;
        pkit::Vec3 inertia, centre;
        mesh->getMassInformation(mass, inertia, centre);
        geometry.type = pkit::kGeometryConvexMesh;
        geometry.convexMesh = mesh;
    }
    else
    {
        pkit::TriangleMesh* mesh = s_Physics->createTriangleMesh(stream);
        if (mesh == nullptr)
            return 0;
        geometry.type = pkit::kGeometryTriangleMesh;
        geometry.triangleMesh = mesh;
    }
    const pkit::Vec3 directions[] = {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}};
    for (const pkit::Vec3& direction : directions)
    {
        pkit::RaycastHit hit;
        const pkit::Vec3 origin{-10 * direction.x, -10 * direction.y + 0.1f, -10 * direction.z + 0.1f};
        pkit::GeometryQuery::raycast(origin, direction, geometry, pkit::Transform{}, 100, 0, 1, &hit);
    }
    if (geometry.convexMesh != nullptr)
        geometry.convexMesh->release();
    else
        geometry.triangleMesh->release();
    return 0;
}
