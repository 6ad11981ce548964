/*
 * Builds the text anew from score on each OnGUI call, so a changed score shows at the next one.
 */
#include "ScoreLabel.h"

#include "Runtime/Core/Utilities/Format.h"
#include "Scripts/EngineAPI/GUI/GUI.h"

using namespace OrvelEngine;

namespace Guide
{
void ScoreLabel::OnGUI()
{
    // Spans x 10 to 210 and y 10 to 30.
    const Rect where{10.0f, 10.0f, 200.0f, 20.0f};
    const calvex::Ref<calvex::String> text = calvex::String::FromUtf8(Format("Score: %d", score));
    GUI::Label(where, GUIContent::TempText(text), GUI::get_skin()->get_label());
}

void ScoreLabel::Reflect(calvex::ClassBuilder<ScoreLabel>& r)
{
    r.Field("score", &ScoreLabel::score, calvex::FA::Public);
    r.Method<&ScoreLabel::OnGUI>("OnGUI");
}
} // namespace Guide
