#pragma once

#include "Runtime/Math/AABB.h"
#include "Runtime/Math/Rectf.h"
#include "Runtime/Math/Vector4f.h"

#include <cstdint>

class SharedLightData;
struct ShadowedLight;

// One light as one camera sees it, made while the camera culls. The record
// holds a reference on the light's block, so what later jobs read of it stays
// as it was at culling; whoever owns the camera's array releases it.
struct ActiveLight
{
    SharedLightData* light = nullptr;       // counted reference
    ShadowedLight* shadowedLight = nullptr; // owned by the shadow culling
    bool hasShadowsInView = false;
    bool isLitOnScreen = false;
    int32_t lightmapUse = 0; // 0 real-time only, 1 baked and real-time, 2 baked only
    uint32_t cullingMask = 0;
    bool crossesNearPlane = false;
    bool crossesFarPlane = false;
    AABB bounds;
    Rectf screenRect; // viewport fractions
    bool hasCookie = false;
    int32_t renderMode = 0;
    int32_t type = 0;
    int32_t localIndex = -1; // into the camera's local-light list
    Vector4f positionAndRange{0, 0, 0, 0};
    float importance = 0.0f;
    bool isOffScreen = false;
    float fade = 1.0f; // scales the light's vertex colour
};
