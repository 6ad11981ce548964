#pragma once

#include "Runtime/Camera/CommandBuffers/RenderingCommandBuffer.h"
#include "Runtime/Core/Pools/ThreadSharedObject.h"
#include "Runtime/Math/ColorRGBAf.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Math/Vector4f.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class Transform;

// The four per-event lists of a light's command buffers. A copy copies every
// buffer, so two blocks never share one.
struct LightCommandBufferLists : CommandBufferLists
{
    LightCommandBufferLists() : CommandBufferLists(kLightEventCount) {}
    LightCommandBufferLists(const LightCommandBufferLists& other) : CommandBufferLists(kLightEventCount)
    {
        DeepCopyFrom(other);
    }
    LightCommandBufferLists& operator=(const LightCommandBufferLists&) = delete;
};

struct ShadowSettings
{
    int32_t m_Type = 0;
    int32_t m_Resolution = -1;
    float m_Strength = 1.0f;
    float m_Bias = 0.05f;
    float m_NormalBias = 0.4f;
    float m_NearPlane = 0.2f;

    static const char* GetTypeString() { return "ShadowSettings"; }
    template <typename TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Type, "m_Type", 0x800);
        transfer.Transfer(m_Resolution, "m_Resolution");
        transfer.Transfer(m_Strength, "m_Strength");
        transfer.Transfer(m_Bias, "m_Bias");
        transfer.Transfer(m_NormalBias, "m_NormalBias");
        transfer.Transfer(m_NearPlane, "m_NearPlane");
    }
};

// Per-light values for vertex and per-object lighting.
struct VertexLightRecord
{
    Vector4f position{0, 0, 0, 1};
    Vector4f spotDirection{0, 0, 1, 1};
    ColorRGBAf color{0, 0, 0, 1};
    float range = 0.0f;
    float attenuation = 0.0f; // 25 / range^2; 0 for directional lights
    float spotAngle = 0.0f;   // degrees; -1 for directional and point lights
    int32_t type = 1;
};

enum LightType : int32_t
{
    kLightSpot = 0,
    kLightDirectional = 1,
    kLightPoint = 2,
    kLightArea = 3, // never lit by the real-time paths
};

// Every setting of a light but its bounce intensity, plus the values derived
// from them. Plain data, copied whole when a light unshares its block.
struct LightDataFields
{
    int32_t ownerInstanceID = 0;
    ColorRGBAf m_Color;
    uint32_t m_CullingMask = 0;
    int32_t m_Type = 0;
    float m_Intensity = 0.0f;
    float m_Range = 0.0f;
    float m_SpotAngle = 0.0f;
    float m_CookieSize = 0.0f;
    float spotCotangent = 0.0f;
    float spotInverseCosine = 0.0f;
    int32_t m_RenderMode = 0;
    int32_t m_Lightmapping = 0;
    bool hasCookie = false;
    bool m_DrawHalo = false;
    bool m_ActuallyLightmapped = false;
    int32_t m_Flare = 0;  // instance ID of a lens flare
    int32_t m_Cookie = 0; // instance ID of a texture
    ShadowSettings m_Shadows;
    VertexLightRecord vertexLight;
    ColorRGBAf finalColor;
    LightCommandBufferLists commandBuffers;
    Matrix4x4f localToWorld;
    Matrix4x4f worldToLocal;
};

// A light's thread-shared block. The light writes it on the main thread
// only while it holds the only reference; jobs that keep it take a
// reference, so the block they read never changes under them. The last
// release (label kMemVertexData) destroys it.
class SharedLightData : public ThreadSharedObject, public LightDataFields
{
public:
    // Reference count 1, matrices identity, settings unset: Reset or a read fills them.
    SharedLightData();
    // A private copy with count 1 (command buffers copied too).
    SharedLightData(const SharedLightData& other);

    // The settings of a new light; cookie, flare and the baked flag stay.
    void Reset();
    // Drops cookies of the wrong kind and clamps every value to its range.
    void CheckConsistency();
    void SetTransform(const Transform& transform);
    // Derived values: cookie flag, linear final colour, spot constants, vertex record.
    void Precalc();
    void UpdateVertexLightRecord();
    void ClearCommandBuffers() { commandBuffers.Clear(); }

    Vector3f GetWorldPosition() const { return localToWorld.GetPosition(); }
    Vector3f GetWorldForward() const { return localToWorld.GetAxisZ(); }

    // Allocates a block under the label (alignment 16).
    static SharedLightData* Create(int32_t label);
    static SharedLightData* CreateCopy(const SharedLightData& other, int32_t label);
    void Release();

protected:
    ~SharedLightData() override = default;
};
