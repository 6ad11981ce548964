#pragma once

#include "Runtime/Math/ColorRGBA32.h"
#include "Runtime/Math/Vector3f.h"

#include <cstdint>

// Where lights register their halos. The halo renderer installs its manager
// at start-up; until then the default answers 0 from AddHalo (no halo) and
// ignores the rest. The halo strength is the render settings' value; 0
// until they set it. Main thread.
class HaloManager
{
public:
    virtual ~HaloManager() = default;
    // A new handle, or 0 when no halo can be made.
    virtual int32_t AddHalo() { return 0; }
    virtual void UpdateHalo(int32_t, const Vector3f&, ColorRGBA32, uint32_t, float) {}
    virtual void DeleteHalo(int32_t) {}
};

HaloManager& GetHaloManager();
// Installs a manager (null restores the default); answers the previous one.
HaloManager* SetHaloManager(HaloManager* manager);

float GetLightHaloStrength();
void SetLightHaloStrength(float strength);
