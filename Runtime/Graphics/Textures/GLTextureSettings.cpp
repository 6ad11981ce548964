/*
 * Brings stored sampler settings into range, works out the anisotropy and sends the result to the
 * device. The two limits are shared by the whole process and read at each Apply, so a change
 * reaches a texture only when its settings are next applied.
 */
#include "Runtime/Graphics/Textures/GLTextureSettings.h"

#include "Runtime/Core/Logging/LogString.h"
#include "Runtime/Graphics/Device/CurrentGfxDevice.h"
#include "Runtime/Graphics/Device/GfxDevice.h"

namespace
{
int32_t s_MinAniso = 1;
int32_t s_MaxAniso = 16;

int32_t Clamp(int32_t value, int32_t low, int32_t high)
{
    return value < low ? low : (value > high ? high : value);
}
} // namespace

void GLTextureSettings::CheckConsistency()
{
    // Out-of-range values move to the nearest valid one: a filter mode of 7 becomes 2.
    m_FilterMode = Clamp(m_FilterMode, 0, 2);
    m_WrapMode = Clamp(m_WrapMode, 0, 1);
}

int32_t GLTextureSettings::GetEffectiveAniso() const
{
    // Tested before the limits, so a raised minimum cannot switch anisotropy back on. With limits
    // 4 and 16, a level of 0 gives 1, 2 gives 4 and 32 gives 16.
    if (m_FilterMode == 0 || m_Aniso == 0)
        return 1;
    return m_Aniso < s_MinAniso ? s_MinAniso : (m_Aniso > s_MaxAniso ? s_MaxAniso : m_Aniso);
}

void GLTextureSettings::Apply(TextureID texture, int32_t dimension, bool hasMipMap, int32_t colorSpace,
                              int32_t samplerExtra) const
{
    if (GfxDevice* device = PeekGfxDevice())
        device->SetTextureParams(texture, dimension, m_FilterMode, m_WrapMode, GetEffectiveAniso(), m_MipBias,
                                 hasMipMap, colorSpace, samplerExtra);
}

void SetGlobalAnisoLimits(int32_t minimum, int32_t maximum)
{
    s_MinAniso = minimum;
    s_MaxAniso = maximum;
    if (minimum <= 0)
        ORVEL_LOG_ERROR("gUserMinAniso < 1");
    if (maximum > 16)
        ORVEL_LOG_ERROR("gUserMaxAniso > 16");
}

void GetGlobalAnisoLimits(int32_t& minimum, int32_t& maximum)
{
    minimum = s_MinAniso;
    maximum = s_MaxAniso;
}
