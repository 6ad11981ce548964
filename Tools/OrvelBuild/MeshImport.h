#pragma once

#include "Tools/OrvelBuild/GltfImport.h"

#include <toml++/toml.h>

#include <cstdint>
#include <string>
#include <vector>

class Mesh;

// A `[[meshes]]` entry: one mesh of a glTF file imported as a Mesh asset in
// the engine's axes (z negated, winding reversed). The entry picks the mesh,
// the vertex channels kept (position always), whether scripts may read it
// and its stored compression; skin, bind poses, bone name hashes and blend
// shapes come with the mesh when it has them. The mesh's write pass then
// stores it, plain or compressed, so equal inputs give equal bytes.
struct MeshImport
{
    std::string name;
    std::string source; // as the manifest names it
    std::string path;   // the file read, relative paths from the manifest's folder
    std::string mesh;   // the glTF mesh's name, or its index in digits
    uint32_t channels = 0;
    bool readable = true;
    int32_t compression = 0; // off 0, low 1, medium 2, high 3
    // Collision meshes cooked and stored with the mesh.
    bool cookConvex = false;
    bool cookTriangles = false;
};

// The largest glTF file read, in bytes: bigger ones are refused unread.
constexpr uint64_t kMaxMeshSourceBytes = kMaxGltfFileBytes;

// Reads the entry's settings (its keys checked by the caller); throws a
// ManifestError naming the value at fault.
// The names "channels" and "compression" take, as the reference lists them.
std::string MeshChannelNames();
std::string MeshCompressionNames();
std::string MeshCollisionNames();

MeshImport ReadMeshImport(const toml::table& entry, const std::string& key, const std::string& manifestPath);
// Reads the source's mesh into the asset; throws a ManifestError at the
// entry's source value when the file cannot be read or its mesh cannot be
// a Mesh, or at its channels when a listed channel is missing. Returns the
// textures its materials sample, their image paths joined to the source's folder.
std::vector<ImportedTexture> ImportMesh(Mesh& mesh, const MeshImport& import, const toml::table& entry,
                                        const std::string& key);
// Fills the asset from mesh data that fits it (at most Mesh::kMaxVertices vertices, every
// channel in `channels` present); false when a mesh setter refuses it.
bool FillMesh(Mesh& mesh, const ImportedMesh& imported, uint32_t channels);
