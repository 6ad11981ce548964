/*
 * Holds the one shared callback record and returns it by reference.
 */
#include "Runtime/Graphics/Device/GfxDeviceCallbacks.h"

static constinit GfxDeviceCallbacks s_GfxDeviceCallbacks;

GfxDeviceCallbacks& GetGfxDeviceCallbacks()
{
    return s_GfxDeviceCallbacks;
}
