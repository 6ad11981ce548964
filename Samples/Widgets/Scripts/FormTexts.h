#pragma once

#include "Scripts/EngineAPI/Core/MonoBehaviour.h"

#include <cstdint>
#include <string>

namespace Widgets
{
// The form scene's localized texts, text list and interface animation, each
// logged as "form: frame: what" with frames counted from its start
// (Samples/Widgets/expected-form.txt): at start the language and the text of
// "menu.play", a frame later every localized label; at listFrame three paragraphs go into the "History" text
// list, which is then scrolled to its end; at animationFrame the "Panel" clip plays forward through an
// ActiveAnimation whose finish callback logs the running player; at languageFrame the language becomes
// Deutsch and every localized label is logged; at lastFrame nextScene loads.
class FormTexts : public OrvelEngine::MonoBehaviour
{
    CALVEX_CLASS(FormTexts, OrvelEngine::MonoBehaviour);

public:
    int32_t listFrame;
    int32_t animationFrame;
    int32_t languageFrame;
    int32_t lastFrame;
    calvex::Ref<calvex::String> nextScene;

    void Ctor();
    void Start();
    void Update();
    // The panel animation's finish callback.
    void OnPanelShown();

    static void Log(const std::string& line);

private:
    void FillHistory();
    void PlayPanel();
    void SwitchLanguage();
    void LogLabels(int32_t frame);
    int32_t m_StartFrame;
};
} // namespace Widgets
