/*
 * Asks the current device for its renderer number, or answers kGfxRendererNone when there is none.
 */
#include "Runtime/Graphics/Device/ActiveRenderer.h"

#include "Runtime/Graphics/Device/CurrentGfxDevice.h"
#include "Runtime/Graphics/Device/GfxDevice.h"

int32_t GetActiveGfxRenderer()
{
    const GfxDevice* device = PeekGfxDevice();
    return device ? device->GetRenderer() : kGfxRendererNone;
}
