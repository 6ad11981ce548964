#pragma once

#include "Platform/MediaLinux/MediaTypes.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace appkit
{
class GLESContext;
}

// Turns BGRA pixel buffers into OpenGL ES textures the engine samples. A
// cache lives on one context (the main display's) and hands out cache
// textures; a released cache texture's GL name comes back to the cache,
// which reuses it after the next flush. A texture handle is the GL name as
// a 64-bit integer, 0 for none. Main thread only.
class VideoTextureCache;

// One texture of a cache; it gives its GL name back to the cache when it
// goes, so it must not outlive its cache.
class VideoCacheTexture
{
public:
    VideoCacheTexture(VideoTextureCache& cache, uint32_t name, int32_t width, int32_t height);
    ~VideoCacheTexture();
    VideoCacheTexture(const VideoCacheTexture&) = delete;
    VideoCacheTexture& operator=(const VideoCacheTexture&) = delete;
    uint32_t GetName() const { return m_Name; }

private:
    VideoTextureCache& m_Cache;
    uint32_t m_Name;
    int32_t m_Width;
    int32_t m_Height;
};

class VideoTextureCache
{
public:
    explicit VideoTextureCache(appkit::GLESContext& context);
    ~VideoTextureCache();
    VideoTextureCache(const VideoTextureCache&) = delete;
    VideoTextureCache& operator=(const VideoTextureCache&) = delete;

    appkit::GLESContext& GetContext() const { return m_Context; }
    // Whether buffers go up as BGRA (the driver's extension) or are converted to RGBA first.
    bool UploadsBGRA() const { return m_BGRA; }
    void Flush();
    uint64_t GetFlushCount() const { return m_Flushes; }

    // Null (with the status printed) when the buffer does not fit the size or GL refuses.
    std::unique_ptr<VideoCacheTexture> CreateTexture(const media::PixelBuffer& buffer, int32_t width,
                                                     int32_t height);

private:
    friend class VideoCacheTexture;
    struct Released
    {
        uint32_t name;
        int32_t width;
        int32_t height;
    };
    uint32_t TakeTexture(int32_t width, int32_t height, bool& sized);

    appkit::GLESContext& m_Context;
    std::vector<Released> m_InFlight;
    std::vector<Released> m_Reusable;
    std::vector<uint8_t> m_Converted;
    uint64_t m_Flushes = 0;
    bool m_BGRA = false;
};

// Where new caches find their context: the main display's unless replaced
// (tests put their own context in).
using VideoTextureContextSource = appkit::GLESContext* (*)();
void SetVideoTextureContextSource(VideoTextureContextSource source);
// Whether the driver of the current context offers a GL extension; a new
// cache asks it whether frames may go up as BGRA. The driver's own list
// unless replaced (null restores it; tests force the RGBA conversion).
using VideoTextureExtensionQuery = bool (*)(const char* name);
void SetVideoTextureExtensionQuery(VideoTextureExtensionQuery query);

// Null, printing "Error at CVOpenGLESTextureCacheCreate: %d", without an
// OpenGL ES context to make it on.
std::unique_ptr<VideoTextureCache> CreateVideoTextureCache();
void FlushVideoTextureCache(VideoTextureCache& cache);
// Null, printing "Error at CVOpenGLESTextureCacheCreateTextureFromImage: %d", on failure.
std::unique_ptr<VideoCacheTexture> CreateTextureFromVideoTextureCache(VideoTextureCache* cache,
                                                                      const media::PixelBuffer& buffer,
                                                                      int32_t width, int32_t height);
uint32_t GetGLTextureFromCVTextureCache(const VideoCacheTexture* texture);
uint64_t GetTextureFromCVTextureCache(const VideoCacheTexture* texture);
std::shared_ptr<media::PixelBuffer> CreatePixelBufferForTextureCache(int32_t width, int32_t height);
// A texture over a new pixel buffer of the size, for drawing into.
std::unique_ptr<VideoCacheTexture>
CreateTargetFromVideoTextureCache(VideoTextureCache* cache, int32_t width, int32_t height,
                                  std::shared_ptr<media::PixelBuffer>& buffer);
