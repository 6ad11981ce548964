/*
 * Lets screen tests run against a known, empty framework state and then puts the earlier state
 * back. SetUp saves the framework's statics before clearing them and installs a fresh resource
 * manager; TearDown writes the same saved members back before the base fixture closes down. In
 * between, RecordingView's hooks append "name hook" lines to the fixture's call list, and some of
 * them also run a step the test has planted. The remaining helpers build what tests need:
 * resources under a path, the layer tree, clips and frames.
 */
#include "Tests/Scripts/Game/Screens/ScreensFixture.h"
#include "Tests/Scripts/Game/GameTestSupport.h"

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Mono/ScriptingObjectAPI.h"
#include "Runtime/Player/Settings/ResourceManager.h"
#include "Runtime/Scene/DestroyObject.h"
#include "Scripts/EngineAPI/Core/Time.h"
#include "Scripts/Game/GameTexts.h"
#include "Scripts/Game/Screens/ObjectTools.h"
#include "Scripts/Game/Screens/ScreenTexts.h"
#include "Scripts/Game/TouchGameAssembly.h"
#include "Scripts/WidgetKit/Core/KitTexts.h"

#include <cctype>

namespace
{
constexpr const char* kTestAssembly = "ScreensTests.dll";

void RegisterScreensTests(calvex::AssemblyBuilder& a)
{
    a.Class<RecordingView>("ScreensTests", "RecordingView");
    a.Class<OtherView>("ScreensTests", "OtherView");
    a.Class<HeldEffect>("ScreensTests", "HeldEffect");
    a.Class<FruitItem>("ScreensTests", "FruitItem");
    a.Class<StoneItem>("ScreensTests", "StoneItem");
}
} // namespace

void RecordingView::Reflect(calvex::ClassBuilder<RecordingView>&)
{
}
void OtherView::Reflect(calvex::ClassBuilder<OtherView>&)
{
}
void HeldEffect::Reflect(calvex::ClassBuilder<HeldEffect>& r)
{
    r.Field("playing", &HeldEffect::playing, calvex::FA::Public);
}
void FruitItem::Reflect(calvex::ClassBuilder<FruitItem>&)
{
}
void StoneItem::Reflect(calvex::ClassBuilder<StoneItem>&)
{
}

// Hooks that run while no list is attached, such as those during the base fixture's tear-down,
// leave no trace.
void RecordingView::Note(const char* what)
{
    if (calls != nullptr)
        calls->push_back(name->ToUtf8() + " " + what);
}

void RecordingView::RunStep()
{
    if (nextHookStep == nullptr || !*nextHookStep)
        return;
    // The slot is emptied before the step runs. A step that sets off another hook therefore
    // doesn't run itself again, and it may plant a follow-up step without having it wiped
    // afterwards.
    std::function<void()> step = std::move(*nextHookStep);
    *nextHookStep = nullptr;
    step();
}

void RecordingView::OnHidden()
{
    ScreenView::OnHidden();
    // Logged before the step, so anything the step logs comes after the hook that ran it.
    Note("hidden");
    RunStep();
}

void RecordingView::OnShownDone()
{
    ScreenView::OnShownDone();
    Note("shown");
}

void RecordingView::OnRefresh()
{
    Note("refresh");
    RunStep();
}

void RecordingView::OnFrame()
{
    Note("frame");
    RunStep();
}

void ScreensFixture::SetUpTestSuite()
{
    TweenFixture::SetUpTestSuite();
    LoadTouchGameAssembly();
    // Assemblies outlive a suite, and every suite derived from this fixture comes through here, so
    // only the first one loads the test assembly.
    if (calvex::FindImage(kTestAssembly) == nullptr)
        calvex::LoadAssembly(calvex::AssemblyEntry{kTestAssembly, &RegisterScreensTests});
}

