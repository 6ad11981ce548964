// The widget kit's lists against plain loops doing the same work, in the
// same run. A grid of 1,000 children laid out in rows of 10 (its child list
// gathered, every child placed in its cell) against walking the same children
// and setting each one's cell position directly. A drag frame of a vertical
// scroll view over 200 items, 280 x 40 each in 44-unit rows, under a
// soft-edged 300 x 100 window with a vertical bar: the content moved by 12
// units (up and down in turn, so that it stays in its bounds), the window's
// clip offset moved back, the bar updated and the panel's frame culling the
// items against the window; against the same 200 item transforms moved by 12
// units through the same setter.
#include "Benchmarks/Support/BenchmarkScripting.h"
#include "Benchmarks/Support/BenchmarkWidgetScene.h"
#include "Runtime/BaseClasses/BehaviourManager.h"
#include "Runtime/Input/TimeManager.h"
#include "Scripts/EngineAPI/Core/GameObject.h"
#include "Scripts/EngineAPI/Core/Transform.h"
#include "Scripts/WidgetKit/Controls/UIGrid.h"
#include "Scripts/WidgetKit/Controls/UIScrollBar.h"
#include "Scripts/WidgetKit/Controls/UIScrollView.h"
#include "Scripts/WidgetKit/Core/KitTexts.h"
#include "Scripts/WidgetKit/Core/UIPanel.h"
#include "Scripts/WidgetKit/Core/UIWidget.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

namespace
{
using calvex::Ref;
using OrvelEngine::Transform;
using OrvelEngine::Vector3;
using WidgetKit::UIGrid;

constexpr int kGridChildren = 1000;
constexpr int kPerLine = 10;
constexpr float kCell = 44.0f;

Ref<UIGrid> GetGrid()
{
    static Ref<UIGrid> grid;
    if (!grid.IsNull())
        return grid;
    StartWidgetKitForBenchmarks();
    InstallScriptComponentsForBenchmarks();
    Orvel::GameObject* root = MakeObject("List", nullptr);
    AddKit<WidgetKit::UIPanel>(*root, MakeBenchmarkScript("UIPanel", WidgetKit::kAssemblyFileName));
    Orvel::GameObject* object = MakeObject("Grid", root);
    grid = AddKit<UIGrid>(*object, MakeBenchmarkScript("UIGrid", WidgetKit::kAssemblyFileName));
    for (int i = 0; i < kGridChildren; ++i)
        MakeObject("Item", object);
    grid->maxPerLine = kPerLine;
    grid->cellWidth = kCell;
    grid->cellHeight = kCell;
    grid->Reposition();
    const Vector3 last = grid->get_transform()->GetChild(kGridChildren - 1)->get_localPosition();
    if (last.x != kCell * (kPerLine - 1) || last.y != -kCell * (kGridChildren / kPerLine - 1))
        std::abort();
    return grid;
}

void GridRepositionOfTheKit(benchmark::State& state)
{
    Ref<UIGrid> grid = GetGrid();
    calvex::InvocationScope invocation;
    for (auto _ : state)
        grid->Reposition();
    state.SetItemsProcessed(state.iterations() * kGridChildren);
}

void GridRepositionPlain(benchmark::State& state)
{
    Ref<UIGrid> grid = GetGrid();
    calvex::InvocationScope invocation;
    Ref<Transform> parent = grid->get_transform();
    for (auto _ : state)
    {
        const int32_t count = parent->get_childCount();
        for (int32_t i = 0; i < count; ++i)
        {
            Ref<Transform> child = parent->GetChild(i);
            const Vector3 p = child->get_localPosition();
            child->set_localPosition(Vector3{kCell * float(i % kPerLine), -kCell * float(i / kPerLine), p.z});
        }
    }
    state.SetItemsProcessed(state.iterations() * kGridChildren);
}
} // namespace

BENCHMARK(GridRepositionOfTheKit);
BENCHMARK(GridRepositionPlain);

