#include "Runtime/Graphics/Textures/RenderBufferManager.h"

#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Core/Logging/LogString.h"
#include "Runtime/Graphics/Device/GfxDevice.h"
#include "Runtime/Graphics/Device/GfxDeviceSetup.h"
#include "Runtime/Graphics/Textures/RenderTexture.h"

#include <string>
#include <vector>

namespace RenderBufferManager
{
namespace
{
constexpr uint32_t kHiddenHideFlags = 61;
constexpr uint32_t kCreateOnFirstUse = 2;
constexpr int32_t kDefaultColorFormat = 7;
constexpr int32_t kDefaultHDRColorFormat = 9;

struct Description
{
    int32_t width;
    int32_t height;
    int32_t depthFormat;
    int32_t colorFormat;
    uint32_t flags;
    int32_t readWrite;
    int32_t antiAliasing;

    friend bool operator==(const Description&, const Description&) = default;
};

struct Entry
{
    int32_t instanceID;
    Description description;
};

// Oldest release first, so the longest-unused texture is reused first.
std::vector<Entry> s_Free;
std::vector<Entry> s_Taken;
int32_t s_CreatedCount = 0;

RenderTexture* Resolve(int32_t instanceID)
{
    // An ID may be held by another object once the texture went.
    return ObjectCast<RenderTexture>(DereferenceInstanceID(instanceID));
}

int32_t DeviceColorFormat(int32_t format)
{
    if (format == kDefaultColorFormat)
        return GetGfxDevice().GetDefaultRenderTextureFormat();
    if (format == kDefaultHDRColorFormat)
        return GetGfxDevice().GetDefaultHDRRenderTextureFormat();
    return format;
}

RenderTexture* TakeFree(const Description& description)
{
    for (size_t i = 0; i < s_Free.size(); ++i)
    {
        if (!(s_Free[i].description == description))
            continue;
        const Entry entry = s_Free[i];
        s_Free.erase(s_Free.begin() + std::ptrdiff_t(i));
        RenderTexture* texture = Resolve(entry.instanceID);
        if (texture == nullptr)
        {
            --i;
            continue;
        }
        s_Taken.push_back(entry);
        return texture;
    }
    return nullptr;
}

RenderTexture* MakeTexture(const Description& description)
{
    auto* texture =
        static_cast<RenderTexture*>(ProduceObject<RenderTexture>(kMemBaseObject, kCreationModeNormal));
    if (texture == nullptr)
        return nullptr;
    Object::RegisterWithNewInstanceID(texture);
    texture->SetHideFlags(kHiddenHideFlags);
    texture->SetName(("TempBuffer " + std::to_string(++s_CreatedCount) + " " +
                      std::to_string(description.width) + "x" + std::to_string(description.height))
                         .c_str());
    texture->SetSize(description.width, description.height);
    texture->SetDepthFormat(description.depthFormat);
    texture->SetColorFormat(DeviceColorFormat(description.colorFormat));
    if ((description.flags & kCreateOnFirstUse) == 0 && !texture->Create())
    {
        DestroyObjectInstance(texture);
        return nullptr;
    }
    s_Taken.push_back({texture->GetInstanceID(), description});
    return texture;
}
} // namespace

RenderTexture* GetTempBuffer(int32_t width, int32_t height, int32_t depthFormat, int32_t colorFormat,
                             uint32_t flags, int32_t readWrite, int32_t antiAliasing)
{
    if (width < 1 || height < 1 || depthFormat < 0 || depthFormat > 2 || PeekGfxDevice() == nullptr)
    {
        ORVEL_LOG_ERROR("RenderTexture.GetTemporary: no texture for that request");
        return nullptr;
    }
    const Description description{width, height, depthFormat, colorFormat, flags, readWrite, antiAliasing};
    if (RenderTexture* texture = TakeFree(description))
        return texture;
    return MakeTexture(description);
}

void ReleaseTempBuffer(RenderTexture* texture)
{
    if (texture == nullptr)
        return;
    for (size_t i = 0; i < s_Taken.size(); ++i)
    {
        if (s_Taken[i].instanceID != texture->GetInstanceID())
            continue;
        s_Free.push_back(s_Taken[i]);
        s_Taken.erase(s_Taken.begin() + std::ptrdiff_t(i));
        return;
    }
}

void Cleanup()
{
    for (std::vector<Entry>* entries : {&s_Free, &s_Taken})
    {
        for (const Entry& entry : *entries)
            DestroyObjectInstance(Resolve(entry.instanceID));
        entries->clear();
    }
}
} // namespace RenderBufferManager
