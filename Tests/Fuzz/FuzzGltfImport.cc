// Reads arbitrary bytes as a glTF source through the builder's importer: as
// .gltf text, or as .glb when they start with its magic (the first byte's low
// bit prefixes the magic, so both forms are searched). Buffer files resolve in
// a folder that does not exist. What it reads must hold together: indices,
// skin and morph targets within the vertices and joints; the first animation's
// channels a key per time (three, for a cubic spline: tangents and value).
#include "Tools/OrvelBuild/GltfImport.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    std::string bytes((data[0] & 1) != 0 ? "glTF" : "");
    bytes.append(reinterpret_cast<const char*>(data + 1), size - 1);
    std::string error;
    std::vector<ImportedAnimationChannel> channels;
    if (ImportGltfAnimation(bytes, "/nonexistent/orvel-fuzz", "0", channels, error))
        for (const ImportedAnimationChannel& channel : channels)
        {
            const bool cubic = channel.interpolation == ImportedAnimationChannel::kCubicSpline;
            if (channel.values.size() != channel.times.size() ||
                channel.inTangents.size() != (cubic ? channel.times.size() : 0) ||
                channel.outTangents.size() != channel.inTangents.size())
                __builtin_trap();
        }
    ImportedMesh mesh;
    if (!ImportGltfMesh(bytes, "/nonexistent/orvel-fuzz", "0", mesh, error))
        return 0;
    const size_t vertices = mesh.positions.size();
    for (uint32_t index : mesh.indices)
        if (index >= vertices)
            __builtin_trap();
    // A skin has an influence per vertex, a bind pose per joint, and weighs only its own joints.
    if (!mesh.joints.empty() && (mesh.joints.size() != vertices || mesh.weights.size() != vertices ||
                                 mesh.bindPoses.size() != mesh.jointPaths.size()))
        __builtin_trap();
    for (size_t v = 0; v < mesh.joints.size(); ++v)
        for (int c = 0; c < 4; ++c)
            if (mesh.weights[v][c] != 0.0f && mesh.joints[v][c] >= mesh.jointPaths.size())
                __builtin_trap();
    for (const ImportedMorphTarget& target : mesh.morphTargets)
        if (target.positions.size() != vertices || target.normals.size() != vertices ||
            target.tangents.size() != vertices)
            __builtin_trap();
    return 0;
}
