/*
 * Derives view frustum geometry from matrices: corner points, slices between two depths, an
 * enclosing sphere and the six bounding planes. Corners keep one order throughout, four at clip z
 * -1 and then their partners at z 1, and both slicing and the sphere rely on it. Planes come
 * straight from the rows of the projection matrix, four at a time with SSE2 and otherwise one at a
 * time, in the same order and with the same signs.
 */
#include "Runtime/Math/Frustum.h"

#include <cmath>
#if defined(__SSE2__)
#include <xmmintrin.h>
#endif

namespace
{
double Determinant3(const double m[3][3])
{
    return m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) -
           m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
           m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
}

// Expansion along the first row.
double Determinant4(const double m[4][4])
{
    double result = 0.0;
    for (int column = 0; column < 4; ++column)
    {
        // The minor leaves out row 0 and the current column; k advances only over columns that are
        // kept.
        double minor[3][3];
        for (int row = 1; row < 4; ++row)
            for (int c = 0, k = 0; c < 4; ++c)
                if (c != column)
                    minor[row - 1][k++] = m[row][c];
        const double sign = (column % 2) == 0 ? 1.0 : -1.0;
        result += sign * m[0][column] * Determinant3(minor);
    }
    return result;
}

// The sphere with the segment a-b as diameter when it holds c and d.
bool DiameterSphereHolds(const Vector3f& a, const Vector3f& b, const Vector3f& c, const Vector3f& d,
                         Sphere& sphere)
{
    // Distances are compared squared, so the root is taken only on success; sphere is left
    // untouched on failure. Points exactly on the surface count as held.
    const Vector3f middle = (a + b) * 0.5f;
    const float r2 = SqrMagnitude(a - middle);
    if (SqrMagnitude(c - middle) > r2 || SqrMagnitude(d - middle) > r2)
        return false;
    sphere = Sphere{middle, std::sqrt(r2)};
    return true;
}
} // namespace

void FrustumCornersFromClipToWorld(const Matrix4x4f& clipToWorld, Vector3f corners[8])
{
    // Corner i + 4 has the x and y of corner i, so each such pair spans one side edge of the
    // frustum.
    static constexpr float kCorners[8][3] = {{-1, -1, -1}, {1, -1, -1}, {1, 1, -1}, {-1, 1, -1},
                                             {-1, -1, 1},  {1, -1, 1},  {1, 1, 1},  {-1, 1, 1}};
    const Matrix4x4f& m = clipToWorld;
    for (int i = 0; i < 8; ++i)
    {
        const float* c = kCorners[i];
        float out[4];
        for (int row = 0; row < 4; ++row)
            out[row] = m.Get(row, 0) * c[0] + m.Get(row, 1) * c[1] + m.Get(row, 2) * c[2] + m.Get(row, 3);
        // A w this close to 0 has no usable perspective division; such a corner becomes the
        // origin.
        if (std::fabs(out[3]) <= 1e-7f)
            corners[i] = Vector3f();
        else
            corners[i] = Vector3f(out[0], out[1], out[2]) / out[3];
    }
}

void FrustumSliceCorners(const Vector3f corners[8], float nearFraction, float farFraction, Vector3f slice[8])
{
    for (int i = 0; i < 4; ++i)
    {
        // Fractions run linearly along the side edge: from depth 1 to 101, fractions 0.1 and 0.5
        // give 11 and 51. The near point is written before corners[i] is read again, so slice must
        // not be the same array as corners.
        const Vector3f edge = corners[i + 4] - corners[i];
        slice[i] = corners[i] + edge * nearFraction;
        slice[i + 4] = corners[i] + edge * farFraction;
    }
}

Sphere FrustumSliceEnclosingSphere(const Vector3f corners[8])
{
    Sphere sphere;
    // Corners 5 and 7 are a diagonal of the far face. In a slice symmetric about its axis the
    // middle of that diagonal lies on the axis, so near corners 1 and 2 are as far from it as 0
    // and 3.
    if (DiameterSphereHolds(corners[5], corners[7], corners[0], corners[3], sphere))
        return sphere;
    if (DiameterSphereHolds(corners[0], corners[3], corners[5], corners[7], sphere))
        return sphere;
    return SphereThroughFourPoints(corners[0], corners[3], corners[5], corners[7]);
}

Sphere SphereThroughFourPoints(const Vector3f& p0, const Vector3f& p1, const Vector3f& p2, const Vector3f& p3)
{
    const Vector3f* points[4] = {&p0, &p1, &p2, &p3};
    double a[4][4], dx[4][4], dy[4][4], dz[4][4], c[4][4];
    for (int i = 0; i < 4; ++i)
    {
        const double x = points[i]->x, y = points[i]->y, z = points[i]->z;
        const double s = x * x + y * y + z * z;
        const double rowA[4] = {x, y, z, 1}, rowX[4] = {s, y, z, 1}, rowY[4] = {x, s, z, 1};
        const double rowZ[4] = {x, y, s, 1}, rowC[4] = {s, x, y, z};
        for (int j = 0; j < 4; ++j)
        {
            a[i][j] = rowA[j];
            dx[i][j] = rowX[j];
            dy[i][j] = rowY[j];
            dz[i][j] = rowZ[j];
            c[i][j] = rowC[j];
        }
    }
    // Each point gives a linear equation, 2 c.p + (r2 - c.c) = p.p, solved by Cramer's rule. The
    // matrix c has the squared lengths in front instead of last, three column swaps that flip the
    // sign, hence the subtraction. For (1,0,0), (-1,0,0), (0,1,0) and (0,0,1), detA is 2 and the
    // determinant of c is -2, giving centre 0 and r2 = 1. Points in one plane make detA 0, so
    // callers must pass four that span a volume.
    const double detA = Determinant4(a);
    const double cx = Determinant4(dx) * 0.5 / detA, cy = Determinant4(dy) * 0.5 / detA;
    const double cz = Determinant4(dz) * 0.5 / detA;
    const double r2 = cx * cx + cy * cy + cz * cz - Determinant4(c) / detA;
    return Sphere{Vector3f(float(cx), float(cy), float(cz)), float(std::sqrt(r2))};
}

