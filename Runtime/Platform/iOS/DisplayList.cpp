/*
 * Filters the connected screens through the shell's answer into one shared list and passes it to
 * scripts as an array of screen addresses. An update marks the event pending, refills the list and
 * then calls the script method, while the queries read whatever the last update kept. The screen
 * pointers are borrowed: no code here deletes a screen.
 */
#include "Runtime/Platform/iOS/DisplayList.h"

#include "Platform/AppKitLinux/Screen.h"
#include "Platform/Calvex/Array.h"
#include "Runtime/Mono/EngineScriptingClasses.h"
#include "Runtime/Mono/ScriptingInvocation.h"
#include "Runtime/Platform/iOS/PendingShellEvents.h"
#include "Runtime/Platform/iOS/ShellCallbacks.h"

namespace
{
std::vector<const appkit::Screen*>& DisplayList()
{
    // Built on first use, so a caller that runs during static initialisation still gets a valid
    // list.
    static std::vector<const appkit::Screen*> s_Displays;
    return s_Displays;
}

void RecreateScriptDisplayList()
{
    const ScriptingMethodPtr method = GetEngineScriptingClasses().display_RecreateDisplayList;
    // The list is already rebuilt by now, so returning here skips just the script call.
    if (method.method == nullptr)
        return;
    const std::vector<intptr_t> handles = GetEngineDisplayHandles();
    calvex::Ref<calvex::Array<intptr_t>> array = calvex::Array<intptr_t>::New(int64_t(handles.size()));
    for (size_t i = 0; i < handles.size(); ++i)
        (*array)[uint32_t(i)] = handles[i];
    ScriptingInvocation invocation(method);
    invocation.arguments.AddArray(array.Get());
    invocation.AdjustArgumentCount();
    invocation.InvokeLogged();
}
} // namespace

void IPhoneUpdateDisplayList(DisplayAvailableQuery displayAvailable)
{
    SetPendingShellEvent(kShellEventDisplaysUpdated);
    std::vector<const appkit::Screen*>& displays = DisplayList();
    displays.clear();
    // A null query keeps no screen, which leaves the list empty.
    for (const appkit::Screen* screen : appkit::Screen::Screens())
        if (displayAvailable != nullptr && displayAvailable(*screen))
            displays.push_back(screen);
    // With no display kept scripts keep the list they have.
    if (!displays.empty())
        RecreateScriptDisplayList();
}

const std::vector<const appkit::Screen*>& GetEngineDisplayList()
{
    // This is the live list, not a copy: the next update changes it under the caller and makes
    // iterators into it stale.
    return DisplayList();
}

std::vector<intptr_t> GetEngineDisplayHandles()
{
    std::vector<intptr_t> handles;
    for (const appkit::Screen* screen : DisplayList())
        handles.push_back(reinterpret_cast<intptr_t>(screen));
    return handles;
}

void GetDisplaySurfaceSize(intptr_t handle, int32_t* width, int32_t* height)
{
    *width = 0;
    *height = 0;
    const std::vector<const appkit::Screen*>& displays = DisplayList();
    // With screens A and B listed, handle 0 matches A alone. An empty list makes no pass, so
    // front() is not reached and the size stays 0 x 0.
    for (const appkit::Screen* screen : displays)
        if (reinterpret_cast<intptr_t>(screen) == handle || (handle == 0 && screen == displays.front()))
        {
            ShellGetDisplaySurfaceSize(*screen, width, height);
            return;
        }
}
