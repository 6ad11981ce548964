#include "Runtime/GI/Enlighten/GIAlbedoPostProcess.h"

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/GI/Enlighten/TexelGroupMap.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace
{
constexpr size_t kStackScratchLimit = 1999;
constexpr size_t kScratchBytesPerPixel = 16;
constexpr size_t kScratchAlignment = 16;

// A zeroed, 16-byte aligned work image: on the stack when small, else temporary memory.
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
        std::memset(data, 0, pixelCount * 4);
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

struct Accumulator
{
    float r = 0, g = 0, b = 0, a = 0;
    int32_t count = 0;

    void Add(const uint8_t* pixel)
    {
        if (pixel[3] == 0)
            return;
        const float alpha = float(pixel[3]) / 255.0f;
        r += float(pixel[0]) / 255.0f * alpha;
        g += float(pixel[1]) / 255.0f * alpha;
        b += float(pixel[2]) / 255.0f * alpha;
        a += alpha;
        ++count;
    }
    void Write(uint8_t* pixel) const
    {
        pixel[0] = uint8_t(r / a * 255.0f);
        pixel[1] = uint8_t(g / a * 255.0f);
        pixel[2] = uint8_t(b / a * 255.0f);
        pixel[3] = uint8_t(a / float(count) * 255.0f);
    }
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
    for (size_t i = 0; i < pixelCount; ++i)
    {
        uint8_t* pixel = pixels + i * 4;
        const uint8_t alpha = pixel[0];
        pixel[0] = pixel[1];
        pixel[1] = pixel[2];
        pixel[2] = pixel[3];
        pixel[3] = alpha;
    }
}

void DilateGIImage(const uint8_t* source, uint8_t* target, int32_t width, int32_t height,
                   const uint32_t* groups)
{
    const ptrdiff_t w = width;
    const ptrdiff_t offsets[9] = {-w - 1, -w, -w + 1, -1, 0, 1, w - 1, w, w + 1};
    for (int32_t y = 0; y < height; ++y)
    {
        const bool innerRow = y > 0 && y < height - 1;
        for (int32_t x = 0; x < width; ++x)
        {
            const ptrdiff_t index = y * w + x;
            const uint8_t* pixel = source + index * 4;
            if (pixel[3] != 0)
            {
                std::memcpy(target + index * 4, pixel, 4);
                continue;
            }
            Accumulator sum;
            if (innerRow && x > 0 && x < width - 1)
            {
                for (const ptrdiff_t offset : offsets)
                    if (groups == nullptr || groups[index + offset] == groups[index])
                        sum.Add(source + (index + offset) * 4);
            }
            else
            {
                for (int32_t ny = std::max(y - 1, 0); ny <= std::min(y + 1, height - 1); ++ny)
                    for (int32_t nx = std::max(x - 1, 0); nx <= std::min(x + 1, width - 1); ++nx)
                    {
                        const ptrdiff_t neighbour = ny * w + nx;
                        if (groups == nullptr || groups[neighbour] == groups[index])
                            sum.Add(source + neighbour * 4);
                    }
            }
            if (sum.count > 0)
                sum.Write(target + index * 4);
        }
    }
}

void DownsampleGIImage(uint8_t* pixels, int32_t width, int32_t height)
{
    const int32_t halfWidth = width / 2, halfHeight = height / 2;
    const size_t rowBytes = size_t(width) * 4;
    for (int32_t j = 0; j < halfHeight; ++j)
    {
        const uint8_t* top = pixels + size_t(2 * j) * rowBytes;
        const uint8_t* bottom = top + rowBytes;
        uint8_t* out = pixels + size_t(j) * halfWidth * 4;
        for (int32_t i = 0; i < halfWidth; ++i)
            for (int32_t c = 0; c < 4; ++c)
            {
                const size_t left = size_t(2 * i) * 4 + c, right = left + 4;
                out[i * 4 + c] = uint8_t((top[left] + top[right] + bottom[left] + bottom[right]) >> 2);
            }
    }
}

bool PostProcessGIImage(const uint8_t* image, int32_t width, int32_t height, uint8_t* destination,
                        int32_t downsampleCount, int32_t dilationPasses, const TexelGroupMap* texelGroups)
{
    const size_t pixelCount = size_t(width) * size_t(height);
    ScratchImage first(pixelCount), second(pixelCount);
    if (first.data == nullptr || second.data == nullptr)
        return false;
    std::memcpy(first.data, image, pixelCount * 4);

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

    uint8_t* current = first.data;
    uint8_t* other = second.data;
    for (int32_t pass = 0; pass < dilationPasses; ++pass)
    {
        DilateGIImage(current, other, width, height, groups);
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
