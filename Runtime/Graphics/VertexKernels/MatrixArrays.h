#pragma once

#include "Runtime/Math/Matrix4x4f.h"

#include <cstdint>

// Products of matrix arrays, as skinning prepares its bone matrices.

// out[i] = a * b[i] * c[i] (c: the bind poses). out may be b itself: each
// b[i + 1] is read before out[i] is stored.
void MultiplyMatrixArrayWithBase(const Matrix4x4f& a, const Matrix4x4f* b, const Matrix4x4f* c,
                                 Matrix4x4f* out, uint32_t count);

// out[i] = a[i] * b[i]; out may be a or b.
void MultiplyMatrixArrays(const Matrix4x4f* a, const Matrix4x4f* b, Matrix4x4f* out, uint32_t count);
