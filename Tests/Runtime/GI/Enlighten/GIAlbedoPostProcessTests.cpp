/*
 * Checks the dilation, halving and channel reorder of four-byte pixels, first against small images
 * with hand-worked results, then against slow per-pixel loops on seeded random images. Dilation
 * reads one image and writes another, while halving and reorder work in place, so the tests keep
 * an untouched copy to compute expectations from. The combined call is tested for how it chains
 * passes and halvings, and its single-thread output then serves as the reference for the banded
 * variant. Buffers are often prefilled with a marker pattern, so that bytes a step left alone can
 * be told from bytes it wrote.
 */
#include "Runtime/GI/Enlighten/GIAlbedoPostProcess.h"

#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/GI/Enlighten/TexelGroupMap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace
{
using Pixel = std::array<uint8_t, 4>;

// A hand-made image of R, G, B, A pixels, transparent black unless set.
struct TestImage
{
    // The cast widens the product before the multiplication, and the zero fill makes each pixel
    // equal kEmpty until Set is called.
    TestImage(int32_t w, int32_t h) : width(w), height(h), bytes(size_t(w) * h * 4, 0) {}
    void Set(int32_t x, int32_t y, Pixel value)
    {
        // Rows are stored top to bottom without padding, so in a 3 wide image (1, 2) starts at
        // byte (2 * 3 + 1) * 4 = 28. Coordinates are not checked: an x equal to the width would
        // land on the next row's first pixel.
        std::memcpy(&bytes[(size_t(y) * width + x) * 4], &value, 4);
    }
    Pixel At(int32_t x, int32_t y) const
    {
        Pixel value;
        std::memcpy(&value, &bytes[(size_t(y) * width + x) * 4], 4);
        return value;
    }
    int32_t width, height;
    std::vector<uint8_t> bytes;
};

const Pixel kEmpty{0, 0, 0, 0};
const Pixel kRed{255, 0, 0, 255};

// The target starts out all zero, so kEmpty in the result can mean either that nothing was written
// or that zeros were. A test that has to tell these apart must fill its own target and call
// DilateGIImage directly. A null groups pointer lets neighbours count regardless of group.
TestImage DilateOnce(const TestImage& source, const uint32_t* groups = nullptr)
{
    TestImage target(source.width, source.height);
    DilateGIImage(source.bytes.data(), target.bytes.data(), source.width, source.height, groups);
    return target;
}

std::string Describe(const Pixel& p)
{
    // std::to_string promotes each byte to an integer, so failures print numbers rather than
    // characters.
    return "(" + std::to_string(p[0]) + ", " + std::to_string(p[1]) + ", " + std::to_string(p[2]) + ", " +
           std::to_string(p[3]) + ")";
}

TEST(GIAlbedoPostProcess, ReorderMovesTheLeadingAlphaToTheEnd)
{
    std::vector<uint8_t> pixels{1, 2, 3, 4, 10, 20, 30, 40};
    // The count is in pixels, not bytes: 2 for these eight bytes.
    ReorderARGBToRGBA(pixels.data(), 2);
    EXPECT_EQ(pixels, (std::vector<uint8_t>{2, 3, 4, 1, 20, 30, 40, 10}));
}

TEST(GIAlbedoPostProcess, AnEmptyTexelTakesAnOpaqueNeighbourFromAnyOfItsEightPlaces)
{
    TestImage image(3, 3);
    EXPECT_EQ(DilateOnce(image).At(1, 1), kEmpty) << "eight transparent neighbours: stays";
    for (int32_t y = 0; y < 3; ++y)
        for (int32_t x = 0; x < 3; ++x)
        {
            // The centre is the texel under test; setting it red would make it a copied texel and
            // prove nothing about neighbours.
            if (x == 1 && y == 1)
                continue;
            TestImage one(3, 3);
            one.Set(x, y, kRed);
            const TestImage dilated = DilateOnce(one);
            EXPECT_EQ(dilated.At(1, 1), kRed) << "red at " << x << ", " << y;
            EXPECT_EQ(dilated.At(x, y), kRed) << "an opaque texel is copied";
        }
}

TEST(GIAlbedoPostProcess, NeighboursAreWeightedByAlphaAndTheAlphaIsTheirMean)
{
    TestImage image(3, 3);
    image.Set(0, 0, {255, 0, 0, 255});
    image.Set(2, 0, {0, 255, 0, 255});
    // The faint blue neighbour separates weighting from a plain mean: weighted blue is 255 * 100 /
    // (255 + 255 + 100) = 41, where an unweighted mean would give 85. Alpha is divided by the
    // number of neighbours instead, 610 / 3 = 203.
    image.Set(1, 2, {0, 0, 255, 100});
    // A = 2 + 100/255; each channel its weight over A, truncated; alpha (255 + 255 + 100) / 3.
    EXPECT_EQ(DilateOnce(image).At(1, 1), (Pixel{106, 106, 41, 203})) << Describe(DilateOnce(image).At(1, 1));
}

TEST(GIAlbedoPostProcess, EqualNeighboursGiveBackTheirOwnValueExactly)
{
    // Whole quotients are where a rounded division would lose one.
    for (const int32_t neighbours : {1, 2, 3, 7, 8})
        for (int32_t alpha = 1; alpha < 256; ++alpha)
            for (int32_t value = 0; value < 256; ++value)
            {
                TestImage image(3, 3);
                // Places are numbered 0 to 8 row by row, and from i = 4 on the index is raised by
                // one to skip the centre. So i = 3 is (0, 1), i = 4 is (2, 1) and i = 7 is (2, 2).
                for (int32_t i = 0; i < neighbours; ++i)
                    image.Set(i < 4 ? i % 3 : (i + 1) % 3, i < 4 ? i / 3 : (i + 1) / 3,
                              {uint8_t(value), uint8_t(255 - value), uint8_t(value / 2), uint8_t(alpha)});
                // With n equal neighbours a channel is n * value * alpha / (n * alpha), which is
                // exactly value. A quotient computed a hair too low would truncate to value - 1,
                // so the whole range of values and alphas is tried.
                const Pixel expected{uint8_t(value), uint8_t(255 - value), uint8_t(value / 2),
                                     uint8_t(alpha)};
                // ASSERT stops at the first mismatch; the loops cover 5 * 255 * 256 = 326400
                // combinations, too many to report one by one.
                ASSERT_EQ(DilateOnce(image).At(1, 1), expected) << neighbours << " of " << Describe(expected);
            }
}

// Corners see a 2 x 2 block, edges a 2 x 3 or 3 x 2 one, inside the image.
TEST(GIAlbedoPostProcess, EdgeAndCornerNeighbourhoodsStayInsideTheImage)
{
    const struct
    {
        // Each row places one red texel and names one empty texel to look at; filled is true
        // exactly when the two are at most one step apart in both x and y.
        int32_t width, height, emptyX, emptyY, opaqueX, opaqueY;
        bool filled;
    } cases[] = {
        {3, 3, 0, 0, 1, 1, true},
        {3, 3, 0, 0, 2, 2, false},
        {3, 3, 2, 2, 1, 1, true},
        {3, 3, 2, 0, 1, 1, true},
        {3, 3, 0, 2, 1, 2, true},
        {3, 3, 1, 0, 0, 1, true},
        {3, 3, 1, 0, 1, 2, false},
        {3, 3, 0, 1, 1, 0, true},
        {3, 3, 0, 1, 2, 1, false},
        {3, 3, 2, 1, 1, 2, true},
        {4, 1, 0, 0, 1, 0, true},
        {4, 1, 3, 0, 2, 0, true},
        {4, 1, 0, 0, 2, 0, false},
        {1, 3, 0, 2, 0, 1, true},
        {1, 3, 0, 0, 0, 2, false},
        // A texel at the start of a row does not see the end of the row before.
        {3, 3, 0, 1, 2, 0, false},
    };
    for (const auto& c : cases)
    {
        TestImage image(c.width, c.height);
        image.Set(c.opaqueX, c.opaqueY, kRed);
        EXPECT_EQ(DilateOnce(image).At(c.emptyX, c.emptyY), c.filled ? kRed : kEmpty)
            << c.width << " x " << c.height << ": empty " << c.emptyX << ", " << c.emptyY << ", opaque "
            << c.opaqueX << ", " << c.opaqueY;
    }
    TestImage single(1, 1);
    EXPECT_EQ(DilateOnce(single).At(0, 0), kEmpty);
}

TEST(GIAlbedoPostProcess, ATexelWithoutOpaqueNeighboursKeepsWhatTheTargetHeld)
{
    TestImage source(3, 1), target(3, 1);
    source.Set(0, 0, kRed);
    // Texel 2 borders only texel 1, which is empty in the source. Texel 1 turns red in the target
    // during the same call, but neighbours are read from the source, so the colour travels no
    // further in one pass. The non-zero 7, 8, 9 would reveal a write of zeros.
    target.Set(2, 0, {7, 8, 9, 0});
    DilateGIImage(source.bytes.data(), target.bytes.data(), 3, 1, nullptr);
    EXPECT_EQ(target.At(1, 0), kRed);
    EXPECT_EQ(target.At(2, 0), (Pixel{7, 8, 9, 0}));
}

TEST(GIAlbedoPostProcess, OnlyNeighboursOfTheTexelsOwnGroupCount)
{
    TestImage image(3, 3);
    image.Set(0, 1, kRed);
    std::vector<uint32_t> groups(9, 1);
    // Index 3 is x = 0, y = 1 in a 3 wide image. The comparison is between the empty texel's group
    // and the neighbour's, so (0, 0) and (1, 1), both in group 1, ignore it.
    groups[3] = 2; // the red texel's
    const TestImage dilated = DilateOnce(image, groups.data());
    EXPECT_EQ(dilated.At(1, 1), kEmpty) << "an opaque neighbour of another group is not counted";
    EXPECT_EQ(dilated.At(0, 0), kEmpty);
    groups[3] = 1;
    EXPECT_EQ(DilateOnce(image, groups.data()).At(1, 1), kRed);
}

// Owns the group values that its map points at. The pointer is taken once in the constructor, so
// values must not be resized afterwards, and a copy of this struct would still point at the
// storage of the one it was copied from.
struct GroupMap
{
    GroupMap(int32_t w, int32_t h, std::vector<uint32_t> v) : values(std::move(v))
    {
        map.data = values.data();
        map.width = w;
        map.height = h;
    }
    std::vector<uint32_t> values;
    TexelGroupMap map;
};

TEST(GIAlbedoPostProcess, PostProcessDilatesWithinGroupsThenHalves)
{
    // 4 x 2 image, map of the same size: left half group 0, right half group 1.
    TestImage image(4, 2);
    image.Set(1, 0, kRed);
    image.Set(1, 1, kRed);
    GroupMap same(4, 2, {0, 0, 1, 1, 0, 0, 1, 1});
    std::vector<uint8_t> out(4 * 2 * 4, 0xEE);
    // The two integers after the output are the number of halvings and then the number of dilation
    // passes; swapping them compiles silently. Here it is no halving and one pass.
    ASSERT_TRUE(PostProcessGIImage(image.bytes.data(), 4, 2, out.data(), 0, 1, &same.map));
    EXPECT_EQ(out[0 * 4 + 3], 255) << "left of the red column, same group";
    EXPECT_EQ(out[2 * 4 + 3], 0) << "right of it, another group";

    // A map of half the image's size is read at each texel's place in it.
    GroupMap half(2, 1, {0, 1});
    ASSERT_TRUE(PostProcessGIImage(image.bytes.data(), 4, 2, out.data(), 0, 1, &half.map));
    EXPECT_EQ(out[0 * 4 + 3], 255);
    EXPECT_EQ(out[2 * 4 + 3], 0);
    ASSERT_TRUE(PostProcessGIImage(image.bytes.data(), 4, 2, out.data(), 0, 1, nullptr));
    EXPECT_EQ(out[2 * 4 + 3], 255) << "without a map every neighbour counts";
}

TEST(GIAlbedoPostProcess, EachDilationPassGrowsTheChartByOneTexel)
{
    TestImage image(5, 1);
    image.Set(0, 0, kRed);
    std::vector<uint8_t> out(5 * 4, 0);
    ASSERT_TRUE(PostProcessGIImage(image.bytes.data(), 5, 1, out.data(), 0, 1, nullptr));
    EXPECT_EQ(out[1 * 4 + 3], 255);
    EXPECT_EQ(out[2 * 4 + 3], 0);
    // The second pass has to read the first one's result: texel 2 touches only texel 1, which is
    // empty in the original image.
    ASSERT_TRUE(PostProcessGIImage(image.bytes.data(), 5, 1, out.data(), 0, 2, nullptr));
    EXPECT_EQ(out[2 * 4 + 3], 255);
    EXPECT_EQ(out[3 * 4 + 3], 0);
    ASSERT_TRUE(PostProcessGIImage(image.bytes.data(), 5, 1, out.data(), 0, 0, nullptr));
    EXPECT_EQ(std::memcmp(out.data(), image.bytes.data(), out.size()), 0) << "no pass: a plain copy";
}

TEST(GIAlbedoPostProcess, DownsamplingSumsEachBlockShiftedRightByTwo)
{
    TestImage image(5, 3); // the odd last row and column are dropped
    // Green sums to 4 + 8 + 12 + 16 = 40 and gives 10; four times 255 is 1020, which gives 255
    // again, so the sum needs more than eight bits.
    image.Set(0, 0, {0, 4, 255, 255});
    image.Set(1, 0, {1, 8, 255, 255});
    image.Set(0, 1, {1, 12, 255, 255});
    image.Set(1, 1, {1, 16, 255, 255});
    image.Set(2, 0, {40, 0, 0, 0});
    image.Set(3, 1, {40, 0, 0, 0});
    image.Set(4, 0, {200, 200, 200, 200});
    image.Set(0, 2, {200, 200, 200, 200});
    DownsampleGIImage(image.bytes.data(), 5, 3);
    // Output rows are packed at the half width: pixel 1 follows pixel 0.
    EXPECT_EQ(image.At(0, 0), (Pixel{0, 10, 255, 255})) << "(0 + 1 + 1 + 1) >> 2 = 0";
    // The second block sums to 40 + 40 = 80 in red, hence 20, although both its contributors have
    // alpha 0: halving does not weight by alpha.
    EXPECT_EQ(image.At(1, 0), (Pixel{20, 0, 0, 0}));
}

TEST(GIAlbedoPostProcess, OneDownsampleOf64By32Delivers32By16)
{
    TestImage image(64, 32);
    for (int32_t y = 0; y < 32; y += 2)
        for (int32_t x = 0; x < 64; x += 2)
        {
            image.Set(x, y, kEmpty);
            // Each 2 x 2 block sums to 3 per channel, and 3 >> 2 is 0, where rounding to nearest
            // would give 1. The expected zeros also differ from the 0xEE fill, so an unwritten
            // byte is caught.
            image.Set(x + 1, y, {1, 1, 1, 1});
            image.Set(x, y + 1, {1, 1, 1, 1});
            image.Set(x + 1, y + 1, {1, 1, 1, 1});
        }
    const size_t delivered = 32 * 16 * 4;
    // The 64 extra bytes act as a guard zone behind the 2048 delivered ones.
    std::vector<uint8_t> out(delivered + 64, 0xEE);
    ASSERT_TRUE(PostProcessGIImage(image.bytes.data(), 64, 32, out.data(), 1, 0, nullptr));
    for (size_t i = 0; i < delivered; ++i)
        ASSERT_EQ(out[i], 0) << i;
    for (size_t i = delivered; i < out.size(); ++i)
        ASSERT_EQ(out[i], 0xEE) << "written past 32 x 16 at " << i;
    std::fill(out.begin(), out.end(), uint8_t(0xEE));
    ASSERT_TRUE(PostProcessGIImage(image.bytes.data(), 64, 32, out.data(), 2, 0, nullptr));
    // The first byte after 16 * 8 * 4 = 512 must keep its marker, which it would not if the 32 x
    // 16 intermediate were written to the output.
    EXPECT_EQ(out[16 * 8 * 4], 0xEE) << "two halvings deliver 16 x 8";
}

// Plain forms of the three steps, pixel by pixel, to hold the fast ones to.
void ReferenceDilate(const TestImage& source, TestImage& target, const uint32_t* groups)
{
    for (int32_t y = 0; y < source.height; ++y)
        for (int32_t x = 0; x < source.width; ++x)
        {
            // Any non-zero alpha counts as opaque here, even 1, and such a texel is copied
            // whatever its group.
            if (source.At(x, y)[3] != 0)
            {
                target.Set(x, y, source.At(x, y));
                continue;
            }
            uint32_t sums[4] = {0, 0, 0, 0}, count = 0;
            // Clamping the bounds keeps the window inside the image. The centre is visited too,
            // but its alpha is 0, so the test below drops it.
            for (int32_t ny = std::max(y - 1, 0); ny <= std::min(y + 1, source.height - 1); ++ny)
                for (int32_t nx = std::max(x - 1, 0); nx <= std::min(x + 1, source.width - 1); ++nx)
                {
                    const Pixel p = source.At(nx, ny);
                    if (p[3] == 0 ||
                        (groups != nullptr && groups[ny * source.width + nx] != groups[y * source.width + x]))
                        continue;
                    // At most eight neighbours contribute, so a sum stays within 8 * 255 * 255 =
                    // 520200 and fits 32 bits easily.
                    for (int32_t c = 0; c < 3; ++c)
                        sums[c] += p[c] * p[3];
                    sums[3] += p[3];
                    ++count;
                }
            // A counted neighbour has alpha of at least 1, so count > 0 also guarantees that
            // sums[3] is not zero. With no neighbour the target pixel is left untouched, as the
            // comparison on prefilled targets requires.
            if (count > 0)
                target.Set(x, y,
                           {uint8_t(sums[0] / sums[3]), uint8_t(sums[1] / sums[3]),
                            uint8_t(sums[2] / sums[3]), uint8_t(sums[3] / count)});
        }
}

// Charts of random size and colour on a transparent ground, so that blocks
// of four pixels fall inside, outside and across their edges; some single
// opaque texels and some all-opaque rows.
TestImage RandomCharts(int32_t width, int32_t height, std::mt19937& random)
{
    TestImage image(width, height);
    std::uniform_int_distribution<int32_t> byte(0, 255);
    for (int32_t chart = 0; chart < 6; ++chart)
    {
        const int32_t x0 = random() % width, y0 = random() % height;
        // Charts are 1 to 9 texels wide and 1 to 5 high, cut off at the image border; they may
        // overlap, the later one overwriting.
        const int32_t x1 = std::min(width, x0 + 1 + int32_t(random() % 9));
        const int32_t y1 = std::min(height, y0 + 1 + int32_t(random() % 5));
        for (int32_t y = y0; y < y1; ++y)
            for (int32_t x = x0; x < x1; ++x)
                image.Set(x, y,
                          {uint8_t(byte(random)), uint8_t(byte(random)), uint8_t(byte(random)),
                           uint8_t(1 + random() % 255)});
    }
    if (height > 2)
        for (int32_t x = 0; x < width; ++x)
            image.Set(x, height / 2, {10, 20, 30, 255});
    return image;
}

TEST(GIAlbedoPostProcess, DilationAgreesWithThePlainFormOnRandomCharts)
{
    // One generator runs through all the sizes, so adding or reordering a size changes the images
    // of those after it.
    std::mt19937 random(134);
    for (const int32_t width : {1, 2, 5, 6, 7, 8, 9, 13, 21, 40})
        for (const int32_t height : {1, 3, 8})
            for (const bool grouped : {false, true})
            {
                SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height) +
                             (grouped ? " grouped" : ""));
                const TestImage source = RandomCharts(width, height, random);
                std::vector<uint32_t> groups(size_t(width) * height);
                for (uint32_t& group : groups)
                    group = random() % 2;
                // The target's own bytes show where a step wrote nothing.
                TestImage expected(width, height), dilated(width, height);
                // Both targets get the same pattern, so a texel that neither form writes compares
                // equal, while one that only a single form writes stands out. Since 7 is odd, the
                // bytes repeat only after 256, or 64 pixels.
                for (size_t i = 0; i < expected.bytes.size(); ++i)
                    expected.bytes[i] = dilated.bytes[i] = uint8_t(i * 7 + 3);
                ReferenceDilate(source, expected, grouped ? groups.data() : nullptr);
                DilateGIImage(source.bytes.data(), dilated.bytes.data(), width, height,
                              grouped ? groups.data() : nullptr);
                for (int32_t y = 0; y < height; ++y)
                    for (int32_t x = 0; x < width; ++x)
                        ASSERT_EQ(dilated.At(x, y), expected.At(x, y))
                            << "at " << x << ", " << y << ": " << Describe(dilated.At(x, y)) << " instead of "
                            << Describe(expected.At(x, y));
            }
}

