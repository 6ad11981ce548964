// The widget kit's batching against plain loops doing the same work, each pair
// in the same run: a panel's full rebuild of 1,000 texture widgets over four
// textures (fill, transform, batch, upload into the draw calls' meshes)
// against a loop filling one engine mesh with the same vertices, texture
// coordinates, colours and triangles; one changed widget's refill against the
// full rebuild; the sorted, already filled widgets cut into draw calls (their
// geometry written and uploaded) against a loop grouping the same keys in
// order into as many meshes; a sprite found by name among 1,000 against a hash map; and a
// sliced fill against a loop writing the same 36 vertices.
#include "Benchmarks/Support/BenchmarkScripting.h"
#include "Benchmarks/Support/BenchmarkWidgetScene.h"
#include "Runtime/BaseClasses/BehaviourManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Graphics/DeviceSupport/TextureFormat.h"
#include "Runtime/Graphics/Textures/Texture2D.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/ScriptingObjectAPI.h"
#include "Runtime/Scene/GameObjectUtility.h"
#include "Runtime/Scene/Transform.h"
#include "Runtime/Shaders/Shader.h"
#include "Scripts/EngineAPI/Rendering/Mesh.h"
#include "Scripts/WidgetKit/Core/KitTexts.h"
#include "Scripts/WidgetKit/Core/UIAtlas.h"
#include "Scripts/WidgetKit/Core/UIDrawCall.h"
#include "Scripts/WidgetKit/Core/UIPanel.h"
#include "Scripts/WidgetKit/Core/UISpriteData.h"
#include "Scripts/WidgetKit/Core/UITexture.h"
#include "Scripts/WidgetKit/Core/WidgetKitAssembly.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace
{
using calvex::Ref;
using OrvelEngine::Color32;
using OrvelEngine::Vector2;
using OrvelEngine::Vector3;
using OrvelEngine::Vector4;
using WidgetKit::BufferList;
using WidgetKit::UIDrawCall;
using WidgetKit::UIPanel;
using WidgetKit::UITexture;

constexpr int kWidgets = 1000;
constexpr int kTextures = 4;
constexpr int kSprites = 1000;

struct Scene
{
    TimeManager* time = nullptr;
    double now = 0.0;
    Ref<UIPanel> panel;
    std::vector<Ref<UITexture>> widgets;
    Ref<WidgetKit::UIAtlas> atlas;
    std::vector<std::string> spriteNames;
};

void NextFrame(Scene& scene)
{
    scene.now += 1.0 / 60.0;
    scene.time->BeginFrame(scene.now);
    GetBehaviourManager().Update();
    GetLateBehaviourManager().Update();
}

Ref<calvex::String> Text(const std::string& text)
{
    return calvex::NewString(std::string_view(text));
}

// 1,000 texture widgets of 20 x 20 in a grid, depths in order, each run of 250 on one of four textures.
Scene& GetScene()
{
    static Scene scene;
    if (!scene.widgets.empty())
        return scene;
    StartWidgetKitForBenchmarks();
    // Draw calls add their component to objects of their own, by type.
    InstallScriptComponentsForBenchmarks();
    scene.time = &GetTimeManager();
    MonoScript* panelScript = MakeBenchmarkScript("UIPanel", WidgetKit::kAssemblyFileName);
    MonoScript* textureScript = MakeBenchmarkScript("UITexture", WidgetKit::kAssemblyFileName);
    MonoScript* atlasScript = MakeBenchmarkScript("UIAtlas", WidgetKit::kAssemblyFileName);
    Orvel::GameObject* panelObject = MakeObject("Panel", nullptr);
    scene.panel = AddKit<UIPanel>(*panelObject, panelScript);
    Ref<OrvelEngine::Texture> textures[kTextures];
    for (Ref<OrvelEngine::Texture>& texture : textures)
    {
        Texture2D* native = CreateTexture2DObject();
        native->InitTexture(64, 64, kTexFormatRGBA32, 0);
        texture =
            Ref<OrvelEngine::Texture>(static_cast<OrvelEngine::Texture*>(GetOrCreateScriptingObject(native)));
    }
    // Only the batching key: no shader is loaded, so the draw calls upload and build no material.
    const Ref<OrvelEngine::Shader> shader(static_cast<OrvelEngine::Shader*>(GetOrCreateScriptingObject(
        ::Object::Produce(::Shader::kClassID, 0, kMemBaseObject, kCreationModeNormal))));
    for (int i = 0; i < kWidgets; ++i)
    {
        Ref<UITexture> widget = AddKit<UITexture>(*MakeObject("Widget", panelObject), textureScript);
        widget->SetMainTexture(textures[i * kTextures / kWidgets]);
        widget->SetShader(shader);
        widget->SetSize(20, 20);
        widget->SetDepth(i);
        widget->GetCachedTransform()->set_localPosition(Vector3{
            static_cast<float>(i % 40) * 24.0f - 480.0f, static_cast<float>(i / 40) * 24.0f - 300.0f, 0.0f});
        scene.widgets.push_back(widget);
    }
    scene.atlas = AddKit<WidgetKit::UIAtlas>(*MakeObject("Atlas", nullptr), atlasScript);
    Ref<WidgetKit::UIAtlas::SpriteList> sprites = scene.atlas->GetSprites();
    for (int i = 0; i < kSprites; ++i)
    {
        Ref<WidgetKit::UISpriteData> sprite = calvex::New<WidgetKit::UISpriteData>();
        scene.spriteNames.push_back("sprite_" + std::to_string(i * 7919 % kSprites));
        sprite->name = Text(scene.spriteNames.back());
        sprites->Add(sprite);
    }
    for (int frame = 0; frame < 3; ++frame)
        NextFrame(scene);
    return scene;
}

// Every draw call of the panel rebuilt from the widgets at once.
void FullRebuildOfTheKit(benchmark::State& state)
{
    Scene& scene = GetScene();
    calvex::InvocationScope invocation;
    for (auto _ : state)
    {
        for (const Ref<UITexture>& widget : scene.widgets)
            widget->MarkChanged();
        scene.panel->Refresh();
    }
    if (scene.panel->drawCalls->Size() != kTextures)
        state.SkipWithError("the widgets did not batch by texture");
    state.SetItemsProcessed(state.iterations() * kWidgets);
}

// The same quads written into one mesh: positions moved by each widget's offset, the whole texture, white.
void FullRebuildPlain(benchmark::State& state)
{
    Scene& scene = GetScene();
    std::vector<Vector3> offsets;
    for (const Ref<UITexture>& widget : scene.widgets)
        offsets.push_back(widget->GetCachedTransform()->get_localPosition());
    Ref<OrvelEngine::Mesh> mesh = calvex::New<OrvelEngine::Mesh>();
    mesh->MarkDynamic();
    auto vertices = OrvelEngine::Mesh::Vector3s::New(kWidgets * 4);
    auto uvs = OrvelEngine::Mesh::Vector2s::New(kWidgets * 4);
    auto colours = OrvelEngine::Mesh::Colors32::New(kWidgets * 4);
    auto triangles = OrvelEngine::Mesh::Ints::New(kWidgets * 6);
    calvex::InvocationScope invocation;
    for (auto _ : state)
    {
        for (uint32_t i = 0; i < kWidgets; ++i)
        {
            const Vector3 o = offsets[i];
            const Vector3 corners[4] = {{o.x - 10, o.y - 10, 0},
                                        {o.x - 10, o.y + 10, 0},
                                        {o.x + 10, o.y + 10, 0},
                                        {o.x + 10, o.y - 10, 0}};
            const Vector2 texels[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
            for (uint32_t k = 0; k < 4; ++k)
            {
                (*vertices)[i * 4 + k] = corners[k];
                (*uvs)[i * 4 + k] = texels[k];
                (*colours)[i * 4 + k] = Color32{255, 255, 255, 255};
            }
            const int32_t v = static_cast<int32_t>(i * 4);
            const int32_t quad[6] = {v, v + 1, v + 2, v + 2, v + 3, v};
            for (uint32_t k = 0; k < 6; ++k)
                (*triangles)[i * 6 + k] = quad[k];
        }
        mesh->set_vertices(vertices);
        mesh->set_uv(uvs);
        mesh->set_colors32(colours);
        mesh->set_triangles(triangles);
        mesh->RecalculateBounds();
    }
    state.SetItemsProcessed(state.iterations() * kWidgets);
}

// The draw calls cut again from unchanged widgets: no fill, only the cut by material, texture and
// shader, each widget's geometry written into its call and the calls uploaded.
void CutIntoDrawCallsOfTheKit(benchmark::State& state)
{
    Scene& scene = GetScene();
    calvex::InvocationScope invocation;
    for (auto _ : state)
        scene.panel->Refresh();
    if (scene.panel->drawCalls->Size() != kTextures)
        state.SkipWithError("the widgets did not batch by texture");
    state.SetItemsProcessed(state.iterations() * kWidgets);
}

// The same widgets in the same order, a new group at each change of key, each group's geometry
// written into its own streams and uploaded into its own mesh with the shared quad indices.
void CutIntoDrawCallsPlain(benchmark::State& state)
{
    Scene& scene = GetScene();
    struct Group
    {
        Ref<BufferList<Vector3>> verts = WidgetKit::NewBufferList<Vector3>();
        Ref<BufferList<Vector2>> uvs = WidgetKit::NewBufferList<Vector2>();
        Ref<BufferList<Color32>> cols = WidgetKit::NewBufferList<Color32>();
        Ref<OrvelEngine::Mesh> mesh = calvex::New<OrvelEngine::Mesh>();
    };
    std::vector<Group> groups(kTextures);
    for (Group& group : groups)
        group.mesh->MarkDynamic();
    const auto upload = [](Group& group)
    {
        const int32_t vertices = group.verts->Size();
        const bool resized = group.mesh->get_vertexCount() != group.verts->Capacity();
        group.mesh->set_vertices(group.verts->items);
        group.mesh->set_uv(group.uvs->items);
        group.mesh->set_colors32(group.cols->items);
        if (resized)
            group.mesh->set_triangles(UIDrawCall::GetQuadIndices(vertices, vertices / 2 * 3));
        group.mesh->RecalculateBounds();
    };
    calvex::InvocationScope invocation;
    for (auto _ : state)
    {
        size_t at = 0;
        const OrvelEngine::Texture* key = nullptr;
        for (const Ref<UITexture>& widget : scene.widgets)
        {
            const OrvelEngine::Texture* texture = widget->GetMainTexture().Get();
            if (texture != key && key != nullptr)
                upload(groups[at++]);
            if (texture != key)
            {
                key = texture;
                groups[at].verts->Clear();
                groups[at].uvs->Clear();
                groups[at].cols->Clear();
            }
            widget->WriteGeometry(*groups[at].verts, *groups[at].uvs, *groups[at].cols, nullptr, nullptr);
        }
        upload(groups[at]);
        benchmark::DoNotOptimize(at);
    }
    state.SetItemsProcessed(state.iterations() * kWidgets);
}

// One widget's colour changed: only its own draw call is refilled, in the panel's late update.
void OneChangedWidgetRefill(benchmark::State& state)
{
    Scene& scene = GetScene();
    const Ref<UITexture> widget = scene.widgets[kWidgets / 2];
    calvex::InvocationScope invocation;
    bool red = false;
    for (auto _ : state)
    {
        red = !red;
        widget->SetColor(OrvelEngine::Color{1.0f, red ? 0.0f : 1.0f, 1.0f, 1.0f});
        NextFrame(scene);
    }
    state.SetItemsProcessed(state.iterations());
}

void SpriteByNameInTheAtlas(benchmark::State& state)
{
    Scene& scene = GetScene();
    std::vector<Ref<calvex::String>> names;
    for (const std::string& name : scene.spriteNames)
        names.push_back(Text(name));
    calvex::InvocationScope invocation;
    size_t i = 0;
    int32_t found = 0;
    for (auto _ : state)
    {
        found += scene.atlas->FindSprite(names[i]).IsNull() ? 0 : 1;
        i = (i + 1) % names.size();
    }
    if (found != static_cast<int32_t>(state.iterations()))
        state.SkipWithError("a sprite was not found");
    state.SetItemsProcessed(state.iterations());
}

void SpriteByNameInAHashMap(benchmark::State& state)
{
    Scene& scene = GetScene();
    std::unordered_map<std::string, Ref<WidgetKit::UISpriteData>> map;
    Ref<WidgetKit::UIAtlas::SpriteList> sprites = scene.atlas->GetSprites();
    for (int32_t k = 0; k < sprites->Count(); ++k)
        map.emplace(sprites->At(k)->name->ToUtf8(), sprites->At(k));
    std::vector<Ref<calvex::String>> names;
    for (const std::string& name : scene.spriteNames)
        names.push_back(Text(name));
    size_t i = 0;
    int32_t found = 0;
    for (auto _ : state)
    {
        // The kit is handed managed names: the map pays for reading one too.
        const auto hit = map.find(names[i]->ToUtf8());
        found += hit == map.end() ? 0 : 1;
        i = (i + 1) % names.size();
    }
    benchmark::DoNotOptimize(found);
    state.SetItemsProcessed(state.iterations());
}

// A 200 x 120 sliced widget with 16-pixel borders on a 64 x 64 texture.
Ref<UITexture> SlicedWidget(Scene& scene)
{
    const Ref<UITexture> widget = scene.widgets[0];
    widget->SetDrawType(WidgetKit::UISpriteBase::DrawType::Sliced);
    widget->SetBorder(Vector4{16, 16, 16, 16});
    widget->SetSize(200, 120);
    return widget;
}

void SlicedFillOfTheKit(benchmark::State& state)
{
    Scene& scene = GetScene();
    const Ref<UITexture> widget = SlicedWidget(scene);
    const Ref<BufferList<Vector3>> vertList = calvex::New<BufferList<Vector3>>();
    const Ref<BufferList<Vector2>> uvList = calvex::New<BufferList<Vector2>>();
    const Ref<BufferList<Color32>> colList = calvex::New<BufferList<Color32>>();
    BufferList<Vector3>& verts = *vertList;
    BufferList<Vector2>& uvs = *uvList;
    BufferList<Color32>& cols = *colList;
    calvex::InvocationScope invocation;
    for (auto _ : state)
    {
        verts.Clear();
        uvs.Clear();
        cols.Clear();
        widget->FillGeometry(verts, uvs, cols);
    }
    if (verts.Size() != 36)
        state.SkipWithError("a sliced fill is not 36 vertices");
    state.SetItemsProcessed(state.iterations());
}

// The nine quads of a 3 x 3 grid of positions and texture coordinates.
void SlicedFillPlain(benchmark::State& state)
{
    const Ref<BufferList<Vector3>> vertList = calvex::New<BufferList<Vector3>>();
    const Ref<BufferList<Vector2>> uvList = calvex::New<BufferList<Vector2>>();
    const Ref<BufferList<Color32>> colList = calvex::New<BufferList<Color32>>();
    BufferList<Vector3>& verts = *vertList;
    BufferList<Vector2>& uvs = *uvList;
    BufferList<Color32>& cols = *colList;
    const float xs[4] = {-100, -84, 84, 100}, ys[4] = {-60, -44, 44, 60};
    const float us[4] = {0, 0.25f, 0.75f, 1}, vs[4] = {0, 0.25f, 0.75f, 1};
    for (auto _ : state)
    {
        verts.Clear();
        uvs.Clear();
        cols.Clear();
        for (int x = 0; x < 3; ++x)
            for (int y = 0; y < 3; ++y)
            {
                verts.Add(Vector3{xs[x], ys[y], 0});
                verts.Add(Vector3{xs[x], ys[y + 1], 0});
                verts.Add(Vector3{xs[x + 1], ys[y + 1], 0});
                verts.Add(Vector3{xs[x + 1], ys[y], 0});
                uvs.Add(Vector2{us[x], vs[y]});
                uvs.Add(Vector2{us[x], vs[y + 1]});
                uvs.Add(Vector2{us[x + 1], vs[y + 1]});
                uvs.Add(Vector2{us[x + 1], vs[y]});
                for (int k = 0; k < 4; ++k)
                    cols.Add(Color32{255, 255, 255, 255});
            }
        benchmark::DoNotOptimize(verts.items.Get());
    }
    state.SetItemsProcessed(state.iterations());
}

BENCHMARK(FullRebuildOfTheKit);
BENCHMARK(FullRebuildPlain);
BENCHMARK(CutIntoDrawCallsOfTheKit);
BENCHMARK(CutIntoDrawCallsPlain);
BENCHMARK(OneChangedWidgetRefill);
BENCHMARK(SpriteByNameInTheAtlas);
BENCHMARK(SpriteByNameInAHashMap);
BENCHMARK(SlicedFillOfTheKit);
BENCHMARK(SlicedFillPlain);
} // namespace
