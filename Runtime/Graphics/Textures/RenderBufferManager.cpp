/*
 * Lends out temporary render textures and keeps returned ones for reuse. GetTempBuffer settles the
 * request, looks for an exact match on the free list and creates a texture if none fits;
 * ReleaseTempBuffer puts it back. A texture's ID is in m_Taken while it is lent out and in a
 * FreeEntry while it is free. GarbageCollect ages the free entries by its own calls, so it must
 * run regularly for unused textures to go. IDs are kept instead of pointers because a texture can
 * be destroyed elsewhere in the meantime.
 */
#include "Runtime/Graphics/Textures/RenderBufferManager.h"

#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Core/Logging/LogString.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Graphics/CameraUtil.h"
#include "Runtime/Graphics/CurrentCameraCalls.h"
#include "Runtime/Graphics/Device/CurrentGfxDevice.h"
#include "Runtime/Graphics/Device/GfxDevice.h"
#include "Runtime/Graphics/DeviceSupport/ColorSpace.h"
#include "Runtime/Graphics/DeviceSupport/GraphicsCaps.h"
#include "Runtime/Graphics/Textures/RenderTexture.h"

#include <bit>
#include <string>

namespace
{
constexpr uint32_t kHiddenHideFlags = 61;
constexpr uint32_t kCubeRequest = 1;
constexpr uint32_t kScriptRequest = 2;
constexpr uint32_t kPoolDepthRequest = 4;
constexpr int32_t kDefaultColorFormat = 7;
constexpr int32_t kDefaultHDRColorFormat = 9;
constexpr uint32_t kEntryChunkBytes = 32768;

RenderBufferManager* s_Manager = nullptr;

RenderTexture* Resolve(int32_t instanceID)
{
    // An ID may be held by another object once the texture went.
    return ObjectCast<RenderTexture>(DereferenceInstanceID(instanceID));
}

bool IsPowerOfTwo(int32_t value)
{
    return value > 0 && std::has_single_bit(uint32_t(value));
}

// What a texture must have to serve a request.
struct Description
{
    int32_t width;
    int32_t height;
    int32_t depthFormat;
    int32_t colorFormat;
    int32_t dimension;
    bool sRGB;
    int32_t antiAliasing;
    bool poolDepth;

    bool Matches(const RenderTexture& texture) const
    {
        // Everything must be equal; a larger texture is not handed out for a smaller request.
        return texture.GetDepthFormat() == depthFormat && texture.GetColorFormat() == colorFormat &&
               texture.GetDimension() == dimension && texture.GetSRGBReadWrite() == sRGB &&
               texture.GetAntiAliasing() == antiAliasing && texture.GetPoolDepthFlag() == poolDepth &&
               texture.GetDataWidth() == width && texture.GetDataHeight() == height;
    }
};

// Every temporary, new or reused, samples bilinear and clamped without
// anisotropic filtering: the quality level's forced anisotropy would blur
// copies drawn back at the same size, and then only those of new textures.
GLTextureSettings TemporarySettings()
{
    GLTextureSettings settings;
    settings.m_Aniso = 0;
    settings.m_WrapMode = 1;
    return settings;
}

// A size of 0 or less asks for the current camera's: -n divides it by n.
bool CameraSize(int32_t& width, int32_t& height)
{
    CurrentCameraView camera;
    if (!GetCurrentCameraView(camera))
        return false;
    const GfxRect rect = RoundRectToPixels(camera.viewport);
    // Both sizes are replaced, even if one was positive. With a 1920x1080 viewport, -2 and 0 give
    // 960 and 1080. The 64-bit division keeps the negation of the smallest integer from
    // overflowing.
    width = width < 0 ? int32_t(int64_t(rect.width) / -int64_t(width)) : rect.width;
    height = height < 0 ? int32_t(int64_t(rect.height) / -int64_t(height)) : rect.height;
    // A divisor larger than the viewport yields 0, and the request fails.
    return width >= 1 && height >= 1;
}
} // namespace

