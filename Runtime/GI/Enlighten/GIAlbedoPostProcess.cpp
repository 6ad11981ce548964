#include "Runtime/GI/Enlighten/GIAlbedoPostProcess.h"

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Jobs/ClaimedForEach.h"
#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/GI/Enlighten/TexelGroupMap.h"

#include <algorithm>
#include <cstring>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace
{
constexpr size_t kStackScratchLimit = 1999;
constexpr size_t kScratchBytesPerPixel = 16;
constexpr size_t kScratchAlignment = 16;

// A 16-byte aligned work image: on the stack when small, else temporary memory.
class ScratchImage
{
public:
    explicit ScratchImage(size_t pixelCount)
    {
        const size_t reserved = pixelCount * kScratchBytesPerPixel + kScratchAlignment - 1;
        uint8_t* raw = m_Stack;
        if (reserved > kStackScratchLimit)
            raw = m_Heap = static_cast<uint8_t*>(ORVEL_MALLOC(kMemTempAlloc, reserved));
        if (raw == nullptr)
            return;
        const uintptr_t address = reinterpret_cast<uintptr_t>(raw);
        data = raw + (kScratchAlignment - address % kScratchAlignment) % kScratchAlignment;
    }
    ~ScratchImage()
    {
        if (m_Heap != nullptr)
            ORVEL_FREE(kMemTempAlloc, m_Heap);
    }
    ScratchImage(const ScratchImage&) = delete;
    ScratchImage& operator=(const ScratchImage&) = delete;

    uint8_t* data = nullptr;

private:
    uint8_t* m_Heap = nullptr;
    uint8_t m_Stack[kStackScratchLimit];
};

// The alpha-weighted mean of the counted neighbours in whole numbers: a
// channel (sum of c/255 * a/255) / (sum of a/255) * 255 is sum(c * a) / sum(a)
// and the alpha (sum of a/255) / n * 255 is sum(a) / n, each truncated.
struct Accumulator
{
    uint32_t r = 0, g = 0, b = 0, a = 0;
    uint32_t count = 0;

    void Add(const uint8_t* pixel)
    {
        const uint32_t alpha = pixel[3];
        if (alpha == 0)
            return;
        r += pixel[0] * alpha;
        g += pixel[1] * alpha;
        b += pixel[2] * alpha;
        a += alpha;
        ++count;
    }
    // One division for the four quotients: a quotient that is not whole is at
    // least 1 / (9 x 255) above the whole number below it, far beyond the
    // error the small bias covers, so each truncates as the exact one does.
    void Write(uint8_t* pixel) const
    {
        constexpr double kBias = 1e-7;
        const double overA = 1.0 / double(a);
        pixel[0] = uint8_t(double(r) * overA + kBias);
        pixel[1] = uint8_t(double(g) * overA + kBias);
        pixel[2] = uint8_t(double(b) * overA + kBias);
        pixel[3] = uint8_t(double(a) * kOverCount[count] + kBias);
    }
    static constexpr double kOverCount[10] = {0,       1,       1.0 / 2, 1.0 / 3, 1.0 / 4,
                                              1.0 / 5, 1.0 / 6, 1.0 / 7, 1.0 / 8, 1.0 / 9};
};

// The group number of every image pixel, read at its place in a map of another size.
void ResampleGroups(const TexelGroupMap& map, int32_t width, int32_t height, uint32_t* groups)
{
    for (int32_t y = 0; y < height; ++y)
    {
        const int64_t row = int64_t(y) * map.height / height;
        for (int32_t x = 0; x < width; ++x)
            groups[int64_t(y) * width + x] = map.data[row * map.width + int64_t(x) * map.width / width];
    }
}
} // namespace

void ReorderARGBToRGBA(uint8_t* pixels, size_t pixelCount)
{
    size_t i = 0;
#if defined(__SSE2__)
    // Four pixels at a time: in a little-endian word the move is a rotation by one byte.
    for (; i + 4 <= pixelCount; i += 4)
    {
        const __m128i argb = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pixels + i * 4));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(pixels + i * 4),
                         _mm_or_si128(_mm_srli_epi32(argb, 8), _mm_slli_epi32(argb, 24)));
    }
