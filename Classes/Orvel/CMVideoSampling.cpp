/*
 * Keeps one video frame at a time as a GL texture. Init makes the cache, each sample call swaps
 * the last frame's texture for one made from the new buffer, and release drops everything. The old
 * texture is released and flushed before the new one is made, so frames of a constant size can
 * reuse the same GL name.
 */
#include "Classes/Orvel/CMVideoSampling.h"

#include "Classes/Orvel/GlesHelper.h"

#include <GLES2/gl2.h>

void VideoSamplingInit(CMVideoSampling& sampling)
{
    VideoSamplingRelease(sampling);
    sampling.cvTextureCache = CreateVideoTextureCache();
}

void VideoSamplingRelease(CMVideoSampling& sampling)
{
    sampling.cvImageBuffer.reset();
    sampling.cvTextureCacheTexture.reset();
    // The cache goes last because the texture's destructor writes its name back into it.
    sampling.cvTextureCache.reset();
}

uint64_t VideoSamplingSampleBuffer(CMVideoSampling& sampling,
                                   std::shared_ptr<const media::PixelBuffer> buffer, uint64_t* width,
                                   uint64_t* height)
{
    sampling.cvImageBuffer = std::move(buffer);
    const int32_t w = sampling.cvImageBuffer != nullptr ? sampling.cvImageBuffer->width : 0;
    const int32_t h = sampling.cvImageBuffer != nullptr ? sampling.cvImageBuffer->height : 0;
    *width = static_cast<uint64_t>(w);
    *height = static_cast<uint64_t>(h);
    // The cache recycles a texture only once it is flushed after its release.
    if (sampling.cvTextureCacheTexture != nullptr)
    {
        sampling.cvTextureCacheTexture.reset();
        if (sampling.cvTextureCache != nullptr)
            FlushVideoTextureCache(*sampling.cvTextureCache);
    }
    if (sampling.cvImageBuffer != nullptr)
        sampling.cvTextureCacheTexture =
            CreateTextureFromVideoTextureCache(sampling.cvTextureCache.get(), *sampling.cvImageBuffer, w, h);
    // Reached with a null buffer, no cache or a failed upload. The previous texture is already
    // gone, so VideoSamplingLastTexture gives 0 as well.
    if (sampling.cvTextureCacheTexture == nullptr)
        return 0;
    ScopedCurrentContext current(&sampling.cvTextureCache->GetContext());
    glBindTexture(GL_TEXTURE_2D, GetGLTextureFromCVTextureCache(sampling.cvTextureCacheTexture.get()));
    ORVEL_CHECK_GL_ERROR();
    // Only level 0 is uploaded, while GL's default minifying filter expects mipmaps and would
    // leave the texture incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    ORVEL_CHECK_GL_ERROR();
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    ORVEL_CHECK_GL_ERROR();
    // Core OpenGL ES 2 needs edge clamping for sizes that are not powers of two, such as 1280x720.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    ORVEL_CHECK_GL_ERROR();
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    ORVEL_CHECK_GL_ERROR();
    glBindTexture(GL_TEXTURE_2D, 0);
    ORVEL_CHECK_GL_ERROR();
    return GetTextureFromCVTextureCache(sampling.cvTextureCacheTexture.get());
}

uint64_t VideoSamplingLastTexture(const CMVideoSampling& sampling)
{
    return GetTextureFromCVTextureCache(sampling.cvTextureCacheTexture.get());
}
