// The director's prepare step over 100 graphs of 100 playables without
// script callbacks: scheduled on the job system's workers, against the same
// graphs prepared on the main thread alone (their root refuses workers).
// And an animation mixer of eight weighted clip playables over 60 values,
// against evaluating the eight clip playables alone.
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationMixerPlayable.h"
#include "Runtime/Animation/Director/DirectorManager.h"
#include "Runtime/Animation/Director/DirectorPlayer.h"
#include "Runtime/Animation/Director/Playable.h"
#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Tests/Runtime/Animation/Runtime/ClipBuilder.h"
#include "Tests/Runtime/Animation/Runtime/ValueConstantBuilder.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace
{
// One pass over all graphs prepares 100 * 100 = 10,000 playables, the item count that `Prepare`
// reports per iteration.
constexpr int32_t kGraphs = 100;
constexpr int32_t kPlayablesPerGraph = 100;

// A plain playable, optionally kept to the main thread; its prepare does a little work.
class BenchPlayable : public Playable
{
public:
    // The cast gives the null argument a definite type, so the base constructor for a scripting
    // object is chosen: these playables have no script object.
    explicit BenchPlayable(bool workerSafe)
        : Playable(static_cast<ScriptingObjectPtr>(nullptr)), m_Worker(workerSafe)
    {
    }
    // Only a graph's root is ever built with `false` here. Branches and leaves always accept
    // workers, so the root's answer alone separates the two benchmarks.
    bool CanPrepareOnWorker() const override { return m_Worker; }
    // Adds to the playable's own member and touches nothing shared, so graphs prepared at the same
    // time on different workers don't write to each other's data.
    void PrepareFrame(const DirectorFrameData& frame) override { m_Sum += frame.time; }

private:
    bool m_Worker;
    double m_Sum = 0.0;
};

class BenchPlayer : public DirectorPlayer
{
public:
    BenchPlayer() : DirectorPlayer(kMemBaseObject, kCreationModeNormal) {}
    // Stopping here, not in the base destructor, means the player is still a complete
    // `BenchPlayer` while `Stop` runs.
    ~BenchPlayer() override { Stop(); }
    // Prepare only: no batch callbacks.
    void GetBatchCallbacks(dynamic_array<DirectorBatchCallbackRequest>&) override {}
};

// Owns the graphs and their players. The director manager must exist before construction and until
// the destructor has returned, because the destructor runs a phase on it.
struct Graphs
{
    explicit Graphs(bool workers)
    {
        for (int32_t g = 0; g < kGraphs; ++g)
        {
            nodes.push_back(std::make_unique<BenchPlayable>(workers));
            // The raw pointer stays valid while `nodes` grows: the vector moves its `unique_ptr`
            // elements, not the playables they own.
            Playable* root = nodes.back().get();
            // Ten inputs of ten leaves each.
            for (int32_t i = 0; i < 9; ++i)
            {
                nodes.push_back(std::make_unique<BenchPlayable>(true));
                Playable* branch = nodes.back().get();
                Playable::Connect(branch, root, -1, -1);
                for (int32_t k = 0; k < 10; ++k)
                {
                    nodes.push_back(std::make_unique<BenchPlayable>(true));
                    Playable::Connect(nodes.back().get(), branch, -1, -1);
                }
            }
            // Fills the graph up to its share of nodes if the branches left it short. With 100 per
            // graph, the root, 9 branches and 90 leaves already make 1 + 9 + 90 = 100, so nothing
            // is added; a larger `kPlayablesPerGraph` would hang the rest directly under the root.
            while (nodes.size() < size_t((g + 1) * kPlayablesPerGraph))
            {
                nodes.push_back(std::make_unique<BenchPlayable>(true));
                Playable::Connect(nodes.back().get(), root, -1, -1);
            }
            players.push_back(std::make_unique<BenchPlayer>());
            // Play starts once the whole tree is connected, so the player never sees a half-built
            // graph.
            players.back()->Play(root, nullptr);
        }
    }
    ~Graphs()
    {
        // The order matters: destroying the players stops them, the phase then runs once without
        // them while the playables still exist, and only after that are the playables freed.
        players.clear();
        GetDirectorManagerPtr()->RunPhase(2);
        nodes.clear();
    }
    std::vector<std::unique_ptr<BenchPlayable>> nodes;
    std::vector<std::unique_ptr<BenchPlayer>> players;
};

// Shared body of both benchmarks; `workers` sets what the roots answer and which prepare list is
// checked.
void Prepare(benchmark::State& state, bool workers)
{
    CreateDirectorManager();
    CreateJobQueue();
    {
        // The inner scope ends the graphs' life before the job queue and the director manager are
        // destroyed, as `~Graphs` still needs the manager.
        Graphs graphs(workers);
        DirectorManager& director = *GetDirectorManagerPtr();
        // Guards the measurement: unless all 100 graphs sit in the list for this mode, the timing
        // would describe the other path. After the error the loop below runs no iterations.
        if (director.GetPrepareEntryCount(2, workers) != size_t(kGraphs))
            state.SkipWithError("the graphs are not in the expected prepare list");
        for (auto _ : state)
            director.RunPhase(2);
        state.SetItemsProcessed(state.iterations() * kGraphs * kPlayablesPerGraph);
        state.counters["workers"] = double(GetJobQueueThreadCount());
    }
    DestroyJobQueue();
    DestroyDirectorManager();
}

void BM_PrepareOnWorkers(benchmark::State& state)
{
    Prepare(state, true);
}
// Wall-clock time is used because CPU time of the benchmark thread would leave out the work done
// on the job system's workers.
BENCHMARK(BM_PrepareOnWorkers)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_PrepareOnMainThread(benchmark::State& state)
{
    Prepare(state, false);
}
BENCHMARK(BM_PrepareOnMainThread)->Unit(benchmark::kMicrosecond)->UseRealTime();

constexpr uint32_t kMixedClips = 8;
constexpr uint32_t kMixedValues = 60;

// Eight clips of 60 streamed curves (four key frames each), each curve
// bound to one float of the animator's values.
struct MixedClips
{
    MixedClips()
    {
        CreateDirectorManager();
        valueConstant = trovant::CreateValueArrayConstant(trovant::kFloatType, kMixedValues, allocator);
        // Value `i` gets the number 100 + i and its own index i, so the 60 values run from 100 to
        // 159 at indices 0 to 59.
        for (uint32_t i = 0; i < kMixedValues; ++i)
            valueConstant->m_ValueArray[i] = {100 + i, 0, trovant::kFloatType, i};
        defaults = trovant::CreateValueArray(*valueConstant, allocator);
        // An identity table: curve j is bound to float j. All eight clip entries use this one
        // table, so every clip drives the same 60 values.
        for (uint32_t j = 0; j < kMixedValues; ++j)
            floats[j] = int16_t(j);
        mixer = new AnimationMixerPlayable();
        for (uint32_t c = 0; c < kMixedClips; ++c)
        {
            clip_builder::Stream stream;
            for (int32_t frame = 0; frame < 4; ++frame)
            {
                std::vector<clip_builder::Key> keys;
                // The clips differ only in the fourth number of a key. For c = 2, frame = 1 and k
                // = 5 the key is {5, 0, 0.5, 3, 6}; the frames lie at 0, 0.25, 0.5 and 0.75
                // seconds.
                for (uint32_t k = 0; k < kMixedValues; ++k)
                    keys.push_back(clip_builder::Key{k, 0.0f, 0.5f, float(c + 1), float(k + frame)});
                stream.Frame(float(frame) * 0.25f, keys);
            }
            clip_builder::ClipDescription d;
            d.streamedCurves = kMixedValues;
            d.stream = stream.Close().Words();
            d.bindingCount = kMixedValues;
            clips[c].m_MuscleClip = clip_builder::Build(clips[c].GetAllocator(), d);
            // `Advance` lets the time grow without limit, far past the last key at 0.75 seconds,
            // so the clips have to loop to keep giving moving values.
            clips[c].m_MuscleClip->m_LoopTime = true;
            clips[c].m_MuscleClipSize = 1 << 16;
            entries[c].clip = &clips[c];
            entries[c].binding.floats = floats;
            playables[c] = new AnimationClipPlayable();
            playables[c]->SetClip(&clips[c]);
            AnimationPlayable::ConnectInternal(playables[c], mixer, -1, -1);
            // Eight weights of 1/8 add up to 1.
            Playable::SetInputWeight(mixer, int32_t(c), 1.0f / float(kMixedClips));
        }
        constant.valueConstant = valueConstant;
        constant.defaults = defaults;
        constant.bindingEntryCount = kMixedClips;
        constant.bindingEntries = entries;
        // Comes after the tree is connected and `constant` is filled in, since it walks the tree
        // from the mixer and takes that constant.
        AnimationPlayable::AllocateMemoryRecursive(*mixer, constant);
        output = CreatePlayableEvalOutput(*valueConstant, false, false, true, allocator);
    }
    ~MixedClips()
    {
        // Node memory is released while the tree still stands, then the tree goes as a whole from
        // its mixer; the clip playables are not deleted singly. The value arrays follow, and the
        // manager made first goes last.
        DestroyPlayableEvalOutput(output, allocator);
        AnimationPlayable::DeallocateMemoryRecursive(*mixer);
        mixer->DestroyTree();
        trovant::DestroyValueArray(defaults, allocator);
        trovant::DestroyValueArrayConstant(valueConstant, allocator);
        DestroyDirectorManager();
    }
    // Every clip one step on, looping.
    void Advance()
    {
        // Every clip gets the same absolute time, so 60 calls move all of them on by about one
        // second.
        time += 1.0f / 60.0f;
        for (AnimationClipPlayable* playable : playables)
            playable->SetTime(time);
    }

    trovant::memory::TrovantAllocator allocator{kMemAnimation};
    trovant::ValueArrayConstant* valueConstant = nullptr;
    trovant::ValueArray* defaults = nullptr;
    int16_t floats[kMixedValues] = {};
    // `entries` and the playables hold the addresses of these clips, so a `MixedClips` has to stay
    // where it was built.
    AnimationClip clips[kMixedClips];
    ClipBindingEntry entries[kMixedClips];
    AnimationClipPlayable* playables[kMixedClips] = {};
    AnimationMixerPlayable* mixer = nullptr;
    PlayableEvalConstant constant;
    PlayableEvalInput input;
    PlayableEvalOutput* output = nullptr;
    float time = 0.0f;
};

void BM_MixEightClips(benchmark::State& state)
{
    MixedClips mixed;
    for (auto _ : state)
    {
        mixed.Advance();
        // One call on the mixer evaluates its eight inputs and blends them into the output.
        mixed.mixer->Process(mixed.constant, mixed.input, *mixed.output);
        benchmark::DoNotOptimize(mixed.output->values->m_FloatValues[0]);
    }
    state.SetItemsProcessed(state.iterations() * kMixedClips * kMixedValues);
}
BENCHMARK(BM_MixEightClips)->Unit(benchmark::kMicrosecond);

void BM_EightClipsAlone(benchmark::State& state)
{
    MixedClips mixed;
    for (auto _ : state)
    {
        mixed.Advance();
        // Uses the same tree but goes past the mixer: each clip playable is processed directly
        // into the one shared output and nothing is blended. `Advance` is timed in both
        // benchmarks, so the difference between them is the mixer's share.
        for (AnimationClipPlayable* playable : mixed.playables)
            playable->Process(mixed.constant, mixed.input, *mixed.output);
        benchmark::DoNotOptimize(mixed.output->values->m_FloatValues[0]);
    }
    state.SetItemsProcessed(state.iterations() * kMixedClips * kMixedValues);
}
BENCHMARK(BM_EightClipsAlone)->Unit(benchmark::kMicrosecond);
} // namespace
