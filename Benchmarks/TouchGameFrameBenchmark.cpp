// The touch game's main screen frame against the kit's bare frame of the same hierarchy, in the same run:
// a panel with the coin label and bar, the clock's two labels, the speech balloon, eighteen buttons, the tap
// target with its idle tween and marker, the fade overlay, the settings panel with its two sliders, the
// orthographic camera over a background, the offer client's objects, the event camera and the character.
// The main screen adds the game's components (the controller with its panel set, the balloon's speech
// label, the tap target, the settings screen, the pinch camera, the advertisement hook and the client's
// component); the bare frame has the kit's and the character library's components alone. A tap (the target
// armed, a finger down on it and up a frame later: the event camera's hit test, the coin, the label, the
// bar's pulse and the target's bounce) is measured against two steady frames, a two-finger pinch frame
// against one. Frames run the behaviour passes and the delayed calls (starts, the clock's repeating call),
// then render the cameras on the recording device as the player does: the CharacterModel sample's
// character with its masks, updated and drawn by its component in the behaviour pass (the mask pass renders
// into the device's textures), is drawn by the main camera; the sprites (panels, buttons, bar, target,
// sliders) show one atlas of the kit's default shader, so the root panel's draw calls are drawn too (the
// labels have no font and draw nothing). Both characters have the seasons' reaction groups, so a tap also
// starts the reaction motion with its voice and line (the balloon shows it); the tap fails when a tap starts
// none.
#include "Benchmarks/Support/BenchmarkCharacterDrawing.h"
#include "Benchmarks/Support/BenchmarkSampleCharacter.h"
#include "Benchmarks/Support/BenchmarkScripting.h"
#include "Benchmarks/Support/BenchmarkWidgetScene.h"
#include "Runtime/BaseClasses/BehaviourManager.h"
#include "Runtime/Camera/Culling/RendererScene.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/GameCode/DelayedCallManager.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Mono/ScriptingObjectAPI.h"
#include "Scripts/CharacterModel/CharacterModelAssembly.h"
#include "Scripts/CharacterModel/Framework/JsonModelSetting.h"
#include "Scripts/CharacterModel/Framework/PriorityMotionQueue.h"
#include "Scripts/CharacterModel/Runtime/KeyframeMotion.h"
#include "Scripts/EngineAPI/Audio/AudioSource.h"
#include "Scripts/EngineAPI/Core/GameObject.h"
#include "Scripts/EngineAPI/Core/Transform.h"
#include "Scripts/EngineAPI/Rendering/Camera.h"
#include "Scripts/EngineAPI/Rendering/Material.h"
#include "Scripts/EngineAPI/Rendering/Shader.h"
#include "Scripts/Game/AdHook.h"
#include "Scripts/Game/GameServices.h"
#include "Scripts/Game/GameSettings.h"
#include "Scripts/Game/GameTexts.h"
#include "Scripts/Game/MainGameController.h"
#include "Scripts/Game/Offers/OfferClientComponent.h"
#include "Scripts/Game/PinchZoomCamera.h"
#include "Scripts/Game/Screens/SettingsScreen.h"
#include "Scripts/Game/Screens/TapRewardTarget.h"
#include "Scripts/Game/TextLabels.h"
#include "Scripts/Game/TextTable.h"
#include "Scripts/Game/TextTableAsset.h"
#include "Scripts/Game/TouchGameAssembly.h"
#include "Scripts/WidgetKit/Controls/UIButton.h"
#include "Scripts/WidgetKit/Controls/UISlider.h"
#include "Scripts/WidgetKit/Core/KitTexts.h"
#include "Scripts/WidgetKit/Core/UIAtlas.h"
#include "Scripts/WidgetKit/Core/UICamera.h"
#include "Scripts/WidgetKit/Core/UILabel.h"
#include "Scripts/WidgetKit/Core/UIPanel.h"
#include "Scripts/WidgetKit/Core/UISprite.h"
#include "Scripts/WidgetKit/Core/UISpriteData.h"
#include "Scripts/WidgetKit/Core/WidgetTools.h"
#include "Scripts/WidgetKit/Shaders/KitShaders.h"
#include "Scripts/WidgetKit/Tweens/TweenAlpha.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace
{
using calvex::Ref;

constexpr int kButtons = 18;
constexpr int32_t kUILayer = 5;
constexpr float kPixel = 2.0f / 640.0f; // the root's scale: kit pixels are screen pixels
// The screen's middle, where the tap target lies.
constexpr float kMiddleX = 568.0f, kMiddleY = 320.0f;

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
    MonoScript* eventCamera;
    MonoScript* atlas;
};

