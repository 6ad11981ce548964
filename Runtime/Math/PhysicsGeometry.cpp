/*
 * Merges vertices at equal positions through a hash table and computes boxes for line segments
 * read from raw byte records. WeldVertices checks its limits and indices first, then fills the
 * remap and compacts the vertices in one pass, and rewrites the indices last. Both segment
 * functions read their end points through the same helper. No state is kept between calls.
 */
#include "Runtime/Math/PhysicsGeometry.h"

#include <cstring>
#include <limits>

namespace
{
uint32_t FloatBits(float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof(bits));
    return bits;
}

// Positions that compare equal must share a bucket: adding +0 turns -0 into
// +0 before the bit patterns are hashed.
uint32_t PositionHash(const Vector3f& p)
{
    const uint32_t x = FloatBits(p.x + 0.0f), y = FloatBits(p.y + 0.0f), z = FloatBits(p.z + 0.0f);
    const uint32_t h = (x + 11u * y - 17u * z) & 0x7FFFFFFFu;
    // Folds the high bits down, because the caller masks off all but the low ones and floats such
    // as 1.0 and 2.0 differ only in high bits.
    return h ^ (h >> 12) ^ (h >> 22);
}

void ReadSegment(const void* record, Vector3f& start, Vector3f& end)
{
    // Copying bytes means the record needs no particular alignment.
    const uint8_t* bytes = static_cast<const uint8_t*>(record);
    std::memcpy(&start, bytes + 4, sizeof(start));
    std::memcpy(&end, bytes + 16, sizeof(end));
}

} // namespace

bool WeldVertices(dynamic_array<Vector3f>& vertices, dynamic_array<uint16_t>& indices,
                  dynamic_array<uint16_t>& remap)
{
    const size_t n = vertices.size();
    if (n > kMaxWeldVertices)
        return false;
    for (uint16_t index : indices)
        if (index >= n)
            return false;
    // A power of two, so the hash can be masked; no vertices still gives one bucket.
    size_t buckets = 1;
    while (buckets < n)
        buckets <<= 1;
    dynamic_array<int32_t> heads(buckets, -1, kMemTempAlloc);
    dynamic_array<int32_t> next(kMemTempAlloc);
    if (heads.size() != buckets || !next.resize(n) || !remap.resize(n))
        return false;

    // Output vertices are compacted in place: output j never passes input i.
    size_t j = 0;
    // Positions A, B, A, C give the remap 0, 1, 0, 2 and the vertices A, B, C. The chains hold
    // output indices, so candidates are compared with slots already written.
    for (size_t i = 0; i < n; ++i)
    {
        const Vector3f p = vertices[i];
        const size_t bucket = PositionHash(p) & (buckets - 1);
        int32_t match = heads[bucket];
        while (match >= 0 && !(vertices[match] == p))
            match = next[match];
        if (match >= 0)
        {
            remap[i] = static_cast<uint16_t>(match);
            continue;
        }
        remap[i] = static_cast<uint16_t>(j);
        vertices[j] = p;
        next[j] = heads[bucket];
        heads[bucket] = static_cast<int32_t>(j);
        ++j;
    }
    if (j == n)
        return false;
    vertices.resize(j);
    for (uint16_t& index : indices)
        index = remap[index];
    return true;
}

MinMaxAABB CalculateSegmentsBounds(const void* segments, size_t count)
{
    constexpr float kInfinity = std::numeric_limits<float>::infinity();
    MinMaxAABB bounds{{kInfinity, kInfinity, kInfinity}, {-kInfinity, -kInfinity, -kInfinity}};
    const uint8_t* record = static_cast<const uint8_t*>(segments);
    for (size_t i = 0; i < count; ++i, record += kSegmentRecordSize)
    {
        Vector3f start, end;
        ReadSegment(record, start, end);
        bounds.m_Min = Min(bounds.m_Min, Min(start, end));
        bounds.m_Max = Max(bounds.m_Max, Max(start, end));
    }
    return bounds;
}

bool SegmentOverlapsAnyBounds(const void* segment, const AABB* boxes, size_t count)
{
    Vector3f start, end;
    ReadSegment(segment, start, end);
    const Vector3f half = (end - start) * 0.5f;
    // An extent cannot be negative: from x 4 to x 0, half is -2, which gives centre 2 and extent
    // 2.
    const AABB box{start + half, Abs(half)};
    for (size_t i = 0; i < count; ++i)
        if (AABBOverlapInclusive(box, boxes[i]))
            return true;
    return false;
}
