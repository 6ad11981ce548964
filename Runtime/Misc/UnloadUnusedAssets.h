#pragma once

#include <cstdint>

// Collects the assets nothing references and destroys them (collection
// mode: scene loads pass 1). The collector belongs to the scene graph and
// installs itself; until it does, nothing is collected.
void UnloadUnusedAssetsImmediate(int32_t collectionMode);

using UnloadUnusedAssetsFunction = void (*)(int32_t collectionMode);
// Null restores the default.
void SetUnloadUnusedAssetsFunction(UnloadUnusedAssetsFunction function);
