// Loading a character model file through the character library against a
// plain loop over the same numbers, in the same run: a generated model of
// 2,000 mesh drawables (20 parts of 100, each keyed on its part's parameter
// with 3 keys, 16 points and 18 triangles) read, validated and initialised by
// PuppetModel.Load, against a loop that decodes every count, index and float
// of those records (stream numbers and big-endian values) into std::vectors.
// The library's overhead over the loop is its object stream, its identifiers
// and records as managed objects, and its validation.
#include "Benchmarks/Support/BenchmarkScripting.h"
#include "Scripts/CharacterModel/CharacterModelAssembly.h"
#include "Scripts/CharacterModel/CharacterTexts.h"
#include "Scripts/CharacterModel/Runtime/ByteReader.h"
#include "Scripts/CharacterModel/Runtime/PuppetModel.h"
#include "Tools/CharacterModelWriter/RecordEncoder.h"

#include <benchmark/benchmark.h>

#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace
{
constexpr int kParts = 20;
constexpr int kDrawablesPerPart = 100;
constexpr int kLattice = 4; // points per side
constexpr int kKeys = 3;

PuppetWriter::MeshDrawable MakeDrawable(int part, int index)
{
    PuppetWriter::MeshDrawable d;
    d.id = "D" + std::to_string(part) + "_" + std::to_string(index);
    d.target = Puppet::kRootDeformerName;
    d.keys.axes.push_back({"P" + std::to_string(part), kKeys, {-1.0f, 0.0f, 1.0f}});
    d.baseOrder = index;
    d.orders.assign(kKeys, index);
    d.opacities.assign(kKeys, 1.0f);
    d.pointCount = kLattice * kLattice;
    d.triangleCount = 2 * (kLattice - 1) * (kLattice - 1);
    for (int row = 0; row + 1 < kLattice; ++row)
        for (int column = 0; column + 1 < kLattice; ++column)
        {
            const int corner = row * kLattice + column;
            for (int i : {corner, corner + 1, corner + kLattice, corner + 1, corner + kLattice + 1,
                          corner + kLattice})
                d.indices.push_back(i);
        }
    for (int key = 0; key < kKeys; ++key)
    {
        std::vector<float> points;
        for (int p = 0; p < d.pointCount; ++p)
        {
            points.push_back(static_cast<float>(p % kLattice) * 10.0f + static_cast<float>(key));
            points.push_back(static_cast<float>(p / kLattice) * 10.0f + static_cast<float>(index));
        }
        d.points.push_back(points);
    }
    for (int p = 0; p < d.pointCount; ++p)
    {
        d.uvs.push_back(static_cast<float>(p % kLattice) / (kLattice - 1));
        d.uvs.push_back(static_cast<float>(p / kLattice) / (kLattice - 1));
    }
    return d;
}

PuppetWriter::PuppetData MakeModel()
{
    PuppetWriter::PuppetData data;
    data.version = 11;
    for (int part = 0; part < kParts; ++part)
    {
        data.parameters.push_back({"P" + std::to_string(part), -1.0f, 1.0f, 0.0f});
        PuppetWriter::PuppetPart p;
        p.id = "Part" + std::to_string(part);
        for (int i = 0; i < kDrawablesPerPart; ++i)
            p.drawables.push_back(MakeDrawable(part, i));
        data.parts.push_back(p);
    }
    return data;
}

// The plain loop's input: every count, index and float of the drawables as a
// stream number (the count) and big-endian values, as the model file holds them.
class PlainStream
{
public:
    void Number(uint32_t n)
    {
        for (int shift = 21; shift > 0; shift -= 7)
            if (n >> shift)
                bytes.push_back(static_cast<uint8_t>(0x80 | ((n >> shift) & 0x7F)));
        bytes.push_back(static_cast<uint8_t>(n & 0x7F));
    }
    void Word(uint32_t word)
    {
        for (int shift = 24; shift >= 0; shift -= 8)
            bytes.push_back(static_cast<uint8_t>(word >> shift));
    }
    template <class T> void Values(const std::vector<T>& values)
    {
        Number(static_cast<uint32_t>(values.size()));
        for (T v : values)
            Word(std::bit_cast<uint32_t>(v));
    }
    std::vector<uint8_t> bytes;
};

std::vector<uint8_t> MakePlainStream(const PuppetWriter::PuppetData& data)
{
    PlainStream out;
    for (const PuppetWriter::PuppetPart& part : data.parts)
        for (const PuppetWriter::MeshDrawable& d : part.drawables)
        {
            out.Values(d.keys.axes[0].keys);
            out.Values(d.orders);
            out.Values(d.opacities);
            out.Values(d.indices);
            out.Number(static_cast<uint32_t>(d.points.size()));
            for (const std::vector<float>& points : d.points)
                out.Values(points);
            out.Values(d.uvs);
        }
    return out.bytes;
}

struct PlainDrawable
{
    std::vector<float> keys;
    std::vector<int32_t> orders;
    std::vector<float> opacities;
    std::vector<int32_t> indices;
    std::vector<std::vector<float>> points;
    std::vector<float> uvs;
};

class PlainReader
{
public:
    explicit PlainReader(const std::vector<uint8_t>& bytes) : m_At(bytes.data()) {}
    uint32_t Number()
    {
        uint32_t n = 0;
        uint8_t b;
        do
        {
            b = *m_At++;
            n = (n << 7) | (b & 0x7F);
        } while (b & 0x80);
        return n;
    }
    template <class T> void Values(std::vector<T>& values)
    {
        values.resize(Number());
        for (T& v : values)
        {
            uint32_t word;
            std::memcpy(&word, m_At, 4);
            m_At += 4;
            v = std::bit_cast<T>(__builtin_bswap32(word));
        }
    }

private:
    const uint8_t* m_At;
};

std::vector<PlainDrawable> ReadPlain(const std::vector<uint8_t>& bytes, size_t drawables)
{
    PlainReader in(bytes);
    std::vector<PlainDrawable> out(drawables);
    for (PlainDrawable& d : out)
    {
        in.Values(d.keys);
        in.Values(d.orders);
        in.Values(d.opacities);
        in.Values(d.indices);
        d.points.resize(in.Number());
        for (std::vector<float>& points : d.points)
            in.Values(points);
        in.Values(d.uvs);
    }
    return out;
}

void StartLibrary()
{
    static bool started = false;
    if (started)
        return;
    started = true;
    static const calvex::AssemblyEntry kLibrary = Puppet::GetCharacterModelAssemblyEntry();
    StartScriptingForBenchmarks(&kLibrary);
}

const std::vector<uint8_t>& ModelFile()
{
    static const std::vector<uint8_t> file = PuppetWriter::EncodeModel(MakeModel());
    return file;
}

void BM_LoadModelThroughTheLibrary(benchmark::State& state)
{
    StartLibrary();
    const std::vector<uint8_t>& file = ModelFile();
    calvex::Ref<calvex::Array<uint8_t>> bytes =
        calvex::Array<uint8_t>::New(static_cast<int64_t>(file.size()));
    std::memcpy(bytes->Elements(), file.data(), file.size());
    for (auto _ : state)
    {
        calvex::InvocationScope invocation;
        calvex::Ref<Puppet::PuppetModel> model = calvex::New<Puppet::PuppetModel>();
        Puppet::PuppetModel::Load(model, Puppet::ByteReader::New(bytes));
        if (model->data.IsNull())
            state.SkipWithError("the generated model did not load");
        benchmark::DoNotOptimize(model.Get());
        // Releasing the model is no part of loading it: its state refers back to it, so only the
        // collector frees the two.
        state.PauseTiming();
        model = nullptr;
        calvex::ScriptingFrameSafePoint();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(file.size()));
    state.counters["drawables"] = kParts * kDrawablesPerPart;
}
BENCHMARK(BM_LoadModelThroughTheLibrary)->Unit(benchmark::kMillisecond);

void BM_DecodeTheSameNumbersInAPlainLoop(benchmark::State& state)
{
    const std::vector<uint8_t> plain = MakePlainStream(MakeModel());
    for (auto _ : state)
    {
        std::vector<PlainDrawable> drawables = ReadPlain(plain, kParts * kDrawablesPerPart);
        benchmark::DoNotOptimize(drawables.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(plain.size()));
    state.counters["drawables"] = kParts * kDrawablesPerPart;
}
BENCHMARK(BM_DecodeTheSameNumbersInAPlainLoop)->Unit(benchmark::kMillisecond);
} // namespace