RenderBufferManager::RenderBufferManager()
    : m_EntryPool(false, "mempoolalloc", sizeof(FreeEntry), kEntryChunkBytes, kMemPoolAlloc)
{
}

RenderBufferManager::~RenderBufferManager()
{
    Cleanup();
}

RenderTexture* RenderBufferManager::GetTempBuffer(int32_t width, int32_t height, int32_t depthFormat,
                                                  int32_t colorFormat, uint32_t flags, int32_t readWrite,
                                                  int32_t antiAliasing)
{
    GfxDevice* device = PeekGfxDevice();
    if (device == nullptr)
        return nullptr;
    // The two default markers become real formats before the range check and the matching, so a
    // default request can reuse a texture asked for by its explicit format.
    if (colorFormat == kDefaultHDRColorFormat)
        colorFormat = device->GetDefaultHDRRenderTextureFormat();
    else if (colorFormat == kDefaultColorFormat)
        colorFormat = device->GetDefaultRenderTextureFormat();
    // Scripts pass these straight through; refused before the device sees them.
    if (colorFormat < 0 || colorFormat >= kRenderTextureFormatCount)
    {
        ORVEL_LOG_ERROR("Invalid RenderTextureFormat!");
        return nullptr;
    }
    if (depthFormat < 0 || depthFormat >= kDepthFormatCount)
    {
        ORVEL_LOG_ERROR("Invalid DepthBufferFormat!");
        return nullptr;
    }
    const bool linear = GetActiveColorSpace() == kLinearColorSpace;
    // A readWrite of 2 asks for sRGB and 0 follows the active colour space; the default HDR format
    // is refused it in both cases.
    const bool wantSRGB = (readWrite == 2 || (readWrite == 0 && linear)) &&
                          colorFormat != device->GetDefaultHDRRenderTextureFormat();
    const bool cube = (flags & kCubeRequest) != 0;
    if (width < 1 || height < 1)
    {
        // A cube cannot take its size from the camera, so it needs explicit sizes.
        if (cube || !CameraSize(width, height))
            return nullptr;
    }
    if (antiAliasing != 1 && antiAliasing != 2 && antiAliasing != 4 && antiAliasing != 8)
        return nullptr;
    if (cube && (width != height || !IsPowerOfTwo(width)))
        return nullptr;

    const Description description{width,        height,
                                  depthFormat,  colorFormat,
                                  cube ? 4 : 2, wantSRGB && linear,
                                  antiAliasing, (flags & kPoolDepthRequest) != 0};
    // Released textures are appended at the tail, so the walk meets the longest unused one first.
    // Entries whose texture is gone are passed over and left for GarbageCollect.
    for (FreeEntry* entry = m_FreeHead; entry != nullptr; entry = entry->next)
    {
        RenderTexture* texture = Resolve(entry->instanceID);
        if (texture == nullptr || !description.Matches(*texture))
            continue;
        // The ID is read before Unlink, which frees the entry.
        m_Taken.insert(entry->instanceID);
        Unlink(entry);
        // The previous borrower may have changed the sampling, and settings are not part of the
        // match.
        texture->SetTextureSettings(TemporarySettings());
        // Without the script bit a reused texture keeps its old contents, so such callers must not
        // expect a cleared one.
        if ((flags & kScriptRequest) != 0)
            RenderTexture::DiscardContents(texture, true, true);
        return texture;
    }

    auto* texture =
        static_cast<RenderTexture*>(ProduceObject<RenderTexture>(kMemBaseObject, kCreationModeNormal));
    if (texture == nullptr)
        return nullptr;
    ++m_CreatedCount;
    // The instance ID must exist before the texture can be recorded in m_Taken below.
    Object::RegisterWithNewInstanceID(texture);
    texture->Reset();
    texture->SetHideFlags(kHiddenHideFlags);
    texture->SetName(("TempBuffer " + std::to_string(m_CreatedCount) + " " + std::to_string(width) + "x" +
                      std::to_string(height))
                         .c_str());
    texture->SetWidth(width);
    texture->SetHeight(height);
    texture->SetColorFormat(colorFormat);
    texture->SetDepthFormat(depthFormat);
    texture->SetDimension(description.dimension);
    texture->SetSRGB(wantSRGB);
    texture->SetAntiAliasing(antiAliasing);
    texture->SetPoolDepthFlag(description.poolDepth);
    texture->SetTextureSettings(TemporarySettings());
    texture->AfterLoad(4);
    // A texture that could not be made now tries again on its first use.
    if ((flags & kScriptRequest) == 0)
        texture->Create();
    m_Taken.insert(texture->GetInstanceID());
    return texture;
}

