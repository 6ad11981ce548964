// Forty procedural outputs of 256 x 256 RGBA32 regenerated per frame through
// the generation worker and uploaded on the recording device, timing only
// the main thread's share (the requests and every Update until the outputs
// are on the device), against uploading the same forty chains directly.
#include "Benchmarks/Support/BenchmarkEngineClasses.h"
#include "Platform/ProceduralKit/ProceduralKitGraph.h"
#include "Runtime/BaseClasses/MessageDispatchTable.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/Core/Callbacks/InitializeAndCleanup.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Graphics/Device/CurrentGfxDevice.h"
#include "Runtime/Graphics/Device/Recording/RecordingGfxDevice.h"
#include "Runtime/Graphics/DeviceSupport/TextureFormat.h"
#include "Runtime/Graphics/Textures/Procedural/ProceduralGenerationSystem.h"
#include "Runtime/Graphics/Textures/Procedural/ProceduralMaterial.h"
#include "Runtime/Graphics/Textures/TextureUpload.h"
#include "Runtime/Startup/IncludedClasses.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <vector>

namespace
{
// Both benchmarks handle this many textures per iteration and report items by it, so their rates
// per texture compare directly.
constexpr int32_t kMaterials = 40;

// Builds a package in memory with one graph, two inputs and one output. The identifiers are a
// contract with Fixture: inputs 10 and 11, output 100 and the graph name "Bench" must match what
// the materials are given there.
std::vector<uint8_t> Package()
{
    using namespace ProceduralKitFormat;
    Graph graph;
    graph.name = "Bench";
    Input size;
    size.uid = 10;
    size.type = 8;
    size.name = "$outputsize";
    Input seed;
    seed.uid = 11;
    seed.type = 4;
    seed.name = "seed";
    graph.inputs = {size, seed};
    Node noise;
    noise.kind = kNoise;
    noise.input = 2;
    noise.a = 16;
    graph.nodes = {noise};
    graph.outputs = {{100, 0, 1, 0, 0}};
    std::vector<uint8_t> bytes;
    WritePackage({graph}, bytes);
    return bytes;
}

// Engine state shared by both benchmarks: forty materials that use one archive, each with an
// output texture of its own.
struct Fixture
{
    // Order matters here: classes are registered before Object::Produce is called, and the device
    // and generation system are installed before any material loads.
    Fixture()
    {
        StartEngineClasses();
        RecordingGfxDevice::Options options;
        options.renderer = kGfxRendererOpenGLES3x;
        SetGfxDevice(OrvelNew<RecordingGfxDevice>(kMemGfxDevice, options));
        system.Start();
        SetSubstanceSystem(&system);
        auto* archive = static_cast<SubstanceArchive*>(
            Object::Produce(SubstanceArchive::kClassID, 0, kMemBaseObject, kCreationModeNormal));
        archive->Reset();
        archive->SetPackageBytes(Package());
        for (int32_t i = 0; i < kMaterials; ++i)
        {
            ProceduralTexture* output = ProceduralTexture::CreateProceduralTextureObject(4);
            output->GetOutput().format = 1;
            // The output's identifier sits in the upper 32 bits, the lower half staying 0. The
            // cast comes first because shifting a 32-bit int by 32 is undefined.
            output->GetOutput().substanceTextureUID = uint64_t(100) << 32;
            output->AfterLoadThreaded();
            auto* material = static_cast<ProceduralMaterial*>(
                Object::Produce(ProceduralMaterial::kClassID, 0, kMemBaseObject, kCreationModeNormal));
            material->Reset();
            material->GetData().prototypeName = String("Bench");
            material->SetPackage(PPtr<SubstanceArchive>(archive->GetInstanceID()));
            material->GetTextures() = {PPtr<ProceduralTexture>(output->GetInstanceID())};
            SubstanceInput size;
            size.name = String("$outputsize");
            size.internalType = kSubstanceInteger2;
            size.internalIdentifier = 10;
            // Sizes are powers of two: 8 gives 2^8 = 256 texels a side, matching the direct
            // upload's 256 x 256.
            size.value.scalar[0] = size.value.scalar[1] = 8;
            size.alteredTexturesUID = {100};
            SubstanceInput seed;
            seed.name = String("seed");
            seed.internalType = kSubstanceInteger1;
            seed.internalIdentifier = 11;
            seed.alteredTexturesUID = {100};
            material->GetInputs() = {size, seed};
            // Comes after the package, textures and inputs are set, so the material loads with its
            // full description.
            material->AfterLoad(0);
            materials.push_back(material);
        }
        // Finishes work queued while loading, which keeps it out of the first timed iteration.
        RunFrames();
    }

