/*
 * Turns precomputed GI records into byte buffers and writes each buffer to its own file, named by
 * the system's or probe set's hash and an extension. The public byte functions only encode, and
 * the two Write functions encode and store the results one after another. An empty buffer is the
 * shared sign of an encoding that failed, so a valid encoding must hold at least one byte. The
 * first failure stops the sequence and leaves the files already written in place.
 */
#include "Tools/OrvelBuild/GIDataWriter.h"

#include "Platform/LightingKitLinux/GeoStream.h"
#include "Platform/LightingKitLinux/RGBXTexture.h"
#include "Platform/LightingKitLinux/Records.h"
#include "Runtime/GI/Enlighten/GIDataFiles.h"

#include <fstream>
#include <system_error>

namespace fs = std::filesystem;

namespace
{
// Writes the value's memory as it is, in the machine's byte order. The type of the argument
// therefore fixes the field's width in the file, which is why callers cast counts to uint32_t.
template <typename T> void Put(lkit::MemoryGeoStream& stream, const T& value)
{
    stream.Write(&value, sizeof(T), 1);
}

// The failing returns use the comma operator: the text is stored in error, then false is the
// result.
bool WriteFile(const fs::path& folder, const Hash128& hash, const std::string& extension,
               const std::vector<uint8_t>& bytes, std::string& error)
{
    const fs::path path = folder / GetGIDataFileName(hash, extension).c_str();
    if (bytes.empty())
        return error = "cannot encode '" + path.string() + "'", false;
    // The error code is tested instead of the return value, because create_directories also
    // returns false when the folder already exists.
    std::error_code code;
    if (fs::create_directories(path.parent_path(), code); code)
        return error = "cannot create '" + path.parent_path().string() + "': " + code.message(), false;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    // Closing flushes the buffered bytes, so the stream is tested after it; a full disk may show
    // up only at this point.
    out.close();
    if (!out)
        return error = "cannot write '" + path.string() + "'", false;
    return true;
}

// Adds the platform name to the kind, so "iws" becomes "iws.neo".
std::string VariantExtension(const char* kind)
{
    return std::string(kind) + "." + GetGIPlatformName(-1);
}

// Runs one of the kit's record writers into memory. A writer that reports failure gives an empty
// buffer, so partly written bytes are dropped.
template <typename Record>
std::vector<uint8_t> RecordBytes(bool (*write)(lkit::IGeoStream&, const Record&), const Record& record)
{
    lkit::MemoryGeoStream stream;
    return write(stream, record) ? stream.GetBytes() : std::vector<uint8_t>();
}
} // namespace

std::vector<uint8_t> GIInputWorkspaceBytes(const lkit::InputWorkspace& record)
{
    return RecordBytes(&lkit::WriteInputWorkspace, record);
}

// A 32-bit count and then one byte per element: three elements give 7 bytes. An empty list still
// gives the 4 bytes of its count, so WriteFile does not take it for a failure.
std::vector<uint8_t> GIVisibilityBytes(const std::vector<uint8_t>& visibility)
{
    lkit::MemoryGeoStream stream;
    Put(stream, uint32_t(visibility.size()));
    stream.Write(visibility.data(), 1, visibility.size());
    return stream.GetBytes();
}

std::vector<uint8_t> GIMaterialDataBytes(const lkit::ClusterAlbedoWorkspaceMaterialData& record)
{
    return RecordBytes(&lkit::WriteMaterialData, record);
}

std::vector<uint8_t> GISystemCoreBytes(const lkit::RadSystemCore& record)
{
    return RecordBytes(&lkit::WriteSystemCore, record);
}

std::vector<uint8_t> GIRGBXTextureBytes(const lkit::GeoRGBXTexture* texture)
{
    lkit::MemoryGeoStream stream;
    if (texture)
        return texture->Save(stream) ? stream.GetBytes() : std::vector<uint8_t>();
    // The placeholder is created here and so has to be released here, whether or not saving it
    // worked.
    lkit::GeoRGBXTexture* empty = lkit::GeoRGBXTexture::Create();
    const bool saved = empty && empty->Save(stream);
    if (empty)
        empty->Release();
    return saved ? stream.GetBytes() : std::vector<uint8_t>();
}

// Writes width, height and then one 32-bit group per texel: 2 by 3 with 6 groups gives 8 + 24 = 32
// bytes.
std::vector<uint8_t> GITexelGroupBytes(int32_t width, int32_t height, const std::vector<uint32_t>& groups)
{
    // Negative sizes are refused before the casts. With a 64-bit size_t, -1 times -1 would wrap to
    // 1 and match a list of one group.
    if (width < 0 || height < 0 || size_t(width) * size_t(height) != groups.size())
        return {};
    lkit::MemoryGeoStream stream;
    Put(stream, width);
    Put(stream, height);
    stream.Write(groups.data(), sizeof(uint32_t), groups.size());
    return stream.GetBytes();
}

std::vector<uint8_t> GIProbeSetCoreBytes(const lkit::RadProbeSetCore& record)
{
    return RecordBytes(&lkit::WriteProbeSetCore, record);
}

std::vector<uint8_t> GIProbePositionBytes(const std::vector<lkit::Float4>& positions)
{
    lkit::MemoryGeoStream stream;
    Put(stream, uint32_t(positions.size()));
    stream.Write(positions.data(), sizeof(lkit::Float4), positions.size());
    return stream.GetBytes();
}

bool WriteGISystemFiles(const fs::path& folder, const Hash128& hash, const lkit::PrecomputedSystem& system,
                        std::string& error)
{
    // These three records are dereferenced below. m_Directionality is not tested, since
    // GIRGBXTextureBytes accepts null.
    if (!system.m_InputWorkspace || !system.m_Core || !system.m_MaterialData)
        return error =
                   "GI system " + std::string(Hash128ToString(hash).c_str()) + " has no precomputed records",
               false;
    return WriteFile(folder, hash, VariantExtension("iws"), GIInputWorkspaceBytes(*system.m_InputWorkspace),
                     error) &&
           WriteFile(folder, hash, "vis", GIVisibilityBytes(system.m_Visibility), error) &&
           WriteFile(folder, hash, "caw", GIMaterialDataBytes(*system.m_MaterialData), error) &&
           WriteFile(folder, hash, VariantExtension("rsc"), GISystemCoreBytes(*system.m_Core), error) &&
           WriteFile(folder, hash, "rgb", GIRGBXTextureBytes(system.m_Directionality), error) &&
           WriteFile(
               folder, hash, "ecm",
               GITexelGroupBytes(system.m_TexelGroupWidth, system.m_TexelGroupHeight, system.m_TexelGroups),
               error);
}

bool WriteGIProbeSetFiles(const fs::path& folder, const Hash128& hash,
                          const lkit::PrecomputedProbeSet& probeSet,
                          const std::vector<lkit::Float4>& positions, std::string& error)
{
    // Only the core is required; an empty positions list is still written, as a count of zero.
    if (!probeSet.m_Core)
        return error = "GI probe set " + std::string(Hash128ToString(hash).c_str()) +
                       " has no precomputed record",
               false;
    return WriteFile(folder, hash, VariantExtension("rpc"), GIProbeSetCoreBytes(*probeSet.m_Core), error) &&
           WriteFile(folder, hash, "pos", GIProbePositionBytes(positions), error);
}