// One screen's hierarchy under a root of its own; withGame adds the game's components.
struct Screen
{
    Ref<OrvelEngine::GameObject> root;
    Ref<TouchGame::TapRewardTarget> target;
    Ref<TouchGame::PinchZoomCamera> pinch;
    Ref<Puppet::CharacterModel> character;
};

struct Scene
{
    TimeManager* time = nullptr;
    double now = 0.0;
    std::vector<Ref<OrvelEngine::Texture2D>> textures;
    std::vector<Ref<WidgetKit::UICamera::Touch>> touches; // what the event camera reads this frame
    Ref<WidgetKit::UIAtlas> atlas;                        // the screens' sprites' one atlas
    Screen main;
    Screen bare;
    size_t drawn = 0;  // meshes the last frame queued
    int32_t draws = 0; // the device's draw calls in the last frame
    int64_t lines = 0; // the character's speech lines announced (one each motion with a voice started)
    bool started = false;
    bool ready = false;
};

Scene& TheScene()
{
    static Scene scene;
    return scene;
}

int32_t TouchCount()
{
    return static_cast<int32_t>(TheScene().touches.size());
}

Ref<WidgetKit::UICamera::Touch> TouchAt(int32_t index)
{
    return TheScene().touches[static_cast<size_t>(index)];
}

void CountLine(calvex::Ref<calvex::String> line)
{
    if (!line.IsNull() && line->Length() > 0)
        ++TheScene().lines;
}

void NextFrame(Scene& scene)
{
    scene.now += 1.0 / 30.0;
    scene.time->BeginFrame(scene.now);
    GetBehaviourManager().Update();
    GetDelayedCallManager().Update(kRunDynamicFrameRate);
    GetLateBehaviourManager().Update();
    GetDelayedCallManager().Update(kRunDynamicFrameRate);
    scene.drawn = GetRendererScene().GetIntermediateRenderers().GetCount();
    GfxDevice& device = GetGfxDevice();
    device.ResetFrameStats();
    device.BeginFrame();
    GetRenderManager()->UpdatePendingRenderers();
    GetRenderManager()->RenderCameras(0);
    scene.draws = device.GetFrameStats().GetDrawCalls().calls;
    device.EndFrame();
    GetRendererScene().ClearIntermediateRenderers();
}

// The screens' objects lie on the UI layer, where the event camera looks.
Orvel::GameObject* UIObject(const char* name, Orvel::GameObject* parent)
{
    Orvel::GameObject* object = MakeObject(name, parent);
    object->SetLayer(kUILayer);
    return object;
}

void AddHitCollider(Orvel::GameObject& object)
{
    WidgetKit::WidgetTools::AddHitCollider(Managed(&object));
}

Ref<WidgetKit::UILabel> Label(const char* name, Orvel::GameObject* parent, const Scripts& scripts)
{
    return AddKit<WidgetKit::UILabel>(*UIObject(name, parent), scripts.label);
}

