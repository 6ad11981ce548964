// The touch game's main screen frame against the kit's bare frame of the same hierarchy, in the same run:
// a panel with the coin label and bar, the clock's two labels, the speech balloon, eighteen buttons, the tap
// target with its idle tween and marker, and the fade overlay. The main screen adds the game's components
// (the controller with its panel set, the balloon's speech label and the tap target); the bare frame has
// the kit's components alone. A tap frame (the target armed and clicked: the coin, the label, the bar's
// pulse and the target's bounce) is measured against the steady frame. The whole main scene also has the
// settings panel with its two sliders, the orthographic camera over a background and the offer client's
// objects; the main screen adds the settings screen, the pinch camera, the advertisement hook and the
// client's component to them. A two-finger pinch frame is measured against the steady one. Frames run the
// behaviour passes and the delayed calls (starts, the clock's repeating call); the character is not drawn.
#include "Benchmarks/Support/BenchmarkScripting.h"
#include "Benchmarks/Support/BenchmarkWidgetScene.h"
#include "Runtime/BaseClasses/BehaviourManager.h"
#include "Runtime/GameCode/DelayedCallManager.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Mono/ScriptingObjectAPI.h"
#include "Scripts/CharacterModel/CharacterModelAssembly.h"
#include "Scripts/EngineAPI/Core/GameObject.h"
#include "Scripts/EngineAPI/Core/Transform.h"
#include "Scripts/EngineAPI/Rendering/Camera.h"
#include "Scripts/Game/AdHook.h"
#include "Scripts/Game/GameSettings.h"
#include "Scripts/Game/GameTexts.h"
#include "Scripts/Game/MainGameController.h"
#include "Scripts/Game/Offers/OfferClientComponent.h"
#include "Scripts/Game/PinchZoomCamera.h"
#include "Scripts/Game/Screens/SettingsScreen.h"
#include "Scripts/Game/Screens/TapRewardTarget.h"
#include "Scripts/Game/TextLabels.h"
#include "Scripts/Game/TouchGameAssembly.h"
#include "Scripts/WidgetKit/Controls/UIButton.h"
#include "Scripts/WidgetKit/Controls/UISlider.h"
#include "Scripts/WidgetKit/Core/KitTexts.h"
#include "Scripts/WidgetKit/Core/UILabel.h"
#include "Scripts/WidgetKit/Core/UIPanel.h"
#include "Scripts/WidgetKit/Core/UISprite.h"
#include "Scripts/WidgetKit/Tweens/TweenAlpha.h"

#include <benchmark/benchmark.h>

#include <string>

