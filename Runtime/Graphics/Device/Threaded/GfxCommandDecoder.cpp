/*
 * Takes commands off a stream one at a time, checks that all the fields of a command can be read,
 * and only then hands the command to an executor. DecodeNext reads the identifier, then Decode and
 * DecodeResource choose the field layout that belongs to it. Those layouts are read through Field
 * or the stream's own streaming read, both of which advance the shared read position, so fields
 * must be taken in exactly the order they were written. A failure leaves its message through Fail
 * and travels back as false, and the command is then not executed.
 */
#include "Runtime/Graphics/Device/Threaded/GfxCommandDecoder.h"

#include "Runtime/Graphics/Device/ChannelAssigns.h"
#include "Runtime/Graphics/Device/GfxDevice.h"
#include "Runtime/Graphics/Device/GfxDeviceTypes.h"
#include "Runtime/Graphics/Device/Threaded/GfxCommandBlocks.h"
#include "Runtime/Graphics/Device/Threaded/GfxCommandStream.h"
#include "Runtime/Graphics/Device/Threaded/ThreadedDynamicVBO.h"

#include <cstring>

namespace
{
// Must equal the chunk size GfxCommandStream.cpp writes with, or the markers are looked for in the
// wrong places.
constexpr uint32_t kChunkSize = 4096;
constexpr int32_t kMaxDrawStreams = 8;
constexpr uint32_t kDisplayDescriptionSize = 36;
// Where a field lies when it has no bytes: nothing is read there.
constexpr uint8_t kEmpty[1] = {};
} // namespace

// The executor receives the command's identifier and its begin and end positions, not its field
// values. Execute runs after the last field has been checked, so a command refused halfway has had
// no effect through it.
GfxCommandDecoder::Result GfxCommandDecoder::DecodeNext(GfxCommandExecutor& executor)
{
    DecodedGfxCommand decoded;
    decoded.begin = m_Stream.GetReadPosition();
    // Reaching the current size is a clean end only for a stream that is neither threaded nor a
    // display list. A list has to finish with its own end command, so running out of bytes there
    // is a refusal.
    const bool external = m_Stream.GetMode() != RingStreamBuffer::kModeThreaded;
    if (external && !m_DisplayList && decoded.begin >= m_Stream.GetCurrentSize())
        return kEnd;
    int32_t command = 0;
    if (!ReadI32(command))
    {
        Fail("the stream ends inside a command");
        return kRefused;
    }
    decoded.id = uint32_t(command);
    if (decoded.id == kGfxCmdEndDisplayList)
    {
        if (!m_DisplayList)
        {
            Fail("10106 outside a display list");
            return kRefused;
        }
        // The end command is executed too, with its range filled in, before the caller is told
        // that the list is over.
        decoded.end = m_Stream.GetReadPosition();
        executor.Execute(decoded);
        return kEnd;
    }
    if (!IsKnownGfxCommand(decoded.id))
    {
        Fail("Gfx command not handled");
        return kRefused;
    }
    if (!Decode(decoded.id, executor, decoded))
        return kRefused;
    decoded.end = m_Stream.GetReadPosition();
    executor.Execute(decoded);
    return kDecoded;
}

// Returns false so that a check can fail and leave in one statement. The pointer is stored without
// copying the text, so messages must outlive the decoder; string literals do.
bool GfxCommandDecoder::Fail(const char* error)
{
    m_Error = error;
    return false;
}

// Reserves one contiguous field and moves past it, first skipping up to the alignment. With an
// identifier at bytes 0 to 3, an 8-aligned pointer lies at 8 to 15 and the command ends at 16.
// Null means failure only, because an empty field answers with kEmpty.
const uint8_t* GfxCommandDecoder::Field(uint32_t size, uint32_t alignment)
{
    // A read of nothing would let the ring's reader wrap to its start.
    if (size == 0)
        return kEmpty;
    const uint8_t* at = m_Stream.ReadArrayType<uint8_t>(size, alignment);
    if (at == nullptr)
        Fail("a field runs past the end of the stream");
    return at;
}

