// The game's screen framework against plain loops doing its work, in the same run: one view-manager
// update of 50 showing views of three tween effects each against a loop calling the same effects'
// IsPlaying (until one plays) and Tick; an item list's SetItems of 100 items against cloning, naming and
// parenting its template row 100 times.
#include "Benchmarks/Support/BenchmarkScripting.h"
#include "Benchmarks/Support/BenchmarkWidgetScene.h"
#include "Runtime/Mono/ScriptingObjectAPI.h"
#include "Runtime/Player/Settings/ResourceManager.h"
#include "Scripts/CharacterModel/CharacterModelAssembly.h"
#include "Scripts/EngineAPI/Core/Transform.h"
#include "Scripts/Game/AssetLoader.h"
#include "Scripts/Game/GameTexts.h"
#include "Scripts/Game/Screens/ItemListView.h"
#include "Scripts/Game/Screens/ScreenTexts.h"
#include "Scripts/Game/Screens/TweenEffect.h"
#include "Scripts/Game/Screens/ViewManager.h"
#include "Scripts/Game/TouchGameAssembly.h"
#include "Scripts/WidgetKit/Controls/UIGrid.h"
#include "Scripts/WidgetKit/Core/KitTexts.h"
#include "Scripts/WidgetKit/Core/UIPanel.h"
#include "Scripts/WidgetKit/Core/UIWidget.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace
{
using calvex::Ref;
using TouchGame::ScreenView;
using TouchGame::ShowHideEffect;
using TouchGame::ViewManager;

constexpr int kViews = 50;
constexpr int kEffectsPerView = 3;
constexpr int kItems = 100;

Ref<OrvelEngine::GameObject> Managed(Orvel::GameObject* object)
{
    return Ref<OrvelEngine::GameObject>(
        static_cast<OrvelEngine::GameObject*>(GetOrCreateScriptingObject(object)));
}

struct Scene
{
    Ref<ViewManager> manager;
    std::vector<Ref<ShowHideEffect>> effects;
    Ref<ScreenView> listView;
};

void AddResource(ResourceManager& resources, const std::string& path, Orvel::GameObject* object)
{
    std::string lowered = path;
    for (char& c : lowered)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    resources.AddResource(lowered.c_str(), PPtr<Object>(object->GetInstanceID()));
}

Scene& GetScene()
{
    static Scene scene;
    if (!scene.manager.IsNull())
        return scene;
    StartWidgetKitForBenchmarks();
    calvex::LoadAssembly(Puppet::GetCharacterModelAssemblyEntry());
    calvex::LoadAssembly(TouchGame::GetTouchGameAssemblyEntry());
    InstallScriptComponentsForBenchmarks();
    // The game's scripts join the manager's assemblies, after the libraries they link.
    StringVector names(kMemTempAlloc);
    for (const char* name : {"OrvelEngine.dll", WidgetKit::kAssemblyFileName, "CharacterModel.dll",
                             TouchGame::kAssemblyFileName})
        names.push_back(String(name));
    GetMonoManager().SetAssemblyNames(names);
    GetMonoManager().AfterLoad(0);
    auto* resources = static_cast<ResourceManager*>(Object::RegisterWithNewInstanceID(
        ProduceObject<ResourceManager>(kMemBaseObject, kCreationModeNormal)));
    GetManagerTable().SetManager(kResourceManagerSlot, resources);
    MonoScript* widget = MakeBenchmarkScript("UIWidget", WidgetKit::kAssemblyFileName);
    MonoScript* effect = MakeBenchmarkScript("TweenEffect", TouchGame::kAssemblyFileName);
    MonoScript* grid = MakeBenchmarkScript("UIGrid", WidgetKit::kAssemblyFileName);

    Orvel::GameObject* layers = MakeObject(TouchGame::kViewLayersName, nullptr);
    AddKit<WidgetKit::UIPanel>(*layers, MakeBenchmarkScript("UIPanel", WidgetKit::kAssemblyFileName));
    for (int i = 0; i < TouchGame::kViewLayerCount; ++i)
        MakeObject((std::to_string(i) + TouchGame::kLayerChildSuffix).c_str(), layers);
    // A view of three widgets, each moving, scaling and fading in over a long time: its views stay showing.
    Orvel::GameObject* prefab = MakeObject("Prefab", nullptr);
    for (int i = 0; i < kEffectsPerView; ++i)
    {
        Orvel::GameObject* part = MakeObject("Part", prefab);
        AddKit<WidgetKit::UIWidget>(*part, widget);
        AddKit<TouchGame::TweenEffect>(*part, effect)->duration = 1000.0f;
    }
    Managed(prefab)->SetActive(false);
    // A list view: its grid and template row.
    Orvel::GameObject* list = MakeObject("List", nullptr);
    Orvel::GameObject* gridObject = MakeObject("Grid", list);
    AddKit<WidgetKit::UIGrid>(*gridObject, grid);
    AddKit<WidgetKit::UIWidget>(*MakeObject("Row", gridObject), widget);
    Managed(list)->SetActive(false);
    AddResource(*resources, "Views/List", list);

    calvex::InvocationScope invocation;
    calvex::New<TouchGame::AssetLoader>();
    scene.manager = calvex::New<ViewManager>();
    for (int i = 0; i < kViews; ++i)
    {
        const std::string path = "Views/V" + std::to_string(i);
        AddResource(*resources, path, prefab);
        Ref<ScreenView> view = scene.manager->GetOrCreate<ScreenView>(calvex::String::FromUtf8(path), 1);
        view->Show();
        for (int32_t e = 0; e < view->effects->Count(); ++e)
            scene.effects.push_back(view->effects->At(e));
    }
    scene.listView = scene.manager->GetOrCreate<ScreenView>(calvex::String::FromUtf8("Views/List"), 2);
    return scene;
}

// The manager's update of its showing views, as its host calls it every frame.
void ViewUpdateOfTheManager(benchmark::State& state)
{
    Scene& scene = GetScene();
    calvex::InvocationScope invocation;
    for (auto _ : state)
        scene.manager->Update();
    if (scene.effects.size() != static_cast<size_t>(kViews * kEffectsPerView) ||
        scene.manager->Find(calvex::String::FromUtf8("Views/V0"))->state != 1)
        state.SkipWithError("the views are not showing");
    state.SetItemsProcessed(state.iterations() * kViews);
}

// The same effects' work called directly, view by view: whether one of them still plays (the first that
// does answers), as a showing view asks, then each one ticked.
void ViewUpdatePlain(benchmark::State& state)
{
    Scene& scene = GetScene();
    calvex::InvocationScope invocation;
    for (auto _ : state)
    {
        for (size_t view = 0; view < scene.effects.size(); view += kEffectsPerView)
        {
            bool busy = false;
            for (size_t e = view; e < view + kEffectsPerView && !busy; ++e)
                busy = scene.effects[e]->IsPlaying();
            benchmark::DoNotOptimize(busy);
            for (size_t e = view; e < view + kEffectsPerView; ++e)
                scene.effects[e]->Tick();
        }
    }
    state.SetItemsProcessed(state.iterations() * kViews);
}

// SetItems of 100 rows on a fresh list each time; the rows are destroyed outside the timing.
void RowsOfTheItemList(benchmark::State& state)
{
    Scene& scene = GetScene();
    calvex::InvocationScope invocation;
    for (auto _ : state)
    {
        state.PauseTiming();
        Ref<TouchGame::ItemListView> list = calvex::New<TouchGame::ItemListView>(
            scene.listView, calvex::String::FromUtf8("Grid"), calvex::String::FromUtf8("Row"));
        Ref<TouchGame::ItemListView::Items> items = TouchGame::ItemListView::Items::New();
        for (int i = 0; i < kItems; ++i)
            items->Add(Ref<TouchGame::ListItem>(calvex::New<TouchGame::ListItem>().Get()));
        state.ResumeTiming();
        list->SetItems(items, 0);
        state.PauseTiming();
        for (int i = 0; i < kItems; ++i)
            OrvelEngine::Object::DestroyImmediate(
                Ref<OrvelEngine::Object>(items->At(i)->view->get_gameObject().Get()));
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kItems);
}

// The rows made by hand: cloned, named, parented, scaled, placed and activated, then laid out once.
void RowsPlain(benchmark::State& state)
{
    Scene& scene = GetScene();
    calvex::InvocationScope invocation;
    Ref<OrvelEngine::Transform> grid =
        scene.listView->gameObject->get_transform()->FindChildByName(calvex::String::FromUtf8("Grid"));
    Ref<OrvelEngine::Transform> row = grid->FindChildByName(calvex::String::FromUtf8("Row"));
    Ref<WidgetKit::UIGrid> layout = grid->GetComponent<WidgetKit::UIGrid>();
    std::vector<Ref<OrvelEngine::GameObject>> made;
    for (auto _ : state)
    {
        for (int i = 0; i < kItems; ++i)
        {
            Ref<OrvelEngine::GameObject> clone = OrvelEngine::Object::CloneSingle(row->get_gameObject());
            clone->set_name(calvex::String::FromUtf8("Row_" + std::to_string(i)));
            Ref<OrvelEngine::Transform> transform = clone->get_transform();
            transform->set_parent(grid);
            transform->set_localScale(row->get_localScale());
            transform->set_localPosition(row->get_localPosition());
            clone->SetActive(true);
            made.push_back(clone);
        }
        layout->Reposition();
        state.PauseTiming();
        for (const Ref<OrvelEngine::GameObject>& clone : made)
            OrvelEngine::Object::DestroyImmediate(Ref<OrvelEngine::Object>(clone.Get()));
        made.clear();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kItems);
}
} // namespace

BENCHMARK(ViewUpdateOfTheManager);
BENCHMARK(ViewUpdatePlain);
BENCHMARK(RowsOfTheItemList);
BENCHMARK(RowsPlain);
