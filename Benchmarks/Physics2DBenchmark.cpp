// The 2D physics module against Box2D on its own, in the same run: one fixed
// step of IPhysics2D (world step and the poses written back to 500
// transforms) against b2World::Step on the same world, and OverlapPoint over
// 1,000 colliders (depth-sorted) against a plain QueryAABB and TestPoint loop.
#include "Benchmarks/Support/BenchmarkEngineClasses.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/BaseClasses/MessageDispatchTable.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/Core/Callbacks/InitializeAndCleanup.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Interfaces/ModuleInterfaces.h"
#include "Runtime/Physics2D/BoxCollider2D.h"
#include "Runtime/Physics2D/Physics2DManager.h"
#include "Runtime/Physics2D/Rigidbody2D.h"
#include "Runtime/Scene/DestroyObject.h"
#include "Runtime/Scene/GameObjectUtility.h"
#include "Runtime/Scene/Transform.h"
#include "Runtime/Startup/IncludedClasses.h"

#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <limits>
#include <vector>

namespace
{
constexpr int kBodyColumns = 25, kBodyRows = 20;         // 500 bodies
constexpr int kColliderColumns = 40, kColliderRows = 25; // 1,000 colliders
constexpr int kQueryPoints = 1024;
constexpr float kInfinity = std::numeric_limits<float>::infinity();

Physics2DManager& GetEngine()
{
    static Physics2DManager* manager = []
    {
        StartEngineClasses([] { SetIPhysics2D(new Physics2DManager()); });
        auto* time = static_cast<TimeManager*>(
            Object::Produce(TimeManager::kClassID, 0, kMemBaseObject, kCreationModeNormal));
        time->Reset();
        GetManagerTable().SetManager(kTimeManagerSlot, time);
        return GetPhysics2DManager();
    }();
    return *manager;
}

Orvel::GameObject* MakeBox(float x, float y, Vector2f size, bool body)
{
    Orvel::GameObject* box = body ? CreateGameObject("Box", {"Transform", "Rigidbody2D", "BoxCollider2D"})
                                  : CreateGameObject("Box", {"Transform", "BoxCollider2D"});
    box->GetTransform()->SetPosition(Vector3f(x, y, 0.0f));
    static_cast<BoxCollider2D*>(box->FindComponentOfClass(BoxCollider2D::kClassID))->SetSize(size);
    return box;
}

// The game objects of one benchmark, destroyed with it so the next starts from an empty world.
struct Scene
{
    std::vector<Orvel::GameObject*> objects;
    ~Scene()
    {
        for (Orvel::GameObject* object : objects)
            DestroyObjectImmediate(object, true);
    }
};

// 25 columns of 20 unit boxes on a ground box, kept awake and settled for 200 steps: every step
// solves their contacts.
void MakeStacks(Scene& scene)
{
    scene.objects.push_back(MakeBox(0.0f, -0.5f, Vector2f(80.0f, 1.0f), false));
    for (int column = 0; column < kBodyColumns; ++column)
        for (int row = 0; row < kBodyRows; ++row)
        {
            Orvel::GameObject* box =
                MakeBox(float(column) * 1.5f - 18.0f, 0.5f + float(row), Vector2f(1, 1), true);
            static_cast<Rigidbody2D*>(box->FindComponentOfClass(Rigidbody2D::kClassID))->SetSleepingMode(0);
            scene.objects.push_back(box);
        }
    for (int i = 0; i < 200; ++i)
        GetEngine().FixedUpdate();
}

void FixedStepOf500Bodies(benchmark::State& state)
{
    Physics2DManager& engine = GetEngine();
    Scene scene;
    MakeStacks(scene);
    for (auto _ : state)
        engine.FixedUpdate();
}

void Box2DStepOfTheSameWorld(benchmark::State& state)
{
    GetEngine();
    Scene scene;
    MakeStacks(scene);
    b2World& world = *Physics2DManager::GetWorld();
    for (auto _ : state)
        world.Step(0.02f, 8, 3);
}

// 1,000 static unit boxes 1.5 apart, and points over the grid: about half inside a box.
std::vector<Vector2f> MakeColliderGrid(Scene& scene)
{
    for (int column = 0; column < kColliderColumns; ++column)
        for (int row = 0; row < kColliderRows; ++row)
            scene.objects.push_back(MakeBox(float(column) * 1.5f, float(row) * 1.5f, Vector2f(1, 1), false));
    std::vector<Vector2f> points;
    for (int i = 0; i < kQueryPoints; ++i)
        points.emplace_back(float((i * 37) % 600) * 0.1f, float((i * 53) % 375) * 0.1f);
    return points;
}

void OverlapPointOver1000Colliders(benchmark::State& state)
{
    Physics2DManager& engine = GetEngine();
    Scene scene;
    const std::vector<Vector2f> points = MakeColliderGrid(scene);
    int64_t hits = 0;
    for (auto _ : state)
        for (const Vector2f& point : points)
            hits += engine.OverlapPoint(point, -1, -kInfinity, kInfinity) != nullptr ? 1 : 0;
    benchmark::DoNotOptimize(hits);
    state.counters["ns_per_query"] = benchmark::Counter(
        double(state.iterations()) * kQueryPoints, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// A fixture whose shape holds the point; like the engine's query it visits every candidate, since
// the nearest in depth may come last.
class PointQuery : public b2QueryCallback
{
public:
    explicit PointQuery(b2Vec2 point) : m_Point(point) {}
    bool ReportFixture(b2Fixture* fixture) override
    {
        if (found == nullptr && fixture->TestPoint(m_Point))
            found = fixture;
        return true;
    }
    b2Fixture* found = nullptr;

private:
    b2Vec2 m_Point;
};

void QueryAABBAndTestPointOver1000Colliders(benchmark::State& state)
{
    GetEngine();
    Scene scene;
    const std::vector<Vector2f> points = MakeColliderGrid(scene);
    b2World& world = *Physics2DManager::GetWorld();
    int64_t hits = 0;
    for (auto _ : state)
        for (const Vector2f& point : points)
        {
            PointQuery query(b2Vec2(point.x, point.y));
            b2AABB box;
            box.lowerBound = box.upperBound = b2Vec2(point.x, point.y);
            world.QueryAABB(&query, box);
            hits += query.found != nullptr ? 1 : 0;
        }
    benchmark::DoNotOptimize(hits);
    state.counters["ns_per_query"] = benchmark::Counter(
        double(state.iterations()) * kQueryPoints, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
} // namespace

BENCHMARK(FixedStepOf500Bodies)->Unit(benchmark::kMicrosecond);
BENCHMARK(Box2DStepOfTheSameWorld)->Unit(benchmark::kMicrosecond);
BENCHMARK(OverlapPointOver1000Colliders)->Unit(benchmark::kMicrosecond);
BENCHMARK(QueryAABBAndTestPointOver1000Colliders)->Unit(benchmark::kMicrosecond);
