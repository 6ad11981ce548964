// Plays fuzzed operation sequences on the game's screen framework over a fixed scene: the layer roots
// "ViewLayers" with their nine children, a loader and a view manager, and three prefabs the loader finds
// by path: a list view (a tween effect, a clip effect without clips, a grid with its template row), a
// delayed plain effect, and a view without its grid. Four view names under two classes (plain views and
// list views, which also run an operation of the input from their refresh, frame and hidden hooks:
// creating and removing views while the manager walks them); one name has no prefab. Each operation is an
// opcode byte and its arguments: create, show, hide, remove now or at the next update, HideGroup with any
// mask, a group mask, refreshes and frames, rows added and removed, and a frame whose delta (a raw float:
// 0, negative, NaN, huge) moves the effect clock, game time and (forwards only) the kit's unscaled time;
// the prefabs' effects take fuzzed durations, delays and alphas first, the tween's curves may have no keys
// and the list's grid may lack its template row. Nothing may crash, hang or overrun; a managed raise ends
// the input. After every operation that raised nothing each view's state is 0 to 3, a hidden view's
// object is inactive, and the ids of each list's rows are unique.
#include "Platform/Calvex/Calvex.h"
#include "Platform/ElapsedTime.h"
#include "Runtime/BaseClasses/BehaviourManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/GameCode/DelayedCallManager.h"
#include "Runtime/Graphics/Device/CurrentGfxDevice.h"
#include "Runtime/Graphics/Device/Recording/RecordingGfxDevice.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/ScriptComponentSupport.h"
#include "Runtime/Mono/ScriptingObjectAPI.h"
#include "Runtime/Player/PlayerPlatformHooks.h"
#include "Runtime/Player/ScreenManager.h"
#include "Runtime/Player/Settings/ResourceManager.h"
#include "Runtime/Scene/GameObjectUtility.h"
#include "Runtime/Scene/SceneRootList.h"
#include "Runtime/Scene/Transform.h"
#include "Runtime/Scripting/Bindings/IncludedInternalCalls.h"
#include "Scripts/CharacterModel/CharacterModelAssembly.h"
#include "Scripts/EngineAPI/EngineAPI.h"
#include "Scripts/Game/AssetLoader.h"
#include "Scripts/Game/GameTexts.h"
#include "Scripts/Game/Screens/AnimationClipEffect.h"
#include "Scripts/Game/Screens/EffectClock.h"
#include "Scripts/Game/Screens/ItemListView.h"
#include "Scripts/Game/Screens/ScreenTexts.h"
#include "Scripts/Game/Screens/TweenEffect.h"
#include "Scripts/Game/Screens/ViewManager.h"
#include "Scripts/Game/TouchGameAssembly.h"
#include "Scripts/WidgetKit/Controls/UIGrid.h"
#include "Scripts/WidgetKit/Core/KitTexts.h"
#include "Scripts/WidgetKit/Core/UIPanel.h"
#include "Scripts/WidgetKit/Core/UIWidget.h"
#include "Scripts/WidgetKit/Core/WidgetKitAssembly.h"
#include "Tests/Fuzz/FuzzEngineStart.h"
#include "Tests/Fuzz/FuzzGameStart.h"
#include "Tests/Fuzz/FuzzScreen.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace FuzzScreens
{
// The input being played, for the hooks of list views.
struct Input
{
    const uint8_t* data = nullptr;
    size_t size = 0;
    size_t at = 0;
    int depth = 0;

    bool More() const { return at < size; }
    uint8_t Byte() { return at < size ? data[at++] : 0; }
    float Float()
    {
        float value = 0.0f;
        if (at + sizeof value <= size)
            std::memcpy(&value, data + at, sizeof value);
        at += sizeof value;
        return value;
    }
};
Input s_Input;

void Operate();

// A list view: rows of its grid once loaded; its hooks play the next operation of the input.
class ListView : public TouchGame::ScreenView
{
    CALVEX_CLASS(ListView, TouchGame::ScreenView);

public:
    calvex::Ref<TouchGame::ItemListView> list;

    void OnLoaded() override
    {
        list = calvex::New<TouchGame::ItemListView>(calvex::Ref<TouchGame::ScreenView>(this),
                                                    calvex::String::FromUtf8("Grid"),
                                                    calvex::String::FromUtf8("Row"));
    }
    void OnRefresh() override { Nested(); }
    void OnFrame() override { Nested(); }
    void OnHidden() override
    {
        ScreenView::OnHidden();
        Nested();
    }

private:
    static void Nested()
    {
        // Hooks of hooks stop at a small depth, so an input cannot recurse without end.
        if (s_Input.depth >= 3)
            return;
        ++s_Input.depth;
        Operate();
        --s_Input.depth;
    }
};

void ListView::Reflect(calvex::ClassBuilder<ListView>& r)
{
    r.Field("list", &ListView::list, calvex::FA::Public);
}
} // namespace FuzzScreens

