/*
 * Draws a text with part of it selected on every repaint and, on the first one, logs the pixel
 * positions of the selection's two ends. Both steps use the same box, content and style, so the
 * logged points match the drawing.
 */
#include "Scripts/Samples/GUISelectionField.h"

#include "Scripts/EngineAPI/GUI/Event.h"
#include "Scripts/EngineAPI/GUI/GUIContent.h"
#include "Scripts/Samples/SampleLog.h"

#include <cstdio>

void GUISelectionField::Reflect(calvex::ClassBuilder<GUISelectionField>& r)
{
    r.Field("style", &GUISelectionField::style, calvex::FA::Public);
    r.Field("logged", &GUISelectionField::logged, calvex::FA::Private | calvex::FA::NotSerialized);
    r.Method<&GUISelectionField::OnGUI>("OnGUI");
}

void GUISelectionField::OnGUI()
{
    constexpr int32_t kRepaint = 7;
    if (OrvelEngine::Event::get_current()->get_type() != kRepaint)
        return;
    const OrvelEngine::Rect box{20.0f, 100.0f, 200.0f, 30.0f};
    const calvex::Ref<OrvelEngine::GUIContent> text =
        calvex::New<OrvelEngine::GUIContent>(calvex::String::FromUtf8("aceace"));
    // Positions lie between characters: 1 to 4 selects "cea" of "aceace".
    style->DrawWithTextSelection(box, text, 0, 1, 4);
    if (logged)
        return;
    logged = true;
    // Indices 1 and 4 must stay equal to those passed to DrawWithTextSelection, or the log would
    // describe another range.
    const OrvelEngine::Vector2 from = style->GetCursorPixelPosition(box, text, 1);
    const OrvelEngine::Vector2 to = style->GetCursorPixelPosition(box, text, 4);
    char line[128];
    std::snprintf(line, sizeof(line), "selection from %d,%d to %d,%d", int(from.x), int(from.y), int(to.x),
                  int(to.y));
    SampleLog::Log(line);
}