// Takes the pointers as separate fields rather than one block, since a field has to lie in one
// piece while a ring may wrap between two fields.
bool GfxCommandDecoder::Pointers(uint32_t count)
{
    for (uint32_t i = 0; i < count; ++i)
    {
        if (Field(8, 8) == nullptr)
            return false;
    }
    return true;
}

// Leaves the value untouched when the read fails, so callers must test the result before using it.
bool GfxCommandDecoder::ReadI32(int32_t& value)
{
    const uint8_t* at = Field(4, 4);
    if (at != nullptr)
        std::memcpy(&value, at, 4);
    return at != nullptr;
}

bool GfxCommandDecoder::ReadI64(int64_t& value)
{
    const uint8_t* at = Field(8, 8);
    if (at != nullptr)
        std::memcpy(&value, at, 8);
    return at != nullptr;
}

// The size is compared in 64 bits before it is narrowed, so a huge value cannot shrink into a
// plausible one. Five bytes occupy eight in the stream, but payloadBytes grows by five. A size of
// zero succeeds and reads nothing.
bool GfxCommandDecoder::Bytes(uint64_t size, DecodedGfxCommand& decoded)
{
    if (size > RingStreamBuffer::kMaxSize)
        return Fail("a payload is larger than any stream");
    decoded.payloadBytes += size;
    return Field((uint32_t(size) + 3u) & ~3u, 4) != nullptr;
}

// The expected size comes from the command's own fields and has to agree with the size word in the
// stream. With 4,096-byte chunks, 10,000 bytes arrive as 4,096, 4,096 and 1,808.
bool GfxCommandDecoder::Streamed(uint64_t size, DecodedGfxCommand& decoded)
{
    if (size > RingStreamBuffer::kMaxSize)
        return Fail("a payload is larger than any stream");
    decoded.payloadBytes += size;
    // Checks the size word and every marker; the bytes are skipped.
    if (!m_Stream.ReadStreamingData(nullptr, uint32_t(size), 4, kChunkSize))
        return Fail("a streamed payload's size word or marker is wrong");
    return true;
}

// The stream does not say which form a payload took, so the choice is repeated here with the
// writer's own function and must get the same inputs. In a threaded ring whose half is 65,536
// bytes, a payload of 65,536 is copied and one of 65,537 is streamed. A negative size counts as
// zero, and a payload by pointer adds nothing to payloadBytes.
bool GfxCommandDecoder::Payload(int64_t size, bool byPointer, DecodedGfxCommand& decoded)
{
    const uint64_t bytes = size > 0 ? uint64_t(size) : 0;
    if (bytes > RingStreamBuffer::kMaxSize)
        return Fail("a payload is larger than any stream");
    switch (GfxCommandWriter::ChoosePayloadForm(m_Stream, uint32_t(bytes), byPointer, m_DisplayList))
    {
    case GfxCommandWriter::kByPointer:
        return Pointers(1);
    case GfxCommandWriter::kStreamed:
        return Streamed(bytes, decoded);
    case GfxCommandWriter::kCopied:
        return Bytes(bytes, decoded);
    }
    return false;
}

// The length includes the closing zero: "abcd" has length 5, fills 8 bytes and must have its zero
// at index 4. Only that last position is tested, so an earlier zero is accepted.
bool GfxCommandDecoder::Name(int32_t withZero, DecodedGfxCommand& decoded)
{
    if (withZero < 1)
        return Fail("a name's length is not positive");
    // Leaves room for the rounding, which adds up to three bytes, so the rounded length stays
    // within kMaxSize.
    if (uint32_t(withZero) > RingStreamBuffer::kMaxSize - 3)
        return Fail("a name is larger than any stream");
    const uint8_t* bytes = Field((uint32_t(withZero) + 3u) & ~3u, 4);
    if (bytes == nullptr)
        return false;
    if (bytes[withZero - 1] != '\0')
        return Fail("a name does not end in its zero");
    decoded.payloadBytes += uint32_t(withZero);
    return true;
}

