// The closest-hit ray cast among 100, 1,000 and 10,000 static boxes, and the
// every-hit cast through a row of 1,000, against Bullet's rayTest on the same
// boxes; and the delivery of 1,000 touching pairs' reports against sending
// the same messages from a plain loop.
#include "Benchmarks/Support/BenchmarkEngineClasses.h"
#include "Platform/PhysicsKitLinux/KitTuning.h"
#include "Platform/PhysicsKitLinux/RigidActor.h"
#include "Platform/PhysicsKitLinux/Shape.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/BaseClasses/MessageDispatchTable.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/Core/Callbacks/InitializeAndCleanup.h"
#include "Runtime/Interfaces/IRaycast.h"
#include "Runtime/Interfaces/ModuleInterfaces.h"
#include "Runtime/Physics/BoxCollider.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/PhysicsReports.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Runtime/Scene/DestroyObject.h"
#include "Runtime/Scene/GameObjectUtility.h"
#include "Runtime/Scene/Transform.h"
#include "Runtime/Startup/IncludedClasses.h"

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <limits>
#include <memory>
#include <vector>

namespace
{
// The engine benchmarks fill one process-wide engine with boxes before their timed loop and empty
// it afterwards, while the Bullet ones build a private collision world from the same position
// lists, so both sides meet the same geometry. The two report benchmarks take their colliders from
// TouchingPairs and differ in the path to the message: through PhysicsReports, or straight to each
// collider. An iteration of the closest-hit casts fires kRays rays, and the item count is
// multiplied by it, so the reported rate is per ray.
constexpr int kRays = 64;

// Boxes on a square grid two apart in x and z at y 0.
Vector3f GridPosition(int index, int count)
{
    // Finds the smallest side whose square holds count: 10 for 100, 32 for 1,000 (31 * 31 is only
    // 961), 100 for 10,000. With 1,000 boxes the last row is only partly filled, with 8 of 32.
    int side = 1;
    while (side * side < count)
        ++side;
    return Vector3f(float(index % side) * 2.0f, 0.0f, float(index / side) * 2.0f);
}

// Rays straight down onto grid cells, half of them between boxes.
Ray DownRay(int index, int count)
{
    // 7919 is prime and shares no factor with 100, 1,000 or 10,000, so the 64 rays land on 64
    // different cells, scattered instead of neighbouring. Index 3 of 100 gives 23757 % 100 = 57,
    // the cell at x 14, z 10; being odd, it is shifted to x 15, midway between two boxes.
    const Vector3f cell = GridPosition((index * 7919) % count, count);
    return Ray{Vector3f(cell.x + (index % 2 == 0 ? 0.0f : 1.0f), 10.0f, cell.z), Vector3f(0, -1, 0)};
}

// Owns the engine's start and the boxes of the benchmark now running. The scene is shared, so a
// benchmark that leaves boxes behind would change what the next one measures.
struct EngineBench
{
    EngineBench()
    {
        StartEngineClasses();
        GetManagerTable().SetManager(kPhysicsManagerSlot,
                                     static_cast<GameManager*>(Object::Produce(
                                         PhysicsManager::kClassID, 0, kMemBaseObject, kCreationModeNormal)));
    }
    void Boxes(const std::vector<Vector3f>& positions)
    {
        // The benchmark library may call a benchmark function several times while it settles on an
        // iteration count, so the old boxes go first and positions describes the whole set.
        Clear();
        for (const Vector3f& position : positions)
        {
            Orvel::GameObject* box = CreateGameObject("Box", {"Transform", "BoxCollider"});
            box->GetTransform()->SetLocalPosition(position);
            objects.push_back(box);
        }
    }
    void Clear()
    {
        for (Orvel::GameObject* object : objects)
            DestroyObjectImmediate(object, true);
        // The pointers dangle once their objects are destroyed; dropping them also makes a second
        // Clear harmless.
        objects.clear();
    }
    std::vector<Orvel::GameObject*> objects;
};

EngineBench& SharedEngine()
{
    // Built on the first call and kept until the program exits, so the engine classes start and
    // the physics manager is installed once, whichever benchmark runs first.
    static EngineBench bench;
    return bench;
}

std::vector<Vector3f> Grid(int count)
{
    std::vector<Vector3f> positions;
    for (int i = 0; i < count; ++i)
        positions.push_back(GridPosition(i, count));
    return positions;
}

std::vector<Vector3f> Row(int count)
{
    std::vector<Vector3f> positions;
    for (int i = 0; i < count; ++i)
        positions.push_back(Vector3f(0, 0, 2.0f * float(i)));
    return positions;
}

// The same boxes as Bullet objects in a collision world of their own.
struct BulletBoxes
{
    // The world is given pointers to the dispatcher, broadphase and configuration, which therefore
    // have to be declared before it, to be built earlier and destroyed later.
    explicit BulletBoxes(const std::vector<Vector3f>& positions)
        : dispatcher(&configuration), world(&dispatcher, &broadphase, &configuration)
    {
        // Gives the box the margin the kit computes for the same half extents. Bullet's box keeps
        // its outer size when the margin changes, so the faces stay 0.5 from the centre.
        box.setMargin(pkit::BoxMargin(pkit::Vec3{0.5f, 0.5f, 0.5f}));
        for (const Vector3f& p : positions)
        {
            objects.push_back(std::make_unique<btCollisionObject>());
            // One shape serves all the objects. Shape and transform are set before the object is
            // added, because the world computes its broadphase bounds on adding and a ray test
            // does not refresh them.
            objects.back()->setCollisionShape(&box);
            objects.back()->setWorldTransform(
                btTransform(btQuaternion::getIdentity(), btVector3(p.x, p.y, p.z)));
            world.addCollisionObject(objects.back().get());
        }
    }
    ~BulletBoxes()
    {
        // The world does not own its objects, so they are taken out here, before the vector frees
        // them.
        for (auto& object : objects)
            world.removeCollisionObject(object.get());
    }
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher;
    btDbvtBroadphase broadphase;
    btCollisionWorld world;
    btBoxShape box{btVector3(0.5f, 0.5f, 0.5f)};
    std::vector<std::unique_ptr<btCollisionObject>> objects;
};

void EngineRaycast(benchmark::State& state)
{
    EngineBench& bench = SharedEngine();
    const int count = int(state.range(0));
    bench.Boxes(Grid(count));
    IRaycast& casts = *GetIRaycast();
    int hits = 0;
    for (auto _ : state)
        for (int i = 0; i < kRays; ++i)
        {
            RaycastHit hit;
            hits += casts.Raycast(DownRay(i, count), ~0u, 0, &hit, std::numeric_limits<float>::infinity());
        }
    // Keeps the hit count observable, so the compiler cannot drop the casts as unused work.
    benchmark::DoNotOptimize(hits);
    bench.Clear();
    state.SetItemsProcessed(state.iterations() * kRays);
}

void BulletRaycast(benchmark::State& state)
{
    SharedEngine(); // the same foundation allocates Bullet's blocks in both runs
    const int count = int(state.range(0));
    BulletBoxes boxes(Grid(count));
    int hits = 0;
    for (auto _ : state)
        for (int i = 0; i < kRays; ++i)
        {
            const Ray ray = DownRay(i, count);
            const btVector3 from(ray.origin.x, ray.origin.y, ray.origin.z);
            // The distance the engine's cast clips an infinite ray to: just past the boxes.
            const btVector3 to = from + btVector3(0, -11, 0);
            // A new callback for each ray: it remembers the closest fraction found so far, and a
            // reused one would reject hits farther along than an earlier ray's.
            btCollisionWorld::ClosestRayResultCallback closest(from, to);
            boxes.world.rayTest(from, to, closest);
            hits += closest.hasHit();
        }
    benchmark::DoNotOptimize(hits);
    state.SetItemsProcessed(state.iterations() * kRays);
}

void EngineRaycastAll(benchmark::State& state)
{
    EngineBench& bench = SharedEngine();
    bench.Boxes(Row(1000));
    IRaycast& casts = *GetIRaycast();
    dynamic_array<RaycastHit> hits(kMemTempAlloc);
    for (auto _ : state)
    {
        // Leaves only the current iteration's hits in the array, so the size checked after the
        // loop is that of one cast.
        hits.clear();
        casts.RaycastAll(Ray{Vector3f(0, 0, -5), Vector3f(0, 0, 1)}, ~0u, 0, hits,
                         std::numeric_limits<float>::infinity());
        benchmark::DoNotOptimize(hits.data());
    }
    // A cast that misses boxes would look faster than it is, so the run is reported as an error.
    // Control still reaches Clear, which leaves the shared scene empty.
    if (hits.size() != 1000)
        state.SkipWithError("not every box was hit");
    bench.Clear();
    state.SetItemsProcessed(state.iterations() * 1000);
}

void BulletRaycastAll(benchmark::State& state)
{
    SharedEngine();
    BulletBoxes boxes(Row(1000));
    // The last box is centred at z 1998 and ends at 1998.5, so a ray to 2010 passes through the
    // whole row.
    const btVector3 from(0, 0, -5), to(0, 0, 2010);
    for (auto _ : state)
    {
        // The callback appends every hit to its arrays, so it starts empty in each iteration, and
        // the growth of those arrays is part of the time.
        btCollisionWorld::AllHitsRayResultCallback all(from, to);
        boxes.world.rayTest(from, to, all);
        benchmark::DoNotOptimize(all.m_collisionObjects.size());
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}

// 1,000 pairs of boxes, each pair touching, with the kit's reports of a step.
struct TouchingPairs
{
    // Pair i stands at x 3i with its boxes at y 0 and 1, so unit boxes share the face at y 0.5 and
    // neighbouring pairs stay apart. Colliders keep that order: pair 5 is at x 15 and owns entries
    // 10 and 11, which PlainReports relies on. The pairs are filled in by hand; no simulation step
    // runs.
    TouchingPairs()
    {
        EngineBench& bench = SharedEngine();
        std::vector<Vector3f> positions;
        for (int i = 0; i < 1000; ++i)
        {
            positions.push_back(Vector3f(3.0f * float(i), 0, 0));
            positions.push_back(Vector3f(3.0f * float(i), 1, 0));
        }
        bench.Boxes(positions);
        for (size_t i = 0; i < bench.objects.size(); ++i)
            colliders.push_back(
                static_cast<Collider*>(bench.objects[i]->FindComponentOfClass(BoxCollider::kClassID)));
        for (size_t i = 0; i + 1 < colliders.size(); i += 2)
        {
            pkit::ContactPair pair;
            pair.shapes[0] = colliders[i]->GetShape();
            pair.shapes[1] = colliders[i + 1]->GetShape();
            // A persisting touch can be reported again in every iteration, with no begin or end in
            // between.
            pair.events = pkit::kPairTouchPersists;
            pairs.push_back(pair);
        }
    }
    // The pairs point at shapes of the shared scene's colliders, so they are usable only until
    // this Clear. Two of these objects cannot be alive together, since the second would clear the
    // first one's boxes.
    ~TouchingPairs() { SharedEngine().Clear(); }
    std::vector<Collider*> colliders;
    std::vector<pkit::ContactPair> pairs;
};

void EngineProcessReports(benchmark::State& state)
{
    TouchingPairs touching;
    PhysicsReports& reports = GetPhysicsReports();
    for (auto _ : state)
    {
        for (const pkit::ContactPair& pair : touching.pairs)
        {
            pkit::ContactPairHeader header;
            header.actors[0] = pair.shapes[0]->getActor();
            header.actors[1] = pair.shapes[1]->getActor();
            // Pairs are handed over one at a time, each with its own header; the single
            // ProcessReports after the loop closes the iteration, as for one step.
            reports.onContact(header, &pair, 1);
        }
        reports.ProcessReports();
    }
    state.SetItemsProcessed(state.iterations() * int64_t(touching.pairs.size()));
}

void PlainReports(benchmark::State& state)
{
    TouchingPairs touching;
    for (auto _ : state)
    {
        // Allocating and filling the records is timed along with the sending, so the loop also
        // pays for storing the reports.
        std::vector<CollisionRecord> records(touching.pairs.size());
        for (size_t i = 0; i < records.size(); ++i)
        {
            records[i].events = pkit::kPairTouchPersists;
            records[i].colliders[0] = touching.colliders[2 * i];
            records[i].colliders[1] = touching.colliders[2 * i + 1];
        }
        for (CollisionRecord& record : records)
            for (uint8_t side = 0; side < 2; ++side)
            {
                // Both colliders of a pair receive the same record, and side tells which end is
                // being addressed, so it must be set before the send. An iteration sends 2,000
                // messages but counts 1,000 items, so an item is a pair.
                record.side = side;
                MessageData data;
                data.SetPointer(&record, kMessageParameterCollision);
                record.colliders[side]->SendNativeMessage(kCollisionStay, data);
            }
        benchmark::DoNotOptimize(records.data());
    }
    state.SetItemsProcessed(state.iterations() * int64_t(touching.pairs.size()));
}
} // namespace

// Each Arg is a separate run that reads its box count from state.range(0); the Bullet benchmark
// takes the same three counts, so the results can be compared row by row.
BENCHMARK(EngineRaycast)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BulletRaycast)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(EngineRaycastAll)->Unit(benchmark::kMicrosecond);
BENCHMARK(BulletRaycastAll)->Unit(benchmark::kMicrosecond);
BENCHMARK(EngineProcessReports)->Unit(benchmark::kMicrosecond);
BENCHMARK(PlainReports)->Unit(benchmark::kMicrosecond);
