#include "Runtime/Player/PlayerLoop.h"

#include "Runtime/Misc/PreloadManager.h"

void PlayerLoop()
{
    GetPreloadManager().UpdatePreloading();
}

void PlayerStopPreloading()
{
    StopPreloadManagerThread();
}
