// The vertex kernels against their portable loops and against memcpy of
// the same vertex bytes, in the same run: the nine skinning kernels at 10k
// and 1M vertices (arguments: bones per vertex, layout 0 position, 1 with
// normal, 2 with normal and tangent, vertex count), and the batch transform
// of a position, normal and two-uv mesh (entry 8 of its table), beside the
// channel-mask transform. The job scaling runs 64 skinning jobs of 1024
// vertices (the frame's data in the caches) or 16384 (in memory), 4 bones,
// position and normal, on a job queue of N - 1 workers and the main thread,
// all held to the first N processors the program may use (taskset -c picks
// them); "cores" is the processor time the process had per second of the
// run (N when nothing else runs there).
#include "Runtime/Core/Jobs/JobQueue.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Graphics/DeviceSupport/TransformBatchVertices.h"
#include "Runtime/Graphics/VertexKernels/SkinningKernels.h"
#include "Runtime/Graphics/VertexKernels/TransformVertices.h"
#include "Runtime/Skinning/SkinningJob.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <ctime>
#include <pthread.h>
#include <sched.h>
#include <vector>

namespace
{
// SkinInput takes bone indices modulo this, so each stays inside the palette, and
// BM_SkinJobScaling copies exactly this many matrices into each job.
constexpr uint32_t kBones = 32;

// One skinning workload: vertices, influences and palette, built once outside the timed loop. The
// kernels take the vectors directly and the portable loop takes `streams`, which holds raw
// pointers into the same vectors, so a copied SkinInput would still point at the first one's
// buffers.
struct SkinInput
{
    // An influence is a 4-byte index alone for one bone, and a 4-byte weight plus a 4-byte index
    // per bone otherwise: 4 bytes a vertex for one bone, 16 for two, 32 for four.
    SkinInput(uint32_t bonesPerVertex, SkinChannels channels, uint32_t count)
        : stride(GetSkinVertexSize(channels)), source(size_t(count) * stride), destination(source.size()),
          influences(size_t(count) * (bonesPerVertex == 1 ? 4 : 8 * bonesPerVertex)), bones(kBones)
    {
        for (size_t i = 0; i < source.size() / 4; ++i)
        {
            // Ordinary finite values from 0 to 0.96, repeating every 97 floats, so no run is
            // slowed by denormals or NaNs.
            const float f = float(i % 97) * 0.01f;
            std::memcpy(source.data() + 4 * i, &f, 4);
        }
        // Translations only: bone 2 moves a vertex by (2, 1, -1).
        for (uint32_t b = 0; b < kBones; ++b)
            bones[b].SetTranslate({float(b), 0.5f * float(b), -1.0f});
        uint8_t* at = influences.data();
        for (uint32_t i = 0; i < count; ++i)
        {
            const float weights[4] = {0.4f, 0.3f, 0.2f, 0.1f};
            // The offsets 0, 5, 11 and 17 differ modulo 32, so a vertex never names one bone
            // twice. Vertex 30 gets bones 30, 3, 9 and 15.
            const uint32_t indices[4] = {i % kBones, (i + 5) % kBones, (i + 11) % kBones, (i + 17) % kBones};
            // Within a vertex all weights come first, then all indices. A one-bone vertex stores
            // no weight, so its indices start at once.
            if (bonesPerVertex > 1)
            {
                std::memcpy(at, weights, 4 * bonesPerVertex);
                at += 4 * bonesPerVertex;
            }
            std::memcpy(at, indices, 4 * bonesPerVertex);
            at += 4 * bonesPerVertex;
        }
        streams.source = source.data();
        streams.sourceStride = stride;
        streams.destination = destination.data();
        streams.destinationStride = stride;
        // Position takes the first 12 bytes and the normal the next 12, hence offsets 12 and 24;
        // -1 marks a channel the layout lacks.
        streams.normalOffset = channels != SkinChannels::Position ? 12 : -1;
        streams.tangentOffset = channels == SkinChannels::PositionNormalTangent ? 24 : -1;
        streams.vertexCount = count;
    }
    // Declared before the buffers because members initialise in this order: source reads stride,
    // and destination reads source's size.
    uint32_t stride;
    std::vector<uint8_t> source;
    std::vector<uint8_t> destination;
    std::vector<uint8_t> influences;
    std::vector<Matrix4x4f> bones;
    SkinStreams streams;
};

// The layout argument is cast straight to SkinChannels, so 0, 1 and 2 rely on that enum's values.
// The result is built in place in the caller, which keeps the pointers in `streams` valid.
SkinInput MakeSkinInput(const benchmark::State& state)
{
    return SkinInput(uint32_t(state.range(0)), SkinChannels(state.range(1)), uint32_t(state.range(2)));
}

// Counts the source bytes once, not read plus written, so the kernel, the portable loop and memcpy
// report rates on one scale. Argument 2 must be the vertex count, as SkinArguments registers it.
void SetCounters(benchmark::State& state, size_t bytes)
{
    state.SetItemsProcessed(state.iterations() * state.range(2));
    state.SetBytesProcessed(state.iterations() * int64_t(bytes));
}

void BM_SkinVectorKernel(benchmark::State& state)
{
    SkinInput input = MakeSkinInput(state);
    // Chosen once before the loop, so the lookup is not part of the measured time.
    const SkinKernel kernel = GetSkinKernel(uint32_t(state.range(0)), SkinChannels(state.range(1)));
    for (auto _ : state)
    {
        // The kernel is bounded by the end of the source rather than by a vertex count.
        kernel(input.bones.data(), input.source.data(), input.source.data() + input.source.size(),
               input.influences.data(), input.destination.data());
        // The buffer is never read afterwards; these two calls make its contents count as used, so
        // the compiler cannot drop the writes.
        benchmark::DoNotOptimize(input.destination.data());
        benchmark::ClobberMemory();
    }
    SetCounters(state, input.source.size());
}

void BM_SkinPortableLoop(benchmark::State& state)
{
    SkinInput input = MakeSkinInput(state);
    for (auto _ : state)
    {
        // Gets the strides, offsets and vertex count from `streams` at run time, where the kernel
        // was already selected by bone count and layout.
        SkinVerticesPortable(input.bones.data(), uint32_t(state.range(0)), input.influences.data(),
                             input.streams);
        benchmark::DoNotOptimize(input.destination.data());
        benchmark::ClobberMemory();
    }
    SetCounters(state, input.source.size());
}

// The cost of moving the vertex bytes with no arithmetic. The bone argument changes nothing that
// is timed here; it is kept so that each skinning run has a memcpy row with the same arguments.
void BM_SkinMemcpy(benchmark::State& state)
{
    SkinInput input = MakeSkinInput(state);
    for (auto _ : state)
    {
        std::memcpy(input.destination.data(), input.source.data(), input.source.size());
        benchmark::DoNotOptimize(input.destination.data());
        benchmark::ClobberMemory();
    }
    SetCounters(state, input.source.size());
}

// Three bone counts, three layouts and two sizes: 18 runs for each benchmark it is applied to.
void SkinArguments(benchmark::internal::Benchmark* benchmark)
{
    benchmark->ArgNames({"bones", "layout", "vertices"});
    for (int64_t bones : {1, 2, 4})
        for (int64_t layout : {0, 1, 2})
            for (int64_t count : {10000, 1000000})
                benchmark->Args({bones, layout, count});
}
BENCHMARK(BM_SkinVectorKernel)->Apply(SkinArguments);
BENCHMARK(BM_SkinPortableLoop)->Apply(SkinArguments);
BENCHMARK(BM_SkinMemcpy)->Apply(SkinArguments);

// Position, normal and two texture-coordinate pairs (extras of 16 bytes):
// 40 bytes in, 40 out.
constexpr uint32_t kBatchStride = 40;

// One interleaved buffer described twice: `source` for the transforms passed to BM_BatchTransform,
// `view` for TransformBatchVertices. Both must describe the same 40 bytes, or the runs would not
// compare.
struct BatchInput
{
    explicit BatchInput(uint32_t count) : bytes(size_t(count) * kBatchStride), destination(bytes.size())
    {
        for (size_t i = 0; i < bytes.size() / 4; ++i)
        {
            const float f = float(i % 89) * 0.02f;
            std::memcpy(bytes.data() + 4 * i, &f, 4);
        }
        source.vertices = bytes.data();
        source.stride = kBatchStride;
        source.normalOffset = 12;
        // The extras start after position and normal, at 12 + 12 = 24, and their 16 bytes end the
        // 40-byte vertex. They lie in the same interleaved buffer, so they advance by the full
        // stride.
        source.extra = bytes.data() + 24;
        source.extraBytes = 16;
        source.extraStride = kBatchStride;
        // The quaternion's squares add up to 1 and the scale is 1, so the matrix rotates and moves
        // without stretching.
        matrix.SetTRS({1, 2, 3}, Quaternionf(0.0f, 0.38268343f, 0.0f, 0.92387953f), {1, 1, 1});
        // The second number is the byte offset and the last the count of floats: 3 at 0, 3 at 12,
        // 2 at 24 and 2 at 32, which fills the 40 bytes. Channel 2 is not described, so the mask
        // passed with this view must leave it out.
        view.layout.channels[0] = {0, 0, 0, 3};
        view.layout.channels[1] = {0, 12, 0, 3};
        view.layout.channels[3] = {0, 24, 0, 2};
        view.layout.channels[4] = {0, 32, 0, 2};
        view.streams[0] = {0, kBatchStride};
        view.vertexCount = count;
        view.data = bytes.data();
    }
    std::vector<uint8_t> bytes;
    std::vector<uint8_t> destination;
    TransformVertexSource source;
    Matrix4x4f matrix;
    MeshVertexData view;
};

// The function is a template argument, so both versions run through an identical loop and no
// run-time choice is timed.
template <uint8_t* (*Transform)(uint8_t*, const Matrix4x4f&, uint32_t, const TransformVertexSource&,
                                uint32_t)>
void BM_BatchTransform(benchmark::State& state)
{
    BatchInput input(uint32_t(state.range(0)));
    for (auto _ : state)
    {
        Transform(input.destination.data(), input.matrix, uint32_t(state.range(0)), input.source, 0);
        benchmark::DoNotOptimize(input.destination.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.SetBytesProcessed(state.iterations() * int64_t(input.bytes.size()));
}
// Explicit names replace the template spelling, so the two rows are easy to tell apart and to
// filter.
BENCHMARK(BM_BatchTransform<TransformVertices>)->Name("BM_BatchTransformVector")->Arg(10000)->Arg(1000000);
BENCHMARK(BM_BatchTransform<TransformVerticesGeneric>)
    ->Name("BM_BatchTransformPortable")
    ->Arg(10000)
    ->Arg(1000000);

void BM_BatchChannelMaskTransform(benchmark::State& state)
{
    BatchInput input(uint32_t(state.range(0)));
    for (auto _ : state)
    {
        // 0x1B has bits 0, 1, 3 and 4 set: exactly the channels that BatchInput describes.
        TransformBatchVertices(input.matrix, input.view, 0, uint32_t(state.range(0)), 0x1B, 0,
                               input.destination.data());
        benchmark::DoNotOptimize(input.destination.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.SetBytesProcessed(state.iterations() * int64_t(input.bytes.size()));
}
BENCHMARK(BM_BatchChannelMaskTransform)->Arg(10000)->Arg(1000000);

void BM_BatchMemcpy(benchmark::State& state)
{
    BatchInput input(uint32_t(state.range(0)));
    for (auto _ : state)
    {
        std::memcpy(input.destination.data(), input.bytes.data(), input.bytes.size());
        benchmark::DoNotOptimize(input.destination.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.SetBytesProcessed(state.iterations() * int64_t(input.bytes.size()));
}
BENCHMARK(BM_BatchMemcpy)->Arg(10000)->Arg(1000000);

// Divides evenly by each thread count used below: at 8 threads, 8 jobs each if the split is even.
constexpr uint32_t kScalingJobs = 64;

// The calling thread, and the threads it starts, on the first count
// processors it may run on for a scope (so `taskset -c` chooses which).
class ScopedProcessors
{
public:
    // Takes processors in ascending order from the current mask: with 2, 3, 6 and 7 allowed and a
    // count of 2, it keeps 2 and 3. If fewer are allowed than asked for, it keeps them all and the
    // threads share them.
    explicit ScopedProcessors(uint32_t count)
    {
        // Saved before the mask is narrowed, because the destructor restores from it.
        pthread_getaffinity_np(pthread_self(), sizeof(m_Saved), &m_Saved);
        cpu_set_t first;
        CPU_ZERO(&first);
        for (int cpu = 0; cpu < CPU_SETSIZE && uint32_t(CPU_COUNT(&first)) < count; ++cpu)
            if (CPU_ISSET(cpu, &m_Saved))
                CPU_SET(cpu, &first);
        pthread_setaffinity_np(pthread_self(), sizeof(first), &first);
    }
    ~ScopedProcessors() { pthread_setaffinity_np(pthread_self(), sizeof(m_Saved), &m_Saved); }
    ScopedProcessors(const ScopedProcessors&) = delete;
    ScopedProcessors& operator=(const ScopedProcessors&) = delete;

private:
    cpu_set_t m_Saved;
};

// Processor time of every thread of the process.
double ProcessSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

// The queue passes the array and an index; each index is a job with its own destination slice, so
// the jobs can run in any order.
void ExecuteSkinJob(void* jobs, uint32_t index)
{
    static_cast<SkinningJob**>(jobs)[index]->Execute();
}

void BM_SkinJobScaling(benchmark::State& state)
{
    const auto threads = uint32_t(state.range(0));
    const auto jobVertices = uint32_t(state.range(1));
    // One input for all jobs: 65,536 vertices with the small jobs, 1,048,576 with the large ones.
    SkinInput input(4, SkinChannels::PositionNormal, kScalingJobs * jobVertices);
    const size_t sliceBytes = size_t(jobVertices) * input.stride;
    // Four weights and four indices of 4 bytes each make 32 bytes a vertex.
    const size_t sliceInfluences = size_t(jobVertices) * 32;
    std::vector<SkinningJob*> jobs;
    for (uint32_t i = 0; i < kScalingJobs; ++i)
    {
        SkinningJob* job = SkinningJob::Allocate(kBones, 0);
        std::memcpy(static_cast<void*>(job->bones), input.bones.data(), kBones * sizeof(Matrix4x4f));
        job->bonesPerVertex = 4;
        // Slice i starts where slice i - 1 ends: with 1024 vertices a job, job 2 reads influences
        // from byte 65,536. The slices do not overlap, so the jobs need no locking.
        job->influences = input.influences.data() + i * sliceInfluences;
        job->source = input.source.data() + i * sliceBytes;
        job->destination = input.destination.data() + i * sliceBytes;
        job->sourceStride = job->destinationStride = input.stride;
        job->hasNormals = true;
        job->normalOffset = 12;
        job->vertexCount = jobVertices;
        jobs.push_back(job);
    }
    // The workers inherit the mask: N threads on N processors.
    ScopedProcessors processors(threads);
    // The main thread works too while it waits on the fence. With one thread the queue has no
    // workers and the main thread does all the jobs.
    JobQueue queue(threads - 1, -1, "Skin Scaling", "Skin Worker");
    const double processStart = ProcessSeconds();
    const auto wallStart = std::chrono::steady_clock::now();
    for (auto _ : state)
    {
        JobFence fence;
        queue.ScheduleJobForEach(fence, &ExecuteSkinJob, jobs.data(), kScalingJobs, nullptr);
        // Each round must finish before the next is scheduled, since both write the same
        // destinations.
        queue.SyncFence(fence);
        benchmark::ClobberMemory();
    }
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    // On a shared machine the held processors run others' work too: the
    // processors the threads actually had tell a starved run from a poor split.
    state.counters["cores"] = wall > 0 ? (ProcessSeconds() - processStart) / wall : 0;
    // The workers are stopped before the jobs they were given are released.
    queue.Shutdown(JobQueue::kQuitNow);
    for (SkinningJob* job : jobs)
        job->Release();
    state.SetItemsProcessed(state.iterations() * kScalingJobs * jobVertices);
}
// Real time, because the main thread's processor time would leave out the work done by the
// workers.
BENCHMARK(BM_SkinJobScaling)
    ->ArgNames({"threads", "jobVertices"})
    ->ArgsProduct({{1, 2, 4, 8}, {1024, 16384}})
    ->UseRealTime();
} // namespace
