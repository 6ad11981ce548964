/*
 * Saves computed texture outputs as LZ4 files and reads them back, so that a material need not be
 * computed again. LoadOutputs fills the results and notes in a set which outputs came from disk;
 * the computation skips those, and StoreOutputs later uses the same set to write only the fresh
 * ones. Both keep the folder's list of file names in step with the files, and remove the folder
 * when no name is left. Pixel memory comes from ProceduralGenerationSystem's allocator, and
 * whoever holds the results must free it there.
 */
#include "Runtime/Graphics/Textures/Procedural/ProceduralCache.h"

#include "Platform/BackupExclusion.h"
#include "Runtime/Core/Logging/LogString.h"
#include "Runtime/Core/Utilities/Format.h"
#include "Runtime/Files/FilePaths.h"
#include "Runtime/Graphics/DeviceSupport/TextureFormat.h"
#include "Runtime/Graphics/Textures/Procedural/ProceduralGenerationSystem.h"
#include "Runtime/Graphics/Textures/Procedural/ProceduralMaterial.h"
#include "Runtime/Loading/CachingManager.h"

#include <lz4.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <string>

namespace ProceduralCache
{
namespace
{
bool UsesCache(const ProceduralMaterialData& data)
{
    return data.loadingBehavior == ProceduralMaterial::kLoadCached ||
           data.loadingBehavior == ProceduralMaterial::kLoadCachedOnRequest;
}

std::string Join(const String& folder, const String& name)
{
    return std::string(folder.c_str()) + "/" + name.c_str();
}

// U for a chain as the output's format lays it out; 0 for sizes no texture has.
uint64_t ExpectedChainSize(const ProceduralOutputDesc& desc, uint16_t width, uint16_t height, uint8_t mips)
{
    if (width == 0 || height == 0)
        return 0;
    // A 256 x 128 texture has 9 levels at most, so a count of 0 means 9 and a count of 10 gives
    // size 0, which both ReadFile and WriteFile refuse.
    const int32_t full = ComputeMipCount(width, height, 1);
    const int32_t count = mips == 0 ? full : mips;
    if (count > full)
        return 0;
    return ComputeMipChainSize(width, height, desc.textureFormat, count);
}

// Copying through memcpy works at any alignment; the bytes are in the machine's own order, as
// Get32 expects.
void Put32(uint8_t* at, uint32_t value)
{
    std::memcpy(at, &value, 4);
}

uint32_t Get32(const uint8_t* at)
{
    uint32_t value;
    std::memcpy(&value, at, 4);
    return value;
}

// The download cache the entries live in; null while it is closed.
Cache* CurrentCache()
{
    return GetCachingManager().GetCurrentCache();
}

void RemoveFirst(std::vector<std::string>& names, const std::string& name)
{
    auto it = std::find(names.begin(), names.end(), name);
    if (it != names.end())
        names.erase(it);
}
} // namespace

// The decimal numbers are joined without padding, so bytes 10, 0 and 255 give "100255". The result
// is empty when no cache is open, which both callers test for.
String EntryFolder(const ProceduralMaterialData& data, bool create)
{
    std::string name;
    for (uint8_t byte : data.hash.bytes)
        name += std::to_string(unsigned(byte));
    Cache* cache = CurrentCache();
    return cache != nullptr ? cache->GetFolderPath(name.c_str(), create) : String();
}

String OutputFileName(const ProceduralOutputDesc& output)
{
    return String(Format("%u.cache", output.GetGraphIdentifier()).c_str());
}

bool ReadFile(const char* path, const ProceduralOutputDesc& desc, SubstanceKitOutput& output)
{
    // The output is reset first and assigned only after every check, so a failure leaves no pixel
    // pointer behind.
    output = SubstanceKitOutput();
    const uint64_t length = GetFileLengthAtPath(path);
    uint8_t header[kHeaderSize];
    if (length < kHeaderSize || !ReadFromFile(path, header, 0, kHeaderSize) || Get32(header) != kMagic)
        return false;
    const uint32_t compressed = Get32(header + 12), uncompressed = Get32(header + 16);
    SubstanceKitOutput read;
    std::memcpy(&read.width, header + 4, 2);
    std::memcpy(&read.height, header + 6, 2);
    read.description[0] = header[8];
    read.description[1] = header[9];
    read.mipCount = header[10];
    // The sizes come from the file: U must be exactly the chain the upload will read.
    if (compressed == 0 || uncompressed == 0 || length != uint64_t(compressed) + kHeaderSize ||
        uncompressed != ExpectedChainSize(desc, read.width, read.height, read.mipCount) ||
        compressed > uint32_t(std::numeric_limits<int>::max()) ||
        uncompressed > uint32_t(std::numeric_limits<int>::max()))
        return false;
    // The compressed size was matched against the real file length above, so a damaged header
    // cannot ask for a block larger than the file.
    std::vector<char> block(compressed);
    if (!ReadFromFile(path, block.data(), kHeaderSize, compressed))
        return false;
    // Uses the same allocator as the kit's own pixels, because results from either source are
    // released with OnFree.
    read.data = static_cast<uint8_t*>(ProceduralGenerationSystem::OnMalloc(uncompressed, 16));
    if (read.data == nullptr)
        return false;
    // Decompression is bounded by the buffer size and must fill it exactly; a shorter result would
    // leave uninitialized bytes at the end of the mip chain.
    if (LZ4_decompress_safe(block.data(), reinterpret_cast<char*>(read.data), int(compressed),
                            int(uncompressed)) != int(uncompressed))
    {
        ProceduralGenerationSystem::OnFree(read.data);
        return false;
    }
    output = read;
    return true;
}

bool WriteFile(const char* path, const ProceduralOutputDesc& desc, const SubstanceKitOutput& output)
{
    // An existing file is kept when the output's upload state is baked or generated; in other
    // states it is written again.
    if (FileExists(path) &&
        (desc.uploadState == kProceduralUploadBaked || desc.uploadState == kProceduralUploadGenerated))
        return true;
    const uint64_t size = ExpectedChainSize(desc, output.width, output.height, output.mipCount);
    // The limit also makes the casts to int below lossless.
    if (size == 0 || size > uint64_t(LZ4_MAX_INPUT_SIZE) || output.data == nullptr)
    {
        ORVEL_LOG_ERROR("Error while writing compressed cache data");
        return false;
    }
    // The buffer is sized for the worst case, so incompressible pixels still fit; it is cut to the
    // real length afterwards.
    const int bound = LZ4_compressBound(int(size));
    std::vector<uint8_t> file;
    file.resize(kHeaderSize + size_t(bound));
    const int compressed =
        LZ4_compress_default(reinterpret_cast<const char*>(output.data),
                             reinterpret_cast<char*>(file.data() + kHeaderSize), int(size), bound);
    if (compressed <= 0)
    {
        ORVEL_LOG_ERROR("LZ4 compression failure during cache data compression");
        return false;
    }
    file.resize(kHeaderSize + size_t(compressed));
    Cache* cache = CurrentCache();
    // Room is requested only now because the final file size is not known before compression.
    if (cache == nullptr || !cache->FreeSpace(int64_t(file.size())))
        return false;
    Put32(file.data(), kMagic);
    std::memcpy(file.data() + 4, &output.width, 2);
    std::memcpy(file.data() + 6, &output.height, 2);
    file[8] = output.description[0];
    file[9] = output.description[1];
    file[10] = output.mipCount;
    file[11] = 0;
    Put32(file.data() + 12, uint32_t(compressed));
    Put32(file.data() + 16, uint32_t(size));
    if (!WriteBytesToFile(file.data(), file.size(), path))
    {
        ORVEL_LOG_ERROR("Error while writing compressed cache data");
        return false;
    }
    SetExcludedFromBackup(path, true);
    return true;
}

// A false result can still leave usable outputs in results, with their identifiers in cached;
// ComputeMaterial then requests only the others.
bool LoadOutputs(ProceduralMaterialData& data, std::map<int32_t, SubstanceKitOutput>& results,
                 std::set<uint32_t>& cached)
{
    if (!UsesCache(data) || (data.flags & kProceduralCacheInvalid) != 0)
        return false;
    const String folder = EntryFolder(data, false);
    std::vector<std::string> names;
    if (folder.empty() || !ReadCacheInfoFile(folder.c_str(), nullptr, &names) || names.empty())
        return false;
    bool all = true;
    std::map<int32_t, SubstanceKitOutput> read;
    for (const ProceduralOutputDesc& desc : data.outputs)
    {
        // An output without a texture is neither read nor counted as missing.
        if (desc.textureInstanceID == 0)
            continue;
        const String name = OutputFileName(desc);
        const std::string path = Join(folder, name);
        SubstanceKitOutput output;
        if (ReadFile(path.c_str(), desc, output))
        {
            cached.insert(desc.GetGraphIdentifier());
            // Two descriptions may name the same texture. The first pixels read are kept and the
            // second buffer is freed at once, since nothing else would own it.
            auto [it, inserted] = read.emplace(desc.textureInstanceID, output);
            if (!inserted)
                ProceduralGenerationSystem::OnFree(output.data);
            continue;
        }
        // The unusable file and its name go together, so the list written below does not mention a
        // file that is gone.
        DeletePathRecursively(path.c_str());
        RemoveFirst(names, name.c_str());
        all = false;
    }
    // The old entries own their pixels, so these are freed before the map is replaced.
    for (auto& [id, output] : results)
        ProceduralGenerationSystem::OnFree(output.data);
    results = std::move(read);
    if (names.empty())
    {
        DeletePathRecursively(folder.c_str());
        return false;
    }
    // One time stamp is used for both the info file and the cache's entry, so the two agree on the
    // last use.
    const int64_t now = GetCacheTime();
    WriteCacheInfoFile(folder.c_str(), names, now);
    if (Cache* cache = CurrentCache())
        cache->TouchEntry(folder.c_str(), now);
    return all;
}

// Only reads the pixels; they stay with the caller, which still has to upload and free them.
void StoreOutputs(ProceduralMaterialData& data, const std::map<int32_t, SubstanceKitOutput>& results,
                  const std::set<uint32_t>& cached)
{
    if (!UsesCache(data) || (data.flags & (kProceduralCacheWritten | kProceduralCacheInvalid)) != 0)
        return;
    const String folder = EntryFolder(data, true);
    if (folder.empty())
        return;
    std::vector<std::string> names;
    ReadCacheInfoFile(folder.c_str(), nullptr, &names);
    for (const auto& [textureID, output] : results)
    {
        const ProceduralOutputDesc* desc = nullptr;
        for (const ProceduralOutputDesc& candidate : data.outputs)
            if (candidate.textureInstanceID == textureID)
            {
                desc = &candidate;
                break;
            }
        // Outputs just read from disk are already stored, so only computed ones are written.
        if (desc == nullptr || cached.count(desc->GetGraphIdentifier()) != 0)
            continue;
        const std::string name = OutputFileName(*desc).c_str();
        const std::string path = Join(folder, String(name.c_str()));
        // A failed write may leave a partial or outdated file, so it is deleted and unlisted; the
        // remaining outputs are still tried.
        if (!WriteFile(path.c_str(), *desc, output))
        {
            DeletePathRecursively(path.c_str());
            RemoveFirst(names, name);
            continue;
        }
        if (std::find(names.begin(), names.end(), name) == names.end())
            names.push_back(name);
    }
    if (names.empty())
    {
        DeletePathRecursively(folder.c_str());
        return;
    }
    // Written after the output files and before the folder is measured, so the list names only
    // files that were stored.
    WriteCacheInfoFileNow(folder.c_str(), names);
    // Indexed anew with everything it now holds.
    if (Cache* cache = CurrentCache())
        cache->AddEntry(folder.c_str(), GetCacheFolderSize(folder.c_str()));
    // Stops a later call with this record from writing everything again.
    data.flags |= kProceduralCacheWritten;
}
} // namespace ProceduralCache
