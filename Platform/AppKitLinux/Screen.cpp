/*
 * Keeps the further screens in one function-local list and builds the full list on demand, with
 * the main screen put in front. Connect and Disconnect change the list before they post, so an
 * observer that calls Screens from its handler gets the new state.
 */
#include "Platform/AppKitLinux/Screen.h"

#include "Platform/AppKitLinux/NotificationCenter.h"

#include <algorithm>

namespace appkit
{
namespace
{
std::vector<Screen*>& ExternalScreens()
{
    static std::vector<Screen*> s_Screens;
    return s_Screens;
}
} // namespace

std::vector<Screen*> Screen::Screens()
{
    // A fresh vector, so a caller can walk it while screens connect or disconnect.
    std::vector<Screen*> screens{&Main()};
    const std::vector<Screen*>& external = ExternalScreens();
    screens.insert(screens.end(), external.begin(), external.end());
    return screens;
}

void Screen::Connect(Screen& screen)
{
    std::vector<Screen*>& external = ExternalScreens();
    if (&screen == &Main() || std::find(external.begin(), external.end(), &screen) != external.end())
        return;
    external.push_back(&screen);
    NotificationCenter::Default().Post(kScreenDidConnectNotification, &screen);
}

void Screen::Disconnect(Screen& screen)
{
    std::vector<Screen*>& external = ExternalScreens();
    const auto it = std::find(external.begin(), external.end(), &screen);
    if (it == external.end())
        return;
    external.erase(it);
    NotificationCenter::Default().Post(kScreenDidDisconnectNotification, &screen);
}
} // namespace appkit
