// The engine UI module's event work against plain loops doing the same engine calls, each pair in the same
// run: the graphic raycaster over 1,000 registered graphics, half of them under the point, each 10 levels
// below its canvas (the raycast filters are asked on every level), against a loop over the same rect
// transforms testing the point, asking the same filters and sorting by depth; the event system ordering
// 1,000 entries of three raycasters against std::sort of the same keys in a plain struct; and a standalone
// module's frame with one touch held over those graphics (hover and press on the first frame, then hover)
// against the raycast alone.
#include "Benchmarks/Support/BenchmarkScripting.h"
#include "Benchmarks/Support/BenchmarkUIObjects.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/GUI/Canvas.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/ScriptingObjectAPI.h"
#include "Runtime/Platform/iOS/TouchTracker.h"
#include "Runtime/Player/PlayerPlatformHooks.h"
#include "Runtime/Player/ScreenManager.h"
#include "Runtime/Scene/GameObjectUtility.h"
#include "Runtime/Scene/Transform.h"
#include "Scripts/EngineAPI/GUI/Canvas.h"
#include "Scripts/EngineAPI/GUI/RectTransformUtility.h"
#include "Scripts/EngineUI/Core/EngineUIAssembly.h"
#include "Scripts/EngineUI/Core/Graphic.h"
#include "Scripts/EngineUI/Core/GraphicRegistry.h"
#include "Scripts/EngineUI/EventSystem/EventSystem.h"
#include "Scripts/EngineUI/EventSystem/GraphicRaycaster.h"
#include "Scripts/EngineUI/EventSystem/StandaloneInputModule.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace
{
using calvex::Ref;
using OrvelEngine::Vector2;
using namespace OrvelEngine::UI;

// GetScene starts scripting, puts its own touch functions in place and builds one static scene.
// The benchmarks share it by reference, so what one of them switches on or off stays that way for
// the next. The raycaster pair works on the canvas graphics. The ordering pair calls AddListers,
// which turns the graphic raycaster off and adds three raycasters holding prepared entries; the
// touch frame pair calls RemoveListers, which swaps them back. AddListers does its work once, so
// BM_CollectRaycasts has to run ahead of the touch frame pair, as the registration order has it.
constexpr int kGraphics = 1000;
constexpr int kLevels = 10;
// Must not exceed kGraphics, because AddListers takes the hit object of entry i from graphics[i].
constexpr int kEntries = 1000;
constexpr const char* kAssembly = "EventSystemBenchmark.dll";
const Vector2 kPoint{100.0f, 100.0f};

class BenchQuad : public Graphic
{
    CALVEX_CLASS(BenchQuad, Graphic) { r.Method(".ctor", &BenchQuad::Ctor); }

public:
    void Ctor()
    {
        Graphic::Ctor();
        set_useLegacyMeshGeneration(false);
    }
};

// Appends its share of prepared entries, as a raycaster that found them would.
class ListRaycaster : public RaycasterBase
{
    CALVEX_CLASS(ListRaycaster, RaycasterBase) { (void)r; }

public:
    void Raycast(Ref<PointerEventRecord>, Ref<Results> results) override
    {
        for (const RaycastEntry& entry : hits)
        {
            // The count before Add is the place the entry lands in, so index numbers the entries
            // across raycasters: after one that added 334, the next starts at 334.
            const int32_t at = results->Count();
            results->Add(entry);
            results->At(at).index = static_cast<float>(at);
        }
    }
    Ref<OrvelEngine::Camera> get_eventCamera() override { return nullptr; }
    int32_t get_sortOrderPriority() override { return sortOrder; }

    int32_t sortOrder = 0;
    std::vector<RaycastEntry> hits;
};

void RegisterBenchAssembly(calvex::AssemblyBuilder& a)
{
    RegisterEngineUIAssembly(a);
    a.Class<BenchQuad>("EventBench", "BenchQuad");
    a.Class<ListRaycaster>("EventBench", "ListRaycaster");
}

// A fixed 320 by 240 screen with its middle at (160, 120). kPoint and the quad positions in
// MakeScene are worked out from that size and have to change with it.
class BenchScreen : public ScreenManager
{
public:
    bool SetResolutionImmediate(int32_t, int32_t, bool, int32_t) override { return true; }
    int32_t GetWidth() const override { return 320; }
    int32_t GetHeight() const override { return 240; }
    void ApplyCursorLock(bool) override {}
    int32_t GetCursorLockState() const override { return 0; }
    void ApplyCursorVisible(bool) override {}
};

// The input state that the two functions below report; a benchmark sets it before it calls Process
// and clears it when done.
std::vector<TouchRecord> s_Touches;

int32_t TouchCount()
{
    return static_cast<int32_t>(s_Touches.size());
}

TouchRecord TouchAt(int32_t index)
{
    return s_Touches[static_cast<size_t>(index)];
}

MonoScript* Script(const char* name, const char* nameSpace)
{
    return BenchmarkUI::Script(kAssembly, name, nameSpace);
}

using BenchmarkUI::AddScript;

using BenchmarkUI::UIObject;

// graphics keeps the order of creation, so the even positions are the quads under the point.
// listers stays empty until AddListers fills it, and doubles as its done flag.
struct Scene
{
    Ref<OrvelEngine::Canvas> canvas;
    Ref<GraphicRaycaster> raycaster;
    Ref<EventSystem> system;
    Ref<StandaloneInputModule> module;
    std::vector<Ref<BenchQuad>> graphics;
    std::vector<Ref<ListRaycaster>> listers;
    Ref<PointerEventRecord> record;
};

Scene MakeScene()
{
    // Static because its address is handed over and must stay valid after the return; the maker is
    // set before CreateScreenManager so that it is in place by then.
    static PlayerPlatformHooks hooks{};
    hooks.makeScreenManager = []() -> ScreenManager* { return new BenchScreen(); };
    SetPlayerPlatformHooks(&hooks);
    CreateScreenManager();
    auto* input = static_cast<InputManager*>(
        Object::RegisterWithNewInstanceID(ProduceObject<InputManager>(kMemBaseObject, kCreationModeNormal)));
    GetManagerTable().SetManager(kInputManagerSlot, input);
    Scene scene;
    std::string error;
    Orvel::GameObject* canvasObject = UIObject("Canvas", nullptr);
    auto* canvas = static_cast<::UI::Canvas*>(AddComponentByName(*canvasObject, "Canvas", &error));
    canvas->SetRenderMode(::UI::kScreenSpaceOverlay);
    scene.canvas =
        Ref<OrvelEngine::Canvas>(static_cast<OrvelEngine::Canvas*>(GetOrCreateScriptingObject(canvas)));
    scene.raycaster =
        AddScript<GraphicRaycaster>(*canvasObject, Script("GraphicRaycaster", kManagedNamespace));
    Orvel::GameObject* parent = canvasObject;
    // Starting at 1, this makes nine nested Level objects; the quads hang under the last one and
    // form the tenth level.
    for (int level = 1; level < kLevels; ++level)
    {
        parent = UIObject("Level", parent);
        AddComponentByName(*parent, "CanvasGroup", &error);
    }
    MonoScript* quadScript = Script("BenchQuad", "EventBench");
    for (int i = 0; i < kGraphics; ++i)
    {
        Orvel::GameObject* object = UIObject("Quad", parent);
        AddComponentByName(*object, "CanvasRenderer", &error);
        Ref<BenchQuad> quad = AddScript<BenchQuad>(*object, quadScript);
        Ref<OrvelEngine::RectTransform> rect = quad->get_rectTransform();
        rect->set_sizeDelta(Vector2{20.0f, 20.0f});
        // Half over the point (screen (100, 100) is (-60, -20) from the middle), half beside it.
        const float x = i % 2 == 0 ? -60.0f : 60.0f;
        // The shift of 0 to 6 units is less than half a quad's width, so with the pivot in the
        // middle an even quad still covers the point: i = 6 is centred on -54 and spans -64 to
        // -44, around -60. Odd quads lie between 50 and 76 and miss it, which leaves 500 of the
        // 1,000 under the point.
        rect->set_anchoredPosition(Vector2{x + static_cast<float>(i % 7), -20.0f});
        scene.graphics.push_back(quad);
    }
    // Layout and batches are brought up to date once, outside the timing; the plain loop passes
    // over a graphic whose depth is -1.
    OrvelEngine::Canvas::SendWillRenderCanvases();
    canvas->UpdateBatches(true);
    Orvel::GameObject* systemObject = UIObject("EventSystem", nullptr);
    scene.system = AddScript<EventSystem>(*systemObject, Script("EventSystem", kManagedNamespace));
    scene.module =
        AddScript<StandaloneInputModule>(*systemObject, Script("StandaloneInputModule", kManagedNamespace));
    scene.record = calvex::New<PointerEventRecord>(scene.system);
    scene.record->position = kPoint;
    return scene;
}

Scene& GetScene()
{
    // The order matters: scripting starts with the bench assembly, then the touch functions are
    // registered, and the scene made of that assembly's scripts comes last.
    static bool started = false;
    if (!started)
    {
        static const calvex::AssemblyEntry kEntry{kAssembly, &RegisterBenchAssembly};
        StartScriptingForBenchmarks(&kEntry);
        calvex::RegisterInternalCall("OrvelEngine.Input::get_touchCount()", &TouchCount);
        calvex::RegisterInternalCall("OrvelEngine.Input::GetTouch(System.Int32)", &TouchAt);
        started = true;
    }
    static Scene scene = MakeScene();
    return scene;
}

void BM_GraphicRaycaster(benchmark::State& state)
{
    Scene& scene = GetScene();
    calvex::InvocationScope invocation;
    const Ref<EventSystem::Results> results = EventSystem::Results::New();
    for (auto _ : state)
    {
        // Raycasters add to the list they are given, so it is emptied to make the counter show the
        // hits of one pass.
        results->Clear();
        scene.raycaster->Raycast(scene.record, results);
        benchmark::DoNotOptimize(results->Count());
    }
    state.counters["hits"] = static_cast<double>(results->Count());
}
BENCHMARK(BM_GraphicRaycaster);

// The same candidates by hand: the registry's graphics, the point test, the filters, a sort by depth.
void BM_GraphicRaycasterPlainLoop(benchmark::State& state)
{
    Scene& scene = GetScene();
    calvex::InvocationScope invocation;
    std::vector<Ref<Graphic>> found;
    const Ref<EventSystem::Results> results = EventSystem::Results::New();
    for (auto _ : state)
    {
        results->Clear();
        found.clear();
        const GraphicRegistry::Graphics& graphics = GraphicRegistry::GetGraphicsForCanvas(scene.canvas);
        for (int32_t i = 0; i < graphics.Count(); ++i)
        {
            const Ref<Graphic>& graphic = graphics[i];
            // The && chain stops at the first test that fails, so the quads beside the point do
            // not reach graphic->Raycast, which walks up the levels. The null camera goes with the
            // overlay canvas, whose rects are already in screen space.
            if (graphic->get_depth() != -1 && graphic->get_raycastTarget() &&
                OrvelEngine::RectTransformUtility::RectangleContainsScreenPoint(graphic->get_rectTransform(),
                                                                                kPoint, nullptr) &&
                graphic->Raycast(kPoint, nullptr))
                found.push_back(graphic);
        }
        std::sort(found.begin(), found.end(),
                  [](const Ref<Graphic>& a, const Ref<Graphic>& b)
                  { return a->get_depth() > b->get_depth(); });
        for (const Ref<Graphic>& graphic : found)
        {
            RaycastEntry entry{};
            entry.m_HitObject = graphic->get_gameObject();
            entry.depth = graphic->get_depth();
            entry.index = static_cast<float>(results->Count());
            results->Add(entry);
        }
        benchmark::DoNotOptimize(results->Count());
    }
    state.counters["hits"] = static_cast<double>(results->Count());
}
BENCHMARK(BM_GraphicRaycasterPlainLoop);

// Three raycasters of different priorities, each with a third of the entries, keys spread.
void AddListers(Scene& scene)
{
    // The library may call a benchmark function several times while it settles on an iteration
    // count; this keeps a repeat from adding three more raycasters.
    if (!scene.listers.empty())
        return;
    scene.raycaster->set_enabled(false);
    Orvel::GameObject* object = UIObject("Listers", nullptr);
    MonoScript* script = Script("ListRaycaster", "EventBench");
    for (int r = 0; r < 3; ++r)
    {
        Ref<ListRaycaster> lister = AddScript<ListRaycaster>(*object, script);
        lister->sortOrder = r;
        // Deals the entries out in turn: raycaster 0 takes 0, 3 and so on up to 999, which makes
        // 334, and the other two take 333 each.
        for (int i = r; i < kEntries; i += 3)
        {
            RaycastEntry entry{};
            entry.m_HitObject = scene.graphics[static_cast<size_t>(i)]->get_gameObject();
            entry.raycaster = lister;
            // No multiplier shares a factor with its modulus, so the keys run through their whole
            // range in scattered order and repeat often enough for the later keys to matter. Entry
            // 10 gets sorting order 70 % 5 = 0, depth 130 % 97 = 33 and distance 310 % 101 = 7.
            entry.sortingOrder = (i * 7) % 5;
            entry.depth = (i * 13) % 97;
            entry.distance = static_cast<float>((i * 31) % 101);
            lister->hits.push_back(entry);
        }
        scene.listers.push_back(lister);
    }
}

void BM_CollectRaycasts(benchmark::State& state)
{
    Scene& scene = GetScene();
    calvex::InvocationScope invocation;
    AddListers(scene);
    const Ref<EventSystem::Results> results = EventSystem::Results::New();
    for (auto _ : state)
    {
        scene.system->CollectRaycasts(scene.record, results);
        benchmark::DoNotOptimize(results->Count());
    }
    state.counters["entries"] = static_cast<double>(results->Count());
}
BENCHMARK(BM_CollectRaycasts);

struct PlainKey
{
    int32_t priority, sortingOrder, depth;
    float distance, index;
};

void BM_CollectRaycastsPlainSort(benchmark::State& state)
{
    Scene& scene = GetScene();
    AddListers(scene);
    std::vector<PlainKey> keys;
    for (const Ref<ListRaycaster>& lister : scene.listers)
        for (const RaycastEntry& e : lister->hits)
            keys.push_back(PlainKey{lister->sortOrder, e.sortingOrder, e.depth, e.distance,
                                    static_cast<float>(keys.size())});
    std::vector<PlainKey> sorted;
    for (auto _ : state)
    {
        // Sorting keys in place would give the second pass sorted input. The copy is part of the
        // measured time, but its storage is reused after the first pass.
        sorted = keys;
        std::sort(sorted.begin(), sorted.end(),
                  [](const PlainKey& a, const PlainKey& b)
                  {
                      // Higher priority, sorting order and depth go first, then the smaller
                      // distance. index is unique, so no two keys tie and the result is fixed
                      // although std::sort is not stable. Within raycaster 0, entry 3 (sorting
                      // order 1) goes before entry 0 (sorting order 0) without a look at depth.
                      if (a.priority != b.priority)
                          return a.priority > b.priority;
                      if (a.sortingOrder != b.sortingOrder)
                          return a.sortingOrder > b.sortingOrder;
                      if (a.depth != b.depth)
                          return a.depth > b.depth;
                      if (a.distance != b.distance)
                          return a.distance < b.distance;
                      return a.index < b.index;
                  });
        benchmark::DoNotOptimize(sorted.data());
    }
}
BENCHMARK(BM_CollectRaycastsPlainSort);

// Works without AddListers having run too: the loop then does nothing and the graphic raycaster is
// simply enabled, so the touch benchmarks can be run by themselves.
void RemoveListers(Scene& scene)
{
    for (const Ref<ListRaycaster>& lister : scene.listers)
        lister->set_enabled(false);
    scene.raycaster->set_enabled(true);
}

// One finger held over the graphics: it began on the first frame (hover and press), stays after.
void BM_StandaloneFrameWithATouch(benchmark::State& state)
{
    Scene& scene = GetScene();
    calvex::InvocationScope invocation;
    RemoveListers(scene);
    TouchRecord touch{};
    touch.position = Vector2f(kPoint.x, kPoint.y);
    s_Touches = {touch};
    // The first frame is processed before the timing starts, which keeps the press out of the
    // measured loop.
    scene.module->Process();
    s_Touches[0].phase = 2;
    for (auto _ : state)
        scene.module->Process();
    // The touches are shared state; clearing them keeps the finger from staying down for whatever
    // runs next.
    s_Touches.clear();
}
BENCHMARK(BM_StandaloneFrameWithATouch);

void BM_StandaloneFrameRaycastAlone(benchmark::State& state)
{
    Scene& scene = GetScene();
    calvex::InvocationScope invocation;
    RemoveListers(scene);
    const Ref<EventSystem::Results> results = EventSystem::Results::New();
    for (auto _ : state)
    {
        // Goes through the event system and not straight to the raycaster, so collecting and
        // ordering the hits are counted as well.
        scene.system->CollectRaycasts(scene.record, results);
        benchmark::DoNotOptimize(results->Count());
    }
}
BENCHMARK(BM_StandaloneFrameRaycastAlone);
} // namespace
