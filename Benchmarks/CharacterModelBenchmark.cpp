// Loading a character model file of 2,000 textured meshes through the
// character library (the tagged stream read into its record objects, the
// validator, the state's initialisation) against a plain loop that decodes
// the same counts and big-endian numbers into std::vectors, in the same run.
#include "Benchmarks/Support/BenchmarkScripting.h"
#include "Scripts/CharacterModel/CharacterModelAssembly.h"
#include "Scripts/CharacterModel/CharacterTexts.h"
#include "Scripts/CharacterModel/Runtime/PuppetModel.h"
#include "Tools/CharacterModelWriter/RecordEncoder.h"

#include <benchmark/benchmark.h>

#include <bit>
#include <cstdint>
#include <string>
#include <vector>

namespace
{
namespace W = PuppetWriter;
using calvex::Ref;

constexpr int kDrawables = 2000;
constexpr int kLattice = 4; // points per side of each mesh

// 2,000 meshes of 16 points and 18 triangles, each keyed on one parameter's two keys, under one affine
// deformer.
W::PuppetData Generated()
{
    W::PuppetData data;
    data.parameters = {{"angle", -1, 1, 0}};
    const W::KeyGrid keys{{{"angle", 2, {-1, 1}}}};
    W::Deformer body;
    body.id = "body";
    body.target = Puppet::kRootDeformerName;
    body.keys = keys;
    body.frames = {W::AffineFrame{}, W::AffineFrame{}};
    body.opacities = {1, 1};
    W::PuppetPart part;
    part.id = "base";
    part.deformers = {body};
    for (int d = 0; d < kDrawables; ++d)
    {
        W::MeshDrawable mesh;
        mesh.id = "mesh" + std::to_string(d);
        mesh.target = "body";
        mesh.keys = keys;
        mesh.baseOrder = 500;
        mesh.orders = {500 + d % 100, 500 + d % 50};
        mesh.opacities = {1, 0.5f};
        mesh.pointCount = kLattice * kLattice;
        for (int y = 0; y + 1 < kLattice; ++y)
            for (int x = 0; x + 1 < kLattice; ++x)
            {
                const int p = y * kLattice + x;
                mesh.indices.insert(mesh.indices.end(),
                                    {p, p + 1, p + kLattice, p + 1, p + kLattice + 1, p + kLattice});
            }
        mesh.triangleCount = static_cast<int32_t>(mesh.indices.size() / 3);
        for (int k = 0; k < 2; ++k)
        {
            std::vector<float> points;
            for (int i = 0; i < mesh.pointCount; ++i)
                points.insert(points.end(), {float(i % kLattice) + k, float(i / kLattice) * 1.5f});
            mesh.points.push_back(points);
        }
        for (int i = 0; i < mesh.pointCount; ++i)
            mesh.uvs.insert(mesh.uvs.end(), {float(i % kLattice) / 3, float(i / kLattice) / 3});
        part.drawables.push_back(mesh);
    }
    data.parts = {part};
    return data;
}

// What the plain loop decodes per mesh: the same arrays, in a flat layout.
struct PlainMesh
{
    std::vector<int32_t> orders;
    std::vector<float> opacities;
    std::vector<int32_t> indices;
    std::vector<std::vector<float>> points;
    std::vector<float> uvs;
};

struct Files
{
    Ref<calvex::Array<uint8_t>> model;
    std::vector<uint8_t> plain;
};

Files& GetFiles()
{
    static Files files;
    if (!files.model.IsNull())
        return files;
    static const calvex::AssemblyEntry kLibrary = Puppet::GetCharacterModelAssemblyEntry();
    StartScriptingForBenchmarks(&kLibrary);
    const W::PuppetData data = Generated();
    const std::vector<uint8_t> bytes = W::EncodeModel(data);
    files.model = calvex::Array<uint8_t>::New(static_cast<int64_t>(bytes.size()));
    std::copy(bytes.begin(), bytes.end(), files.model->Elements());
    W::ModelEncoder plain;
    for (const W::MeshDrawable& mesh : data.parts[0].drawables)
    {
        plain.IntArray(mesh.orders);
        plain.FloatArray(mesh.opacities);
        plain.IntArray(mesh.indices);
        plain.Number(static_cast<uint32_t>(mesh.points.size()));
        for (const std::vector<float>& points : mesh.points)
            plain.FloatArray(points);
        plain.FloatArray(mesh.uvs);
    }
    files.plain = plain.TakeBytes();
    return files;
}

void LoadThroughTheLibrary(benchmark::State& state)
{
    const Files& files = GetFiles();
    for (auto _ : state)
    {
        {
            Ref<Puppet::PuppetModel> model = calvex::New<Puppet::PuppetModel>();
            try
            {
                calvex::InvocationScope invocation;
                Puppet::PuppetModel::Load(model, Puppet::ByteReader::New(files.model));
            }
            catch (const calvex::ManagedThrow&)
            {
                state.SkipWithError("the generated file did not load");
                break;
            }
            benchmark::DoNotOptimize(model->data.Get());
        }
        // Freeing the last model (the collector's pass over the model and its state) is not the load.
        state.PauseTiming();
        calvex::ScriptingFrameSafePoint();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kDrawables);
    state.SetBytesProcessed(state.iterations() * files.model->GetLength());
}

class PlainDecoder
{
public:
    explicit PlainDecoder(const std::vector<uint8_t>& bytes) : m_At(bytes.data()) {}

    uint32_t Number()
    {
        uint32_t value = 0;
        for (int i = 0; i < 4; ++i)
        {
            const uint8_t byte = *m_At++;
            value = value << 7 | (byte & 0x7F);
            if (byte < 0x80)
                break;
        }
        return value;
    }
    template <class T> std::vector<T> Array()
    {
        std::vector<T> values(Number());
        for (T& value : values)
        {
            uint32_t bits = 0;
            for (int i = 0; i < 4; ++i)
                bits = bits << 8 | *m_At++;
            value = std::bit_cast<T>(bits);
        }
        return values;
    }

private:
    const uint8_t* m_At;
};

void DecodePlainLoop(benchmark::State& state)
{
    const Files& files = GetFiles();
    for (auto _ : state)
    {
        std::vector<PlainMesh> meshes(kDrawables);
        PlainDecoder in(files.plain);
        for (PlainMesh& mesh : meshes)
        {
            mesh.orders = in.Array<int32_t>();
            mesh.opacities = in.Array<float>();
            mesh.indices = in.Array<int32_t>();
            mesh.points.resize(in.Number());
            for (std::vector<float>& points : mesh.points)
                points = in.Array<float>();
            mesh.uvs = in.Array<float>();
        }
        benchmark::DoNotOptimize(meshes.data());
    }
    state.SetItemsProcessed(state.iterations() * kDrawables);
}
} // namespace

BENCHMARK(LoadThroughTheLibrary)->Unit(benchmark::kMillisecond);
BENCHMARK(DecodePlainLoop)->Unit(benchmark::kMillisecond);
