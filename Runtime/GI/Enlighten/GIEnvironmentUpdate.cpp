#include "Runtime/GI/Enlighten/GIEnvironmentUpdate.h"

#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/GI/Enlighten/EnlightenRuntimeManager.h"
#include "Runtime/GI/Enlighten/GIEnvironment.h"
#include "Runtime/GI/Enlighten/GIGuid.h"
#include "Runtime/GI/Enlighten/GIObjectLookups.h"
#include "Runtime/Graphics/DeviceSupport/ColorSpace.h"
#include "Runtime/Graphics/DeviceSupport/TextureFormat.h"
#include "Runtime/Graphics/Image/ImageRef.h"
#include "Runtime/Lighting/RenderSettings.h"
#include "Runtime/Lightmapping/LightmapSettings.h"
#include "Runtime/Shaders/Material.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace
{
constexpr int32_t kFaceCount = 6;
constexpr int32_t kTexelBytes = 4 * sizeof(float);

float FiniteOrBlack(float value)
{
    return std::isfinite(value) ? value : 0.0f;
}

uint8_t ToByte(float value)
{
    return uint8_t(std::clamp(FiniteOrBlack(value), 0.0f, 1.0f) * 255.0f + 0.5f);
}

void StoreTexel(float* texel, float r, float g, float b)
{
    texel[0] = FiniteOrBlack(r);
    texel[1] = FiniteOrBlack(g);
    texel[2] = FiniteOrBlack(b);
    texel[3] = 1.0f;
}

void FillFlat(int32_t resolution, float* buffer, const ColorRGBAf& color)
{
    const int32_t texels = resolution * resolution * kFaceCount;
    for (int32_t i = 0; i < texels; ++i)
        StoreTexel(buffer + i * 4, color.r, color.g, color.b);
}

// Each face as an 8-bit image of its colour, stored the way a rendered face is.
void FillTrilight(int32_t resolution, float* buffer)
{
    const ColorRGBAf sky = GetScaledAmbientSkyColor();
    const ColorRGBAf equator = GetScaledAmbientEquatorColor();
    const ColorRGBAf ground = GetScaledAmbientGroundColor();
    const ColorRGBAf* faces[kFaceCount] = {&equator, &equator, &sky, &ground, &equator, &equator};
    std::vector<uint8_t> pixels(size_t(resolution) * resolution * 4);
    const ImageRef image(resolution, resolution, resolution * 4, kTexFormatARGB32, pixels.data());
    for (int32_t face = 0; face < kFaceCount; ++face)
    {
        const ColorRGBAf& color = *faces[face];
        const uint8_t argb[4] = {ToByte(color.a), ToByte(color.r), ToByte(color.g), ToByte(color.b)};
        for (size_t i = 0; i < pixels.size(); i += 4)
            std::memcpy(&pixels[i], argb, 4);
        StoreEnvironmentFace(buffer, 1.0f, image, face);
    }
}
} // namespace

Hash128 GetGIEnvironmentHash()
{
    const LightmapSettings* settings = GetLightmapSettingsIfExists();
    if (settings == nullptr || !settings->m_GISettings.m_EnableRealtimeLightmaps ||
        settings->m_GISettings.m_EnvironmentLightingMode != 0)
        return Hash128();
    return ComputeGIEnvironmentHash();
}

void StoreEnvironmentFace(float* buffer, float intensity, const ImageRef& image, int32_t face)
{
    if (buffer == nullptr || image.IsEmpty() ||
        (image.format != kTexFormatARGB32 && image.format != kTexFormatARGBFloat))
        return;
    const int32_t side = image.width;
    const bool linear = GetActiveColorSpace() == kLinearColorSpace;
    for (int32_t y = 0; y < std::min(side, image.height); ++y)
    {
        const uint8_t* row = image.GetRow(y);
        for (int32_t x = 0; x < side; ++x)
        {
            float* texel = buffer + ((int64_t(face) * side * side) + int64_t(y) * side + x) * 4;
            float rgb[3];
            if (image.format == kTexFormatARGB32)
            {
                for (int32_t c = 0; c < 3; ++c)
                    rgb[c] = GammaToLinearSpace(intensity / 255.0f * float(row[x * 4 + 1 + c]));
            }
            else
            {
                float argb[4];
                std::memcpy(argb, row + x * kTexelBytes, kTexelBytes);
                // A linear read-back is scaled in gamma space, as a gamma one is.
                for (int32_t c = 0; c < 3; ++c)
                {
                    const float value = linear ? LinearToGammaSpace(argb[1 + c]) : argb[1 + c];
                    rgb[c] = GammaToLinearSpace(intensity * value);
                }
            }
            StoreTexel(texel, rgb[0], rgb[1], rgb[2]);
        }
    }
}

bool CaptureGIEnvironment(int32_t resolution, float* buffer)
{
    const RenderSettings* settings = GetRenderSettingsIfExists();
    if (buffer == nullptr || resolution <= 0)
        return false;
    const int32_t mode = settings != nullptr ? settings->m_AmbientMode : 3;
    if (mode == 0 &&
        dynamic_cast<Orvel::Material*>(FindObjectByInstanceID(settings->m_SkyboxMaterial)) != nullptr)
        return false;
    if (mode == 1)
        FillTrilight(resolution, buffer);
    else
        FillFlat(resolution, buffer, GetLinearAmbientSkyColor());
    return true;
}

void EnlightenRuntimeManager::UpdateEnvironment()
{
    const Hash128 hash = GetGIEnvironmentHash();
    if (hash == m_LastEnvironmentHash || m_UpdateManager == nullptr)
        return;
    const lkit::GeoGuid environment = GIGuidFromHash(m_EnvironmentGuid);
    if (hash != Hash128())
    {
        const int32_t size = m_EnvironmentResolution * m_EnvironmentResolution * kFaceCount * kTexelBytes;
        if (size != m_EnvironmentBufferSize)
        {
            if (m_EnvironmentBuffer != nullptr)
                ORVEL_FREE(kMemGI, m_EnvironmentBuffer);
            m_EnvironmentBuffer = static_cast<float*>(ORVEL_MALLOC_ALIGNED(kMemGI, size_t(size), 16));
            m_EnvironmentBufferSize = m_EnvironmentBuffer != nullptr ? size : 0;
        }
        if (CaptureGIEnvironment(m_EnvironmentResolution, m_EnvironmentBuffer))
        {
            lkit::UpdateEnvironmentInfo info;
            info.m_Guid = environment;
            info.m_Texels = m_EnvironmentBuffer;
            info.m_Resolution = m_EnvironmentResolution;
            m_UpdateManager->EnqueueUpdateEnvironment(info);
        }
        else
            m_UpdateManager->EnqueueMarkEnvironmentUsersChanged(environment);
    }
    else
        m_UpdateManager->EnqueueMarkEnvironmentUsersChanged(environment);
    m_UpdateManager->EnqueueMarkEverythingChanged();
    m_LastEnvironmentHash = hash;
    ++m_EnvironmentUpdateCount;
}
