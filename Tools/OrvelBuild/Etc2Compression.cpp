#include "Tools/OrvelBuild/Etc2Compression.h"

#include "Tools/SerializedFileWriter/CompressedBlockBuilder.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

namespace
{
constexpr int32_t kModifiers[8][2] = {{2, 8},   {5, 17},  {9, 29},   {13, 42},
                                      {18, 60}, {24, 80}, {33, 106}, {47, 183}};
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
    int32_t low = 255, high = 0;
    for (int32_t i = 0; i < 16; ++i)
    {
        low = std::min<int32_t>(low, texels[size_t(i) * 4 + 3]);
        high = std::max<int32_t>(high, texels[size_t(i) * 4 + 3]);
    }
    const int32_t base = (low + high + 1) / 2;
    int64_t best = std::numeric_limits<int64_t>::max();
    Block8 block{};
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
            if (error < best)
            {
                best = error;
                block = BuildEacBlock(uint8_t(base), multiplier, table, indices);
            }
        }
    return block;
}

// The table that fits half `half` (columns 2 half, 2 half + 1) of the block around base best, with
// each texel's index (values[x * 4 + y]) filled in.
uint32_t FitHalf(const std::array<uint8_t, 64>& texels, int32_t half, const int32_t base[3],
                 std::array<uint8_t, 16>& values)
{
    int64_t best = std::numeric_limits<int64_t>::max();
    uint32_t bestTable = 0;
    for (uint32_t table = 0; table < 8; ++table)
    {
        const int32_t offsets[4] = {kModifiers[table][0], kModifiers[table][1], -kModifiers[table][0],
                                    -kModifiers[table][1]};
        std::array<uint8_t, 16> chosen = values;
        int64_t error = 0;
        for (int32_t x = 2 * half; x < 2 * half + 2; ++x)
            for (int32_t y = 0; y < 4; ++y)
            {
                int64_t nearest = std::numeric_limits<int64_t>::max();
                for (uint8_t i = 0; i < 4; ++i)
                {
                    int64_t distance = 0;
                    for (int32_t c = 0; c < 3; ++c)
                    {
                        const int32_t d = Clamp255(base[c] + offsets[i]) - Texel(texels, x, y)[c];
                        distance += int64_t(d) * d;
                    }
                    if (distance < nearest)
                    {
                        nearest = distance;
                        chosen[size_t(x * 4 + y)] = i;
                    }
                }
                error += nearest;
            }
        if (error < best)
        {
            best = error;
            bestTable = table;
            values = chosen;
        }
    }
    return bestTable;
}

Block8 CompressColour(const std::array<uint8_t, 64>& texels)
{
    int32_t average[2][3] = {};
    for (int32_t half = 0; half < 2; ++half)
        for (int32_t c = 0; c < 3; ++c)
        {
            int32_t sum = 0;
            for (int32_t x = 2 * half; x < 2 * half + 2; ++x)
                for (int32_t y = 0; y < 4; ++y)
                    sum += Texel(texels, x, y)[c];
            average[half][c] = (sum + 4) / 8;
        }
    std::array<uint8_t, 3> five[2], four[2];
    bool differential = true;
    for (int32_t c = 0; c < 3; ++c)
    {
        for (int32_t half = 0; half < 2; ++half)
        {
            five[half][size_t(c)] = uint8_t((average[half][c] * 31 + 127) / 255);
            four[half][size_t(c)] = uint8_t((average[half][c] * 15 + 127) / 255);
        }
        const int32_t delta = five[1][size_t(c)] - five[0][size_t(c)];
        differential = differential && delta >= -4 && delta <= 3;
    }
    int32_t base[2][3];
    for (int32_t half = 0; half < 2; ++half)
        for (int32_t c = 0; c < 3; ++c)
        {
            const int32_t q = differential ? five[half][size_t(c)] : four[half][size_t(c)];
            base[half][c] = differential ? (q << 3 | q >> 2) : q * 17;
        }
    std::array<uint8_t, 16> values{};
    const uint32_t table1 = FitHalf(texels, 0, base[0], values);
    const uint32_t table2 = FitHalf(texels, 1, base[1], values);
    const uint32_t indices = PackEtcIndices(values);
    if (!differential)
        return BuildEtcIndividualBlock(four[0], four[1], table1, table2, false, indices);
    const std::array<int8_t, 3> delta = {int8_t(five[1][0] - five[0][0]), int8_t(five[1][1] - five[0][1]),
                                         int8_t(five[1][2] - five[0][2])};
    return BuildEtcDifferentialBlock(five[0], delta, table1, table2, false, indices);
}
} // namespace

std::array<uint8_t, 16> CompressEtc2Rgba8Block(const std::array<uint8_t, 64>& texels)
{
    const Block8 alpha = CompressAlpha(texels);
    const Block8 colour = CompressColour(texels);
    std::array<uint8_t, 16> block;
    std::copy(alpha.begin(), alpha.end(), block.begin());
    std::copy(colour.begin(), colour.end(), block.begin() + 8);
    return block;
}
