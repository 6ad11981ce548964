/*
 * Keeps one process-wide map from identifiers to interface pointers, reached through the free
 * functions or through the two function pointers handed to plug-ins. Module initialisation fills
 * the graphics interface and puts it in the map beside whatever else was registered, and cleanup
 * empties the map. The map holds bare pointers and frees none of them, so whoever registers an
 * interface must keep it alive.
 */
#include "Runtime/Graphics/Device/PluginInterfaceRegistry.h"

#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Core/Callbacks/InitializeAndCleanup.h"
#include "Runtime/Graphics/Device/ActiveRenderer.h"

#include <map>

namespace
{
// Made on first use, so a registration from any static constructor finds it.
std::map<InterfaceGUID, void*>& Interfaces()
{
    static std::map<InterfaceGUID, void*> s_Interfaces;
    return s_Interfaces;
}

InterfaceRegistry s_Registry = {&GetInterface, &RegisterInterface};

GraphicsInterface s_GraphicsInterface = {};

// The map is emptied last; the graphics interface joins with the ordinary modules.
const InitializeAndCleanupRegistration s_MapRegistration(
    nullptr, [](void*) { CleanupInterfaceRegistry(); }, -1);
const InitializeAndCleanupRegistration s_GraphicsRegistration([](void*) { RegisterGraphicsInterface(); },
                                                              nullptr, 0);
} // namespace

InterfaceRegistry* GetInterfaceRegistry()
{
    return &s_Registry;
}

void* GetInterface(InterfaceGUID guid)
{
    const auto it = Interfaces().find(guid);
    return it == Interfaces().end() ? nullptr : it->second;
}

void RegisterInterface(InterfaceGUID guid, void* ptr)
{
    // emplace leaves an existing entry alone, so a second pointer for the same identifier is
    // dropped without a report.
    Interfaces().emplace(guid, ptr);
}

void RegisterGraphicsInterface()
{
    s_GraphicsInterface.GetRenderer = &GetActiveGfxRenderer;
    s_GraphicsInterface.RegisterDeviceEventCallback = [](DeviceEventCallback callback)
    { GetCallbackRegistry().gfxDeviceEvent.Register(callback); };
    s_GraphicsInterface.UnregisterDeviceEventCallback = [](DeviceEventCallback callback)
    { GetCallbackRegistry().gfxDeviceEvent.Unregister(callback); };
    RegisterInterface(kGraphicsInterfaceGUID, &s_GraphicsInterface);
}

void CleanupInterfaceRegistry()
{
    Interfaces().clear();
}
