/*
 * Finds, opens and reads the precomputed data files. Each loader picks an extension and a reader
 * and passes them to one of two templates: LoadRecordFile for readers that allocate their own
 * record, LoadIntoFreshRecord for records that are created first and then filled. Both go through
 * ReadGIDataFile, which builds the name, opens the file, runs the reader on a stream and logs a
 * failed read. Keeping the slot null on failure is the templates' work, while freeing a partly
 * read record falls to the reader or to the release function passed in.
 */
#include "Runtime/GI/Enlighten/GIDataFiles.h"

#include "Platform/LightingKitLinux/BlockLayout.h"
#include "Platform/LightingKitLinux/KitMemory.h"
#include "Platform/LightingKitLinux/RGBXTexture.h"
#include "Platform/LightingKitLinux/Records.h"
#include "Runtime/Core/Logging/LogString.h"
#include "Runtime/Core/Utilities/Format.h"
#include "Runtime/Core/Utilities/PathNameUtility.h"
#include "Runtime/Files/FileAccessor.h"
#include "Runtime/Files/FilePaths.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/GI/Enlighten/OrvelGeoStream.h"
#include "Runtime/GI/Enlighten/ProbeSetPositions.h"
#include "Runtime/GI/Enlighten/TexelGroupMap.h"

#include <string>

namespace
{
constexpr int32_t kOpenRead = 0;
constexpr int32_t kOpenFlags = 3;

// For example, "iws" with variant -1 gives "iws.neo". The dot before the kind is added later by
// GetGIDataFileName.
std::string VariantExtension(const char* kind, int32_t variant)
{
    return std::string(kind) + "." + GetGIPlatformName(variant);
}

// Opens the file of one kind, runs its read on a stream over it and logs a
// failed read; the file closes on every path.
template <typename ReadFunction>
bool ReadGIDataFile(std::string_view folder, const Hash128& hash, std::string_view extension,
                    ReadFunction read)
{
    const String name = GetGIDataFileName(hash, extension);
    FileAccessor file;
    // OpenGIDataFile has already logged its own error, so nothing more is logged here.
    if (!OpenGIDataFile(file, folder, name.view()))
        return false;
    bool ok = false;
    {
        // The inner scope ends the stream while the file it reads from still exists.
        OrvelGeoStream stream(file);
        ok = read(stream);
    }
    if (!ok)
        ORVEL_LOG_ERROR(Format("Failed reading from: '%s'.\n", name.c_str()).c_str());
    return ok;
}

// The reader returns a finished record or null, and null counts as a failed read. It must free
// anything it allocated before returning null, because no pointer to it gets out.
template <typename Record, typename Reader>
bool LoadRecordFile(Record*& result, std::string_view folder, const Hash128& hash, std::string_view extension,
                    Reader reader)
{
    // Cleared before the open, so the slot is null even when the reader never runs.
    result = nullptr;
    return ReadGIDataFile(folder, hash, extension,
                          [&](lkit::IGeoStream& stream)
                          {
                              result = reader(stream);
                              return result != nullptr;
                          });
}

// For the engine's own records: made empty first, released when the read fails.
template <typename Record, typename Create, typename Read, typename Release>
bool LoadIntoFreshRecord(Record*& result, std::string_view folder, const Hash128& hash,
                         std::string_view extension, Create create, Read read, Release release)
{
    result = nullptr;
    return ReadGIDataFile(folder, hash, extension,
                          [&](lkit::IGeoStream& stream)
                          {
                              Record* record = create();
                              if (!record)
                                  return false;
                              if (!read(*record, stream))
                              {
                                  release(record);
                                  return false;
                              }
                              // The slot is filled only after the whole read has succeeded, so a
                              // caller never sees a half-read record.
                              result = record;
                              return true;
                          });
}

// The file holds a 4-byte length followed by that many bytes. The length is not kept: only the
// bytes are returned, so checks that need it have to be made here.
void* ReadVisibility(lkit::IGeoStream& stream)
{
    uint32_t length = 0;
    if (stream.Read(&length, sizeof(length), 1) != 1)
        return nullptr;
    // Stops a damaged length from causing a huge allocation. With 16 bytes left, a length of 16
    // passes and 17 is refused. A negative count skips the test, and a short file is then caught
    // by the read below.
    const int64_t left = stream.GetBytesLeft();
    if (left >= 0 && int64_t(length) > left)
        return nullptr;
    void* bytes = lkit::AlignedMalloc(length, 16, kGIVisibilityDataWhat);
    if (!bytes)
        return nullptr;
    // The kit reads the triangle count inside without knowing the length: a
    // count past the bytes would have it read past the buffer.
    if (stream.Read(bytes, 1, length) != length || !stream.IsOk() ||
        !lkit::IsVisibilityDataValid(bytes, length))
    {
        lkit::AlignedFree(bytes, kGIVisibilityDataWhat);
        return nullptr;
    }
    return bytes;
}
} // namespace

const char* GetGIPlatformName(int32_t variant)
{
    static const char* const kNames[] = {"ref", "sse", "nil", "ps3", "nil", "neo"};
    // Tested ahead of the table, since -1 would otherwise fall outside the range and give "nil".
    if (variant == -1)
        return "neo";
    // The range test comes before the indexing, so 6 or -2 gives "nil" without reading outside the
    // table.
    return variant >= 0 && variant <= 5 ? kNames[variant] : "nil";
}

