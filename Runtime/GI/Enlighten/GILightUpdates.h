#pragma once

#include "Platform/LightingKitLinux/Lights.h"
#include "Runtime/Core/Services/Hash128.h"

#include <cstdint>
#include <vector>

class Light;
struct Matrix4x4f;
struct Vector3f;
class SharedLightData;
namespace lkit
{
class CpuUpdateManager;
}

// The scene's lights in the lighting kit's terms: which lights take part in
// real-time GI, the fingerprint under which the runtime manager tracks each
// (a light changed in anything the kit sees gets a new one), and the kit's
// light record of a light. Main thread.

// Appends the enabled, active, non-persistent lights whose mode (2 for an
// area light, else m_Lightmapping) has all its bits in mask, or every such
// light when includeAll is set; answers how many it appended.
int32_t CollectGILights(std::vector<Light*>& out, int32_t modeMask, bool includeAll);
int32_t CollectGILightsForMask(std::vector<Light*>& out, int32_t modeMask);

// SpookyHash chained over type, rounded world-to-local matrix (its
// translation dropped for a directional light), range, spot angle, colour,
// intensity, bounce intensity and shadow type.
Hash128 ComputeLightGIHash(const Light& light);

// Each float as the integer part of (value x 1000 + 0.5), then hashed once
// with zero seeds, so transforms equal to a thousandth share a fingerprint.
Hash128 HashRoundedMatrix4x4(const Matrix4x4f& matrix);
Hash128 HashRoundedVector3(const Vector3f& vector);

// Colour x intensity x bounce intensity, gamma to linear per channel
// (alpha only scaled), whatever the active colour space.
lkit::Float4 GetGILightColor(const SharedLightData& data, float bounceIntensity);
// (0, 0, 1) rotated by the light's world rotation, w 0; (0, 0, 0, 0) for a point light.
lkit::Float4 GetGILightDirection(const Light& light);
// The kit's kind of a light type: spot 0, directional 2, point 1; -1 for none.
int32_t GetGILightKind(int32_t lightType);

// The records the kit gets of a light under the identifier.
lkit::SpotLightRecord MakeGISpotLightRecord(const Hash128& id, const Light& light,
                                            const lkit::LightFalloffTable* falloff);
lkit::PointLightRecord MakeGIPointLightRecord(const Hash128& id, const Light& light,
                                              const lkit::LightFalloffTable* falloff);
lkit::DirectionalLightRecord MakeGIDirectionalLightRecord(const Hash128& id, const Light& light);

// Sends the light under its identifier: into the kit's command ring when the
// manager runs its commands on a thread, else straight to its light update.
// False (nothing sent) without a manager, for a light the kit has no kind
// for, or for a bounce intensity of 0. falloff is the runtime manager's table.
bool PostLightUpdate(const Hash128& id, const Light& light, lkit::CpuUpdateManager* manager,
                     const lkit::LightFalloffTable* falloff);
