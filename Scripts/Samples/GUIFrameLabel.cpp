#include "Scripts/Samples/GUIFrameLabel.h"

#include "Scripts/EngineAPI/Event.h"
#include "Scripts/EngineAPI/GUI.h"
#include "Scripts/EngineAPI/GUIContent.h"

void GUIFrameLabel::Reflect(calvex::ClassBuilder<GUIFrameLabel>& r)
{
    r.Field("style", &GUIFrameLabel::style, calvex::FA::Public);
    r.Field("clipped", &GUIFrameLabel::clipped, calvex::FA::Public);
    r.Method<&GUIFrameLabel::OnGUI>("OnGUI");
}

void GUIFrameLabel::OnGUI()
{
    constexpr int32_t kRepaint = 7;
    if (OrvelEngine::Event::get_current()->get_type() != kRepaint)
        return;
    OrvelEngine::GUI::Label(OrvelEngine::Rect{20.0f, 20.0f, 200.0f, 60.0f},
                            OrvelEngine::GUIContent::TempText(calvex::String::FromUtf8("Orvel")), style);
    OrvelEngine::GUI::Label(OrvelEngine::Rect{20.0f, 150.0f, 40.0f, 20.0f},
                            OrvelEngine::GUIContent::TempText(calvex::String::FromUtf8("Orvel Orvel Orvel")),
                            clipped);
}
