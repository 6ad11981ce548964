// The runtime manager's output textures: one set of atlas textures per
// system atlas, shared by the atlas's systems, the table of their IDs the
// lightmap settings hand to renderers, and the debug textures of a system.
#include "Runtime/GI/Enlighten/EnlightenRuntimeManager.h"

#include "Platform/LightingKitLinux/KitMemory.h"
#include "Platform/LightingKitLinux/MaterialBuffers.h"
#include "Platform/LightingKitLinux/RGBXTexture.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/Core/Logging/LogString.h"
#include "Runtime/GI/Enlighten/AtlasedSystem.h"
#include "Runtime/GI/Enlighten/GIGuid.h"
#include "Runtime/GI/Enlighten/GIHashChain.h"
#include "Runtime/GI/Enlighten/GIObjectLookups.h"
#include "Runtime/GI/Enlighten/GIOutputTextures.h"
#include "Runtime/GI/Enlighten/RadiosityData.h"
#include "Runtime/Graphics/Textures/BuiltinTextures.h"
#include "Runtime/Graphics/Textures/Texture2D.h"
#include "Runtime/Lightmapping/LightmapSettings.h"
#include "Runtime/Math/ColorRGBA32.h"
#include "Runtime/Math/ColorRGBAf.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace
{
// Hands out places in shared atlas textures and reads them back. GetSystemAtlasTexture finds a
// system's block through the scene mapping, creates the atlas's textures when they are missing and
// returns the address of the block's first texel; a new texture raises m_AtlasTexturesChanged.
// PublishRealtimeLightmaps lowers that flag and gives the lightmap settings one row of texture IDs
// per atlas. The GetGITexture methods size, fill and create a separate texture for one system and
// one type, and supply a hash to tell when it is out of date. Textures are held by instance ID, so
// one destroyed elsewhere is found missing.
constexpr int32_t kTextureFormatRGBA32 = 4;
constexpr int32_t kLightmapFormatRGBM = 2;
constexpr int32_t kBytesPerTexel = 4;
constexpr int32_t kFilterPoint = 0;

enum GITextureType : int32_t
{
    kGITextureNone = 0,
    kGITextureAlbedo = 1,
    kGITextureEmissive = 2,
    kGITextureIrradiance = 3,
    kGITextureDirectional = 4,
    kGITextureInputLighting = 7,
};

void LogGIMessage(const std::string& message, uint32_t mode)
{
    LogString(message.c_str(), 0, "", __LINE__, mode, 0, 0, nullptr);
}

std::string HashDigits(const Hash128& hash)
{
    return std::string(Hash128ToString(hash).c_str());
}

Texture2D* FindTexture(int32_t instanceID)
{
    return instanceID != 0 ? dynamic_cast<Texture2D*>(FindObjectByInstanceID(instanceID)) : nullptr;
}

// A set atlas implies a set system, because FindSystemAtlas looks for the atlas only after finding
// the system; callers that need both rely on this and test atlas alone. Neither pointer is owned.
struct SystemAtlas
{
    const EnlightenSystemInformation* system = nullptr;
    const EnlightenSystemAtlasInformation* atlas = nullptr;
};

SystemAtlas FindSystemAtlas(const Hash128& guid)
{
    SystemAtlas found;
    LightmapSettings* settings = GetLightmapSettingsIfExists();
    if (settings == nullptr)
        return found;
    const EnlightenSceneMapping& mapping = settings->GetSceneMapping();
    found.system = mapping.FindSystemInformation(guid);
    if (found.system != nullptr)
        found.atlas = mapping.GetSystemAtlas(guid);
    return found;
}

// Whether a width x height block at the system's offset lies inside its atlas.
bool BlockFitsAtlas(const SystemAtlas& entry, int64_t width, int64_t height)
{
    // A block may end exactly at the edge: in an atlas of 512, offset 448 with width 64 fits and
    // width 65 does not. The 64-bit sums keep a large offset from overflowing.
    const int64_t side = entry.atlas->atlasSize;
    return entry.system->atlasOffsetX >= 0 && entry.system->atlasOffsetY >= 0 && width >= 0 && height >= 0 &&
           entry.system->atlasOffsetX + width <= side && entry.system->atlasOffsetY + height <= side;
}

Texture2D* CreateAtlasTexture(int32_t side, int32_t lightmapFormat, const char* name)
{
    return CreateGIOutputTexture2D(side, side, kTextureFormatRGBA32, lightmapFormat, String(name));
}

uint8_t* TexelAddress(Texture2D& texture, const EnlightenSystemInformation& system, int32_t side)
{
    SharedTextureData* data = texture.GetTextureData();
    uint8_t* pixels = data != nullptr ? data->GetData() : nullptr;
    if (pixels == nullptr)
        return nullptr;
    // Rows follow each other without padding: with side 512, offset x 16 and y 2 give 2 * 512 * 4
    // + 16 * 4 = 4160 bytes from the start.
    return pixels + size_t(system.atlasOffsetY) * size_t(side) * kBytesPerTexel +
           size_t(system.atlasOffsetX) * kBytesPerTexel;
}
} // namespace

