#pragma once

#include "Runtime/Core/Jobs/JobFence.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Math/Vector3f.h"

#include <cstddef>
#include <cstdint>

// The order a shadow map's casters draw in: one record per caster pass and
// view, sorted by a 64-bit key that puts two-sided casters last, groups by
// material and by the renderer's batching value, and runs front to back
// within a group, so that passes change seldom and depth rejection works.

struct ShadowCasterSortRecord
{
    uint64_t key = 0;
    int32_t caster = 0; // the header's caster record
    int64_t pass = 0;   // the header's pass entry
};

// From the top bit down: two-sided (1 bit), the low 31 bits of the
// material's value, the low 16 bits of the renderer's, 2 zero bits and the
// depth (14 bits).
uint64_t MakeShadowCasterSortKey(bool twoSided, uint32_t materialValue, uint32_t rendererValue,
                                 uint32_t depth);
// clamp(z / w, 0, 1) x 16383 of the point through the view-projection's z
// and w rows, truncated: 0 behind the view, 16383 beyond its far plane.
uint32_t ShadowCasterSortDepth(const Matrix4x4f& worldToClip, const Vector3f& center);
// Ascending by key (equal keys in no defined order), parts of a long list on
// the job workers (none below 64 records, at most four). The records must
// not be read until the returned fence is synced.
JobFence SortShadowCasterKeys(ShadowCasterSortRecord* records, size_t count);
