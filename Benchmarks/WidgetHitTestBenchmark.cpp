// The widget kit's event camera against the plain engine calls it stands on,
// each pair in the same run, over 200 overlapping widgets with hit colliders
// on one panel under the middle of a 1136 × 640 screen: UICamera.Raycast in
// the UI mode (every hit, hit depths, the panels' clip tests, the sort by
// depth) against Physics.RaycastAll and a plain sort of its hits by the
// widgets' depths, and against a loop testing the point against each
// widget's screen rectangle and keeping the highest depth; and a frame of
// five touches through the camera's pointer pass against the five ray casts
// alone.
#include "Benchmarks/Support/BenchmarkScripting.h"
#include "Benchmarks/Support/BenchmarkWidgetScene.h"
#include "Runtime/BaseClasses/BehaviourManager.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Mono/ScriptingObjectAPI.h"
#include "Scripts/EngineAPI/Physics/Physics.h"
#include "Scripts/WidgetKit/Core/KitTexts.h"
#include "Scripts/WidgetKit/Core/UICamera.h"
#include "Scripts/WidgetKit/Core/UIPanel.h"
#include "Scripts/WidgetKit/Core/UIWidget.h"
#include "Scripts/WidgetKit/Core/WidgetKitAssembly.h"
#include "Scripts/WidgetKit/Core/WidgetTools.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace
{
using calvex::Ref;
using OrvelEngine::Vector3;
using WidgetKit::UICamera;

constexpr int kWidgets = 200;
constexpr int kTouches = 5;
// The camera set up below shows 2 world units over the 640-pixel screen height, so a widget 100
// units wide covers 100 screen pixels.
constexpr float kPixel = 2.0f / 640.0f; // the root's scale: kit pixels are screen pixels

// Edges are in screen pixels with y growing upwards, and a point on an edge counts as inside.
struct ScreenRect
{
    float left, bottom, right, top;
    int32_t depth;
};

struct Scene
{
    Ref<UICamera> eventCamera;
    Ref<OrvelEngine::Camera> camera;
    // Keys are object addresses, so a lookup matches only when a ray hit reports the very collider
    // object stored here.
    std::unordered_map<const calvex::MObject*, int32_t> depthOf; // by collider
    std::vector<ScreenRect> rects;
    std::vector<Ref<UICamera::Touch>> touches;
};

// Declared ahead because the two touch callbacks read the scene, while the definition further down
// binds those callbacks.
Scene& GetScene();

int32_t TouchCount()
{
    return static_cast<int32_t>(GetScene().touches.size());
}

Ref<UICamera::Touch> TouchAt(int32_t index)
{
    return GetScene().touches[static_cast<size_t>(index)];
}

// The clock is static, so time keeps rising by a sixtieth of a second across calls. Late updates
// run after all ordinary updates, on the same frame time.
void RunFrame()
{
    static double s_Now = 0.0;
    s_Now += 1.0 / 60.0;
    GetTimeManager().BeginFrame(s_Now);
    GetBehaviourManager().Update();
    GetLateBehaviourManager().Update();
}

// Builds the scene on the first call and returns the same one afterwards. The guard tests the
// event camera, which is set before the touch callbacks are bound and before a frame runs, so a
// callback that re-enters here during those frames returns at once instead of building a second
// scene.
Scene& GetScene()
{
    static Scene scene;
    if (!scene.eventCamera.IsNull())
        return scene;
    StartWidgetKitForBenchmarks();
    GetManagerTable().SetManager(kInputManagerSlot,
                                 static_cast<InputManager*>(Object::RegisterWithNewInstanceID(
                                     ProduceObject<InputManager>(kMemBaseObject, kCreationModeNormal))));
    InstallScriptComponentsForBenchmarks();

    Orvel::GameObject* root = MakeObject("UI Root", nullptr);
    root->SetLayer(5);
    root->GetTransform()->SetLocalScale(Vector3f(kPixel, kPixel, kPixel));
    Ref<WidgetKit::UIPanel> panel =
        AddKit<WidgetKit::UIPanel>(*root, MakeBenchmarkScript("UIPanel", WidgetKit::kAssemblyFileName));
    Orvel::GameObject* cameraObject = CreateGameObject("Camera", {"Transform", "Camera"});
    cameraObject->SetLayer(5);
    auto* camera = static_cast<Camera*>(cameraObject->FindComponentOfClass(Camera::kClassID));
    // Half the view height is 1 unit, which kPixel relies on. The near plane lies behind the
    // camera, so widgets at the camera's own z are in range, and far minus near gives the plain
    // casts a length of 10 - (-10) = 20.
    camera->SetOrthographic(true);
    camera->SetOrthographicSize(1);
    camera->SetNear(-10.0f);
    camera->SetFar(10.0f);
    // Root, camera and widgets all sit on layer 5. The plain casts pass this mask on, so a widget
    // on another layer would drop out of their hits.
    camera->SetCullingMask(1 << 5);
    scene.camera =
        Ref<OrvelEngine::Camera>(static_cast<OrvelEngine::Camera*>(GetOrCreateScriptingObject(camera)));
    scene.eventCamera =
        AddKit<UICamera>(*cameraObject, MakeBenchmarkScript("UICamera", WidgetKit::kAssemblyFileName));
    MonoScript* widgetScript = MakeBenchmarkScript("UIWidget", WidgetKit::kAssemblyFileName);
    for (int i = 0; i < kWidgets; ++i)
    {
        Orvel::GameObject* object = MakeObject(("Widget " + std::to_string(i)).c_str(), root);
        object->SetLayer(5);
        // Spread a little, all over the middle of the screen.
        const float x = static_cast<float>(i % 10) - 5.0f;
        // x runs from -5 to 4 and y from -10 to 9, far less than the half size of 50, so every
        // widget covers the middle of the screen. Widget 37 gets x = 2 and y = -7.
        const float y = static_cast<float>(i / 10) - 10.0f;
        object->GetTransform()->SetLocalPosition(Vector3f(x, y, 0.0f));
        Ref<WidgetKit::UIWidget> widget = AddKit<WidgetKit::UIWidget>(*object, widgetScript);
        widget->SetSize(100, 100);
        // 37 and 200 share no factor, so each depth from 0 to 199 occurs once, out of creation
        // order: widget 6 gets 222 % 200 = 22. The sort therefore has real work and no ties.
        widget->SetDepth((i * 37) % kWidgets);
        Ref<OrvelEngine::GameObject> managed = widget->get_gameObject();
        WidgetKit::WidgetTools::AddHitCollider(managed);
        // The collider has to be added first, since this looks it up on the object.
        scene.depthOf[managed->GetComponent<OrvelEngine::Collider>().Get()] = widget->depth;
        // The root's origin falls on pixel (568, 320). Widget 37 spans 520 to 620 across and 263
        // to 363 up.
        scene.rects.push_back(ScreenRect{568.0f + x - 50.0f, 320.0f + y - 50.0f, 568.0f + x + 50.0f,
                                         320.0f + y + 50.0f, widget->depth});
    }
    (void)panel;
    UICamera::touchCountQuery = UICamera::TouchCountQuery::Bind<&TouchCount>();
    UICamera::touchQuery = UICamera::TouchQuery::Bind<&TouchAt>();
    for (int i = 0; i < kTouches; ++i)
    {
        Ref<UICamera::Touch> touch = calvex::New<UICamera::Touch>();
        touch->fingerId = i;
        touch->phase = 2;
        // The touches run diagonally from (566, 318) to (570, 322), the third exactly on kMiddle,
        // and all five lie inside every widget's rectangle.
        touch->position =
            OrvelEngine::Vector2{566.0f + static_cast<float>(i), 318.0f + static_cast<float>(i)};
        touch->tapCount = 1;
        scene.touches.push_back(touch);
    }
    // Runs the components' updates before anything is measured.
    RunFrame();
    RunFrame();
    return scene;
}

const Vector3 kMiddle{568.0f, 320.0f, 0.0f};

void EventCameraRaycast(benchmark::State& state)
{
    // The static Raycast takes no scene, but the call is still needed to build the camera and
    // widgets it tests.
    Scene& scene = GetScene();
    calvex::InvocationScope invocation;
    // Checked once outside the timing; after a skip the loop body does not run.
    if (!UICamera::Raycast(kMiddle))
        state.SkipWithError("the ray hit no widget");
    for (auto _ : state)
        benchmark::DoNotOptimize(UICamera::Raycast(kMiddle));
    (void)scene;
    state.SetItemsProcessed(state.iterations() * kWidgets);
}

void RaycastAllAndSort(benchmark::State& state)
{
    Scene& scene = GetScene();
    calvex::InvocationScope invocation;
    const float distance = scene.camera->get_farClipPlane() - scene.camera->get_nearClipPlane();
    const int32_t mask = scene.camera->get_cullingMask();
    std::vector<std::pair<int32_t, uint32_t>> order;
    for (auto _ : state)
    {
        const OrvelEngine::Ray ray = scene.camera->ScreenPointToRay(kMiddle);
        OrvelEngine::Physics::HitArray hits = OrvelEngine::Physics::RaycastAll(ray, distance, mask);
        // Clearing keeps the vector's capacity, so later iterations need not allocate for it
        // again.
        order.clear();
        for (uint32_t i = 0; i < hits->Length(); ++i)
            order.emplace_back(scene.depthOf[(*hits)[i].m_Collider.Get()], i);
        // Highest depth first; the index beside it leads back to the hit.
        std::sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
        benchmark::DoNotOptimize(order.data());
    }
    // Looks at the last iteration's hits: all 200 widgets lie under the point, so fewer means the
    // scene or the mask is wrong.
    if (order.size() < static_cast<size_t>(kWidgets))
        state.SkipWithError("the ray missed widgets");
    state.SetItemsProcessed(state.iterations() * kWidgets);
}

void ScreenRectangleLoop(benchmark::State& state)
{
    Scene& scene = GetScene();
    for (auto _ : state)
    {
        // Starts below the lowest depth, 0, so -1 would mean no hit. Here the result is 199.
        int32_t best = -1;
        for (const ScreenRect& rect : scene.rects)
            if (kMiddle.x >= rect.left && kMiddle.x <= rect.right && kMiddle.y >= rect.bottom &&
                kMiddle.y <= rect.top && rect.depth > best)
                best = rect.depth;
        benchmark::DoNotOptimize(best);
    }
    state.SetItemsProcessed(state.iterations() * kWidgets);
}

// The touches never change between iterations, so each pass handles the same five points. Items
// count touches, not widgets, to compare with FiveRaycasts.
void FiveTouchFrame(benchmark::State& state)
{
    Scene& scene = GetScene();
    calvex::InvocationScope invocation;
    for (auto _ : state)
        scene.eventCamera->ProcessTouches();
    state.SetItemsProcessed(state.iterations() * kTouches);
}

// Casts at the same five positions but neither sorts the hits nor looks up depths.
void FiveRaycasts(benchmark::State& state)
{
    Scene& scene = GetScene();
    calvex::InvocationScope invocation;
    const float distance = scene.camera->get_farClipPlane() - scene.camera->get_nearClipPlane();
    const int32_t mask = scene.camera->get_cullingMask();
    for (auto _ : state)
        for (const Ref<UICamera::Touch>& touch : scene.touches)
        {
            const OrvelEngine::Ray ray =
                scene.camera->ScreenPointToRay(Vector3{touch->position.x, touch->position.y, 0.0f});
            benchmark::DoNotOptimize(OrvelEngine::Physics::RaycastAll(ray, distance, mask));
        }
    state.SetItemsProcessed(state.iterations() * kTouches);
}
} // namespace

// Each benchmark calls GetScene before its timed loop, so whichever runs first pays for the setup
// untimed and any one can run alone.
BENCHMARK(EventCameraRaycast);
BENCHMARK(RaycastAllAndSort);
BENCHMARK(ScreenRectangleLoop);
BENCHMARK(FiveTouchFrame);
BENCHMARK(FiveRaycasts);
