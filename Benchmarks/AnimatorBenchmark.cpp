// One frame (the animators' two passes in phases 3 and 4) of 1,000 generic animators, each over 30 bound
// child transforms and a two-layer controller whose states are a 1D tree of three clips: the batched update
// on the engine's workers and on the calling thread alone, against a plain loop doing the same work one
// animator after another (prepare, evaluate, write) with no job groups.
#include "Benchmarks/Support/BenchmarkControllerManifest.h"
#include "Benchmarks/Support/BenchmarkEngineClasses.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/Animator.h"
#include "Runtime/Animation/AnimatorBindings.h"
#include "Runtime/Animation/AnimatorController.h"
#include "Runtime/Animation/AnimatorControllerPlayable.h"
#include "Runtime/Animation/Director/DirectorGraph.h"
#include "Runtime/Animation/Director/DirectorManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Core/Services/CRC32.h"
#include "Runtime/Scene/DestroyObject.h"
#include "Runtime/Scene/GameObjectUtility.h"
#include "Runtime/Scene/Transform.h"
#include "Tests/Runtime/Animation/Runtime/ClipBuilder.h"
#include "Tools/OrvelBuild/AnimatorControllerManifest.h"
#include "Tools/OrvelBuild/ControllerFormWriter.h"
#include "Tools/OrvelBuild/Manifest.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace
{
// Times one animation frame for a crowd of identical characters, once through the director manager
// and once through a hand-written loop. Characters builds the clips, the shared controller and the
// scene in its constructor and takes them down in its destructor, outside the timed loops. Both
// frame methods begin with Advance, which moves the graphs' clocks on the calling thread; Frame
// then runs the manager's phases, while PlainFrame calls each animator's steps itself. With
// workers, the job queue is created before the characters and destroyed after them.
constexpr int32_t kAnimators = 1000;
constexpr int32_t kBones = 30;
constexpr double kDelta = 1.0 / 60.0;

std::string BoneName(int32_t bone)
{
    return "B" + std::to_string(bone);
}

// Every bone's position a line in time, each clip its own slope.
AnimationClip* MakeClip(int32_t which)
{
    auto* clip = static_cast<AnimationClip*>(
        Object::Produce(AnimationClip::kClassID, 0, kMemBaseObject, kCreationModeNormal));
    std::vector<clip_builder::Key> keys;
    for (int32_t bone = 0; bone < kBones; ++bone)
    {
        const std::string name = BoneName(bone);
        ClipGenericBinding binding;
        // The hash covers the bare bone name because the bones sit directly under the animated
        // object. Characters names them through the same BoneName, so both sides stay in step.
        binding.path = CRC32(name.data(), name.size());
        binding.attribute = kTransformPosition;
        binding.classID = 4;
        clip->m_GenericBindings.push_back(binding);
        // Three curves per bone, numbered in a row: bone 2 owns curves 6, 7 and 8. In clip 1 each
        // of them has slope 2 and value 2 at time 0.
        for (uint32_t axis = 0; axis < 3; ++axis)
            keys.push_back({uint32_t(bone * 3) + axis, 0.0f, 0.0f, float(which + 1), float(bone)});
    }
    clip_builder::ClipDescription description;
    description.streamedCurves = uint32_t(keys.size());
    description.stream = clip_builder::Stream().Frame(0.0f, keys).Close().Words();
    // Counts curves, not entries of m_GenericBindings: 30 position bindings stand for 90 curves.
    description.bindingCount = uint32_t(keys.size());
    clip->m_MuscleClip = clip_builder::Build(clip->GetAllocator(), description);
    clip->m_MuscleClip->m_StopTime = BenchmarkController::kClipLengths[which];
    clip->m_MuscleClip->m_LoopTime = true;
    clip->m_MuscleClipSize = 4096;
    return clip;
}

struct Characters
{
    Characters()
    {
        StartEngineClasses();
        CreateDirectorManager();
        dynamic_array<PPtr<AnimationClip>> list(kMemAnimation);
        for (int32_t i = 0; i < 3; ++i)
        {
            clips[i] = MakeClip(i);
            list.push_back(PPtr<AnimationClip>(clips[i]->GetInstanceID()));
        }
        const toml::table manifest = ParseManifest(BenchmarkController::kManifest, "bench.toml");
        const ControllerSource source =
            ReadControllerSource(*manifest["animatorControllers"][0].as_table(), "animatorControllers[0]");
        controller = static_cast<AnimatorController*>(
            Object::Produce(AnimatorController::kClassID, 0, kMemBaseObject, kCreationModeNormal));
        // The list holds clips 0, 1 and 2 in the order of the names A, B and C, so the two orders
        // have to change together.
        controller->SetControllerForm(WriteControllerForm(source, {"A", "B", "C"}), std::move(list));
        for (int32_t i = 0; i < kAnimators; ++i)
        {
            Orvel::GameObject* body = CreateGameObject("Character", {"Transform", "Animator"});
            for (int32_t bone = 0; bone < kBones; ++bone)
                CreateGameObject(BoneName(bone).c_str(), {"Transform"})
                    ->GetTransform()
                    ->SetParentWithFlags(body->GetTransform(), kKeepLocalValues);
            auto* animator = static_cast<Animator*>(body->FindComponentOfClass(Animator::kClassID));
            animator->m_Controller = PPtr<RuntimeAnimatorController>(controller->GetInstanceID());
            // Comes after the bones are parented and the controller is assigned, since the clips'
            // paths are bound to the children present at that moment.
            animator->Rebind();
            bodies.push_back(body);
            animators.push_back(animator);
        }
        // The graphs join their phase lists in the first run.
        Frame();
    }
    ~Characters()
    {
        // Users go before what they use: the characters, then their controller, then the clips it
        // lists, and the manager last.
        for (Orvel::GameObject* body : bodies)
            DestroyObjectImmediate(body, true);
        DestroyObjectInstance(controller);
        for (AnimationClip* clip : clips)
            DestroyObjectInstance(clip);
        DestroyDirectorManager();
    }
    // A single animator without a graph or not ready fails the whole crowd, as a frame over fewer
    // working animators would look too fast.
    bool Ready() const
    {
        for (const Animator* animator : animators)
            if (!animator->IsReady() || animator->GetGraph() == nullptr)
                return false;
        return true;
    }
    void Advance()
    {
        for (Animator* animator : animators)
            AdvanceDirectorFrame(*animator->GetGraph(), kDelta, 1.0f);
    }
    void Frame()
    {
        Advance();
        GetDirectorManagerPtr()->RunPhase(3);
        GetDirectorManagerPtr()->RunPhase(4);
    }
    // The same steps, one animator after another, without job groups or batch lists.
    void PlainFrame()
    {
        Advance();
        // Filled by the first call and reused after that. The entries keep the graph and root
        // playable found then, so a later Rebind would call for clearing them.
        if (entries.empty())
            for (Animator* animator : animators)
                entries.push_back(
                    DirectorBatchEntry{animator->GetGraph(), animator, 0, animator->GetRootPlayable(), 0});
        for (DirectorBatchEntry& entry : entries)
        {
            auto& animator = *static_cast<Animator*>(entry.player);
            // Each animator goes through prepare, evaluate, events, move and write before the next
            // one starts, whereas Frame takes the whole crowd through phase 3 before phase 4.
            DirectorManager::PrepareEntry(entry);
            animator.BeginEvaluation(float(kDelta), false);
            animator.EvaluateJob();
            animator.FireAnimatorEvents();
            animator.SendStateMachineBehaviourMessages(7);
            animator.ApplyAnimatorMove();
            for (AnimatorControllerPlayable* playable : animator.GetControllerPlayables())
                playable->EndFirstEvaluation();
            animator.GetAvatarOutput()->m_WriteSkeletonPose = 1;
            animator.WritePoseJob();
            animator.WriteBackProperties();
        }
    }

    AnimationClip* clips[3] = {};
    AnimatorController* controller = nullptr;
    std::vector<Orvel::GameObject*> bodies;
    std::vector<Animator*> animators;
    std::vector<DirectorBatchEntry> entries;
};

// Arg 1: on the engine's workers; 0: every job on the calling thread.
void BM_AnimatorFrame(benchmark::State& state)
{
    const bool workers = state.range(0) != 0;
    if (workers)
        CreateJobQueue();
    {
        Characters characters;
        if (!characters.Ready())
            state.SkipWithError("the animators are not ready");
        for (auto _ : state)
            characters.Frame();
        benchmark::DoNotOptimize(characters.bodies[0]->GetTransform()->GetChild(1).GetLocalPosition());
        // Items are animators: 10 iterations count as 10,000.
        state.SetItemsProcessed(state.iterations() * kAnimators);
        state.counters["workers"] = double(GetJobQueueThreadCount());
    }
    if (workers)
        DestroyJobQueue();
}
// Wall-clock time is needed because the calling thread's CPU time would leave out the work done on
// other threads.
BENCHMARK(BM_AnimatorFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->UseRealTime();

// Creates no job queue, so its closest counterpart is the run with argument 0. The constructor
// still passes one Frame through the manager before timing starts.
void BM_PlainAnimatorLoop(benchmark::State& state)
{
    Characters characters;
    if (!characters.Ready())
        state.SkipWithError("the animators are not ready");
    for (auto _ : state)
        characters.PlainFrame();
    benchmark::DoNotOptimize(characters.bodies[0]->GetTransform()->GetChild(1).GetLocalPosition());
    state.SetItemsProcessed(state.iterations() * kAnimators);
}
BENCHMARK(BM_PlainAnimatorLoop)->Unit(benchmark::kMicrosecond)->UseRealTime();
} // namespace
