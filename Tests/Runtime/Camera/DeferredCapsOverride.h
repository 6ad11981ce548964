#pragma once

#include "Runtime/Graphics/DeviceSupport/GraphicsCaps.h"

// Test-only: the devices this build runs on never select deferred shading
// (FinalizeGraphicsCaps clears hasDeferredShading), and passes with the
// light mode "Deferred" are dropped while a shader loads as long as it is
// clear, so no per-camera switch can reach the path. This hook sets the
// capabilities once the device has finalised them (construct after the
// device is made) and before the test loads its first shader. Nothing in
// the engine or the player uses them.
namespace DeferredTesting
{
// Sets the flags for its lifetime and puts the previous values back.
class ScopedDeferredCaps
{
public:
    explicit ScopedDeferredCaps(bool deferred = true, bool lightPrePass = true)
        : m_Deferred(GetGraphicsCaps().hasDeferredShading), m_LightPrePass(GetGraphicsCaps().hasLightPrePass),
          m_DeferredHDR(GetGraphicsCaps().hasDeferredHDR)
    {
        GetGraphicsCaps().hasDeferredShading = deferred;
        GetGraphicsCaps().hasLightPrePass = lightPrePass;
        GetGraphicsCaps().hasDeferredHDR = deferred;
    }
    ~ScopedDeferredCaps()
    {
        GetGraphicsCaps().hasDeferredShading = m_Deferred;
        GetGraphicsCaps().hasLightPrePass = m_LightPrePass;
        GetGraphicsCaps().hasDeferredHDR = m_DeferredHDR;
    }
    ScopedDeferredCaps(const ScopedDeferredCaps&) = delete;
    ScopedDeferredCaps& operator=(const ScopedDeferredCaps&) = delete;

private:
    bool m_Deferred;
    bool m_LightPrePass;
    bool m_DeferredHDR;
};
} // namespace DeferredTesting
