// The automatic layout against its peers in the same run: measuring and placing a vertical group of 1,000
// labels on both axes against a plain loop over arrays doing the same sums and placements, and an OnGUI frame
// (a layout and a repaint event) of 100 laid-out labels against 100 labels at fixed rectangles.
#include "Benchmarks/Support/BenchmarkScripting.h"
#include "Runtime/GUI/DisplayGUIState.h"
#include "Runtime/GUI/IMGUIManager.h"
#include "Runtime/Input/InputEvent.h"
#include "Scripts/EngineAPI/GUI/Event.h"
#include "Scripts/EngineAPI/GUI/GUI.h"
#include "Scripts/EngineAPI/GUI/GUILayout.h"
#include "Scripts/EngineAPI/GUI/GUILayoutUtility.h"
#include "Scripts/EngineAPI/GUI/GUIUtility.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
using calvex::Ref;
using OrvelEngine::GUILayoutEntry;
using OrvelEngine::GUILayoutGroup;
using OrvelEngine::GUIStyle;

// Times GUILayoutGroup's measuring and placing, and whole GUI events, each beside a simpler
// equivalent. GetWorld builds the shared style, group, label contents and display state once, and
// the benchmarks that use the engine's GUI fetch it before their timed loops. The plain loop needs
// none of it and works on local arrays with the same sizes and margins. The two OnGUI benchmarks
// differ in one flag, handed through OnGUIFrame to RunEvent, which selects automatic layout or
// fixed rectangles.
constexpr int kEntries = 1000;
constexpr int kLabels = 100;
constexpr int32_t kMargin = 4;

struct World
{
    Ref<GUIStyle> label;
    Ref<GUILayoutGroup> group;
    std::vector<Ref<OrvelEngine::GUIContent>> contents;
    DisplayGUIState* display = nullptr;
    BehaviourGUIRecord record;
};

// Builds the world on the first call; a non-null label marks it as built. Scripting has to be
// started before the first calvex::New, and the GUI manager is created before its display state is
// fetched.
World& GetWorld()
{
    static World world;
    if (!world.label.IsNull())
        return world;
    StartScriptingForBenchmarks();
    world.label = calvex::New<GUIStyle>();
    world.label->set_fixedHeight(23.0f);
    for (const auto& offset : {world.label->get_margin()})
    {
        offset->set_left(kMargin);
        offset->set_right(kMargin);
        offset->set_top(kMargin);
        offset->set_bottom(kMargin);
    }
    world.group = GUILayoutGroup::New();
    for (int i = 0; i < kEntries; ++i)
    {
        // Widths run from 40 to 56 and repeat every 17 entries, so the widest child is 56. Minimum
        // and maximum are equal for each entry.
        const float width = 40.0f + float(i % 17);
        world.group->Add(calvex::New<GUILayoutEntry>(world.label, width, width, 23.0f, 23.0f));
    }
    for (int i = 0; i < kLabels; ++i)
        world.contents.push_back(calvex::New<OrvelEngine::GUIContent>(calvex::String::FromUtf8("Label")));
    CreateIMGUIManager();
    world.display = GetDisplayGUIState(0);
    return world;
}

void VerticalGroupOfAThousandLabels(benchmark::State& state)
{
    GUILayoutGroup& group = *GetWorld().group;
    for (auto _ : state)
    {
        // Clears the last pass's results so that each iteration measures from the same start. Each
        // axis is measured before it is placed, since SetHorizontal and SetVertical are given
        // values based on the maxWidth and maxHeight just computed.
        group.minWidth = group.maxWidth = group.minHeight = group.maxHeight = 0.0f;
        group.stretchWidth = group.stretchHeight = 0;
        group.CalcWidth();
        group.SetHorizontal(0.0f, std::min(320.0f, group.maxWidth));
        group.CalcHeight();
        group.SetVertical(0.0f, group.maxHeight);
        benchmark::DoNotOptimize(group.At(kEntries - 1)->rect);
    }
}
BENCHMARK(VerticalGroupOfAThousandLabels);

