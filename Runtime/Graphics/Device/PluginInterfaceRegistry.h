#pragma once

#include <compare>
#include <cstdint>

// The registry through which native plug-ins linked into the application
// reach engine services: C-style interfaces named by 128-bit identifiers.
// Main thread.

struct InterfaceGUID
{
    uint64_t high = 0;
    uint64_t low = 0;

    friend constexpr auto operator<=>(const InterfaceGUID&, const InterfaceGUID&) = default;
};

// What plug-ins are handed: two plain functions over the process-wide map.
struct InterfaceRegistry
{
    void* (*GetInterface)(InterfaceGUID guid);
    void (*RegisterInterface)(InterfaceGUID guid, void* ptr);
};

// Device events a plug-in may be told of.
using DeviceEventCallback = void (*)(int32_t eventType);

// The graphics interface: the renderer and the device-event list.
struct GraphicsInterface
{
    int32_t (*GetRenderer)();
    // At most 64; a further one is reported and dropped.
    void (*RegisterDeviceEventCallback)(DeviceEventCallback callback);
    // Removes the first equal entry; nothing when it was never registered.
    void (*UnregisterDeviceEventCallback)(DeviceEventCallback callback);
};

constexpr InterfaceGUID kGraphicsInterfaceGUID = {0x7CBA0A9CA4DDB544ull, 0x8C5AD4926EB17B11ull};

InterfaceRegistry* GetInterfaceRegistry();
// The registered pointer, or null for an identifier never registered.
void* GetInterface(InterfaceGUID guid);
// An identifier already registered keeps its first pointer.
void RegisterInterface(InterfaceGUID guid, void* ptr);
// Fills the graphics interface and registers it; run by module initialisation.
void RegisterGraphicsInterface();
// Empties the map (engine shutdown); the graphics interface registers again later.
void CleanupInterfaceRegistry();
