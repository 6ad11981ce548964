// The engine UI module's layout against plain passes doing the same engine calls, each pair in the same
// run: a rebuild (the four passes) of a vertical group of 1,000 children with layout elements, against a
// loop over the same rect transforms reading the same element sizes, summing them as the group does and
// placing each child with SetEdgeInsetAndSize (and, noted only, the same finding each element with
// GetComponent); the same for ten nested groups of 100 under one group; and 1,000 rebuild requests for
// one root in a frame against one request, each followed by the canvas update pass that runs the one
// queued rebuild (the other 999 requests are refused before they queue).
#include "Benchmarks/Support/BenchmarkScripting.h"
#include "Benchmarks/Support/BenchmarkUIObjects.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/GUI/Canvas.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/ScriptingObjectAPI.h"
#include "Runtime/Player/PlayerPlatformHooks.h"
#include "Runtime/Player/ScreenManager.h"
#include "Runtime/Scene/GameObjectUtility.h"
#include "Runtime/Scene/Transform.h"
#include "Scripts/EngineAPI/GUI/Canvas.h"
#include "Scripts/EngineAPI/GUI/RectTransform.h"
#include "Scripts/EngineUI/Core/EngineUIAssembly.h"
#include "Scripts/EngineUI/Layout/LayoutElement.h"
#include "Scripts/EngineUI/Layout/LayoutRebuildTask.h"
#include "Scripts/EngineUI/Layout/LinearLayoutGroup.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{
using calvex::Ref;
using OrvelEngine::RectTransform;
using OrvelEngine::Vector2;
using namespace OrvelEngine::UI;

constexpr int kChildren = 1000;
constexpr int kNestedGroups = 10;
constexpr int kPerGroup = 100;
constexpr float kSpacing = 2.0f;
constexpr const char* kAssembly = "UILayoutBenchmark.dll";

void RegisterBenchAssembly(calvex::AssemblyBuilder& a)
{
    RegisterEngineUIAssembly(a);
}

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

MonoScript* Script(const char* name)
{
    return BenchmarkUI::Script(kAssembly, name, kManagedNamespace);
}

using BenchmarkUI::AddScript;

Orvel::GameObject* UIObject(Orvel::GameObject* parent)
{
    Orvel::GameObject* object = CreateGameObjectWithTransform("Node");
    std::string error;
    AddComponentByName(*object, "RectTransform", &error);
    if (parent != nullptr)
        object->GetTransform()->SetParentWithFlags(parent->GetTransform(), 0);
    return object;
}

Ref<RectTransform> RectOf(Orvel::GameObject* object)
{
    return Ref<RectTransform>(
        static_cast<RectTransform*>(GetOrCreateScriptingObject(object->GetTransform())));
}

// A vertical group at its preferred sizes (no force-expand), with what the plain passes read.
struct Group
{
    Orvel::GameObject* object = nullptr;
    Ref<RectTransform> rect;
    std::vector<Ref<RectTransform>> children;
    std::vector<Ref<LayoutElement>> elements;
    std::vector<Group*> subgroups;
};

struct Scene
{
    MonoScript* groupScript = nullptr;
    MonoScript* elementScript = nullptr;
    Group flat;
    Group outer;
    std::vector<Group> nested;
};

void MakeGroup(Scene& scene, Group& g, Orvel::GameObject* parent, Vector2 size)
{
    g.object = UIObject(parent);
    g.rect = RectOf(g.object);
    g.rect->set_sizeDelta(size);
    Ref<VerticalLayoutGroup> group = AddScript<VerticalLayoutGroup>(*g.object, scene.groupScript);
    group->set_spacing(kSpacing);
    group->set_childForceExpandWidth(false);
    group->set_childForceExpandHeight(false);
}

void AddElements(Scene& scene, Group& g, int count)
{
    for (int i = 0; i < count; ++i)
    {
        Orvel::GameObject* object = UIObject(g.object);
        Ref<LayoutElement> element = AddScript<LayoutElement>(*object, scene.elementScript);
        element->set_minWidth(20.0f + static_cast<float>(i % 7));
        element->set_preferredWidth(60.0f + static_cast<float>(i % 11));
        element->set_minHeight(5.0f);
        element->set_preferredHeight(10.0f + static_cast<float>(i % 3));
        g.children.push_back(RectOf(object));
        g.elements.push_back(element);
    }
}