// Groups the commands by field layout, not by purpose. The && chains rely on left-to-right
// evaluation: it keeps the reads in stream order and stops at the first one that fails.
bool GfxCommandDecoder::Decode(uint32_t command, GfxCommandExecutor& executor, DecodedGfxCommand& decoded)
{
    switch (command)
    {
    // These commands consist of their identifier alone.
    case kGfxCmdInvalidateState:
    case kGfxCmdBlendBarrier:
    case kGfxCmdDisableScissor:
    case kGfxCmdAddSetPassCall:
    case kGfxCmdBeginFrame:
    case kGfxCmdEndFrame:
    case kGfxCmdFlush:
    case kGfxCmdInsertCPUFence:
    case kGfxCmdDestroyClient:
    case kGfxCmdReleaseThreadOwnership:
    case kGfxCmdAcquireThreadOwnership:
    case kGfxCmdImmediateEnd:
    case kGfxCmdEndAllGeometryJobs:
    case kGfxCmdResetFrameStats:
    case kGfxCmdBeginStatsTiming:
    case kGfxCmdEndStatsTiming:
    case kGfxCmdSaveStats:
    case kGfxCmdRestoreStats:
    case kGfxCmdSynchronizeStats:
        return true;
    case kGfxCmdSetAuxiliaryValue:
    case kGfxCmdSetUserBackfaceMode:
    case kGfxCmdSetForceCullMode:
    case kGfxCmdSetInvertProjectionMatrix:
    case kGfxCmdSetSRGBWrite:
    case kGfxCmdSetLODFade:
    case kGfxCmdSetOddNegativeScale:
    case kGfxCmdEndDynamicBatching:
    case kGfxCmdSetWireframe:
    case kGfxCmdDeleteTexture:
    case kGfxCmdResetDynamicVBOFrame:
    case kGfxCmdSetActiveDisplay:
    case kGfxCmdSetStereoTarget:
        return Words(1);
    case kGfxCmdSetGlobalDepthBias:
    case kGfxCmdProcessAsyncResourceUploads:
        return Words(2);
    case kGfxCmdAddBatchStats:
    case kGfxCmdAddDrawCallStats:
    case kGfxCmdImmediateVertex:
    case kGfxCmdImmediateNormal:
    case kGfxCmdImmediateTexCoordAll:
        return Words(3);
    case kGfxCmdSetViewport:
    case kGfxCmdSetScissorRect:
    case kGfxCmdImmediateColor:
    case kGfxCmdImmediateTexCoord:
        return Words(4);
    case kGfxCmdClear:
        // Four-byte alignment is enough for a block of 4-byte fields; the blocks below that hold
        // pointers or 64-bit values are placed at multiples of 8.
        return Field(sizeof(ClearBlock), 4) != nullptr;
    case kGfxCmdSetWorldMatrix:
    case kGfxCmdSetViewMatrix:
    case kGfxCmdSetProjectionMatrix:
        return Words(16);
    case kGfxCmdCreateBlendState:
    case kGfxCmdCreateDepthState:
    case kGfxCmdCreateStencilState:
    case kGfxCmdCreateRasterState:
    case kGfxCmdSetBlendState:
    case kGfxCmdSetDepthState:
    case kGfxCmdSetRasterState:
    case kGfxCmdDestroyRenderSurfacePlatform:
    case kGfxCmdDeallocRenderSurface:
    case kGfxCmdCreateIndexBuffer:
    case kGfxCmdCreateVertexBuffer:
    case kGfxCmdDeleteBuffer:
    case kGfxCmdDestroySubProgram:
    case kGfxCmdDiscardContents:
    case kGfxCmdCreateGPUSkinPoseBuffer:
    case kGfxCmdDeleteGPUSkinPoseBuffer:
    case kGfxCmdDestroyComputeProgram:
    case kGfxCmdStereoDeviceCallA:
    case kGfxCmdStereoDeviceCallB:
    case kGfxCmdStereoDeviceCallC:
        return Pointers(1);
    case kGfxCmdSetStencilState:
    case kGfxCmdAllocRenderSurface:
    case kGfxCmdCreateColorSurfacePlatform:
    case kGfxCmdCreateDepthSurfacePlatform:
        return Pointers(1) && Words(1);
    case kGfxCmdSetBackBufferColorDepthSurface:
    case kGfxCmdCopyRenderSurfaceDesc:
    case kGfxCmdResolveColorSurface:
    case kGfxCmdResolveDepthIntoTexture:
        return Pointers(2);
    case kGfxCmdBeginDynamicBatching:
        return Field(sizeof(BeginBatchBlock), 8) != nullptr;
    case kGfxCmdDynamicBatchMesh:
        return Field(sizeof(BatchMeshBlock), 8) != nullptr;
    case kGfxCmdSetRenderTargets:
        return Field(sizeof(RenderTargetSetup), 8) != nullptr;
    case kGfxCmdPresentFrameOnDisplay:
    {
        int32_t flags = 0;
        // The description follows the two words only when bit 0x100 is set: flags of 0x101 bring
        // 36 more bytes, flags of 0x001 none.
        return ReadI32(flags) && Words(1) && ((flags & 0x100) == 0 || Field(kDisplayDescriptionSize, 4));
    }
    case kGfxCmdImmediateBegin:
    {
        int32_t hasLayout = 0;
        // Only the low byte decides, matching a byte value stored in a 4-byte field, so 0x100
        // counts as no layout.
        return Words(1) && ReadI32(hasLayout) &&
               ((hasLayout & 0xFF) == 0 || Field(sizeof(ChannelAssigns), 4) != nullptr);
    }
    case kGfxCmdCallDisplayList:
    {
        // The list pointer is copied out as a value and not followed. The executor is asked for
        // the size while the command is still being decoded, before its Execute call.
        const uint8_t* at = Field(8, 8);
        if (at == nullptr)
            return false;
        const void* list = nullptr;
        std::memcpy(&list, at, sizeof(list));
        // The executor knows the list; the decoder only counts its bytes.
        return Bytes(executor.GetDisplayListValueSize(list), decoded);
    }
    default:
        return DecodeResource(command, decoded);
    }
}