String GetGIDataFileName(const Hash128& hash, std::string_view extension)
{
    // Exactly 32 characters with no room for a terminator, which is why the lengths are given
    // explicitly below.
    char digits[32];
    WriteHash128Digits(hash, digits);
    // The first two digits name the subfolder and appear again in the file name: a hash starting
    // 3fa0 with extension "vis" becomes "3f/3fa0....vis", with all 32 digits after the slash.
    std::string name(digits, 2);
    name += '/';
    name.append(digits, 32);
    if (!extension.empty())
    {
        name += '.';
        name += extension;
    }
    return String(name.c_str());
}

String ResolveGIDataPath(std::string_view folder, std::string_view relativeName)
{
    const std::string joined = AppendPathName(folder, relativeName);
    // The folder is tested, not the joined path. It is copied into a string first because a
    // string_view need not end in a null character. A claimed path must stay as joined, since
    // making it absolute would turn it into an ordinary disk path.
    if (IsPathClaimedByMountedHandler(std::string(folder).c_str()))
        return String(joined.c_str());
    return ToAbsolutePath(joined.c_str());
}

bool OpenGIDataFile(FileAccessor& file, std::string_view folder, std::string_view relativeName)
{
    FileSystemEntry entry(ResolveGIDataPath(folder, relativeName).c_str());
    if (file.Open(entry, kOpenRead, kOpenFlags))
        return true;
    // A folder shorter than the prefix is harmless here: substr returns what there is and the
    // comparison fails.
    if (folder.substr(0, kAssetBundlePathPrefix.size()) == kAssetBundlePathPrefix)
    {
        // Two components are dropped before the new one is added, so "archive:/name/first/second"
        // leads to "archive:/name/Lightmaps". The relative name, with its two-digit subfolder,
        // stays the same.
        const std::string lightmaps =
            AppendPathName(DeleteLastPathNameComponent(DeleteLastPathNameComponent(folder)), "Lightmaps");
        entry.Set(ResolveGIDataPath(lightmaps, relativeName).c_str());
        if (file.Open(entry, kOpenRead, kOpenFlags))
            return true;
    }
    ORVEL_LOG_ERROR(Format("Failed opening GI file: '%s'.\n", std::string(relativeName).c_str()).c_str());
    return false;
}

bool LoadInputWorkspaceFile(lkit::InputWorkspace*& result, std::string_view folder, const Hash128& hash,
                            int32_t variant)
{
    // The extension is a temporary string passed on as a view. It lives until the end of this full
    // expression, which covers the whole load; storing the view for later use would leave it
    // dangling.
    return LoadRecordFile(result, folder, hash, VariantExtension("iws", variant),
                          [](lkit::IGeoStream& s)
                          { return lkit::ReadInputWorkspace(s, lkit::kReadAllBlocks); });
}

bool LoadVisibilityDataFile(void*& result, std::string_view folder, const Hash128& hash)
{
    // The record type is void here, so the pointer carries no type that would tell a caller how to
    // free it; kGIVisibilityDataWhat has to be used.
    return LoadRecordFile(result, folder, hash, "vis", &ReadVisibility);
}

bool LoadMaterialDataFile(lkit::ClusterAlbedoWorkspaceMaterialData*& result, std::string_view folder,
                          const Hash128& hash)
{
    return LoadRecordFile(result, folder, hash, "caw", &lkit::ReadMaterialData);
}

bool LoadSystemCoreFile(lkit::RadSystemCore*& result, std::string_view folder, const Hash128& hash,
                        int32_t variant)
{
    // Asks only for the blocks in kSystemCoreRuntimeBlocks, whereas the input workspace and probe
    // set core are read with kReadAllBlocks.
    return LoadRecordFile(result, folder, hash, VariantExtension("rsc", variant),
                          [](lkit::IGeoStream& s)
                          { return lkit::ReadSystemCore(s, lkit::kSystemCoreRuntimeBlocks); });
}

bool LoadRGBXTextureFile(lkit::GeoRGBXTexture*& result, std::string_view folder, const Hash128& hash)
{
    // Release is a member function, so small lambdas adapt it and Load to the form the template
    // calls.
    return LoadIntoFreshRecord(
        result, folder, hash, "rgb", &lkit::GeoRGBXTexture::Create,
        [](lkit::GeoRGBXTexture& texture, lkit::IGeoStream& s) { return texture.Load(s); },
        [](lkit::GeoRGBXTexture* texture) { texture->Release(); });
}

bool LoadTexelGroupMapFile(TexelGroupMap*& result, std::string_view folder, const Hash128& hash)
{
    // Destroy can be passed directly because it takes the record as its argument.
    return LoadIntoFreshRecord(
        result, folder, hash, "ecm", &TexelGroupMap::Create,
        [](TexelGroupMap& map, lkit::IGeoStream& s) { return map.ReadFrom(s); }, &TexelGroupMap::Destroy);
}

bool LoadProbeSetCoreFile(lkit::RadProbeSetCore*& result, std::string_view folder, const Hash128& hash,
                          int32_t variant)
{
    return LoadRecordFile(result, folder, hash, VariantExtension("rpc", variant),
                          [](lkit::IGeoStream& s)
                          { return lkit::ReadProbeSetCore(s, lkit::kReadAllBlocks); });
}

// The positions are a separate file from the probe set core under the same hash.
// GIDataStore::LoadProbeSet accepts a probe set only when both load.
bool LoadProbePositionsFile(ProbeSetPositions*& result, std::string_view folder, const Hash128& hash)
{
    return LoadIntoFreshRecord(
        result, folder, hash, "pos", &ProbeSetPositions::Create,
        [](ProbeSetPositions& positions, lkit::IGeoStream& s) { return positions.ReadFrom(s); },
        &ProbeSetPositions::Destroy);
}
