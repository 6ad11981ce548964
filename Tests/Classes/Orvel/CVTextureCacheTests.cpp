/*
 * Feeds generated frames through the video sampling functions and compares the textures that come
 * back with the bytes that went in. Each test sets up a CMVideoSampling with VideoSamplingInit,
 * which creates its texture cache, then passes buffers to VideoSamplingSampleBuffer and looks at
 * the texture name, size, flush count and buffer ownership left behind. Overrides of the extension
 * query and the context source are installed before the init, so the cache is created under them.
 */
#include "Classes/Orvel/CMVideoSampling.h"
#include "Tests/Classes/Orvel/VideoTextureFixture.h"

#include <iterator>

namespace
{
// Bytes climb by 3 from the seed and wrap at 256: seed 1 starts with the texel 1, 4, 7, 10. The
// four channels of a texel differ, so a swapped channel order shows in a comparison.
std::shared_ptr<media::PixelBuffer> Filled(int32_t width, int32_t height, uint8_t seed)
{
    auto buffer = CreatePixelBufferForTextureCache(width, height);
    for (size_t i = 0; i < buffer->bytes.size(); ++i)
        buffer->bytes[i] = static_cast<uint8_t>(seed + i * 3);
    return buffer;
}

using VideoTextureCacheTest = VideoTextureTest;

// Odd widths (row length not a multiple of 8 bytes), a 1 x 1 frame and a
// size repeated (its texture is reused and refilled): the texel at each
// corner must be the buffer's, both where the driver takes BGRA and where
// the cache converts to RGBA first.
TEST_F(VideoTextureCacheTest, FramesUploadAsTheirPixelsWithOrWithoutTheBGRAExtension)
{
    struct Driver
    {
        const char* name;
        VideoTextureExtensionQuery query;
        bool uploadsBGRA;
    };
    const Driver drivers[] = {{"software driver", nullptr, true},
                              {"no BGRA extension", [](const char*) { return false; }, false}};
    const int32_t sizes[][2] = {{1, 1}, {3, 5}, {17, 2}, {64, 32}, {64, 32}};
    for (const Driver& driver : drivers)
    {
        SetVideoTextureExtensionQuery(driver.query);
        CMVideoSampling sampling;
        VideoSamplingInit(sampling);
        ASSERT_NE(sampling.cvTextureCache, nullptr);
        EXPECT_EQ(sampling.cvTextureCache->UploadsBGRA(), driver.uploadsBGRA) << driver.name;
        uint64_t previous = 0;
        for (size_t frame = 0; frame < std::size(sizes); ++frame)
        {
            const auto& size = sizes[frame];
            // Seeds run 1, 8, 15, 22, 29. The two 64 x 32 frames thus hold different bytes, and a
            // reused texture that kept its old contents would fail the corner check.
            auto buffer = Filled(size[0], size[1], static_cast<uint8_t>(frame * 7 + 1));
            uint64_t width = 0;
            uint64_t height = 0;
            const uint64_t texture = VideoSamplingSampleBuffer(sampling, buffer, &width, &height);
            ASSERT_NE(texture, 0u) << driver.name;
            EXPECT_EQ(width, static_cast<uint64_t>(size[0]));
            EXPECT_EQ(height, static_cast<uint64_t>(size[1]));
            EXPECT_EQ(VideoSamplingLastTexture(sampling), texture);
            // True just for the last frame, the second 64 x 32 one.
            if (frame > 0 && size[0] == sizes[frame - 1][0] && size[1] == sizes[frame - 1][1])
            {
                EXPECT_EQ(texture, previous) << driver.name;
            }
            previous = texture;
            for (const auto& corner : {std::pair{0, 0}, std::pair{size[0] - 1, size[1] - 1}})
            {
                // Offset in tightly packed rows of four-byte texels: in the 3 x 5 frame the far
                // corner is at (4 * 3 + 2) * 4 = 56, the last four of 60 bytes.
                const size_t at = (static_cast<size_t>(corner.second) * size[0] + corner.first) * 4;
                const std::vector<uint8_t> expected(buffer->bytes.begin() + at,
                                                    buffer->bytes.begin() + at + 4);
                EXPECT_EQ(ReadTexel(static_cast<uint32_t>(texture), corner.first, corner.second), expected)
                    << driver.name << " " << size[0] << "x" << size[1] << " at " << corner.first << ","
                    << corner.second;
            }
        }
        VideoSamplingRelease(sampling);
        EXPECT_EQ(sampling.cvTextureCache, nullptr);
    }
}

TEST_F(VideoTextureCacheTest, TheFirstFrameFlushesNothingAndLaterOnesFlushOnceEach)
{
    CMVideoSampling sampling;
    VideoSamplingInit(sampling);
    uint64_t width = 0;
    uint64_t height = 0;
    const uint64_t first = VideoSamplingSampleBuffer(sampling, Filled(4, 4, 1), &width, &height);
    EXPECT_EQ(sampling.cvTextureCache->GetFlushCount(), 0u);
    VideoSamplingSampleBuffer(sampling, Filled(4, 4, 2), &width, &height);
    EXPECT_EQ(sampling.cvTextureCache->GetFlushCount(), 1u);
    // The first frame's name was released and flushed: the third reuses it.
    EXPECT_EQ(VideoSamplingSampleBuffer(sampling, Filled(4, 4, 3), &width, &height), first);
    EXPECT_EQ(sampling.cvTextureCache->GetFlushCount(), 2u);
}

TEST_F(VideoTextureCacheTest, AFrameWithoutATextureAnswersZeroButKeepsItsBufferUntilTheNext)
{
    CMVideoSampling sampling;
    VideoSamplingInit(sampling);
    uint64_t width = 0;
    uint64_t height = 0;
    // A buffer whose bytes do not fill its size cannot become a texture.
    auto broken = Filled(4, 4, 1);
    // A full 4 x 4 frame takes 64 bytes.
    broken->bytes.resize(10);
    // Watches the buffer without owning it; once the shared pointer is moved into the call, what
    // keeps it alive is the sampling state.
    std::weak_ptr<media::PixelBuffer> held = broken;
    {
        ConsoleCapture console;
        EXPECT_EQ(VideoSamplingSampleBuffer(sampling, std::move(broken), &width, &height), 0u);
        EXPECT_NE(console.Text().find("Error at CVOpenGLESTextureCacheCreateTextureFromImage: -6661"),
                  std::string::npos);
    }
    EXPECT_FALSE(held.expired());
    EXPECT_EQ(VideoSamplingLastTexture(sampling), 0u);
    // A good frame takes the failed one's place, which also shows that one failure does not stop
    // the cache.
    EXPECT_NE(VideoSamplingSampleBuffer(sampling, Filled(4, 4, 2), &width, &height), 0u);
    EXPECT_TRUE(held.expired());
}

TEST_F(VideoTextureCacheTest, WithoutAContextThereIsNoCacheAndFramesGiveNoTexture)
{
    SetVideoTextureContextSource([]() -> appkit::GLESContext* { return nullptr; });
    // In place before the init, because the creation error is printed there.
    ConsoleCapture console;
    CMVideoSampling sampling;
    VideoSamplingInit(sampling);
    EXPECT_EQ(sampling.cvTextureCache, nullptr);
    EXPECT_NE(console.Text().find("Error at CVOpenGLESTextureCacheCreate: -6660"), std::string::npos);
    uint64_t width = 0;
    uint64_t height = 0;
    EXPECT_EQ(VideoSamplingSampleBuffer(sampling, Filled(2, 2, 0), &width, &height), 0u);
    // Size and buffer come from the frame itself, so they are set even though the texture is 0.
    EXPECT_EQ(width, 2u);
    EXPECT_NE(sampling.cvImageBuffer, nullptr);
}
} // namespace
