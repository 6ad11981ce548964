/*
 * Turns clicks and callbacks of the menu into log lines: ClickRelay runs its callback list on a
 * click, and MenuActions offers methods that such a list can call.
 */
#include "MenuActions.h"

#include "EventLog.h"

#include <cstdio>

namespace Widgets
{
void ClickRelay::OnClick()
{
    WidgetKit::EventDelegate::Execute(onClick);
}

void ClickRelay::Reflect(calvex::ClassBuilder<ClickRelay>& r)
{
    r.Field("onClick", &ClickRelay::onClick, calvex::FA::Public);
    r.Method("OnClick", &ClickRelay::OnClick);
}

void MenuActions::OnPlay()
{
    EventLog::Log("menu OnPlay");
}

void MenuActions::OnLevel(float level)
{
    char text[32];
    // "%g" drops trailing zeros, so 1.0 logs as "1" and 0.5 as "0.5".
    std::snprintf(text, sizeof text, "%g", static_cast<double>(level));
    EventLog::Log(std::string("menu OnLevel ") + text);
}

void MenuActions::Reflect(calvex::ClassBuilder<MenuActions>& r)
{
    r.Method("OnPlay", &MenuActions::OnPlay);
    r.Method("OnLevel", &MenuActions::OnLevel);
}
} // namespace Widgets
