// A renderer's colour component set through its animation binding, against
// writing the same vector into its property sheet directly.
#include "Benchmarks/Support/BenchmarkEngineClasses.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageDispatchTable.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/Core/Callbacks/InitializeAndCleanup.h"
#include "Runtime/Graphics/DeviceSupport/FastPropertyName.h"
#include "Runtime/Graphics/DeviceSupport/ShaderPropertySheet.h"
#include "Runtime/Graphics/Renderers/MeshRenderer.h"
#include "Runtime/Graphics/Renderers/RendererAnimationBinding.h"
#include "Runtime/Player/IncludedClasses.h"
#include "Runtime/Scene/GameObjectUtility.h"

#include <benchmark/benchmark.h>

namespace
{
// A registry with every included class and one mesh renderer.
struct BindingBench
{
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
    static BindingBench bench;
    return bench;
}

void BoundColourSet(benchmark::State& state)
{
    BindingBench& bench = SharedBench();
    const RendererMaterialAnimationBinding binding;
    GenericBinding generic;
    binding.GenerateBinding("material._Color.g", false, generic);
    BoundCurve bound{bench.renderer};
    binding.BindValueType(generic, bound);
    float value = 0.0f;
    for (auto _ : state)
    {
        value += 0.001f;
        binding.SetFloatValue(bound, value);
    }
}

void DirectSheetSetVector(benchmark::State& state)
{
    BindingBench& bench = SharedBench();
    ShaderPropertySheet& sheet = bench.renderer->GetCustomPropertiesForWrite();
    FastPropertyName name;
    name.Init("_Color");
    Vector4f color{0.5f, 0.0f, 0.5f, 1.0f};
    for (auto _ : state)
    {
        color.y += 0.001f;
        sheet.SetVector(name, color, true);
        benchmark::DoNotOptimize(sheet.GetDataSize());
    }
}
} // namespace

BENCHMARK(BoundColourSet);
BENCHMARK(DirectSheetSetVector);
