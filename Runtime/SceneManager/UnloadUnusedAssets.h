#pragma once

#include <cstdint>

// Collects the assets nothing references and destroys them (collection
// mode: scene loads pass 1, which includes the managed heap). Runs the
// unused-asset collector unless a replacement was installed.
void UnloadUnusedAssetsImmediate(int32_t collectionMode);

using UnloadUnusedAssetsFunction = void (*)(int32_t collectionMode);
// Replaces the collector (tests record collections); null restores it.
void SetUnloadUnusedAssetsFunction(UnloadUnusedAssetsFunction function);
