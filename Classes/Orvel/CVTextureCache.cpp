/*
 * Uploads buffers of four bytes per pixel into GL textures and recycles the texture names by size.
 * CreateTexture takes a fitting name from the reusable list or generates one, uploads the pixels
 * and wraps the name in a VideoCacheTexture. Destroying that wrapper puts the name on the
 * in-flight list, and Flush moves it to the reusable list, where a later request of the same size
 * can find it. Two replaceable function pointers supply the context and the extension test to new
 * caches.
 */
#include "Classes/Orvel/CVTextureCache.h"

#include "Classes/Orvel/DisplayManager.h"
#include "Classes/Orvel/GlesHelper.h"
#include "Runtime/Core/Logging/ConsolePrint.h"
#include "Runtime/Core/Utilities/StringUtility.h"

#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>

namespace
{
// The statuses printed for failures, as the platform's texture caches number them.
constexpr int kStatusError = -6660;
constexpr int kStatusInvalidArgument = -6661;

VideoTextureContextSource s_ContextSource = &GetMainDisplayContextGLES;

bool DriverHasExtension(const char* name)
{
    return ContainsSpaceSeparatedWord(reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS)), name);
}

VideoTextureExtensionQuery s_ExtensionQuery = &DriverHasExtension;

// Pixel bytes 10, 20, 30, 255 become 30, 20, 10, 255; green and alpha keep their places.
void SwapRedBlue(const media::PixelBuffer& buffer, std::vector<uint8_t>& out)
{
    out.resize(buffer.bytes.size());
    for (size_t i = 0; i + 3 < buffer.bytes.size(); i += 4)
    {
        out[i] = buffer.bytes[i + 2];
        out[i + 1] = buffer.bytes[i + 1];
        out[i + 2] = buffer.bytes[i];
        out[i + 3] = buffer.bytes[i + 3];
    }
}
} // namespace

VideoCacheTexture::VideoCacheTexture(VideoTextureCache& cache, uint32_t name, int32_t width, int32_t height)
    : m_Cache(cache), m_Name(name), m_Width(width), m_Height(height)
{
}

VideoCacheTexture::~VideoCacheTexture()
{
    // No GL call happens here, so no context needs to be current.
    m_Cache.m_InFlight.push_back({m_Name, m_Width, m_Height});
}

VideoTextureCache::VideoTextureCache(appkit::GLESContext& context) : m_Context(context)
{
    // The driver's extension list belongs to the current context, so the context is made current
    // before the query. The answer is stored once and holds for the cache's life.
    ScopedCurrentContext current(&m_Context);
    m_BGRA = s_ExtensionQuery("GL_EXT_texture_format_BGRA8888");
}

// Names held by a live VideoCacheTexture are in neither list, so they are not deleted here; those
// textures must be destroyed first.
VideoTextureCache::~VideoTextureCache()
{
    ScopedCurrentContext current(&m_Context);
    for (const auto* list : {&m_InFlight, &m_Reusable})
        for (const Released& texture : *list)
            glDeleteTextures(1, &texture.name);
}

void VideoTextureCache::Flush()
{
    ++m_Flushes;
    m_Reusable.insert(m_Reusable.end(), m_InFlight.begin(), m_InFlight.end());
    m_InFlight.clear();
}

// The sized flag tells the caller whether the name already has storage. With 1280x720 and 640x360
// reusable, a request for 640x360 takes the second, while 640x480 matches neither and gets a new
// name without storage.
uint32_t VideoTextureCache::TakeTexture(int32_t width, int32_t height, bool& sized)
{
    for (auto it = m_Reusable.begin(); it != m_Reusable.end(); ++it)
    {
        if (it->width == width && it->height == height)
        {
            const uint32_t name = it->name;
            m_Reusable.erase(it);
            sized = true;
            return name;
        }
    }
    sized = false;
    GLuint name = 0;
    glGenTextures(1, &name);
    return name;
}