Scene& GetScene()
{
    static Scene* scene = []
    {
        static const calvex::AssemblyEntry kEntry{kAssembly, &RegisterBenchAssembly};
        StartScriptingForBenchmarks(&kEntry);
        static PlayerPlatformHooks hooks{};
        hooks.makeScreenManager = []() -> ScreenManager* { return new BenchScreen(); };
        SetPlayerPlatformHooks(&hooks);
        CreateScreenManager();
        auto* s = new Scene();
        s->groupScript = Script("VerticalLayoutGroup");
        s->elementScript = Script("LayoutElement");
        Orvel::GameObject* canvas = UIObject(nullptr);
        std::string error;
        static_cast<::UI::Canvas*>(AddComponentByName(*canvas, "Canvas", &error))
            ->SetRenderMode(::UI::kScreenSpaceOverlay);
        MakeGroup(*s, s->flat, canvas, Vector2{300.0f, 12000.0f});
        AddElements(*s, s->flat, kChildren);
        MakeGroup(*s, s->outer, canvas, Vector2{300.0f, 12000.0f});
        s->nested.resize(kNestedGroups);
        for (Group& g : s->nested)
        {
            MakeGroup(*s, g, s->outer.object, Vector2{0.0f, 0.0f});
            AddElements(*s, g, kPerGroup);
            // The outer group sees each inner group through the group's own sizes.
            s->outer.children.push_back(g.rect);
            s->outer.subgroups.push_back(&g);
        }
        calvex::InvocationScope invocation;
        OrvelEngine::Canvas::SendWillRenderCanvases();
        return s;
    }();
    return *scene;
}

struct Totals
{
    float min, preferred;
};

struct Sizes
{
    float min, preferred;
};

// What the group computes for one child, from its element alone (the plain pass knows where sizes are).
Sizes ElementSizes(const Ref<LayoutElement>& e, int32_t axis)
{
    return axis == 0 ? Sizes{e->get_minWidth(), std::max(e->get_minWidth(), e->get_preferredWidth())}
                     : Sizes{e->get_minHeight(), std::max(e->get_minHeight(), e->get_preferredHeight())};
}

// A vertical group's totals on an axis over given child sizes: widths across (the largest), heights
// along (summed with the spacing).
Totals GroupTotals(const std::vector<Sizes>& sizes, int32_t axis)
{
    Totals t{0.0f, 0.0f};
    for (const Sizes& s : sizes)
        if (axis == 0)
            t = Totals{std::max(t.min, s.min), std::max(t.preferred, s.preferred)};
        else
            t = Totals{t.min + s.min + kSpacing, t.preferred + s.preferred + kSpacing};
    if (axis == 1 && !sizes.empty())
        t = Totals{t.min - kSpacing, t.preferred - kSpacing};
    t.preferred = std::max(t.min, t.preferred);
    return t;
}

// The group's placement on an axis over the sizes, as the group computes it with no flexible sizes.
void Place(Group& g, const std::vector<Sizes>& sizes, Totals totals, int32_t axis)
{
    const OrvelEngine::Rect r = g.rect->get_rect();
    const float size = axis == 0 ? r.width : r.height;
    if (axis == 0)
    {
        for (size_t i = 0; i < sizes.size(); ++i)
        {
            const float childSize = std::max(sizes[i].min, std::min(size, sizes[i].preferred));
            g.children[i]->SetEdgeInsetAndSize(0, 0.0f, childSize);
        }
        return;
    }
    float t = 0;
    if (totals.min != totals.preferred)
        t = std::clamp((size - totals.min) / (totals.preferred - totals.min), 0.0f, 1.0f);
    float pos = 0;
    for (size_t i = 0; i < sizes.size(); ++i)
    {
        const float childSize = sizes[i].min + (sizes[i].preferred - sizes[i].min) * t;
        g.children[i]->SetEdgeInsetAndSize(2, pos, childSize);
        pos += childSize + kSpacing;
    }
}

// Where the plain pass finds a child's element: kept beside the group, or looked up on the child's
// object, as a hand-written layout over the rect transforms alone would.
enum class Lookup
{
    kKept,
    kOnTheObject
};

void ElementAxis(const Group& g, int32_t axis, std::vector<Sizes>& sizes, Lookup lookup)
{
    sizes.clear();
    for (size_t i = 0; i < g.elements.size(); ++i)
        sizes.push_back(ElementSizes(
            lookup == Lookup::kKept ? g.elements[i] : g.children[i]->GetComponent<LayoutElement>(), axis));
}

