/*
 * Decodes small compressed levels in software and compares single texels with colours worked out
 * from each format's rules. The builders make source blocks, Decoded passes them to
 * DecompressTextureImage along with its own pixel buffer, and the tests read the result back
 * through At. The buffer starts out filled with 0xCD, so bytes the decoder leaves alone can be
 * told from decoded ones, both after a refusal and outside the level's area. ASTC levels are
 * mostly checked against a direct decode by the library instead of fixed colours. The tests build
 * their own input and depend on no order among themselves.
 */
#include "Runtime/Graphics/DeviceSupport/PVRTCDecompression.h"
#include "Runtime/Graphics/DeviceSupport/TextureDecompression.h"
#include "Tests/Runtime/Core/Memory/ConsoleCapture.h"
#include "Tests/Runtime/Graphics/Textures/AstcTestSupport.h"
#include "Tools/SerializedFileWriter/CompressedBlockBuilder.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <initializer_list>
#include <latch>
#include <thread>
#include <vector>

namespace
{
using Rgba = std::array<int, 4>;

// A decode target of w x h RGBA32 pixels plus a guard, pre-filled with 0xCD.
struct Decoded
{
    // The 16 extra bytes follow the last pixel, so a write running off the end lands inside the
    // vector and can be detected. An 8 x 8 target holds 8 * 8 * 4 + 16 = 272 bytes.
    Decoded(int32_t w, int32_t h) : width(w), height(h), bytes(size_t(w) * size_t(h) * 4 + 16, 0xCD) {}
    // Rows are found with the destination's width, not the decoded level's, because the two may
    // differ. x and y are not checked, so they must lie inside the destination.
    Rgba At(int32_t x, int32_t y) const
    {
        const uint8_t* p = bytes.data() + (size_t(y) * size_t(width) + size_t(x)) * 4;
        return {p[0], p[1], p[2], p[3]};
    }
    // The level's size and the destination's size are separate arguments: tests can pair a level
    // with a larger or smaller target. The return value tells whether the level was decoded.
    bool Decode(int32_t format, int32_t levelWidth, int32_t levelHeight, const uint8_t* source)
    {
        return DecompressTextureImage(format, levelWidth, levelHeight, source, width, height, bytes.data());
    }
    // Scans the guard as well as the pixels, so true means that no byte differs from the fill. It
    // suits refused decodes only, as a successful one changes pixels.
    bool Untouched() const
    {
        for (uint8_t byte : bytes)
            if (byte != 0xCD)
                return false;
        return true;
    }
    int32_t width, height;
    std::vector<uint8_t> bytes;
};

std::array<uint8_t, 16> Same(uint8_t value)
{
    std::array<uint8_t, 16> values;
    values.fill(value);
    return values;
}

TEST(TextureDecompression, OnlyCompressedFormatsTheDeviceLacksAreDecoded)
{
    // The table is indexed by format number, and the last argument is its length. All entries
    // start false, so a compressed format needs software decoding until its entry is set, while
    // RGBA32 never does because it is not compressed.
    bool supported[62] = {};
    EXPECT_FALSE(NeedsSoftwareDecompression(kTexFormatRGBA32, supported, 62));
    EXPECT_TRUE(NeedsSoftwareDecompression(kTexFormatETC2_RGB, supported, 62));
    supported[kTexFormatETC2_RGB] = true;
    EXPECT_FALSE(NeedsSoftwareDecompression(kTexFormatETC2_RGB, supported, 62));
    // The entry count is cut to 40 here, which puts the ASTC format outside the table. Such a
    // format is reported as not needing decompression, instead of an entry beyond the count being
    // read.
    EXPECT_FALSE(NeedsSoftwareDecompression(kTexFormatASTC_RGB_4x4, supported, 40)) << "past the table";
    // One format number stands for each family that has its own wording. Number 7 belongs to none
    // of them and gets the general message, which prints the number itself.
    const struct
    {
        int32_t format;
        const char* text;
    } warnings[] = {
        {11, "WARNING: DXT texture format is not supported, decompressing texture\n"},
        {31, "WARNING: PVRTC texture format is not supported, decompressing texture\n"},
        {34, "WARNING: ETC texture format is not supported, decompressing texture\n"},
        {36, "WARNING: ATC texture format is not supported, decompressing texture\n"},
        {44, "WARNING: EAC texture format is not supported, decompressing texture\n"},
        {46, "WARNING: ETC2 texture format is not supported, decompressing texture\n"},
        {59, "WARNING: ASTC texture format is not supported, decompressing texture\n"},
        {29, "WARNING: Crunch texture format is not supported, decompressing texture\n"},
        {7, "WARNING: Compressed texture format (7) is not supported, decompressing texture\n"},
    };
    for (const auto& warning : warnings)
    {
        // A new capture for each row keeps the text to a single message, so the comparison covers
        // the whole output, including the line break.
        ConsoleCapture console;
        LogTextureDecompressionWarning(warning.format);
        EXPECT_EQ(console.Text(), warning.text);
    }
}

// There are two reasons for refusal: a format without a decoder, and a level or destination whose
// size does not fit. In both cases the buffer must stay unchanged, so the decision has to come
// before the first write.
TEST(TextureDecompression, FormatsWithoutADecoderAndShortDestinationsWriteNothing)
{
    const std::vector<uint8_t> blocks(1024, 0x5A);
    for (int32_t format :
         std::initializer_list<int32_t>{kTexFormatDXT5, kTexFormatATC_RGBA8, kTexFormatEAC_R,
                                        kTexFormatEAC_RG_SIGNED, kTexFormatCrunch28, kTexFormatRGBA32, 0, 61})
    {
        Decoded out(8, 8);
        EXPECT_FALSE(out.Decode(format, 8, 8, blocks.data())) << format;
        EXPECT_TRUE(out.Untouched()) << format;
    }
    // A destination may be refused even when it equals the level: 1x1 ETC2 into 1x1 is below the
    // smallest side accepted, and 8x8 PVRTC at 2 bpp needs sides of 16. The other rows are one
    // texel short on one side, or have a level of zero width.
    const struct
    {
        int32_t format, width, height, dstWidth, dstHeight;
    } small[] = {
        {kTexFormatETC2_RGB, 8, 8, 7, 8},     {kTexFormatETC2_RGB, 1, 1, 1, 1},
        {kTexFormatPVRTC_RGB2, 8, 8, 8, 8},   {kTexFormatPVRTC_RGBA4, 8, 8, 8, 7},
        {kTexFormatASTC_RGB_6x6, 6, 6, 5, 6}, {kTexFormatETC_RGB4, 0, 4, 4, 4},
    };
    for (const auto& row : small)
    {
        Decoded out(row.dstWidth, row.dstHeight);
        EXPECT_FALSE(out.Decode(row.format, row.width, row.height, blocks.data()))
            << row.format << " " << row.width << "x" << row.height << " into " << row.dstWidth << "x"
            << row.dstHeight;
        EXPECT_TRUE(out.Untouched());
    }
}

// Texel indices run down the columns, as ETC stores them: index 6 is x 1, y 2. The loop that
// checks them therefore splits an index into index / 4 for x and index % 4 for y.
struct EtcCase
{
    const char* name;
    Block8 block;
    std::array<std::pair<int, Rgba>, 4> texels; // texel index x * 4 + y, expected colour
};

TEST(ETCDecompression, EachModeGivesTheColoursOfItsRule)
{
    // Texels not set below keep index 0, the small positive modifier. The three exceptions give
    // the other indices, so all four modifiers are met, and texel 12 lies in the right half but
    // also in the top half, which tells the two flip settings apart.
    std::array<uint8_t, 16> mixed = Same(0);
    mixed[6] = 3;  // x 1, y 2
    mixed[1] = 1;  // x 0, y 1
    mixed[12] = 2; // x 3, y 0
    const std::array<uint8_t, 16> ramp = {0, 1, 2, 3, 0, 1, 2, 3, 0, 1, 2, 3, 0, 1, 2, 3};
    // Individual mode widens 4-bit 0xA to 170; table 3 adds 13 for index 0, giving 183, and takes
    // 42 away for index 3, giving 128. Blue 17 - 42 clamps to 0. Flipping moves texel 6 to the
    // second colour, where 51 - 80 clamps to 0 too. In differential mode the second red is 20 - 4
    // = 16, widened to 132, and index 2 of table 1 subtracts 5, giving 127. The T block uses
    // distance 11 around its second colour (17 + 11 = 28), the H block 16 around both (136 + 16 =
    // 152).
    const EtcCase cases[] = {
        {"individual",
         BuildEtcIndividualBlock({0xA, 0x5, 0x1}, {0x3, 0xC, 0xF}, 3, 5, false, PackEtcIndices(mixed)),
         {{{0, {183, 98, 30, 255}},
           {6, {128, 43, 0, 255}},
           {1, {212, 127, 59, 255}},
           {12, {27, 180, 231, 255}}}}},
        {"individual flipped",
         BuildEtcIndividualBlock({0xA, 0x5, 0x1}, {0x3, 0xC, 0xF}, 3, 5, true, PackEtcIndices(mixed)),
         {{{0, {183, 98, 30, 255}},
           {6, {0, 124, 175, 255}},
           {15, {75, 228, 255, 255}},
           {12, {157, 72, 4, 255}}}}},
        {"differential",
         BuildEtcDifferentialBlock({20, 10, 31}, {-4, 3, 0}, 0, 1, false, PackEtcIndices(ramp)),
         {{{0, {167, 84, 255, 255}},
           {1, {173, 90, 255, 255}},
           {10, {127, 102, 250, 255}},
           {15, {115, 90, 238, 255}}}}},
        {"T",
         BuildEtc2TBlock({0x8, 0x4, 0x2}, {0x1, 0x2, 0x3}, 2, PackEtcIndices(ramp)),
         {{{0, {136, 68, 34, 255}}, {1, {28, 45, 62, 255}}, {2, {17, 34, 51, 255}}, {3, {6, 23, 40, 255}}}}},
        {"H",
         BuildEtc2HBlock({0x8, 0x4, 0x2}, {0x1, 0x2, 0x3}, 1, PackEtcIndices(ramp)),
         {{{0, {152, 84, 50, 255}}, {1, {120, 52, 18, 255}}, {2, {33, 50, 67, 255}}, {3, {1, 18, 35, 255}}}}},
        {"planar",
         BuildEtc2PlanarBlock({0, 0, 0}, {63, 0, 0}, {0, 127, 0}),
         {{{0, {0, 0, 0, 255}}, {4, {64, 0, 0, 255}}, {11, {128, 191, 0, 255}}, {13, {191, 64, 0, 255}}}}},
    };
    // In the planar case, red rises to 255 four texels to the right of the origin, one past the
    // block's edge, so x 1 to 3 give (255 * x + 2) >> 2 = 64, 128 and 191. Green does the same
    // downwards.
    for (const EtcCase& c : cases)
    {
        Decoded out(4, 4);
        ASSERT_TRUE(out.Decode(kTexFormatETC2_RGB, 4, 4, c.block.data())) << c.name;
        for (const auto& [index, colour] : c.texels)
            EXPECT_EQ(out.At(index / 4, index % 4), colour) << c.name << ", texel " << index;
    }
}

TEST(ETCDecompression, PunchThroughAndAlphaBlocks)
{
    const std::array<uint8_t, 16> ramp = {0, 1, 2, 3, 0, 1, 2, 3, 0, 1, 2, 3, 0, 1, 2, 3};
    // The last argument clears the opaque flag. With it clear, index 2 means transparent black and
    // index 0 adds nothing, so red 20 stays at its widened 165; indices 1 and 3 still add and
    // subtract 8, giving 173 and 157.
    const Block8 clear =
        BuildEtcDifferentialBlock({20, 10, 31}, {-4, 3, 0}, 0, 1, false, PackEtcIndices(ramp), false);
    Decoded out(4, 4);
    ASSERT_TRUE(out.Decode(kTexFormatETC2_RGBA1, 4, 4, clear.data()));
    EXPECT_EQ(out.At(0, 0), (Rgba{165, 82, 255, 255})) << "index 0 carries no modifier";
    EXPECT_EQ(out.At(0, 1), (Rgba{173, 90, 255, 255}));
    EXPECT_EQ(out.At(0, 2), (Rgba{0, 0, 0, 0})) << "the transparent index";
    EXPECT_EQ(out.At(0, 3), (Rgba{157, 74, 247, 255}));
    // The T block follows the same rule for index 2, which would otherwise give the plain second
    // colour (17, 34, 51). Index 3 is still opaque.
    const Block8 tClear = BuildEtc2TBlock({0x8, 0x4, 0x2}, {0x1, 0x2, 0x3}, 2, PackEtcIndices(ramp), false);
    ASSERT_TRUE(out.Decode(kTexFormatETC2_RGBA1, 4, 4, tClear.data()));
    EXPECT_EQ(out.At(2, 2), (Rgba{0, 0, 0, 0}));
    EXPECT_EQ(out.At(2, 3), (Rgba{6, 23, 40, 255}));

    const std::array<uint8_t, 16> alphaIndices = {0, 1, 2, 3, 4, 5, 6, 7, 0, 1, 2, 3, 4, 5, 6, 7};
    Block16 rgba8;
    // Alpha is base + modifier * multiplier. With base 100 and multiplier 2, index 0 (-3) gives
    // 94, index 3 (-15) gives 70 and index 7 (+14) gives 128. These indices also run down the
    // columns, so index 7 is x 1, y 3.
    const Block8 alpha = BuildEacBlock(100, 2, 0, alphaIndices);
    const Block8 colour = BuildEtc2PlanarBlock({0, 0, 0}, {63, 0, 0}, {0, 127, 0});
    // An RGBA8 block holds the 8 alpha bytes first and the 8 colour bytes after them. Swapping the
    // halves would decode each by the other's rule.
    std::copy(alpha.begin(), alpha.end(), rgba8.begin());
    std::copy(colour.begin(), colour.end(), rgba8.begin() + 8);
    ASSERT_TRUE(out.Decode(kTexFormatETC2_RGBA8, 4, 4, rgba8.data()));
    EXPECT_EQ(out.At(0, 0), (Rgba{0, 0, 0, 94}));
    EXPECT_EQ(out.At(0, 3), (Rgba{0, 191, 0, 70}));
    EXPECT_EQ(out.At(1, 3), (Rgba{64, 191, 0, 128}));
    // Only the alpha half is replaced. Index 7 now gives 250 + 14 * 15 = 460, which must clamp to
    // 255 and not wrap, while index 3 gives 250 - 15 * 15 = 25.
    const Block8 bright = BuildEacBlock(250, 15, 0, alphaIndices);
    std::copy(bright.begin(), bright.end(), rgba8.begin());
    ASSERT_TRUE(out.Decode(kTexFormatETC2_RGBA8, 4, 4, rgba8.data()));
    EXPECT_EQ(out.At(1, 3)[3], 255) << "clamped";
    EXPECT_EQ(out.At(0, 3)[3], 25);
}

TEST(ETCDecompression, PartialBlocksAreClippedToTheDestination)
{
    // 6x6 ETC1: 2 by 2 blocks of one colour each.
    std::vector<uint8_t> level;
    const uint8_t colours[4] = {0x1, 0x5, 0x9, 0xD};
    for (uint8_t c : colours)
    {
        // Table 0 with index 0 everywhere adds 2 to each channel, so a block has one flat colour:
        // 0x5 widens to 0x55 and decodes as 0x57. A texel's value thus names the block it came
        // from.
        const Block8 block = BuildEtcIndividualBlock({c, c, c}, {c, c, c}, 0, 0, false, 0);
        level.insert(level.end(), block.begin(), block.end());
    }
    ASSERT_EQ(level.size(), ComputeTextureLevelSize(6, 6, kTexFormatETC_RGB4));
    Decoded out(6, 6);
    ASSERT_TRUE(out.Decode(kTexFormatETC_RGB4, 6, 6, level.data()));
    // (3, 3) is the last texel of the first block and (4, 0) the first of its right neighbour.
    // Blocks 1 to 3 are cut off after two columns, two rows or both, so the remaining checks fall
    // in their visible parts.
    EXPECT_EQ(out.At(3, 3), (Rgba{0x11 + 2, 0x11 + 2, 0x11 + 2, 255}));
    EXPECT_EQ(out.At(4, 0), (Rgba{0x55 + 2, 0x55 + 2, 0x55 + 2, 255}));
    EXPECT_EQ(out.At(0, 5), (Rgba{0x99 + 2, 0x99 + 2, 0x99 + 2, 255}));
    EXPECT_EQ(out.At(5, 5), (Rgba{0xDD + 2, 0xDD + 2, 0xDD + 2, 255}));
    for (size_t i = 6 * 6 * 4; i < out.bytes.size(); ++i)
        ASSERT_EQ(out.bytes[i], 0xCD) << "written past the destination";
    // Sides of whole blocks write every texel of each block.
    Decoded padded(8, 8);
    // 8x8 also needs 2 by 2 blocks, so the same 32 bytes serve as a full level.
    ASSERT_TRUE(padded.Decode(kTexFormatETC_RGB4, 8, 8, level.data()));
    EXPECT_EQ(padded.At(7, 7), (Rgba{0xDD + 2, 0xDD + 2, 0xDD + 2, 255}));
}

// Opaque colours of PVRTC words: A has 5-5-4 bits, B 5-5-5.
constexpr uint32_t kRedBlue = 1u << 14 | 31u << 9 | 0u << 4 | 15u; // A: (31, 0, 15)
// B's opaque flag is bit 15 and A's is bit 14, because the lowest bit of A's half of the word is
// the mode, which BuildPvrtcWord takes separately.
constexpr uint32_t kGreen = 1u << 15 | 31u << 5;                   // B: (0, 31, 0)

// PVRTC blends each block's colours with those of its neighbours. With identical blocks that blend
// changes nothing, so a texel depends on its modulation alone.
std::vector<uint8_t> UniformPvrtc(int32_t blocks, uint32_t modulation, uint32_t colourA, uint32_t colourB,
                                  bool mode)
{
    std::vector<uint8_t> level;
    const Block8 word = BuildPvrtcWord(modulation, colourA, colourB, mode);
    for (int32_t i = 0; i < blocks; ++i)
        level.insert(level.end(), word.begin(), word.end());
    return level;
}

TEST(PVRTCDecompression, ModulationBlendsTheTwoColoursOfUniformBlocks)
{
    // At 4 bpp each texel takes two bits, lowest first: 0x4 gives texel 0 the value 0 and texel 1
    // the value 1, a weight of 3/8 towards B, so green is 255 * 3 / 8 = 95. With the mode set,
    // values 1 and 2 both blend halves (127), and 2 also makes the texel transparent. Direct 2 bpp
    // has one bit per texel, so 0xA alternates A and B.
    const struct
    {
        const char* name;
        int32_t format;
        uint32_t modulation;
        bool mode;
        Rgba texel0, texel1;
    } cases[] = {
        {"weight 0 and 3/8", kTexFormatPVRTC_RGB4, 0x4, false, {255, 0, 255, 255}, {159, 95, 159, 255}},
        {"weights 5/8 and 1", kTexFormatPVRTC_RGB4, 0xE, false, {95, 159, 95, 255}, {0, 255, 0, 255}},
        {"punch-through", kTexFormatPVRTC_RGBA4, 0x6, true, {127, 127, 127, 0}, {127, 127, 127, 255}},
        {"2 bpp direct", kTexFormatPVRTC_RGB2, 0xAAAAAAAA, false, {255, 0, 255, 255}, {0, 255, 0, 255}},
    };
    for (const auto& c : cases)
    {
        // Relies on both 2 bpp formats being numbered below the 4 bpp ones. A 2 bpp block is 8 by
        // 4 texels instead of 4 by 4, so the doubled width keeps the level at 2 by 2 blocks.
        const bool twoBpp = c.format <= kTexFormatPVRTC_RGBA2;
        const int32_t width = twoBpp ? 16 : 8;
        const std::vector<uint8_t> level = UniformPvrtc(4, c.modulation, kRedBlue, kGreen, c.mode);
        ASSERT_EQ(level.size(), ComputeTextureLevelSize(width, 8, c.format));
        // Destinations are at least the format's smallest stored side (16 at 2 bpp).
        Decoded out(width, twoBpp ? 16 : 8);
        ASSERT_TRUE(out.Decode(c.format, width, 8, level.data())) << c.name;
        EXPECT_EQ(out.At(0, 0), c.texel0) << c.name;
        EXPECT_EQ(out.At(1, 0), c.texel1) << c.name;
        EXPECT_EQ(out.At(width / 2 + 1, 4), c.texel1) << c.name << ": every block alike";
    }
    // Translucent A: 3-bit alpha 7 widens to 4-bit 14, then 238.
    const uint32_t translucent = 7u << 11 | 15u << 7 | 15u << 3 | 7u;
    const std::vector<uint8_t> level = UniformPvrtc(4, 0, translucent, kGreen, false);
    Decoded out(8, 8);
    ASSERT_TRUE(out.Decode(kTexFormatPVRTC_RGBA4, 8, 8, level.data()));
    EXPECT_EQ(out.At(3, 3), (Rgba{255, 255, 255, 238}));
}

TEST(PVRTCDecompression, TwoBppInterpolatesUnstoredTexelsFromTheirNeighbours)
{
    // Stored texels 2 and 3 of row 0 (x 4 and 6) have weight 8, all others 0;
    // texel (5, 0) lies between them.
    const struct
    {
        uint32_t modulation;
        int32_t weight;
    } cases[] = {{0x000000F0, 4}, {0x000000F1, 8}, {0x001000F1, 0}};
    // With the mode set at 2 bpp, only every other texel is stored, in a checkerboard, with two
    // bits each. For 0xF0 bit 0 is clear, and all four neighbours are averaged: (8 + 8 + 0 + 0) /
    // 4 = 4. Setting bit 0 limits the average to one axis: with bit 20 clear the horizontal pair
    // gives (8 + 8) / 2 = 8, with bit 20 set the vertical pair gives 0.
    for (const auto& c : cases)
    {
        const std::vector<uint8_t> level = UniformPvrtc(4, c.modulation, kRedBlue, kGreen, true);
        Decoded out(16, 16);
        ASSERT_TRUE(out.Decode(kTexFormatPVRTC_RGB2, 16, 8, level.data()));
        const int w = c.weight;
        EXPECT_EQ(out.At(5, 0), (Rgba{255 * (8 - w) / 8, 255 * w / 8, 255 * (8 - w) / 8, 255}))
            << std::hex << c.modulation;
        EXPECT_EQ(out.At(4, 0), (Rgba{0, 255, 0, 255})) << "a stored texel";
    }
}

TEST(PVRTCDecompression, BlocksAreFoundInMortonOrderAndUpscaledWithWrapAround)
{
    // 16x16 at 4 bpp: 4 by 4 blocks, block (x, y) at its interleaved address.
    const uint32_t addresses[4][4] = {{0, 2, 8, 10}, {1, 3, 9, 11}, {4, 6, 12, 14}, {5, 7, 13, 15}};
    std::vector<uint8_t> level(16 * 8);
    for (uint32_t y = 0; y < 4; ++y)
        for (uint32_t x = 0; x < 4; ++x)
        {
            EXPECT_EQ(PVRTCBlockAddress(4, 4, x, y), addresses[y][x]);
            // Gives each block its own red, from 0 to 30, which fits the 5-bit field. Modulation 0
            // shows only colour A, so a block read from a wrong address shows up as a wrong red.
            const uint32_t red = 2 * (y * 4 + x);
            const Block8 word = BuildPvrtcWord(0, 1u << 14 | red << 9, kGreen, false);
            std::copy(word.begin(), word.end(), level.begin() + addresses[y][x] * 8);
        }
    Decoded out(16, 16);
    ASSERT_TRUE(out.Decode(kTexFormatPVRTC_RGB4, 16, 16, level.data()));
    for (int32_t y = 0; y < 4; ++y)
        for (int32_t x = 0; x < 4; ++x)
        {
            const int red = 2 * (y * 4 + x);
            // Two texels in from the block's corner, the upscaling gives full weight to the
            // block's own colour, so red is just widened from 5 to 8 bits: 30 becomes 240 + 7 =
            // 247.
            EXPECT_EQ(out.At(4 * x + 2, 4 * y + 2)[0], (red << 3) | (red >> 2))
                << "centre of block " << x << "," << y;
        }
    // Halfway between block (0, 0) (red 0) and, wrapping, block (3, 0) (red 6).
    EXPECT_EQ(out.At(0, 2)[0], ((4 * (6 * 2 + 0 * 2)) >> 6) + ((4 * (6 * 2)) >> 1));
    // On oblong grids only the bits that both axes have are interleaved. For x 3, y 1 on 4 by 2,
    // the low bits give 1 + 2 = 3 and the remaining x bit adds 4, making 7. For x 1, y 5 on 2 by
    // 8, the low bits give 3 and y's upper bits add 2 << 2 = 8, making 11.
    EXPECT_EQ(PVRTCBlockAddress(4, 2, 3, 1), 7u);
    EXPECT_EQ(PVRTCBlockAddress(4, 2, 2, 0), 4u);
    EXPECT_EQ(PVRTCBlockAddress(2, 8, 1, 5), 11u) << "the taller axis appends its high bits";
}

TEST(PVRTCDecompression, GridsWhoseAddressesReachPastTheLevelAreRefused)
{
    const struct
    {
        int32_t format, width, height;
        bool decodes;
    } cases[] = {
        {kTexFormatPVRTC_RGB4, 24, 12, false}, // 6 by 3 blocks: addresses above 17
        {kTexFormatPVRTC_RGB4, 12, 8, true},   // 3 by 2 blocks: addresses 0..5
        {kTexFormatPVRTC_RGB4, 32, 16, true},  {kTexFormatPVRTC_RGBA2, 48, 12, false}, // 6 by 3 blocks
        {kTexFormatPVRTC_RGBA2, 40, 8, true}, // 5 by 2 blocks: addresses 0..9
        {kTexFormatPVRTC_RGBA2, 8, 8, true},  // read as 2 by 2 blocks
        {kTexFormatPVRTC_RGB2, 64, 4, true},
    };
    for (const auto& c : cases)
    {
        // The source has exactly the level's stored size, so a block address beyond the block
        // count would point outside the vector. That is why such grids have to be refused before
        // decoding.
        std::vector<uint8_t> level(size_t(ComputeTextureLevelSize(c.width, c.height, c.format)), 0x33);
        // Both sides are at least 16 and a row is spare, so a refusal here comes from the block
        // grid and not from a short destination.
        Decoded out(std::max(c.width, 16), std::max(c.height, 16) + 1);
        EXPECT_EQ(out.Decode(c.format, c.width, c.height, level.data()), c.decodes)
            << c.width << "x" << c.height;
        if (!c.decodes)
        {
            EXPECT_TRUE(out.Untouched());
        }
    }
    // An 8x8 level at 2 bpp decodes as 16x8 and writes only its own 8x8 texels.
    const std::vector<uint8_t> level = UniformPvrtc(4, 0, kRedBlue, kGreen, false);
    Decoded out(16, 16);
    ASSERT_TRUE(out.Decode(kTexFormatPVRTC_RGB2, 8, 8, level.data()));
    EXPECT_EQ(out.At(7, 7), (Rgba{255, 0, 255, 255}));
    EXPECT_EQ(out.At(8, 0), (Rgba{0xCD, 0xCD, 0xCD, 0xCD}));
    EXPECT_EQ(out.At(0, 8), (Rgba{0xCD, 0xCD, 0xCD, 0xCD}));
}

// A gradient with a little noise, so that blocks use more than one colour.
std::vector<uint8_t> Gradient(int32_t width, int32_t height)
{
    std::vector<uint8_t> rgba(size_t(width) * size_t(height) * 4);
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x)
        {
            uint8_t* p = rgba.data() + (size_t(y) * size_t(width) + size_t(x)) * 4;
            // The lower bound of 1 on the divisor keeps a 1x1 level from dividing by zero.
            p[0] = uint8_t(x * 255 / std::max(width - 1, 1));
            p[1] = uint8_t(y * 255 / std::max(height - 1, 1));
            // The unequal steps wrap at 256 (x 7 gives 259, stored as 3), which breaks up the
            // smooth ramps. Alpha falls by 3 per column and stays positive at the widths used: 255
            // - 23 * 3 = 186.
            p[2] = uint8_t((x * 37 + y * 91) & 255);
            p[3] = uint8_t(255 - x * 3);
        }
    return rgba;
}

