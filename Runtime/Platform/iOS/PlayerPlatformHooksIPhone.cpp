/*
 * Connects the iOS implementations to the player: a table of platform hooks, the keyboard hide
 * used on scene load, and the Game Center script invoker.
 */
#include "Runtime/Platform/iOS/PlayerPlatformHooksIPhone.h"

#include "Runtime/Platform/iOS/GameCenterScriptInvoker.h"
#include "Runtime/Platform/iOS/HardwareReport.h"
#include "Runtime/Platform/iOS/NativeTouchScreenKeyboard.h"
#include "Runtime/Platform/iOS/PendingShellEvents.h"
#include "Runtime/Platform/iOS/ScreenManagerIPhone.h"
#include "Runtime/Platform/iOS/TouchTracker.h"
#include "Runtime/Player/PlayerPlatformHooks.h"
#include "Runtime/SceneManager/LoadSceneOperation.h"

namespace
{
// Filled by position, so the order must match the members of PlayerPlatformHooks.
constexpr PlayerPlatformHooks kHooks{&MakeScreenManagerIPhone, &RaisePendingShellEvents, &ShutdownTouchInput,
                                     &SendHardwareReport, &ReleaseHardwareReport};
} // namespace

void InstallPlayerPlatformHooksIPhone()
{
    // The address stays valid because kHooks has static storage.
    SetPlayerPlatformHooks(&kHooks);
    SetSceneLoadKeyboardHide(&HideKeyboardForSceneLoad);
    InstallGameCenterScriptInvoker();
}
