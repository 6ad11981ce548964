#pragma once

#include "Runtime/Core/Services/Hash128.h"
#include "Runtime/Core/Strings/String.h"

#include <cstdint>
#include <string_view>

class FileAccessor;
struct ProbeSetPositions;
struct TexelGroupMap;
namespace lkit
{
struct ClusterAlbedoWorkspaceMaterialData;
struct InputWorkspace;
struct RadSystemCore;
struct RadProbeSetCore;
class GeoRGBXTexture;
} // namespace lkit

// The precomputed GI data files of a scene: one file per kind for each lit
// system ("iws.neo", "vis", "caw", "rsc.neo", "rgb", "ecm") and probe set
// ("rpc.neo", "pos"), stored as <first two hex digits>/<32 hex digits>.<ext>
// under the scene's GI data folder.
//
// Every reader answers true with a new record in the slot (the caller owns
// it and frees it with the kit's or the record's own release), or false with
// the slot null and nothing left allocated. A missing file logs "Failed
// opening GI file: '<name>'.", a damaged one "Failed reading from: '<name>'.",
// both with the relative name.

// The variant's file suffix: 0 "ref", 1 "sse", 3 "ps3", 5 and -1 (ours) "neo", others "nil".
const char* GetGIPlatformName(int32_t variant);
// The relative name; no "." when the extension is empty.
String GetGIDataFileName(const Hash128& hash, std::string_view extension);
// Folder and name joined; made absolute unless a mounted handler claims the folder.
String ResolveGIDataPath(std::string_view folder, std::string_view relativeName);
// Opens the file for reading. A folder under "archive:/" whose file is
// missing is tried once more in the bundle's "Lightmaps" folder (two levels
// up); only when both fail is the error logged, once.
bool OpenGIDataFile(FileAccessor& file, std::string_view folder, std::string_view relativeName);

bool LoadInputWorkspaceFile(lkit::InputWorkspace*& result, std::string_view folder, const Hash128& hash,
                            int32_t variant);
bool LoadVisibilityDataFile(void*& result, std::string_view folder, const Hash128& hash);
bool LoadMaterialDataFile(lkit::ClusterAlbedoWorkspaceMaterialData*& result, std::string_view folder,
                          const Hash128& hash);
bool LoadSystemCoreFile(lkit::RadSystemCore*& result, std::string_view folder, const Hash128& hash,
                        int32_t variant);
bool LoadRGBXTextureFile(lkit::GeoRGBXTexture*& result, std::string_view folder, const Hash128& hash);
bool LoadTexelGroupMapFile(TexelGroupMap*& result, std::string_view folder, const Hash128& hash);
bool LoadProbeSetCoreFile(lkit::RadProbeSetCore*& result, std::string_view folder, const Hash128& hash,
                          int32_t variant);
bool LoadProbePositionsFile(ProbeSetPositions*& result, std::string_view folder, const Hash128& hash);

// The visibility bytes' kit allocation, freed with this text.
inline constexpr const char* kGIVisibilityDataWhat = "VisibilityData";