// The same arithmetic over arrays: widest child, each placed across the group; heights summed with the
// larger neighbouring margin as gap, each placed down, rounded.
void VerticalGroupPlainLoop(benchmark::State& state)
{
    std::vector<float> minW(kEntries), maxW(kEntries), minH(kEntries, 23.0f), maxH(kEntries, 23.0f);
    std::vector<int32_t> left(kEntries, kMargin), right(kEntries, kMargin), top(kEntries, kMargin),
        bottom(kEntries, kMargin);
    std::vector<float> x(kEntries), w(kEntries), y(kEntries), h(kEntries);
    for (int i = 0; i < kEntries; ++i)
        minW[i] = maxW[i] = 40.0f + float(i % 17);
    for (auto _ : state)
    {
        // Lets the address of the widths escape, so the compiler cannot work out the results ahead
        // of the loop.
        benchmark::DoNotOptimize(minW.data());
        float childMin = 0.0f, childMax = 0.0f;
        int32_t l = left[0], r = right[0];
        for (int i = 0; i < kEntries; ++i)
        {
            l = std::min(l, left[i]);
            r = std::min(r, right[i]);
            childMin = std::max(minW[i] + float(left[i] + right[i]), childMin);
            childMax = std::max(maxW[i] + float(left[i] + right[i]), childMax);
        }
        // The smallest margin on each side is taken off the widest child with its margins: 56 + 8
        // = 64, less 4 + 4, gives 56, which is below the 320 limit.
        const float width = std::min(320.0f, childMax - float(l + r));
        for (int i = 0; i < kEntries; ++i)
        {
            x[i] = float(left[i] - l);
            w[i] = std::clamp(width + float(l + r - left[i] - right[i]), minW[i], maxW[i]);
        }
        float sumMin = 0.0f, sumMax = 0.0f;
        int32_t previous = 0;
        for (int i = 0; i < kEntries; ++i)
        {
            // Neighbouring margins overlap rather than add: max(4, 4) = 4. The first entry has no
            // gap, so the total is 1000 x 23 + 999 x 4 = 26996.
            const float gap = i == 0 ? 0.0f : float(std::max(previous, top[i]));
            sumMin += minH[i] + gap;
            sumMax += maxH[i] + gap;
            previous = bottom[i];
        }
        const float t =
            sumMin == sumMax ? 0.0f : std::clamp((sumMax - sumMin) / (sumMax - sumMin), 0.0f, 1.0f);
        float at = 0.0f;
        previous = 0;
        for (int i = 0; i < kEntries; ++i)
        {
            const float size = minH[i] + (maxH[i] - minH[i]) * t;
            at += float(std::max(i == 0 ? 0 : top[i], previous));
            previous = bottom[i];
            // Only the stored position is rounded; the running sum stays exact, so rounding errors
            // do not build up down the column. Here y runs 0, 27, 54.
            y[i] = float(std::nearbyint(double(at)));
            h[i] = float(std::nearbyint(double(size)));
            at += size;
        }
        benchmark::DoNotOptimize(y[kEntries - 1] + x[kEntries - 1] + w[kEntries - 1] + h[kEntries - 1]);
    }
}
BENCHMARK(VerticalGroupPlainLoop);

// One event of an OnGUI of 100 labels, laid out or at fixed rectangles.
void RunEvent(World& world, int64_t type, bool layout)
{
    world.display->currentEvent->type = type;
    OrvelEngine::GUIUtility::BeginGUI(0, 1, layout ? 1 : 0);
    // Fixed labels sit 27 apart, the height of 23 plus one margin of 4, which is the spacing the
    // plain loop also arrives at.
    for (int i = 0; i < kLabels; ++i)
        if (layout)
            OrvelEngine::GUILayout::DoLabel(world.contents[size_t(i)], world.label, nullptr);
        else
            OrvelEngine::GUI::Label(OrvelEngine::Rect{0.0f, float(i) * 27.0f, 60.0f, 23.0f},
                                    world.contents[size_t(i)], world.label);
    OrvelEngine::GUIUtility::EndGUI(layout ? 1 : 0);
}

void OnGUIFrame(benchmark::State& state, bool layout)
{
    World& world = GetWorld();
    // Opened once here and closed after the loop, so the cost of BeginOnGUI and EndOnGUI is not
    // part of the time per frame.
    BeginOnGUI(*world.display, world.record);
    OrvelEngine::Event::Internal_MakeMasterEventCurrent(0);
    for (auto _ : state)
    {
        RunEvent(world, InputEvent::kLayout, layout);
        RunEvent(world, InputEvent::kRepaint, layout);
        // A frame ends at the scripting safe point, which frees what the frame let go.
        calvex::ScriptingFrameSafePoint();
    }
    EndOnGUI(*world.display);
}

void OnGUIFrameOfLaidOutLabels(benchmark::State& state)
{
    OnGUIFrame(state, true);
}
BENCHMARK(OnGUIFrameOfLaidOutLabels);

void OnGUIFrameOfFixedLabels(benchmark::State& state)
{
    OnGUIFrame(state, false);
}
BENCHMARK(OnGUIFrameOfFixedLabels);
} // namespace
