// What a touch game's scripts pay per frame against the same engine work done
// natively in the same run: a frame of 10,000 engine API calls (a transform's
// position read and written, GetComponent<Camera>, Time.deltaTime,
// Input.GetKey, Camera.WorldToScreenPoint and vector math), and the engine's
// pointer dispatch (SendMouseEvents.DoSendMouseEvents) over four cameras, one
// with a GUI layer, against the same hit tests called natively.
#include "Benchmarks/Support/BenchmarkScripting.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Extras/GUIElement.h"
#include "Runtime/Camera/Extras/GUILayer.h"
#include "Runtime/Camera/Extras/GUITexture.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Interfaces/IRaycast.h"
#include "Runtime/Interfaces/ModuleInterfaces.h"
#include "Runtime/Mono/ScriptingObjectAPI.h"
#include "Runtime/Player/PlayerPlatformHooks.h"
#include "Runtime/Player/ScreenManager.h"
#include "Runtime/Scene/GameObjectUtility.h"
#include "Runtime/Scene/Transform.h"
#include "Scripts/EngineAPI/Core/Time.h"
#include "Scripts/EngineAPI/Input/Input.h"
#include "Scripts/EngineAPI/Input/SendMouseEvents.h"
#include "Scripts/EngineAPI/Rendering/Camera.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{
// A screen of fixed size without a window. Requests for another resolution report success but
// leave 1136 by 640 in place, and the mouse position and the button in GetWorld rely on that size.
class BenchmarkScreen : public ScreenManager
{
public:
    bool SetResolutionImmediate(int32_t, int32_t, bool, int32_t) override { return true; }
    int32_t GetWidth() const override { return 1136; }
    int32_t GetHeight() const override { return 640; }
    void ApplyCursorLock(bool) override {}
    int32_t GetCursorLockState() const override { return 0; }
    void ApplyCursorVisible(bool) override {}
};

// A physics module whose every ray meets the one collider of `target`.
class OneColliderRaycast : public IRaycast
{
public:
    // Ignores the ray and the distance; only the lowest bit of the mask decides. A mask of 5 hits,
    // a mask of 4 misses. On a hit only the collider is filled in, the other fields of hit stay as
    // they were.
    bool Raycast(const Ray&, uint32_t layerMask, int32_t, RaycastHit* hit, float) override
    {
        if ((layerMask & 1u) == 0)
            return false;
        hit->collider = target;
        return true;
    }
    Orvel::GameObject* GetHitGameObject(const RaycastHit& hit) override
    {
        // The cast is valid because Raycast stored a game object in the collider field; a hit from
        // another source must not be passed here.
        return static_cast<Orvel::GameObject*>(hit.collider);
    }
    Orvel::GameObject* target = nullptr;
};

// Keeps plain pointers to the engine's objects and owns only the ray caster. That one is handed
// out by address, so the world has to outlive its use, which the static in GetWorld ensures.
struct World
{
    Transform* transform = nullptr;
    OrvelEngine::Transform* transformWrapper = nullptr;
    Camera* camera = nullptr;
    OrvelEngine::Camera* cameraWrapper = nullptr;
    std::vector<Camera*> cameras;
    GUILayer* layer = nullptr;
    InputManager* input = nullptr;
    OneColliderRaycast raycast;
};

