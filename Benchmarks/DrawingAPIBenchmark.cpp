// Scripts' drawing calls against the native work they stand for: a mesh rebuilt per frame through its
// array setters against copying the same bytes, a material colour set by property ID and by name
// against the material's own setter, and a thousand Graphics.DrawMesh calls with a property block
// against the intermediate renderers made and given the block natively.
#include "Benchmarks/Support/BenchmarkScripting.h"
#include "Platform/Calvex/Calvex.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/BaseClasses/MessageDispatchTable.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/Camera/Culling/IntermediateRenderer.h"
#include "Runtime/Camera/Culling/RendererScene.h"
#include "Runtime/Core/Callbacks/InitializeAndCleanup.h"
#include "Runtime/Graphics/DeviceSupport/FastPropertyName.h"
#include "Runtime/Graphics/DeviceSupport/ShaderPropertySheet.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingObjectAPI.h"
#include "Runtime/Scene/DestroyObject.h"
#include "Runtime/Scripting/Bindings/IncludedInternalCalls.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Startup/IncludedClasses.h"
#include "Scripts/EngineAPI/EngineAPI.h"
#include "Scripts/EngineAPI/Rendering/Graphics.h"
#include "Scripts/EngineAPI/Rendering/Material.h"
#include "Scripts/EngineAPI/Rendering/Mesh.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace
{
using calvex::Ref;

// Scripting can be started by whichever benchmark runs first, as filters may leave out any of
// them; later calls return at once. The flag is set before the start, and nothing here shuts
// scripting down again.
void StartOnce()
{
    static bool started = false;
    if (started)
        return;
    started = true;
    StartScriptingForBenchmarks();
}

// A grid's arrays of the given vertex count, as a widget kit rebuilds them.
struct Grid
{
    // Scripting must be running, because these are script arrays. Each four vertices form a quad
    // with six indices: 4096 vertices give 1024 quads and 6144 indices. With a count that is no
    // multiple of four, the last vertices would belong to no triangle.
    explicit Grid(int64_t count)
        : vertices(OrvelEngine::Mesh::Vector3s::New(count)), uv(OrvelEngine::Mesh::Vector2s::New(count)),
          colors(OrvelEngine::Mesh::Colors32::New(count)),
          triangles(OrvelEngine::Mesh::Ints::New(count / 4 * 6))
    {
        // Vertices lie in rows of 256, so vertex 300 is at (44, 1, 0). The uv repeats every four
        // vertices: (0,0), (1,0), (0,1), (1,1).
        for (uint32_t i = 0; i < uint32_t(count); ++i)
        {
            (*vertices)[i] = OrvelEngine::Vector3{float(i % 256), float(i / 256), 0.0f};
            (*uv)[i] = OrvelEngine::Vector2{float(i % 2), float(i / 2 % 2)};
            (*colors)[i] = OrvelEngine::Color32{255, 128, 64, 255};
        }
        for (uint32_t quad = 0; quad < uint32_t(count / 4); ++quad)
        {
            // Two triangles sharing the edge from corner 0 to corner 2. Quad 2 starts at vertex 8
            // and gets 8, 9, 10, 8, 10, 11.
            const int32_t corner[6] = {0, 1, 2, 0, 2, 3};
            for (uint32_t k = 0; k < 6; ++k)
                (*triangles)[quad * 6 + k] = int32_t(quad * 4) + corner[k];
        }
    }
    // The size of all four arrays together, used as the throughput figure by both mesh benchmarks
    // so that their rates compare directly. The copy benchmark also sizes its target with it, so
    // an array added to `Grid` must be counted here.
    size_t Bytes() const
    {
        return vertices->Length() * (sizeof(OrvelEngine::Vector3) + sizeof(OrvelEngine::Vector2) +
                                     sizeof(OrvelEngine::Color32)) +
               triangles->Length() * sizeof(int32_t);
    }
    calvex::Ref<OrvelEngine::Mesh::Vector3s> vertices;
    calvex::Ref<OrvelEngine::Mesh::Vector2s> uv;
    calvex::Ref<OrvelEngine::Mesh::Colors32> colors;
    calvex::Ref<OrvelEngine::Mesh::Ints> triangles;
};

void MeshRebuiltThroughSetters(benchmark::State& state)
{
    StartOnce();
    calvex::InvocationScope invocation;
    const Grid grid(state.range(0));
    // One mesh serves all iterations, so the loop times refilling an existing mesh, not creating
    // one.
    calvex::Ref<OrvelEngine::Mesh> mesh = calvex::New<OrvelEngine::Mesh>();
    for (auto _ : state)
    {
        // Vertices go in first and triangles last, so the indices refer to vertices the mesh
        // already has.
        mesh->set_vertices(grid.vertices);
        mesh->set_uv(grid.uv);
        mesh->set_colors32(grid.colors);
        mesh->set_triangles(grid.triangles);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(grid.Bytes()));
    // Destroys the native mesh behind the script object explicitly, while `mesh` still holds that
    // script object.
    DestroyObjectInstance(GetCachedPtrFromScriptingObject(mesh.Get()));
}
BENCHMARK(MeshRebuiltThroughSetters)->Arg(4096)->Arg(65000);

// The floor: the same bytes copied once.
void MeshBytesCopied(benchmark::State& state)
{
    // Nothing here calls a mesh, but the grid's arrays are script arrays and can't be made before
    // scripting has started.
    StartOnce();
    const Grid grid(state.range(0));
    std::vector<uint8_t> target(grid.Bytes());
    // Sources and sizes are matched by position, so both lists must keep the same order. They are
    // worked out before the loop, which leaves only the copying to be timed.
    const uint8_t* sources[] = {reinterpret_cast<const uint8_t*>(grid.vertices->Data()),
                                reinterpret_cast<const uint8_t*>(grid.uv->Data()),
                                reinterpret_cast<const uint8_t*>(grid.colors->Data()),
                                reinterpret_cast<const uint8_t*>(grid.triangles->Data())};
    const size_t count = grid.vertices->Length();
    const size_t sizes[] = {count * sizeof(OrvelEngine::Vector3), count * sizeof(OrvelEngine::Vector2),
                            count * sizeof(OrvelEngine::Color32), grid.triangles->Length() * sizeof(int32_t)};
    for (auto _ : state)
    {
        // The arrays are laid end to end. Their sizes add up to `grid.Bytes()`, so the fourth copy
        // ends exactly at the end of `target`.
        uint8_t* at = target.data();
        for (size_t i = 0; i < 4; ++i)
        {
            std::memcpy(at, sources[i], sizes[i]);
            at += sizes[i];
        }
        // Nothing reads the copied bytes, so without these two calls the compiler could drop the
        // copies.
        benchmark::DoNotOptimize(target.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(grid.Bytes()));
}
BENCHMARK(MeshBytesCopied)->Arg(4096)->Arg(65000);

// Makes the material on first use and hands the same one to every later caller. It starts
// scripting before creating it, which the colour benchmarks rely on, as they don't call
// `StartOnce` themselves. Colours set by one benchmark stay on the material for the next.
Orvel::Material* Paint()
{
    static Orvel::Material* material = nullptr;
    if (material == nullptr)
    {
        StartOnce();
        material = Orvel::Material::CreateMaterial(nullptr, 0);
    }
    return material;
}

void SetColorByID(benchmark::State& state)
{
    // Has to come first: `Paint` may be what starts scripting, and the invocation scope and the
    // string below need it running.
    auto* paint = static_cast<OrvelEngine::Material*>(GetOrCreateScriptingObject(Paint()));
    calvex::InvocationScope invocation;
    // The name is turned into an ID once, outside the loop, so the timed calls carry no name
    // lookup.
    const int32_t id = OrvelEngine::Shader::PropertyToID(calvex::NewString(std::string_view("_Color")));
    // Red grows by 0.001 a pass (0.001, 0.002 and so on), so successive calls set different
    // colours instead of repeating one value.
    float red = 0.0f;
    for (auto _ : state)
        paint->SetColor(id, OrvelEngine::Color{red += 0.001f, 0.5f, 0.25f, 1.0f});
}
BENCHMARK(SetColorByID);

void SetColorByName(benchmark::State& state)
{
    auto* paint = static_cast<OrvelEngine::Material*>(GetOrCreateScriptingObject(Paint()));
    calvex::InvocationScope invocation;
    // The string is made once before the loop. The timed calls therefore pay for setting by name,
    // not for building the name.
    const calvex::Ref<calvex::String> name = calvex::NewString(std::string_view("_Color"));
    float red = 0.0f;
    for (auto _ : state)
        paint->SetColor(name, OrvelEngine::Color{red += 0.001f, 0.5f, 0.25f, 1.0f});
}
BENCHMARK(SetColorByName);

void SetColorNative(benchmark::State& state)
{
    Orvel::Material* paint = Paint();
    // Resolved ahead of the loop as in `SetColorByID`, so the two differ in the way to the
    // material, not in the lookup.
    const FastPropertyName id{PropertyNameToID("_Color")};
    float red = 0.0f;
    for (auto _ : state)
        paint->SetColorProperty(id, ColorRGBAf(red += 0.001f, 0.5f, 0.25f, 1.0f));
}
BENCHMARK(SetColorNative);
constexpr int kDraws = 1000;

// A thousand one-frame draws with a property block, then the frame's list cleared.
void DrawMeshWithBlock(benchmark::State& state)
{
    StartOnce();
    calvex::InvocationScope invocation;
    Ref<OrvelEngine::Mesh> mesh = calvex::New<OrvelEngine::Mesh>();
    Ref<OrvelEngine::Material> paint(
        static_cast<OrvelEngine::Material*>(GetOrCreateScriptingObject(Paint())));
    Ref<OrvelEngine::MaterialPropertyBlock> block = calvex::New<OrvelEngine::MaterialPropertyBlock>();
    // Set once before the loop; all the draws pass this same block, and filling it is not part of
    // the timing.
    block->SetColor(PropertyNameToID("_Color"), OrvelEngine::Color{0.0f, 1.0f, 0.0f, 1.0f});
    const OrvelEngine::Matrix4x4 identity = OrvelEngine::Matrix4x4::Identity();
    for (auto _ : state)
    {
        for (int i = 0; i < kDraws; ++i)
            OrvelEngine::Graphics::DrawMesh(mesh, identity, paint, 0, nullptr, 0, block);
        // Each iteration leaves 1000 intermediate renderers in the scene. Without clearing, the
        // list would grow with every pass; the clearing is timed here and in `DrawMeshNative`
        // alike.
        GetRendererScene().ClearIntermediateRenderers();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kDraws);
    // The renderers were cleared at the end of the last pass, so none made by these draws still
    // uses the mesh when it is destroyed.
    DestroyObjectInstance(GetCachedPtrFromScriptingObject(mesh.Get()));
}
BENCHMARK(DrawMeshWithBlock);

void DrawMeshNative(benchmark::State& state)
{
    StartOnce();
    // Without a script object to create it, the native mesh is produced, reset and taken through
    // `AfterLoad` by hand, in that order, before a renderer may use it.
    auto* mesh = static_cast<Mesh*>(Object::Produce(Mesh::kClassID, 0, kMemBaseObject, kCreationModeNormal));
    mesh->Reset();
    mesh->AfterLoad(0);
    ShaderPropertySheet sheet(kMemRenderer);
    // The same green under the same property as the script benchmark's block, so both sides carry
    // equal data.
    sheet.SetVector(FastPropertyName{PropertyNameToID("_Color")}, Vector4f(0, 1, 0, 1), true);
    // The renderer takes the material by instance ID, not by pointer.
    const int32_t material = Paint()->GetInstanceID();
    const Matrix4x4f identity = Matrix4x4f().SetIdentity();
    for (auto _ : state)
    {
        for (int i = 0; i < kDraws; ++i)
        {
            IntermediateRenderer* renderer =
                IntermediateRenderer::CreateMesh(identity, mesh, material, 0, 1, true, 0, nullptr);
            // Runs inside the loop and ahead of the copy, so every draw is charged one hash and
            // one copy of the sheet. The renderer gets its own copy, and `sheet` is reused for the
            // next draw.
            sheet.ComputeHash();
            renderer->CopyPropertyBlock(sheet);
        }
        GetRendererScene().ClearIntermediateRenderers();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kDraws);
    // As in the script benchmark, the mesh goes only after the last pass has cleared the renderers
    // that were made with it.
    DestroyObjectInstance(mesh);
}
BENCHMARK(DrawMeshNative);
} // namespace
