// Reads arbitrary bytes as a stored Mesh (the native read pass, or the
// byte-swapped one when the first byte is odd), then uploads it to a
// recording device and asks for its draw buffers, as drawing would.
#include "Runtime/Graphics/Device/CurrentGfxDevice.h"
#include "Runtime/Graphics/Device/Recording/RecordingGfxDevice.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Tests/Fuzz/FuzzSupport.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    StartQuietFuzzing();
    SetGfxDevice(OrvelNew<RecordingGfxDevice>(kMemGfxDevice, RecordingGfxDevice::Options{}));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    Mesh mesh;
    TransferRecordFromInput(mesh, data, size);
    mesh.AfterLoad();
    MeshBuffers buffers;
    mesh.GetMeshBuffers(buffers, 0xFF);
    dynamic_array<int32_t> triangles(kMemTempAlloc);
    for (uint32_t i = 0; i < mesh.GetSubMeshCount(); ++i)
        mesh.GetTriangles(i, triangles);
    return 0;
}