// Destroys the textures but not the record, and refuses as a whole while the count is above zero,
// leaving the textures untouched. The IDs are zeroed, so a second call finds nothing to destroy.
bool ReleaseAtlasTextures(AtlasTextureRecord& record)
{
    if (record.referenceCount.load() > 0)
    {
        LogGIMessage("Attempting to release atlas texture that is in use. Cannot release texture.",
                     kLogModeError);
        return false;
    }
    for (int32_t& texture : record.textures)
    {
        if (texture != 0 && FindObjectByInstanceID(texture) != nullptr)
            DestroyObjectByInstanceID(texture);
        texture = 0;
    }
    return true;
}

// The step between rows of a system's block is the row of the whole atlas, not of the block: 2048
// bytes for a side of 512. It is 0 without an atlas.
int32_t EnlightenRuntimeManager::GetSystemAtlasRowBytes(const Hash128& guid) const
{
    const SystemAtlas entry = FindSystemAtlas(guid);
    return entry.atlas != nullptr ? entry.atlas->atlasSize * kBytesPerTexel : 0;
}

// Output index 1 uses slot 1 and also fills the directionality in slot 2; any other index uses
// slot 0. On the early exits record stays null and no count is raised, whereas a failed texture or
// pixel address returns null with record set, so the caller still has the record to account for.
void* EnlightenRuntimeManager::GetSystemAtlasTexture(const Hash128& guid, AtlasTextureRecord** record,
                                                     int32_t outputIndex)
{
    *record = nullptr;
    const SystemAtlas entry = FindSystemAtlas(guid);
    if (entry.atlas == nullptr)
        return nullptr;
    const RadiosityData* data = m_DataStore.FindSystem(GetSystemDataHash(guid));
    const lkit::RadSystemCore* core = data != nullptr ? data->system : nullptr;
    const int64_t width = core != nullptr ? core->m_OutputWidth : 0;
    const int64_t height = core != nullptr ? core->m_OutputHeight : 0;
    const lkit::GeoRGBXTexture* rgbx = outputIndex == 1 && data != nullptr ? data->rgbxTexture : nullptr;
    // A block past the atlas's edge would be written past the texture's pixels.
    if (!BlockFitsAtlas(entry, width, height) ||
        (rgbx != nullptr && !BlockFitsAtlas(entry, rgbx->GetWidth(), rgbx->GetHeight())))
    {
        LogGIMessage("GI output of system 0x" + HashDigits(guid) + " does not fit its atlas 0x" +
                         HashDigits(entry.atlas->atlasHash.hash) + ".",
                     kLogModeError);
        return nullptr;
    }

    // A reference to the map's own pointer, so assigning the new record below stores it in the
    // map. The first call keeps the count the record is created with, and every later call that
    // finds the record adds one.
    AtlasTextureRecord*& atlas = m_AtlasTextures[entry.atlas->atlasHash.hash];
    if (atlas == nullptr)
        atlas = new AtlasTextureRecord();
    else
        atlas->referenceCount.fetch_add(1);

    const int32_t side = entry.atlas->atlasSize;
    const int32_t slot = outputIndex == 1 ? 1 : 0;
    Texture2D* texture = FindTexture(atlas->textures[slot]);
    if (texture == nullptr)
    {
        texture = CreateAtlasTexture(side, kLightmapFormatRGBM, "Orvel GI SystemTex RGBM");
        atlas->textures[slot] = texture != nullptr ? texture->GetInstanceID() : 0;
        atlas->dirty[slot] = 1;
        // The ID is new, so the table handed to renderers is out of date until
        // PublishRealtimeLightmaps runs again.
        m_AtlasTexturesChanged = true;
    }
    if (outputIndex == 1)
    {
        Texture2D* directionality = FindTexture(atlas->textures[2]);
        if (directionality == nullptr)
        {
            directionality = CreateAtlasTexture(side, 0, "Orvel GI SystemTex Directionality");
            atlas->textures[2] = directionality != nullptr ? directionality->GetInstanceID() : 0;
            m_AtlasTexturesChanged = true;
        }
        if (directionality != nullptr && rgbx != nullptr && rgbx->GetPixels() != nullptr)
        {
            // Unsharing comes before the address is taken, since it may give the texture pixel
            // storage of its own and leave an earlier address pointing at the old one.
            directionality->UnshareTextureData();
            if (uint8_t* target = TexelAddress(*directionality, *entry.system, side))
            {
                const size_t rowBytes = size_t(rgbx->GetWidth()) * kBytesPerTexel;
                // Copied row by row because the source rows are packed at the width of the RGBX
                // block while the target rows lie a whole atlas side apart. The fit check above
                // keeps the last row inside the texture.
                for (int32_t y = 0; y < rgbx->GetHeight(); ++y)
                    std::memcpy(target + size_t(y) * size_t(side) * kBytesPerTexel,
                                rgbx->GetPixels() + size_t(y) * size_t(rgbx->GetWidth()), rowBytes);
            }
            atlas->dirty[2] = 1;
        }
    }
    *record = atlas;
    if (texture == nullptr)
        return nullptr;
    texture->UnshareTextureData();
    return TexelAddress(*texture, *entry.system, side);
}

