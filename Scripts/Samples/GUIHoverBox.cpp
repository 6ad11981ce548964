/*
 * Handles two kinds of GUI event in one OnGUI: the first mouse down is logged with its position,
 * and each repaint draws two boxes without content. The logged flag is shared across events, so
 * later touches leave no line.
 */
#include "Scripts/Samples/GUIHoverBox.h"

#include "Scripts/EngineAPI/GUI/Event.h"
#include "Scripts/EngineAPI/GUI/GUI.h"
#include "Scripts/EngineAPI/GUI/GUIContent.h"
#include "Scripts/Samples/SampleLog.h"

#include <cstdio>

void GUIHoverBox::Reflect(calvex::ClassBuilder<GUIHoverBox>& r)
{
    r.Field("style", &GUIHoverBox::style, calvex::FA::Public);
    r.Field("logged", &GUIHoverBox::logged, calvex::FA::Private | calvex::FA::NotSerialized);
    r.Method<&GUIHoverBox::OnGUI>("OnGUI");
}

void GUIHoverBox::OnGUI()
{
    constexpr int32_t kMouseDown = 0, kRepaint = 7, kControlID = 1;
    const calvex::Ref<OrvelEngine::Event> current = OrvelEngine::Event::get_current();
    const int32_t type = current->get_type();
    // Tested before the repaint check below, which returns for a mouse down and would keep it from
    // being logged.
    if (type == kMouseDown && !logged)
    {
        logged = true;
        const OrvelEngine::Vector2 at = current->get_mousePosition();
        char line[96];
        std::snprintf(line, sizeof(line), "touch down: type %d at %d,%d", int(type), int(at.x), int(at.y));
        SampleLog::Log(line);
    }
    if (type != kRepaint)
        return;
    // Drawn by control ID rather than with fixed state flags, so the hover look can follow the
    // pointer.
    style->Draw(OrvelEngine::Rect{240.0f, 160.0f, 60.0f, 40.0f}, OrvelEngine::GUIContent::get_none(),
                kControlID);
    OrvelEngine::GUI::Label(OrvelEngine::Rect{240.0f, 20.0f, 60.0f, 40.0f},
                            OrvelEngine::GUIContent::get_none(),
                            OrvelEngine::GUI::get_skin()->GetStyle(calvex::String::FromUtf8("box")));
}
