// The widget kit's per-frame layout work against plain loops over the same
// scene, each pair in the same run: a frame of anchor resolution for 1,000
// widgets whose four edges are tied to one frame widget (every widget's
// update resolving its anchors) against a loop that makes the same engine
// calls (the frame count, the widget's position and parent, the frame's edge
// midpoints and their conversion into the parent) and computes the same edges,
// position and size; and a panel's pass over 1,000 widgets none of which
// moved against a loop reading each one's transform has-changed flag.
#include "Benchmarks/Support/BenchmarkScripting.h"
#include "Benchmarks/Support/BenchmarkWidgetScene.h"
#include "Runtime/BaseClasses/BehaviourManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/ScriptingObjectAPI.h"
#include "Runtime/Scene/GameObjectUtility.h"
#include "Runtime/Scene/Transform.h"
#include "Scripts/EngineAPI/Core/Time.h"
#include "Scripts/EngineAPI/Core/Transform.h"
#include "Scripts/WidgetKit/Core/KitTexts.h"
#include "Scripts/WidgetKit/Core/UIPanel.h"
#include "Scripts/WidgetKit/Core/UIWidget.h"
#include "Scripts/WidgetKit/Core/WidgetKitAssembly.h"
#include "Scripts/WidgetKit/Core/WidgetMath.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace
{
using calvex::Ref;
using OrvelEngine::Vector3;
using WidgetKit::UIPanel;
using WidgetKit::UIWidget;

constexpr int kWidgets = 1000;

// A panel holding the frame widget and 1,000 widgets anchored to it, all started.
struct Scene
{
    TimeManager* time = nullptr;
    double now = 0.0;
    Ref<UIPanel> panel;
    Ref<UIWidget> frame;
    std::vector<Ref<UIWidget>> widgets;
};

void NextFrame(Scene& scene)
{
    scene.now += 1.0 / 60.0;
    scene.time->BeginFrame(scene.now);
}

Scene& GetScene()
{
    static Scene scene;
    if (!scene.widgets.empty())
        return scene;
    StartWidgetKitForBenchmarks();
    scene.time = &GetTimeManager();
    MonoScript* panelScript = MakeBenchmarkScript("UIPanel", WidgetKit::kAssemblyFileName);
    MonoScript* widgetScript = MakeBenchmarkScript("UIWidget", WidgetKit::kAssemblyFileName);
    Orvel::GameObject* panelObject = MakeObject("Panel", nullptr);
    scene.panel = AddKit<UIPanel>(*panelObject, panelScript);
    Orvel::GameObject* frameObject = MakeObject("Frame", panelObject);
    scene.frame = AddKit<UIWidget>(*frameObject, widgetScript);
    scene.frame->SetSize(800, 600);
    const auto frameTransform = Ref<OrvelEngine::Transform>(
        static_cast<OrvelEngine::Transform*>(GetOrCreateScriptingObject(frameObject->GetTransform())));
    for (int i = 0; i < kWidgets; ++i)
    {
        Orvel::GameObject* object = MakeObject("Widget", panelObject);
        Ref<UIWidget> widget = AddKit<UIWidget>(*object, widgetScript);
        const int32_t inset = i % 100;
        widget->AnchorTo(frameTransform->get_gameObject(), inset, inset, -inset, -inset);
        scene.widgets.push_back(widget);
    }
    // Started, registered with the panel and laid out once.
    for (int frame = 0; frame < 3; ++frame)
    {
        NextFrame(scene);
        GetBehaviourManager().Update();
        GetLateBehaviourManager().Update();
    }
    return scene;
}

// Every widget's update of a frame, as the behaviour manager calls it; the frame widget's runs first,
// from the first widget tied to it.
void AnchorResolutionOfTheKit(benchmark::State& state)
{
    Scene& scene = GetScene();
    calvex::InvocationScope invocation;
    for (auto _ : state)
    {
        NextFrame(scene);
        for (const Ref<UIWidget>& widget : scene.widgets)
            widget->Update();
    }
    state.SetItemsProcessed(state.iterations() * kWidgets);
}

// What resolving one widget's four anchors to the frame needs, written out for this layout.
struct PlainWidget
{
    Ref<OrvelEngine::Transform> transform;
    float insets[4]; // left, bottom, right, top
    int32_t width, height;
};

void AnchorResolutionPlain(benchmark::State& state)
{
    Scene& scene = GetScene();
    const Ref<OrvelEngine::Transform> frame = scene.frame->GetCachedTransform();
    std::vector<PlainWidget> widgets;
    for (const Ref<UIWidget>& widget : scene.widgets)
    {
        const auto& a = widget;
        widgets.push_back({widget->GetCachedTransform(),
                           {float(a->anchorLeft->absoluteOffset), float(a->anchorBottom->absoluteOffset),
                            float(a->anchorRight->absoluteOffset), float(a->anchorTop->absoluteOffset)},
                           0,
                           0});
    }
    calvex::InvocationScope invocation;
    int32_t frameCount = 0;
    for (auto _ : state)
    {
        NextFrame(scene);
        for (PlainWidget& widget : widgets)
        {
            frameCount += OrvelEngine::Time::get_frameCount();
            const Vector3 p = widget.transform->get_localPosition();
            const Ref<OrvelEngine::Transform> parent = widget.transform->get_parent();
            // The frame's edge midpoints (centred pivot), in the parent's space.
            const float w = float(scene.frame->width) * 0.5f, h = float(scene.frame->height) * 0.5f;
            Vector3 sides[4] = {frame->TransformPoint(-w, 0, 0), frame->TransformPoint(0, h, 0),
                                frame->TransformPoint(w, 0, 0), frame->TransformPoint(0, -h, 0)};
            for (Vector3& side : sides)
                side = parent->InverseTransformPoint(side);
            const float left = sides[0].x + widget.insets[0], bottom = sides[3].y + widget.insets[1];
            const float right = sides[2].x + widget.insets[2], top = sides[1].y + widget.insets[3];
            const Vector3 position{std::round((left + right) * 0.5f), std::round((bottom + top) * 0.5f), p.z};
            const int32_t newWidth = WidgetKit::WidgetMath::FloorHalfUp(right - left);
            const int32_t newHeight = WidgetKit::WidgetMath::FloorHalfUp(top - bottom);
            const float dx = p.x - position.x, dy = p.y - position.y;
            if (dx * dx + dy * dy > 0.001f)
                widget.transform->set_localPosition(position);
            widget.width = newWidth;
            widget.height = newHeight;
        }
    }
    benchmark::DoNotOptimize(frameCount);
    for (size_t i = 0; i < widgets.size(); ++i)
        if (widgets[i].width != scene.widgets[i]->width || widgets[i].height != scene.widgets[i]->height)
            state.SkipWithError("the loop's sizes are not the kit's");
    state.SetItemsProcessed(state.iterations() * kWidgets);
}

// The panel's update of a frame in which none of its widgets moved or changed.
void PanelPassOverUnmovedWidgets(benchmark::State& state)
{
    Scene& scene = GetScene();
    calvex::InvocationScope invocation;
    for (auto _ : state)
    {
        NextFrame(scene);
        scene.panel->UpdatePanel();
    }
    state.SetItemsProcessed(state.iterations() * kWidgets);
}

void HasChangedFlagLoop(benchmark::State& state)
{
    Scene& scene = GetScene();
    std::vector<Ref<OrvelEngine::Transform>> transforms;
    for (const Ref<UIWidget>& widget : scene.widgets)
        transforms.push_back(widget->GetCachedTransform());
    calvex::InvocationScope invocation;
    for (auto _ : state)
    {
        NextFrame(scene);
        int32_t moved = 0;
        for (const Ref<OrvelEngine::Transform>& transform : transforms)
            moved += transform->get_hasChanged();
        benchmark::DoNotOptimize(moved);
    }
    state.SetItemsProcessed(state.iterations() * kWidgets);
}
} // namespace

BENCHMARK(AnchorResolutionOfTheKit);
BENCHMARK(AnchorResolutionPlain);
BENCHMARK(PanelPassOverUnmovedWidgets);
BENCHMARK(HasChangedFlagLoop);
