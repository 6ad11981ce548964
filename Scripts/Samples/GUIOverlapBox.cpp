/*
 * Draws one box without content on repaint events and keeps no state of its own besides the style.
 */
#include "Scripts/Samples/GUIOverlapBox.h"

#include "Scripts/EngineAPI/GUI/Event.h"
#include "Scripts/EngineAPI/GUI/GUIContent.h"

void GUIOverlapBox::Reflect(calvex::ClassBuilder<GUIOverlapBox>& r)
{
    r.Field("style", &GUIOverlapBox::style, calvex::FA::Public);
    r.Method<&GUIOverlapBox::OnGUI>("OnGUI");
}

void GUIOverlapBox::OnGUI()
{
    constexpr int32_t kRepaint = 7;
    if (OrvelEngine::Event::get_current()->get_type() != kRepaint)
        return;
    // Spans x 100 to 200 and y 40 to 120, so it meets the label's box (20 to 220, 20 to 80) in y
    // 40 to 80.
    style->Draw(OrvelEngine::Rect{100.0f, 40.0f, 100.0f, 80.0f}, OrvelEngine::GUIContent::get_none(), false,
                false, false, false);
}