TEST(GIAlbedoPostProcess, HalvingAndReorderAgreeWithThePlainFormsAtEveryWidth)
{
    std::mt19937 random(22);
    for (int32_t width = 1; width <= 21; ++width)
        for (const int32_t height : {1, 2, 5})
        {
            SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height));
            TestImage image(width, height);
            for (uint8_t& byte : image.bytes)
                byte = uint8_t(random());
            TestImage halved = image;
            DownsampleGIImage(halved.bytes.data(), width, height);
            // At width 1 or height 1 the halved image is empty and nothing is compared, but the
            // call itself still has to cope with that size.
            for (int32_t j = 0; j < height / 2; ++j)
                for (int32_t i = 0; i < width / 2; ++i)
                    for (int32_t c = 0; c < 4; ++c)
                    {
                        const int32_t sum = image.At(2 * i, 2 * j)[c] + image.At(2 * i + 1, 2 * j)[c] +
                                            image.At(2 * i, 2 * j + 1)[c] + image.At(2 * i + 1, 2 * j + 1)[c];
                        // The output is indexed by the halved width: for width 5 it is 2, so
                        // output pixel (1, 1) starts at byte (1 * 2 + 1) * 4 = 12.
                        ASSERT_EQ(halved.bytes[(size_t(j) * (width / 2) + i) * 4 + c], sum >> 2)
                            << i << ", " << j << " channel " << c;
                    }

            TestImage reordered = image;
            ReorderARGBToRGBA(reordered.bytes.data(), size_t(width) * height);
            for (int32_t y = 0; y < height; ++y)
                for (int32_t x = 0; x < width; ++x)
                {
                    const Pixel argb = image.At(x, y);
                    ASSERT_EQ(reordered.At(x, y), (Pixel{argb[1], argb[2], argb[3], argb[0]}))
                        << x << ", " << y;
                }
        }
}