#endif
    for (; i < pixelCount; ++i)
    {
        uint8_t* pixel = pixels + i * 4;
        const uint8_t alpha = pixel[0];
        pixel[0] = pixel[1];
        pixel[1] = pixel[2];
        pixel[2] = pixel[3];
        pixel[3] = alpha;
    }
}

namespace
{
// The clipped neighbourhood of a pixel on the image's border.
void DilateBorderPixel(const uint8_t* source, uint8_t* target, int32_t width, int32_t height, int32_t x,
                       int32_t y, const uint32_t* groups)
{
    const ptrdiff_t index = ptrdiff_t(y) * width + x;
    Accumulator sum;
    for (int32_t ny = std::max(y - 1, 0); ny <= std::min(y + 1, height - 1); ++ny)
        for (int32_t nx = std::max(x - 1, 0); nx <= std::min(x + 1, width - 1); ++nx)
        {
            const ptrdiff_t neighbour = ptrdiff_t(ny) * width + nx;
            if (groups == nullptr || groups[neighbour] == groups[index])
                sum.Add(source + neighbour * 4);
        }
    if (sum.count > 0)
        sum.Write(target + index * 4);
}

// An inner pixel's 3 x 3 neighbourhood through the precomputed offsets; a
// neighbourhood without alpha is passed over before any sum.
template <bool kGrouped>
void DilateInnerPixel(const uint8_t* source, uint8_t* target, ptrdiff_t index, const ptrdiff_t (&offsets)[9],
                      const uint32_t* groups)
{
    const uint8_t* alpha = source + index * 4 + 3;
    uint32_t any = 0;
    for (const ptrdiff_t offset : offsets)
        any |= alpha[offset * 4];
    if (any == 0)
        return;
    Accumulator sum;
    for (const ptrdiff_t offset : offsets)
        if (!kGrouped || groups[index + offset] == groups[index])
            sum.Add(source + (index + offset) * 4);
    if (sum.count > 0)
        sum.Write(target + index * 4);
}

#if defined(__SSE2__)
// Four inner pixels at index when they are all opaque (copied) or all
// transparent with no alpha around them (left as the target holds them), as
// each pixel's own step would do; false when they need those steps.
bool DilateQuietBlock(const uint8_t* source, uint8_t* target, ptrdiff_t index, ptrdiff_t width)
{
    const auto load = [&](ptrdiff_t at)
    { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + at * 4)); };
    const auto transparent = [](__m128i pixels)
    { return _mm_movemask_epi8(_mm_cmpeq_epi8(pixels, _mm_setzero_si128())) & 0x8888; };
    const __m128i block = load(index);
    const int32_t empty = transparent(block);
    if (empty == 0)
    {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(target + index * 4), block);
        return true;
    }
    if (empty != 0x8888)
        return false;
    // Columns x - 1 to x + 4 of the three rows.
    __m128i around = _mm_setzero_si128();
    for (const ptrdiff_t row : {index - width, index, index + width})
        around = _mm_or_si128(around, _mm_or_si128(load(row - 1), load(row + 1)));
    return transparent(around) == 0x8888;
}
#endif

template <bool kGrouped>
void DilatePixel(const uint8_t* source, uint8_t* target, int32_t width, int32_t height, int32_t x, int32_t y,
                 const ptrdiff_t (&offsets)[9], const uint32_t* groups)
{
    const ptrdiff_t index = ptrdiff_t(y) * width + x;
    const uint8_t* pixel = source + index * 4;
    if (pixel[3] != 0)
        std::memcpy(target + index * 4, pixel, 4);
    else if (y > 0 && y < height - 1 && x > 0 && x < width - 1)
        DilateInnerPixel<kGrouped>(source, target, index, offsets, groups);
    else
        DilateBorderPixel(source, target, width, height, x, y, groups);
}

