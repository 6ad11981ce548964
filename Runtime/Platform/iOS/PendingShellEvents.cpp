#include "Runtime/Platform/iOS/PendingShellEvents.h"

#include "Runtime/BaseClasses/MessageDescriptor.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Player/PlayerSceneCleanup.h"

namespace
{
bool s_Pending[kShellEventCount] = {};

void SendApplicationPause(bool paused)
{
    MessageData data;
    data.SetInt(paused ? 1 : 0, kMessageParameterBool);
    SendMessageToAllGameObjects(kApplicationPause, data);
}
} // namespace

void SetPendingShellEvent(ShellEvent event)
{
    s_Pending[event] = true;
}

void RaisePendingShellEvents()
{
    // The script-method events wait for the script lookups of their classes; their flags stay set.
    if (s_Pending[kShellEventApplicationPaused])
    {
        s_Pending[kShellEventApplicationPaused] = false;
        SendApplicationPause(true);
    }
    if (s_Pending[kShellEventApplicationResumed])
    {
        s_Pending[kShellEventApplicationResumed] = false;
        SendApplicationPause(false);
    }
}