namespace
{
using calvex::Ref;
using FuzzGame::AddScript;
using FuzzGame::Child;
using FuzzGame::MakeManager;
using FuzzScreens::ListView;
using TouchGame::ScreenView;
using TouchGame::ViewManager;

constexpr int kMaxOperations = 256;
constexpr const char* kNames[] = {"Views/List", "Views/Delayed", "Views/NoGrid", "Views/Missing"};

using FuzzScreen = FixedFuzzScreen<750, 1334>;

PlayerPlatformHooks s_Hooks{};
TimeManager* s_Time = nullptr;
DelayedCallManager* s_Calls = nullptr;
ResourceManager* s_Resources = nullptr;
double s_Now = 0.0;
Ref<ViewManager> s_Manager;
std::vector<Ref<TouchGame::ShowHideEffect>> s_PrefabEffects;
// The list prefab's template row, renamed away by inputs that want a grid without its template.
Orvel::GameObject* s_Template = nullptr;
// The machine clock the time manager reads, so that the kit's tweens (on unscaled time) move with the
// frames. It only goes forwards, at most an hour a frame, so that a huge delta leaves later frames their
// precision.
double s_Clock = 0.0;
double ClockNow()
{
    return s_Clock;
}

void FuzzAssembly(calvex::AssemblyBuilder& a)
{
    a.Class<ListView>("FuzzScreens", "ListView");
}

void AddPrefab(const char* path, Orvel::GameObject* prefab)
{
    std::string lowered = path;
    for (char& c : lowered)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    s_Resources->AddResource(lowered.c_str(), PPtr<Object>(prefab->GetInstanceID()));
    Ref<OrvelEngine::GameObject>(static_cast<OrvelEngine::GameObject*>(GetOrCreateScriptingObject(prefab)))
        ->SetActive(false);
}

void RunFrame(float delta)
{
    if (std::isfinite(delta))
        s_Now += delta;
    if (delta > 0.0f)
        s_Clock += std::min(double(delta), 3600.0);
    s_Time->Update();
    s_Time->BeginFrame(s_Now);
    TouchGame::EffectClock::CurrentTime += delta;
    GetBehaviourManager().Update();
    s_Calls->Update(kRunDynamicFrameRate);
    {
        calvex::InvocationScope invocation;
        TouchGame::EffectClock::RunDueCall();
        s_Manager->Update();
    }
    GetLateBehaviourManager().Update();
    s_Calls->Update(kEndOfFrame);
}

bool Initialize()
{
    StartQuietFuzzingWithEngineClasses();
    s_Hooks.makeScreenManager = []() -> ScreenManager* { return new FuzzScreen(); };
    SetPlayerPlatformHooks(&s_Hooks);
    CreateScreenManager();
    RecordingGfxDevice::Options options;
    options.width = 750;
    options.height = 1334;
    SetGfxDevice(new RecordingGfxDevice(options));
    const calvex::AssemblyEntry own{"FuzzScreens.dll", &FuzzAssembly};
    const FuzzGame::GameManagers managers = FuzzGame::StartGameScripting(&ClockNow, &own);
    s_Time = managers.time;
    s_Calls = managers.calls;
    s_Resources = MakeManager<ResourceManager>();
    GetManagerTable().SetManager(kResourceManagerSlot, s_Resources);

    Orvel::GameObject* layers = Child(TouchGame::kViewLayersName, nullptr);
    AddScript<WidgetKit::UIPanel>(*layers, "UIPanel", WidgetKit::kAssemblyFileName);
    for (int i = 0; i < TouchGame::kViewLayerCount; ++i)
        Child((std::to_string(i) + TouchGame::kLayerChildSuffix).c_str(), layers);

    Orvel::GameObject* list = Child("List", nullptr);
    s_PrefabEffects.push_back(Ref<TouchGame::ShowHideEffect>(
        AddScript<TouchGame::TweenEffect>(*list, "TweenEffect", TouchGame::kAssemblyFileName).Get()));
    Orvel::GameObject* clip = Child("Clip", list);
    s_PrefabEffects.push_back(Ref<TouchGame::ShowHideEffect>(
        AddScript<TouchGame::AnimationClipEffect>(*clip, "AnimationClipEffect", TouchGame::kAssemblyFileName)
            .Get()));
    AddScript<WidgetKit::UIWidget>(*clip, "UIWidget", WidgetKit::kAssemblyFileName);
    Orvel::GameObject* grid = Child("Grid", list);
    AddScript<WidgetKit::UIGrid>(*grid, "UIGrid", WidgetKit::kAssemblyFileName)->cellHeight = 60.0f;
    s_Template = Child("Row", grid);
    AddScript<WidgetKit::UIWidget>(*s_Template, "UIWidget", WidgetKit::kAssemblyFileName);
    AddPrefab(kNames[0], list);

    Orvel::GameObject* delayed = Child("Delayed", nullptr);
    s_PrefabEffects.push_back(Ref<TouchGame::ShowHideEffect>(
        AddScript<TouchGame::ShowHideEffect>(*delayed, "ShowHideEffect", TouchGame::kAssemblyFileName)
            .Get()));
    AddPrefab(kNames[1], delayed);

    Orvel::GameObject* noGrid = Child("NoGrid", nullptr);
    AddScript<WidgetKit::UIWidget>(*noGrid, "UIWidget", WidgetKit::kAssemblyFileName);
    AddPrefab(kNames[2], noGrid);

    calvex::InvocationScope invocation;
    calvex::New<TouchGame::AssetLoader>();
    s_Manager = calvex::New<ViewManager>();
    return true;
}

Ref<ScreenView> Named(uint8_t byte)
{
    return s_Manager->Find(calvex::String::FromUtf8(kNames[byte % 4]));
}

Ref<ListView> AsList(const Ref<ScreenView>& view)
{
    if (view.IsNull() || !calvex::IsInstanceOf(view.Get(), calvex::ClassOf<ListView>()))
        return Ref<ListView>();
    return Ref<ListView>(static_cast<ListView*>(view.Get()));
}

// The prefabs' effects take the input's settings; views made later clone them.
void ConfigureEffects()
{
    for (const Ref<TouchGame::ShowHideEffect>& effect : s_PrefabEffects)
    {
        effect->delay = FuzzScreens::s_Input.Byte() % 2 == 0 ? 0.0f : FuzzScreens::s_Input.Float();
        effect->maxHideTime = FuzzScreens::s_Input.Float();
    }
    auto* tween = static_cast<TouchGame::TweenEffect*>(s_PrefabEffects[0].Get());
    tween->duration = FuzzScreens::s_Input.Float();
    tween->alphaFrom = FuzzScreens::s_Input.Float();
    const uint8_t flags = FuzzScreens::s_Input.Byte();
    tween->fade = (flags & 1) != 0;
    tween->scaleIn = (flags & 2) != 0;
    tween->moveIn = (flags & 4) != 0;
    tween->mirrorOffset = (flags & 8) != 0;
    // Curves without keys, or the kit's default ones.
    const bool keyless = (flags & 16) != 0;
    for (Ref<OrvelEngine::AnimationCurve>* curve :
         {&tween->showMoveCurve, &tween->hideMoveCurve, &tween->showScaleCurve, &tween->hideScaleCurve})
        *curve =
            keyless ? calvex::New<OrvelEngine::AnimationCurve>() : WidgetKit::UITweener::NewDefaultCurve();
    s_Template->SetName((flags & 32) != 0 ? "NoTemplate" : "Row");
}

void Check()
{
    for (int32_t i = 0; i < s_Manager->views->Count(); ++i)
    {
        const Ref<ScreenView>& view = s_Manager->views->ValueAt(i);
        if (view->state < 0 || view->state > 3)
            std::abort();
        if (view->state == 0 &&
            OrvelEngine::Object::Exists(Ref<OrvelEngine::Object>(view->gameObject.Get())) &&
            view->gameObject->get_activeSelf())
            std::abort(); // a hidden view shows its object
        Ref<ListView> list = AsList(view);
        if (list.IsNull() || list->list.IsNull() || list->list->items.IsNull())
            continue;
        std::set<int32_t> ids;
        for (int32_t r = 0; r < list->list->items->Count(); ++r)
            if (!ids.insert(list->list->items->At(r)->id).second)
                std::abort(); // two rows of one list share an id
    }
}

void Clear()
{
    calvex::InvocationScope invocation;
    std::vector<Ref<ScreenView>> all;
    for (int32_t i = 0; i < s_Manager->views->Count(); ++i)
        all.push_back(s_Manager->views->ValueAt(i));
    for (const Ref<ScreenView>& view : all)
    {
        view->OnRemove();
        view->Destroy();
    }
    s_Manager->views->Clear();
    s_Manager->pendingRemoval->Clear();
    TouchGame::EffectClock::pendingCalls = nullptr;
    TouchGame::EffectClock::CurrentTime = 0.0f;
}
} // namespace