TEST(ASTCDecompression, OurLayerGivesTheLibrarysOwnDecodeForEveryFootprint)
{
    // The footprints are listed in the order of the format numbers, since the tests add i to the
    // 4x4 formats to reach the matching one. Changing the order of either would pair blocks with
    // the wrong footprint.
    const int32_t sides[6] = {4, 5, 6, 8, 10, 12};
    for (int32_t i = 0; i < 6; ++i)
        for (const auto& [width, height] : {std::pair{13, 7}, std::pair{24, 24}, std::pair{1, 1}})
        {
            const std::vector<uint8_t> blocks =
                EncodeAstcLevel(sides[i], width, height, Gradient(width, height));
            ASSERT_EQ(blocks.size(), ComputeTextureLevelSize(width, height, kTexFormatASTC_RGBA_4x4 + i));
            std::vector<uint8_t> direct(size_t(width) * size_t(height) * 4);
            DirectAstcDecoder library(sides[i]);
            ASSERT_TRUE(library.Decode(blocks, width, height, direct.data()));
            // The RGB and RGBA formats are given the same blocks and must give the same bytes,
            // alpha included.
            for (int32_t format : {kTexFormatASTC_RGB_4x4 + i, kTexFormatASTC_RGBA_4x4 + i})
            {
                // Three extra columns make the destination's row pitch differ from the level's.
                // The rows are therefore compared one by one, each side with its own pitch; one
                // comparison of the whole buffer would drift after the first row.
                Decoded out(width + 3, height);
                ASSERT_TRUE(out.Decode(format, width, height, blocks.data())) << format;
                for (int32_t y = 0; y < height; ++y)
                    ASSERT_EQ(0,
                              std::memcmp(out.bytes.data() + size_t(y) * size_t(width + 3) * 4,
                                          direct.data() + size_t(y) * size_t(width) * 4, size_t(width) * 4))
                        << "format " << format << " " << width << "x" << height << " row " << y;
                EXPECT_EQ(out.At(width, 0), (Rgba{0xCD, 0xCD, 0xCD, 0xCD}))
                    << "only the level's width is written";
            }
        }
    // A constant block stores 16-bit channels, and 0x8080 comes out as 128 in 8 bits. One block
    // covers the whole 5x5 level, so even its last texel has this colour.
    const Block16 constant = BuildAstcConstantBlock(0xFFFF, 0x8080, 0x0000, 0xFFFF);
    Decoded out(5, 5);
    ASSERT_TRUE(out.Decode(kTexFormatASTC_RGB_5x5, 5, 5, constant.data()));
    EXPECT_EQ(out.At(4, 4), (Rgba{255, 128, 0, 255}));
}

