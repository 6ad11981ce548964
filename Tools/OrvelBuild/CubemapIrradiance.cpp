/*
 * Projects a cube map onto nine spherical harmonic coefficients per colour channel.
 * ReadCubemapFaces turns the texture's faces into linear colours; ProjectCubemapIrradiance then
 * adds up every texel's colour times nine polynomials of its direction, weighted by its solid
 * angle, and scales the sums. The two constant tables and the basis array must list the nine terms
 * in the same order.
 */
#include "Tools/OrvelBuild/CubemapIrradiance.h"

#include "Runtime/Graphics/DeviceSupport/ColorSpace.h"
#include "Runtime/Graphics/DeviceSupport/TextureFormat.h"
#include "Runtime/Graphics/Image/ImageRef.h"
#include "Runtime/Graphics/Textures/Cubemap.h"

#include <cmath>

namespace
{
// Per coefficient: the band's convolution with the clamped cosine over pi (1, 2/3, 1/4)
// times the square of the basis function's normalisation, so that the record multiplies
// the plain polynomials the shaders evaluate.
constexpr double kBand[9] = {1.0, 2.0 / 3.0, 2.0 / 3.0, 2.0 / 3.0, 0.25, 0.25, 0.25, 0.25, 0.25};
// The order is 1, y, z, x, xy, yz, 3zz - 1, xz, xx - yy. For a uniform map of 1 the first sum is 4
// pi, and 4 pi times 0.282095 squared gives 1.
constexpr double kNormalisation[9] = {0.282095, 0.488603, 0.488603, 0.488603, 1.092548,
                                      1.092548, 0.315392, 1.092548, 0.546274};

// The area on the unit-distance face plane seen from the centre, from the face's centre to (x, y).
double CornerArea(double x, double y)
{
    // The result is signed, negative when just one of x and y is. The sum over four corners in
    // CubemapTexelSolidAngle relies on that.
    return std::atan2(x * y, std::sqrt(x * x + y * y + 1.0));
}

double TexelCoordinate(int32_t index, int32_t side)
{
    // Gives texel centres, not edges: with a side of 4 the indices 0 to 3 become -0.75, -0.25,
    // 0.25 and 0.75.
    return 2.0 * (double(index) + 0.5) / double(side) - 1.0;
}
} // namespace

Vector3f CubemapTexelDirection(int32_t face, int32_t column, int32_t row, int32_t side)
{
    const float s = float(TexelCoordinate(column, side));
    const float t = float(TexelCoordinate(row, side));
    Vector3f d;
    switch (face)
    {
    case 0:
        d = Vector3f(1.0f, -t, -s);
        break;
    case 1:
        d = Vector3f(-1.0f, -t, s);
        break;
    case 2:
        d = Vector3f(s, 1.0f, t);
        break;
    case 3:
        d = Vector3f(s, -1.0f, -t);
        break;
    case 4:
        d = Vector3f(s, -t, 1.0f);
        break;
    // Face 5, -Z, and also any number out of range.
    default:
        d = Vector3f(-s, -t, -1.0f);
        break;
    }
    // One component is 1 or -1, so the length is at least 1 and never divides by zero.
    return d / std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
}

float CubemapTexelSolidAngle(int32_t column, int32_t row, int32_t side)
{
    const double step = 2.0 / double(side);
    const double x0 = -1.0 + step * column, x1 = x0 + step;
    const double y0 = -1.0 + step * row, y1 = y0 + step;
    // Adds and subtracts the areas up to the four corners. With a side of 1 each corner
    // contributes pi/6, so a face covers 2 pi/3 and six faces 4 pi.
    return float(CornerArea(x0, y0) - CornerArea(x0, y1) - CornerArea(x1, y0) + CornerArea(x1, y1));
}

SphericalHarmonicsL2 ProjectCubemapIrradiance(const CubemapFaces& cube)
{
    // Doubles keep the many small weighted terms from being lost in rounding. A side of 0 leaves
    // the sums, and so the record, at zero.
    double sums[3][9] = {};
    const int32_t side = cube.side;
    for (int32_t face = 0; face < 6; ++face)
        for (int32_t row = 0; row < side; ++row)
            for (int32_t column = 0; column < side; ++column)
            {
                const Vector3f n = CubemapTexelDirection(face, column, row, side);
                const double x = n.x, y = n.y, z = n.z;
                const double basis[9] = {1.0, y, z, x, x * y, y * z, 3.0 * z * z - 1.0, x * z, x * x - y * y};
                const double weight = CubemapTexelSolidAngle(column, row, side);
                const ColorRGBAf& radiance =
                    cube.faces[size_t(face)][size_t(row) * size_t(side) + size_t(column)];
                const double channels[3] = {radiance.r, radiance.g, radiance.b};
                for (int32_t c = 0; c < 3; ++c)
                    for (int32_t k = 0; k < 9; ++k)
                        sums[c][k] += channels[c] * basis[k] * weight;
            }
    SphericalHarmonicsL2 record;
    for (int32_t c = 0; c < 3; ++c)
        for (int32_t k = 0; k < 9; ++k)
            record.Get(c, k) = float(kBand[k] * kNormalisation[k] * kNormalisation[k] * sums[c][k]);
    return record;
}

bool ReadCubemapFaces(Cubemap& cube, CubemapFaces& faces)
{
    const int32_t side = cube.GetDataWidth();
    faces.side = side;
    const bool sRGB = cube.GetSRGB();
    std::vector<uint8_t> rgba(size_t(side) * size_t(side) * 4);
    const ImageRef into(side, side, side * 4, kTexFormatRGBA32, rgba.data());
    for (int32_t face = 0; face < Cubemap::kFaceCount; ++face)
    {
        ImageRef level;
        // The same buffer receives each face in turn. A failure returns at once, leaving the faces
        // read so far filled.
        if (!cube.GetWritableImageRef(level, face, 0) || !into.Blit(level, ImageRef::kBlitCopy))
            return false;
        std::vector<ColorRGBAf>& colours = faces.faces[size_t(face)];
        colours.resize(size_t(side) * size_t(side));
        for (size_t i = 0; i < colours.size(); ++i)
        {
            float c[4];
            for (size_t k = 0; k < 4; ++k)
            {
                c[k] = float(rgba[i * 4 + k]) / 255.0f;
                // Alpha is not gamma coded, so only the first three channels are decoded. It has
                // to happen before the projection, since light adds up only in linear values.
                if (sRGB && k < 3)
                    c[k] = GammaToLinearSpace(c[k]);
            }
            colours[i] = ColorRGBAf(c[0], c[1], c[2], c[3]);
        }
    }
    return true;
}
