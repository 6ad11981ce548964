/*
 * Works out a vector and a scale factor for every ordered pair of child positions, so that
 * blending need not derive them again. PrecomputeBlend2d fills the magnitudes first because the
 * directional pairs read them. The two kinds other than freeform directional share the Cartesian
 * branch, and a child's pair with itself stays zero.
 */
#include "Tools/OrvelBuild/BlendTree2dPrecompute.h"

#include <cmath>

namespace
{
// The angle turning a onto b, positive counter-clockwise; 0 when either is the origin.
float SignedAngle(const std::array<float, 2>& a, const std::array<float, 2>& b)
{
    if ((a[0] == 0.0f && a[1] == 0.0f) || (b[0] == 0.0f && b[1] == 0.0f))
        return 0.0f;
    // atan2 of cross and dot needs no normalising, as both scale alike: (1, 0) to (0, 1) gives
    // atan2(1, 0), a quarter turn.
    return std::atan2(a[0] * b[1] - a[1] * b[0], a[0] * b[0] + a[1] * b[1]);
}
} // namespace

Blend2dPrecomputed PrecomputeBlend2d(Blend2dKind kind, const std::vector<std::array<float, 2>>& positions)
{
    const size_t n = positions.size();
    Blend2dPrecomputed data;
    data.positions = positions;
    data.magnitudes.resize(n);
    for (size_t i = 0; i < n; ++i)
        data.magnitudes[i] = std::hypot(positions[i][0], positions[i][1]);
    data.pairVectors.assign(n * n, {0.0f, 0.0f});
    data.pairFactors.assign(n * n, 0.0f);
    data.neighbours.resize(n);
    for (size_t i = 0; i < n; ++i)
        for (size_t j = 0; j < n; ++j)
        {
            if (i == j)
                continue;
            data.neighbours[i].push_back(uint32_t(j));
            const size_t at = j * n + i;
            if (kind == Blend2dKind::kFreeformDirectional)
            {
                const float mean = 0.5f * (data.magnitudes[i] + data.magnitudes[j]);
                // The mean is 0 only when both children sit at the origin, and the factor is then
                // 0 instead of a division by zero. Magnitudes 1 and 3 give mean 2, factor 0.5 and
                // a scaled difference of 1.
                const float factor = mean > 0.0f ? 1.0f / mean : 0.0f;
                data.pairVectors[at] = {SignedAngle(positions[i], positions[j]),
                                        (data.magnitudes[j] - data.magnitudes[i]) * factor};
                data.pairFactors[at] = factor;
            }
            else
            {
                const std::array<float, 2> d = {positions[j][0] - positions[i][0],
                                                positions[j][1] - positions[i][1]};
                const float squared = d[0] * d[0] + d[1] * d[1];
                data.pairVectors[at] = d;
                data.pairFactors[at] = squared > 0.0f ? 1.0f / squared : 0.0f;
            }
        }
    return data;
}
