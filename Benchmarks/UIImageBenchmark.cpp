// The engine UI module's images and clipping against hand-written peers, each pair in the same run: the
// meshes of 1,000 sliced images against nine quads written into the same vertex helper; of 1,000 tiled
// images of 5 x 5 tiles against 25 quads; radial-360 fills at 0.3 alone (for the note); and a clipping
// pass of a rectangular mask over 1,000 unmoved targets against a loop reading their renderers' moved
// flags.
#include "Benchmarks/Support/BenchmarkScripting.h"
#include "Benchmarks/Support/BenchmarkUIObjects.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Graphics/DeviceSupport/TextureFormat.h"
#include "Runtime/Graphics/Sprites/Sprite.h"
#include "Runtime/Graphics/Textures/Texture2D.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/ScriptingObjectAPI.h"
#include "Runtime/Scene/GameObjectUtility.h"
#include "Runtime/Scene/Transform.h"
#include "Scripts/EngineAPI/GUI/Canvas.h"
#include "Scripts/EngineUI/Core/EngineUIAssembly.h"
#include "Scripts/EngineUI/Core/Image.h"
#include "Scripts/EngineUI/Core/Rect2DMask.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace
{
using calvex::Ref;
using OrvelEngine::CanvasRenderer;
using OrvelEngine::Color32;
using OrvelEngine::Vector2;
using OrvelEngine::UI::FillMode;
using OrvelEngine::UI::Image;
using OrvelEngine::UI::ImageType;
using OrvelEngine::UI::VertexHelper;

constexpr int kImages = 1000;
constexpr const char* kAssembly = "UIImageBenchmark.dll";

void RegisterBenchAssembly(calvex::AssemblyBuilder& a)
{
    OrvelEngine::UI::RegisterEngineUIAssembly(a);
}

MonoScript* Script(const char* name)
{
    return BenchmarkUI::Script(kAssembly, name, OrvelEngine::UI::kManagedNamespace);
}

using BenchmarkUI::AddScript;

Ref<OrvelEngine::Sprite> MakeSprite(Texture2D& texture, float size, float border)
{
    auto* sprite =
        static_cast<Sprite*>(Object::Produce(Sprite::kClassID, 0, kMemBaseObject, kCreationModeNormal));
    sprite->SetRect({0, 0, size, size});
    sprite->SetBorder({border, border, border, border});
    sprite->SetPixelsToUnits(100);
    SpriteRenderData& rd = sprite->GetRenderData();
    rd.texture = PPtr<Texture2D>(texture.GetInstanceID());
    // The same rectangle as the sprite's own, so the whole sprite is drawn with nothing trimmed.
    // Both sizes used, 16 and 20, fit within the 32 x 32 texture.
    rd.textureRect = {0, 0, size, size};
    return Ref<OrvelEngine::Sprite>(static_cast<OrvelEngine::Sprite*>(GetOrCreateScriptingObject(sprite)));
}

// 1,000 images of 100 x 100 under a rectangular mask on a canvas: sliced over a 16-pixel sprite with
// 4-pixel borders, or tiled over a 20-pixel sprite without borders (5 x 5 tiles), or filled radially.
struct Scene
{
    std::vector<Ref<Image>> images;
    Ref<OrvelEngine::UI::Rect2DMask> mask;
    Ref<OrvelEngine::Sprite> bordered;
    Ref<OrvelEngine::Sprite> plain;
};

// All benchmarks here share one scene, so the sprite, type and fill set by one stay on the images
// until Prepare sets them again.
Scene& GetScene()
{
    static bool started = false;
    if (!started)
    {
        static const calvex::AssemblyEntry kEntry{kAssembly, &RegisterBenchAssembly};
        StartScriptingForBenchmarks(&kEntry);
        started = true;
    }
    // The initialiser runs once, on the first call, and must stay below the scripting start
    // because it looks up scripts and adds them to objects.
    static Scene scene = []
    {
        Scene s;
        Texture2D* texture = CreateTexture2DObject();
        texture->InitTexture(32, 32, kTexFormatRGBA32, 0);
        MonoScript* imageScript = Script("Image");
        std::string error;
        Orvel::GameObject* canvas = CreateGameObjectWithTransform("Canvas");
        AddComponentByName(*canvas, "RectTransform", &error);
        AddComponentByName(*canvas, "Canvas", &error);
        Orvel::GameObject* clip = CreateGameObjectWithTransform("Clip");
        AddComponentByName(*clip, "RectTransform", &error);
        clip->GetTransform()->SetParentWithFlags(canvas->GetTransform(), 0);
        s.mask = AddScript<OrvelEngine::UI::Rect2DMask>(*clip, Script("Rect2DMask"));
        for (int i = 0; i < kImages; ++i)
        {
            Orvel::GameObject* object = CreateGameObjectWithTransform("Image");
            AddComponentByName(*object, "RectTransform", &error);
            // Each image is placed under the clip object before its script is added, so it comes
            // to life with the mask already above it.
            object->GetTransform()->SetParentWithFlags(clip->GetTransform(), 0);
            AddComponentByName(*object, "CanvasRenderer", &error);
            Ref<Image> image = AddScript<Image>(*object, imageScript);
            image->get_rectTransform()->set_sizeDelta(Vector2{100.0f, 100.0f});
            s.images.push_back(image);
        }
        s.bordered = MakeSprite(*texture, 16, 4);
        s.plain = MakeSprite(*texture, 20, 0);
        // Both passes run inside the initialiser, so the first layout and build of the images stay
        // out of every timed loop.
        OrvelEngine::Canvas::SendWillRenderCanvases();
        OrvelEngine::Canvas::SendWillRenderCanvases();
        return s;
    }();
    return scene;
}

// Sets everything a mesh depends on here, since an earlier benchmark may have left another sprite
// or type behind. The fill values are set for every type; at 0.3 a radial fill covers 108 of 360
// degrees.
void Prepare(Scene& scene, ImageType type, const Ref<OrvelEngine::Sprite>& sprite)
{
    for (const Ref<Image>& image : scene.images)
    {
        image->set_sourceSprite(sprite);
        image->set_imageType(type);
        image->set_fillMode(FillMode::Radial360);
        image->set_fillFraction(0.3f);
    }
}

// Calls OnPopulateMesh directly with its own helper, so only the writing of vertices is timed and
// no canvas pass, material or renderer is involved. The images are prepared before the loop for
// the same reason.
void Meshes(benchmark::State& state, ImageType type, bool tiled)
{
    Scene& scene = GetScene();
    calvex::InvocationScope invocation;
    Prepare(scene, type, tiled ? scene.plain : scene.bordered);
    const Ref<VertexHelper> helper = calvex::New<VertexHelper>();
    for (auto _ : state)
        for (const Ref<Image>& image : scene.images)
        {
            // The helper is reused, so without this each image's vertices would pile up on those
            // of the images before it.
            helper->Clear();
            image->OnPopulateMesh(helper);
        }
    state.SetItemsProcessed(state.iterations() * kImages);
    helper->Dispose();
}

// The peer: a grid of n x n quads over a 100 x 100 rect written straight into the helper.
void GridPeer(benchmark::State& state, int n)
{
    // Called only for its effect: it starts scripting, which has to happen before the scope is
    // opened and the helper created. The scene itself is not used.
    GetScene();
    calvex::InvocationScope invocation;
    const Ref<VertexHelper> helper = calvex::New<VertexHelper>();
    const Color32 white{255, 255, 255, 255};
    // For n = 5 the step is 20, so cell (4, 0) runs from (80, 0) to (100, 20). For n = 3 it is
    // about 33.3.
    const float step = 100.0f / static_cast<float>(n);
    for (auto _ : state)
        for (int i = 0; i < kImages; ++i)
        {
            helper->Clear();
            for (int x = 0; x < n; ++x)
                for (int y = 0; y < n; ++y)
                    Image::AppendQuad(*helper, Vector2{x * step, y * step},
                                      Vector2{(x + 1) * step, (y + 1) * step}, white, Vector2{0, 0},
                                      Vector2{1, 1});
        }
    state.SetItemsProcessed(state.iterations() * kImages);
    // Disposed once, after the loop, so its cost is not timed; the helper must not be used past
    // this point.
    helper->Dispose();
}

void SlicedMeshesOfTheModule(benchmark::State& state)
{
    Meshes(state, ImageType::Sliced, false);
}
void SlicedMeshesPlain(benchmark::State& state)
{
    // Borders on all four sides cut a sliced image into three columns and three rows, hence 3 x 3
    // = 9 quads.
    GridPeer(state, 3);
}
void TiledMeshesOfTheModule(benchmark::State& state)
{
    Meshes(state, ImageType::Tiled, true);
}
void TiledMeshesPlain(benchmark::State& state)
{
    // A 100-wide image over a 20-pixel sprite takes 100 / 20 = 5 tiles each way, hence 25 quads.
    GridPeer(state, 5);
}
void RadialFillMeshes(benchmark::State& state)
{
    // Passing false for tiled selects the bordered sprite, the same one the sliced images use.
    Meshes(state, ImageType::Filled, false);
}

void ClippingPassOfTheModule(benchmark::State& state)
{
    Scene& scene = GetScene();
    calvex::InvocationScope invocation;
    // One untimed pass first, so that clipping work left by earlier benchmarks or by the setup is
    // done and the loop measures targets that have not changed since.
    scene.mask->UpdateClipping();
    for (auto _ : state)
        scene.mask->UpdateClipping();
    state.SetItemsProcessed(state.iterations() * kImages);
}

void ClippingPassPlain(benchmark::State& state)
{
    Scene& scene = GetScene();
    calvex::InvocationScope invocation;
    std::vector<Ref<CanvasRenderer>> renderers;
    // Gathered before the loop, so that only the reading of the flags is timed.
    for (const Ref<Image>& image : scene.images)
        renderers.push_back(image->get_canvasRenderer());
    // Summing the flags and handing the sum to DoNotOptimize keeps the reads from being removed as
    // unused.
    int moved = 0;
    for (auto _ : state)
        for (const Ref<CanvasRenderer>& renderer : renderers)
            moved += renderer->get_hasMoved() ? 1 : 0;
    benchmark::DoNotOptimize(moved);
    state.SetItemsProcessed(state.iterations() * kImages);
}
} // namespace

// One iteration covers 1,000 images, so a reported time of 1 microsecond means 1 nanosecond per
// image.
BENCHMARK(SlicedMeshesOfTheModule)->Unit(benchmark::kMicrosecond);
BENCHMARK(SlicedMeshesPlain)->Unit(benchmark::kMicrosecond);
BENCHMARK(TiledMeshesOfTheModule)->Unit(benchmark::kMicrosecond);
BENCHMARK(TiledMeshesPlain)->Unit(benchmark::kMicrosecond);
BENCHMARK(RadialFillMeshes)->Unit(benchmark::kMicrosecond);
BENCHMARK(ClippingPassOfTheModule)->Unit(benchmark::kMicrosecond);
BENCHMARK(ClippingPassPlain)->Unit(benchmark::kMicrosecond);