void FuzzScreens::Operate()
{
    const uint8_t opcode = s_Input.Byte();
    const uint8_t argument = s_Input.Byte();
    switch (opcode % 13)
    {
    case 0:
        if (opcode & 0x80)
            s_Manager->GetOrCreate<ListView>(calvex::String::FromUtf8(kNames[argument % 4]), argument % 9);
        else
            s_Manager->GetOrCreate<ScreenView>(calvex::String::FromUtf8(kNames[argument % 4]), argument % 9);
        break;
    case 1:
        if (Ref<ScreenView> view = Named(argument); !view.IsNull())
            view->Show();
        break;
    case 2:
        if (Ref<ScreenView> view = Named(argument); !view.IsNull())
            view->Hide();
        break;
    case 3:
    case 4:
        if (Ref<ScreenView> view = Named(argument); !view.IsNull())
            s_Manager->Remove(view, opcode % 13 == 3);
        break;
    case 5:
        s_Manager->HideGroup(static_cast<int8_t>(argument));
        break;
    case 6:
        if (Ref<ScreenView> view = Named(argument); !view.IsNull())
            view->groupMask = static_cast<int8_t>(s_Input.Byte());
        break;
    case 7:
        s_Manager->RefreshAll();
        break;
    case 8:
        s_Manager->FrameAll();
        break;
    case 9:
        if (Ref<ListView> list = AsList(Named(argument)); !list.IsNull() && !list->list.IsNull())
        {
            Ref<TouchGame::ItemListView::Items> items = TouchGame::ItemListView::Items::New();
            for (int i = 0; i < s_Input.Byte() % 6; ++i)
                items->Add(calvex::New<TouchGame::ListItem>());
            list->list->SetItems(items, static_cast<int8_t>(s_Input.Byte()));
        }
        break;
    case 10:
        if (Ref<ListView> list = AsList(Named(argument)); !list.IsNull() && !list->list.IsNull())
            list->list->AddItem(calvex::New<TouchGame::ListItem>());
        break;
    case 11:
        if (Ref<ListView> list = AsList(Named(argument)); !list.IsNull() && !list->list.IsNull() &&
                                                          !list->list->items.IsNull() &&
                                                          list->list->items->Count() > 0)
            list->list->RemoveItem(list->list->items->At(s_Input.Byte() % list->list->items->Count()));
        break;
    default:
        if (s_Input.depth == 0)
            RunFrame(s_Input.Float());
        break;
    }
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bool initialized = Initialize();
    (void)initialized;
    FuzzScreens::s_Input = FuzzScreens::Input{data, size, 0, 0};
    ConfigureEffects();
    for (int operation = 0; operation < kMaxOperations && FuzzScreens::s_Input.More(); ++operation)
    {
        try
        {
            calvex::InvocationScope invocation;
            FuzzScreens::Operate();
        }
        catch (const calvex::ManagedThrow&)
        {
            break; // a raise ends the input, as it ends the game's call
        }
        calvex::InvocationScope invocation;
        Check();
    }
    Clear();
    // The destroyed objects go at the end of a frame.
    RunFrame(0.0f);
    calvex::ScriptingFrameSafePoint();
    return 0;
}
