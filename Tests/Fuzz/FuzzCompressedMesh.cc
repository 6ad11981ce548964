// Reads arbitrary bytes as a stored CompressedMesh record (the native read
// pass, or the byte-swapped one when the first byte is odd) and decodes it
// into a mesh, then packs the mesh again.
#include "Runtime/Graphics/Mesh/CompressedMesh.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Tests/Fuzz/FuzzSupport.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    StartQuietFuzzing();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    CompressedMesh compressed;
    TransferRecordFromInput(compressed, data, size);
    Mesh mesh;
    if (compressed.Decompress(mesh))
    {
        CompressedMesh again;
        again.Compress(mesh, GetMeshCompressionSettings(1 + (data[0] >> 1) % 3));
    }
    return 0;
}