void ScreensFixture::SetUp()
{
    TweenFixture::SetUp();
    OpenAssemblies(
        {"OrvelEngine.dll", "ScriptCoreTests", WidgetKit::kAssemblyFileName, TouchGame::kAssemblyFileName});
    EnableScriptComponents();
    // Kept so that TearDown can put it back in the slot.
    m_PreviousResources = GetManagerTable().GetManager(kResourceManagerSlot);
    m_Resources = static_cast<ResourceManager*>(Object::RegisterWithNewInstanceID(
        ProduceObject<ResourceManager>(kMemBaseObject, kCreationModeNormal)));
    GetManagerTable().SetManager(kResourceManagerSlot, m_Resources);
    m_SavedClock = TouchGame::EffectClock::CurrentTime;
    m_SavedCalls = TouchGame::EffectClock::pendingCalls;
    m_SavedLoader = TouchGame::AssetLoader::Instance;
    m_SavedManager = TouchGame::ViewManager::Instance;
    m_SavedMusic = TouchGame::ObjectTools::musicSource;
    // Cleared only after all the saves above; a static cleared earlier would be restored as empty.
    TouchGame::EffectClock::CurrentTime = 0.0f;
    TouchGame::EffectClock::pendingCalls = nullptr;
    TouchGame::AssetLoader::Instance = nullptr;
    TouchGame::ViewManager::Instance = nullptr;
    TouchGame::ObjectTools::musicSource = nullptr;
    RecordingView::calls = &m_Calls;
    FruitItem::removed = 0;
}

void ScreensFixture::TearDown()
{
    // MakeClip leaves its clips to the fixture, so a test must not destroy one itself.
    for (::Object* clip : m_Clips)
        DestroyObjectInstance(clip);
    RecordingView::calls = nullptr;
    // The pointer usually refers to a local of the test body, which is gone by now, so it must not
    // reach a later hook.
    RecordingView::nextHookStep = nullptr;
    TouchGame::EffectClock::CurrentTime = m_SavedClock;
    TouchGame::EffectClock::pendingCalls = m_SavedCalls;
    TouchGame::AssetLoader::Instance = m_SavedLoader;
    TouchGame::ViewManager::Instance = m_SavedManager;
    TouchGame::ObjectTools::musicSource = m_SavedMusic;
    GetManagerTable().SetManager(kResourceManagerSlot, m_PreviousResources);
    TweenFixture::TearDown();
}

void ScreensFixture::AddResource(const char* path, const calvex::Ref<OrvelEngine::GameObject>& object)
{
    // The object needs a live native side, because its instance ID is read without a check.
    auto* native = static_cast<Orvel::GameObject*>(GetCachedPtrFromScriptingObject(object.Get()));
    // The container holds paths lowercased, as the build writes them.
    std::string lowered(path);
    // "Views/Plain" is stored as "views/plain". The cast to unsigned char matters because tolower
    // is undefined for negative char values.
    for (char& c : lowered)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    m_Resources->AddResource(lowered.c_str(), PPtr<::Object>(native->GetInstanceID()));
}

calvex::Ref<OrvelEngine::GameObject> ScreensFixture::MakeLayers()
{
    calvex::Ref<OrvelEngine::GameObject> root = Object(TouchGame::kViewLayersName);
    // The index starts the name, so layer 1 becomes "1_Layer"; views find their parent by that
    // number.
    for (int i = 0; i < TouchGame::kViewLayerCount; ++i)
        Object((std::to_string(i) + TouchGame::kLayerChildSuffix).c_str(), root);
    return root;
}

void ScreensFixture::ClockFrame(double seconds)
{
    Frame(seconds);
    // Copied after the frame, so effects see the time of the frame just run and not of the one
    // before.
    TouchGame::EffectClock::CurrentTime = OrvelEngine::Time::get_unscaledTime();
}

calvex::Ref<OrvelEngine::AnimationClip> ScreensFixture::MakeClip(const char* name, float seconds)
{
    auto* clip = static_cast<::AnimationClip*>(Object::RegisterWithNewInstanceID(
        ProduceObject<::AnimationClip>(kMemBaseObject, kCreationModeNormal)));
    clip->SetName(name);
    clip->m_Legacy = true;
    ClipVector3Curve record;
    record.curve.GetKeys().push_back(KeyframeTpl<Vector3f>(0.0f, Vector3f(0.0f, 0.0f, 0.0f)));
    // The second key sets the length: with 0.5 seconds, scale goes from 0 at time 0 to 1 at 0.5.
    record.curve.GetKeys().push_back(KeyframeTpl<Vector3f>(seconds, Vector3f(1.0f, 1.0f, 1.0f)));
    clip->m_ScaleCurves.push_back(record);
    clip->MarkModified(false);
    m_Clips.push_back(clip);
    return calvex::Ref<OrvelEngine::AnimationClip>(
        static_cast<OrvelEngine::AnimationClip*>(GetOrCreateScriptingObject(clip)));
}