// systemHash is the data key, not the kit's GUID. The path goes from key to registration, to GUID,
// to kit system, to atlas record, and a gap at any step gives null; a system that is not an
// AtlasedSystem has no record.
Texture2D* EnlightenRuntimeManager::GetAtlasTexture(const Hash128& systemHash, int32_t index)
{
    if (index < 0 || index >= AtlasTextureRecord::kTextureCount)
        return nullptr;
    const GIRegistration* registration = m_RegisteredSystems.Find(systemHash);
    if (registration == nullptr)
        return nullptr;
    auto system = m_GuidToSystem.find(registration->m_KitGuid);
    if (system == m_GuidToSystem.end())
        return nullptr;
    const auto* atlased = dynamic_cast<const AtlasedSystem*>(system->second);
    const AtlasTextureRecord* record = atlased != nullptr ? atlased->GetAtlasRecord() : nullptr;
    return record != nullptr ? FindTexture(record->textures[index]) : nullptr;
}

void EnlightenRuntimeManager::PublishRealtimeLightmaps()
{
    LightmapSettings* settings = GetLightmapSettingsIfExists();
    if (settings == nullptr)
        return;
    m_AtlasTexturesChanged = false;
    const EnlightenSceneMapping& mapping = settings->GetSceneMapping();
    std::vector<LightmapSettings::RealtimeLightmapTextureIDs> table;
    table.reserve(mapping.m_SystemAtlases.size());
    for (const EnlightenSystemAtlasInformation& atlas : mapping.m_SystemAtlases)
    {
        LightmapSettings::RealtimeLightmapTextureIDs ids{};
        // The atlas's first system stands for all of its systems, as they share the record. An
        // index outside the list, such as -1, leaves system null and the row entirely black.
        const EnlightenSystemInformation* system =
            atlas.firstSystemId >= 0 && size_t(atlas.firstSystemId) < mapping.m_Systems.size()
                ? &mapping.m_Systems[size_t(atlas.firstSystemId)]
                : nullptr;
        for (int32_t i = 0; i < AtlasTextureRecord::kTextureCount; ++i)
        {
            Texture2D* texture =
                system != nullptr ? GetAtlasTexture(system->radiositySystemHash.hash, i) : nullptr;
            if (i == 0 && texture == nullptr && system != nullptr)
                LogGIMessage("GI output for inputsystem: " + HashDigits(system->inputSystemHash.hash) + " (" +
                                 HashDigits(system->radiositySystemHash.hash) + ") is missing.",
                             kLogModeWarning);
            ids[size_t(i)] = texture != nullptr ? texture->GetTextureID() : GetBlackTextureID();
        }
        // A row is added even when textures are missing, so row n always belongs to atlas n of the
        // mapping.
        table.push_back(ids);
    }
    settings->SetRealtimeLightmapTextureIDs(table.data(), uint32_t(table.size()));
}

