/*
 * Broadcasts focus changes and the quit to game objects through the message system. Focus passes
 * two gates, loaded build settings and a content version check whose answer is cached. Quit runs
 * in a fixed order: scripts get their message first, and the video textures, network managers,
 * cursor and preloading are dealt with afterwards.
 */
#include "Runtime/Player/ApplicationLifecycle.h"

#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/BaseClasses/MessageDescriptor.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Core/Callbacks/InitializeAndCleanup.h"
#include "Runtime/Core/Utilities/VersionString.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Interfaces/IAudio.h"
#include "Runtime/Interfaces/ModuleInterfaces.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Player/ScreenManager.h"
#include "Runtime/Player/Settings/BuildSettings.h"
#include "Runtime/Scene/SceneQueries.h"

namespace
{
// Whether the content is new enough for focus messages: -1 not yet decided.
int s_FocusGate = -1;

// A new engine run decides again.
InitializeAndCleanupRegistration s_FocusGateReset(nullptr, [](void*) { s_FocusGate = -1; });

bool ContentReceivesFocus(const BuildSettings& settings)
{
    // The comparison is strict: content numbered the same as 2.6.1f3 yields 0 and stays without
    // focus messages until cleanup restores -1.
    if (s_FocusGate < 0)
        s_FocusGate = settings.GetContentVersionNumber() > VersionStringToNumber("2.6.1f3") ? 1 : 0;
    return s_FocusGate == 1;
}

void DisconnectNetworking()
{
    ManagerTable& table = GetManagerTable();
    for (int32_t slot : {kNetworkManagerSlot, kMasterServerInterfaceSlot})
    {
        // A slot without a manager is skipped, so neither has to exist.
        if (GameManager* manager = table.GetManagerIfExists(slot))
            manager->OnQuit();
    }
}
} // namespace

void SendApplicationFocus(bool focus)
{
    const BuildSettings* settings = GetBuildSettingsIfExists();
    if (settings == nullptr || !ContentReceivesFocus(*settings))
        return;
    MessageData data;
    data.SetInt(focus ? 1 : 0, kMessageParameterBool);
    SendMessageToAllGameObjects(kApplicationFocus, data);
}

bool SendApplicationQuit(bool /*force*/)
{
    if (!GetManagerTable().HasManager(kPlayerSettingsSlot))
        return true;
    // Raised before the message goes out, so the request is already marked while quit handlers
    // run.
    if (InputManager* input = GetInputManagerPtr())
        input->SetShouldQuit(true);
    SendMessageToAllGameObjects(kApplicationQuit, MessageData());
    if (IAudio* audio = GetIAudio())
        audio->ShutdownVideoTextures();
    DisconnectNetworking();
    if (ScreenManager* screen = GetScreenManagerPtr())
    {
        screen->SetCursorLock(0);
        screen->SetCursorVisible(true);
    }
    PlayerStopPreloading();
    return true;
}
