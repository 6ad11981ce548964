// The prepare step of 1,000 animator controller playables over one controller (two layers, each a state
// of a 1D tree of three clips and a state of one clip, four transitions by exit time), against a plain
// loop advancing the same state times and computing the same 1D weights directly.
#include "Benchmarks/Support/BenchmarkControllerManifest.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimatorController.h"
#include "Runtime/Animation/AnimatorControllerPlayable.h"
#include "Runtime/Animation/Director/DirectorManager.h"
#include "Runtime/Animation/PlayableEvaluation.h"
#include "Runtime/Animation/Runtime/ClipMuscleConstant.h"
#include "Tools/OrvelBuild/AnimatorControllerManifest.h"
#include "Tools/OrvelBuild/ControllerFormWriter.h"
#include "Tools/OrvelBuild/Manifest.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace
{
constexpr int32_t kPlayables = 1000;
constexpr float kDelta = 1.0f / 60.0f;

struct Controllers
{
    Controllers()
    {
        // The director manager exists before the first playable is made and is destroyed after the
        // last one.
        CreateDirectorManager();
        const toml::table manifest = ParseManifest(BenchmarkController::kManifest, "bench.toml");
        const ControllerSource source =
            ReadControllerSource(*manifest["animatorControllers"][0].as_table(), "animatorControllers[0]");
        dynamic_array<PPtr<AnimationClip>> list(kMemAnimation);
        for (int i = 0; i < 3; ++i)
        {
            clips[i].m_MuscleClip = trovant::CreateClipMuscleConstant(clips[i].GetAllocator());
            clips[i].m_MuscleClip->m_StopTime = BenchmarkController::kClipLengths[i];
            clips[i].m_MuscleClipSize = 4096;
            // The list only provides three null references; the clip table below receives the real
            // addresses. Clip order must agree with the names A, B and C given to the form writer.
            list.push_back(PPtr<AnimationClip>(0));
        }
        controller.SetControllerForm(WriteControllerForm(source, {"A", "B", "C"}), std::move(list));
        // As the animator's binding fills the table from the loaded clips.
        ClipTable* table = controller.GetClipTable();
        for (int i = 0; i < 3; ++i)
            table->entries[i].clip = &clips[i];
        for (int32_t i = 0; i < kPlayables; ++i)
        {
            playables.push_back(new AnimatorControllerPlayable());
            // All the playables share one controller, while each has its own state memory.
            playables.back()->SetController(&controller);
        }
    }
    ~Controllers()
    {
        for (AnimatorControllerPlayable* playable : playables)
            playable->DestroyTree();
        DestroyDirectorManager();
    }
    void Frame()
    {
        // The old time is saved before the step, so each frame covers exactly the interval from
        // previousTime to time.
        frame.previousTime = frame.time;
        frame.time += kDelta;
        for (AnimatorControllerPlayable* playable : playables)
            playable->PrepareFrame(frame);
    }

    AnimationClip clips[3];
    AnimatorController controller;
    std::vector<AnimatorControllerPlayable*> playables;
    DirectorFrameData frame;
};

void BM_ControllerPrepare(benchmark::State& state)
{
    Controllers controllers;
    for (auto _ : state)
        controllers.Frame();
    benchmark::DoNotOptimize(
        controllers.playables[0]->GetMemory()->StateMachine(0).m_CurrentStatePreviousTime);
    state.SetItemsProcessed(state.iterations() * kPlayables);
}
BENCHMARK(BM_ControllerPrepare)->Unit(benchmark::kMicrosecond);

// The same work done directly: per controller and layer a state time, its duration from the 1D weights of
// three clips, the exit-time switch and a transition's progress.
struct PlainLayer
{
    // Counted in state lengths and not in seconds: 1 means one full pass.
    float time = 0.0f;
    float transition = -1.0f; // progress of a running transition, -1 none
    int32_t state = 0;
    float weights[3] = {};
};

// Gives the two clips around x weights that sum to 1 and clamps outside the thresholds. For x =
// 0.4, between 0 and 0.5, t is 0.8 and the weights are 0.2, 0.8 and 0. The array is cleared first
// because a layer keeps it from frame to frame.
void Weights1D(float x, float (&weights)[3])
{
    const float thresholds[3] = {0.0f, 0.5f, 1.0f};
    for (int i = 0; i < 3; ++i)
        weights[i] = 0.0f;
    if (x <= thresholds[0])
        weights[0] = 1.0f;
    else if (x >= thresholds[2])
        weights[2] = 1.0f;
    else
        for (int i = 0; i < 2; ++i)
            if (x >= thresholds[i] && x <= thresholds[i + 1])
            {
                const float t = (x - thresholds[i]) / (thresholds[i + 1] - thresholds[i]);
                weights[i] = 1.0f - t;
                weights[i + 1] = t;
                break;
            }
}

void BM_PlainStateLoop(benchmark::State& state)
{
    // Two layers per playable, as in the controller, so 2,000 are advanced per iteration.
    std::vector<PlainLayer> layers(size_t(kPlayables) * 2);
    const float speed = 0.4f;
    for (auto _ : state)
    {
        for (PlainLayer& layer : layers)
        {
            // State 1 plays the first clip alone and keeps this length; state 0 replaces it with
            // the weighted mean of the three.
            float duration = BenchmarkController::kClipLengths[0];
            if (layer.state == 0)
            {
                Weights1D(speed, layer.weights);
                duration = 0.0f;
                for (int i = 0; i < 3; ++i)
                    duration += layer.weights[i] * BenchmarkController::kClipLengths[i];
            }
            // Exit time fires only in the frame that crosses 0.9, such as 0.89 to 0.907. Later
            // frames already begin above it, so a transition is not started twice.
            const float before = layer.time;
            layer.time += kDelta / duration;
            if (layer.transition >= 0.0f)
            {
                // A transition lasts a tenth of the state's length. For a state of 1 s the
                // progress grows by about 1/6 per frame, so it ends after about six frames.
                layer.transition += kDelta / (0.1f * duration);
                if (layer.transition >= 1.0f)
                {
                    layer.transition = -1.0f;
                    layer.state = 1 - layer.state;
                    // Starting the other state at 0 lets its time cross 0.9 again, so the layer
                    // keeps alternating between its two states.
                    layer.time = 0.0f;
                }
            }
            else if (before < 0.9f && layer.time >= 0.9f)
                layer.transition = 0.0f;
        }
        benchmark::DoNotOptimize(layers.data());
    }
    // Items are playables and not layers, the same unit as in BM_ControllerPrepare.
    state.SetItemsProcessed(state.iterations() * kPlayables);
}
BENCHMARK(BM_PlainStateLoop)->Unit(benchmark::kMicrosecond);
} // namespace
