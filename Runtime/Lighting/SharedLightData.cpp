/*
 * Holds a light's settings together with the values derived from them, in a reference-counted
 * block. Settings come from Reset or a read, CheckConsistency brings them into range, SetTransform
 * stores the matrices, and Precalc then derives the colour, spot constants and vertex record.
 * Nothing recomputes on its own, so derived values stay stale after a change until Precalc runs
 * again.
 */
#include "Runtime/Lighting/SharedLightData.h"

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Core/Logging/LogString.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Graphics/DeviceSupport/ColorSpace.h"
#include "Runtime/Graphics/Textures/Texture.h"
#include "Runtime/Scene/Transform.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace
{
constexpr int32_t kCubemapClassID = 89;

ShadowSettings DefaultShadowSettings()
{
    return ShadowSettings{};
}

// Exactly one bit set, and it is one of 1, 2, 4.
bool IsValidLightmapping(int32_t value)
{
    // 4 passes, since 4 & 3 is 0; 6 fails, since 6 & 5 is 4; 0 and 8 fail the mask test. That test
    // also runs first, so the subtraction is not reached for the smallest negative integer.
    return (value & 7) != 0 && (value & (value - 1)) == 0;
}
} // namespace

SharedLightData::SharedLightData()
{
    m_Shadows = DefaultShadowSettings();
}

// The thread-shared base is default-constructed rather than copied, so the new block starts with
// its own reference count instead of inheriting the source's.
SharedLightData::SharedLightData(const SharedLightData& other) : ThreadSharedObject(), LightDataFields(other)
{
}

SharedLightData* SharedLightData::Create(int32_t label)
{
    void* memory = AllocateWithLabel(sizeof(SharedLightData), label, 16, "", __LINE__);
    // The object is built in place in labelled memory, and its destructor is protected, so owners
    // end their use through Release and not with delete.
    return new (memory) SharedLightData();
}

SharedLightData* SharedLightData::CreateCopy(const SharedLightData& other, int32_t label)
{
    void* memory = AllocateWithLabel(sizeof(SharedLightData), label, 16, "", __LINE__);
    return new (memory) SharedLightData(other);
}

void SharedLightData::Release()
{
    ReleaseWithLabel(kMemVertexData);
}

void SharedLightData::Reset()
{
    m_Shadows = DefaultShadowSettings();
    m_RenderMode = 0;
    m_Type = kLightPoint;
    m_Intensity = 1.0f;
    m_Range = 10.0f;
    m_SpotAngle = 30.0f;
    m_CookieSize = 10.0f;
    // These are the cotangent and the inverse cosine of 15 degrees, half the 30-degree spot angle
    // above. Change them together with that angle, or they disagree until Precalc runs. The vertex
    // record is not reset here and also waits for Precalc.
    spotCotangent = 3.7320508f;
    spotInverseCosine = 1.0352762f;
    m_Color = ColorRGBAf(1, 1, 1, 1);
    m_Lightmapping = 4;
    hasCookie = false;
    m_DrawHalo = false;
    m_CullingMask = 0xFFFFFFFFu;
    finalColor = ColorRGBAf(1, 1, 1, 1);
}

void SharedLightData::CheckConsistency()
{
    // A cookie ID that resolves to no texture skips these checks and is kept.
    if (Texture* cookie = static_cast<Texture*>(DereferenceInstanceIDOfClass(m_Cookie, Texture::kClassID)))
    {
        const bool isCube = cookie->GetClassID() == kCubemapClassID;
        // Point lights need a cubemap and every other type needs a texture that is not one. The
        // two booleans differ exactly when the pairing is wrong, for example a spot light with a
        // cubemap.
        if ((m_Type == kLightPoint) != isCube)
            m_Cookie = 0;
        else if (m_Type == kLightSpot && cookie->GetDataWidth() != cookie->GetDataHeight())
        {
            LogString("Spotlight cookies must be square (width and height must be equal)", 0, "", __LINE__,
                      kLogModeError, ownerInstanceID, 0, nullptr);
            m_Cookie = 0;
        }
    }
    m_Type = std::clamp(m_Type, 0, 3);
    if (!IsValidLightmapping(m_Lightmapping))
        m_Lightmapping = 4;
    m_Range = std::max(m_Range, 0.0f);
    // The limits keep the half angle between 0.5 and 89.5 degrees, so neither the sine nor the
    // cosine that Precalc divides by reaches zero.
    m_SpotAngle = std::max(std::min(m_SpotAngle, 179.0f), 1.0f);
    m_CookieSize = std::max(m_CookieSize, 0.0f);
    m_Shadows.m_Bias = std::clamp(m_Shadows.m_Bias, 0.0f, 10.0f);
    m_Shadows.m_NormalBias = std::clamp(m_Shadows.m_NormalBias, 0.0f, 3.0f);
    m_Shadows.m_NearPlane = std::clamp(m_Shadows.m_NearPlane, 0.1f, 10.0f);
}

