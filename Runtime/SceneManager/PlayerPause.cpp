#include "Runtime/SceneManager/PlayerPause.h"

#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Interfaces/IAudio.h"
#include "Runtime/Interfaces/ModuleInterfaces.h"

namespace
{
int32_t s_PlayerPause = kPlayerRunning;

// The build settings are loaded with the global settings; before they are,
// the engine is not initialised and nothing may react to a pause.
bool EngineHasBuildSettings()
{
    return GetManagerTable().HasManager(kBuildSettingsSlot);
}
} // namespace

void SetPlayerPause(int32_t state, bool runCallbacks)
{
    if (state == s_PlayerPause || !EngineHasBuildSettings())
        return;
    if (state == kPlayerPaused && s_PlayerPause == kPlayerPausedByApplication)
        return;
    if (IAudio* audio = GetIAudio())
        audio->SetPlayerPause(state != kPlayerRunning);
    if (TimeManager* time = GetTimeManagerPtr())
        time->MarkFirstFrameAfterPause();
    s_PlayerPause = state;
    if (runCallbacks && (state == kPlayerRunning || state == kPlayerPausedByApplication))
        GetCallbackRegistry().playerPauseChanged.Invoke(state == kPlayerPausedByApplication);
}

int32_t GetPlayerPause()
{
    return s_PlayerPause;
}

void StorePlayerPauseState(int32_t state)
{
    s_PlayerPause = state;
}
