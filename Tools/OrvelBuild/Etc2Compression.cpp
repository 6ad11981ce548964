/*
 * Compresses 4 x 4 RGBA texels into a 16-byte block by trying many encodings and keeping the one
 * with the smallest squared error. Alpha and colour are searched apart: CompressAlpha works its
 * error out from the table values, while CompressColour builds whole blocks in several modes and
 * has BlockError decode each. FitHalf picks the indices for the modes with two halves,
 * NearestPaints for those with four paint colours. Texels lie row by row but index arrays run
 * column by column (x * 4 + y); mixing the two up would transpose the block.
 */
#include "Tools/OrvelBuild/Etc2Compression.h"

#include "Runtime/Graphics/DeviceSupport/ETCDecompression.h"
#include "Runtime/Graphics/DeviceSupport/TextureFormat.h"
#include "Tools/SerializedFileWriter/CompressedBlockBuilder.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace
{
// A small and a large offset per table. FitHalf lists them as +small, +large, -small, -large, and
// a texel's stored index is the place in that list, so the order is part of the format.
constexpr int32_t kModifiers[8][2] = {{2, 8},   {5, 17},  {9, 29},   {13, 42},
                                      {18, 60}, {24, 80}, {33, 106}, {47, 183}};
// A row is scaled by the multiplier and added to the base. Row 13 is the only one with an offset
// of 0, so it can reproduce a flat alpha exactly even where clamping does not help.
constexpr int32_t kAlphaModifiers[16][8] = {
    {-3, -6, -9, -15, 2, 5, 8, 14}, {-3, -7, -10, -13, 2, 6, 9, 12}, {-2, -5, -8, -13, 1, 4, 7, 12},
    {-2, -4, -6, -13, 1, 3, 5, 12}, {-3, -6, -8, -12, 2, 5, 7, 11},  {-3, -7, -9, -11, 2, 6, 8, 10},
    {-4, -7, -8, -11, 3, 6, 7, 10}, {-3, -5, -8, -11, 2, 4, 7, 10},  {-2, -6, -8, -10, 1, 5, 7, 9},
    {-2, -5, -8, -10, 1, 4, 7, 9},  {-2, -4, -8, -10, 1, 3, 7, 9},   {-2, -5, -7, -10, 1, 4, 6, 9},
    {-3, -4, -7, -10, 2, 3, 6, 9},  {-1, -2, -3, -10, 0, 1, 2, 9},   {-4, -6, -8, -9, 3, 5, 7, 8},
    {-3, -5, -7, -9, 2, 4, 6, 8}};

int32_t Clamp255(int32_t value)
{
    return std::clamp(value, 0, 255);
}

const uint8_t* Texel(const std::array<uint8_t, 64>& texels, int32_t x, int32_t y)
{
    return &texels[size_t(y * 4 + x) * 4];
}

Block8 CompressAlpha(const std::array<uint8_t, 64>& texels)
{
    // The limits start crossed over, so the first texel sets both.
    int32_t low = 255, high = 0;
    for (int32_t i = 0; i < 16; ++i)
    {
        low = std::min<int32_t>(low, texels[size_t(i) * 4 + 3]);
        high = std::max<int32_t>(high, texels[size_t(i) * 4 + 3]);
    }
    // The middle of the range, rounded up: alphas from 100 to 201 give 151. The base is not
    // searched further, only the table and multiplier are.
    const int32_t base = (low + high + 1) / 2;
    int64_t best = std::numeric_limits<int64_t>::max();
    Block8 block{};
    // Tries up to 16 * 15 pairs and stops at a perfect fit. Fully opaque texels stop at the first
    // pair, where 255 + 2 clamps to 255. A multiplier of 0 is left out, as all eight indices would
    // then give the base itself.
    for (uint32_t table = 0; table < 16 && best != 0; ++table)
        for (uint32_t multiplier = 1; multiplier < 16 && best != 0; ++multiplier)
        {
            std::array<uint8_t, 16> indices{};
            int64_t error = 0;
            for (int32_t x = 0; x < 4; ++x)
                for (int32_t y = 0; y < 4; ++y)
                {
                    const int32_t alpha = Texel(texels, x, y)[3];
                    int32_t nearest = std::numeric_limits<int32_t>::max();
                    for (uint8_t i = 0; i < 8; ++i)
                    {
                        const int32_t value =
                            Clamp255(base + kAlphaModifiers[table][i] * int32_t(multiplier));
                        if (std::abs(value - alpha) < nearest)
                        {
                            nearest = std::abs(value - alpha);
                            indices[size_t(x * 4 + y)] = i;
                        }
                    }
                    error += int64_t(nearest) * nearest;
                }
            // The first of equal fits wins. best starts at the largest value, so the first pair
            // always sets the block.
            if (error < best)
            {
                best = error;
                block = BuildEacBlock(uint8_t(base), multiplier, table, indices);
            }
        }
    return block;
}

using Texels = std::array<uint8_t, 64>;
using Colour = std::array<uint8_t, 3>;

constexpr int32_t kPaintDistances[8] = {3, 6, 11, 16, 23, 32, 41, 64};

int64_t SquaredDistance(const int32_t a[3], const uint8_t* b)
{
    int64_t sum = 0;
    for (int32_t c = 0; c < 3; ++c)
        sum += int64_t(a[c] - b[c]) * (a[c] - b[c]);
    return sum;
}

// The colour error of an ETC2 colour block, decoded as the engine decodes
// it: every candidate is judged by what will be shown.
int64_t BlockError(const Block8& block, const Texels& texels)
{
    std::array<uint8_t, 64> decoded{};
    DecompressETCImage(kTexFormatETC2_RGB, 4, 4, block.data(), 4, 4, decoded.data());
    int64_t error = 0;
    // Every fourth byte is alpha, which the colour block does not carry.
    for (size_t i = 0; i < 64; ++i)
        if (i % 4 != 3)
            error += int64_t(decoded[i] - texels[i]) * (decoded[i] - texels[i]);
    return error;
}

// Texel (x, y) of sub-block `half`: columns 2 half, 2 half + 1 unflipped,
// rows when flipped.
bool InHalf(int32_t x, int32_t y, int32_t half, bool flip)
{
    // Integer division puts positions 0 and 1 in half 0, 2 and 3 in half 1.
    return (flip ? y : x) / 2 == half;
}

// The table that fits a half around base best, with each of its texels'
// index (values[x * 4 + y]) filled in; returns the table, error in `error`.
uint32_t FitHalf(const Texels& texels, int32_t half, bool flip, const int32_t base[3],
                 std::array<uint8_t, 16>& values, int64_t& error)
{
    error = std::numeric_limits<int64_t>::max();
    uint32_t bestTable = 0;
    for (uint32_t table = 0; table < 8; ++table)
    {
        const int32_t offsets[4] = {kModifiers[table][0], kModifiers[table][1], -kModifiers[table][0],
                                    -kModifiers[table][1]};
        int32_t paints[4][3];
        // Distances are measured to the clamped paint: a base of 250 with the offset 8 counts as
        // 255, not 258.
        for (int32_t i = 0; i < 4; ++i)
            for (int32_t c = 0; c < 3; ++c)
                paints[i][c] = Clamp255(base[c] + offsets[i]);
        // Starting from values keeps the other half's indices, so two calls on one array, one for
        // each half, fill all 16. The copy is needed because a table that fits worse must not
        // overwrite the indices of the best one.
        std::array<uint8_t, 16> chosen = values;
        int64_t total = 0;
        for (int32_t x = 0; x < 4; ++x)
            for (int32_t y = 0; y < 4; ++y)
            {
                if (!InHalf(x, y, half, flip))
                    continue;
                int64_t nearest = std::numeric_limits<int64_t>::max();
                for (uint8_t i = 0; i < 4; ++i)
                {
                    const int64_t distance = SquaredDistance(paints[i], Texel(texels, x, y));
                    if (distance < nearest)
                    {
                        nearest = distance;
                        chosen[size_t(x * 4 + y)] = i;
                    }
                }
                total += nearest;
            }
        if (total < error)
        {
            error = total;
            bestTable = table;
            values = chosen;
        }
    }
    return bestTable;
}

int32_t Quantise(int32_t value, int32_t bits)
{
    const int32_t top = (1 << bits) - 1;
    // Adding 127 rounds to the nearest level: 200 in 5 bits is (200 * 31 + 127) / 255 = 24.
    return std::clamp((value * top + 127) / 255, 0, top);
}

int32_t Expand(int32_t value, int32_t bits)
{
    // Repeats the highest bits below the value, so that the top level reaches 255: 24 in 5 bits
    // becomes 192 | 6 = 198. bits must be from 4 to 8, or a shift count would be negative.
    return (value << (8 - bits)) | (value >> (2 * bits - 8));
}

// A half's quantised colour: its average, moved along the grey axis by the
// step that fits its texels best (the tables' offsets are grey too).
Colour SearchHalfColour(const Texels& texels, int32_t half, bool flip, int32_t bits)
{
    // A half holds 8 texels, hence the rounded average (sum + 4) / 8 below.
    int32_t sum[3] = {};
    for (int32_t x = 0; x < 4; ++x)
        for (int32_t y = 0; y < 4; ++y)
            for (int32_t c = 0; InHalf(x, y, half, flip) && c < 3; ++c)
                sum[c] += Texel(texels, x, y)[c];
    Colour best{};
    int64_t bestError = std::numeric_limits<int64_t>::max();
    // The step counts quantised levels and is the same for the three channels; in 4 bits one level
    // is 17 of 255. A channel already at its lowest or highest level is held there by the clamp.
    for (int32_t step = -1; step <= 1; ++step)
    {
        Colour q;
        int32_t base[3];
        for (int32_t c = 0; c < 3; ++c)
        {
            q[size_t(c)] = uint8_t(std::clamp(Quantise((sum[c] + 4) / 8, bits) + step, 0, (1 << bits) - 1));
            base[c] = Expand(q[size_t(c)], bits);
        }
        std::array<uint8_t, 16> values{};
        int64_t error = 0;
        // Only the error is used here. The indices are dropped, and BuildTableBlock fits them
        // again for the colour that won.
        FitHalf(texels, half, flip, base, values, error);
        if (error < bestError)
            bestError = error, best = q;
    }
    return best;
}

// An individual or differential block with the given halves' colours, the
// tables and indices fitted to them.
Block8 BuildTableBlock(const Texels& texels, bool flip, const Colour colours[2], bool differential)
{
    // The colours must already be quantised to this width. Both halves write into the same values,
    // so the indices are packed only after the loop.
    const int32_t bits = differential ? 5 : 4;
    std::array<uint8_t, 16> values{};
    uint32_t tables[2];
    for (int32_t half = 0; half < 2; ++half)
    {
        const int32_t base[3] = {Expand(colours[half][0], bits), Expand(colours[half][1], bits),
                                 Expand(colours[half][2], bits)};
        int64_t error = 0;
        tables[half] = FitHalf(texels, half, flip, base, values, error);
    }
    const uint32_t indices = PackEtcIndices(values);
    if (!differential)
        return BuildEtcIndividualBlock(colours[0], colours[1], tables[0], tables[1], flip, indices);
    // The second colour is stored as its difference from the first, so the caller must have
    // checked it with DeltaFits.
    const std::array<int8_t, 3> delta = {int8_t(colours[1][0] - colours[0][0]),
                                         int8_t(colours[1][1] - colours[0][1]),
                                         int8_t(colours[1][2] - colours[0][2])};
    return BuildEtcDifferentialBlock(colours[0], delta, tables[0], tables[1], flip, indices);
}

bool DeltaFits(const Colour colours[2])
{
    for (size_t c = 0; c < 3; ++c)
    {
        // The difference has three signed bits, so the order of the halves matters: 24 followed by
        // 20 fits with -4, 20 followed by 24 does not.
        const int32_t delta = colours[1][c] - colours[0][c];
        if (delta < -4 || delta > 3)
            return false;
    }
    return true;
}

// The least-squares plane through each channel, its corners quantised to
// the planar mode's 6, 7 and 6 bits.
Block8 BuildPlanarBlock(const Texels& texels)
{
    Colour corners[3];
    for (int32_t c = 0; c < 3; ++c)
    {
        double mean = 0.0, slopeX = 0.0, slopeY = 0.0;
        for (int32_t x = 0; x < 4; ++x)
            for (int32_t y = 0; y < 4; ++y)
            {
                const double v = Texel(texels, x, y)[c];
                mean += v / 16.0;
                // The 20 is the sum of (x - 1.5) squared over the 16 texels, 4 * (2.25 + 0.25 +
                // 0.25 + 2.25). Measuring from the centre, 1.5, lets the mean and both slopes be
                // found independently of each other.
                slopeX += v * (x - 1.5) / 20.0;
                slopeY += v * (y - 1.5) / 20.0;
            }
        const double origin = mean - 1.5 * slopeX - 1.5 * slopeY;
        // The plane's values at (0, 0), (4, 0) and (0, 4). The last two lie one step outside the
        // block and can leave 0 to 255, hence the clamp. A channel equal to 10 * x has mean 15 and
        // slope 10, which gives 0, 40 and 0.
        const double plane[3] = {origin, origin + 4.0 * slopeX, origin + 4.0 * slopeY};
        const int32_t bits = c == 1 ? 7 : 6;
        for (int32_t k = 0; k < 3; ++k)
            corners[k][size_t(c)] = uint8_t(Quantise(Clamp255(int32_t(std::lround(plane[k]))), bits));
    }
    return BuildEtc2PlanarBlock(corners[0], corners[1], corners[2]);
}

// The block's texels split into two groups around its two most distant
// colours, refined twice; each group's mean in 4 bits.
void SplitInTwo(const Texels& texels, Colour means[2])
{
    size_t first = 0, second = 0;
    // Starts below zero so that a block of one colour, with all distances 0, still picks two
    // different texels.
    int64_t widest = -1;
    for (size_t i = 0; i < 16; ++i)
        for (size_t j = i + 1; j < 16; ++j)
        {
            const int32_t a[3] = {texels[i * 4], texels[i * 4 + 1], texels[i * 4 + 2]};
            const int64_t distance = SquaredDistance(a, &texels[j * 4]);
            if (distance > widest)
                widest = distance, first = i, second = j;
        }
    int32_t centres[2][3];
    for (int32_t c = 0; c < 3; ++c)
        centres[0][c] = texels[first * 4 + size_t(c)], centres[1][c] = texels[second * 4 + size_t(c)];
    for (int32_t round = 0; round < 2; ++round)
    {
        int32_t sums[2][3] = {}, counts[2] = {};
        for (size_t i = 0; i < 16; ++i)
        {
            // Ties go to group 0, so a block of one colour leaves group 1 empty.
            const int32_t group =
                SquaredDistance(centres[1], &texels[i * 4]) < SquaredDistance(centres[0], &texels[i * 4]) ? 1
                                                                                                          : 0;
            ++counts[group];
            for (int32_t c = 0; c < 3; ++c)
                sums[group][c] += texels[i * 4 + size_t(c)];
        }
        // An empty group keeps its old centre, which also avoids dividing by a count of 0. Half
        // the count is added to round to the nearest.
        for (int32_t g = 0; g < 2; ++g)
            for (int32_t c = 0; c < 3 && counts[g] > 0; ++c)
                centres[g][c] = (sums[g][c] + counts[g] / 2) / counts[g];
    }
    for (int32_t g = 0; g < 2; ++g)
        for (int32_t c = 0; c < 3; ++c)
            means[g][size_t(c)] = uint8_t(Quantise(centres[g][c], 4));
}

// Each texel's nearest of four paint colours, packed.
uint32_t NearestPaints(const Texels& texels, const int32_t paints[4][3])
{
    std::array<uint8_t, 16> values{};
    for (int32_t x = 0; x < 4; ++x)
        for (int32_t y = 0; y < 4; ++y)
        {
            int64_t nearest = std::numeric_limits<int64_t>::max();
            for (uint8_t i = 0; i < 4; ++i)
            {
                const int64_t distance = SquaredDistance(paints[i], Texel(texels, x, y));
                if (distance < nearest)
                    nearest = distance, values[size_t(x * 4 + y)] = i;
            }
        }
    return PackEtcIndices(values);
}

// The offset is added after the colour is expanded, because the distances are on the 0 to 255
// scale.
void Paint(int32_t paint[3], const Colour& colour, int32_t offset)
{
    for (size_t c = 0; c < 3; ++c)
        paint[c] = Clamp255(Expand(colour[c], 4) + offset);
}

// The T and H blocks for the block's two colour groups, either way round
// and at every distance; the best goes to `keep`.
template <typename Keep> void SearchTwoColourModes(const Texels& texels, Keep&& keep)
{
    Colour groups[2];
    SplitInTwo(texels, groups);
    // T mode treats its colours differently: a gives one paint, b gives three (b + d, b, b - d).
    // Each group therefore takes a turn in either role, which makes 16 T blocks.
    for (int32_t order = 0; order < 2; ++order)
    {
        const Colour& a = groups[order];
        const Colour& b = groups[1 - order];
        for (uint32_t distance = 0; distance < 8; ++distance)
        {
            const int32_t d = kPaintDistances[distance];
            int32_t paints[4][3];
            Paint(paints[0], a, 0), Paint(paints[1], b, d), Paint(paints[2], b, 0), Paint(paints[3], b, -d);
            keep(BuildEtc2TBlock(a, b, distance, NearestPaints(texels, paints)));
        }
        // H mode keeps the lowest distance bit in the colours' order.
        const uint32_t low = (a[0] << 8 | a[1] << 4 | a[2]) >= (b[0] << 8 | b[1] << 4 | b[2]) ? 1 : 0;
        for (uint32_t high = 0; high < 4; ++high)
        {
            const int32_t d = kPaintDistances[high << 1 | low];
            int32_t paints[4][3];
            Paint(paints[0], a, d), Paint(paints[1], a, -d), Paint(paints[2], b, d), Paint(paints[3], b, -d);
            keep(BuildEtc2HBlock(a, b, high, NearestPaints(texels, paints)));
        }
    }
}

// Every mode is tried: individual and differential halves either way
// round, planar, T and H; the block whose decoded texels lie nearest wins.
Block8 CompressColour(const Texels& texels)
{
    Block8 best{};
    int64_t bestError = std::numeric_limits<int64_t>::max();
    // The first candidate always beats the starting error, so best is set before it is returned.
    // On a tie the earlier candidate stays.
    const auto keep = [&](const Block8& candidate)
    {
        const int64_t error = BlockError(candidate, texels);
        if (error < bestError)
            bestError = error, best = candidate;
    };
    for (const bool flip : {false, true})
    {
        // The colours are searched again for each width, since the step that fits best in 4 bits
        // need not be the best in 5.
        const Colour four[2] = {SearchHalfColour(texels, 0, flip, 4), SearchHalfColour(texels, 1, flip, 4)};
        keep(BuildTableBlock(texels, flip, four, false));
        const Colour five[2] = {SearchHalfColour(texels, 0, flip, 5), SearchHalfColour(texels, 1, flip, 5)};
        // Halves whose colours lie too far apart have no differential form; the individual block
        // above still covers them.
        if (DeltaFits(five))
            keep(BuildTableBlock(texels, flip, five, true));
    }
    keep(BuildPlanarBlock(texels));
    SearchTwoColourModes(texels, keep);
    return best;
}
} // namespace

std::array<uint8_t, 16> CompressEtc2Rgba8Block(const std::array<uint8_t, 64>& texels)
{
    const Block8 alpha = CompressAlpha(texels);
    const Block8 colour = CompressColour(texels);
    // Needs no initial value, as the two copies fill it. The format puts alpha in bytes 0 to 7 and
    // colour in bytes 8 to 15.
    std::array<uint8_t, 16> block;
    std::copy(alpha.begin(), alpha.end(), block.begin());
    std::copy(colour.begin(), colour.end(), block.begin() + 8);
    return block;
}
