// Applying one pass on the recording device (OpenGL ES 3 renderer, no log)
// with its variant cached and its state key unchanged, against the device
// calls that application ends in, made directly with their arguments ready.
// The keyword benchmarks rotate requests over sixteen cached variants of one
// keyword each: built-in keywords (0 to 15), a project's own (from 31) and
// keywords from 64 on. The variant cache hashes the first 64 bits alone and
// its bucket depends on their low bits only, so the last two kinds share
// one probe chain; the "probes" counter gives the mean lookup length.
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Graphics/Device/CurrentGfxDevice.h"
#include "Runtime/Graphics/Device/GpuProgram.h"
#include "Runtime/Graphics/Device/Recording/RecordingGfxDevice.h"
#include "Runtime/Graphics/DeviceSupport/FastPropertyName.h"
#include "Runtime/Graphics/DeviceSupport/GraphicsCaps.h"
#include "Runtime/Graphics/DeviceSupport/ShaderPropertySheet.h"
#include "Runtime/Graphics/GraphicsHelper.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Runtime/Shaders/Vesperine/Program.h"
#include "Runtime/Shaders/Vesperine/ShaderConversion.h"
#include "Runtime/Shaders/Vesperine/ShaderPass.h"
#include "Runtime/Shaders/Vesperine/SubProgram.h"
#include "Runtime/Shaders/Vesperine/SubShader.h"
#include "Tools/SubProgramRecordWriter/SubProgramRecordWriter.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace
{
constexpr int32_t kRotatedVariants = 16;

class BenchProgram : public GpuProgram
{
public:
    void Prepare() override {}
};

class BenchAsset : public Vesperine::ShaderLoadAsset
{
public:
    const char* GetName() const override { return "bench"; }
    bool IsPersistent() const override { return true; }
    bool GetBinaryRecord(int32_t index, const uint8_t*& bytes, size_t& length) const override
    {
        if (index < 0 || size_t(index) >= records.size())
            return false;
        bytes = records[size_t(index)].data();
        length = records[size_t(index)].size();
        return true;
    }
    // A GLSL record for OpenGL ES 3 reading a colour, a matrix and a texture.
    std::string Add(const std::vector<std::string>& keywords)
    {
        Vesperine::ParserSubProgram sub;
        sub.programType = 4;
        sub.code = "#version 300 es\nvoid main() {}";
        sub.keywords = keywords;
        sub.values = {{"_Color", 0, 0, 4}, {"_Tint", 0, 1, 4}};
        sub.matrices = {{"orvel_ObjectToWorld", 0, 2, 4}};
        sub.textures = {{"_MainTex", 0, 0, 2}};
        sub.channels = {{0, 0}};
        records.push_back(SubProgramRecordWriter::Write(sub));
        return "SubProgram \"gles3 \" { GpuProgramIndex " + std::to_string(records.size() - 1) + " } ";
    }

    std::vector<std::vector<uint8_t>> records;
};

// The shader, its draw sheet and the keyword sets the rotations request.
struct Fixture
{
    Fixture()
    {
        InitializeShaderPropertyNames();
        RegisterBuiltinShaderKeywords();
        RecordingGfxDevice::Options options;
        options.renderer = kGfxRendererOpenGLES3x;
        SetGfxDevice(OrvelNew<RecordingGfxDevice>(kMemGfxDevice, options));
        GetGraphicsCaps().gles.level = 2;
        // Variants for the native shadow keyword are kept only with shadow samplers.
        GetGraphicsCaps().hasShadowSamplers = true;
        GpuProgramMakers makers;
        makers.makeGLES = [](int32_t, const void*, GpuProgramCreationRecord&) -> GpuProgram*
        { return new BenchProgram(); };
        SetGpuProgramMakers(makers);

        // Three rotations: built-in keywords 0 to 15, the first keywords a
        // project adds (31 on) and keywords from 64 on.
        std::vector<std::string> names[3];
        for (int32_t i = 0; i < kRotatedVariants; ++i)
            names[0].push_back(GetShaderKeywordName(i));
        for (int32_t i = 0; names[2].size() < size_t(kRotatedVariants); ++i)
        {
            const std::string name = "BENCH_KEYWORD_" + std::to_string(i);
            const int32_t index = GetShaderKeywordIndex(name.c_str());
            if (index < 64 && names[1].size() < size_t(kRotatedVariants))
                names[1].push_back(name);
            else if (index >= 64)
                names[2].push_back(name);
        }
        std::string vertex = asset.Add({});
        for (int32_t r = 0; r < 3; ++r)
        {
            for (const std::string& name : names[r])
            {
                vertex += asset.Add({name});
                sets[r].emplace_back();
                sets[r].back().Enable(GetShaderKeywordIndex(name.c_str()));
            }
        }
        const std::string fragment = asset.Add({});
        const std::string source =
            "Shader \"Bench/Pass\" { Properties { _Color (\"Colour\", Color) = (1, 1, 1, 1) "
            "_ZTest (\"Depth test\", Float) = 4 _MainTex (\"Base\", 2D) = \"white\" {} } "
            "SubShader { Pass { ZTest [_ZTest] Blend SrcAlpha OneMinusSrcAlpha Program \"vp\" { " +
            vertex + "} Program \"fp\" { " + fragment + "} } } }";
        Vesperine::ShaderLoadRequest request;
        request.asset = &asset;
        request.renderer = kGfxRendererOpenGLES3x;
        Vesperine::ShaderErrors messages;
        shader = Vesperine::ParseShader(source.data(), source.size(), request, nullptr, messages);
        pass = shader->GetSubShader(0).GetPass(0);
        sheet = Vesperine::CreatePropertySheetForShader(*shader, kMemMaterial);
        ShaderPassContext& context = GetGlobalPassContext();
        key = Vesperine::ComputeStateKey(pass->state.GetReferencedProperties(), sheet, &context.properties);
        pass->state.EnsureStateObjects(key, sheet, &context.properties);
    }

    BenchAsset asset;
    std::unique_ptr<Vesperine::RuntimeShader> shader;
    Vesperine::Pass* pass = nullptr;
    ShaderPropertySheet* sheet = nullptr;
    int32_t key = 0;
    std::vector<ShaderKeywordSet> sets[3];
};

Fixture& GetFixture()
{
    static Fixture fixture;
    return fixture;
}

void BM_ApplyPassCached(benchmark::State& state)
{
    Fixture& fixture = GetFixture();
    ShaderPassContext& context = GetGlobalPassContext();
    context.keywords.Reset();
    for (auto _ : state)
        benchmark::DoNotOptimize(
            fixture.pass->ApplyPass(fixture.key, *fixture.sheet, context, fixture.shader.get()));
}
BENCHMARK(BM_ApplyPassCached);

// The device calls of one application with the programs, parameter values
// and state objects it would pass, prepared once.
void BM_BareDeviceCalls(benchmark::State& state)
{
    Fixture& fixture = GetFixture();
    ShaderPassContext& context = GetGlobalPassContext();
    context.keywords.Reset();
    Vesperine::SubProgram* chosen[kShaderStageCount] = {};
    for (int32_t stage = 0; stage < kShaderStageCount; ++stage)
    {
        if (Vesperine::Program* program = fixture.pass->state.GetProgram(stage))
        {
            ShaderKeywordSet matched;
            int32_t status = 0;
            chosen[stage] = program->GetMatchingSubProgram(context.keywords, matched, status);
        }
    }
    GraphicsHelper helper;
    GraphicsHelper::StageShaders shaders;
    helper.FlattenShaderParameters(chosen, *fixture.sheet, context.properties, shaders, nullptr);
    auto& device = static_cast<RecordingGfxDevice&>(GetGfxDevice());
    GfxBlendState blendState;
    GfxDepthState depthState;
    GfxRasterState rasterState;
    GfxStencilState stencilState;
    fixture.pass->state.EvaluateBlendState(fixture.sheet, &context.properties, blendState);
    fixture.pass->state.EvaluateDepthState(fixture.sheet, &context.properties, depthState);
    fixture.pass->state.EvaluateRasterState(fixture.sheet, &context.properties, rasterState);
    fixture.pass->state.EvaluateStencilState(fixture.sheet, &context.properties, rasterState, stencilState);
    const DeviceBlendState* blend = device.CreateBlendState(blendState);
    const DeviceDepthState* depth = device.CreateDepthState(depthState);
    const DeviceRasterState* raster = device.CreateRasterState(rasterState);
    const DeviceStencilState* stencil = device.CreateStencilState(stencilState);
    for (auto _ : state)
    {
        device.SetShadersThreadable(shaders.programs, shaders.params, shaders.values);
        device.SetBlendState(blend);
        device.SetDepthState(depth);
        device.SetRasterState(raster);
        device.SetStencilState(stencil, 0);
    }
}
BENCHMARK(BM_BareDeviceCalls);

// The parameter flattening an application does before its device calls.
void BM_FlattenParameters(benchmark::State& state)
{
    Fixture& fixture = GetFixture();
    ShaderPassContext& context = GetGlobalPassContext();
    Vesperine::SubProgram* chosen[kShaderStageCount] = {};
    for (int32_t stage = 0; stage < kShaderStageCount; ++stage)
    {
        if (Vesperine::Program* program = fixture.pass->state.GetProgram(stage))
            chosen[stage] = program->GetSubProgram(0);
    }
    GraphicsHelper helper;
    GraphicsHelper::StageShaders shaders;
    for (auto _ : state)
    {
        helper.FlattenShaderParameters(chosen, *fixture.sheet, context.properties, shaders, nullptr);
        benchmark::DoNotOptimize(shaders.values[1]);
    }
}
BENCHMARK(BM_FlattenParameters);

// The probes a lookup of each set takes once all are cached, with the
// cache's quadratic probing (probe i moves i buckets on) over its buckets,
// the sets inserted in rotation order after the empty set.
double MeanProbes(const std::vector<ShaderKeywordSet>& sets, size_t buckets)
{
    std::vector<bool> used(buckets, false);
    const Vesperine::KeywordSetHash hash;
    size_t total = 0;
    std::vector<ShaderKeywordSet> inserted = {ShaderKeywordSet()};
    inserted.insert(inserted.end(), sets.begin(), sets.end());
    for (size_t k = 0; k < inserted.size(); ++k)
    {
        size_t at = hash(inserted[k]) & (buckets - 1);
        size_t probes = 1;
        for (; used[at]; ++probes)
            at = (at + probes) & (buckets - 1);
        used[at] = true;
        if (k > 0)
            total += probes;
    }
    return double(total) / double(sets.size());
}

void RotateKeywords(benchmark::State& state, const std::vector<ShaderKeywordSet>& sets)
{
    Fixture& fixture = GetFixture();
    const Vesperine::Program& vertex = *fixture.pass->state.GetProgram(1);
    ShaderPassContext& context = GetGlobalPassContext();
    size_t next = 0;
    for (auto _ : state)
    {
        context.keywords = sets[next];
        next = (next + 1) % sets.size();
        benchmark::DoNotOptimize(
            fixture.pass->ApplyPass(fixture.key, *fixture.sheet, context, fixture.shader.get()));
    }
    context.keywords.Reset();
    state.counters["buckets"] = double(vertex.GetVariantCacheBucketCount());
    state.counters["probes"] = MeanProbes(sets, vertex.GetVariantCacheBucketCount());
}

void BM_ApplyPassKeywordsBuiltin(benchmark::State& state)
{
    RotateKeywords(state, GetFixture().sets[0]);
}
BENCHMARK(BM_ApplyPassKeywordsBuiltin);

void BM_ApplyPassKeywordsFrom31(benchmark::State& state)
{
    RotateKeywords(state, GetFixture().sets[1]);
}
BENCHMARK(BM_ApplyPassKeywordsFrom31);

void BM_ApplyPassKeywordsAbove63(benchmark::State& state)
{
    RotateKeywords(state, GetFixture().sets[2]);
}
BENCHMARK(BM_ApplyPassKeywordsAbove63);
} // namespace
