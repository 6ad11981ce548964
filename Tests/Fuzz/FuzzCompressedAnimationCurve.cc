// Reads arbitrary bytes as a stored CompressedAnimationCurve record (the
// native read pass, or the byte-swapped one when the first byte is odd),
// decodes it into a rotation curve and packs the curve again.
#include "Runtime/Graphics/Mesh/CompressedAnimationCurve.h"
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
    CompressedAnimationCurve compressed;
    TransferRecordFromInput(compressed, data, size);
    QuaternionCurve curve;
    String path;
    if (compressed.DecompressQuatCurve(curve, path))
    {
        CompressedAnimationCurve again;
        again.CompressQuatCurve(curve, path.c_str());
    }
    return 0;
}
