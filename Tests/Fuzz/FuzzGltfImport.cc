// Reads arbitrary bytes as a glTF source through the builder's importer: as
// .gltf text, or as .glb when they start with its magic (the first byte's low
// bit prefixes the magic, so both forms are searched). Buffer files resolve in
// a folder that does not exist.
#include "Tools/OrvelBuild/GltfImport.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    std::string bytes((data[0] & 1) != 0 ? "glTF" : "");
    bytes.append(reinterpret_cast<const char*>(data + 1), size - 1);
    ImportedMesh mesh;
    std::string error;
    if (ImportGltfMesh(bytes, "/nonexistent/orvel-fuzz", "0", mesh, error))
        for (uint32_t index : mesh.indices)
            if (index >= mesh.positions.size())
                __builtin_trap();
    return 0;
}
