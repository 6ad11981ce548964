#pragma once

#include "Platform/Calvex/Array.h"
#include "Scripts/EngineAPI/Core/MonoBehaviour.h"

#include <cstdint>
#include <string>

namespace Widgets
{
// The controls scene's session (Samples/Widgets/input.txt): sets the kit's
// sound volume to 0.5 at Awake, before any control plays a sound, and logs
// "controls: frame: what" lines with frames counted from its Awake
// (Samples/Widgets/expected-controls.txt). At each of probeFrames it logs the
// state the session drives: the Play button's colour (in 255ths) and scale,
// the toggles' check-mark alphas, whether HardOptions is active and the menu
// panel's scale. At lastFrame it loads nextScene.
class ControlsLog : public OrvelEngine::MonoBehaviour
{
    CALVEX_CLASS(ControlsLog, OrvelEngine::MonoBehaviour);

public:
    calvex::Ref<calvex::Array<int32_t>> probeFrames;
    int32_t lastFrame;
    calvex::Ref<calvex::String> nextScene;

    void Ctor();
    void Awake();
    void Update();

    // One line of the session's log.
    static void Log(const std::string& line);

private:
    void Probe();
};

// Logs the notifications its object receives, as the key binding sends them.
class PressLog : public OrvelEngine::MonoBehaviour
{
    CALVEX_CLASS(PressLog, OrvelEngine::MonoBehaviour);

public:
    void OnPress(bool pressed);
    void OnClick();
};

// What the controls' callback lists call: each logs its name (the toggles' with their state). The
// lists scene's bars call OnVolume, which sets the kit's sound volume to the slider's value, and
// OnSteps, which shows the five-step slider's value on the progress bar; its colour list calls
// OnColour. They log in that scene's log.
class Menu : public OrvelEngine::MonoBehaviour
{
    CALVEX_CLASS(Menu, OrvelEngine::MonoBehaviour);

public:
    void OnPlay();
    void OnQuit();
    void OnEasy();
    void OnHard();
    void OnPanelFinished();
    void OnVolume();
    void OnSteps();
    void OnColour();
};
} // namespace Widgets
