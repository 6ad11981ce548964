#pragma once

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Math/AABB.h"

#include <cstddef>
#include <cstdint>

// Geometry the physics integration uses: welding a collision mesh's
// vertices before cooking, and the box tests of batched ray queries.

// The most vertices WeldVertices takes: its indices and remap are 16-bit.
constexpr size_t kMaxWeldVertices = 65536;

// Merges vertices at equal positions (0 and -0 are equal, NaN matches
// nothing), shortens vertices to the distinct ones in first-seen order and
// rewrites indices through remap (one entry per input vertex). True when a
// vertex was merged; false when none was (vertices and indices unchanged,
// remap the identity), and false with all three arrays unchanged for more
// than kMaxWeldVertices vertices or an index beyond the vertices.
bool WeldVertices(dynamic_array<Vector3f>& vertices, dynamic_array<uint16_t>& indices,
                  dynamic_array<uint16_t>& remap);

// Segment records are 32 bytes: the start point as three floats at bytes 4 to
// 15, the end point at bytes 16 to 27, the rest the caller's.
constexpr size_t kSegmentRecordSize = 32;
// The box holding every start and end point; (+infinity, -infinity) for none.
MinMaxAABB CalculateSegmentsBounds(const void* segments, size_t count);
// Whether the segment's own bounding box overlaps any of the boxes (touching counts).
bool SegmentOverlapsAnyBounds(const void* segment, const AABB* boxes, size_t count);