bool EnlightenRuntimeManager::GetGITextureSize(const Hash128& guid, int32_t type, int32_t& width,
                                               int32_t& height)
{
    if (type == kGITextureInputLighting)
    {
        const int32_t points = GetInputLightingPointCount(guid);
        if (points <= 0)
            return false;
        // Nearly square, with the height rounded past the need so that every point has a texel: 10
        // points give width 3 and height floor(3.33 + 1) = 4, and 9 points also give 3 x 4, with
        // one row to spare.
        width = std::max(1, int32_t(std::floor(std::sqrt(double(points)))));
        height = int32_t(std::floor(double(points) / double(width) + 1.0));
        return true;
    }
    RadiosityData* data = m_DataStore.FindSystem(GetSystemDataHash(guid));
    if (data == nullptr || data->system == nullptr)
        return false;
    switch (type)
    {
    case kGITextureAlbedo:
        return data->PeekAlbedoTextureData() != nullptr && data->GetAlbedoTextureSize(width, height);
    case kGITextureEmissive:
        return data->PeekEmissiveTextureData() != nullptr && data->GetAlbedoTextureSize(width, height);
    case kGITextureNone:
    case kGITextureIrradiance:
    case kGITextureDirectional:
        width = data->system->m_OutputWidth;
        height = data->system->m_OutputHeight;
        return true;
    default:
        return false;
    }
}

bool EnlightenRuntimeManager::GetGITexturePixels(const Hash128& guid, int32_t type, ColorRGBA32* destination,
                                                 int32_t count)
{
    if (type == kGITextureInputLighting)
    {
        dynamic_array<InputLightingRecord> records(kMemTempAlloc);
        if (!ReadInputLighting(guid, records))
            return false;
        std::fill(destination, destination + std::max(0, count), ColorRGBA32());
        const size_t written = std::min(records.size(), size_t(std::max(0, count)));
        for (size_t i = 0; i < written; ++i)
        {
            const float* c = records[i].color;
            destination[i] = ColorRGBA32::FromFloatColor(ColorRGBAf(c[0], c[1], c[2], c[3]));
        }
        return true;
    }
    if (type != kGITextureAlbedo && type != kGITextureEmissive)
        return false;
    RadiosityData* data = m_DataStore.FindSystem(GetSystemDataHash(guid));
    if (data == nullptr || data->system == nullptr)
        return false;
    const void* pixels =
        type == kGITextureAlbedo ? data->PeekAlbedoTextureData() : data->PeekEmissiveTextureData();
    int32_t width = 0, height = 0;
    if (pixels == nullptr || !data->GetAlbedoTextureSize(width, height))
        return false;
    const int64_t texels = int64_t(width) * int64_t(height);
    if (texels > count)
        return false;
    std::memcpy(destination, pixels, size_t(texels) * kBytesPerTexel);
    return true;
}

// Sizes the texture first, then fills a pixel buffer from the atlas or from the stored data, and
// creates the texture only once the pixels are there, so a failure before that leaves nothing to
// destroy. Each successful call makes a new texture.
Texture2D* EnlightenRuntimeManager::GetGITexture(const Hash128& guid, int32_t type)
{
    int32_t width = 0, height = 0;
    if (type == kGITextureNone || !GetGITextureSize(guid, type, width, height))
        return nullptr;
    const SystemAtlas entry = FindSystemAtlas(guid);
    if (entry.system == nullptr)
        return nullptr;
    std::vector<ColorRGBA32> pixels(size_t(width) * size_t(height));
    if (type == kGITextureIrradiance || type == kGITextureDirectional)
    {
        const Texture2D* atlas = GetAtlasTexture(entry.system->radiositySystemHash.hash, type == 3 ? 0 : 1);
        if (atlas == nullptr || !atlas->GetPixels32(entry.system->atlasOffsetX, entry.system->atlasOffsetY,
                                                    width, height, 0, pixels.data(), 0))
            return nullptr;
    }
    else if (!GetGITexturePixels(guid, type, pixels.data(), int32_t(pixels.size())))
        return nullptr;

    const std::string name = "Orvel GI textype:" + std::to_string(type) + " (" + std::to_string(width) + "x" +
                             std::to_string(height) + ")";
    const bool rgbm = type == kGITextureEmissive || type == kGITextureIrradiance;
    Texture2D* texture = CreateGIOutputTexture2D(width, height, kTextureFormatRGBA32,
                                                 rgbm ? kLightmapFormatRGBM : 0, String(name.c_str()));
    if (texture == nullptr)
        return nullptr;
    // RGBM data keeps a multiplier in alpha and is not plain color, so the sRGB flag is set on the
    // other types only.
    if (!rgbm)
        texture->SetSRGB(1);
    texture->SetPixels32(0, pixels.data(), int32_t(pixels.size()));
    texture->UploadWithoutMipRebuild();
    // In these types a texel stands for one sample, and filtering would blend neighbours.
    if (type == kGITextureAlbedo || type == kGITextureEmissive || type == kGITextureInputLighting)
        texture->SetFilterMode(kFilterPoint);
    return texture;
}

