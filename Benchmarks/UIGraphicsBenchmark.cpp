// The engine UI module's per-frame work against plain loops doing the same engine calls, each pair in the
// same run: a canvas pass rebuilding 1,000 dirty quads (mesh, material and texture handed to their
// canvas renderers) against a loop filling the same streams into the same mesh and calling SetMesh,
// SetMaterial and SetTexture itself; the same with a Shadow on every quad against the loop writing the
// 12 vertices itself; and 10,000 colour sets of the current value against colour compares.
#include "Benchmarks/Support/BenchmarkScripting.h"
#include "Benchmarks/Support/BenchmarkUIObjects.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/ScriptingObjectAPI.h"
#include "Runtime/Scene/GameObjectUtility.h"
#include "Runtime/Scene/Transform.h"
#include "Scripts/EngineAPI/GUI/Canvas.h"
#include "Scripts/EngineUI/Core/EngineUIAssembly.h"
#include "Scripts/EngineUI/Core/Graphic.h"
#include "Scripts/EngineUI/Core/PooledLists.h"
#include "Scripts/EngineUI/Core/Shadow.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace
{
using calvex::List;
using calvex::Ref;
using OrvelEngine::CanvasRenderer;
using OrvelEngine::Color;
using OrvelEngine::Color32;
using OrvelEngine::Material;
using OrvelEngine::Mesh;
using OrvelEngine::Texture;
using OrvelEngine::Vector2;
using OrvelEngine::Vector3;
using OrvelEngine::Vector4;
using OrvelEngine::UI::Graphic;
using OrvelEngine::UI::Shadow;

constexpr int kQuads = 1000;
constexpr int kColourSets = 10000;
constexpr const char* kAssembly = "UIGraphicsBenchmark.dll";

// A quad drawn through the vertex helper, as a game's own graphic is.
class BenchQuad : public Graphic
{
    CALVEX_CLASS(BenchQuad, Graphic) { r.Method(".ctor", &BenchQuad::Ctor); }

public:
    void Ctor()
    {
        Graphic::Ctor();
        // Set after the base Ctor, so that a value the base constructor may assign cannot override
        // it.
        set_useLegacyMeshGeneration(false);
    }
};

// The UI module's own types and the benchmark's quad go into one builder, so Script can look up
// both BenchQuad and Shadow under the single name kAssembly.
void RegisterBenchAssembly(calvex::AssemblyBuilder& a)
{
    OrvelEngine::UI::RegisterEngineUIAssembly(a);
    a.Class<BenchQuad>("UIBench", "BenchQuad");
}

MonoScript* Script(const char* name, const char* nameSpace)
{
    return BenchmarkUI::Script(kAssembly, name, nameSpace);
}

using BenchmarkUI::AddScript;

// A canvas with 1,000 quads of 10 x 10 (with a Shadow each when asked), rebuilt once.
struct Scene
{
    std::vector<Ref<BenchQuad>> quads;
    std::vector<Ref<Shadow>> shadows;
};

// Needs scripting to be running already, because it looks up scripts and adds them to objects;
// GetScene sees to that order.
Scene MakeScene(bool shadowed)
{
    Scene scene;
    MonoScript* quadScript = Script("BenchQuad", "UIBench");
    MonoScript* shadowScript = Script("Shadow", OrvelEngine::UI::kManagedNamespace);
    Orvel::GameObject* canvas = CreateGameObjectWithTransform(shadowed ? "Shadowed" : "Canvas");
    std::string error;
    AddComponentByName(*canvas, "RectTransform", &error);
    AddComponentByName(*canvas, "Canvas", &error);
    for (int i = 0; i < kQuads; ++i)
    {
        Orvel::GameObject* object = CreateGameObjectWithTransform("Quad");
        AddComponentByName(*object, "RectTransform", &error);
        // The rect transform is added before the transform is fetched for parenting, and the
        // renderer before the quad script, so the graphic finds both in place on its object.
        object->GetTransform()->SetParentWithFlags(canvas->GetTransform(), 0);
        AddComponentByName(*object, "CanvasRenderer", &error);
        Ref<BenchQuad> quad = AddScript<BenchQuad>(*object, quadScript);
        quad->get_rectTransform()->set_sizeDelta(Vector2{10.0f, 10.0f});
        if (shadowed)
            scene.shadows.push_back(AddScript<Shadow>(*object, shadowScript));
        scene.quads.push_back(quad);
    }
    // The first build of the new quads happens here, outside any timed loop.
    OrvelEngine::Canvas::SendWillRenderCanvases();
    return scene;
}

// The first call builds both scenes, whichever one is asked for, and later calls return the same
// objects. Quads and their state therefore carry over from one benchmark to the next.
Scene& GetScene(bool shadowed)
{
    // The benchmark library may enter a benchmark function several times while it settles on an
    // iteration count, so the flag keeps scripting from being started again.
    static bool started = false;
    if (!started)
    {
        // Static because its address is handed to the scripting start: the entry then outlives
        // this call.
        static const calvex::AssemblyEntry kEntry{kAssembly, &RegisterBenchAssembly};
        StartScriptingForBenchmarks(&kEntry);
        started = true;
    }
    // Function statics are initialised when control first reaches them, so these must stay below
    // the scripting start that MakeScene depends on.
    static Scene plain = MakeScene(false);
    static Scene withShadows = MakeScene(true);
    return shadowed ? withShadows : plain;
}

// SendWillRenderCanvases takes no canvas, and both scenes exist by now. Only the quads of the
// scene asked for are marked dirty here, which decides what there is to rebuild.
void RebuildPass(benchmark::State& state, bool shadowed)
{
    Scene& scene = GetScene(shadowed);
    calvex::InvocationScope invocation;
    for (auto _ : state)
    {
        // Dirty before the pass, as changes made during the frame leave them: the pass is what is timed.
        state.PauseTiming();
        for (const Ref<BenchQuad>& quad : scene.quads)
        {
            // Both kinds of change are marked, since the plain loop also hands over mesh, material
            // and texture for each quad. Without the marks, later iterations would time a pass
            // with nothing to rebuild.
            quad->SetVerticesDirty();
            quad->SetMaterialDirty();
        }
        state.ResumeTiming();
        OrvelEngine::Canvas::SendWillRenderCanvases();
    }
    state.SetItemsProcessed(state.iterations() * kQuads);
}

// What the pass hands over, written out: the quad's streams (or its shadow's 12 vertices) into the shared
// mesh, and the renderer's material and texture.
void PlainLoop(benchmark::State& state, bool shadowed)
{
    Scene& scene = GetScene(shadowed);
    calvex::InvocationScope invocation;
    // One mesh serves every renderer in turn, so each quad has to be filled and handed over before
    // the next one clears it.
    Ref<Mesh> mesh = Graphic::get_workerMesh();
    Ref<Material> material = Graphic::get_defaultGraphicMaterial();
    // The first quad's texture stands for all of them, as MakeScene builds the quads alike and
    // sets no texture on any.
    Ref<Texture> texture = scene.quads.front()->get_mainTexture();
    // The lists are made once and cleared for each quad, so the timed loop creates no list
    // objects.
    Ref<List<Vector3>> positions = List<Vector3>::New(), normals = List<Vector3>::New();
    Ref<List<Color32>> colors = List<Color32>::New();
    Ref<List<Vector2>> uv0 = List<Vector2>::New(), uv1 = List<Vector2>::New();
    Ref<List<Vector4>> tangents = List<Vector4>::New();
    Ref<List<int32_t>> indices = List<int32_t>::New();
    // Collected beforehand, so the loop does not pay for looking up each quad's renderer.
    std::vector<Ref<CanvasRenderer>> renderers;
    for (const Ref<BenchQuad>& quad : scene.quads)
        renderers.push_back(quad->get_canvasRenderer());
    const Vector2 corners[4] = {{0, 0}, {0, 10}, {10, 10}, {10, 0}};
    const int copies = shadowed ? 2 : 1;
    for (auto _ : state)
    {
        for (const Ref<CanvasRenderer>& renderer : renderers)
        {
            positions->Clear();
            colors->Clear();
            uv0->Clear();
            uv1->Clear();
            normals->Clear();
            tangents->Clear();
            indices->Clear();
            for (int copy = 0; copy < copies; ++copy)
            {
                // With a shadow, copy 0 is the shadow and copy 1 the quad itself, so the shadow's
                // triangles come first in the mesh. The shadow moves right and down by one: corner
                // (10, 10) becomes (11, 9). Without a shadow the only copy is the white quad at
                // offset 0.
                const float offset = copy == 0 && shadowed ? 1.0f : 0.0f;
                const Color32 color =
                    copy == 0 && shadowed ? Color32{0, 0, 0, 127} : Color32{255, 255, 255, 255};
                const int triangles[6] = {0, 1, 2, 2, 3, 0};
                // A shadowed copy is written as six unshared vertices, so two copies give 12. At i
                // = 3, triangles[3] is 2, which repeats corner (10, 10). A plain quad writes its
                // four corners once.
                for (int i = 0; i < (shadowed ? 6 : 4); ++i)
                {
                    const Vector2 c = corners[shadowed ? triangles[i] : i];
                    positions->Add(Vector3{c.x + offset, c.y - offset, 0.0f});
                    colors->Add(color);
                    // Corners lie at 0 or 10, so the division gives texture coordinates of exactly
                    // 0 or 1.
                    uv0->Add(Vector2{c.x / 10.0f, c.y / 10.0f});
                    uv1->Add(Vector2{0, 0});
                    normals->Add(Vector3{0, 0, -1});
                    tangents->Add(Vector4{1, 0, 0, -1});
                }
            }
            // The shadowed vertices are already in triangle order, so their indices simply count
            // from 0 to 11. The plain quad shares corners 0 and 2 between its two triangles and
            // needs six indices for four vertices.
            if (shadowed)
                for (int i = 0; i < 12; ++i)
                    indices->Add(i);
            else
                for (int i : {0, 1, 2, 2, 3, 0})
                    indices->Add(i);
            // Cleared first so that nothing of the previous quad remains; the vertices then go in
            // before the indices that refer to them.
            mesh->Clear();
            mesh->SetVertices(positions);
            mesh->SetColors(colors);
            mesh->SetUVs(0, uv0);
            mesh->SetUVs(1, uv1);
            mesh->SetNormals(normals);
            mesh->SetTangents(tangents);
            mesh->SetTriangles(indices, 0);
            mesh->RecalculateBounds();
            renderer->SetMesh(mesh);
            // The count is set before the material, so that slot 0 exists when it is filled.
            renderer->set_materialCount(1);
            renderer->SetMaterial(material, 0);
            renderer->SetTexture(texture);
        }
    }
    state.SetItemsProcessed(state.iterations() * kQuads);
}

void RebuildPassOfTheModule(benchmark::State& state)
{
    RebuildPass(state, false);
}
void RebuildPassPlain(benchmark::State& state)
{
    PlainLoop(state, false);
}
void ShadowRebuildPassOfTheModule(benchmark::State& state)
{
    RebuildPass(state, true);
}
void ShadowRebuildPassPlain(benchmark::State& state)
{
    PlainLoop(state, true);
}

void UnchangedColourSetsOfTheModule(benchmark::State& state)
{
    Scene& scene = GetScene(false);
    calvex::InvocationScope invocation;
    // Even if the quad held another colour at the start, only the first set could change it; every
    // later one passes the value already stored.
    const Ref<BenchQuad> quad = scene.quads.front();
    const Color white{1, 1, 1, 1};
    for (auto _ : state)
        for (int i = 0; i < kColourSets; ++i)
            quad->set_color(white);
    state.SetItemsProcessed(state.iterations() * kColourSets);
}

void UnchangedColourComparesPlain(benchmark::State& state)
{
    Scene& scene = GetScene(false);
    Color stored = scene.quads.front()->get_color();
    const Color white{1, 1, 1, 1};
    int changed = 0;
    for (auto _ : state)
    {
        for (int i = 0; i < kColourSets; ++i)
        {
            // Makes the compiler assume that stored may have changed, so the compare is done on
            // every turn instead of once before the loop.
            benchmark::DoNotOptimize(stored);
            if (stored.r != white.r || stored.g != white.g || stored.b != white.b || stored.a != white.a)
            {
                stored = white;
                ++changed;
            }
        }
    }
    // Keeps the count in use, so the branch that raises it cannot be dropped as dead code.
    benchmark::DoNotOptimize(changed);
    state.SetItemsProcessed(state.iterations() * kColourSets);
}
} // namespace

// The scenes are built by whichever benchmark runs first, before its timed loop begins, so the
// setup does not enter its figures.
BENCHMARK(RebuildPassOfTheModule);
BENCHMARK(RebuildPassPlain);
BENCHMARK(ShadowRebuildPassOfTheModule);
BENCHMARK(ShadowRebuildPassPlain);
BENCHMARK(UnchangedColourSetsOfTheModule);
BENCHMARK(UnchangedColourComparesPlain);