namespace
{
using calvex::Ref;

constexpr int kButtons = 18;

Ref<OrvelEngine::GameObject> Managed(Orvel::GameObject* object)
{
    return Ref<OrvelEngine::GameObject>(
        static_cast<OrvelEngine::GameObject*>(GetOrCreateScriptingObject(object)));
}

struct Scripts
{
    MonoScript* panel;
    MonoScript* label;
    MonoScript* sprite;
    MonoScript* button;
    MonoScript* tween;
    MonoScript* controller;
    MonoScript* speech;
    MonoScript* target;
    MonoScript* slider;
    MonoScript* settings;
    MonoScript* pinch;
    MonoScript* hook;
    MonoScript* client;
};

// One screen's hierarchy under a root of its own; withGame adds the game's components.
struct Screen
{
    Ref<OrvelEngine::GameObject> root;
    Ref<TouchGame::TapRewardTarget> target;
    Ref<TouchGame::PinchZoomCamera> pinch;
};

struct Scene
{
    TimeManager* time = nullptr;
    double now = 0.0;
    Screen main;
    Screen bare;
};

void NextFrame(Scene& scene)
{
    scene.now += 1.0 / 30.0;
    scene.time->BeginFrame(scene.now);
    GetBehaviourManager().Update();
    GetDelayedCallManager().Update(kRunDynamicFrameRate);
    GetLateBehaviourManager().Update();
    GetDelayedCallManager().Update(kRunDynamicFrameRate);
}

Ref<WidgetKit::UILabel> Label(const char* name, Orvel::GameObject* parent, const Scripts& scripts)
{
    return AddKit<WidgetKit::UILabel>(*MakeObject(name, parent), scripts.label);
}

Ref<WidgetKit::UISprite> Sprite(const char* name, Orvel::GameObject* parent, const Scripts& scripts)
{
    return AddKit<WidgetKit::UISprite>(*MakeObject(name, parent), scripts.sprite);
}

Screen MakeScreen(const char* name, bool withGame, const Scripts& scripts)
{
    Orvel::GameObject* root = MakeObject(name, nullptr);
    Managed(root)->SetActive(false);
    AddKit<WidgetKit::UIPanel>(*root, scripts.panel);
    Ref<WidgetKit::UILabel> coins = Label("CoinLabel", root, scripts);
    Ref<WidgetKit::UISprite> bar = Sprite("CoinBar", root, scripts);
    bar->SetWidth(200);
    Ref<WidgetKit::UILabel> period = Label("PeriodLabel", root, scripts);
    Ref<WidgetKit::UILabel> clock = Label("TimeLabel", root, scripts);
    Orvel::GameObject* speechObject = MakeObject("Speech", root);
    Ref<WidgetKit::UILabel> speech = AddKit<WidgetKit::UILabel>(*speechObject, scripts.label);
    for (int i = 0; i < kButtons; ++i)
    {
        Orvel::GameObject* button = MakeObject(("Button" + std::to_string(i)).c_str(), root);
        AddKit<WidgetKit::UISprite>(*button, scripts.sprite);
        AddKit<WidgetKit::UIButton>(*button, scripts.button);
    }
    Orvel::GameObject* targetObject = MakeObject("TapTarget", root);
    AddKit<WidgetKit::UISprite>(*targetObject, scripts.sprite)->SetWidth(100);
    Ref<WidgetKit::TweenAlpha> idle = AddKit<WidgetKit::TweenAlpha>(*targetObject, scripts.tween);
    idle->duration = 1.0f;
    Ref<WidgetKit::UISprite> marker = Sprite("TapMarker", root, scripts);
    Orvel::GameObject* fadeObject = MakeObject("FadeOverlay", root);
    AddKit<WidgetKit::UISprite>(*fadeObject, scripts.sprite);
    Managed(fadeObject)->SetActive(false);
    Orvel::GameObject* settingsObject = MakeObject("SettingsPanel", root);
    Ref<WidgetKit::UISlider> sliders[2];
    for (int i = 0; i < 2; ++i)
    {
        Orvel::GameObject* sliderObject = MakeObject(i == 0 ? "SESlider" : "BGMSlider", settingsObject);
        sliders[i] = AddKit<WidgetKit::UISlider>(*sliderObject, scripts.slider);
        Ref<WidgetKit::UISprite> fill = Sprite("Fill", sliderObject, scripts);
        fill->SetWidth(400);
        sliders[i]->foregroundWidget = fill;
        sliders[i]->numberOfSteps = 11;
    }
    Orvel::GameObject* cameraObject = MakeObject("MainCamera", root);
    cameraObject->SetTag(5);
    Ref<OrvelEngine::Camera> camera = Managed(cameraObject)->AddComponent<OrvelEngine::Camera>();
    camera->set_orthographic(true);
    camera->set_orthographicSize(5.8f);
    Managed(cameraObject)->get_transform()->set_position(OrvelEngine::Vector3{0.0f, 0.0f, -10.0f});
    Orvel::GameObject* background = MakeObject("Background", root);
    Orvel::GameObject* hookObject = MakeObject("AdHook", root);
    Orvel::GameObject* clientObject = MakeObject("OfferClient", root);
    Screen screen{Managed(root), Ref<TouchGame::TapRewardTarget>(), Ref<TouchGame::PinchZoomCamera>()};
    if (!withGame)
        return screen;
    Ref<TouchGame::SettingsScreen> settings =
        AddKit<TouchGame::SettingsScreen>(*settingsObject, scripts.settings);
    settings->seSlider = sliders[0];
    settings->bgmSlider = sliders[1];
    settings->panel = Managed(settingsObject);
    screen.pinch = AddKit<TouchGame::PinchZoomCamera>(*cameraObject, scripts.pinch);
    screen.pinch->background = Managed(background)->get_transform();
    AddKit<TouchGame::OfferClientComponent>(*clientObject, scripts.client);
    AddKit<TouchGame::AdHook>(*hookObject, scripts.hook)->clientLink =
        Ref<OrvelEngine::Object>(Managed(clientObject).Get());
    Ref<TouchGame::MainGameController> controller =
        AddKit<TouchGame::MainGameController>(*MakeObject("Controller", root), scripts.controller);
    controller->panels = calvex::New<TouchGame::PanelSet>();
    controller->panels->fadeOverlay = Managed(fadeObject);
    Ref<TouchGame::SpeechLabel> balloon = AddKit<TouchGame::SpeechLabel>(*speechObject, scripts.speech);
    balloon->label = speech;
    controller->panels->speechBalloon = balloon;
    controller->coinLabel = coins;
    controller->coinBar = bar;
    controller->periodLabel = period;
    controller->timeLabel = clock;
    screen.target = AddKit<TouchGame::TapRewardTarget>(*targetObject, scripts.target);
    screen.target->idleTween = idle;
    screen.target->controller = controller;
    screen.target->marker = marker;
    return screen;
}

Scene& GetScene()
{
    static Scene scene;
    if (!scene.main.root.IsNull())
        return scene;
    StartWidgetKitForBenchmarks();
    calvex::LoadAssembly(Puppet::GetCharacterModelAssemblyEntry());
    calvex::LoadAssembly(TouchGame::GetTouchGameAssemblyEntry());
    InstallScriptComponentsForBenchmarks();
    StringVector names(kMemTempAlloc);
    for (const char* name : {"OrvelEngine.dll", WidgetKit::kAssemblyFileName, "CharacterModel.dll",
                             TouchGame::kAssemblyFileName})
        names.push_back(String(name));
    GetMonoManager().SetAssemblyNames(names);
    GetMonoManager().AfterLoad(0);
    scene.time = &GetTimeManager();
    const Scripts scripts{MakeBenchmarkScript("UIPanel", WidgetKit::kAssemblyFileName),
                          MakeBenchmarkScript("UILabel", WidgetKit::kAssemblyFileName),
                          MakeBenchmarkScript("UISprite", WidgetKit::kAssemblyFileName),
                          MakeBenchmarkScript("UIButton", WidgetKit::kAssemblyFileName),
                          MakeBenchmarkScript("TweenAlpha", WidgetKit::kAssemblyFileName),
                          MakeBenchmarkScript("MainGameController", TouchGame::kAssemblyFileName),
                          MakeBenchmarkScript("SpeechLabel", TouchGame::kAssemblyFileName),
                          MakeBenchmarkScript("TapRewardTarget", TouchGame::kAssemblyFileName),
                          MakeBenchmarkScript("UISlider", WidgetKit::kAssemblyFileName),
                          MakeBenchmarkScript("SettingsScreen", TouchGame::kAssemblyFileName),
                          MakeBenchmarkScript("PinchZoomCamera", TouchGame::kAssemblyFileName),
                          MakeBenchmarkScript("AdHook", TouchGame::kAssemblyFileName),
                          MakeBenchmarkScript("OfferClientComponent", TouchGame::kAssemblyFileName)};
    calvex::InvocationScope invocation;
    TouchGame::GameSettings::coins = 0;
    scene.main = MakeScreen("MainScreen", true, scripts);
    scene.bare = MakeScreen("BareScreen", false, scripts);
    return scene;
}

// Shows one screen, hides the other, and lets the shown one settle (starts, the idle tween's run).
void Show(Scene& scene, const Screen& shown, const Screen& hidden)
{
    hidden.root->SetActive(false);
    shown.root->SetActive(true);
    for (int frame = 0; frame < 60; ++frame)
        NextFrame(scene);
}

void SteadyFrameOfTheMainScreen(benchmark::State& state)
{
    Scene& scene = GetScene();
    calvex::InvocationScope invocation;
    Show(scene, scene.main, scene.bare);
    for (auto _ : state)
        NextFrame(scene);
}

void SteadyFrameOfTheBareKit(benchmark::State& state)
{
    Scene& scene = GetScene();
    calvex::InvocationScope invocation;
    Show(scene, scene.bare, scene.main);
    for (auto _ : state)
        NextFrame(scene);
}

void TapFrameOfTheMainScreen(benchmark::State& state)
{
    Scene& scene = GetScene();
    calvex::InvocationScope invocation;
    Show(scene, scene.main, scene.bare);
    const int32_t before = TouchGame::GameSettings::coins;
    for (auto _ : state)
    {
        scene.main.target->Arm();
        scene.main.target->OnClick();
        NextFrame(scene);
    }
    if (TouchGame::GameSettings::coins != before + static_cast<int32_t>(state.iterations()))
        state.SkipWithError("a tap did not pay its coin");
}

OrvelEngine::Touch Finger(int32_t id, float x, float dx)
{
    OrvelEngine::Touch touch{};
    touch.m_FingerId = id;
    touch.m_Position = OrvelEngine::Vector2{x, 1060.0f};
    touch.m_PositionDelta = OrvelEngine::Vector2{dx, 0.0f};
    touch.m_Phase = static_cast<int32_t>(OrvelEngine::TouchPhase::Moved);
    return touch;
}

// Fingers apart then together by 2 points each a frame, so the size swings inside its range.
void PinchFrameOfTheMainScreen(benchmark::State& state)
{
    Scene& scene = GetScene();
    calvex::InvocationScope invocation;
    Show(scene, scene.main, scene.bare);
    int64_t frame = 0;
    for (auto _ : state)
    {
        const float d = (frame++ / 4) % 2 == 0 ? 2.0f : -2.0f;
        scene.main.pinch->ApplyTouches(2, Finger(0, 250.0f, -d), Finger(1, 500.0f, d));
        NextFrame(scene);
    }
    const float size = scene.main.pinch->cam->get_orthographicSize();
    if (!(size >= 4.16f && size <= 5.8f))
        state.SkipWithError("the pinch left the size range");
}
} // namespace

BENCHMARK(SteadyFrameOfTheMainScreen)->Unit(benchmark::kMicrosecond);
BENCHMARK(SteadyFrameOfTheBareKit)->Unit(benchmark::kMicrosecond);
BENCHMARK(TapFrameOfTheMainScreen)->Unit(benchmark::kMicrosecond);
BENCHMARK(PinchFrameOfTheMainScreen)->Unit(benchmark::kMicrosecond);