// Sizes bottom-up, then placement top-down, widths before heights, as the rebuild orders its passes; a
// subgroup's sizes are its totals.
void PlainRebuild(Group& g, Lookup lookup)
{
    static std::vector<std::vector<Sizes>> subSizes(kNestedGroups);
    static std::vector<Totals> subTotals(kNestedGroups);
    std::vector<Sizes> sizes;
    for (int32_t axis = 0; axis < 2; ++axis)
    {
        if (g.subgroups.empty())
            ElementAxis(g, axis, sizes, lookup);
        else
        {
            sizes.clear();
            for (size_t i = 0; i < g.subgroups.size(); ++i)
            {
                ElementAxis(*g.subgroups[i], axis, subSizes[i], lookup);
                subTotals[i] = GroupTotals(subSizes[i], axis);
                sizes.push_back(Sizes{subTotals[i].min, subTotals[i].preferred});
            }
        }
        Place(g, sizes, GroupTotals(sizes, axis), axis);
        for (size_t i = 0; i < g.subgroups.size(); ++i)
            Place(*g.subgroups[i], subSizes[i], subTotals[i], axis);
    }
}

void BM_VerticalGroupRebuild(benchmark::State& state)
{
    Scene& scene = GetScene();
    calvex::InvocationScope invocation;
    for (auto _ : state)
        LayoutRebuildTask::RebuildLayoutNow(scene.flat.rect);
    state.counters["children"] = static_cast<double>(scene.flat.children.size());
}
BENCHMARK(BM_VerticalGroupRebuild);

void BM_VerticalGroupPlainPass(benchmark::State& state)
{
    Scene& scene = GetScene();
    calvex::InvocationScope invocation;
    for (auto _ : state)
        PlainRebuild(scene.flat, Lookup::kKept);
    state.counters["children"] = static_cast<double>(scene.flat.children.size());
}
BENCHMARK(BM_VerticalGroupPlainPass);

// The same, finding each child's element with GetComponent once an axis.
void BM_VerticalGroupPlainPassLookingUp(benchmark::State& state)
{
    Scene& scene = GetScene();
    calvex::InvocationScope invocation;
    for (auto _ : state)
        PlainRebuild(scene.flat, Lookup::kOnTheObject);
    state.counters["children"] = static_cast<double>(scene.flat.children.size());
}
BENCHMARK(BM_VerticalGroupPlainPassLookingUp);

void BM_NestedGroupsRebuild(benchmark::State& state)
{
    Scene& scene = GetScene();
    calvex::InvocationScope invocation;
    for (auto _ : state)
        LayoutRebuildTask::RebuildLayoutNow(scene.outer.rect);
}
BENCHMARK(BM_NestedGroupsRebuild);

void BM_NestedGroupsPlainPass(benchmark::State& state)
{
    Scene& scene = GetScene();
    calvex::InvocationScope invocation;
    for (auto _ : state)
        PlainRebuild(scene.outer, Lookup::kKept);
}
BENCHMARK(BM_NestedGroupsPlainPass);

// Requests from every child of the flat group in one frame climb to the group and queue it once.
void Requests(benchmark::State& state, int count)
{
    Scene& scene = GetScene();
    calvex::InvocationScope invocation;
    int32_t queued = 0;
    for (auto _ : state)
    {
        for (int i = 0; i < count; ++i)
            LayoutRebuildTask::RequestLayoutRebuild(scene.flat.children[static_cast<size_t>(i)]);
        queued = LayoutRebuildTask::createdTaskCount() - LayoutRebuildTask::idleTaskCount();
        OrvelEngine::Canvas::SendWillRenderCanvases();
    }
    state.counters["queued"] = static_cast<double>(queued);
    state.counters["refused"] = static_cast<double>(count - queued);
}

void BM_ThousandRequestsOneRoot(benchmark::State& state)
{
    Requests(state, kChildren);
}
BENCHMARK(BM_ThousandRequestsOneRoot);

void BM_OneRequest(benchmark::State& state)
{
    Requests(state, 1);
}
BENCHMARK(BM_OneRequest);

// What the 999 requests above cost once the root is queued: the allowance the thousand requests are
// measured against, beside the one request's frame. The frame that empties the queue is not timed.
void BM_RefusedRequests(benchmark::State& state)
{
    Scene& scene = GetScene();
    calvex::InvocationScope invocation;
    for (auto _ : state)
    {
        state.PauseTiming();
        LayoutRebuildTask::RequestLayoutRebuild(scene.flat.children[0]);
        state.ResumeTiming();
        for (int i = 1; i < kChildren; ++i)
            LayoutRebuildTask::RequestLayoutRebuild(scene.flat.children[static_cast<size_t>(i)]);
        state.PauseTiming();
        OrvelEngine::Canvas::SendWillRenderCanvases();
        state.ResumeTiming();
    }
    state.counters["refused"] = kChildren - 1;
}
BENCHMARK(BM_RefusedRequests);
} // namespace
