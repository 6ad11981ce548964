/*
 * Packs a caster's draw order into one integer, so a single comparison decides it, and sorts the
 * records by that integer on the job system. The depth from ShadowCasterSortDepth feeds
 * MakeShadowCasterSortKey.
 */
#include "Runtime/Lighting/ShadowCasterSort.h"

#include "Runtime/Camera/RenderLoops/ParallelIntroSort.h"

#include <algorithm>
#include <cmath>

namespace
{
// The largest 14-bit value, matching the 0x3FFF mask in the key: halfway depth 0.5 gives 8191.5,
// stored as 8191.
constexpr float kDepthSteps = 16383.0f;

struct KeyLess
{
    bool operator()(const ShadowCasterSortRecord& a, const ShadowCasterSortRecord& b) const
    {
        return a.key < b.key;
    }
};
} // namespace

uint64_t MakeShadowCasterSortKey(bool twoSided, uint32_t materialValue, uint32_t rendererValue,
                                 uint32_t depth)
{
    // The masks stop an oversized value from spilling into the field above it, so values that
    // differ only in dropped bits share a group.
    return (uint64_t(twoSided ? 1 : 0) << 63) | (uint64_t(materialValue & 0x7FFFFFFFu) << 32) |
           (uint64_t(rendererValue & 0xFFFFu) << 16) | uint64_t(depth & 0x3FFFu);
}

uint32_t ShadowCasterSortDepth(const Matrix4x4f& worldToClip, const Vector3f& center)
{
    const float z = worldToClip.Get(2, 0) * center.x + worldToClip.Get(2, 1) * center.y +
                    worldToClip.Get(2, 2) * center.z + worldToClip.Get(2, 3);
    const float w = worldToClip.Get(3, 0) * center.x + worldToClip.Get(3, 1) * center.y +
                    worldToClip.Get(3, 2) * center.z + worldToClip.Get(3, 3);
    const float depth = z / w;
    // A NaN (w of 0 at the eye) sorts first, as a caster behind the view.
    return uint32_t((std::isnan(depth) ? 0.0f : std::clamp(depth, 0.0f, 1.0f)) * kDepthSteps);
}

JobFence SortShadowCasterKeys(ShadowCasterSortRecord* records, size_t count)
{
    return StartParallelSort(records, count, KeyLess{});
}