namespace
{
using calvex::Ref;
using OrvelEngine::Vector3;
using WidgetKit::UIPanel;
using WidgetKit::UIScrollView;
using WidgetKit::UIWidget;

constexpr int kItems = 200;
constexpr float kDragStep = 12.0f;

struct ListScene
{
    TimeManager* time = nullptr;
    double now = 0.0;
    Ref<UIPanel> panel;
    Ref<UIScrollView> view;
    std::vector<Ref<OrvelEngine::Transform>> items;
};

void NextFrame(ListScene& scene)
{
    scene.now += 1.0 / 60.0;
    scene.time->BeginFrame(scene.now);
}

ListScene& GetListScene()
{
    static ListScene scene;
    if (!scene.items.empty())
        return scene;
    StartWidgetKitForBenchmarks();
    InstallScriptComponentsForBenchmarks();
    scene.time = &GetTimeManager();
    Orvel::GameObject* root = MakeObject("List Root", nullptr);
    AddKit<UIPanel>(*root, MakeBenchmarkScript("UIPanel", WidgetKit::kAssemblyFileName));
    Orvel::GameObject* list = MakeObject("List", root);
    scene.panel = AddKit<UIPanel>(*list, MakeBenchmarkScript("UIPanel", WidgetKit::kAssemblyFileName));
    scene.panel->SetClipping(UIPanel::Clipping::SoftEdge);
    scene.panel->SetBaseClipRegion(OrvelEngine::Vector4{0, 0, 300, 100});
    scene.view =
        AddKit<UIScrollView>(*list, MakeBenchmarkScript("UIScrollView", WidgetKit::kAssemblyFileName));
    scene.view->movement = UIScrollView::Movement::Vertical;
    scene.view->verticalScrollBar = AddKit<WidgetKit::UIScrollBar>(
        *MakeObject("Bar", root), MakeBenchmarkScript("UIScrollBar", WidgetKit::kAssemblyFileName));
    MonoScript* widgetScript = MakeBenchmarkScript("UIWidget", WidgetKit::kAssemblyFileName);
    for (int i = 0; i < kItems; ++i)
    {
        Ref<UIWidget> item = AddKit<UIWidget>(*MakeObject("Item", list), widgetScript);
        item->SetSize(280, 40);
        item->get_transform()->set_localPosition(Vector3{0.0f, 28.0f - 44.0f * float(i), 0.0f});
        scene.items.push_back(item->get_transform());
    }
    // Started, the items registered with the panel and the bar listening to the view.
    for (int frame = 0; frame < 3; ++frame)
    {
        NextFrame(scene);
        GetBehaviourManager().Update();
        GetLateBehaviourManager().Update();
    }
    scene.view->MoveRelative(Vector3{0.0f, 100.0f, 0.0f});
    return scene;
}

void ScrollViewDragFrameOfTheKit(benchmark::State& state)
{
    ListScene& scene = GetListScene();
    calvex::InvocationScope invocation;
    float step = kDragStep;
    for (auto _ : state)
    {
        NextFrame(scene);
        scene.view->MoveRelative(Vector3{0.0f, step, 0.0f});
        scene.panel->LateUpdate();
        step = -step;
    }
    state.SetItemsProcessed(state.iterations() * kItems);
}

void ScrollViewDragFramePlain(benchmark::State& state)
{
    ListScene& scene = GetListScene();
    calvex::InvocationScope invocation;
    float step = kDragStep;
    for (auto _ : state)
    {
        NextFrame(scene);
        for (const Ref<OrvelEngine::Transform>& item : scene.items)
        {
            const Vector3 at = item->get_localPosition();
            item->set_localPosition(Vector3{at.x, at.y + step, at.z});
        }
        step = -step;
    }
    state.SetItemsProcessed(state.iterations() * kItems);
}
} // namespace

BENCHMARK(ScrollViewDragFrameOfTheKit);
BENCHMARK(ScrollViewDragFramePlain);
