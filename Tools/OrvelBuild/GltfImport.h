#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// One glTF mesh read into plain arrays in the engine's convention: z negated and
// triangle winding reversed (glTF is right-handed). Images and materials are never
// read. Every accessor is checked against its buffer before use, so a damaged file
// gives an error, never an overrun.
struct ImportedSubMesh
{
    uint32_t firstIndex = 0;
    uint32_t indexCount = 0;
};

struct ImportedMesh
{
    std::vector<std::array<float, 3>> positions;
    std::vector<std::array<float, 3>> normals;
    std::vector<std::array<float, 4>> tangents;
    std::vector<std::array<float, 4>> colors;
    std::array<std::vector<std::array<float, 2>>, 4> uvs;
    std::vector<uint32_t> indices;
    std::vector<ImportedSubMesh> subMeshes;
};

// Reads mesh `meshName` (or, when it is all digits, the mesh at that index) from
// the glTF (.gltf or .glb) bytes; buffers resolve only as data URIs or relative
// files inside folder. On failure returns false with error set to the reason.
bool ImportGltfMesh(const std::string& bytes, const std::string& folder, const std::string& meshName,
                    ImportedMesh& mesh, std::string& error);
// The same for the file at path (its folder resolves the buffers); errors name the file.
bool ImportGltfMeshFile(const std::string& path, const std::string& meshName, ImportedMesh& mesh,
                        std::string& error);