    // Main-thread seconds spent in Update until the system is idle; the longest frame in longest.
    double RunFrames(double* longest = nullptr)
    {
        double mainThread = 0.0;
        while (system.IsProcessing())
        {
            const auto start = std::chrono::steady_clock::now();
            system.Update(false);
            const double frame =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            mainThread += frame;
            // Only ever raised, so the caller has to start it at 0.
            if (longest != nullptr)
                *longest = std::max(*longest, frame);
            // Gives the worker time between frames; the sleep falls outside the measured span.
            std::this_thread::sleep_for(std::chrono::microseconds(50));
        }
        return mainThread;
    }

    ProceduralGenerationSystem system;
    std::vector<ProceduralMaterial*> materials;
};

Fixture& GetFixture()
{
    // Built on first use and never destroyed, so repeated runs of a benchmark skip the setup and
    // the installed system pointer stays valid.
    static Fixture* fixture = new Fixture();
    return *fixture;
}

void BM_ProceduralFortyOutputsThroughTheWorker(benchmark::State& state)
{
    Fixture& fixture = GetFixture();
    float seed = 0.0f;
    double longestFrames = 0.0;
    for (auto _ : state)
    {
        const auto start = std::chrono::steady_clock::now();
        // Seeds run 1, 2, 3 and so on, so consecutive iterations ask for different values.
        seed += 1.0f;
        for (ProceduralMaterial* material : fixture.materials)
        {
            const float value[4] = {seed, 0, 0, 0};
            // Index 1 is the seed, since the fixture stores the size input first.
            material->SetInputValue(material->GetInputs()[1], value, 0);
            material->RebuildTextures();
        }
        double mainThread = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        double longest = 0.0;
        mainThread += fixture.RunFrames(&longest);
        // Sums each iteration's longest frame, so the counter is a mean: 0.002 s and 0.004 s over
        // two iterations report 3,000 microseconds.
        longestFrames += longest;
        // Requests plus Update calls, in seconds: 100 microseconds of requests and frames of 300
        // and 500 give 900, whatever time passed in sleeps.
        state.SetIterationTime(mainThread);
    }
    state.SetItemsProcessed(state.iterations() * kMaterials);
    // The frame that uploads the forty outputs, in microseconds.
    state.counters["upload_frame_us"] = longestFrames * 1e6 / double(state.iterations());
}
// Manual time makes the library use the values from SetIterationTime; its own clock would include
// the sleeps.
BENCHMARK(BM_ProceduralFortyOutputsThroughTheWorker)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_ProceduralFortyOutputsUploadedDirectly(benchmark::State& state)
{
    // Called for its side effect: it installs the device fetched below.
    GetFixture();
    // Nine levels run from 256 down to 1: 87,381 texels at 4 bytes each, or 349,524 bytes.
    const uint64_t size = ComputeMipChainSize(256, 256, kTexFormatRGBA32, 9);
    std::vector<uint8_t> chain(size, 0x55);
    GfxDevice& device = GetGfxDevice();
    std::vector<TextureID> ids;
    for (int32_t i = 0; i < kMaterials; ++i)
        ids.push_back(device.CreateTextureID());
    for (auto _ : state)
        for (TextureID id : ids)
            UploadTexture2DData(device, id, chain.data(), size, 256, 256, kTexFormatRGBA32, 9, 0, 0, 0, 0);
    state.SetItemsProcessed(state.iterations() * kMaterials);
}
BENCHMARK(BM_ProceduralFortyOutputsUploadedDirectly)->Unit(benchmark::kMicrosecond);
} // namespace
