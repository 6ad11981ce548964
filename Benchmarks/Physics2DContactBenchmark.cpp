// The 2D contact path against what it stands for, in the same run: one fixed
// step of IPhysics2D with 500 resting, awake bodies (world step, pose
// write-back, the callback pass with one script receiver of the ground's
// OnCollisionStay2D), whose peer is Box2DAloneBenchmark's b2World::Step of
// the same scene in a program linking only the library (here the engine's
// routines run in the library's place); and ReportCollisions of 1,000
// staying pairs against the same messages sent from a plain loop over the
// pair table.
#include "Benchmarks/Support/BenchmarkEngineClasses.h"
#include "Benchmarks/Support/BenchmarkScripting.h"
#include "Platform/Calvex/Calvex.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/BaseClasses/MessageDescriptor.h"
#include "Runtime/BaseClasses/MessageDispatchTable.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/Core/Callbacks/InitializeAndCleanup.h"
#include "Runtime/GameCode/DelayedCallManager.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Interfaces/ModuleInterfaces.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Physics2D/BoxCollider2D.h"
#include "Runtime/Physics2D/CollisionListener2D.h"
#include "Runtime/Physics2D/Physics2DManager.h"
#include "Runtime/Physics2D/Rigidbody2D.h"
#include "Runtime/Scene/DestroyObject.h"
#include "Runtime/Scene/GameObjectUtility.h"
#include "Runtime/Scene/Transform.h"
#include "Runtime/Startup/IncludedClasses.h"
#include "Scripts/EngineAPI/EngineAPI.h"
#include "Scripts/EngineAPI/Physics/Collision2D.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace
{
class ContactCounter : public OrvelEngine::MonoBehaviour
{
    CALVEX_CLASS(ContactCounter, OrvelEngine::MonoBehaviour)
    {
        r.Field("count", &ContactCounter::count, calvex::FA::Public);
        r.Method("OnCollisionStay2D", &ContactCounter::OnCollisionStay2D);
    }
    void OnCollisionStay2D(calvex::Ref<OrvelEngine::Collision2D> collision) { count += collision ? 1 : 0; }
    int32_t count;
};

void RegisterBenchAssembly(calvex::AssemblyBuilder& a)
{
    a.Class<ContactCounter>("", "ContactCounter");
}

MonoScript* GetCounterScript()
{
    static MonoScript* script = []
    {
        static const calvex::AssemblyEntry bench{"ContactBench.dll", &RegisterBenchAssembly};
        StartScriptingForBenchmarks(&bench, [] { SetIPhysics2D(new Physics2DManager()); });
        return MakeBenchmarkScript("ContactCounter", "ContactBench.dll");
    }();
    return script;
}

Orvel::GameObject* MakeBox(float x, float y, Vector2f size, bool body)
{
    Orvel::GameObject* box = body ? CreateGameObject("Box", {"Transform", "Rigidbody2D", "BoxCollider2D"})
                                  : CreateGameObject("Box", {"Transform", "BoxCollider2D"});
    box->GetTransform()->SetPosition(Vector3f(x, y, 0.0f));
    static_cast<BoxCollider2D*>(box->FindComponentOfClass(BoxCollider2D::kClassID))->SetSize(size);
    if (body)
        static_cast<Rigidbody2D*>(box->FindComponentOfClass(Rigidbody2D::kClassID))->SetSleepingMode(0);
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

// Columns of unit boxes 1.5 apart on an 80-wide ground box, kept awake, settled for 200 steps;
// the ground carries the one script receiver. Box2DAloneBenchmark builds the 25 x 20 scene alike.
void MakeStacks(Scene& scene, int columns, int rows)
{
    MonoScript* counter = GetCounterScript();
    Orvel::GameObject* ground = MakeBox(0.0f, -0.5f, Vector2f(80.0f, 1.0f), false);
    std::string error;
    auto* receiver = static_cast<MonoBehaviour*>(AddComponent(*ground, MonoBehaviour::kClassID, error));
    receiver->SetScript(PPtr<MonoScript>(counter->GetInstanceID()));
    scene.objects.push_back(ground);
    for (int column = 0; column < columns; ++column)
        for (int row = 0; row < rows; ++row)
            scene.objects.push_back(
                MakeBox(float(column) * 1.5f - 30.0f, 0.5f + float(row), Vector2f(1, 1), true));
    for (int i = 0; i < 200; ++i)
        GetPhysics2DManager()->FixedUpdate();
}

void FixedStepOf500RestingBodies(benchmark::State& state)
{
    Scene scene;
    MakeStacks(scene, 25, 20);
    Physics2DManager& engine = *GetPhysics2DManager();
    for (auto _ : state)
        engine.FixedUpdate();
    state.counters["pairs"] = double(Physics2DManager::GetCollisionListener()->GetPairs().GetCount());
}

// 40 columns of 25: 40 pairs on the ground and 960 between neighbours.
void ReportCollisionsOf1000Pairs(benchmark::State& state)
{
    Scene scene;
    MakeStacks(scene, 40, 25);
    CollisionListener2D& listener = *Physics2DManager::GetCollisionListener();
    for (auto _ : state)
        listener.ReportCollisions();
    state.counters["pairs"] = double(listener.GetPairs().GetCount());
}

void SendTo(Orvel::Component* target, const MessageDescriptor& message, MessageData& data)
{
    if (target != nullptr)
        target->SendNativeMessage(message, data);
}

void PlainLoopOfTheSameMessages(benchmark::State& state)
{
    Scene scene;
    MakeStacks(scene, 40, 25);
    CollisionPairTable2D& pairs = Physics2DManager::GetCollisionListener()->GetPairs();
    std::vector<CollisionRecord2D*> records;
    for (uint32_t slot = 0; slot < pairs.GetSlotCount(); ++slot)
        if (pairs.IsOccupied(slot))
            records.push_back(&pairs.RecordAt(slot));
    MessageData data;
    for (auto _ : state)
        for (CollisionRecord2D* record : records)
        {
            data.SetPointer(record, kMessageParameterCollision2D);
            record->flipped = true;
            SendTo(record->rigidbodyA, kCollisionStay2D, data);
            if (record->rigidbodyA == nullptr ||
                record->rigidbodyA->GetGameObject() != record->colliderA->GetGameObject())
                SendTo(record->colliderA, kCollisionStay2D, data);
            record->flipped = false;
            SendTo(record->rigidbodyB, kCollisionStay2D, data);
            if (record->rigidbodyB == nullptr ||
                record->rigidbodyB->GetGameObject() != record->colliderB->GetGameObject())
                SendTo(record->colliderB, kCollisionStay2D, data);
        }
    state.counters["pairs"] = double(records.size());
}
} // namespace

BENCHMARK(FixedStepOf500RestingBodies)->Unit(benchmark::kMicrosecond);
BENCHMARK(ReportCollisionsOf1000Pairs)->Unit(benchmark::kMicrosecond);
BENCHMARK(PlainLoopOfTheSameMessages)->Unit(benchmark::kMicrosecond);
