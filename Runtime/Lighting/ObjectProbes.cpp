#include "Runtime/Lighting/ObjectProbes.h"

#include "Runtime/BaseClasses/Object.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Camera/Culling/BaseRenderer.h"
#include "Runtime/Camera/Culling/RendererDrawState.h"
#include "Runtime/Graphics/DeviceSupport/ColorSpace.h"
#include "Runtime/Graphics/DeviceSupport/HDRDecodeValues.h"
#include "Runtime/Graphics/Textures/Texture.h"
#include "Runtime/Lighting/ForwardLights.h"
#include "Runtime/Lighting/LightProbes.h"
#include "Runtime/Lighting/RenderSettings.h"
#include "Runtime/Math/AABB.h"
#include "Runtime/Math/SphericalHarmonicsL2.h"

#include <algorithm>
#include <iterator>

void ComputeObjectSH(const RendererDrawState& renderer, const AABB& bounds,
                     const SphericalHarmonicsL2& ambient, bool hasProbes, SHCoefficientsRecord& out)
{
    if (hasProbes && renderer.UsesLightProbes(true, true))
    {
        int32_t hint = -1;
        LightProbes::Interpolate(bounds.m_Center, hint, out.coefficients, 1.0f);
        return;
    }
    std::copy(std::begin(ambient.sh), std::end(ambient.sh), out.coefficients);
}

void InitReflectionProbeData(ReflectionProbeRecord& out)
{
    out = ReflectionProbeRecord();
    const ReflectionProbes* probes = GetReflectionProbes();
    const Texture* cube =
        probes != nullptr ? ObjectCast<Texture>(DereferenceInstanceID(probes->defaultReflection)) : nullptr;
    const float intensity = probes != nullptr ? probes->defaultReflectionIntensity : 1.0f;
    const bool linear = GetActiveColorSpace() == kLinearColorSpace;
    ReflectionProbeRecord::Probe probe;
    probe.textureID = cube != nullptr ? cube->GetTextureID().m_ID : 0;
    probe.hdrDecode = ComputeHDRDecodeValuesForIntensity(
        cube != nullptr ? cube->GetUsageMode() : 0, linear && cube != nullptr && cube->GetSRGB(), intensity);
    probe.position = Vector4f{0, 0, 0, 0};
    out.probes[0] = probe;
    out.probes[1] = probe;
    out.blend = 1.0f;
}

const ReflectionProbeRecord& ComputeObjectReflectionProbes(const RendererDrawState&, const AABB&,
                                                           const ReflectionProbeRecord& defaults,
                                                           ReflectionProbeRecord&)
{
    // No reflection probe is baked or placed in this build: every object
    // samples the default reflection.
    return defaults;
}