void SharedLightData::SetTransform(const Transform& transform)
{
    // Call this before Precalc or UpdateVertexLightRecord: the vertex record takes its position
    // and direction from localToWorld and does not follow a later move by itself.
    localToWorld = transform.GetLocalToWorldMatrixNoScale();
    worldToLocal = transform.GetWorldToLocalMatrixNoScale();
}

void SharedLightData::Precalc()
{
    hasCookie = DereferenceInstanceID(m_Cookie) != nullptr;
    // Intensity is multiplied in before the conversion, because the curve is not linear and the
    // other order gives another colour. Alpha is scaled but not converted. This colour is
    // converted whatever the active colour space, unlike the one in the vertex record.
    finalColor =
        ColorRGBAf(GammaToLinearSpace(m_Color.r * m_Intensity), GammaToLinearSpace(m_Color.g * m_Intensity),
                   GammaToLinearSpace(m_Color.b * m_Intensity), m_Color.a * m_Intensity);
    // Halves the full cone angle and converts it to radians: 30 degrees becomes about 0.2618,
    // whose cotangent is about 3.732.
    const float halfAngle = m_SpotAngle * 0.5f / 360.0f * 2.0f * 3.1415927f;
    spotCotangent = std::cos(halfAngle) / std::sin(halfAngle);
    spotInverseCosine = 1.0f / std::cos(halfAngle);
    UpdateVertexLightRecord();
}

void SharedLightData::UpdateVertexLightRecord()
{
    VertexLightRecord& record = vertexLight;
    record.type = m_Type;
    const Vector3f position = GetWorldPosition();
    const Vector3f forward = GetWorldForward();
    // A range of 10 gives 25 / 100 = 0.25.
    const float attenuation = 25.0f / (m_Range * m_Range);
    switch (m_Type)
    {
    case kLightSpot:
        record.position = {position.x, position.y, position.z, 1.0f};
        record.spotDirection = {forward.x, forward.y, forward.z, 0.0f};
        record.spotAngle = m_SpotAngle;
        record.attenuation = attenuation;
        break;
    case kLightDirectional:
        // A directional light stores its forward axis here with w 0, marking a direction; spot and
        // point lights store a position with w 1.
        record.position = {forward.x, forward.y, forward.z, 0.0f};
        record.spotDirection = {1.0f, 0.0f, 0.0f, 0.0f};
        record.spotAngle = -1.0f;
        record.attenuation = 0.0f;
        break;
    case kLightPoint:
        record.position = {position.x, position.y, position.z, 1.0f};
        record.spotDirection = {1.0f, 0.0f, 0.0f, 0.0f};
        record.spotAngle = -1.0f;
        record.attenuation = attenuation;
        break;
    case kLightArea:
        // Position, direction, angle and attenuation keep their earlier values for an area light;
        // type, colour and range are still written.
        break;
    default:
        LogString("Unsupported light type", 0, "", __LINE__, kLogModeError, ownerInstanceID, 0, nullptr);
        break;
    }
    // The record's colour follows the active colour space, so it must be rebuilt when that setting
    // changes.
    const bool linear = GetActiveColorSpace() == kLinearColorSpace;
    auto channel = [&](float value)
    { return linear ? GammaToLinearSpace(value * m_Intensity) : value * m_Intensity; };
    record.color =
        ColorRGBAf(channel(m_Color.r), channel(m_Color.g), channel(m_Color.b), m_Color.a * m_Intensity);
    record.range = m_Range;
}
