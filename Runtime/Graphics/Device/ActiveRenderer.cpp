#include "Runtime/Graphics/Device/ActiveRenderer.h"

#include "Runtime/Graphics/Device/GfxDevice.h"
#include "Runtime/Graphics/Device/GfxDeviceSetup.h"

int32_t GetActiveGfxRenderer()
{
    const GfxDevice* device = PeekGfxDevice();
    return device ? device->GetRenderer() : kGfxRendererNone;
}