// Rows [rowBegin, rowEnd) of the target; neighbours are read from the whole source.
template <bool kGrouped>
void DilateRows(const uint8_t* source, uint8_t* target, int32_t width, int32_t height, const uint32_t* groups,
                int32_t rowBegin, int32_t rowEnd)
{
    const ptrdiff_t w = width;
    const ptrdiff_t offsets[9] = {-w - 1, -w, -w + 1, -1, 0, 1, w - 1, w, w + 1};
    for (int32_t y = rowBegin; y < rowEnd; ++y)
    {
        int32_t x = 0;
#if defined(__SSE2__)
        // Most of an image is inside a chart or far from one: whole blocks of
        // four pixels settle at once, the rest pixel by pixel.
        if (y > 0 && y < height - 1)
        {
            DilatePixel<kGrouped>(source, target, width, height, x++, y, offsets, groups);
            for (; x + 4 < width; x += 4)
                if (!DilateQuietBlock(source, target, y * w + x, w))
                    for (int32_t i = 0; i < 4; ++i)
                        DilatePixel<kGrouped>(source, target, width, height, x + i, y, offsets, groups);
        }
#endif
        for (; x < width; ++x)
            DilatePixel<kGrouped>(source, target, width, height, x, y, offsets, groups);
    }
}
void DilateBand(const uint8_t* source, uint8_t* target, int32_t width, int32_t height, const uint32_t* groups,
                int32_t rowBegin, int32_t rowEnd)
{
    if (groups != nullptr)
        DilateRows<true>(source, target, width, height, groups, rowBegin, rowEnd);
    else
        DilateRows<false>(source, target, width, height, nullptr, rowBegin, rowEnd);
}

// One dilation pass cut into bands of rows, for the job queue's workers.
struct DilationBands
{
    const uint8_t* source;
    uint8_t* target;
    int32_t width, height;
    const uint32_t* groups;
    int32_t bandCount;

    static void Run(void* data, uint32_t band)
    {
        const DilationBands& pass = *static_cast<const DilationBands*>(data);
        const int64_t rows = pass.height;
        DilateBand(pass.source, pass.target, pass.width, pass.height, pass.groups,
                   int32_t(rows * band / pass.bandCount), int32_t(rows * (band + 1) / pass.bandCount));
    }
};

void DilatePass(const uint8_t* source, uint8_t* target, int32_t width, int32_t height, const uint32_t* groups,
                int32_t bandCount)
{
    bandCount = std::min(bandCount, height);
    if (bandCount <= 1)
    {
        DilateBand(source, target, width, height, groups, 0, height);
        return;
    }
    DilationBands pass{source, target, width, height, groups, bandCount};
    ClaimedForEach claims;
    JobFence fence;
    ScheduleClaimedForEach(fence, claims, &DilationBands::Run, &pass, uint32_t(bandCount));
    SyncFence(fence);
}
} // namespace

void DilateGIImage(const uint8_t* source, uint8_t* target, int32_t width, int32_t height,
                   const uint32_t* groups)
{
    DilateBand(source, target, width, height, groups, 0, height);
}

