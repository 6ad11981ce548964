/*
 * Draws two labels on every repaint event and, once per instance, measures and logs the first
 * glyph of the first label. OnGUI returns early for other events, and the logged flag ends the
 * measuring after the first repaint. Drawing and measuring use the same box, style and string, so
 * the log describes what was drawn.
 */
#include "Scripts/Samples/GUIFrameLabel.h"

#include "Scripts/EngineAPI/GUI/Event.h"
#include "Scripts/EngineAPI/GUI/GUI.h"
#include "Scripts/EngineAPI/GUI/GUIContent.h"
#include "Scripts/Samples/SampleLog.h"

#include <cstdio>

void GUIFrameLabel::Reflect(calvex::ClassBuilder<GUIFrameLabel>& r)
{
    r.Field("style", &GUIFrameLabel::style, calvex::FA::Public);
    r.Field("clipped", &GUIFrameLabel::clipped, calvex::FA::Public);
    // Not serialized, since it only records what this run has already logged.
    r.Field("logged", &GUIFrameLabel::logged, calvex::FA::Private | calvex::FA::NotSerialized);
    r.Method<&GUIFrameLabel::OnGUI>("OnGUI");
}

void GUIFrameLabel::OnGUI()
{
    constexpr int32_t kRepaint = 7;
    if (OrvelEngine::Event::get_current()->get_type() != kRepaint)
        return;
    const OrvelEngine::Rect box{20.0f, 20.0f, 200.0f, 60.0f};
    OrvelEngine::GUI::Label(box, OrvelEngine::GUIContent::TempText(calvex::String::FromUtf8("Orvel")), style);
    OrvelEngine::GUI::Label(OrvelEngine::Rect{20.0f, 150.0f, 40.0f, 20.0f},
                            OrvelEngine::GUIContent::TempText(calvex::String::FromUtf8("Orvel Orvel Orvel")),
                            clipped);
    if (logged)
        return;
    logged = true;
    const calvex::Ref<OrvelEngine::GUIContent> text =
        calvex::New<OrvelEngine::GUIContent>(calvex::String::FromUtf8("Orvel"));
    // Cursor positions 0 and 1 lie before and after the first character, so their x values bound
    // it. Top and bottom come from the box: 20 and 20 + 60 = 80.
    const OrvelEngine::Vector2 start = style->GetCursorPixelPosition(box, text, 0);
    const OrvelEngine::Vector2 next = style->GetCursorPixelPosition(box, text, 1);
    char line[128];
    std::snprintf(line, sizeof(line), "label first glyph: left %d top %d right %d bottom %d", int(start.x),
                  int(box.y), int(next.x), int(box.y + box.height));
    SampleLog::Log(line);
}
