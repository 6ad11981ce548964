// The widget kit's tweens against a plain loop doing their work, in the same
// run: one frame of 1,000 running tweens (500 moving widgets, 500 tinting
// them; eased in and out, ping-ponging on game time) against a loop that
// keeps the same factors, eases them the same way and writes the same
// positions and colours through the same setters.
#include "Benchmarks/Support/BenchmarkScripting.h"
#include "Benchmarks/Support/BenchmarkWidgetScene.h"
#include "Runtime/BaseClasses/BehaviourManager.h"
#include "Runtime/Input/TimeManager.h"
#include "Scripts/EngineAPI/Core/Time.h"
#include "Scripts/EngineAPI/Core/Transform.h"
#include "Scripts/WidgetKit/Core/KitTexts.h"
#include "Scripts/WidgetKit/Core/UIPanel.h"
#include "Scripts/WidgetKit/Core/UIWidget.h"
#include "Scripts/WidgetKit/Tweens/TweenColor.h"
#include "Scripts/WidgetKit/Tweens/TweenPosition.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace
{
using calvex::Ref;
using OrvelEngine::Color;
using OrvelEngine::Vector3;
using WidgetKit::TweenColor;
using WidgetKit::TweenEasing;
using WidgetKit::TweenPosition;
using WidgetKit::TweenStyle;
using WidgetKit::UITweener;
using WidgetKit::UIWidget;

// The count is also the item count per iteration, so both benchmarks report a rate per tween
// rather than per frame.
constexpr int kTweens = 1000;
// Seconds for one way from start to end. The plain loop's rate is the inverse, 1 / 2 = 0.5 of the
// factor per second.
constexpr float kDuration = 2.0f;

// Built once by GetScene and shared by both benchmarks. widgets[i] and tweens[i] belong together,
// and the parity of i fixes the tween's type: even is a TweenPosition, odd a TweenColor.
// TweenFramePlain casts on that rule.
struct Scene
{
    TimeManager* time = nullptr;
    double now = 0.0;
    std::vector<Ref<UIWidget>> widgets;
    std::vector<Ref<UITweener>> tweens;
};

// Moves game time on by a sixtieth of a second. The time passed on is absolute and kept in the
// scene, so it goes on rising from one benchmark to the next instead of starting again at zero.
void NextFrame(Scene& scene)
{
    scene.now += 1.0 / 60.0;
    scene.time->BeginFrame(scene.now);
}

// Ping-pong turns round at both ends, so the tweens still have work however many iterations are
// run. Scaled time matches the delta that the plain loop reads.
void Configure(UITweener& tween)
{
    tween.style = TweenStyle::PingPong;
    tween.easing = TweenEasing::EaseInOut;
    tween.useUnscaledTime = false;
}

// A filled tween list marks the scene as built, so the set-up runs on the first call and later
// calls return the same objects.
Scene& GetScene()
{
    static Scene scene;
    if (!scene.tweens.empty())
        return scene;
    StartWidgetKitForBenchmarks();
    InstallScriptComponentsForBenchmarks();
    scene.time = &GetTimeManager();
    MonoScript* widgetScript = MakeBenchmarkScript("UIWidget", WidgetKit::kAssemblyFileName);
    Orvel::GameObject* root = MakeObject("Tweened", nullptr);
    AddKit<WidgetKit::UIPanel>(*root, MakeBenchmarkScript("UIPanel", WidgetKit::kAssemblyFileName));
    for (int i = 0; i < kTweens; ++i)
    {
        Ref<UIWidget> widget = AddKit<UIWidget>(*MakeObject("Widget", root), widgetScript);
        scene.widgets.push_back(widget);
        const auto object = widget->get_gameObject();
        Ref<UITweener> tween;
        if (i % 2 == 0)
            tween = Ref<UITweener>(
                TweenPosition::Begin(object, kDuration, Vector3{float(i), 100.0f, 0.0f}).Get());
        else
            tween = Ref<UITweener>(TweenColor::Begin(object, kDuration, Color{0.2f, 0.4f, 0.6f, 0.5f}).Get());
        Configure(*tween);
        scene.tweens.push_back(tween);
    }
    // Started, and their widgets registered.
    for (int frame = 0; frame < 3; ++frame)
    {
        // The time moves before the update, so each of these frames is updated with its own delta.
        NextFrame(scene);
        GetBehaviourManager().Update();
    }
    return scene;
}

// Every tween's update of a frame, as the behaviour manager calls it.
void TweenFrameOfTheKit(benchmark::State& state)
{
    Scene& scene = GetScene();
    // Opened outside the loop, here and in the plain benchmark, so its cost is not part of an
    // iteration.
    calvex::InvocationScope invocation;
    for (auto _ : state)
    {
        // The clock step is timed in both benchmarks, which keeps the comparison even.
        NextFrame(scene);
        for (const Ref<UITweener>& tween : scene.tweens)
            tween->Update();
    }
    state.SetItemsProcessed(state.iterations() * kTweens);
}

// One tween's work written out: its factor and rate, the ends and the target it writes.
struct PlainTween
{
    float factor;
    float rate;
    // Null for a colour tween; the frame loop tells the two kinds apart by this.
    Ref<OrvelEngine::Transform> transform;
    Ref<UIWidget> widget;
    Vector3 fromPosition, toPosition;
    Color fromColor, toColor;
};

// Subtracts a full sine period from the clamped factor, which flattens both ends: 0.25 gives about
// 0.09, 0.5 stays 0.5, and 0.75 gives about 0.91.
float EaseInOut(float v)
{
    v = v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
    return v - std::sin(6.2831855f * v) / 6.2831855f;
}

void TweenFramePlain(benchmark::State& state)
{
    Scene& scene = GetScene();
    // Copied out before timing starts, so the loop reads the ends from its own flat array and not
    // from the tween objects.
    std::vector<PlainTween> tweens;
    for (size_t i = 0; i < scene.widgets.size(); ++i)
    {
        PlainTween plain{0.0f, 1.0f / kDuration, {}, {}, {}, {}, {}, {}};
        const Ref<UIWidget>& widget = scene.widgets[i];
        if (i % 2 == 0)
        {
            plain.transform = widget->get_transform();
            // The cast is unchecked; it holds because GetScene puts a TweenPosition at each even
            // index.
            const auto& tween = static_cast<const TweenPosition&>(*scene.tweens[i]);
            plain.fromPosition = tween.from;
            plain.toPosition = tween.to;
        }
        else
        {
            plain.widget = widget;
            const auto& tween = static_cast<const TweenColor&>(*scene.tweens[i]);
            plain.fromColor = tween.from;
            plain.toColor = tween.to;
        }
        tweens.push_back(plain);
    }
    calvex::InvocationScope invocation;
    for (auto _ : state)
    {
        NextFrame(scene);
        const float delta = OrvelEngine::Time::get_deltaTime();
        for (PlainTween& tween : tweens)
        {
            (void)OrvelEngine::Time::get_time();
            tween.factor += tween.rate * delta;
            if (tween.factor > 1.0f)
            {
                // Reflects the overshoot back into range and turns round: 1.25 becomes 1 - 0.25 =
                // 0.75, with the rate now negative.
                tween.factor = 1.0f - (tween.factor - std::floor(tween.factor));
                tween.rate = -tween.rate;
            }
            else if (tween.factor < 0.0f)
            {
                // The same at the lower end: -0.25 becomes 0.25 and the rate is positive again.
                tween.factor = -tween.factor;
                tween.factor -= std::floor(tween.factor);
                tween.rate = -tween.rate;
            }
            const float t = EaseInOut(tween.factor);
            if (!tween.transform.IsNull())
            {
                const Vector3 a = tween.fromPosition, b = tween.toPosition;
                tween.transform->set_localPosition(
                    Vector3{a.x * (1 - t) + b.x * t, a.y * (1 - t) + b.y * t, a.z * (1 - t) + b.z * t});
            }
            else
            {
                const Color a = tween.fromColor, b = tween.toColor;
                tween.widget->SetColor(Color{a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t,
                                             a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t});
            }
        }
    }
    state.SetItemsProcessed(state.iterations() * kTweens);
}
} // namespace

BENCHMARK(TweenFrameOfTheKit);
BENCHMARK(TweenFramePlain);