TEST(ASTCDecompressionThreaded, TwoThreadsStartingTheFirstDecodeShareOneContext)
{
    const std::vector<uint8_t> blocks = EncodeAstcLevel(12, 24, 24, Gradient(24, 24));
    // Checked before the threads exist: a failed ASSERT returns from the test, and destroying a
    // thread that has not been joined ends the process.
    ASSERT_FALSE(blocks.empty());
    std::latch start(2);
    Decoded first(24, 24), second(24, 24);
    bool decoded[2] = {};
    auto decode = [&](Decoded& out, bool& result)
    {
        // Neither thread passes the latch until both have arrived, so the two decodes start as
        // close together as possible. They share only the constant source; each writes its own
        // buffer and its own flag.
        start.arrive_and_wait();
        result = out.Decode(kTexFormatASTC_RGBA_12x12, 24, 24, blocks.data());
    };
    // std::thread copies its arguments, so std::ref is needed for the results to reach the test's
    // own objects.
    std::thread a(decode, std::ref(first), std::ref(decoded[0]));
    std::thread b(decode, std::ref(second), std::ref(decoded[1]));
    // Both joins must come before the flags and buffers are read, as they are what orders the
    // threads' writes before those reads.
    a.join();
    b.join();
    EXPECT_TRUE(decoded[0] && decoded[1]);
    EXPECT_EQ(first.bytes, second.bytes);
}
} // namespace
