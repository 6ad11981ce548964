// A material's set-pass on the recording device (OpenGL ES 3 renderer, no
// log) against applying the same pass directly with the material's state key
// and sheet; a colour change before each set-pass, with a render queue
// holding the shared data (so every change copies it) and with nothing
// holding it; and loading a stored shader (read, LZ4 decode, parse) against
// decoding its blob alone (in microseconds: the shader is small).
#include "Benchmarks/Support/BenchmarkEngineClasses.h"
#include "Runtime/BaseClasses/MessageDispatchTable.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/Core/Callbacks/InitializeAndCleanup.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Graphics/Device/CurrentGfxDevice.h"
#include "Runtime/Graphics/Device/GpuProgram.h"
#include "Runtime/Graphics/Device/Recording/RecordingGfxDevice.h"
#include "Runtime/Graphics/DeviceSupport/FastPropertyName.h"
#include "Runtime/Graphics/DeviceSupport/GraphicsCaps.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Runtime/Shaders/Vesperine/RuntimeShader.h"
#include "Runtime/Shaders/Vesperine/ShaderPass.h"
#include "Runtime/Shaders/Vesperine/SubShader.h"
#include "Runtime/Startup/IncludedClasses.h"
#include "Runtime/Transfer/BinaryStreamReader.h"
#include "Runtime/Transfer/BinaryStreamWriter.h"
#include "Runtime/Transfer/MemoryCacheReader.h"
#include "Runtime/Transfer/MemoryCacheWriter.h"
#include "Tools/ShaderBlobWriter/ShaderBlobWriter.h"
#include "Tools/SubProgramRecordWriter/SubProgramRecordWriter.h"

#include <benchmark/benchmark.h>

#include <string>

namespace
{
class BenchProgram : public GpuProgram
{
public:
    // The override is empty, so preparing a program costs nothing here and the timings hold engine
    // work, not shader compilation.
    void Prepare() override {}
};

// Both stages go through here, so the vertex and fragment records declare the same _Color value
// and channel and differ only in their code text.
std::vector<uint8_t> Record(const char* code)
{
    Vesperine::ParserSubProgram sub;
    sub.programType = 4;
    sub.code = code;
    sub.values = {{"_Color", 0, 0, 4}};
    sub.channels = {{0, 0}};
    return SubProgramRecordWriter::Write(sub);
}

struct Fixture
{
    // Setup order matters: engine classes, property names and keywords come first, and the device
    // and program makers are in place before Load parses a shader that needs them. The shader is
    // serialised once into bytes and read back, so the fixture's own shader takes the same path
    // that BM_LoadStoredShader times.
    Fixture()
    {
        StartEngineClasses();
        InitializeShaderPropertyNames();
        RegisterBuiltinShaderKeywords();
        RecordingGfxDevice::Options options;
        options.renderer = kGfxRendererOpenGLES3x;
        SetGfxDevice(OrvelNew<RecordingGfxDevice>(kMemGfxDevice, options));
        GetGraphicsCaps().gles.level = 2;
        GpuProgramMakers makers;
        // The maker ignores its arguments and returns an empty program whatever the record holds,
        // so the GLSL strings below only have to exist; nothing here compiles them.
        makers.makeGLES = [](int32_t, const void*, GpuProgramCreationRecord&) -> GpuProgram*
        { return new BenchProgram(); };
        SetGpuProgramMakers(makers);

        // ZTest takes its value from the _ZTest property, so the pass's depth state depends on the
        // material's values rather than being fixed in the shader. GpuProgramIndex 0 and 1 are
        // positions in the record list passed to MakeStoredShader below, so the order of that list
        // must match.
        const std::string source =
            "Shader \"Bench/Flat\" { Properties { _Color (\"Colour\", Color) = (1, 0, 0, 1) "
            "_ZTest (\"Depth test\", Float) = 4 } SubShader { Pass { ZTest [_ZTest] "
            "Program \"vp\" { SubProgram \"gles3 \" { GpuProgramIndex 0 } } "
            "Program \"fp\" { SubProgram \"gles3 \" { GpuProgramIndex 1 } } } } }";
        stored = ShaderBlobWriter::MakeStoredShader(
            "Bench/Flat", source,
            {Record("#version 300 es\nvoid main() {}"), Record("#version 300 es\nprecision mediump float;")});
        // The writer has to be ended before Load runs, since Load reads the same bytes array and
        // takes its size as the length of the stream.
        MemoryCacheWriter sink(bytes);
        BinaryStreamWriter writer;
        writer.GetCachedWriter().Start(&sink);
        stored.Transfer(writer);
        writer.GetCachedWriter().End();
        // The material is created from the shader and the pass is looked up inside it, so the
        // shader must be loaded first and must outlive both.
        shader = Load();
        material = Orvel::Material::CreateMaterial(shader, 0);
        pass = shader->GetRuntimeShader()->GetSubShader(0).GetPass(0);
        color.Init("_Color");
    }

    // Each call produces a separate Shader from the same bytes, and the caller is responsible for
    // it: BM_LoadStoredShader destroys its copies, while the fixture keeps its own for the whole
    // run.
    Shader* Load() const
    {
        auto* loaded =
            static_cast<Shader*>(Object::Produce(Shader::kClassID, 0, kMemBaseObject, kCreationModeNormal));
        MemoryCacheReader source(bytes);
        BinaryStreamReader reader;
        reader.GetCachedReader().Start(&source, 0, bytes.size());
        loaded->VirtualTransferRead(reader);
        reader.GetCachedReader().End();
        // Callers ask for the runtime shader only after this step, once the serialised fields have
        // been read.
        loaded->AfterLoad(0);
        return loaded;
    }

