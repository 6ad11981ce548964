#include "Runtime/Platform/iOS/DisplayList.h"

#include "Platform/AppKitLinux/Screen.h"
#include "Runtime/Platform/iOS/PendingShellEvents.h"

namespace
{
std::vector<const appkit::Screen*>& DisplayList()
{
    static std::vector<const appkit::Screen*> s_Displays;
    return s_Displays;
}
} // namespace

void IPhoneUpdateDisplayList(DisplayAvailableQuery displayAvailable)
{
    SetPendingShellEvent(kShellEventDisplaysUpdated);
    std::vector<const appkit::Screen*>& displays = DisplayList();
    displays.clear();
    for (const appkit::Screen* screen : appkit::Screen::Screens())
        if (displayAvailable != nullptr && displayAvailable(*screen))
            displays.push_back(screen);
}

const std::vector<const appkit::Screen*>& GetEngineDisplayList()
{
    return DisplayList();
}
