/*
 * Blocks on the update manager's pending solve, after checking that both managers exist.
 */
#include "Runtime/GI/Enlighten/GIUpdateWait.h"

#include "Runtime/GI/Enlighten/EnlightenRuntimeManager.h"

void WaitForPendingGIUpdate()
{
    EnlightenRuntimeManager* manager = GetRuntimeManager();
    if (manager != nullptr && manager->GetUpdateManager() != nullptr)
        manager->GetUpdateManager()->WaitForPendingUpdate();
}
