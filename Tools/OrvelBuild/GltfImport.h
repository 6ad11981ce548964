#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// One glTF mesh read into plain arrays in the engine's convention: placed as the first
// node drawing it places it (unless it is skinned), z negated, triangle winding reversed
// (glTF is right-handed) and every texture coordinate's v turned into 1 - v (glTF's v = 0
// is an image's top row). Images are never decoded; of the materials only the textures'
// image files and samplers are read. Every accessor (sparse ones too) is checked against
// its buffer before use, so a damaged file gives an error, never an overrun.
struct ImportedSubMesh
{
    uint32_t firstIndex = 0;
    uint32_t indexCount = 0;
};

// One morph target over all vertices of the mesh (zero where a primitive has no delta).
struct ImportedMorphTarget
{
    std::string name; // from the mesh's extras "targetNames", else "target<i>"
    std::vector<std::array<float, 3>> positions, normals, tangents;
    bool hasNormals = false, hasTangents = false;
};

// A texture the mesh's materials sample from an image file: the file as its URI names it (decoded,
// relative to the glTF file's folder), and its sampler's modes as glTF's numbers (filters -1 where
// left out; wraps repeat by default).
struct ImportedTexture
{
    int index = 0; // the glTF texture's
    std::string image;
    int magFilter = -1, minFilter = -1;
    int wrapS = 10497, wrapT = 10497;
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
    // The skin of the first node drawing the mesh with one: per vertex four joints (into
    // jointPaths) and their weights as the file gives them, every joint with a weight checked
    // against the joint list. Bind poses are the skin's inverse bind matrices (identity where it
    // has none) by columns, flipped like the vertices. The root is the skin's skeleton node, else
    // the lowest node all joints are below (or are); a joint's path is the node names from the
    // root down to it, joined by "/" (a node without a name is "node<index>"), and the root's path
    // is its name.
    std::vector<std::array<uint16_t, 4>> joints;
    std::vector<std::array<float, 4>> weights;
    std::vector<std::array<float, 16>> bindPoses;
    std::vector<std::string> jointPaths;
    std::string rootJointPath;
    std::vector<ImportedMorphTarget> morphTargets;
    std::vector<ImportedTexture> textures;
};

// The most a mesh may unpack to: vertices, triangle-list indices, and morph-target deltas (vertices
// times targets). Larger meshes are refused.
constexpr size_t kMaxImportedVertices = size_t{1} << 20;
constexpr size_t kMaxImportedIndices = size_t{1} << 24;
constexpr size_t kMaxImportedMorphDeltas = size_t{1} << 22;

// The largest glTF file, and the largest buffer file beside it, that is read: bigger ones are
// refused unread, as are buffer files whose size is not their buffer's byteLength.
constexpr uint64_t kMaxGltfFileBytes = 256ull << 20;

// Reads mesh `meshName` (or, when it is all digits, the mesh at that index) from
// the glTF (.gltf or .glb) bytes; buffers resolve only as data URIs or relative
// files inside folder. On failure returns false with error set to the reason.
bool ImportGltfMesh(const std::string& bytes, const std::string& folder, const std::string& meshName,
                    ImportedMesh& mesh, std::string& error);
// The same for the file at path (its folder resolves the buffers); errors name the file.
bool ImportGltfMeshFile(const std::string& path, const std::string& meshName, ImportedMesh& mesh,
                        std::string& error);

// One node of a glTF node tree in the engine's axes (z negated): its name (or "node<index>"), its
// parent's place in the list (-1 for the root) and its local translation, rotation (x, y, z, w,
// normalised) and scale.
struct ImportedNode
{
    std::string name;
    int parent = -1;
    std::array<double, 3> translation{0, 0, 0};
    std::array<double, 4> rotation{0, 0, 0, 1};
    std::array<double, 3> scale{1, 1, 1};
};

// The most nodes a rig's tree may hold.
constexpr size_t kMaxImportedNodes = 4096;

// The tree below node rootName (the root first, parents before children) of glTF bytes that hold a
// skin, for an avatar. Nodes given as matrices, non-finite or zero scales and zero rotations are
// refused. On failure returns false with error set to the reason.
bool ImportGltfNodeTree(const std::string& bytes, const std::string& folder, const std::string& rootName,
                        std::vector<ImportedNode>& nodes, std::string& error);
// The same for the file at path; errors name the file.
bool ImportGltfNodeTreeFile(const std::string& path, const std::string& rootName,
                            std::vector<ImportedNode>& nodes, std::string& error);

// One channel of a glTF animation in the engine's axes (z negated, so a rotation's x and y turn the
// other way): the animated node's path below the top node of its tree (names joined by "/", "" for the
// top node itself), what it animates, how it interpolates, its key times (finite, ascending) and per
// key the value (x, y, z, and w for a rotation) and, for a cubic spline, the in and out tangents (per
// second). Morph-weight channels are left out.
struct ImportedAnimationChannel
{
    enum Property
    {
        kTranslation,
        kRotation,
        kScale
    };
    enum Interpolation
    {
        kLinear,
        kStep,
        kCubicSpline
    };
    std::string path;
    Property property = kTranslation;
    Interpolation interpolation = kLinear;
    std::vector<float> times;
    std::vector<std::array<float, 4>> values, inTangents, outTangents;
};

// The most keys an animation's channels may hold together.
constexpr size_t kMaxImportedAnimationKeys = size_t{1} << 22;

// Reads animation `animationName` (or, when it is all digits, the animation at that index) from the
// glTF bytes; every sampler's accessors are checked against their buffers. On failure returns false
// with error set to the reason.
bool ImportGltfAnimation(const std::string& bytes, const std::string& folder,
                         const std::string& animationName, std::vector<ImportedAnimationChannel>& channels,
                         std::string& error);
// The same for the file at path; errors name the file.
bool ImportGltfAnimationFile(const std::string& path, const std::string& animationName,
                             std::vector<ImportedAnimationChannel>& channels, std::string& error);
