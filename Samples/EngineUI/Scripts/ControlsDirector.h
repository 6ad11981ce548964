#pragma once

#include "Scripts/EngineAPI/Core/MonoBehaviour.h"
#include "Scripts/EngineUI/Core/ScrollRect.h"
#include "Scripts/EngineUI/Core/Slider.h"
#include "Scripts/EngineUI/Core/Toggle.h"

// The controls bundle's director: in Start it finds the controls by name and listens to the toggles ("T1
// true") and the slider
// ("slider 4"), it logs each change of selection ("selection OK"), the slider handle's centre when it
// moves ("handle x 142") and, at the frames the check reads, the scroll view's content position, scroll
// position and bar. Say is what OK's click listener calls.
namespace UISample
{
class ControlsDirector : public OrvelEngine::MonoBehaviour
{
    CALVEX_CLASS(ControlsDirector, OrvelEngine::MonoBehaviour);

public:
    void Start();
    void Update();
    void LateUpdate();
    void Say(calvex::Ref<calvex::String> text);

    calvex::Ref<OrvelEngine::UI::Toggle> m_T1;
    calvex::Ref<OrvelEngine::UI::Toggle> m_T2;
    calvex::Ref<OrvelEngine::UI::Toggle> m_T3;
    calvex::Ref<OrvelEngine::UI::Slider> m_Slider;
    calvex::Ref<OrvelEngine::UI::ScrollRect> m_Scroll;
    calvex::Ref<OrvelEngine::GameObject> m_LastSelection;
    bool m_SelectionLogged;
    int32_t m_HandleX;

private:
    void OnT1(bool on) { LogToggle("T1", on); }
    void OnT2(bool on) { LogToggle("T2", on); }
    void OnT3(bool on) { LogToggle("T3", on); }
    void OnSlider(float value);
    static void LogToggle(const char* name, bool on);
};
} // namespace UISample
