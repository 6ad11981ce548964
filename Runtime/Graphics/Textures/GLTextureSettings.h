#pragma once

#include "Runtime/Graphics/Device/TextureID.h"

#include <cstdint>

// A texture's sampler settings as stored with it ("GLTextureSettings": four
// 32-bit fields) and how they reach the device. The anisotropy sent is
// bounded by the process-wide limits the anisotropic-filtering mode sets.
struct GLTextureSettings
{
    int32_t m_FilterMode = 1; // 0 point, 1 bilinear, 2 trilinear
    int32_t m_Aniso = 1;      // 0 switches anisotropic filtering off
    float m_MipBias = 0.0f;
    int32_t m_WrapMode = 0; // 0 repeat, 1 clamp

    void Reset() { *this = GLTextureSettings(); }
    // Filter into 0..2, wrap into 0..1.
    void CheckConsistency();
    // 1 when filtering or anisotropy is off, else the level within the global limits.
    int32_t GetEffectiveAniso() const;
    // Sends the settings to the current device (nothing without one).
    void Apply(TextureID texture, int32_t dimension, bool hasMipMap, int32_t colorSpace,
               int32_t samplerExtra) const;

    static const char* GetTypeString() { return "GLTextureSettings"; }
    template <typename TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_FilterMode, "m_FilterMode");
        transfer.Transfer(m_Aniso, "m_Aniso");
        transfer.Transfer(m_MipBias, "m_MipBias");
        transfer.Transfer(m_WrapMode, "m_WrapMode");
    }
};

// The limits every texture's anisotropy is clamped into; (1, 16) at start.
// A minimum below 1 or a maximum above 16 is logged and kept.
void SetGlobalAnisoLimits(int32_t minimum, int32_t maximum);
void GetGlobalAnisoLimits(int32_t& minimum, int32_t& maximum);
