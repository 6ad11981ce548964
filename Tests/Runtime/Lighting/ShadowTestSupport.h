/*
 * Overrides four graphics capability flags while a guard object lives, so a test can run with
 * shadows supported or not. The flags live in the one object GetGraphicsCaps returns, so guards
 * must end in reverse order of creation for the first values to come back.
 */
#pragma once

#include "Runtime/Graphics/DeviceSupport/GraphicsCaps.h"

namespace ShadowTesting
{
// The capabilities shadows rest on, set as given for its lifetime; the
// previous values are put back.
class ScopedShadowCaps
{
public:
    explicit ScopedShadowCaps(bool supported = true, bool nativeMaps = false)
        : m_Saved{Caps().hasRenderTextures, Caps().hasDepthTextures, Caps().hasShadowCompare,
                  Caps().hasShadowSamplers}
    {
        Caps().hasRenderTextures = supported;
        Caps().hasDepthTextures = supported;
        Caps().hasShadowCompare = supported;
        Caps().hasShadowSamplers = nativeMaps;
    }
    ~ScopedShadowCaps()
    {
        // The indices follow the order of the constructor's initializer list.
        Caps().hasRenderTextures = m_Saved[0];
        Caps().hasDepthTextures = m_Saved[1];
        Caps().hasShadowCompare = m_Saved[2];
        Caps().hasShadowSamplers = m_Saved[3];
    }
    // A copy would write the saved values back a second time when it ended.
    ScopedShadowCaps(const ScopedShadowCaps&) = delete;
    ScopedShadowCaps& operator=(const ScopedShadowCaps&) = delete;

private:
    static GraphicsCaps& Caps() { return GetGraphicsCaps(); }
    bool m_Saved[4];
};
} // namespace ShadowTesting
