#pragma once

#include "Tests/Scripts/WidgetKit/TweenFixture.h"

#include "Scripts/EngineAPI/Animation/AnimationClip.h"
#include "Scripts/Game/AssetLoader.h"
#include "Scripts/Game/Screens/EffectClock.h"
#include "Scripts/Game/Screens/ItemListView.h"
#include "Scripts/Game/Screens/ScreenView.h"
#include "Scripts/Game/Screens/ShowHideEffect.h"
#include "Scripts/Game/Screens/ViewManager.h"

#include <functional>
#include <string>
#include <vector>

class ResourceManager;
class GameManager;

// Views of the tests: they log their hooks into a shared list and may run a step in a hook.
class RecordingView : public TouchGame::ScreenView
{
    CALVEX_CLASS(RecordingView, TouchGame::ScreenView);

public:
    static inline std::vector<std::string>* calls = nullptr;
    // Run once by the next OnRefresh, OnFrame or OnHidden of any recording view, then dropped.
    static inline std::function<void()>* nextHookStep = nullptr;

    void OnRemove() override { Note("remove"); }
    void OnLoaded() override { Note("loaded"); }
    void OnHidden() override;
    void OnShownDone() override;
    void OnRefresh() override;
    void OnFrame() override;

private:
    void Note(const char* what);
    static void RunStep();
};

// An effect that plays while playing is set.
class HeldEffect : public TouchGame::ShowHideEffect
{
    CALVEX_CLASS(HeldEffect, TouchGame::ShowHideEffect);

public:
    bool playing;
    bool IsPlaying() override { return playing; }
};

class OtherView : public TouchGame::ScreenView
{
    CALVEX_CLASS(OtherView, TouchGame::ScreenView);
};

// List items of two classes.
class FruitItem : public TouchGame::ListItem
{
    CALVEX_CLASS(FruitItem, TouchGame::ListItem);

public:
    static inline int32_t removed = 0;
    void OnRemoved() override { ++removed; }
};

class StoneItem : public TouchGame::ListItem
{
    CALVEX_CLASS(StoneItem, TouchGame::ListItem);
};

// The touch game's scripts on the kit's scene, frames of game and unscaled time, a resource manager for
// prefabs, and the screen framework's process-wide state saved and restored around each test.
class ScreensFixture : public TweenFixture
{
protected:
    static void SetUpTestSuite();
    void SetUp() override;
    void TearDown() override;

    static calvex::Ref<calvex::String> S(const char* text) { return calvex::String::FromUtf8(text); }
    // The object, registered as a resource under the path.
    void AddResource(const char* path, const calvex::Ref<OrvelEngine::GameObject>& object);
    // "ViewLayers" with its nine layer children.
    calvex::Ref<OrvelEngine::GameObject> MakeLayers();
    // A legacy clip of the seconds, scaling from 0 to 1 (its owner destroys it at tear-down).
    calvex::Ref<OrvelEngine::AnimationClip> MakeClip(const char* name, float seconds);
    // A frame whose unscaled time is also the effect clock, as the manager's host runs it.
    void ClockFrame(double seconds);

    std::vector<std::string> m_Calls;
    std::vector<::Object*> m_Clips;

private:
    ResourceManager* m_Resources = nullptr;
    GameManager* m_PreviousResources = nullptr;
    float m_SavedClock = 0.0f;
    calvex::Ref<calvex::HashSet<TouchGame::ScheduledCall>> m_SavedCalls;
    calvex::Ref<TouchGame::AssetLoader> m_SavedLoader;
    calvex::Ref<TouchGame::ViewManager> m_SavedManager;
    calvex::Ref<OrvelEngine::AudioSource> m_SavedMusic;
};