    // Kept after serialising because BM_DecodeShaderBlobAlone reads the compressed blob and its
    // decompressed size straight from it.
    ShaderBlobWriter::StoredShader stored;
    dynamic_array<uint8_t> bytes = dynamic_array<uint8_t>(kMemTempAlloc);
    Shader* shader = nullptr;
    Orvel::Material* material = nullptr;
    // Points into the runtime shader of the shader above; it is not owned here.
    Vesperine::Pass* pass = nullptr;
    FastPropertyName color;
};

// The fixture is built on the first call, which each benchmark makes before its timed loop, so
// setup is not measured. All benchmarks share it, so a colour set by one is still on the material
// when the next one runs.
Fixture& GetFixture()
{
    static Fixture fixture;
    return fixture;
}

void BM_MaterialSetPassUnchanged(benchmark::State& state)
{
    Fixture& fixture = GetFixture();
    ShaderPassContext& context = GetGlobalPassContext();
    for (auto _ : state)
        benchmark::DoNotOptimize(
            fixture.material->SetPassWithShader(fixture.pass, context, fixture.shader, 0));
}
BENCHMARK(BM_MaterialSetPassUnchanged);

// The same application without the material: its key and sheet, ready.
void BM_ApplyPassDirect(benchmark::State& state)
{
    Fixture& fixture = GetFixture();
    ShaderPassContext& context = GetGlobalPassContext();
    // The reference is held across the whole loop so that the key and sheet stay alive while they
    // are read directly, and it is given back once timing ends.
    SharedMaterialData* shared = fixture.material->AcquireSharedMaterialData();
    const Vesperine::RuntimeShader* runtime = fixture.shader->GetRuntimeShader();
    for (auto _ : state)
        benchmark::DoNotOptimize(
            fixture.pass->ApplyPass(int32_t(shared->stateKey), shared->properties, context, runtime));
    shared->Release();
}
BENCHMARK(BM_ApplyPassDirect);

// Steps the red channel through 256 values and wraps: from step 0 the first call gives 1/255, step
// 255 gives 1, and the next call returns to 0. Consecutive colours always differ, so no set in the
// loop repeats the previous value.
ColorRGBAf NextColor(int32_t& step)
{
    step = (step + 1) & 255;
    return ColorRGBAf(float(step) / 255.0f, 0.5f, 0.25f, 1.0f);
}

void BM_SetColorThenSetPassWhileHeld(benchmark::State& state)
{
    Fixture& fixture = GetFixture();
    ShaderPassContext& context = GetGlobalPassContext();
    int32_t step = 0;
    for (auto _ : state)
    {
        // The reference is taken anew in each iteration. After a copy the material uses the new
        // data, so a single reference taken before the loop would force a copy only on the first
        // change.
        SharedMaterialData* held = fixture.material->AcquireSharedMaterialData();
        fixture.material->SetColorProperty(fixture.color, NextColor(step));
        benchmark::DoNotOptimize(
            fixture.material->SetPassWithShader(fixture.pass, context, fixture.shader, 0));
        // This pointer still names the data from before the change, so the release gives up the
        // old block, and its cost is part of the measured time.
        held->Release();
    }
}
BENCHMARK(BM_SetColorThenSetPassWhileHeld);

// The same steps as the held variant without the extra reference, so the difference between the
// two is the price of acquiring, copying and releasing.
void BM_SetColorThenSetPassUnshared(benchmark::State& state)
{
    Fixture& fixture = GetFixture();
    ShaderPassContext& context = GetGlobalPassContext();
    int32_t step = 0;
    for (auto _ : state)
    {
        fixture.material->SetColorProperty(fixture.color, NextColor(step));
        benchmark::DoNotOptimize(
            fixture.material->SetPassWithShader(fixture.pass, context, fixture.shader, 0));
    }
}
BENCHMARK(BM_SetColorThenSetPassUnshared);

void BM_LoadStoredShader(benchmark::State& state)
{
    Fixture& fixture = GetFixture();
    for (auto _ : state)
    {
        Shader* loaded = fixture.Load();
        benchmark::DoNotOptimize(loaded->GetRuntimeShader());
        // Destroying inside the loop keeps shaders from piling up over the iterations, but it also
        // means the figure covers teardown as well as loading.
        DestroyObjectInstance(loaded);
    }
}
BENCHMARK(BM_LoadStoredShader)->Unit(benchmark::kMicrosecond);

void BM_DecodeShaderBlobAlone(benchmark::State& state)
{
    Fixture& fixture = GetFixture();
    // The output array and error string live outside the loop, so later iterations can reuse the
    // storage of the first and the decode itself dominates.
    dynamic_array<uint8_t> blob(kMemTempAlloc);
    std::string error;
    for (auto _ : state)
        benchmark::DoNotOptimize(DecodeShaderBlob(fixture.stored.compressedBlob.data(),
                                                  fixture.stored.compressedBlob.size(),
                                                  fixture.stored.decompressedSize, blob, error));
}
BENCHMARK(BM_DecodeShaderBlobAlone)->Unit(benchmark::kMicrosecond);
} // namespace
