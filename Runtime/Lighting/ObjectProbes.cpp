/*
 * Picks the light-probe coefficients and the reflection-probe record that one object is drawn
 * with, falling back to the defaults passed in where the renderer or the scene offers nothing
 * better. The light path runs from ComputeObjectSH through GetObjectProbe to
 * GetRendererLightProbe, whose false return selects the ambient probe. The reflection path leaves
 * the blending to the ReflectionProbes manager and only decides whether to ask it. An interpolated
 * light-probe lookup also writes to the renderer, so it is not a pure query.
 */
#include "Runtime/Lighting/ObjectProbes.h"

#include "Runtime/BaseClasses/Object.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Camera/Culling/BaseRenderer.h"
#include "Runtime/Camera/Culling/CameraCullingOutput.h"
#include "Runtime/Camera/Culling/RendererDrawState.h"
#include "Runtime/Graphics/DeviceSupport/ColorSpace.h"
#include "Runtime/Graphics/DeviceSupport/HDRDecodeValues.h"
#include "Runtime/Graphics/Textures/Texture.h"
#include "Runtime/Lighting/ForwardLights.h"
#include "Runtime/Lighting/LightProbes.h"
#include "Runtime/Lighting/ReflectionProbes.h"
#include "Runtime/Lighting/RenderSettings.h"
#include "Runtime/Lightmapping/LightmapSettings.h"
#include "Runtime/Math/AABB.h"
#include "Runtime/Math/SphericalHarmonicsL2.h"
#include "Runtime/Scene/Transform.h"

#include <algorithm>
#include <iterator>

bool GetRendererLightProbe(BaseRenderer& renderer, const Vector3f& position, SphericalHarmonicsL2& out)
{
    const uint32_t usage = renderer.GetLightProbeUsage();
    const LightProbes* probes = usage == 1 || usage == 2 ? GetLightProbes() : nullptr;
    if (probes == nullptr)
        return false;
    const LightmapSettings* settings = GetLightmapSettingsIfExists();
    const float scale = settings != nullptr ? settings->m_GISettings.m_IndirectOutputScale : 1.0f;
    if (usage == 2)
        return probes->GetProbeCoefficients(renderer.GetLightProbeIndex(), out, scale);
    const auto* anchor = static_cast<const Transform*>(
        DereferenceInstanceIDOfClass(renderer.GetProbeAnchor().GetInstanceID(), Transform::kClassID));
    // For usage 1 the stored index is a search hint, not the chosen probe. GetInterpolatedProbe
    // takes it in and may change it, and storing it back gives the next lookup its starting point.
    int32_t hint = renderer.GetLightProbeIndex();
    float weights[4];
    float t = 0.0f;
    probes->GetInterpolatedProbe(anchor != nullptr ? anchor->GetPosition() : position, hint, weights, t, out,
                                 scale);
    renderer.SetLightProbeIndex(hint);
    return true;
}

void GetObjectProbe(const CulledRenderer& object, const SphericalHarmonicsL2& defaultProbe, bool useProbes,
                    SphericalHarmonicsL2& out)
{
    if (useProbes && GetRendererLightProbe(*object.renderer, object.worldBounds.m_Center, out))
        return;
    out = defaultProbe;
}

void ComputeObjectSH(const CulledRenderer& object, const SphericalHarmonicsL2& ambient, bool hasTetrahedra,
                     bool hasProbes, SHCoefficientsRecord& out)
{
    SphericalHarmonicsL2 probe;
    GetObjectProbe(object, ambient, RendererUsesLightProbes(*object.renderer, hasTetrahedra, hasProbes),
                   probe);
    std::copy(std::begin(probe.sh), std::end(probe.sh), out.coefficients);
}

void InitReflectionProbeData(ReflectionProbeRecord& out)
{
    if (const ReflectionProbes* probes = GetReflectionProbes())
    {
        out = probes->GetDefaultBlendData();
        return;
    }
    // Without a manager a temporary one supplies the record: its constructor already runs
    // RebuildProbeData, which fills the default data with no probe registered.
    ReflectionProbes fallback;
    out = fallback.GetDefaultBlendData();
}

void GetObjectReflectionProbes(const BaseRenderer& renderer, const AABB& bounds,
                               const ReflectionProbeRecord& defaults, ReflectionProbeRecord& out)
{
    const ReflectionProbes* probes = GetReflectionProbes();
    const int32_t usage = int32_t(renderer.GetReflectionProbeUsage());
    if (probes == nullptr || usage <= 0)
    {
        out = defaults;
        return;
    }
    const auto* anchor = static_cast<const Transform*>(
        DereferenceInstanceIDOfClass(renderer.GetProbeAnchor().GetInstanceID(), Transform::kClassID));
    probes->GetProbeBlendInfo(bounds, anchor, usage, out);
}

const ReflectionProbeRecord& ComputeObjectReflectionProbes(const CulledRenderer& object,
                                                           const ReflectionProbeRecord& defaults,
                                                           ReflectionProbeRecord& scratch)
{
    const ReflectionProbes* probes = GetReflectionProbes();
    // A scene with only planar probes passes this test, and the caller then gets scratch holding a
    // copy of the manager's defaults, so a different address does not prove different values. The
    // result refers to one of the two arguments and lives only as long as they do.
    if (probes == nullptr || probes->GetProbes().empty() || object.renderer->GetReflectionProbeUsage() == 0)
        return defaults;
    GetObjectReflectionProbes(*object.renderer, object.worldBounds, defaults, scratch);
    return scratch;
}
