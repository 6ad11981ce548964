#pragma once

#include "Scripts/EngineAPI/EngineAPI.h"
#include "Scripts/Game/RealTimeCountdown.h"
#include "Scripts/Game/Screens/ScreenElementBuilder.h"
#include "Scripts/Game/Screens/TypewriterText.h"
#include "Scripts/Game/Screens/UITextMitiLineLabel.h"
#include "Scripts/Game/StateMachine.h"

#include <string>

namespace TouchGameSample
{
// One "screens: " line of the log.
void ToolsProbeLog(const std::string& line);

// A state of the probe's machine that logs its hooks and, given a count, finishes after that many updates.
class ProbeState : public TouchGame::MachineState
{
    CALVEX_CLASS(ProbeState, TouchGame::MachineState);

public:
    calvex::Ref<calvex::String> label;
    int32_t finishAfter;
    int32_t updates;

    void OnEnter(const calvex::Ref<calvex::MObject>& argument) override;
    void OnExit() override;
    void OnUpdate() override;
    void SetFinished(bool value) override;
};

// Drives the game's screen tools of the "TouchGameScreens" bundle from frame 200, after the screens probe,
// and logs what follows, one "screens: " line a fact: elements named each frame (a label, a sprite and a
// number of the elapsed seconds) and then no longer, a typewriter and a paging box and marquee, the tuning
// key-value file, preference arrays, a state machine, a constant mover and a real-time countdown. Names
// are given in Update, after the host's; the builder sweeps in the host's LateUpdate, before this one's,
// which logs the frame's outcome.
class ToolsProbe : public OrvelEngine::MonoBehaviour
{
    CALVEX_CLASS(ToolsProbe, OrvelEngine::MonoBehaviour);

    template <class T> using Ref = calvex::Ref<T>;

public:
    static constexpr int32_t kLastFrame = 380;
    // The check stops the game clock after this frame (the player's --time-scale-after), once the text box
    // has paged to its end: the mover then stands while real time runs on.
    static constexpr int32_t kStillFrom = 370;

    Ref<TouchGame::StateMachineRunner> runner;
    Ref<TouchGame::RealTimeCountdown> countdown;

    void Update();
    void LateUpdate();

private:
    static void Log(const std::string& line);
    static void OnTyped();
    static void OnPaged();
    static void OnMarquee();
    void RegisterPrefabs();
    void NameElements();
    void LogElements();
    void StartTexts();
    void LogTexts();
    void ReadTuning();
    void StoreArrays();
    void StartMachine();
    void LogMover(const char* when);

    int32_t m_Frame = 0;
    float m_ElementsStart = 0.0f;
    float m_TextsStart = 0.0f;
    std::string m_Typed;
    int32_t m_ScoreState = -1;
    bool m_MarqueeLogged = false;
    OrvelEngine::Vector3 m_MoverStart{};
    float m_MoverTime = 0.0f;
    float m_MoverRealTime = 0.0f;
    float m_CountdownStart = 0.0f;
    bool m_Expired = false;
    float m_CountdownLast = 0.0f;
};
} // namespace TouchGameSample
