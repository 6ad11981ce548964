#pragma once

#include "Runtime/Camera/Culling/CameraCullingOutput.h"
#include "Runtime/Lighting/ActiveLights.h"
#include "Runtime/Lighting/SharedLightData.h"
#include "Runtime/Math/Matrix4x4f.h"

// A visible per-pixel point light of range 30 at the position, lit over the
// middle of the screen, appended to the culling output's active lights
// (which take its creation reference).
inline void AddBenchPointLight(CameraCullingOutput& output, const Vector3f& position)
{
    constexpr float kRange = 30.0f;
    SharedLightData* light = SharedLightData::Create(kMemVertexData);
    light->Reset();
    light->m_Type = kLightPoint;
    light->m_Range = kRange;
    light->m_Intensity = 1.0f;
    light->localToWorld.SetTranslate(position);
    InvertMatrix4x4Full(light->localToWorld, light->worldToLocal);
    light->Precalc();
    ActiveLight& record = output.activeLights.EmplaceBack();
    record.light = light;
    record.type = kLightPoint;
    record.cullingMask = 0xFFFFFFFFu;
    record.isLitOnScreen = true;
    record.screenRect = Rectf(0.25f, 0.25f, 0.5f, 0.5f);
    record.positionAndRange = Vector4f{position.x, position.y, position.z, kRange};
}
