/*
 * Forwards a collection request, mode unchanged, to one installed function pointer; while that is
 * null, nothing happens.
 */
#include "Runtime/Misc/UnloadUnusedAssets.h"

namespace
{
UnloadUnusedAssetsFunction s_Collector = nullptr;
} // namespace

void UnloadUnusedAssetsImmediate(int32_t collectionMode)
{
    if (s_Collector != nullptr)
        s_Collector(collectionMode);
}

void SetUnloadUnusedAssetsFunction(UnloadUnusedAssetsFunction function)
{
    s_Collector = function;
}
