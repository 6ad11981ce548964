// Reading the serialized fields of 1,000 script components of twenty fields
// (eight ints, six floats, two vectors, two bytes, a double and a string)
// through the class's cached command list, against the native read of an
// engine record with the same fields; the byte-swapped read, which builds
// its list on each use, and the tolerant read of the same data; the write
// pass against the native write; and the cost of one list build.
#include "Platform/Calvex/Calvex.h"
#include "Runtime/Core/Callbacks/InitializeAndCleanup.h"
#include "Runtime/Core/Strings/String.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Mono/EngineValueTypes.h"
#include "Runtime/Mono/ScriptFieldTransfer.h"
#include "Runtime/Mono/SerializationCommandBuilder.h"
#include "Runtime/Transfer/BinaryStreamReader.h"
#include "Runtime/Transfer/BinaryStreamWriter.h"
#include "Runtime/Transfer/MemoryCacheReader.h"
#include "Runtime/Transfer/MemoryCacheWriter.h"
#include "Runtime/Transfer/TolerantBinaryReader.h"
#include "Runtime/Transfer/TypeConversions.h"
#include "Runtime/Transfer/TypeTreeBuilder.h"
#include "Scripts/EngineAPI/EngineAPI.h"
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace
{
constexpr int kComponents = 1000;
namespace FA = calvex::FA;

// The script side of the comparison. Its fields are registered in the order in which
// NativeTwenty::Transfer visits its own, and the native read consumes bytes written from this
// class, so a field added, moved or retyped here needs the same change there.
class Twenty : public calvex::MObject
{
    CALVEX_CLASS(Twenty, calvex::MObject)
    {
// One token gives both the registered name and the member pointer, so the two cannot drift apart.
// The uses below are joined by commas into single expressions.
#define FIELD(name) r.Field(#name, &Twenty::name, FA::Public)
        FIELD(i0), FIELD(i1), FIELD(i2), FIELD(i3), FIELD(i4), FIELD(i5), FIELD(i6), FIELD(i7);
        FIELD(f0), FIELD(f1), FIELD(f2), FIELD(f3), FIELD(f4), FIELD(f5);
        FIELD(p0), FIELD(p1), FIELD(b0), FIELD(b1), FIELD(d0), FIELD(name);
#undef FIELD
    }
    int32_t i0, i1, i2, i3, i4, i5, i6, i7;
    float f0, f1, f2, f3, f4, f5;
    OrvelEngine::Vector3 p0, p1;
    uint8_t b0, b1;
    double d0;
    // A managed reference that may be null: GetWorld sets it on the first instance only, and the
    // first-read benchmark resets it before each pass.
    calvex::Ref<calvex::String> name;
};

// The engine record of the same size, with its own transfer routine.
struct NativeTwenty
{
    int32_t i[8];
    float f[6];
    Vector3f p0, p1;
    uint8_t b0, b1;
    double d0;
    String name;
    // One routine serves reading and writing, depending on the transfer type passed in. The order
    // of the calls is the stored layout: 32 bytes of ints, 24 of floats and 24 of vectors come
    // before b0.
    template <typename TransferFunction> void Transfer(TransferFunction& transfer)
    {
        static constexpr const char* kInts[] = {"i0", "i1", "i2", "i3", "i4", "i5", "i6", "i7"};
        static constexpr const char* kFloats[] = {"f0", "f1", "f2", "f3", "f4", "f5"};
        for (int k = 0; k < 8; ++k)
            transfer.Transfer(i[k], kInts[k]);
        for (int k = 0; k < 6; ++k)
            transfer.Transfer(f[k], kFloats[k]);
        transfer.Transfer(p0, "p0");
        transfer.Transfer(p1, "p1");
        transfer.Transfer(b0, "b0");
        // Each byte is padded on its own, not the pair together. The padding has to match what the
        // script pass wrote, or d0 and name would be read from the wrong offset.
        transfer.Align();
        transfer.Transfer(b1, "b1");
        transfer.Align();
        transfer.Transfer(d0, "d0");
        transfer.Transfer(name, "name");
    }
};

void RegisterBenchAssembly(calvex::AssemblyBuilder& a)
{
    a.Class<Twenty>("Bench", "Twenty");
}

// State shared by the benchmarks of this file. The two byte arrays hold a single record, that of
// the first instance, and every component and native record is read from it.
struct World
{
    std::vector<calvex::Ref<Twenty>> instances;
    std::vector<NativeTwenty> natives;
    dynamic_array<uint8_t> bytes = dynamic_array<uint8_t>(kMemTempAlloc);
    dynamic_array<uint8_t> swappedBytes =
        dynamic_array<uint8_t>(kMemTempAlloc); // the same fields in the other byte order
    TypeTree tree;
    // Built with the stream read handlers, so it is run with a BinaryStreamReader; the tolerant
    // read and the write pass build lists of their own.
    SerializationCommandList list;
};

// Sets everything up on the first call and hands out the same world afterwards. The world is
// reached through a plain pointer, so its references and arrays are not destroyed by static
// destructors at exit.
World& GetWorld()
{
    static World* s_World = nullptr;
    if (s_World != nullptr)
        return *s_World;
    s_World = new World();
    World& world = *s_World;
    ExecuteInitializations();
    RegisterDefaultTypeConversions();
    calvex::StartRuntime(calvex::RuntimeOptions{"CALVEX Root Domain", "v2.0.50727", "", ""});
    calvex::LoadAssembly(GetEngineAPIAssemblyEntry());
    // Twenty becomes known to the runtime with this assembly, so it has to be loaded before the
    // instances below are made.
    calvex::LoadAssembly(calvex::AssemblyEntry{"FieldBench.dll", &RegisterBenchAssembly});
    for (int i = 0; i < kComponents; ++i)
        world.instances.push_back(calvex::New<Twenty>());
    // New elements are value-initialised, so the numbers of the native records start at zero.
    world.natives.resize(kComponents);
    Twenty& first = *world.instances[0];
    // A few fields get values of their own, and the name is not empty, so a read has characters to
    // copy.
    first.i3 = 3;
    first.p1 = {1, 2, 3};
    first.name = calvex::NewString("component");
    MemoryCacheWriter sink(world.bytes);
    BinaryStreamWriter writer;
    writer.GetCachedWriter().Start(&sink);
    TransferScriptFields(writer, &first, first.GetClass(), nullptr);
    // The writer works through a cache, so the bytes are used only after End.
    writer.GetCachedWriter().End();
    // The type tree comes from the same instance and the same field pass as the bytes, so its
    // nodes follow the stored order. The fields need an open root node, which the tolerant read
    // later enters under the same two names.
    TypeTreeBuilder builder(world.tree);
    builder.BeginTransfer("Base", "MonoBehaviour", nullptr, 0);
    TransferScriptFields(builder, &first, first.GetClass(), nullptr);
    builder.EndTransfer();
    BuildSerializationCommands(GetStreamReadHandlers(), first.GetClass(), 0, world.list);
    world.swappedBytes = world.bytes;
    // Works in place on a copy, guided by the finished tree, so it has to follow EndTransfer. Only
    // the order of bytes within values changes, not the length of the record.
    ReverseStoredBytes(world.tree.Root(), world.swappedBytes.data(), world.swappedBytes.size(), 0);
    return world;
}

// Takes the length from world.bytes for the swapped source too, which holds because swappedBytes
// is a copy of the same size.
template <typename Reader> void Start(Reader& reader, MemoryCacheReader& source, const World& world)
{
    reader.GetCachedReader().Start(&source, 0, world.bytes.size());
}

// One stream read of the cached command list into every component.
void ReadEveryComponent(World& world, MemoryCacheReader& source)
{
    for (calvex::Ref<Twenty>& instance : world.instances)
    {
        // A fresh reader starts at offset 0 for every component, so all 1,000 receive the same
        // record. The native loop pays for the same setup.
        BinaryStreamReader reader;
        Start(reader, source, world);
        ExecuteSerializationCommands(world.list, &reader,
                                     ScriptingInstance{1, instance.Get(), instance->GetClass()});
        reader.GetCachedReader().End();
    }
}

void BM_ScriptComponentRead(benchmark::State& state)
{
    World& world = GetWorld();
    MemoryCacheReader source(world.bytes);
    for (auto _ : state)
        ReadEveryComponent(world, source);
    // Items are components: 50 iterations count as 50,000.
    state.SetItemsProcessed(state.iterations() * kComponents);
}
BENCHMARK(BM_ScriptComponentRead);

// The same into components whose string fields are null, as on a first load:
// each read makes a new managed string.
void BM_ScriptComponentFirstRead(benchmark::State& state)
{
    World& world = GetWorld();
    MemoryCacheReader source(world.bytes);
    for (auto _ : state)
    {
        // Dropping the old strings and freeing them at the safe point stays outside the time; only
        // the read that has to make 1,000 new ones is measured.
        state.PauseTiming();
        for (calvex::Ref<Twenty>& instance : world.instances)
            instance->name = calvex::Ref<calvex::String>();
        calvex::ScriptingFrameSafePoint();
        state.ResumeTiming();
        ReadEveryComponent(world, source);
    }
    state.SetItemsProcessed(state.iterations() * kComponents);
}
BENCHMARK(BM_ScriptComponentFirstRead);

void BM_NativeRecordRead(benchmark::State& state)
{
    World& world = GetWorld();
    MemoryCacheReader source(world.bytes);
    for (auto _ : state)
        for (NativeTwenty& native : world.natives)
        {
            BinaryStreamReader reader;
            Start(reader, source, world);
            // Reads the record that the script pass wrote, which works only while both field
            // orders and paddings agree.
            native.Transfer(reader);
            reader.GetCachedReader().End();
        }
    state.SetItemsProcessed(state.iterations() * kComponents);
}
BENCHMARK(BM_NativeRecordRead);

void BM_ScriptComponentSwappedRead(benchmark::State& state)
{
    World& world = GetWorld();
    MemoryCacheReader source(world.swappedBytes);
    for (auto _ : state)
        for (calvex::Ref<Twenty>& instance : world.instances)
        {
            SwappedBinaryStreamReader reader;
            Start(reader, source, world);
            // Goes through the class instead of a ready list, so each read includes the cost that
            // BM_CommandListBuild measures alone.
            TransferScriptFields(reader, instance.Get(), instance->GetClass(), nullptr);
            reader.GetCachedReader().End();
        }
    state.SetItemsProcessed(state.iterations() * kComponents);
}
BENCHMARK(BM_ScriptComponentSwappedRead);

void BM_ScriptComponentSafeRead(benchmark::State& state)
{
    World& world = GetWorld();
    SerializationCommandList list;
    // Built once before the loop, so the time covers the tolerant reading and not the list.
    BuildSerializationCommands(GetSafeReadHandlers(), world.instances[0]->GetClass(), 0, list);
    MemoryCacheReader source(world.bytes);
    for (auto _ : state)
        for (calvex::Ref<Twenty>& instance : world.instances)
        {
            TolerantBinaryReader reader;
            reader.Init(world.tree.Root(), 0, static_cast<int64_t>(world.bytes.size()), 0, kMemDefault)
                .Start(&source, 0, world.bytes.size());
            // The root node has to be entered before the commands run, since the fields lie
            // beneath it; EndTransfer leaves it again before the cached reader is ended.
            reader.BeginTransfer("Base", "MonoBehaviour", nullptr, true);
            ExecuteSerializationCommands(list, &reader,
                                         ScriptingInstance{1, instance.Get(), instance->GetClass()});
            reader.EndTransfer();
            reader.GetCachedReader().End();
        }
    state.SetItemsProcessed(state.iterations() * kComponents);
}
BENCHMARK(BM_ScriptComponentSafeRead);

// The write pass of the same components through the class's write list.
void BM_ScriptComponentWrite(benchmark::State& state)
{
    World& world = GetWorld();
    SerializationCommandList list;
    BuildSerializationCommands(GetWriteHandlers(), world.instances[0]->GetClass(), 0, list);
    dynamic_array<uint8_t> bytes = dynamic_array<uint8_t>(kMemTempAlloc);
    for (auto _ : state)
        for (calvex::Ref<Twenty>& instance : world.instances)
        {
            // Emptied for every component, so the buffer holds one record at a time and does not
            // grow to 1,000 of them.
            bytes.clear();
            MemoryCacheWriter sink(bytes);
            BinaryStreamWriter writer;
            writer.GetCachedWriter().Start(&sink);
            ExecuteSerializationCommands(list, &writer,
                                         ScriptingInstance{1, instance.Get(), instance->GetClass()});
            writer.GetCachedWriter().End();
        }
    state.SetItemsProcessed(state.iterations() * kComponents);
}
BENCHMARK(BM_ScriptComponentWrite);

void BM_NativeRecordWrite(benchmark::State& state)
{
    World& world = GetWorld();
    dynamic_array<uint8_t> bytes = dynamic_array<uint8_t>(kMemTempAlloc);
    for (auto _ : state)
        for (NativeTwenty& native : world.natives)
        {
            // The buffer, sink and writer are set up as in the script write, so the difference
            // between the two figures lies in the field pass.
            bytes.clear();
            MemoryCacheWriter sink(bytes);
            BinaryStreamWriter writer;
            writer.GetCachedWriter().Start(&sink);
            native.Transfer(writer);
            writer.GetCachedWriter().End();
        }
    state.SetItemsProcessed(state.iterations() * kComponents);
}
BENCHMARK(BM_NativeRecordWrite);

// What the byte-swapped read pays per component before it reads anything.
void BM_CommandListBuild(benchmark::State& state)
{
    World& world = GetWorld();
    for (auto _ : state)
    {
        // Declared inside the loop so that every build starts from an empty list. One iteration is
        // one list: at 2 microseconds each, a swapped read of 1,000 components would spend about 2
        // milliseconds on its lists.
        SerializationCommandList list;
        BuildSerializationCommands(GetSwappedReadHandlers(), world.instances[0]->GetClass(), 0, list);
        benchmark::DoNotOptimize(list.commands.data());
    }
}
BENCHMARK(BM_CommandListBuild);
} // namespace
