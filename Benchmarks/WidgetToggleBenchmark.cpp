// A radio group of 50 toggles against writing its check marks directly, in
// the same run: each iteration switches the next toggle of the group on (the
// one that was on switches off first, every member's group is compared, both
// check marks are set at once) against setting the 50 check marks' alphas
// through the same setter, one to 1 and the others to 0.
#include "Benchmarks/Support/BenchmarkScripting.h"
#include "Benchmarks/Support/BenchmarkWidgetScene.h"
#include "Scripts/WidgetKit/Controls/UIToggle.h"
#include "Scripts/WidgetKit/Core/KitTexts.h"
#include "Scripts/WidgetKit/Core/UIPanel.h"
#include "Scripts/WidgetKit/Core/UIWidget.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

namespace
{
using calvex::Ref;
using WidgetKit::UIToggle;
using WidgetKit::UIWidget;

constexpr int kToggles = 50;

struct Group
{
    std::vector<Ref<UIToggle>> toggles;
    std::vector<Ref<UIWidget>> checks;
};

Group& GetGroup()
{
    static Group group;
    if (!group.toggles.empty())
        return group;
    StartWidgetKitForBenchmarks();
    InstallScriptComponentsForBenchmarks();
    MonoScript* widgetScript = MakeBenchmarkScript("UIWidget", WidgetKit::kAssemblyFileName);
    MonoScript* toggleScript = MakeBenchmarkScript("UIToggle", WidgetKit::kAssemblyFileName);
    Orvel::GameObject* root = MakeObject("Options", nullptr);
    AddKit<WidgetKit::UIPanel>(*root, MakeBenchmarkScript("UIPanel", WidgetKit::kAssemblyFileName));
    for (int i = 0; i < kToggles; ++i)
    {
        Orvel::GameObject* option = MakeObject("Option", root);
        Ref<UIWidget> check = AddKit<UIWidget>(*MakeObject("Check", option), widgetScript);
        Ref<UIToggle> toggle = AddKit<UIToggle>(*option, toggleScript);
        toggle->group = 1;
        toggle->startsActive = i == 0;
        // The check marks are set at once: the switching itself is measured, not the fades.
        toggle->instantTween = true;
        toggle->activeSprite = check;
        group.toggles.push_back(toggle);
        group.checks.push_back(check);
    }
    // No player loop runs here: each toggle starts as the engine would start it.
    for (const Ref<UIToggle>& toggle : group.toggles)
        toggle->Start();
    if (!group.toggles[0]->get_value() || group.toggles[1]->get_value() ||
        group.checks[0]->GetAlpha() != 1.0f || group.checks[1]->GetAlpha() != 0.0f)
        std::abort();
    return group;
}

void ToggleGroupOfTheKit(benchmark::State& state)
{
    Group& group = GetGroup();
    calvex::InvocationScope invocation;
    int next = 0;
    for (auto _ : state)
    {
        next = (next + 1) % kToggles;
        group.toggles[size_t(next)]->set_value(true);
    }
    state.SetItemsProcessed(state.iterations() * kToggles);
}

void ToggleGroupPlain(benchmark::State& state)
{
    Group& group = GetGroup();
    calvex::InvocationScope invocation;
    int next = 0;
    for (auto _ : state)
    {
        next = (next + 1) % kToggles;
        for (int i = 0; i < kToggles; ++i)
            group.checks[size_t(i)]->SetAlpha(i == next ? 1.0f : 0.0f);
    }
    state.SetItemsProcessed(state.iterations() * kToggles);
}
} // namespace

BENCHMARK(ToggleGroupOfTheKit);
BENCHMARK(ToggleGroupPlain);