// A sprite showing the atlas's white record, so its panel draws it.
Ref<WidgetKit::UISprite> SpriteOn(Orvel::GameObject& object, const Scripts& scripts, const Scene& scene)
{
    Ref<WidgetKit::UISprite> sprite = AddKit<WidgetKit::UISprite>(object, scripts.sprite);
    sprite->SetAtlas(scene.atlas);
    sprite->SetSpriteName(calvex::String::FromUtf8("White"));
    return sprite;
}

Ref<WidgetKit::UISprite> Sprite(const char* name, Orvel::GameObject* parent, const Scripts& scripts,
                                const Scene& scene)
{
    return SpriteOn(*UIObject(name, parent), scripts, scene);
}

// The atlas as the sample's bundle gives it: a material of the kit's default shader over one texture,
// with one white record of its size.
Ref<WidgetKit::UIAtlas> MakeAtlas(const Scripts& scripts)
{
    Ref<WidgetKit::UIAtlas> atlas = AddKit<WidgetKit::UIAtlas>(*MakeObject("Atlas", nullptr), scripts.atlas);
    Ref<OrvelEngine::Material> material = calvex::New<OrvelEngine::Material>(
        OrvelEngine::Shader::Find(calvex::String::FromUtf8(WidgetKit::kDefaultShaderName)));
    material->SetTexture(calvex::String::FromUtf8("_MainTex"),
                         Ref<OrvelEngine::Texture>(MakeBenchmarkCharacterTexture().Get()));
    atlas->SetMaterial(material);
    Ref<WidgetKit::UISpriteData> white = calvex::New<WidgetKit::UISpriteData>();
    white->name = calvex::String::FromUtf8("White");
    white->width = white->height = 16;
    atlas->sprites->Add(white);
    return atlas;
}

// The character's setting, the same on both screens: the reaction groups of the three seasons (the game
// picks one by the date), each with the CharacterModel sample's tap motion and a voice whose key names the
// line (TextsWithTheLine). The motion is read from the sample's file and cached under each group's first
// entry as the setting's first start would cache it. The shown screen's character becomes the current one
// when its component is enabled, as in the game.
// The game's text table with the reaction's line.
void TextsWithTheLine()
{
    Ref<TouchGame::TextTableAsset> table =
        OrvelEngine::ScriptableObject::CreateInstance<TouchGame::TextTableAsset>();
    table->entries = calvex::New<calvex::List<Ref<TouchGame::TextTableEntry>>>();
    Ref<TouchGame::TextTableEntry> line = calvex::New<TouchGame::TextTableEntry>();
    line->key = calvex::String::FromUtf8("LINE");
    line->chineseText = line->englishText = line->japaneseText = calvex::String::FromUtf8("Lovely weather");
    table->entries->Add(line);
    TouchGame::TextTable::GetInstance()->asset = table;
}

