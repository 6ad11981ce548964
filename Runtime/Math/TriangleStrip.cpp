/*
 * Expands triangle strips into lists through one shared walk. Counting and writing use the same
 * walk, so the space sized by the count matches exactly what gets written.
 */
#include "Runtime/Math/TriangleStrip.h"

namespace
{
bool IsDegenerate(uint16_t a, uint16_t b, uint16_t c)
{
    return a == b || b == c || a == c;
}

// Calls emit(a, b, c) for every triangle of the strip in strip order.
template <typename Emit> void ForEachStripTriangle(const uint16_t* v, int count, Emit emit)
{
    for (int t = 0; t + 2 < count; ++t)
    {
        if (IsDegenerate(v[t], v[t + 1], v[t + 2]))
            continue;
        // Parity follows the position, not the number of triangles emitted, so skipped positions
        // still flip the winding: 0 1 2 2 3 4 gives (0, 1, 2) at t = 0 and (3, 2, 4) at t = 3.
        if (t & 1)
            emit(v[t + 1], v[t], v[t + 2]);
        else
            emit(v[t], v[t + 1], v[t + 2]);
    }
}

} // namespace

int CountTrianglesInStrip(const uint16_t* indices, int count)
{
    int triangles = 0;
    ForEachStripTriangle(indices, count, [&triangles](uint16_t, uint16_t, uint16_t) { ++triangles; });
    return triangles;
}

// The output must not overlap the strip: four indices can become six, overwriting input still to
// be read.
void ConvertStripToTriangles(const uint16_t* indices, int count, uint16_t* triangles)
{
    ForEachStripTriangle(indices, count,
                         [&triangles](uint16_t a, uint16_t b, uint16_t c)
                         {
                             *triangles++ = a;
                             *triangles++ = b;
                             *triangles++ = c;
                         });
}

bool AppendStripAsTriangles(const uint16_t* indices, int count, dynamic_array<int32_t>& triangles)
{
    const size_t start = triangles.size();
    if (!triangles.resize(start + 3 * size_t(CountTrianglesInStrip(indices, count))))
        return false;
    // Taken after the resize, which may move the storage.
    int32_t* out = triangles.data() + start;
    ForEachStripTriangle(indices, count,
                         [&out](uint16_t a, uint16_t b, uint16_t c)
                         {
                             *out++ = a;
                             *out++ = b;
                             *out++ = c;
                         });
    return true;
}