// Adds the counter of the update that feeds the type, so a texture cached under this hash goes
// stale once that counter moves. The counters belong to the manager, so an update changes the hash
// for every system, and a type without a counter keeps one hash.
Hash128 EnlightenRuntimeManager::GetGITextureHash(const Hash128& guid, int32_t type) const
{
    GIHashChain chain(guid);
    chain.Add(type);
    if (type == kGITextureAlbedo || type == kGITextureEmissive)
        chain.Add(m_AlbedoUpdateCount);
    else if (type == kGITextureIrradiance || type == kGITextureDirectional || type == kGITextureInputLighting)
        chain.Add(m_OutputTextureUpdateCount);
    return chain.Result();
}

int32_t EnlightenRuntimeManager::GetInputLightingPointCount(const Hash128& guid)
{
    auto key = m_GuidToSystemHash.find(guid);
    if (key == m_GuidToSystemHash.end())
        return -1;
    const RadiosityData* data = m_DataStore.FindSystem(key->second);
    if (data == nullptr || data->inputWorkspace == nullptr)
        return -1;
    return lkit::GetNumberOfPointsInInputWorkspace(data->inputWorkspace);
}

bool EnlightenRuntimeManager::ReadInputLighting(const Hash128& guid,
                                                dynamic_array<InputLightingRecord>& records)
{
    auto key = m_GuidToSystemHash.find(guid);
    if (key == m_GuidToSystemHash.end() || m_UpdateManager == nullptr)
        return false;
    const RadiosityData* data = m_DataStore.FindSystem(key->second);
    if (data == nullptr || data->inputWorkspace == nullptr)
        return false;
    // Stays null if the kit copies nothing; the loop then reads no point and the result is true
    // with no records added.
    void* buffer = nullptr;
    m_UpdateManager->EnqueueCopyInputLighting({GIGuidFromHash(guid), &buffer});
    // The queued command holds the address of this local, so the wait is needed before buffer is
    // read and before the method returns.
    m_UpdateManager->FlushAndWait();
    const int32_t points = lkit::GetNumberOfPointsInInputWorkspace(data->inputWorkspace);
    for (int32_t i = 0; i < points && buffer != nullptr; ++i)
    {
        lkit::InputWorkspaceDebugPoint point;
        float rgb[3] = {};
        lkit::GetInputWorkspaceDebugPoint(data->inputWorkspace, i, point);
        lkit::GetInputWorkspaceLitDebugPoint(data->inputWorkspace, i, buffer, rgb);
        InputLightingRecord record;
        // Keeps the low 24 bits and sets the top byte to 1: 0xFF00002A becomes 0x0100002A.
        record.cluster = (point.m_Words[3] & 0x00FFFFFFu) | 0x01000000u;
        record.color[0] = rgb[0];
        record.color[1] = rgb[1];
        record.color[2] = rgb[2];
        record.color[3] = 1.0f;
        std::memcpy(record.position, &point.m_Position, sizeof(record.position));
        std::memcpy(record.words, &point.m_Normal, sizeof(record.words));
        records.push_back(record);
    }
    if (buffer != nullptr)
        lkit::AlignedFree(buffer, "inputBuffer");
    return true;
}
