/*
 * Keeps the list of plugin callbacks that command streams may name by address, and turns an
 * address back into a function only if it is on that list.
 */
#include "Runtime/Camera/CommandBuffers/RenderPluginEvents.h"

#include <algorithm>
#include <vector>

namespace
{
std::vector<GfxRenderCallback>& Registered()
{
    // Created on first use, so registering during static initialisation works in any order.
    static std::vector<GfxRenderCallback> s_Registered;
    return s_Registered;
}

// Streams hold 64-bit addresses on every platform, so narrower pointers are widened before
// comparing.
uint64_t AddressOf(GfxRenderCallback callback)
{
    return uint64_t(reinterpret_cast<uintptr_t>(callback));
}
} // namespace

void RegisterRenderPluginEvent(GfxRenderCallback callback)
{
    std::vector<GfxRenderCallback>& registered = Registered();
    if (callback != nullptr && std::find(registered.begin(), registered.end(), callback) == registered.end())
        registered.push_back(callback);
}

void UnregisterRenderPluginEvent(GfxRenderCallback callback)
{
    std::vector<GfxRenderCallback>& registered = Registered();
    registered.erase(std::remove(registered.begin(), registered.end(), callback), registered.end());
}

GfxRenderCallback FindRenderPluginEvent(uint64_t address)
{
    for (GfxRenderCallback callback : Registered())
        if (AddressOf(callback) == address)
            return callback;
    return nullptr;
}