void GiveReaction(Puppet::CharacterModel& character)
{
    const std::string entry =
        R"([{"file":"motions/tap.mtn","sound":"sounds/tone-b_LINE.wav","fadeIn":200,"fadeOut":400}])";
    const std::string setting = std::string(R"({"motions":{")") + Puppet::kGroupSpringSummer + "\":" + entry +
                                ",\"" + Puppet::kGroupAutumn + "\":" + entry + ",\"" + Puppet::kGroupWinter +
                                "\":" + entry + "}}";
    character.setting = Puppet::JsonModelSetting::New(calvex::Utf8ToUtf16(setting));
    const std::filesystem::path file =
        std::filesystem::path(ORVEL_CHARACTER_MODEL_SAMPLE).parent_path() / "motions" / "tap.mtn";
    std::ifstream in(file, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Ref<calvex::Array<uint8_t>> bytes = calvex::Array<uint8_t>::New(static_cast<int64_t>(text.size()));
    std::copy(text.begin(), text.end(), bytes->Elements());
    const Ref<Puppet::KeyframeMotion> motion = Puppet::KeyframeMotion::Load(bytes);
    for (const char* group : {Puppet::kGroupSpringSummer, Puppet::kGroupAutumn, Puppet::kGroupWinter})
        character.motions->Set(
            calvex::String::FromUtf8(std::string(group) + Puppet::kMotionKeySeparator + "0"),
            Ref<calvex::MObject>(motion.Get()));
    character.audioSource = character.component->get_gameObject()->AddComponent<OrvelEngine::AudioSource>();
}

Screen MakeScreen(const char* name, bool withGame, const Scripts& scripts, const Scene& scene)
{
    Orvel::GameObject* root = UIObject(name, nullptr);
    Managed(root)->SetActive(false);
    root->GetTransform()->SetLocalScale(Vector3f(kPixel, kPixel, kPixel));
    AddKit<WidgetKit::UIPanel>(*root, scripts.panel);
    Ref<WidgetKit::UILabel> coins = Label("CoinLabel", root, scripts);
    Ref<WidgetKit::UISprite> bar = Sprite("CoinBar", root, scripts, scene);
    bar->SetWidth(200);
    Ref<WidgetKit::UILabel> period = Label("PeriodLabel", root, scripts);
    Ref<WidgetKit::UILabel> clock = Label("TimeLabel", root, scripts);
    Orvel::GameObject* speechObject = UIObject("Speech", root);
    Ref<WidgetKit::UILabel> speech = AddKit<WidgetKit::UILabel>(*speechObject, scripts.label);
    for (int i = 0; i < kButtons; ++i)
    {
        Orvel::GameObject* button = UIObject(("Button" + std::to_string(i)).c_str(), root);
        // A row along the bottom, clear of the target in the middle.
        button->GetTransform()->SetLocalPosition(Vector3f(-510.0f + 60.0f * float(i), -260.0f, 0.0f));
        SpriteOn(*button, scripts, scene)->SetSize(50, 50);
        AddKit<WidgetKit::UIButton>(*button, scripts.button);
        AddHitCollider(*button);
    }
    Orvel::GameObject* targetObject = UIObject("TapTarget", root);
    SpriteOn(*targetObject, scripts, scene)->SetSize(100, 100);
    AddHitCollider(*targetObject);
    Ref<WidgetKit::TweenAlpha> idle = AddKit<WidgetKit::TweenAlpha>(*targetObject, scripts.tween);
    idle->duration = 1.0f;
    Ref<WidgetKit::UISprite> marker = Sprite("TapMarker", root, scripts, scene);
    Orvel::GameObject* fadeObject = UIObject("FadeOverlay", root);
    SpriteOn(*fadeObject, scripts, scene);
    Managed(fadeObject)->SetActive(false);
    Orvel::GameObject* settingsObject = UIObject("SettingsPanel", root);
    Ref<WidgetKit::UISlider> sliders[2];
    for (int i = 0; i < 2; ++i)
    {
        Orvel::GameObject* sliderObject = UIObject(i == 0 ? "SESlider" : "BGMSlider", settingsObject);
        sliders[i] = AddKit<WidgetKit::UISlider>(*sliderObject, scripts.slider);
        Ref<WidgetKit::UISprite> fill = Sprite("Fill", sliderObject, scripts, scene);
        fill->SetWidth(400);
        sliders[i]->foregroundWidget = fill;
        sliders[i]->numberOfSteps = 11;
    }
    Orvel::GameObject* cameraObject = UIObject("MainCamera", root);
    cameraObject->SetTag(5);
    Ref<OrvelEngine::Camera> camera = Managed(cameraObject)->AddComponent<OrvelEngine::Camera>();
    camera->set_orthographic(true);
    camera->set_orthographicSize(5.8f);
    Managed(cameraObject)->get_transform()->set_position(OrvelEngine::Vector3{0.0f, 0.0f, -10.0f});
    Orvel::GameObject* background = UIObject("Background", root);
    Orvel::GameObject* eventObject = UIObject("TouchCamera", root);
    Ref<OrvelEngine::Camera> eventView = Managed(eventObject)->AddComponent<OrvelEngine::Camera>();
    eventView->set_orthographic(true);
    eventView->set_orthographicSize(1.0f);
    eventView->set_nearClipPlane(-10.0f);
    eventView->set_farClipPlane(10.0f);
    eventView->set_cullingMask(1 << kUILayer);
    Ref<WidgetKit::UICamera> events = AddKit<WidgetKit::UICamera>(*eventObject, scripts.eventCamera);
    events->useTouch = true;
    events->useMouse = false;
    // The character on its plane; its component updates and draws it while active.
    const Ref<Puppet::CharacterModel> character = MakeCharacter(SampleModel(scene.textures, true));
    character->component->get_transform()->SetParent(Managed(root)->get_transform(), false);
    character->component->model = character;
    GiveReaction(*character);
    Orvel::GameObject* hookObject = UIObject("AdHook", root);
    Orvel::GameObject* clientObject = UIObject("OfferClient", root);
    Screen screen{Managed(root), Ref<TouchGame::TapRewardTarget>(), Ref<TouchGame::PinchZoomCamera>(),
                  character};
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
        AddKit<TouchGame::MainGameController>(*UIObject("Controller", root), scripts.controller);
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

// Null when the character's or the kit's shaders do not compile or the description is refused.
Scene* GetScene()
{
    Scene& scene = TheScene();
    if (scene.started)
        return scene.ready ? &scene : nullptr;
    scene.started = true;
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
    GetManagerTable().SetManager(kInputManagerSlot,
                                 static_cast<InputManager*>(Object::RegisterWithNewInstanceID(
                                     ProduceObject<InputManager>(kMemBaseObject, kCreationModeNormal))));
    if (!StartCharacterDrawingForBenchmarks() || !AddShadersForBenchmarks(WidgetKit::KitShaderSources()) ||
        !SampleCharacter(true))
        return nullptr;
    WidgetKit::UICamera::touchCountQuery = WidgetKit::UICamera::TouchCountQuery::Bind<&TouchCount>();
    WidgetKit::UICamera::touchQuery = WidgetKit::UICamera::TouchQuery::Bind<&TouchAt>();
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
                          MakeBenchmarkScript("OfferClientComponent", TouchGame::kAssemblyFileName),
                          MakeBenchmarkScript("UICamera", WidgetKit::kAssemblyFileName),
                          MakeBenchmarkScript("UIAtlas", WidgetKit::kAssemblyFileName)};
    calvex::InvocationScope invocation;
    for (int32_t i = 0; i < 5; ++i)
        scene.textures.push_back(MakeBenchmarkCharacterTexture());
    scene.atlas = MakeAtlas(scripts);
    TouchGame::GameSettings::coins = 0;
    TouchGame::GameServices::Install();
    TextsWithTheLine();
    Puppet::CharacterModel::AddSpeechHandler(Puppet::CharacterModel::SpeechHandler::Bind<&CountLine>());
    scene.main = MakeScreen("MainScreen", true, scripts, scene);
    scene.bare = MakeScreen("BareScreen", false, scripts, scene);
    scene.ready = true;
    return &scene;
}

// Shows one screen, hides the other, and lets the shown one settle (starts, the idle tween's run).
void Show(Scene& scene, const Screen& shown, const Screen& hidden)
{
    hidden.root->SetActive(false);
    shown.root->SetActive(true);
    for (int frame = 0; frame < 60; ++frame)
        NextFrame(scene);
}

// The scene with the shown screen settled, or null (after marking the state) when it cannot be made or
// its character draws nothing.
Scene* Shown(benchmark::State& state, bool main)
{
    Scene* scene = GetScene();
    if (scene == nullptr)
    {
        state.SkipWithError("the shaders or the character's description are refused");
        return nullptr;
    }
    Show(*scene, main ? scene->main : scene->bare, main ? scene->bare : scene->main);
    if (scene->drawn == 0)
    {
        state.SkipWithError("the character drew nothing");
        return nullptr;
    }
    // The character's meshes make one draw call each: the rest are the panels'.
    if (scene->draws <= static_cast<int32_t>(scene->drawn))
    {
        state.SkipWithError("the panels drew nothing");
        return nullptr;
    }
    state.counters["meshes"] = static_cast<double>(scene->drawn);
    state.counters["draws"] = static_cast<double>(scene->draws);
    return scene;
}

void SteadyFrames(benchmark::State& state, bool mainScreen)
{
    calvex::InvocationScope invocation;
    Scene* scene = Shown(state, mainScreen);
    if (scene == nullptr)
        return;
    for (auto _ : state)
        NextFrame(*scene);
}

void SteadyFrameOfTheMainScreen(benchmark::State& state)
{
    SteadyFrames(state, true);
}

void SteadyFrameOfTheBareKit(benchmark::State& state)
{
    SteadyFrames(state, false);
}

Ref<WidgetKit::UICamera::Touch> FingerOnTheTarget(int32_t phase)
{
    Ref<WidgetKit::UICamera::Touch> touch = calvex::New<WidgetKit::UICamera::Touch>();
    touch->fingerId = 0;
    touch->phase = phase;
    touch->position = OrvelEngine::Vector2{kMiddleX, kMiddleY};
    touch->tapCount = 1;
    return touch;
}

// Two frames a tap: the finger down on the armed target, then up, where the event camera clicks it.
void TapFrameOfTheMainScreen(benchmark::State& state)
{
    calvex::InvocationScope invocation;
    Scene* scene = Shown(state, true);
    if (scene == nullptr)
        return;
    const Ref<WidgetKit::UICamera::Touch> down = FingerOnTheTarget(0), up = FingerOnTheTarget(3);
    const int32_t before = TouchGame::GameSettings::coins;
    const int64_t linesBefore = scene->lines;
    for (auto _ : state)
    {
        // The model's clock is the wall clock: taps a few hundred microseconds apart would pile up
        // hundreds of fading reactions that taps at a player's pace never overlap, so the last one ends.
        scene->main.character->StopAllMotions();
        scene->main.target->Arm();
        scene->touches.assign(1, down);
        NextFrame(*scene);
        scene->touches.assign(1, up);
        NextFrame(*scene);
        scene->touches.clear();
    }
    if (TouchGame::GameSettings::coins != before + static_cast<int32_t>(state.iterations()))
        state.SkipWithError("a tap did not pay its coin");
    else if (scene->lines != linesBefore + state.iterations() ||
             scene->main.character->GetMainMotionManager()->GetCurrentPriority() !=
                 Puppet::CharacterModel::kPriorityForced)
        state.SkipWithError("a tap started no reaction motion with its line");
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
    calvex::InvocationScope invocation;
    Scene* scene = Shown(state, true);
    if (scene == nullptr)
        return;
    int64_t frame = 0;
    for (auto _ : state)
    {
        const float d = (frame++ / 4) % 2 == 0 ? 2.0f : -2.0f;
        scene->main.pinch->ApplyTouches(2, Finger(0, 250.0f, -d), Finger(1, 500.0f, d));
        NextFrame(*scene);
    }
    const float size = scene->main.pinch->cam->get_orthographicSize();
    if (!(size >= 4.16f && size <= 5.8f))
        state.SkipWithError("the pinch left the size range");
}
} // namespace

BENCHMARK(SteadyFrameOfTheMainScreen)->Unit(benchmark::kMicrosecond);
BENCHMARK(SteadyFrameOfTheBareKit)->Unit(benchmark::kMicrosecond);
BENCHMARK(TapFrameOfTheMainScreen)->Unit(benchmark::kMicrosecond);
BENCHMARK(PinchFrameOfTheMainScreen)->Unit(benchmark::kMicrosecond);