void RenderBufferManager::ReleaseTempBuffer(RenderTexture* texture)
{
    if (texture == nullptr)
        return;
    const int32_t id = texture->GetInstanceID();
    // The erase doubles as the check: a second release of the same texture finds no ID and is
    // refused, so it cannot enter the free list twice.
    if (m_Taken.erase(id) == 0)
    {
        LogString("Attempting to release RenderTexture that were not gotten as a temp buffer", 0, "",
                  __LINE__, kLogModeError, id, 0, nullptr);
        return;
    }
    auto* entry = static_cast<FreeEntry*>(m_EntryPool.Allocate());
    if (entry == nullptr)
    {
        // With no entry to track it, the texture would be lost to the manager, so it is destroyed.
        DestroyObjectInstance(texture);
        return;
    }
    *entry = {m_FreeTail, nullptr, id, m_FrameStamp};
    (m_FreeTail ? m_FreeTail->next : m_FreeHead) = entry;
    m_FreeTail = entry;
    ++m_FreeCount;
}

void RenderBufferManager::Unlink(FreeEntry* entry)
{
    (entry->previous ? entry->previous->next : m_FreeHead) = entry->next;
    (entry->next ? entry->next->previous : m_FreeTail) = entry->previous;
    // The entry is gone after this, so callers must read what they need from it beforehand.
    m_EntryPool.Deallocate(entry);
    --m_FreeCount;
}

void RenderBufferManager::GarbageCollect(int32_t maximumAge)
{
    ++m_FrameStamp;
    for (FreeEntry* entry = m_FreeHead; entry != nullptr;)
    {
        FreeEntry* next = entry->next;
        // Age counts calls of this method since the release. An entry released at stamp 10 has age
        // 3 when the stamp reaches 13: a maximum of 2 frees it, a maximum of 3 keeps it. The stamp
        // has already moved on, so a maximum of 0 empties the list.
        const int32_t age = int32_t(m_FrameStamp - entry->releasedAt);
        // A negative age means the stamps are too far apart for the signed difference, so the
        // entry goes as well.
        if (age > maximumAge || age < 0)
        {
            DestroyObjectInstance(Resolve(entry->instanceID));
            Unlink(entry);
        }
        entry = next;
    }
}

void RenderBufferManager::Cleanup()
{
    // The set is moved out first, so destroying the textures cannot disturb the loop. A moved-from
    // set has no specified contents, hence the clear.
    const std::set<int32_t> taken = std::move(m_Taken);
    m_Taken.clear();
    for (int32_t id : taken)
        DestroyObjectInstance(Resolve(id));
    // Unlink advances the head each time, which ends the loop.
    while (m_FreeHead != nullptr)
    {
        DestroyObjectInstance(Resolve(m_FreeHead->instanceID));
        Unlink(m_FreeHead);
    }
}

RenderBufferManager* GetRenderBufferManager()
{
    // Null before creation and again after destruction.
    return s_Manager;
}

void CreateRenderBufferManager()
{
    // A second call keeps the existing manager and its textures.
    if (s_Manager == nullptr)
        s_Manager = OrvelNew<RenderBufferManager>(kMemRenderer);
}

void DestroyRenderBufferManager()
{
    OrvelDelete(s_Manager, kMemRenderer);
    // Lets the getter report null and a later create start afresh.
    s_Manager = nullptr;
}
