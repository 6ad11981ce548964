/*
 * Builds, combines and inverts affine transforms stored as six numbers, the third matrix column
 * being implied.
 */
#include "Platform/AppKitLinux/Geometry.h"

#include <cmath>

namespace appkit
{
AffineTransform AffineTransformMakeRotation(double radians)
{
    const double cosine = std::cos(radians);
    const double sine = std::sin(radians);
    // A quarter turn gives about {0, 1, -1, 0, 0, 0}, taking (1, 0) to (0, 1): clockwise on
    // screen, as y grows downwards.
    return {cosine, sine, -sine, cosine, 0.0, 0.0};
}

AffineTransform AffineTransformConcat(const AffineTransform& t1, const AffineTransform& t2)
{
    return {t1.a * t2.a + t1.b * t2.c,           t1.a * t2.b + t1.b * t2.d,
            t1.c * t2.a + t1.d * t2.c,           t1.c * t2.b + t1.d * t2.d,
            t1.tx * t2.a + t1.ty * t2.c + t2.tx, t1.tx * t2.b + t1.ty * t2.d + t2.ty};
}

AffineTransform AffineTransformInvert(const AffineTransform& t)
{
    const double det = t.a * t.d - t.b * t.c;
    // Only an exact zero counts as not invertible; a tiny determinant still divides.
    if (det == 0.0)
        return {};
    return {t.d / det,
            -t.b / det,
            -t.c / det,
            t.a / det,
            (t.c * t.ty - t.d * t.tx) / det,
            (t.b * t.tx - t.a * t.ty) / det};
}
} // namespace appkit