// Handles mainly commands whose later fields depend on earlier ones. Fixed blocks are copied into
// locals, and counts and sizes are checked there before they steer further reads.
bool GfxCommandDecoder::DecodeResource(uint32_t command, DecodedGfxCommand& decoded)
{
    switch (command)
    {
    case kGfxCmdUpdateBuffer:
    {
        const uint8_t* at = Field(sizeof(UpdateBufferBlock), 8);
        if (at == nullptr)
            return false;
        UpdateBufferBlock block;
        std::memcpy(&block, at, sizeof(block));
        // Tested before hasData, so an out-of-range size is refused even when no payload follows.
        if (block.size < 0 || block.size > int64_t(UINT32_MAX))
            return Fail("a buffer update's size is out of range");
        return block.hasData == 0 ||
               Payload(block.size, (uint32_t(block.flags) & kUploadByPointer) != 0, decoded);
    }
    case kGfxCmdEndBufferWrite:
    {
        const uint8_t* at = Field(sizeof(EndBufferWriteBlock), 8);
        if (at == nullptr)
            return false;
        EndBufferWriteBlock block;
        std::memcpy(&block, at, sizeof(block));
        if (block.bytesWritten < 0 || block.bytesWritten > int64_t(UINT32_MAX))
            return Fail("a buffer write's size is out of range");
        // Passing false means these bytes are in the stream itself, copied or streamed, never just
        // an address.
        return Payload(block.bytesWritten, false, decoded);
    }
    case kGfxCmdGetVertexDeclaration:
        return Pointers(1) && Field(sizeof(VertexChannelsLayout), 4) != nullptr;
    case kGfxCmdDrawBuffers:
    {
        const uint8_t* at = Field(sizeof(DrawBuffersBlock), 8);
        if (at == nullptr)
            return false;
        DrawBuffersBlock block;
        std::memcpy(&block, at, sizeof(block));
        if (block.streamCount < 0 || block.streamCount > kMaxDrawStreams)
            return Fail("a draw names more vertex streams than a draw takes");
        if (block.rangeCount < 0)
            return Fail("a draw's range count is negative");
        // All stream records come first, then all ranges, each reserved as its own field. The
        // range count has no upper limit here; where a stream has an end, the first range that
        // does not fit stops the loop.
        for (int32_t i = 0; i < block.streamCount; ++i)
        {
            if (Field(sizeof(StreamRecord), 8) == nullptr)
                return false;
        }
        for (int32_t i = 0; i < block.rangeCount; ++i)
        {
            if (Field(sizeof(DrawBuffersRange), 4) == nullptr)
                return false;
        }
        return true;
    }
    case kGfxCmdDynamicVBOChunk:
    {
        const uint8_t* at = Field(sizeof(DynamicVBOChunkBlock), 8);
        if (at == nullptr)
            return false;
        DynamicVBOChunkBlock block;
        std::memcpy(&block, at, sizeof(block));
        // The cast widens the multiplication to 64 bits, so Streamed compares the full product
        // with its limit instead of a wrapped one.
        const uint64_t vertexBytes = uint64_t(block.stride) * block.vertexCount;
        // Both parts are streamed whatever their size, without asking ChoosePayloadForm. Indices
        // take two bytes each: 24 vertices of stride 32 and 36 indices give 768 and then 72 bytes.
        // With no indices, the second part is absent altogether, size word included.
        return Streamed(vertexBytes, decoded) &&
               (block.indexCount == 0 || Streamed(uint64_t(block.indexCount) * 2, decoded));
    }
    case kGfxCmdDynamicVBODraw:
        return Field(sizeof(DynamicVBODrawBlock), 8) != nullptr;
    case kGfxCmdSetTextures:
    {
        int32_t count = 0;
        if (!Words(1) || !ReadI32(count))
            return false;
        if (count < 0)
            return Fail("a texture count is negative");
        return Bytes(uint64_t(count) * sizeof(GfxTextureBinding), decoded);
    }
    case kGfxCmdSetTextureParams:
        return Field(sizeof(TextureParamsBlock), 4) != nullptr;
    case kGfxCmdSetShaderProperties:
    {
        int64_t size = 0;
        if (!ReadI64(size))
            return false;
        if (size < 0)
            return Fail("a property block's size is negative");
        return Bytes(uint64_t(size), decoded);
    }
    case kGfxCmdSetShadersMainThread:
    {
        const uint8_t* at = Field(sizeof(GfxShaderBindingBlock), 8);
        if (at == nullptr)
            return false;
        GfxShaderBindingBlock block;
        std::memcpy(&block, at, sizeof(block));
        // A null stage has neither a size nor values in the stream. If only entries 0 and 4 are
        // set, exactly two size-and-values pairs follow, in that order. The program pointers are
        // compared with null and not followed.
        for (const GpuProgram* program : block.programs)
        {
            int32_t size = 0;
            if (program == nullptr)
                continue;
            if (!ReadI32(size))
                return false;
            // Must come before the cast below, which would turn -1 into 4,294,967,295.
            if (size < 0)
                return Fail("a stage's value size is negative");
            if (!Bytes(uint32_t(size), decoded))
                return false;
        }
        return true;
    }
    case kGfxCmdSkinOnGPU:
        return Field(sizeof(SkinOnGPUBlock), 8) != nullptr;
    case kGfxCmdUpdateSkinPoseBuffer:
    {
        int32_t count = 0;
        if (!Pointers(1) || !ReadI32(count))
            return false;
        // The sign is tested first because a negative count would become a huge unsigned one. A
        // matrix takes 64 bytes, so 30 bones need 1,920.
        if (count < 0 || uint64_t(count) * sizeof(Matrix4x4f) > RingStreamBuffer::kMaxSize)
            return Fail("a bone count's bytes overflow");
        return Payload(int64_t(count) * int64_t(sizeof(Matrix4x4f)), false, decoded);
    }
    case kGfxCmdUploadTexture2D:
    case kGfxCmdUploadTextureSubData2D:
    case kGfxCmdUploadTextureCube:
    case kGfxCmdUploadTexture3D:
    {
        // Words, then the index of the data size and of the flags (-1: never by pointer).
        const uint32_t words = command == kGfxCmdUploadTexture2D          ? 10
                               : command == kGfxCmdUploadTextureSubData2D ? 9
                                                                          : 8;
        const int32_t sizeAt = command == kGfxCmdUploadTexture2D ? 2 : 1;
        const int32_t flagsAt = command == kGfxCmdUploadTexture2D     ? 7
                                : command == kGfxCmdUploadTextureCube ? 6
                                : command == kGfxCmdUploadTexture3D   ? 7
                                                                      : -1;
        const uint8_t* at = Field(4 * words, 4);
        if (at == nullptr)
            return false;
        // Sized for the longest of the four layouts. The size and flag indices chosen above all
        // fall inside the words that are actually copied.
        int32_t block[10] = {};
        std::memcpy(block, at, 4 * words);
        const bool byPointer = flagsAt >= 0 && (uint32_t(block[flagsAt]) & kUploadByPointer) != 0;
        // A negative data size is not refused here; Payload treats it as empty.
        return Payload(block[sizeAt], byPointer, decoded);
    }
    case kGfxCmdReadPixels:
        return Field(sizeof(ReadPixelsBlock), 8) != nullptr;
    case kGfxCmdReadbackImage:
        return Field(sizeof(ReadbackImageBlock), 8) != nullptr;
    case kGfxCmdGrabIntoRenderTexture:
        return Field(sizeof(GrabBlock), 8) != nullptr;
    case kGfxCmdSetTextureName:
    {
        int32_t withZero = 0;
        return Words(1) && ReadI32(withZero) && Name(withZero, decoded);
    }
    case kGfxCmdSetRenderSurfaceName:
    case kGfxCmdSetBufferName:
    {
        // The object and the name's length share one aligned block.
        const uint8_t* at = Field(sizeof(NamedObjectBlock), 8);
        if (at == nullptr)
            return false;
        // The length is read from the block, and the name starts directly after the block's 16
        // bytes, padding included.
        NamedObjectBlock block;
        std::memcpy(&block, at, sizeof(block));
        return Name(block.lengthWithZero, decoded);
    }
    case kGfxCmdCreateComputeProgram:
    {
        int64_t size = 0;
        if (!Pointers(1) || !ReadI64(size))
            return false;
        if (size < 0)
            return Fail("a compute program's size is negative");
        // The program is expected in streamed form however small it is.
        return Streamed(uint64_t(size), decoded);
    }
    case kGfxCmdDispatchComputeProgram:
        return Pointers(1) && Words(3);
    case kGfxCmdCreateComputeConstantBuffers:
    case kGfxCmdDestroyComputeConstantBuffers:
    {
        int32_t count = 0;
        if (!ReadI32(count))
            return false;
        // The limit is applied before any handle is read. A count of zero is valid and reads no
        // pointers.
        if (count < 0 || count > kMaxComputeHandles)
            return Fail("a compute buffer count is above the table");
        return Pointers(uint32_t(count));
    }
    default:
        // A known identifier without a layout here must be refused too: its length cannot be told,
        // so the next command could not be found.
        return Fail("Gfx command not handled");
    }
}
