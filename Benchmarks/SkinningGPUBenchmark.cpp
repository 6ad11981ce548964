// CPU against GPU skinning in the same run: 10k vertices (position and
// normal), 4 bones each out of 32, skinned either by 8 skinning jobs on the
// engine's workers or by transform feedback on the OpenGL ES device
// (llvmpipe here, so the "GPU" runs on the processors too). A GPU frame
// uploads the pose, skins and reads one value back, which waits for the
// skin; a CPU frame waits for its jobs.
#include "Benchmarks/Support/BenchmarkGLESDevice.h"
#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Graphics/Device/CurrentGfxDevice.h"
#include "Runtime/Graphics/Device/GLES/DataBufferGLES.h"
#include "Runtime/Graphics/Device/GLES/DrawBufferGLES.h"
#include "Runtime/Graphics/Mesh/SkinMeshOnGPU.h"
#include "Runtime/Skinning/SkinningJob.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace
{
constexpr uint32_t kVertices = 10000;
constexpr uint32_t kBones = 32;
// Has to divide kVertices evenly: 10000 / 8 gives each job 1250 vertices, and a remainder would be
// left unskinned.
constexpr uint32_t kJobs = 8;
// Six floats: the position at byte 0 and the normal at byte 12.
constexpr uint32_t kStride = 24;

// Read in place by the CPU jobs and uploaded byte for byte for the GPU, so both paths depend on
// this 32-byte layout.
struct Influence
{
    float weights[4];
    uint32_t indices[4];
};

// The mesh and its pose, as both paths read them.
struct SkinData
{
    SkinData() : source(size_t(kVertices) * kStride / 4), influences(kVertices), bones(kBones)
    {
        for (uint32_t v = 0; v < kVertices; ++v)
        {
            float* vertex = &source[size_t(v) * kStride / 4];
            const float f = float(v % 97) * 0.01f;
            // The position, then the normal (0, 0.6, 0.8), which has unit length since 0.36 + 0.64
            // = 1. The positions repeat every 97 vertices, with f going from 0 to 0.96.
            const float values[6] = {f, 1.0f - f, 0.5f * f, 0.0f, 0.6f, 0.8f};
            std::memcpy(vertex, values, sizeof(values));
            // The weights add up to 1 and the offsets keep the four bones distinct: vertex 20 uses
            // bones 20, 25, 31 and 5.
            influences[v] = {{0.4f, 0.3f, 0.2f, 0.1f},
                             {v % kBones, (v + 5) % kBones, (v + 11) % kBones, (v + 17) % kBones}};
        }
        for (uint32_t b = 0; b < kBones; ++b)
            bones[b].SetTranslate({float(b), 0.5f * float(b), -1.0f});
    }
    std::vector<float> source;
    std::vector<Influence> influences;
    std::vector<Matrix4x4f> bones;
};

void ExecuteJob(void* jobs, uint32_t index)
{
    static_cast<SkinningJob**>(jobs)[index]->Execute();
}

void BM_SkinCPUJobs(benchmark::State& state)
{
    const SkinData data;
    std::vector<uint8_t> destination(size_t(kVertices) * kStride);
    const uint32_t slice = kVertices / kJobs;
    std::vector<SkinningJob*> jobs;
    for (uint32_t i = 0; i < kJobs; ++i)
    {
        SkinningJob* job = SkinningJob::Allocate(kBones, 0);
        // The pose is copied into the job, whereas the influences, source and destination below
        // are pointers into vectors that must outlive the jobs and must not be resized.
        std::memcpy(static_cast<void*>(job->bones), data.bones.data(), kBones * sizeof(Matrix4x4f));
        job->bonesPerVertex = 4;
        job->influences = &data.influences[size_t(i) * slice];
        // Job 3 starts at vertex 3750, which is byte 90000. The slices do not overlap, so the jobs
        // can write at the same time without locking.
        job->source = reinterpret_cast<const uint8_t*>(data.source.data()) + size_t(i) * slice * kStride;
        job->destination = destination.data() + size_t(i) * slice * kStride;
        job->sourceStride = job->destinationStride = kStride;
        job->hasNormals = true;
        job->normalOffset = 12;
        job->vertexCount = slice;
        jobs.push_back(job);
    }
    CreateJobQueue();
    for (auto _ : state)
    {
        JobFence fence;
        ScheduleJobForEach(fence, &ExecuteJob, jobs.data(), kJobs, nullptr);
        // The same jobs are scheduled again in the next iteration, so all of them must have
        // finished by then.
        SyncFence(fence);
        benchmark::ClobberMemory();
    }
    state.counters["workers"] = double(GetJobQueueThreadCount());
    DestroyJobQueue();
    // Released only after the queue is gone, when no worker can still be executing one.
    for (SkinningJob* job : jobs)
        job->Release();
    state.SetItemsProcessed(state.iterations() * kVertices);
}
// Wall time, because the skinning runs on worker threads and the calling thread's CPU time would
// leave that work out.
BENCHMARK(BM_SkinCPUJobs)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_SkinOnGPUTransformFeedback(benchmark::State& state)
{
    BenchmarkGLESDevice scene("Bench/Skin");
    // The capabilities are looked at only once Start has succeeded.
    if (!scene.Start(8, kBenchmarkFlatProgram, 0) || !scene.caps.hasTransformFeedback)
    {
        state.SkipWithError("no OpenGL ES device with transform feedback");
        return;
    }
    SetGfxDevice(scene.device.get());
    scene.device->BeginFrame();
    const SkinData data;
    GfxDevice& device = *scene.device;
    GfxBuffer* source = device.CreateVertexBuffer();
    device.UpdateBuffer(source, 0, 0, uint32_t(data.source.size() * 4), data.source.data(), 0);
    GfxBuffer* influences = device.CreateVertexBuffer();
    device.UpdateBuffer(influences, 0, 0, uint32_t(data.influences.size() * sizeof(Influence)),
                        data.influences.data(), 0);
    GfxBuffer* destination = device.CreateVertexBuffer();
    GPUSkinningJob job;
    job.pose = device.CreateGPUSkinPoseBuffer();
    job.bones = data.bones.data();
    job.boneCount = int32_t(kBones);
    job.sourceVertices = source;
    job.boneInfluences = influences;
    job.destination = destination;
    job.vertexCount = int32_t(kVertices);
    job.bonesPerVertex = 4;
    job.channelMask = 1u << 1;
    for (auto _ : state)
    {
        SkinMeshOnGPU(job);
        DataBufferGLES* skinned = static_cast<DrawBufferGLES*>(destination)->GetDataBuffer();
        if (skinned != nullptr)
        {
            float first = 0.0f;
            // The range is mapped without an unsynchronised flag, so the map cannot return before
            // the commands writing it are done; four bytes are enough for that.
            if (const void* mapped = skinned->Map(0, 4, GL_MAP_READ_BIT))
                std::memcpy(&first, mapped, 4);
            skinned->Unmap();
            benchmark::DoNotOptimize(first);
        }
    }
    // The pose and the buffers are deleted while the device is still current and before scene,
    // which holds it, is destroyed.
    device.DeleteGPUSkinPoseBuffer(job.pose);
    for (GfxBuffer* buffer : {source, influences, destination})
        device.DeleteBuffer(buffer);
    SetGfxDevice(nullptr);
    state.SetItemsProcessed(state.iterations() * kVertices);
}
BENCHMARK(BM_SkinOnGPUTransformFeedback)->Unit(benchmark::kMicrosecond)->UseRealTime();
} // namespace
