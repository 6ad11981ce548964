// A renderer's colour component set through its animation binding, against
// writing the same vector into its property sheet directly; binding generic
// curves through the cache against a linear scan of the same field lists;
// the animator's float write-back against a plain store loop; a binding set
// of 20 clips against inserting the same keys into a std::map.
#include "Benchmarks/Support/BenchmarkEngineClasses.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimatorBindings.h"
#include "Runtime/Animation/GenericAnimationBindingCache.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageDispatchTable.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Core/Callbacks/InitializeAndCleanup.h"
#include "Runtime/Graphics/DeviceSupport/FastPropertyName.h"
#include "Runtime/Graphics/DeviceSupport/ShaderPropertySheet.h"
#include "Runtime/Lighting/Light.h"
#include "Runtime/Renderers/MeshRenderer.h"
#include "Runtime/Renderers/RendererAnimationBinding.h"
#include "Runtime/Scene/GameObjectUtility.h"
#include "Runtime/Scene/Transform.h"
#include "Runtime/Startup/IncludedClasses.h"
#include "Runtime/Transfer/ObjectTransfer.h"
#include "Runtime/Transfer/TypeTree.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <map>
#include <tuple>
#include <vector>

namespace
{
// A registry with every included class and one mesh renderer.
struct BindingBench
{
    // Belongs to the "Tree" object made in the constructor. The fixture never destroys that
    // object, so the pointer holds for as long as the benchmarks use it.
    Renderer* renderer = nullptr;
    BindingBench()
    {
        StartEngineClasses();
        Orvel::GameObject* tree = CreateGameObject("Tree", {"Transform", "MeshRenderer"});
        renderer = static_cast<Renderer*>(tree->FindComponentOfClass(MeshRenderer::kClassID));
    }
};

BindingBench& SharedBench()
{
    // Built on the first call and shared by the two colour benchmarks, so both write to the same
    // renderer. Building happens before their timed loops.
    static BindingBench bench;
    return bench;
}

void BoundColourSet(benchmark::State& state)
{
    BindingBench& bench = SharedBench();
    // Parsing the property path and attaching it to the renderer happen once, before timing. The
    // loop then measures only SetFloatValue on a curve that is already bound.
    const RendererMaterialAnimationBinding binding;
    GenericBinding generic;
    binding.GenerateBinding("material._Color.g", false, generic);
    BoundCurve bound{bench.renderer};
    binding.BindValueType(generic, bound);
    float value = 0.0f;
    for (auto _ : state)
    {
        // The value moves a little between passes, so the loop is not the same constant written
        // again and again.
        value += 0.001f;
        binding.SetFloatValue(bound, value);
    }
}

void DirectSheetSetVector(benchmark::State& state)
{
    BindingBench& bench = SharedBench();
    // The sheet and the property name are both fetched before the loop, which leaves SetVector as
    // the work being timed.
    ShaderPropertySheet& sheet = bench.renderer->GetCustomPropertiesForWrite();
    FastPropertyName name;
    name.Init("_Color");
    Vector4f color{0.5f, 0.0f, 0.5f, 1.0f};
    for (auto _ : state)
    {
        // Only y changes: it is the second component, the counterpart of the ".g" that
        // BoundColourSet binds. The whole four-component vector is still written.
        color.y += 0.001f;
        sheet.SetVector(name, color, true);
        benchmark::DoNotOptimize(sheet.GetDataSize());
    }
}
// 10,000 bindings over 100 components give 100 for each. WriteBench relies on this dividing evenly
// when it works out the length of a run.
constexpr int kComponents = 100;
constexpr int kBindings = 10000;

// 100 cameras and, for each, 100 bindings of the animatable fields of the camera's layout.
struct GenericBench
{
    // Binding i is applied to transform i % 100 by both benchmarks, so consecutive bindings land
    // on different objects: binding 250 goes to transform 50, binding 251 to transform 51.
    std::vector<Transform*> transforms;
    std::vector<GenericBinding> bindings;
    std::vector<GenericFieldEntry> fields; // the camera's fields
    GenericBench()
    {
        StartEngineClasses();
        for (int i = 0; i < kComponents; ++i)
            transforms.push_back(CreateGameObject("Eye", {"Transform", "Camera"})->GetTransform());
        TypeTree tree(kMemTempAlloc);
        // One camera's type tree serves for all 100, since the field offsets and hashes are used
        // here as properties of the class.
        GenerateObjectTypeTree(*transforms[0]->GetGameObject()->FindComponentOfClass(Camera::kClassID), tree,
                               0);
        GenericFieldTable* table =
            BuildGenericFieldTable(tree, GenericFieldTableMode::kNative, Camera::kClassID, nullptr);
        // The entries are copied out before the table is freed on the next line. The fixture then
        // owns its list and may reorder it without touching anything of the cache's.
        fields.assign(table->Entries(), table->Entries() + table->count);
        FreeGenericFieldTable(table);
        // An order other than the table's: the bindings pick fields uniformly, so any order costs the scan
        // the same on average.
        std::reverse(fields.begin(), fields.end());
        // Each clip names the fields in an order of its own: a fixed pseudo-random one, the same for both.
        uint32_t seed = 12345;
        for (int i = 0; i < kBindings; ++i)
        {
            // Unsigned arithmetic wraps at 32 bits, so the sequence is the same in every run. From
            // 12345 the first step gives 87628868, and the shift by 8 gives 342300, which is then
            // reduced modulo the field count. The shift drops the low bits, which repeat after
            // short periods in a generator of this kind. The modulo needs at least one field in
            // the list.
            seed = seed * 1664525u + 1013904223u;
            GenericBinding binding;
            binding.classID = Camera::kClassID;
            binding.attribute = fields[(seed >> 8) % fields.size()].attributeHash;
            bindings.push_back(binding);
        }
    }
};

GenericBench& SharedGenericBench()
{
    // Both generic benchmarks draw on this one instance, so they look up the same hashes in the
    // same order on the same cameras.
    static GenericBench bench;
    return bench;
}

// The component lookup the cache makes, walked in place as it walks it, so that the two sides differ in
// how they find the field only.
Orvel::Component* FindComponentInPlace(const Orvel::GameObject& gameObject, int32_t classID)
{
    for (size_t i = 0, count = gameObject.GetComponentCount(); i < count; ++i)
    {
        const Orvel::ComponentEntry& entry = gameObject.GetComponentEntry(i);
        // A component of a derived class matches too, and the first match in component order wins.
        if (IsDerivedFromClassID(entry.classID, classID))
            return entry.component;
    }
    // LinearFieldScan adds an offset to the result without a null check. It can do so because the
    // fixture makes each object with a Camera and each binding asks for that class.
    return nullptr;
}

void CacheBindGeneric(benchmark::State& state)
{
    GenericBench& bench = SharedGenericBench();
    // The cache lives outside the loop, so whatever it keeps from one bind is there for the
    // following ones and for later passes.
    GenericAnimationBindingCache cache;
    GenericBoundValue bound;
    for (auto _ : state)
    {
        for (int i = 0; i < kBindings; ++i)
            cache.BindGeneric(bench.bindings[size_t(i)], *bench.transforms[size_t(i % kComponents)], bound);
        benchmark::DoNotOptimize(bound);
    }
    state.SetItemsProcessed(state.iterations() * kBindings);
    // The length of the list that LinearFieldScan walks, reported so that the gap between the two
    // timings can be read against it.
    state.counters["fields"] = double(bench.fields.size());
}

void LinearFieldScan(benchmark::State& state)
{
    GenericBench& bench = SharedGenericBench();
    GenericBoundValue bound;
    for (auto _ : state)
    {
        for (int i = 0; i < kBindings; ++i)
        {
            const GenericBinding& binding = bench.bindings[size_t(i)];
            Orvel::Component* component = FindComponentInPlace(
                *bench.transforms[size_t(i % kComponents)]->GetGameObject(), binding.classID);
            // The scan stops at the first equal hash. Each binding's hash was taken from this same
            // list, so a match is always found and bound never carries over the previous binding's
            // result.
            for (const GenericFieldEntry& field : bench.fields)
                if (field.attributeHash == binding.attribute)
                {
                    // The field's address is the component's start plus the offset in bytes, hence
                    // the cast to a byte pointer before adding.
                    bound.address = reinterpret_cast<uint8_t*>(component) + field.offset;
                    bound.kind = field.kind;
                    bound.target.targetObject = component;
                    break;
                }
        }
        benchmark::DoNotOptimize(bound);
    }
    state.SetItemsProcessed(state.iterations() * kBindings);
}

// 10,000 bound floats in 100 runs of one target each, written with values that change every time.
struct WriteBench
{
    // The vectors get their full size here and are not resized later. That matters because values,
    // addresses and array hold pointers into them, and growing one would leave those pointers
    // dangling.
    std::vector<float> fields = std::vector<float>(kBindings);
    std::vector<float*> addresses;
    AnimationSetBindings set;
    std::vector<GenericBoundValue> values = std::vector<GenericBoundValue>(kBindings);
    AnimatorGenericBindings bound;
    std::vector<float> evaluated = std::vector<float>(kBindings);
    trovant::ValueArray array;
    WriteBench()
    {
        StartEngineClasses();
        std::vector<Object*> targets;
        for (int i = 0; i < kComponents; ++i)
            targets.push_back(CreateGameObject("Target", {"Transform"})->GetTransform());
        for (int i = 0; i < kBindings; ++i)
        {
            values[size_t(i)].address = &fields[size_t(i)];
            values[size_t(i)].kind = kGenericBoundFloat;
            // 10,000 / 100 makes runs of 100: bindings 0 to 99 share target 0, and 9,900 to 9,999
            // share target 99. Unlike in GenericBench, neighbours have the same target, so the
            // writer meets a new one only once in 100 values.
            values[size_t(i)].target.targetObject = targets[size_t(i / (kBindings / kComponents))];
            addresses.push_back(&fields[size_t(i)]);
        }
        set.genericCount = kBindings;
        bound.set = &set;
        bound.generics = values.data();
        array.m_FloatCount = kBindings;
        // The array refers to the storage of evaluated, so the benchmark can refill that vector on
        // each pass without setting the array up again.
        array.m_FloatValues.Set(evaluated.data());
    }
};

WriteBench& SharedWriteBench()
{
    static WriteBench bench;
    return bench;
}

void BoundFloatWrite(benchmark::State& state)
{
    WriteBench& bench = SharedWriteBench();
    float value = 0.0f;
    for (auto _ : state)
    {
        value += 1.0f;
        // The refill is inside the timed loop here and in PlainFloatStores alike. It adds the same
        // cost to both, so the difference between them comes from the write-back.
        std::fill(bench.evaluated.begin(), bench.evaluated.end(), value);
        WriteGenericFloatValues(bench.bound, bench.array);
        // Makes the compiler treat the written fields as observed, so the stores cannot be dropped
        // or merged across passes.
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kBindings);
}

void PlainFloatStores(benchmark::State& state)
{
    WriteBench& bench = SharedWriteBench();
    float value = 0.0f;
    for (auto _ : state)
    {
        value += 1.0f;
        std::fill(bench.evaluated.begin(), bench.evaluated.end(), value);
        // The stores go through the pointer list instead of straight into fields. This keeps one
        // indirection per value and stops the loop from collapsing into a block copy.
        for (int i = 0; i < kBindings; ++i)
            *bench.addresses[size_t(i)] = bench.evaluated[size_t(i)];
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kBindings);
}

// 20 clips of 200 float curves each over 1,000 distinct properties of 10 paths.
struct SetBench
{
    std::vector<AnimationClip*> clips;
    SetBench()
    {
        StartEngineClasses();
        for (int c = 0; c < 20; ++c)
        {
            auto* clip = static_cast<AnimationClip*>(
                Object::Produce(AnimationClip::kClassID, 0, kMemBaseObject, kCreationModeNormal));
            for (int i = 0; i < 200; ++i)
            {
                ClipGenericBinding binding;
                // Clip 0 takes 0, 13, 26 and so on, clip 1 starts at 37. As 13 and 1,000 share no
                // factor, the 200 properties within a clip all differ. The 20 clips together hold
                // 4,000 curves on 1,000 properties, so a property turns up in four clips on
                // average and the set has duplicates to merge.
                const int property = (c * 37 + i * 13) % 1000;
                // The path follows from the property, so a property always comes with the same
                // path and the number of distinct keys stays at 1,000. Multiplying by an odd
                // constant modulo 2^32 spreads the values without making two of them equal.
                binding.path = uint32_t(property % 10) * 0x9E3779B9u;
                binding.attribute = uint32_t(property) * 0x85EBCA6Bu;
                binding.classID = Light::kClassID;
                clip->m_GenericBindings.push_back(binding);
            }
            clips.push_back(clip);
        }
    }
};

SetBench& SharedSetBench()
{
    static SetBench bench;
    return bench;
}

void CreateBindingSet(benchmark::State& state)
{
    SetBench& bench = SharedSetBench();
    trovant::memory::TrovantAllocator allocator(kMemAnimation);
    for (auto _ : state)
    {
        AnimationSetBindings* set = CreateAnimationSetBindings(bench.clips.data(), 20, allocator);
        // The count has to be read before the set is destroyed on the next line. Creation and
        // destruction are both timed, with the same allocator passed to each.
        benchmark::DoNotOptimize(set->genericCount);
        DestroyAnimationSetBindings(set, allocator);
    }
}

void StdMapInsertKeys(benchmark::State& state)
{
    SetBench& bench = SharedSetBench();
    using Key = std::tuple<uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t>;
    for (auto _ : state)
    {
        // A new map for each pass, so its teardown is timed as well, just as CreateBindingSet
        // times the destruction of its set.
        std::map<Key, GenericBinding> keys;
        for (AnimationClip* clip : bench.clips)
            for (const ClipGenericBinding& b : clip->m_GenericBindings)
                keys.try_emplace(
                    Key{1, b.classID, b.isPPtrCurve, b.customType, b.path, uint32_t(b.script), b.attribute},
                    b);
        benchmark::DoNotOptimize(keys.size());
    }
}
} // namespace

// Each engine path is registered directly before its baseline, so the pairs stand next to each
// other in the report.
BENCHMARK(BoundColourSet);
BENCHMARK(DirectSheetSetVector);
BENCHMARK(CacheBindGeneric);
BENCHMARK(LinearFieldScan);
BENCHMARK(BoundFloatWrite);
BENCHMARK(PlainFloatStores);
BENCHMARK(CreateBindingSet);
BENCHMARK(StdMapInsertKeys);