// Builds the scene once. The transform doubles as the mark of a finished setup, which is why it is
// assigned after everything else has been made.
World& GetWorld()
{
    static World world;
    if (world.transform != nullptr)
        return world;
    static PlayerPlatformHooks hooks;
    // The hook has to be in place before CreateScreenManager, so that the manager it makes is the
    // fixed-size screen. The hooks are static because only their address is passed on.
    hooks.makeScreenManager = []() -> ScreenManager* { return new BenchmarkScreen(); };
    SetPlayerPlatformHooks(&hooks);
    StartScriptingForBenchmarks();
    CreateScreenManager();
    world.input = static_cast<InputManager*>(
        Object::RegisterWithNewInstanceID(ProduceObject<InputManager>(kMemBaseObject, kCreationModeNormal)));
    // Puts the manager into its slot, where the native frame finds it through GetInputManager; the
    // world keeps a typed pointer for the hit tests.
    GetManagerTable().SetManager(kInputManagerSlot, world.input);
    // The centre of the screen: 1136 / 2 = 568 and 640 / 2 = 320.
    world.input->SetMousePosition(Vector2f(568.0f, 320.0f));

    std::string error;
    for (int i = 0; i < 4; ++i)
    {
        Orvel::GameObject* eye = CreateGameObjectWithTransform(("Eye" + std::to_string(i)).c_str());
        auto* camera = static_cast<Camera*>(AddComponentByName(*eye, "Camera", &error));
        // Depths run from 0 to 3, which gives the four cameras a definite order.
        camera->SetDepth(float(i));
        camera->SetClearFlags(3); // depth only: every camera's hits count
        world.cameras.push_back(camera);
        // Only the first camera gets a GUI layer, so the other three take the path where none is
        // found.
        if (i == 0)
            world.layer = static_cast<GUILayer*>(AddComponentByName(*eye, "GUILayer", &error));
    }
    world.camera = world.cameras[0];
    world.cameraWrapper = static_cast<OrvelEngine::Camera*>(GetOrCreateScriptingObject(world.camera));
    Orvel::GameObject* button = CreateGameObjectWithTransform("Button");
    auto* texture = static_cast<GUITexture*>(AddComponentByName(*button, "GUITexture", &error));
    // Half the screen each way with no scaled size, so the inset alone gives the button its
    // extent: 100 by 100 pixels around (568, 320), from 518 to 618 across and from 270 to 370 up.
    // The mouse lies in its middle.
    button->GetTransform()->SetPosition(Vector3f(0.5f, 0.5f, 0.0f));
    button->GetTransform()->SetLocalScale(Vector3f(0.0f, 0.0f, 1.0f));
    texture->SetPixelInset(Rectf{-50.0f, -50.0f, 100.0f, 100.0f});
    // Applies the queued registration of the texture, so that the first hit test already finds it.
    GUIElementRegistry::ApplyPendingChanges();
    world.raycast.target = CreateGameObjectWithTransform("Collider");
    SetIRaycast(&world.raycast);

    // The transform belongs to the first camera's own object, so the component lookup in each
    // round finds a camera there.
    world.transform = world.camera->GetGameObject()->GetTransform();
    world.transformWrapper =
        static_cast<OrvelEngine::Transform*>(GetOrCreateScriptingObject(world.transform));
    return world;
}

constexpr int kRounds = 1000; // of 10 calls each

// The ten calls of a round, through the engine API.
void ScriptFrameOfEngineAPICalls(benchmark::State& state)
{
    World& world = GetWorld();
    calvex::InvocationScope invocation;
    OrvelEngine::Transform* transform = world.transformWrapper;
    OrvelEngine::Camera* camera = world.cameraWrapper;
    using OrvelEngine::Vector3;
    for (auto _ : state)
    {
        float sum = 0.0f;
        for (int round = 0; round < kRounds; ++round)
        {
            // The numbers count the API calls behind the item total. The results feed one another:
            // the moved position goes back to the transform, and the camera found by the lookup
            // does the projection.
            Vector3 position = transform->get_position();                                 // 1
            const float dt = OrvelEngine::Time::get_deltaTime();                          // 2
            position = Vector3::Add(position, Vector3::Multiply(Vector3::One(), dt));     // 3, 4, 5
            transform->set_position(position);                                            // 6
            const auto found = transform->GetComponent<OrvelEngine::Camera>();            // 7
            sum += OrvelEngine::Input::GetKey(32) ? 1.0f : 0.0f;                          // 8
            const Vector3 screen = found->WorldToScreenPoint(Vector3{0.0f, 0.0f, 10.0f}); // 9
            sum += Vector3::Dot(screen, position);                                        // 10
        }
        // The sum depends on the key, the projection and the position, so using it here keeps the
        // compiler from dropping that work.
        benchmark::DoNotOptimize(sum);
        // Undoes the drift of the frame. With a delta time of 0.02 the 1,000 rounds would move the
        // camera 20 units along each axis, and the next frame would start from there.
        transform->set_position(Vector3{0.0f, 0.0f, 0.0f});
    }
    state.SetItemsProcessed(state.iterations() * kRounds * 10);
    benchmark::DoNotOptimize(camera);
}
BENCHMARK(ScriptFrameOfEngineAPICalls)->Unit(benchmark::kMicrosecond);