void PyramidCornerPoints(const Matrix4x4f& matrix, float distance, float divisor, Vector3f points[5])
{
    // Half the side of the square base: distance 10 and divisor 2 give corners at -5 and 5.
    const float h = distance / divisor;
    points[0] = matrix.GetPosition();
    points[1] = matrix.MultiplyPoint3({-h, -h, distance});
    points[2] = matrix.MultiplyPoint3({h, -h, distance});
    points[3] = matrix.MultiplyPoint3({h, h, distance});
    points[4] = matrix.MultiplyPoint3({-h, h, distance});
}

#if defined(__SSE2__)
namespace
{
// Four planes at once, one a lane: each lane's row of the matrix (rowOf picks it from a column) added to or
// taken from row 3 (its sign), then normalised unless of length 0, by the same IEEE operations in the same
// order as one plane at a time.
template <class RowOf> void ExtractFourPlanes(const Matrix4x4f& m, RowOf rowOf, Plane out[4])
{
    const __m128 sign = _mm_setr_ps(1.0f, -1.0f, 1.0f, -1.0f);
    __m128 component[4];
    for (int column = 0; column < 4; ++column)
    {
        // The matrix is stored by columns, so one load brings the same column of all four rows.
        const __m128 values = _mm_loadu_ps(m.m_Data + 4 * column);
        const __m128 row3 = _mm_shuffle_ps(values, values, _MM_SHUFFLE(3, 3, 3, 3));
        component[column] = _mm_add_ps(row3, _mm_mul_ps(sign, rowOf(values)));
    }
    // Only the three normal components enter the length, but the distance is divided by it too,
    // which keeps the plane in place.
    const __m128 squares =
        _mm_add_ps(_mm_add_ps(_mm_mul_ps(component[0], component[0]), _mm_mul_ps(component[1], component[1])),
                   _mm_mul_ps(component[2], component[2]));
    const __m128 length = _mm_sqrt_ps(squares);
    // Lanes of length 0 divide as well, but the mask discards their quotient and keeps the
    // undivided value.
    const __m128 positive = _mm_cmpgt_ps(length, _mm_setzero_ps());
    for (__m128& c : component)
        c = _mm_or_ps(_mm_and_ps(positive, _mm_div_ps(c, length)), _mm_andnot_ps(positive, c));
    // Turns four vectors of one coefficient each into four whole planes; each store then fills a
    // normal and the distance after it, which needs Plane to be exactly four floats.
    _MM_TRANSPOSE4_PS(component[0], component[1], component[2], component[3]);
    for (int i = 0; i < 4; ++i)
        _mm_storeu_ps(&out[i].normal.x, component[i]);
}
} // namespace

void ExtractProjectionPlanes(const Matrix4x4f& worldToClip, Plane planes[6])
{
    static_assert(sizeof(Plane) == 4 * sizeof(float));
    // Planes 0 to 3 from rows 0, 0, 1, 1; planes 4 and 5 from row 2 (two lanes more, dropped).
    ExtractFourPlanes(
        worldToClip, [](__m128 column) { return _mm_unpacklo_ps(column, column); }, planes);
    Plane nearFar[4];
    ExtractFourPlanes(
        worldToClip, [](__m128 column) { return _mm_unpackhi_ps(column, column); }, nearFar);
    planes[4] = nearFar[0];
    planes[5] = nearFar[1];
}
#else
void ExtractProjectionPlanes(const Matrix4x4f& worldToClip, Plane planes[6])
{
    const Matrix4x4f& m = worldToClip;
    for (int i = 0; i < 6; ++i)
    {
        // Clip space bounds -w <= x <= w become w + x >= 0 and w - x >= 0, so points inside are on
        // the positive side. Index 3, for example, is row 1 with sign -1, the bound y <= w.
        const int row = i / 2;
        const float sign = (i % 2) == 0 ? 1.0f : -1.0f;
        Plane plane{{m.Get(3, 0) + sign * m.Get(row, 0), m.Get(3, 1) + sign * m.Get(row, 1),
                     m.Get(3, 2) + sign * m.Get(row, 2)},
                    m.Get(3, 3) + sign * m.Get(row, 3)};
        const float length = Magnitude(plane.normal);
        if (length > 0.0f)
        {
            plane.normal = plane.normal / length;
            plane.distance /= length;
        }
        planes[i] = plane;
    }
}
#endif
