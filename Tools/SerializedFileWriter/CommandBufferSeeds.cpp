/*
 * Records four short command-buffer streams, each by driving a recorder over a byte vector that is
 * then returned. The streams share one temporary texture name and a few fixed target identifiers,
 * so the same calls give the same names in each run. A helper makes a flat property sheet and
 * overwrites one offset in it, which lets a stream carry a value placed at or just past the end of
 * the sheet's data.
 */
#include "Tools/SerializedFileWriter/CommandBufferSeeds.h"

#include "Runtime/Camera/CommandBuffers/CommandBufferRecorder.h"
#include "Runtime/Core/Memory/MemoryLabel.h"
#include "Runtime/Graphics/DeviceSupport/ShaderPropertySheet.h"
#include "Runtime/Math/ColorRGBAf.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Math/Vector4f.h"

#include <cstring>

namespace
{
constexpr int32_t kTemporaryName = 5;
const RenderTargetIdentifier kActive = {0, 1, -1};
const RenderTargetIdentifier kCameraTarget = {0, 2, -1};
const RenderTargetIdentifier kTemporary = {0, 0, kTemporaryName};

// A sheet of one float and one vector in flat form, the float moved to
// offset `offset` of the data.
std::vector<uint8_t> SheetWithFloatAt(int32_t offset)
{
    ShaderPropertySheet sheet(kMemTempAlloc);
    sheet.SetFloat(FastPropertyName{1}, 0.5f, false);
    sheet.SetVector(FastPropertyName{2}, Vector4f{1, 2, 3, 4}, false);
    // The size is asked for after both properties are set, because the buffer must hold exactly
    // what Serialize then writes. The offset patched below sits at byte 24 + 2 * 4 = 32.
    std::vector<uint8_t> bytes(sheet.GetSerializedSize());
    sheet.Serialize(bytes.data());
    // Boundaries (24 bytes), then two names: the float's offset comes first.
    std::memcpy(bytes.data() + 24 + 2 * 4, &offset, 4);
    return bytes;
}

Matrix4x4f Identity()
{
    Matrix4x4f matrix;
    matrix.SetIdentity();
    return matrix;
}
} // namespace

std::vector<uint8_t> MakeCommandBufferInvertSeed()
{
    std::vector<uint8_t> stream;
    CommandBufferRecorder recorder(stream);
    // The temporary is acquired before the blit that fills it and released as the last command, so
    // each use falls between the two.
    recorder.GetTempTexture(kTemporaryName, 32, 16);
    recorder.Blit(kCameraTarget, kTemporary);
    recorder.SetRenderTarget(kCameraTarget);
    recorder.DrawProcedural(Identity(), 0, -1, 0, 6, 1);
    recorder.ReleaseTempTexture(kTemporaryName);
    return stream;
}

std::vector<uint8_t> MakeCommandBufferGlobalsSeed()
{
    std::vector<uint8_t> stream;
    CommandBufferRecorder recorder(stream);
    recorder.GetTempTexture(kTemporaryName, 8, 8, 0, 24);
    recorder.SetGlobalFloat(1, 0.5f);
    recorder.SetGlobalVector(2, Vector4f{1, 2, 3, 4});
    recorder.SetGlobalMatrix(3, Identity());
    recorder.SetGlobalTexture(4, kTemporary);
    // The temporary serves as the first of two colour targets and also as the depth target in the
    // same call.
    const RenderTargetIdentifier colors[] = {kTemporary, kActive};
    recorder.SetRenderTargets(2, colors, kTemporary, 0, -1);
    recorder.ClearTarget(ColorRGBAf{0.25f, 0.5f, 0.75f, 1}, 7, 1.0f, 0);
    recorder.SetRenderTarget(kTemporary, 1, 2);
    return stream;
}

std::vector<uint8_t> MakeCommandBufferDrawsSeed()
{
    std::vector<uint8_t> stream;
    CommandBufferRecorder recorder(stream);
    recorder.DrawRenderer(1, 2, 0, -1);
    recorder.DrawMesh(Identity(), 1, 2, 0, 0);
    recorder.DrawProceduralIndirect(Identity(), 2, 0, 0, 1, 16);
    recorder.SetShadowmapSampling(kTemporary, 1);
    recorder.PluginEvent(0x1000, 3);
    recorder.SetGlobalFloat(1, 2.0f);
    return stream;
}

std::vector<uint8_t> MakeCommandBufferSheetEdgeSeed()
{
    std::vector<uint8_t> stream;
    CommandBufferRecorder recorder(stream);
    // The data holds 20 bytes: a float at 16 ends it, one at 20 would read the hash.
    recorder.DrawProcedural(Identity(), 0, -1, 0, 6, 1, SheetWithFloatAt(16));
    // The float takes 4 bytes and the vector 16, which makes the 20. At offset 16 the float covers
    // bytes 16 to 19; at 20 it would cover 20 to 23.
    recorder.DrawProcedural(Identity(), 0, -1, 0, 6, 1, SheetWithFloatAt(20));
    return stream;
}
