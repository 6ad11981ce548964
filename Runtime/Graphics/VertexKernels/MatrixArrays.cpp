/*
 * Multiplies arrays of 4x4 matrices one element at a time, holding matrices as four column
 * registers. Each product is complete before it is stored, which is what lets the output array
 * replace an input array.
 */
#include "Runtime/Graphics/VertexKernels/MatrixArrays.h"

#include "Runtime/Graphics/VertexKernels/VectorLanes.h"

namespace
{
// Each column of a * b is a's columns weighted by that column of b.
MatrixLanes Multiply(const MatrixLanes& a, const MatrixLanes& b)
{
    const auto column = [&a](Lanes c) { return ((a.c0 * c[0] + a.c1 * c[1]) + a.c2 * c[2]) + a.c3 * c[3]; };
    return MatrixLanes(column(b.c0), column(b.c1), column(b.c2), column(b.c3));
}
} // namespace

void MultiplyMatrixArrayWithBase(const Matrix4x4f& a, const Matrix4x4f* b, const Matrix4x4f* c,
                                 Matrix4x4f* out, uint32_t count)
{
    // b[0] is loaded ahead of the loop, so an empty array has to leave here.
    if (count == 0)
        return;
    const MatrixLanes base(a);
    MatrixLanes next(b[0]);
    for (uint32_t i = 0; i < count; ++i)
    {
        const MatrixLanes product = Multiply(Multiply(base, next), MatrixLanes(c[i]));
        // The look-ahead must come before the store, which may overwrite b; the bound stops it
        // from reading past the last element.
        if (i + 1 < count)
            next = MatrixLanes(b[i + 1]);
        product.Store(out[i]);
    }
}

void MultiplyMatrixArrays(const Matrix4x4f* a, const Matrix4x4f* b, Matrix4x4f* out, uint32_t count)
{
    for (uint32_t i = 0; i < count; ++i)
        Multiply(MatrixLanes(a[i]), MatrixLanes(b[i])).Store(out[i]);
}
