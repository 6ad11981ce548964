#pragma once

#include "Scripts/EngineAPI/Core/MonoBehaviour.h"

namespace WidgetKit
{
class UILabel;
class UIProgressBar;
} // namespace WidgetKit

namespace TouchGame
{
// The settings panel: it scales open in 0.3 s and then shows the sliders at the settings' volumes; closing
// hides it at once. A slider's change writes its (stepped) value into the settings and applies it at once:
// the music through GameSound (capped there, stored as given), the sound effects through the main
// controller's sources. Each slider's first change notification is the one it sends as it initialises and
// is ignored. Saving is the settings' own business. A missing slider is skipped; a missing panel or shown
// object is a fault of the scene and raises a null reference.
class SettingsScreen : public OrvelEngine::MonoBehaviour
{
    CALVEX_CLASS(SettingsScreen, OrvelEngine::MonoBehaviour);

public:
    static constexpr float kOpenSeconds = 0.3f;

    calvex::Ref<WidgetKit::UIProgressBar> seSlider;
    calvex::Ref<WidgetKit::UIProgressBar> bgmSlider;
    calvex::Ref<OrvelEngine::GameObject> panel;
    calvex::Ref<OrvelEngine::GameObject> shownObjectA;
    calvex::Ref<OrvelEngine::GameObject> shownObjectB;
    bool bgmArmed;
    bool seArmed;
    calvex::Ref<WidgetKit::UILabel> labelA;
    calvex::Ref<WidgetKit::UILabel> labelB;
    calvex::Ref<WidgetKit::UILabel> labelC;

    void Start();
    void ApplyTexts();
    void Open();
    void OnOpened();
    void Close();
    void OnBgmChanged(calvex::Ref<WidgetKit::UIProgressBar> slider);
    void OnSeChanged(calvex::Ref<WidgetKit::UIProgressBar> slider);
};
} // namespace TouchGame
