#include "Runtime/Lighting/LightProbes.h"

#include <algorithm>

namespace LightProbes
{
int32_t GetProbeCount()
{
    return 0;
}

int32_t GetTetrahedronCount()
{
    return 0;
}

void Interpolate(const Vector3f&, int32_t& tetrahedronHint, float coefficients[kCoefficientCount], float)
{
    tetrahedronHint = -1;
    std::fill(coefficients, coefficients + kCoefficientCount, 0.0f);
}
} // namespace LightProbes