void DownsampleGIImage(uint8_t* pixels, int32_t width, int32_t height)
{
    // The four bytes of a pixel in two 16-bit lanes each, so a block's sums
    // (at most 4 x 255) are made side by side.
    constexpr uint32_t kLanes = 0x00FF00FFu;
    const auto load = [](const uint8_t* pixel)
    {
        uint32_t value;
        std::memcpy(&value, pixel, 4);
        return value;
    };
    const int32_t halfWidth = width / 2, halfHeight = height / 2;
    const size_t rowBytes = size_t(width) * 4;
    for (int32_t j = 0; j < halfHeight; ++j)
    {
        const uint8_t* top = pixels + size_t(2 * j) * rowBytes;
        const uint8_t* bottom = top + rowBytes;
        uint8_t* out = pixels + size_t(j) * halfWidth * 4;
        int32_t i = 0;
#if defined(__SSE2__)
        // Four output pixels from 32 bytes of each row. In place, each store
        // lands behind everything this and later steps still read.
        const __m128i zero = _mm_setzero_si128();
        for (; i + 4 <= halfWidth; i += 4)
        {
            const auto sums = [&](size_t at)
            {
                const __m128i t = _mm_loadu_si128(reinterpret_cast<const __m128i*>(top + at));
                const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bottom + at));
                // Per 16-bit lane: the pair's column sums, then the pair added.
                const __m128i low = _mm_add_epi16(_mm_unpacklo_epi8(t, zero), _mm_unpacklo_epi8(b, zero));
                const __m128i high = _mm_add_epi16(_mm_unpackhi_epi8(t, zero), _mm_unpackhi_epi8(b, zero));
                return _mm_unpacklo_epi64(_mm_add_epi16(low, _mm_srli_si128(low, 8)),
                                          _mm_add_epi16(high, _mm_srli_si128(high, 8)));
            };
            const __m128i first = _mm_srli_epi16(sums(size_t(i) * 8), 2);
            const __m128i second = _mm_srli_epi16(sums(size_t(i) * 8 + 16), 2);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + size_t(i) * 4),
                             _mm_packus_epi16(first, second));
        }
#endif
        for (; i < halfWidth; ++i)
        {
            const uint32_t block[4] = {load(top + i * 8), load(top + i * 8 + 4), load(bottom + i * 8),
                                       load(bottom + i * 8 + 4)};
            uint32_t even = 0, odd = 0;
            for (const uint32_t value : block)
            {
                even += value & kLanes;
                odd += (value >> 8) & kLanes;
            }
            const uint32_t result = ((even >> 2) & kLanes) | (((odd >> 2) & kLanes) << 8);
            std::memcpy(out + i * 4, &result, 4);
        }
    }
}

bool PostProcessGIImage(const uint8_t* image, int32_t width, int32_t height, uint8_t* destination,
                        int32_t downsampleCount, int32_t dilationPasses, const TexelGroupMap* texelGroups)
{
    return PostProcessGIImageInBands(image, width, height, destination, downsampleCount, dilationPasses,
                                     texelGroups, 1);
}

bool PostProcessGIImageInBands(const uint8_t* image, int32_t width, int32_t height, uint8_t* destination,
                               int32_t downsampleCount, int32_t dilationPasses,
                               const TexelGroupMap* texelGroups, int32_t bandCount)
{
    const size_t pixelCount = size_t(width) * size_t(height);
    const size_t bytes = pixelCount * 4;
    // The work images: the copy of the image and the zeroed one. The first
    // pass reads the image itself; the copy is needed only as the target of
    // a second pass or to halve an undilated image in place.
    ScratchImage copy(dilationPasses == 1 ? 0 : pixelCount), zeroed(pixelCount);
    if (copy.data == nullptr || zeroed.data == nullptr)
        return false;
    std::memset(zeroed.data, 0, bytes);
    if (dilationPasses != 1)
        std::memcpy(copy.data, image, bytes);

    const uint32_t* groups = nullptr;
    dynamic_array<uint32_t> resampled(kMemTempAlloc);
    if (texelGroups != nullptr && texelGroups->data != nullptr && texelGroups->width > 0 &&
        texelGroups->height > 0 && dilationPasses > 0)
    {
        if (texelGroups->width == width && texelGroups->height == height)
            groups = texelGroups->data;
        else
        {
            if (!resampled.resize_uninitialized(pixelCount))
                return false;
            ResampleGroups(*texelGroups, width, height, resampled.data());
            groups = resampled.data();
        }
    }

    uint8_t* current = copy.data;
    uint8_t* other = zeroed.data;
    for (int32_t pass = 0; pass < dilationPasses; ++pass)
    {
        DilatePass(pass == 0 ? image : current, other, width, height, groups, bandCount);
        std::swap(current, other);
    }
    for (int32_t step = 0; step < downsampleCount; ++step)
    {
        DownsampleGIImage(current, width, height);
        width /= 2;
        height /= 2;
    }
    std::memcpy(destination, current, size_t(width) * size_t(height) * 4);
    return true;
}