// The same work on the native objects.
void ScriptFrameNative(benchmark::State& state)
{
    World& world = GetWorld();
    Transform* transform = world.transform;
    for (auto _ : state)
    {
        float sum = 0.0f;
        for (int round = 0; round < kRounds; ++round)
        {
            Vector3f position = transform->GetPosition();
            const float dt = GetTimeManager().GetDeltaTime();
            // The three vector calls of the script round become plain operators here, yet the item
            // count stays at ten per round, so that the two rates cover the same work.
            position = position + Vector3f(1.0f, 1.0f, 1.0f) * dt;
            transform->SetPosition(position);
            auto* found =
                static_cast<Camera*>(transform->GetGameObject()->FindComponentOfClass(Camera::kClassID));
            sum += GetInputManager().GetKey(32) ? 1.0f : 0.0f;
            Vector3f screen;
            found->WorldToScreenPoint(Vector3f(0.0f, 0.0f, 10.0f), screen);
            sum += Dot(screen, position);
        }
        benchmark::DoNotOptimize(sum);
        transform->SetPosition(Vector3f(0.0f, 0.0f, 0.0f));
    }
    state.SetItemsProcessed(state.iterations() * kRounds * 10);
}
BENCHMARK(ScriptFrameNative)->Unit(benchmark::kMicrosecond);

// One dispatch: the four cameras' GUI, 3D and 2D tests and the over messages.
void DoSendMouseEventsFourCameras(benchmark::State& state)
{
    // Called for its setup alone; the dispatch finds the cameras, the input and the ray caster
    // through the engine.
    GetWorld();
    calvex::InvocationScope invocation;
    for (auto _ : state)
        OrvelEngine::SendMouseEvents::DoSendMouseEvents(1);
}
BENCHMARK(DoSendMouseEventsFourCameras);

// The same hit tests on the native cameras, GUI layer and ray-cast interface.
void NativeHitTestsFourCameras(benchmark::State& state)
{
    World& world = GetWorld();
    const Vector2f mouse = world.input->GetMousePosition();
    for (auto _ : state)
    {
        // One slot each for the GUI, 3D and 2D results. Cameras are visited in turn, and a later
        // result overwrites an earlier one in the same slot.
        const void* hits[3] = {};
        for (Camera* camera : GetRenderManager()->GetCameraSlots())
        {
            // Slots can be empty, and a camera that draws into a texture has no place under the
            // screen's mouse.
            if (camera == nullptr || camera->GetTargetTexture() != nullptr)
                continue;
            const Rectf rect = camera->GetScreenViewportRect();
            // The left and lower edges belong to the rectangle, the right and upper ones do not:
            // with a full-screen rectangle x = 0 is inside and x = 1136 is outside.
            if (!(mouse.x >= rect.x && mouse.x < rect.x + rect.width && mouse.y >= rect.y &&
                  mouse.y < rect.y + rect.height))
                continue;
            if (auto* layer =
                    static_cast<GUILayer*>(camera->GetGameObject()->FindComponentOfClass(GUILayer::kClassID)))
                hits[0] = layer->HitTest(mouse);
            Vector3f origin;
            Vector3f direction;
            camera->ScreenPointToRay(mouse.x, mouse.y, origin, direction);
            // Stretches the depth range along a slanted ray. With near 1 and far 101 a direction z
            // of 1 gives 100, and a z of 0.5 gives 200. The absolute value keeps the length
            // positive for rays towards negative z.
            const float distance = std::fabs((camera->GetFar() - camera->GetNear()) / direction.z);
            // A layer has to be in both masks, and bit 2 is always removed. Two full masks give
            // 0xFFFFFFFB, whose lowest bit is still set, so the test ray caster reports a hit.
            const uint32_t mask = camera->GetCullingMask() & camera->GetEventMask() & ~4u;
            RaycastHit hit;
            if (GetIRaycast()->Raycast(Ray{origin, direction}, mask, 0, &hit, distance))
                hits[1] = GetIRaycast()->GetHitGameObject(hit);
            if (IPhysics2D* physics = GetIPhysics2D())
                hits[2] = physics;
        }
        benchmark::DoNotOptimize(hits);
    }
}
BENCHMARK(NativeHitTestsFourCameras);
} // namespace
