// The controls against plain work doing the same engine calls, each pair in the same run: automatic
// navigation among 1,000 enabled selectables against a loop computing the same score over their centres
// (target at most 1.5x); a scroll view's LateUpdate over a content of 1,000 children against transforming
// the content's four corners alone (target at most 1.3x); a press on a button through the event system, its
// selection and the start of its tint, against the raw dispatch of the press to a bare handler (noted only).
#include "Benchmarks/Support/BenchmarkScripting.h"
#include "Benchmarks/Support/BenchmarkUIObjects.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/GUI/Canvas.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/ScriptingObjectAPI.h"
#include "Runtime/Scene/GameObjectUtility.h"
#include "Runtime/Scene/Transform.h"
#include "Scripts/EngineAPI/GUI/Canvas.h"
#include "Scripts/EngineUI/Core/Button.h"
#include "Scripts/EngineUI/Core/EngineUIAssembly.h"
#include "Scripts/EngineUI/Core/ScrollRect.h"
#include "Scripts/EngineUI/EventSystem/EventDispatch.h"
#include "Scripts/EngineUI/EventSystem/EventSystem.h"

#include <benchmark/benchmark.h>

#include <limits>
#include <string>
#include <vector>

namespace
{
using calvex::Ref;
using OrvelEngine::Vector2;
using OrvelEngine::Vector3;
using namespace OrvelEngine::UI;

// Sets the number of candidates that both navigation benchmarks walk in each iteration.
constexpr int kSelectables = 1000;
constexpr int kChildren = 1000;
// The registration entry and every script lookup use this one name; if they differed, the lookups
// would search an assembly that was never registered.
constexpr const char* kAssembly = "SelectableBenchmark.dll";

// Gives the benchmark button a graphic of its own, so a press has something to tint.
class BenchQuad : public Graphic
{
    CALVEX_CLASS(BenchQuad, Graphic) { r.Method(".ctor", &BenchQuad::Ctor); }

public:
    void Ctor()
    {
        // The base constructor runs first, so the setting below is applied to an initialised
        // Graphic.
        Graphic::Ctor();
        set_useLegacyMeshGeneration(false);
    }
};

// Takes the press and does nothing: the dispatch alone.
class BarePress : public OrvelEngine::MonoBehaviour, public IPointerPressedHandler
{
    // The interface is declared to the scripting runtime as well as inherited in C++.
    CALVEX_CLASS(BarePress, OrvelEngine::MonoBehaviour) { r.Implements<IPointerPressedHandler>(); }

public:
    void OnPointerPressed(Ref<PointerEventRecord> record) override { benchmark::DoNotOptimize(record.Get()); }
};

// The engine's UI classes and the two benchmark classes go into one assembly, which is why
// Script() can look up both with the same assembly name and only the namespace changes.
void RegisterBenchAssembly(calvex::AssemblyBuilder& a)
{
    RegisterEngineUIAssembly(a);
    a.Class<BenchQuad>("SelectableBench", "BenchQuad");
    a.Class<BarePress>("SelectableBench", "BarePress");
}

MonoScript* Script(const char* name, const char* nameSpace)
{
    return BenchmarkUI::Script(kAssembly, name, nameSpace);
}

using BenchmarkUI::AddScript;

using BenchmarkUI::UIObject;

// The cast is unchecked, so the object must carry a RectTransform; here it is called only on
// objects made by UIObject.
Ref<OrvelEngine::RectTransform> RectOf(Orvel::GameObject* object)
{
    return Ref<OrvelEngine::RectTransform>(
        static_cast<OrvelEngine::RectTransform*>(GetOrCreateScriptingObject(object->GetTransform())));
}

// One scene serves all the benchmarks in this file, so a change that one of them leaves behind is
// seen by those that run after it.
struct Scene
{
    std::vector<Ref<Selectable>> selectables;
    Ref<ScrollRect> scroll;
    Ref<Button> button;
    Ref<OrvelEngine::GameObject> bare;
    Ref<EventSystem> system;
    Ref<PointerEventRecord> record;
};

// Builds three independent groups under one canvas: the scattered selectables, the scroll view
// with its content, and the button beside the bare handler. The event system comes last, because
// the pointer record is constructed from it.
Scene MakeScene()
{
    Scene scene;
    std::string error;
    Orvel::GameObject* canvasObject = UIObject("Canvas", nullptr);
    static_cast<::UI::Canvas*>(AddComponentByName(*canvasObject, "Canvas", &error))
        ->SetRenderMode(::UI::kScreenSpaceOverlay);
    MonoScript* selectableScript = Script("Selectable", kManagedNamespace);
    for (int i = 0; i < kSelectables; ++i)
    {
        Orvel::GameObject* object = UIObject("Selectable", canvasObject);
        Ref<Selectable> selectable = AddScript<Selectable>(*object, selectableScript);
        Ref<OrvelEngine::RectTransform> rect = RectOf(object);
        rect->set_sizeDelta(Vector2{10.0f, 10.0f});
        // Spreads the centres over x from -150 to 149 and y from -110 to 109 without random
        // numbers, so every run scores the same layout. Object 0 lands at (-150, -110) and object
        // 1 at (-113, -57). The pair repeats only after 3,300 steps, so no two of the 1,000 share
        // a position.
        rect->set_anchoredPosition(Vector2{static_cast<float>((i * 37) % 300) - 150.0f,
                                           static_cast<float>((i * 53) % 220) - 110.0f});
        scene.selectables.push_back(selectable);
    }
    Orvel::GameObject* scrollObject = UIObject("Scroll", canvasObject);
    scene.scroll = AddScript<ScrollRect>(*scrollObject, Script("ScrollRect", kManagedNamespace));
    RectOf(scrollObject)->set_sizeDelta(Vector2{100.0f, 100.0f});
    Orvel::GameObject* content = UIObject("Content", scrollObject);
    Ref<OrvelEngine::RectTransform> contentRect = RectOf(content);
    // 10 units for each child make the content 10,000 high, a hundred times the height of the
    // view. The items below sit at 0, -10, -20 and so on down to -9990.
    contentRect->set_sizeDelta(Vector2{100.0f, 10.0f * kChildren});
    for (int i = 0; i < kChildren; ++i)
        RectOf(UIObject("Item", content))
            ->set_anchoredPosition(Vector2{0.0f, -10.0f * static_cast<float>(i)});
    scene.scroll->set_content(contentRect);
    scene.scroll->set_inertia(false);
    Orvel::GameObject* buttonObject = UIObject("Button", canvasObject);
    // The button gets a renderer and a graphic, while the bare object further down gets only its
    // handler; that extra work is what the two press benchmarks set apart.
    AddComponentByName(*buttonObject, "CanvasRenderer", &error);
    AddScript<BenchQuad>(*buttonObject, Script("BenchQuad", "SelectableBench"));
    scene.button = AddScript<Button>(*buttonObject, Script("Button", kManagedNamespace));
    Orvel::GameObject* bareObject = UIObject("Bare", canvasObject);
    AddScript<BarePress>(*bareObject, Script("BarePress", "SelectableBench"));
    scene.bare = Ref<OrvelEngine::GameObject>(
        static_cast<OrvelEngine::GameObject*>(GetOrCreateScriptingObject(bareObject)));
    // Runs the canvas callbacks once over the finished tree, so that work left over from building
    // it is not charged to the first timed loop.
    OrvelEngine::Canvas::SendWillRenderCanvases();
    Orvel::GameObject* systemObject = UIObject("EventSystem", nullptr);
    scene.system = AddScript<EventSystem>(*systemObject, Script("EventSystem", kManagedNamespace));
    // One record is reused for every press and release, so no allocation of event data enters the
    // timing.
    scene.record = calvex::New<PointerEventRecord>(scene.system);
    scene.record->pressedButton = PointerButton::Left;
    return scene;
}

// The first benchmark to run pays for start-up and building, ahead of its timed loop. Later calls,
// including the library's repeated runs of one function, get the same scene back.
Scene& GetScene()
{
    static bool started = false;
    if (!started)
    {
        // Static, so the entry handed to the runtime by pointer outlives this call.
        static const calvex::AssemblyEntry kEntry{kAssembly, &RegisterBenchAssembly};
        StartScriptingForBenchmarks(&kEntry);
        started = true;
    }
    // Must stay below the start-up block: the static is initialised when control first reaches it,
    // and MakeScene needs the scripting runtime running.
    static Scene scene = MakeScene();
    return scene;
}

void BM_AutomaticNavigation(benchmark::State& state)
{
    Scene& scene = GetScene();
    // One scope covers the whole loop, so opening and closing it is not timed. The other
    // benchmarks here do the same.
    calvex::InvocationScope invocation;
    // Object 0 lies on the left edge of the spread, so a search to the right has most of the
    // others ahead of it as real candidates.
    const Ref<Selectable>& from = scene.selectables[0];
    for (auto _ : state)
        benchmark::DoNotOptimize(from->FindNeighbourRight().Get());
}
BENCHMARK(BM_AutomaticNavigation);

// The same score by hand over the same enabled list: each centre to world, cosine over distance.
void BM_AutomaticNavigationPlainLoop(benchmark::State& state)
{
    Scene& scene = GetScene();
    calvex::InvocationScope invocation;
    const Ref<Selectable>& from = scene.selectables[0];
    const Ref<OrvelEngine::Transform> own = from->get_transform();
    // The search starts from the edge of the rect that faces right, not from its centre. It does
    // not move during the run, so it is worked out once.
    const Vector3 pos = own->TransformPoint(RectEdgePoint(AsRectTransform(own), Vector2{1.0f, 0.0f}));
    const Ref<Selectable::SelectableList>& all = Selectable::get_enabledSelectables();
    for (auto _ : state)
    {
        Selectable* best = nullptr;
        // Lets the first candidate that passes the tests win, whatever its score.
        float maxScore = -std::numeric_limits<float>::infinity();
        for (int32_t i = 0; i < all->Count(); ++i)
        {
            const Ref<Selectable>& candidate = all->At(i);
            // The enabled list holds the starting selectable too, and it must not choose itself.
            if (candidate.Get() == from.Get())
                continue;
            const Ref<OrvelEngine::Transform> t = candidate->get_transform();
            const Vector2 c = AsRectTransform(t)->get_rect().get_center();
            const Vector3 v = Vector3::Subtract(t->TransformPoint(Vector3{c.x, c.y, 0.0f}), pos);
            // Drops whatever is not to the right. It also rules out a zero vector, so the division
            // below has a divisor above zero.
            if (v.x <= 0.0f)
                continue;
            // Cosine is v.x / |v|, and dividing by the distance again gives v.x / |v|², with no
            // square root. At the same distance of 50, (30, 40) scores 30 / 2500 = 0.012 and (50,
            // 0) scores 0.02, so the one straight ahead wins.
            const float score = v.x / Vector3::SqrLengthOf(v);
            // The comparison is strict, so on a tie the earlier entry in the list stays.
            if (score > maxScore)
            {
                maxScore = score;
                best = candidate.Get();
            }
        }
        benchmark::DoNotOptimize(best);
    }
}
BENCHMARK(BM_AutomaticNavigationPlainLoop);

void BM_ScrollViewLateUpdate(benchmark::State& state)
{
    Scene& scene = GetScene();
    calvex::InvocationScope invocation;
    // Nothing scrolls between calls, so this is the cost of a view at rest.
    for (auto _ : state)
        scene.scroll->LateUpdate();
}
BENCHMARK(BM_ScrollViewLateUpdate);

// The part of the frame that cannot go: the content's four corners into the view's space.
void BM_ScrollViewCornersAlone(benchmark::State& state)
{
    Scene& scene = GetScene();
    calvex::InvocationScope invocation;
    // Allocated once and refilled in each iteration, which keeps the allocation out of the time.
    const Ref<calvex::Array<Vector3>> corners = calvex::Array<Vector3>::New(4);
    const Ref<OrvelEngine::RectTransform> view = AsRectTransform(scene.scroll->get_transform());
    for (auto _ : state)
    {
        // Corners and matrix are fetched again in every iteration, because a real frame cannot
        // assume that either stayed put.
        scene.scroll->get_content()->GetWorldCornerPoints(corners);
        const OrvelEngine::Matrix4x4 toView = view->get_worldToLocalMatrix();
        for (int32_t i = 0; i < 4; ++i)
            benchmark::DoNotOptimize(toView.MultiplyPointAffine(corners->Elements()[i]));
    }
}
BENCHMARK(BM_ScrollViewCornersAlone);

void BM_ButtonPress(benchmark::State& state)
{
    Scene& scene = GetScene();
    calvex::InvocationScope invocation;
    const Ref<OrvelEngine::GameObject> target = scene.button->get_gameObject();
    for (auto _ : state)
    {
        EventDispatch::Send<IPointerPressedHandler>(target, scene.record, &EventDispatch::pointerPressed);
        // The release lets the next iteration press a button that is up again; both sends are
        // timed.
        EventDispatch::Send<IPointerReleasedHandler>(target, scene.record, &EventDispatch::pointerReleased);
    }
}
BENCHMARK(BM_ButtonPress);

void BM_ButtonPressRawDispatch(benchmark::State& state)
{
    Scene& scene = GetScene();
    calvex::InvocationScope invocation;
    // The handler keeps no state, so presses can follow one another without a release.
    for (auto _ : state)
        EventDispatch::Send<IPointerPressedHandler>(scene.bare, scene.record, &EventDispatch::pointerPressed);
}
BENCHMARK(BM_ButtonPressRawDispatch);
} // namespace
