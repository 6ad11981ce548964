// Collision meshes and cloth of the physics kit against Bullet (or a plain
// loop) doing the same work: cooking and reading back a 10,000-triangle mesh
// (triangles, and the hull of its points) against building the same Bullet
// shapes; a ray against a triangle-mesh collider against rayTest on the same
// Bullet shape; one cloth step of a 32 × 32 grid against a loop doing the same
// constraint projections and sphere tests.
#include "Platform/PhysicsKitLinux/Cloth.h"
#include "Platform/PhysicsKitLinux/CollisionMesh.h"
#include "Platform/PhysicsKitLinux/Cooking.h"
#include "Platform/PhysicsKitLinux/Foundation.h"
#include "Platform/PhysicsKitLinux/Material.h"
#include "Platform/PhysicsKitLinux/Physics.h"
#include "Platform/PhysicsKitLinux/RigidActor.h"
#include "Platform/PhysicsKitLinux/Scene.h"
#include "Platform/PhysicsKitLinux/SceneQuery.h"
#include "Platform/PhysicsKitLinux/Shape.h"
#include "Platform/PhysicsKitLinux/Tasks.h"

#include <BulletCollision/CollisionShapes/btConvexHullShape.h>
#include <LinearMath/btConvexHullComputer.h>
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace
{
// Backs every kit allocation with the C heap; aligned_alloc memory may go to free, so both methods
// must stay on the same heap.
struct HeapAllocator : pkit::AllocatorCallback
{
    void* allocate(size_t size, const char*, const char*, int) override
    {
        // aligned_alloc wants a size that is a multiple of the alignment, so the size is rounded
        // up to the next 16: 20 becomes 35 and, with the low four bits cleared, 32.
        return std::aligned_alloc(16, (size + 15) & ~size_t(15));
    }
    void deallocate(void* pointer) override { std::free(pointer); }
};

struct QuietErrors : pkit::ErrorCallback
{
    void reportError(pkit::ErrorCode, const char*, const char*, int) override {}
};

// Runs each task on the thread that submits it, so the work is finished when submitTask returns
// and no worker threads enter the timings.
struct InlineDispatcher : pkit::CpuDispatcher
{
    void submitTask(pkit::BaseTask& task) override
    {
        // The task is released only after it has run, since it must not be touched once given up.
        task.run();
        task.release();
    }
    uint32_t getWorkerCount() const override { return 0; }
};

// An in-memory stream for both directions. Writes append at the end while reads advance their own
// position, so freshly written bytes can be read from the start without a rewind.
struct Bytes : pkit::OutputStream, pkit::InputStream
{
    std::vector<unsigned char> data;
    size_t position = 0;
    uint32_t write(const void* source, uint32_t count) override
    {
        data.insert(data.end(), static_cast<const unsigned char*>(source),
                    static_cast<const unsigned char*>(source) + count);
        return count;
    }
    uint32_t read(void* destination, uint32_t count) override
    {
        // A read is cut to what is left: asking for 100 bytes with 40 remaining returns 40, then
        // 0. Position therefore never passes data.size(), and the unsigned subtraction cannot
        // wrap.
        const uint32_t n = uint32_t(std::min<size_t>(count, data.size() - position));
        // Skips memcpy for an empty read, where the vector's data pointer may be null.
        if (n > 0)
            std::memcpy(destination, data.data() + position, n);
        position += n;
        return n;
    }
};

// A 101 × 51 grid of rolling height: 10,000 triangles over 5,151 points.
struct Terrain
{
    Terrain()
    {
        // Points are stored row by row with x running fastest, so point (x, z) has index z * 101 +
        // x; the triangle loop below relies on this order.
        for (int z = 0; z < 51; ++z)
            for (int x = 0; x < 101; ++x)
                points.insert(points.end(),
                              {float(x), std::sin(0.3f * float(x)) * std::cos(0.2f * float(z)), float(z)});
        for (int z = 0; z < 50; ++z)
            for (int x = 0; x < 100; ++x)
            {
                // The corners of one cell: x 2, z 1 gives a 103, b 104, c 204, d 205. The largest
                // index is 5,150, so 16 bits are enough.
                const uint16_t a = uint16_t(z * 101 + x), b = uint16_t(a + 1), c = uint16_t(a + 101),
                               d = uint16_t(c + 1);
                // Both triangles wind the same way, with right-handed normals pointing up towards
                // the ray origins.
                indices.insert(indices.end(), {a, c, b, b, c, d});
            }
    }
    std::vector<float> points;
    std::vector<uint16_t> indices;
};

// Owns the kit objects of one benchmark together with the callbacks they use. The callbacks are
// members, so they are destroyed only after the destructor body has released those objects.
struct Kit
{
    Kit()
    {
        // The foundation comes first because physics and cooking are both created from it.
        foundation = pkit::CreateFoundation(pkit::kKitVersion, allocator, errors);
        physics = pkit::CreatePhysics(pkit::kKitVersion, *foundation, pkit::TolerancesScale{});
        cooking = pkit::CreateCooking(pkit::kKitVersion, *foundation, pkit::CookingParams{});
        pkit::SceneDesc desc;
        desc.gravity = pkit::Vec3{0, -9.81f, 0};
        // Gives every pair the same contact flag and the default result, whatever its filter data.
        desc.filterShader = [](uint32_t, pkit::FilterData, uint32_t, pkit::FilterData, uint32_t& flags)
        {
            flags = pkit::kPairSolveContact;
            return uint32_t(pkit::kFilterDefault);
        };
        desc.cpuDispatcher = &dispatcher;
        scene = physics->createScene(desc);
    }
    ~Kit()
    {
        // Releases in the reverse order of creation, so nothing outlives what it was made from.
        scene->release();
        cooking->release();
        physics->release();
        foundation->release();
    }
    HeapAllocator allocator;
    QuietErrors errors;
    InlineDispatcher dispatcher;
    pkit::Foundation* foundation;
    pkit::Physics* physics;
    pkit::Cooking* cooking;
    pkit::Scene* scene;
};

// Cooks the terrain into memory and builds the mesh by reading the same bytes back. The caller
// must release the returned mesh.
pkit::TriangleMesh* CookTerrain(Kit& kit, const Terrain& terrain)
{
    pkit::TriangleMeshDesc desc;
    // The stride of 12 bytes is three floats, and the count is points rather than floats: 15,453 /
    // 3 = 5,151.
    desc.points = pkit::BoundedData{uint32_t(terrain.points.size() / 3), 12, terrain.points.data()};
    // The stride of 6 bytes is three 16-bit indices, which the flag below has to match.
    desc.triangles = pkit::BoundedData{uint32_t(terrain.indices.size() / 3), 6, terrain.indices.data()};
    desc.flags = pkit::kMesh16BitIndices;
    Bytes bytes;
    kit.cooking->cookTriangleMesh(desc, bytes);
    return kit.physics->createTriangleMesh(bytes);
}

void BM_KitCookTriangleMesh(benchmark::State& state)
{
    Kit kit;
    const Terrain terrain;
    for (auto _ : state)
    {
        pkit::TriangleMesh* mesh = CookTerrain(kit, terrain);
        benchmark::DoNotOptimize(mesh);
        // Released inside the timed loop so that meshes do not pile up; the release is therefore
        // part of the measured time.
        mesh->release();
    }
}
BENCHMARK(BM_KitCookTriangleMesh)->Unit(benchmark::kMillisecond);

void BM_BulletBuildTriangleMesh(benchmark::State& state)
{
    const Terrain terrain;
    for (auto _ : state)
    {
        // Bullet keeps these pointers instead of copying the arrays, so the terrain must outlive
        // the shape.
        btIndexedMesh part;
        part.m_numTriangles = int(terrain.indices.size() / 3);
        part.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(terrain.indices.data());
        part.m_triangleIndexStride = 6;
        part.m_numVertices = int(terrain.points.size() / 3);
        part.m_vertexBase = reinterpret_cast<const unsigned char*>(terrain.points.data());
        part.m_vertexStride = 12;
        part.m_indexType = PHY_SHORT;
        btTriangleIndexVertexArray array;
        // The index type is passed again because addIndexedMesh overwrites the part's own and
        // defaults to 32-bit integers.
        array.addIndexedMesh(part, PHY_SHORT);
        // The constructor builds the bounding volume tree, which is the bulk of the timed work;
        // true selects its quantized form.
        btBvhTriangleMeshShape shape(&array, true);
        benchmark::DoNotOptimize(&shape);
    }
}
BENCHMARK(BM_BulletBuildTriangleMesh)->Unit(benchmark::kMillisecond);

void BM_KitCookConvexMesh(benchmark::State& state)
{
    Kit kit;
    const Terrain terrain;
    for (auto _ : state)
    {
        pkit::ConvexMeshDesc desc;
        desc.points = pkit::BoundedData{uint32_t(terrain.points.size() / 3), 12, terrain.points.data()};
        // Only points are supplied, so cooking has to work out the hull itself.
        desc.flags = pkit::kConvexComputeConvex;
        Bytes bytes;
        kit.cooking->cookConvexMesh(desc, bytes);
        pkit::ConvexMesh* mesh = kit.physics->createConvexMesh(bytes);
        benchmark::DoNotOptimize(mesh);
        mesh->release();
    }
}
BENCHMARK(BM_KitCookConvexMesh)->Unit(benchmark::kMillisecond);

void BM_BulletBuildConvexHull(benchmark::State& state)
{
    const Terrain terrain;
    for (auto _ : state)
    {
        btConvexHullComputer hull;
        // The two zeros turn off shrinking, so the hull keeps the full extent of the points.
        hull.compute(terrain.points.data(), 12, int(terrain.points.size() / 3), 0, 0);
        // The computed vertices are btVector3 with a fourth padding component, hence
        // sizeof(btVector3) as the stride and not 12.
        btConvexHullShape shape(&hull.vertices[0].x(), hull.vertices.size(), sizeof(btVector3));
        benchmark::DoNotOptimize(&shape);
    }
}
BENCHMARK(BM_BulletBuildConvexHull)->Unit(benchmark::kMillisecond);

// Rays straight down onto the terrain at spread points.
pkit::Vec3 RayOrigin(int i)
{
    // x stays within 0.25 to 99.25 and z within 0.5 to 49.5, so each ray starts above the grid: i
    // 3 gives 11.25 and 1.5. The offsets add up to less than one, which puts the ray inside a
    // cell's first triangle and off its edges. The pattern repeats after 100 rays.
    return pkit::Vec3{float((i * 37) % 100) + 0.25f, 5.0f, float((i * 17) % 50) + 0.5f};
}

void BM_KitRaycastTriangleMesh(benchmark::State& state)
{
    Kit kit;
    const Terrain terrain;
    pkit::TriangleMesh* mesh = CookTerrain(kit, terrain);
    pkit::Geometry geometry;
    geometry.type = pkit::kGeometryTriangleMesh;
    geometry.triangleMesh = mesh;
    pkit::Material* material = kit.physics->createMaterial(0.5f, 0.5f, 0);
    pkit::Shape* shape =
        kit.physics->createShape(geometry, material, pkit::kShapeSimulation | pkit::kShapeSceneQuery);
    pkit::RigidStatic* actor = kit.physics->createRigidStatic(pkit::Transform{});
    actor->attachShape(*shape);
    kit.scene->addActor(*actor);
    // Gives up the creation reference only; the attached shape still uses the mesh in the rays
    // below.
    mesh->release();
    int i = 0;
    for (auto _ : state)
    {
        // No buffer for touching hits is given, as only the blocking hit is read.
        pkit::RaycastCallback hits(nullptr, 0);
        // A length of 20 reaches from y 5 down to -15, past the terrain's heights of -1 to 1.
        kit.scene->raycast(RayOrigin(i++), pkit::Vec3{0, -1, 0}, 20, hits);
        benchmark::DoNotOptimize(hits.block.distance);
    }
    actor->release();
}
BENCHMARK(BM_KitRaycastTriangleMesh);

void BM_BulletRayTestTriangleMesh(benchmark::State& state)
{
    const Terrain terrain;
    btIndexedMesh part;
    part.m_numTriangles = int(terrain.indices.size() / 3);
    part.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(terrain.indices.data());
    part.m_triangleIndexStride = 6;
    part.m_numVertices = int(terrain.points.size() / 3);
    part.m_vertexBase = reinterpret_cast<const unsigned char*>(terrain.points.data());
    part.m_vertexStride = 12;
    part.m_indexType = PHY_SHORT;
    btTriangleIndexVertexArray array;
    array.addIndexedMesh(part, PHY_SHORT);
    btBvhTriangleMeshShape bvh(&array, true);
    // A scale of one leaves the geometry as it is but sends the ray through Bullet's scaled
    // wrapper.
    btScaledBvhTriangleMeshShape scaled(&bvh, btVector3(1, 1, 1));
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher(&configuration);
    btDbvtBroadphase broadphase;
    btCollisionWorld world(&dispatcher, &broadphase, &configuration);
    btCollisionObject object;
    object.setCollisionShape(&scaled);
    world.addCollisionObject(&object);
    world.updateAabbs();
    int i = 0;
    for (auto _ : state)
    {
        const pkit::Vec3 o = RayOrigin(i++);
        const btVector3 from(o.x, o.y, o.z), to(o.x, o.y - 20, o.z);
        // Keeps the nearest hit as a fraction of the ray: a hit at height 0 gives 5 / 20 = 0.25,
        // and a miss leaves 1.
        btCollisionWorld::ClosestRayResultCallback hit(from, to);
        world.rayTest(from, to, hit);
        benchmark::DoNotOptimize(hit.m_closestHitFraction);
    }
    // The object is declared after the world and so destroyed before it, while the world's
    // destructor still visits the objects it holds; it has to be taken out first.
    world.removeCollisionObject(&object);
}
BENCHMARK(BM_BulletRayTestTriangleMesh);

// A 32 × 32 grid of spacing 0.1 hanging from its top row, a sphere in front.
struct ClothGrid
{
    ClothGrid()
    {
        for (int r = 0; r < 32; ++r)
            for (int c = 0; c < 32; ++c)
                particles.push_back(pkit::ClothParticle{pkit::Vec3{0.1f * float(c), -0.1f * float(r), 0},
                                                        r == 0 ? 0.0f : 1.0f});
        for (int r = 0; r < 31; ++r)
            for (int c = 0; c < 31; ++c)
            {
                // Corners of one cell in the row-by-row particle order: r 1, c 2 gives 34, 35, 66
                // and 67.
                const uint16_t a = uint16_t(r * 32 + c), b = uint16_t(a + 1), d = uint16_t(a + 32),
                               e = uint16_t(d + 1);
                triangles.insert(triangles.end(), {a, d, b, b, d, e});
            }
    }
    std::vector<pkit::ClothParticle> particles;
    std::vector<uint16_t> triangles;
};

// The centre is only 0.1 from the sheet's plane, so the sphere cuts the cloth from the first step
// and the collision code has particles to push out.
const pkit::ClothCollisionSphere kSphere{pkit::Vec3{1.5f, -1.5f, 0.1f}, 0.5f};

void BM_KitClothStep(benchmark::State& state)
{
    Kit kit;
    const ClothGrid grid;
    pkit::ClothMeshDesc desc;
    // The stride of 16 covers position and inverse weight, so the points are read straight from
    // the particle array.
    desc.points = pkit::BoundedData{uint32_t(grid.particles.size()), 16, grid.particles.data()};
    desc.triangles = pkit::BoundedData{uint32_t(grid.triangles.size() / 3), 6, grid.triangles.data()};
    desc.flags = pkit::kMesh16BitIndices;
    pkit::ClothFabric* fabric = pkit::ClothFabricCreate(desc, pkit::Vec3{0, -1, 0}, true);
    pkit::Cloth* cloth = kit.physics->createCloth(pkit::Transform{}, *fabric, grid.particles.data(), 0);
    fabric->release();
    cloth->setCollisionSpheres(&kSphere, 1);
    // Matches the step length below, so that each call amounts to one solver step.
    cloth->setSolverFrequency(60.0f);
    for (auto _ : state)
    {
        cloth->step(1.0f / 60.0f, pkit::Vec3{0, -9.81f, 0});
        benchmark::DoNotOptimize(cloth->getParticles());
    }
    cloth->release();
}
BENCHMARK(BM_KitClothStep);

// The same work as one kit step at 60 Hz: integration, the three edge phases
// (the fabric's own edges), tethers and the sphere, in one plain loop each.
void BM_PlainLoopClothStep(benchmark::State& state)
{
    Kit kit;
    const ClothGrid grid;
    pkit::ClothMeshDesc desc;
    desc.points = pkit::BoundedData{uint32_t(grid.particles.size()), 16, grid.particles.data()};
    desc.triangles = pkit::BoundedData{uint32_t(grid.triangles.size() / 3), 6, grid.triangles.data()};
    desc.flags = pkit::kMesh16BitIndices;
    pkit::ClothFabric* fabric = pkit::ClothFabricCreate(desc, pkit::Vec3{0, -1, 0}, true);
    // A position with its inverse weight in w; zero marks a pinned particle.
    struct P
    {
        float x, y, z, w;
    };
    std::vector<P> x(grid.particles.size()), prev;
    for (size_t i = 0; i < x.size(); ++i)
        x[i] = P{grid.particles[i].pos.x, grid.particles[i].pos.y, grid.particles[i].pos.z,
                 grid.particles[i].invWeight};
    // Equal current and previous positions mean the cloth starts at rest.
    prev = x;
    const float h = 1.0f / 60.0f;
    for (auto _ : state)
    {
        for (size_t i = 0; i < x.size(); ++i)
        {
            if (x[i].w <= 0)
                continue;
            // Verlet integration: the last step's displacement stands in for velocity. It must be
            // taken before prev is overwritten, and corrections made to x further down carry into
            // the next step's motion.
            const P v{x[i].x - prev[i].x, x[i].y - prev[i].y, x[i].z - prev[i].z, 0};
            prev[i] = x[i];
            x[i].x += v.x;
            x[i].y += v.y - 9.81f * h * h;
            x[i].z += v.z;
        }
        for (pkit::ClothPhaseType phase :
             {pkit::kClothPhaseVertical, pkit::kClothPhaseHorizontal, pkit::kClothPhaseBending})
        {
            const auto& edges = fabric->getEdges(phase);
            for (int e = 0; e < edges.size(); ++e)
            {
                P& a = x[edges[e].a];
                P& b = x[edges[e].b];
                const float w = a.w + b.w;
                // Two pinned ends cannot move, and their zero sum would be divided by below.
                if (w <= 0)
                    continue;
                const float dx = b.x - a.x, dy = b.y - a.y, dz = b.z - a.z;
                const float length = std::sqrt(dx * dx + dy * dy + dz * dz);
                if (length <= 0)
                    continue;
                // Shares the error by inverse weight. Length 0.12, rest 0.1 and weights of 1 give
                // k 0.083, so each end moves 0.01; with one end pinned, the other moves the whole
                // 0.02.
                const float k = (length - edges[e].restLength) / (length * w);
                a.x += dx * k * a.w, a.y += dy * k * a.w, a.z += dz * k * a.w;
                b.x -= dx * k * b.w, b.y -= dy * k * b.w, b.z -= dz * k * b.w;
            }
        }
        const auto& anchors = fabric->getTetherAnchors();
        const auto& lengths = fabric->getTetherLengths();
        for (size_t i = 0; i < x.size(); ++i)
        {
            if (x[i].w <= 0)
                continue;
            const P& a = x[anchors[int(i)]];
            const float dx = x[i].x - a.x, dy = x[i].y - a.y, dz = x[i].z - a.z;
            const float length = std::sqrt(dx * dx + dy * dy + dz * dz);
            // A tether only pulls in: a shorter distance is left alone, while 3.3 against a limit
            // of 3 moves the particle back by 0.3.
            if (length > lengths[int(i)])
            {
                const float k = (length - lengths[int(i)]) / length;
                x[i].x -= dx * k, x[i].y -= dy * k, x[i].z -= dz * k;
            }
            const float sx = x[i].x - kSphere.pos.x, sy = x[i].y - kSphere.pos.y, sz = x[i].z - kSphere.pos.z;
            const float d = std::sqrt(sx * sx + sy * sy + sz * sz);
            // Tested after the tether so that the sphere has the last word on the position. The
            // check on d avoids dividing by zero at the centre, where there is no direction to
            // push.
            if (d < kSphere.radius && d > 0)
            {
                // Scales the offset out to the surface: at distance 0.25 from the centre, s is 2
                // and the particle lands at 0.5.
                const float s = kSphere.radius / d;
                x[i].x = kSphere.pos.x + sx * s, x[i].y = kSphere.pos.y + sy * s,
                x[i].z = kSphere.pos.z + sz * s;
            }
        }
        benchmark::DoNotOptimize(x.data());
    }
    fabric->release();
}
BENCHMARK(BM_PlainLoopClothStep);
} // namespace
