#pragma once

#include "Classes/Orvel/CVTextureCache.h"

#include <cstdint>
#include <memory>

// Turns each incoming frame into the current frame texture: the cache, the
// texture of the last frame and that frame's buffer, which stays held
// until the next frame or the release so its texture stays valid.
struct CMVideoSampling
{
    std::unique_ptr<VideoTextureCache> cvTextureCache;
    std::unique_ptr<VideoCacheTexture> cvTextureCacheTexture;
    std::shared_ptr<const media::PixelBuffer> cvImageBuffer;
};

void VideoSamplingInit(CMVideoSampling& sampling);
// Lets go of the buffer, then the texture, then the cache.
void VideoSamplingRelease(CMVideoSampling& sampling);
// The texture handle of the frame (0 when none could be made); the frame's
// size goes to width and height.
uint64_t VideoSamplingSampleBuffer(CMVideoSampling& sampling,
                                   std::shared_ptr<const media::PixelBuffer> buffer, uint64_t* width,
                                   uint64_t* height);
uint64_t VideoSamplingLastTexture(const CMVideoSampling& sampling);