std::unique_ptr<VideoCacheTexture> VideoTextureCache::CreateTexture(const media::PixelBuffer& buffer,
                                                                    int32_t width, int32_t height)
{
    // Widening to size_t before multiplying avoids int32_t overflow: 32768 x 32768 x 4 is
    // 4294967296.
    if (width <= 0 || height <= 0 || buffer.width != width || buffer.height != height ||
        buffer.bytes.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 4)
    {
        ConsolePrintf("Error at CVOpenGLESTextureCacheCreateTextureFromImage: %d\n", kStatusInvalidArgument);
        return nullptr;
    }
    ScopedCurrentContext current(&m_Context);
    // Clears errors left by earlier GL calls, which would otherwise be taken for a failure of this
    // upload.
    while (glGetError() != GL_NO_ERROR)
    {
    }
    bool sized = false;
    const uint32_t name = TakeTexture(width, height, sized);
    glBindTexture(GL_TEXTURE_2D, name);
    // Rows are packed at width x 4 bytes. A leftover alignment of 8 would make GL step 16 bytes
    // for a 3-pixel row instead of 12.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    const GLenum format = m_BGRA ? GL_BGRA_EXT : GL_RGBA;
    const uint8_t* pixels = buffer.bytes.data();
    if (!m_BGRA)
    {
        SwapRedBlue(buffer, m_Converted);
        pixels = m_Converted.data();
    }
    // A recycled name has storage of this size and format, since m_BGRA does not change after
    // construction, so only its pixels are replaced.
    if (sized)
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width, height, format, GL_UNSIGNED_BYTE, pixels);
    else
        glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(format), width, height, 0, format, GL_UNSIGNED_BYTE,
                     pixels);
    glBindTexture(GL_TEXTURE_2D, 0);
    const GLenum status = glGetError();
    if (status != GL_NO_ERROR)
    {
        // The name is in neither list at this point, so it would leak if not deleted here. The
        // number printed is GL's own error, such as 1285 for GL_OUT_OF_MEMORY.
        glDeleteTextures(1, &name);
        ConsolePrintf("Error at CVOpenGLESTextureCacheCreateTextureFromImage: %d\n",
                      static_cast<int>(status));
        return nullptr;
    }
    return std::make_unique<VideoCacheTexture>(*this, name, width, height);
}

// Null restores the main display's context. Caches already made keep the one they have.
void SetVideoTextureContextSource(VideoTextureContextSource source)
{
    s_ContextSource = source != nullptr ? source : &GetMainDisplayContextGLES;
}

void SetVideoTextureExtensionQuery(VideoTextureExtensionQuery query)
{
    s_ExtensionQuery = query != nullptr ? query : &DriverHasExtension;
}

std::unique_ptr<VideoTextureCache> CreateVideoTextureCache()
{
    appkit::GLESContext* context = s_ContextSource();
    if (context == nullptr)
    {
        ConsolePrintf("Error at CVOpenGLESTextureCacheCreate: %d\n", kStatusError);
        return nullptr;
    }
    // The cache holds a reference to the context, so the context must outlive it.
    return std::make_unique<VideoTextureCache>(*context);
}

void FlushVideoTextureCache(VideoTextureCache& cache)
{
    cache.Flush();
}

std::unique_ptr<VideoCacheTexture> CreateTextureFromVideoTextureCache(VideoTextureCache* cache,
                                                                      const media::PixelBuffer& buffer,
                                                                      int32_t width, int32_t height)
{
    if (cache == nullptr)
    {
        ConsolePrintf("Error at CVOpenGLESTextureCacheCreateTextureFromImage: %d\n", kStatusInvalidArgument);
        return nullptr;
    }
    return cache->CreateTexture(buffer, width, height);
}

uint32_t GetGLTextureFromCVTextureCache(const VideoCacheTexture* texture)
{
    return texture != nullptr ? texture->GetName() : 0;
}

uint64_t GetTextureFromCVTextureCache(const VideoCacheTexture* texture)
{
    return GetGLTextureFromCVTextureCache(texture);
}

std::shared_ptr<media::PixelBuffer> CreatePixelBufferForTextureCache(int32_t width, int32_t height)
{
    auto buffer = std::make_shared<media::PixelBuffer>();
    // A size out of range gives a buffer without pixels rather than null, so the caller can still
    // dereference the result.
    if (width <= 0 || height <= 0 || width > media::kMaxPictureSide || height > media::kMaxPictureSide)
        return buffer;
    buffer->width = width;
    buffer->height = height;
    buffer->bytes.assign(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 0);
    return buffer;
}

std::unique_ptr<VideoCacheTexture>
CreateTargetFromVideoTextureCache(VideoTextureCache* cache, int32_t width, int32_t height,
                                  std::shared_ptr<media::PixelBuffer>& buffer)
{
    // The caller's buffer is replaced even when no texture can be made.
    buffer = CreatePixelBufferForTextureCache(width, height);
    return CreateTextureFromVideoTextureCache(cache, *buffer, width, height);
}