// Bands that read across their edges, passes that must wait for the one
// before and bands of one row or more bands than rows: the banded result is
// the single-thread one, with the job queue's workers and without a queue.
TEST(GIAlbedoPostProcess, PostProcessingInBandsGivesTheSingleThreadBytes)
{
    struct Size
    {
        int32_t width, height;
    };
    const Size sizes[] = {{1, 1}, {7, 1}, {13, 5}, {40, 17}, {33, 64}, {9, 63}};
    std::mt19937 random(134);
    for (const bool withQueue : {false, true})
    {
        // A queue that already exists is used as it is and not destroyed at the end; only one
        // created here is torn down here.
        const bool ownQueue = withQueue && GetJobQueue() == nullptr;
        if (ownQueue)
            CreateJobQueueWithWorkers(3);
        for (const Size size : sizes)
            for (const bool grouped : {false, true})
            {
                TestImage image = RandomCharts(size.width, size.height, random);
                for (int32_t i = 0; i < size.width * size.height / 12; ++i)
                    image.Set(random() % size.width, random() % size.height, {200, 100, 50, 255});
                // A map of the image's size cut in three groups by rows, so
                // group edges lie across band edges too.
                std::vector<uint32_t> values(size_t(size.width) * size.height);
                for (size_t i = 0; i < values.size(); ++i)
                    values[i] = uint32_t(i / size.width * 3 / size.height) ^ uint32_t(random() % 8 == 0);
                GroupMap groups(size.width, size.height, std::move(values));
                const TexelGroupMap* map = grouped ? &groups.map : nullptr;
                // After three passes a colour may have moved three rows, crossing several one-row
                // bands, so a band that starts a pass early would show.
                for (const int32_t passes : {1, 3})
                    for (const int32_t halvings : {0, 1})
                    {
                        // Halving 7 x 1 leaves 3 x 0, so bytes is 0 and the call must still return
                        // true.
                        const size_t bytes = size_t(size.width >> halvings) * (size.height >> halvings) * 4;
                        std::vector<uint8_t> single(bytes + 4, 0xEE);
                        ASSERT_TRUE(PostProcessGIImage(image.bytes.data(), size.width, size.height,
                                                       single.data(), halvings, passes, map));
                        for (const int32_t bands : {2, 3, 7, size.height, size.height + 5})
                        {
                            SCOPED_TRACE(std::to_string(size.width) + " x " + std::to_string(size.height) +
                                         ", " + std::to_string(bands) + " bands, " + std::to_string(passes) +
                                         " passes, " + std::to_string(halvings) + " halvings" +
                                         (grouped ? ", grouped" : "") + (withQueue ? ", queue" : ""));
                            std::vector<uint8_t> banded(bytes + 4, 0xEE);
                            ASSERT_TRUE(PostProcessGIImageInBands(image.bytes.data(), size.width, size.height,
                                                                  banded.data(), halvings, passes, map,
                                                                  bands));
                            // The whole vectors are compared, including the four marker bytes at
                            // the end, so a banded run that alone writes past the image fails too.
                            ASSERT_EQ(banded, single);
                        }
                    }
            }
        if (ownQueue)
            DestroyJobQueue();
    }
}
} // namespace
