// The kit's list controls against plain loops doing the same placing, in the
// same run: a grid of 1,000 children laid out in rows of 10 (its child list
// gathered, every child placed in its cell) against walking the same children
// and setting each one's cell position directly.
#include "Benchmarks/Support/BenchmarkScripting.h"
#include "Benchmarks/Support/BenchmarkWidgetScene.h"
#include "Scripts/EngineAPI/Core/GameObject.h"
#include "Scripts/EngineAPI/Core/Transform.h"
#include "Scripts/WidgetKit/Controls/UIGrid.h"
#include "Scripts/WidgetKit/Core/KitTexts.h"
#include "Scripts/WidgetKit/Core/UIPanel.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace
{
using calvex::Ref;
using OrvelEngine::Transform;
using OrvelEngine::Vector3;
using WidgetKit::UIGrid;

// The row check in GetGrid divides this by kPerLine, so it has to stay a whole multiple of it:
// 1000 / 10 gives 100 full rows.
constexpr int kGridChildren = 1000;
constexpr int kPerLine = 10;
constexpr float kCell = 44.0f;

// Builds the scene on the first call and hands the same grid to both benchmarks, so each repeats a
// layout whose children already sit in their cells. Callers fetch it ahead of their timed loop,
// which keeps the building out of the figures.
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
    // The plain loop uses these same constants, so a change to one side has to reach the other.
    grid->maxPerLine = kPerLine;
    grid->cellWidth = kCell;
    grid->cellHeight = kCell;
    grid->Reposition();
    // The last child proves the cell formula of the plain loop: child 999 belongs in column 9 of
    // row 99, at x = 396 and y = -4356. Multiples of 44 this small are exact in a float, so plain
    // inequality is enough.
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
        // The count and each child are fetched again on every pass, so the walk over the children
        // is timed along with the placing.
        const int32_t count = parent->get_childCount();
        for (int32_t i = 0; i < count; ++i)
        {
            Ref<Transform> child = parent->GetChild(i);
            const Vector3 p = child->get_localPosition();
            // Integer remainder and quotient give column and row, and rows grow downwards: child
            // 27 lands at x = 308, y = -88. The child's own z is written back unchanged.
            child->set_localPosition(Vector3{kCell * float(i % kPerLine), -kCell * float(i / kPerLine), p.z});
        }
    }
    state.SetItemsProcessed(state.iterations() * kGridChildren);
}
} // namespace

BENCHMARK(GridRepositionOfTheKit);
BENCHMARK(GridRepositionPlain);
