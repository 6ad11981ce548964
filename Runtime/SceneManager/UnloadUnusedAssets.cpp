/*
 * Sends an unload request to the installed replacement or, without one, to CollectUnusedAssets,
 * where the mode shrinks to a flag: 0 is false, 1 true.
 */
#include "Runtime/SceneManager/UnloadUnusedAssets.h"

#include "Runtime/SceneManager/GarbageCollector.h"

namespace
{
UnloadUnusedAssetsFunction s_Replacement = nullptr;
} // namespace

void UnloadUnusedAssetsImmediate(int32_t collectionMode)
{
    if (s_Replacement != nullptr)
        s_Replacement(collectionMode);
    else
        CollectUnusedAssets(collectionMode != 0);
}

void SetUnloadUnusedAssetsFunction(UnloadUnusedAssetsFunction function)
{
    s_Replacement = function;
}
