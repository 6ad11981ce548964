// The render worker's handlers for programs and values, textures and uploads,
// surfaces beyond creation, skinning, read-back, names and compute.
#include "Runtime/Core/Logging/LogString.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Pools/ThreadSharedObject.h"
#include "Runtime/Graphics/Device/ChannelAssigns.h"
#include "Runtime/Graphics/Device/GPUSkinPoseBuffer.h"
#include "Runtime/Graphics/Device/GfxDevice.h"
#include "Runtime/Graphics/Device/GfxDeviceAsyncCommand.h"
#include "Runtime/Graphics/Device/Threaded/GfxCommandBlocks.h"
#include "Runtime/Graphics/Device/Threaded/GfxDeviceWorker.h"
#include "Runtime/Graphics/Device/Threaded/ThreadedDynamicVBO.h"
#include "Runtime/Graphics/Device/Threaded/ThreadedProxies.h"
#include "Runtime/Graphics/DeviceSupport/DynamicVBO.h"
#include "Runtime/Graphics/DeviceSupport/ShaderPropertySheet.h"

#include <cstring>

namespace
{
// Blocks carry their surfaces as untyped pointers, so the caller must know that the pointer is a
// ClientRenderSurface. Null stays null, and the handlers decide what a missing surface means.
RenderSurfaceBase* BackendSurface(const void* record)
{
    return record != nullptr ? static_cast<const ClientRenderSurface*>(record)->backend : nullptr;
}

GfxBuffer* BackendBuffer(const void* proxy)
{
    return proxy != nullptr ? static_cast<const ThreadedBuffer*>(proxy)->backend : nullptr;
}

// A negative size is taken as no bytes at all; cast directly, -1 would turn into 4294967295.
uint32_t PayloadSize(int32_t size)
{
    return size > 0 ? uint32_t(size) : 0u;
}

// A count of `elementSize`-byte records whose bytes could never be in one stream.
bool IsOversized(int32_t count, uint32_t elementSize)
{
    // The product is formed in 64 bits. With 64-byte records a count of 67108864 gives 4294967296,
    // which would wrap to 0 in 32 bits and pass the test. Callers can multiply in 32 bits once
    // this has returned false.
    return count < 0 || uint64_t(count) * elementSize > RingStreamBuffer::kMaxSize;
}
} // namespace

bool GfxDeviceWorker::ExecuteResourceCommand(uint32_t command)
{
    switch (command)
    {
    case kGfxCmdSetTextures:
        return ExecuteSetTextures();
    case kGfxCmdSetTextureParams:
    {
        const TextureParamsBlock* block = m_Reader.ReadBlock<TextureParamsBlock>(false);
        if (block == nullptr)
            return false;
        m_Device->SetTextureParams(TextureID(block->texture), block->dimension, block->filter, block->wrap,
                                   block->anisoLevel, block->mipBias, block->hasMipMaps != 0,
                                   block->colorSpace, block->compareMode);
        m_Reader.Release();
        return true;
    }
    case kGfxCmdSetShaderProperties:
        return ExecuteSetShaderProperties();
    case kGfxCmdSetShadersMainThread:
        return ExecuteSetShaders();
    case kGfxCmdDestroySubProgram:
        m_Device->DestroySubProgram(static_cast<Vesperine::SubProgram*>(m_Reader.ReadPtr()));
        return true;
    case kGfxCmdSkinOnGPU:
    {
        const auto* block = m_Reader.ReadBlock<SkinOnGPUBlock>(true);
        if (block == nullptr)
            return false;
        // Every buffer in the block is a client proxy and is swapped for its back-end buffer here.
        // A null pose or a null proxy reaches the device as null.
        const GPUSkinSourceStreams streams{BackendBuffer(block->bones)};
        auto* pose = static_cast<ThreadedGPUSkinPoseBuffer*>(block->pose);
        m_Device->SkinOnGPU(&streams, BackendBuffer(block->source), pose != nullptr ? pose->backend : nullptr,
                            BackendBuffer(block->destination), block->vertexCount, block->bonesPerVertex,
                            block->channelMask, block->flush != 0);
        m_Reader.Release();
        return true;
    }
    case kGfxCmdCreateGPUSkinPoseBuffer:
    case kGfxCmdDeleteGPUSkinPoseBuffer:
    case kGfxCmdUpdateSkinPoseBuffer:
        return ExecuteSkinPose(command);
    case kGfxCmdSetBackBufferColorDepthSurface:
    case kGfxCmdCopyRenderSurfaceDesc:
    case kGfxCmdResolveColorSurface:
    case kGfxCmdResolveDepthIntoTexture:
        return ExecuteSurfacePair(command);
    case kGfxCmdDiscardContents:
    {
        RenderSurfaceBase* surface = BackendSurface(m_Reader.ReadPtr());
        m_Device->DiscardContents(surface);
        return true;
    }
    case kGfxCmdUploadTexture2D:
    case kGfxCmdUploadTextureSubData2D:
    case kGfxCmdUploadTextureCube:
    case kGfxCmdUploadTexture3D:
        return ExecuteUpload(command);
    case kGfxCmdDeleteTexture:
        m_Device->DeleteTexture(TextureID(m_Reader.ReadI32()));
        return true;
    case kGfxCmdReleaseSharedTextureData:
    {
        // Any counted record the commands before it read by pointer, released with its label.
        auto* object = static_cast<ThreadSharedObject*>(m_Reader.ReadPtr());
        m_Device->ReleaseAfterCommands(object, m_Reader.ReadI32());
        return true;
    }
    case kGfxCmdReleaseAsyncCommandArg:
        m_Device->ReleaseAsyncCommandArg(static_cast<GfxDeviceAsyncCommandArg*>(m_Reader.ReadPtr()));
        return true;
    case kGfxCmdReadPixels:
    case kGfxCmdReadbackImage:
    case kGfxCmdGrabIntoRenderTexture:
        return ExecuteReadback(command);
    case kGfxCmdSetTextureName:
    case kGfxCmdSetRenderSurfaceName:
    case kGfxCmdSetBufferName:
        return ExecuteName(command);
    case kGfxCmdCreateComputeProgram:
    case kGfxCmdDestroyComputeProgram:
    case kGfxCmdDispatchComputeProgram:
    case kGfxCmdCreateComputeConstantBuffers:
    case kGfxCmdDestroyComputeConstantBuffers:
        return ExecuteCompute(command);
    case kGfxCmdImmediateVertex:
    case kGfxCmdImmediateNormal:
    case kGfxCmdImmediateColor:
    case kGfxCmdImmediateTexCoordAll:
    case kGfxCmdImmediateTexCoord:
    case kGfxCmdImmediateBegin:
    case kGfxCmdImmediateEnd:
        return ExecuteImmediate(command);
    case kGfxCmdSetStereoTarget:
        m_Device->SetStereoTarget(m_Reader.ReadI32() != 0);
        return true;
    case kGfxCmdStereoDeviceCallA:
        m_Device->StereoDeviceCallA(m_Reader.ReadPtr());
        return true;
    case kGfxCmdStereoDeviceCallB:
        m_Device->StereoDeviceCallB(m_Reader.ReadPtr());
        return true;
    case kGfxCmdStereoDeviceCallC:
        m_Device->StereoDeviceCallC(m_Reader.ReadPtr());
        return true;
    default:
        // Last link of the chain that starts in Execute: an id found in none of the three switches
        // comes back as false and is reported as unhandled.
        return ExecuteFrameCommand(command);
    }
}

bool GfxDeviceWorker::ExecuteImmediate(uint32_t command)
{
    if (command == kGfxCmdImmediateBegin)
    {
        const int32_t primitiveType = m_Reader.ReadI32();
        // Only the low byte counts: 0x101 announces a layout, while 0x100 does not.
        const bool hasLayout = (m_Reader.ReadI32() & 0xFF) != 0;
        const ChannelAssigns* channels = nullptr;
        // The layout block is in the stream only when announced. Without one the device gets null,
        // and a layout that was announced but cannot be read is an error.
        if (hasLayout && (channels = m_Reader.ReadBlock<ChannelAssigns>(false)) == nullptr)
            return false;
        m_Device->ImmediateBegin(primitiveType, channels);
        return true;
    }
    if (command == kGfxCmdImmediateEnd)
    {
        m_Device->ImmediateEnd();
        m_Reader.Release();
        return true;
    }
    // Only the single-unit texture coordinate has this extra field, and it stands before the
    // values. Reading it for another command would shift the three floats.
    const int32_t unit = command == kGfxCmdImmediateTexCoord ? m_Reader.ReadI32() : 0;
    const auto* values = m_Reader.ReadBlock<ImmediateValuesBlock>(false);
    if (values == nullptr)
        return false;
    const float* v = values->values;
    switch (command)
    {
    case kGfxCmdImmediateVertex:
        m_Device->ImmediateVertex(v[0], v[1], v[2]);
        break;
    case kGfxCmdImmediateNormal:
        m_Device->ImmediateNormal(v[0], v[1], v[2]);
        break;
    case kGfxCmdImmediateColor:
        // The shared block holds three floats, so the fourth color component follows as a field of
        // its own. The block's values are still readable here because the release comes after the
        // switch.
        m_Device->ImmediateColor(v[0], v[1], v[2], m_Reader.ReadF32());
        break;
    case kGfxCmdImmediateTexCoordAll:
        m_Device->ImmediateTexCoordAll(v[0], v[1], v[2]);
        break;
    default:
        m_Device->ImmediateTexCoord(unit, v[0], v[1], v[2]);
        break;
    }
    m_Reader.Release();
    return true;
}

// The chunk is filled under the client's identifier; when the back end
// cannot give one, the bytes are consumed and dropped so the stream stays in step.
bool GfxDeviceWorker::ExecuteDynamicVBOChunk()
{
    const DynamicVBOChunkBlock* source = m_Reader.ReadBlock<DynamicVBOChunkBlock>(true);
    if (source == nullptr)
        return false;
    // A copy is kept because the payload reads that follow move on through the stream while the
    // sizes and the handle are still needed.
    const DynamicVBOChunkBlock block = *source;
    // Multiplied in 64 bits so the limit is tested on the true size: 65536 vertices of 65536 bytes
    // would be 0 in 32 bits. The index limit is halved because an index takes two bytes, which
    // keeps the doubling further down in range too.
    const uint64_t vertexBytes = uint64_t(block.stride) * block.vertexCount;
    if (vertexBytes > RingStreamBuffer::kMaxSize || block.indexCount > RingStreamBuffer::kMaxSize / 2)
        return false;
    DynamicVBOChunkHandle handle = block.handle;
    DynamicVBO* vbo = m_Device->GetDynamicVBO();
    // The handle goes in with the client's identifier, and a successful GetChunk leaves in it the
    // pointers the data is streamed to. Without a dynamic VBO the call is skipped and counts as a
    // failure.
    const bool got = vbo != nullptr &&
                     vbo->GetChunk(block.stride, block.vertexCount, block.indexCount, block.topology, handle);
    if (!got)
    {
        // Null targets are what make ReadStreamed drop the bytes, so pointers that came with the
        // client's handle must not survive a failed GetChunk.
        handle.vbPtr = nullptr;
        handle.ibPtr = nullptr;
    }
    if (!m_Reader.ReadStreamed(handle.vbPtr, uint32_t(vertexBytes)))
        return false;
    // Indices are optional and follow the vertices. With a count of 6, twelve bytes are read; with
    // 0 there is no index payload to read.
    if (block.indexCount != 0 && !m_Reader.ReadStreamed(handle.ibPtr, block.indexCount * 2))
        return false;
    // Only a chunk that was really obtained is released, and only after both payloads have been
    // written to it.
    if (got)
        vbo->ReleaseChunk(handle, block.vertexCount, block.indexCount);
    m_Reader.Release();
    return true;
}

void GfxDeviceWorker::CopyFrameStats(GfxDeviceStats& stats)
{
    // May be called from another thread than the one executing commands. It reads the snapshot and
    // not the device, and the lock keeps it from seeing a half-written one.
    Mutex::AutoLock lock(m_StatsMutex);
    stats = m_StatsSnapshot;
}

bool GfxDeviceWorker::ExecuteFrameCommand(uint32_t command)
{
    GfxDevice& device = *m_Device;
    switch (command)
    {
    case kGfxCmdResetFrameStats:
        device.ResetFrameStats();
        return true;
    case kGfxCmdBeginStatsTiming:
        device.BeginStatsTiming();
        return true;
    case kGfxCmdEndStatsTiming:
        device.EndStatsTiming();
        return true;
    case kGfxCmdSaveStats:
        device.SaveStats();
        return true;
    case kGfxCmdRestoreStats:
        device.RestoreStats();
        return true;
    case kGfxCmdSynchronizeStats:
    {
        // This is the only place that refreshes the snapshot, so what CopyFrameStats returns is as
        // old as the last command of this kind.
        Mutex::AutoLock lock(m_StatsMutex);
        m_StatsSnapshot = device.GetFrameStats();
        return true;
    }
    case kGfxCmdEndAllGeometryJobs:
        device.EndAllGeometryJobs();
        return true;
    case kGfxCmdResetDynamicVBOFrame:
        // Only the low 16 bits are kept, so 65537 arrives as 1.
        device.ResetDynamicVBOFrame(uint16_t(m_Reader.ReadI32()));
        return true;
    case kGfxCmdSetActiveDisplay:
        device.SetActiveDisplay(m_Reader.ReadI32());
        return true;
    case kGfxCmdDynamicVBOChunk:
        return ExecuteDynamicVBOChunk();
    case kGfxCmdDynamicVBODraw:
    {
        const DynamicVBODrawBlock* source = m_Reader.ReadBlock<DynamicVBODrawBlock>(true);
        if (source == nullptr)
            return false;
        // Copied so that the stream space can be released before the draw. The channels and
        // parameters passed by address below then point into this local block, not into space that
        // may be written again.
        const DynamicVBODrawBlock block = *source;
        m_Reader.Release();
        auto* declaration = static_cast<const ThreadedVertexDeclaration*>(block.declaration);
        // Without a dynamic VBO the draw is skipped, yet the command counts as handled because its
        // fields were read.
        if (DynamicVBO* vbo = device.GetDynamicVBO())
            vbo->DrawChunk(block.handle, block.channels, block.channelMask,
                           declaration != nullptr ? declaration->backend : nullptr,
                           block.hasParams != 0 ? &block.params : nullptr);
        return true;
    }
    case kGfxCmdProcessAsyncResourceUploads:
    {
        const int32_t timeSliceMs = m_Reader.ReadI32();
        const int32_t bufferSizeMB = m_Reader.ReadI32();
        // Released before the uploads are processed, so the space these fields took does not stay
        // occupied while the device works.
        m_Reader.Release();
        device.ProcessAsyncResourceUploads(timeSliceMs, bufferSizeMB);
        return true;
    }
    default:
        // No switch knows the command. Its length is unknown too, so the caller has to give up the
        // stream, or the list being played.
        return false;
    }
}

bool GfxDeviceWorker::ExecuteSetTextures()
{
    const int32_t stage = m_Reader.ReadI32();
    const int32_t count = m_Reader.ReadI32();
    // Tested before the multiplication below, which is done in 32 bits and relies on the count
    // being neither negative nor too large.
    if (IsOversized(count, sizeof(GfxTextureBinding)))
        return false;
    const uint8_t* bytes = m_Reader.Consume(uint32_t(count) * uint32_t(sizeof(GfxTextureBinding)));
    if (bytes == nullptr)
        return false;
    // The bindings are used in place in the stream, so nothing may be released before the device
    // call.
    m_Device->SetTextures(stage, count, reinterpret_cast<const GfxTextureBinding*>(bytes));
    return true;
}

bool GfxDeviceWorker::ExecuteSetShaders()
{
    const auto* block = m_Reader.ReadBlock<GfxShaderBindingBlock>(true);
    if (block == nullptr)
        return false;
    GpuProgram* programs[kShaderStageCount] = {};
    const GpuProgramParameters* params[kShaderStageCount] = {};
    const uint8_t* values[kShaderStageCount] = {};
    for (int32_t stage = 0; stage < kShaderStageCount; ++stage)
    {
        programs[stage] = block->programs[stage];
        params[stage] = block->params[stage];
        // A stage without a program has no size and no values in the stream. With programs in the
        // first and third stage only, two size and value pairs follow the block, and the skipped
        // stage keeps a null values pointer.
        if (programs[stage] == nullptr)
            continue;
        const int32_t size = m_Reader.ReadI32();
        // The sign is checked before the cast, since a negative size would become a very large
        // unsigned one.
        if (size < 0 || uint32_t(size) > RingStreamBuffer::kMaxSize)
            return false;
        values[stage] = m_Reader.Consume(uint32_t(size));
        if (values[stage] == nullptr)
            return false;
    }
    // The values are read in place; they stay in the stream until the next release.
    if (m_Device->IsThreadable())
        static_cast<GfxThreadableDevice*>(m_Device)->SetShadersThreadable(programs, params, values);
    else
        m_Device->SetShadersMainThread(programs, params, nullptr);
    return true;
}

bool GfxDeviceWorker::ExecuteSetShaderProperties()
{
    // The size is stored in 64 bits, and the upper limit makes the narrowing for Consume lossless.
    const int64_t size = m_Reader.ReadI64();
    if (size < 0 || size > int64_t(RingStreamBuffer::kMaxSize))
        return false;
    const uint8_t* bytes = m_Reader.Consume(uint32_t(size));
    if (bytes == nullptr)
        return false;
    // The sheet reads the bytes in place; they stay in the stream until the next release.
    ShaderPropertySheet sheet(kMemGfxThread);
    if (!sheet.Deserialize(bytes, size_t(size)))
    {
        // The fields were consumed whole, so the stream stays in step.
        ORVEL_LOG_ERROR("SetShaderProperties: the property block is malformed");
        return true;
    }
    m_Device->SetShaderProperties(sheet);
    return true;
}

bool GfxDeviceWorker::ExecuteSkinPose(uint32_t command)
{
    auto* proxy = static_cast<ThreadedGPUSkinPoseBuffer*>(m_Reader.ReadPtr());
    if (command == kGfxCmdUpdateSkinPoseBuffer)
    {
        const int32_t count = m_Reader.ReadI32();
        if (IsOversized(count, sizeof(Matrix4x4f)))
            return false;
        // The count is multiplied only after IsOversized has passed it. Matrices are not sent by
        // pointer, so they are found either in place or in the scratch.
        const void* bones = ReadBulkData(uint32_t(count) * uint32_t(sizeof(Matrix4x4f)), false);
        // An empty update may come back with a null pointer, because an empty scratch need not
        // have any memory. Null is an error only when matrices were expected.
        if (proxy == nullptr || (bones == nullptr && count != 0))
            return false;
        m_Device->UpdateSkinPoseBuffer(proxy->backend, static_cast<const Matrix4x4f*>(bones), count);
        return true;
    }
    // Creation and deletion carry nothing but the proxy pointer, so the stream space can go back
    // before the device is called.
    m_Reader.Release();
    if (proxy == nullptr)
        return false;
    if (command == kGfxCmdCreateGPUSkinPoseBuffer)
    {
        proxy->backend = m_Device->CreateGPUSkinPoseBuffer();
        return true;
    }
    // A proxy whose back-end buffer was never made has nothing to delete on the device, but the
    // proxy itself is still destroyed. Skinning commands written earlier have already run, so none
    // of them needs it any more.
    if (proxy->backend != nullptr)
        m_Device->DeleteGPUSkinPoseBuffer(proxy->backend);
    OrvelDelete(proxy, kMemGfxThread);
    return true;
}

bool GfxDeviceWorker::ExecuteSurfacePair(uint32_t command)
{
    void* first = m_Reader.ReadPtr();
    void* second = m_Reader.ReadPtr();
    // Both pointers are read in order before the switch, so the four commands leave the stream at
    // the same place whichever call follows.
    RenderSurfaceBase* a = BackendSurface(first);
    RenderSurfaceBase* b = BackendSurface(second);
    switch (command)
    {
    case kGfxCmdSetBackBufferColorDepthSurface:
        m_Device->SetBackBufferColorDepthSurface(a, b);
        m_Reader.Release();
        return true;
    case kGfxCmdCopyRenderSurfaceDesc:
        // A description can be copied only between two existing surfaces, so the command does
        // nothing if either is missing. The other three pass a null surface on to the device.
        if (a != nullptr && b != nullptr)
            m_Device->CopyRenderSurfaceDesc(a, b);
        return true;
    case kGfxCmdResolveColorSurface:
        m_Device->ResolveColorSurface(a, b);
        return true;
    default:
        m_Device->ResolveDepthIntoTexture(a, b);
        return true;
    }
}

bool GfxDeviceWorker::ExecuteUpload(uint32_t command)
{
    const uint8_t* data = nullptr;
    // Shared by the four uploads, which differ only in where their block keeps the size and the
    // flags. It leaves the payload in data, and its result tells whether the upload can go on.
    auto readData = [&](int32_t dataSize, uint32_t flags)
    {
        data =
            static_cast<const uint8_t*>(ReadBulkData(PayloadSize(dataSize), (flags & kUploadByPointer) != 0));
        // Null is accepted when no bytes were expected, so an upload without data still reaches
        // the device. It is a failure only when the size is above 0.
        return data != nullptr || PayloadSize(dataSize) == 0;
    };
    switch (command)
    {
    case kGfxCmdUploadTexture2D:
    {
        const auto* block = m_Reader.ReadBlock<WordsBlock<10>>(false);
        if (block == nullptr)
            return false;
        // The words are copied before readData runs, because fetching the payload can release the
        // space the block lies in. The other three uploads copy theirs for the same reason.
        const WordsBlock<10> w = *block;
        // Word 2 is the data size and word 7 the flags. With a size of 1024 and kUploadByPointer
        // set, the 1024 bytes may be taken from the client's memory instead of the stream.
        if (!readData(w.words[2], uint32_t(w.words[7])))
            return false;
        m_Device->UploadTexture2D(TextureID(w.words[0]), w.words[1], data, w.words[2], w.words[3], w.words[4],
                                  w.words[5], w.words[6], uint32_t(w.words[7]), w.words[8], w.words[9]);
        return true;
    }
    case kGfxCmdUploadTextureSubData2D:
    {
        const auto* block = m_Reader.ReadBlock<WordsBlock<9>>(false);
        if (block == nullptr)
            return false;
        const WordsBlock<9> w = *block;
        // This block has no flags word, so the by-pointer form is never asked for here.
        if (!readData(w.words[1], 0))
            return false;
        m_Device->UploadTextureSubData2D(TextureID(w.words[0]), data, w.words[1], w.words[2], w.words[3],
                                         w.words[4], w.words[5], w.words[6], w.words[7], w.words[8]);
        return true;
    }
    case kGfxCmdUploadTextureCube:
    {
        const auto* block = m_Reader.ReadBlock<WordsBlock<8>>(false);
        if (block == nullptr)
            return false;
        const WordsBlock<8> w = *block;
        // The positions shift for a cube: the size is in word 1 and the flags in word 6. The 3D
        // case below keeps its flags in word 7, although both blocks have eight words.
        if (!readData(w.words[1], uint32_t(w.words[6])))
            return false;
        m_Device->UploadTextureCube(TextureID(w.words[0]), data, w.words[1], w.words[2], w.words[3],
                                    w.words[4], w.words[5], uint32_t(w.words[6]), w.words[7]);
        return true;
    }
    default:
    {
        const auto* block = m_Reader.ReadBlock<WordsBlock<8>>(false);
        if (block == nullptr)
            return false;
        const WordsBlock<8> w = *block;
        if (!readData(w.words[1], uint32_t(w.words[7])))
            return false;
        m_Device->UploadTexture3D(TextureID(w.words[0]), data, w.words[1], w.words[2], w.words[3], w.words[4],
                                  w.words[5], w.words[6], uint32_t(w.words[7]));
        return true;
    }
    }
}

// The client waits for read-backs; the answer is in its result byte before the acknowledgement.
bool GfxDeviceWorker::ExecuteReadback(uint32_t command)
{
    if (command == kGfxCmdGrabIntoRenderTexture)
    {
        const GrabBlock* block = m_Reader.ReadBlock<GrabBlock>(true);
        if (block == nullptr)
            return false;
        // Nothing is reported back for a grab, so it is released and returns here without an
        // acknowledgement, unlike the two reads below.
        m_Device->GrabIntoRenderTexture(BackendSurface(block->color), BackendSurface(block->depth), block->x,
                                        block->y, block->width, block->height);
        m_Reader.Release();
        return true;
    }
    bool done = false;
    uint8_t* result = nullptr;
    if (command == kGfxCmdReadPixels)
    {
        const ReadPixelsBlock* block = m_Reader.ReadBlock<ReadPixelsBlock>(true);
        // The result pointer is required because the outcome is written through it below, whether
        // the read worked or not.
        if (block == nullptr || block->result == nullptr)
            return false;
        // Taken out of the block so that the outcome can be stored without going back to the
        // stream.
        result = static_cast<uint8_t*>(block->result);
        done = m_Device->ReadPixels(block->x, block->y, block->width, block->height,
                                    static_cast<uint8_t*>(block->destination));
    }
    else
    {
        const ReadbackImageBlock* block = m_Reader.ReadBlock<ReadbackImageBlock>(true);
        if (block == nullptr || block->result == nullptr || block->image == nullptr)
            return false;
        result = static_cast<uint8_t*>(block->result);
        // The image is passed by reference, which is why a null one was refused above. The pixels
        // go into the client's own image, so it has to stay alive until the acknowledgement.
        done = m_Device->ReadbackImage(*static_cast<ImageReference*>(block->image), block->x, block->y,
                                       block->width, block->height, block->destX, block->destY);
    }
    *result = done ? 1 : 0;
    m_Reader.Release();
    m_Signals.SignalAcknowledge();
    return true;
}

bool GfxDeviceWorker::ExecuteName(uint32_t command)
{
    if (command == kGfxCmdSetTextureName)
    {
        const int32_t texture = m_Reader.ReadI32();
        const char* name = m_Reader.ReadName();
        if (name == nullptr)
            return false;
        m_Device->SetTextureName(TextureID(texture), name);
        return true;
    }
    const NamedObjectBlock* block = m_Reader.ReadBlock<NamedObjectBlock>(true);
    // The length includes the terminating zero, so even an empty name has length 1 and anything
    // smaller is malformed.
    if (block == nullptr || block->lengthWithZero < 1)
        return false;
    const void* object = block->object;
    const int32_t withZero = block->lengthWithZero;
    const uint8_t* bytes = m_Reader.Consume(uint32_t(withZero));
    // The bytes are about to be used as a C string, so the last one must be zero. For "abc" the
    // length is 4 and bytes[3] is tested; without the zero the device could read on past the name.
    if (bytes == nullptr || bytes[withZero - 1] != '\0')
        return false;
    const char* name = reinterpret_cast<const char*>(bytes);
    // A null surface is still passed on as null, while a null buffer proxy is skipped. In both
    // cases the name has been consumed and the stream stays in step.
    if (command == kGfxCmdSetRenderSurfaceName)
        m_Device->SetRenderSurfaceName(BackendSurface(object), name);
    else if (object != nullptr)
        m_Device->SetBufferName(static_cast<const ThreadedBuffer*>(object)->backend, name);
    return true;
}

bool GfxDeviceWorker::ExecuteCompute(uint32_t command)
{
    if (command == kGfxCmdCreateComputeConstantBuffers || command == kGfxCmdDestroyComputeConstantBuffers)
        return ExecuteComputeConstantBuffers(command);
    // The other three commands all begin with the program's handle. The constant buffer commands
    // begin with a count, which is why they were sent elsewhere first.
    auto* handle = static_cast<ThreadedComputeProgram*>(m_Reader.ReadPtr());
    if (command == kGfxCmdCreateComputeProgram)
    {
        const int64_t size = m_Reader.ReadI64();
        if (size < 0 || size > int64_t(RingStreamBuffer::kMaxSize))
            return false;
        // The program's bytes are read as streamed whatever their size, without the choice of form
        // made in ReadBulkData. They stay valid only until the scratch is used again.
        m_Scratch.resize(size_t(size));
        if (!m_Reader.ReadStreamed(m_Scratch.data(), uint32_t(size)) || handle == nullptr)
            return false;
        handle->backend = m_Device->CreateComputeProgram(m_Scratch.data(), uint64_t(size));
        return true;
    }
    if (command == kGfxCmdDestroyComputeProgram)
    {
        if (handle == nullptr)
            return false;
        // The handle is deleted after the back-end program it points to. Dispatches written before
        // this command have already run, so none of them can still need it.
        m_Device->DestroyComputeProgram(handle->backend);
        OrvelDelete(handle, kMemGfxThread);
        return true;
    }
    // The three group counts are read in separate statements to keep their order, and before the
    // handle is tested, so that a dispatch without a program still leaves the stream in step.
    const uint32_t x = uint32_t(m_Reader.ReadI32());
    const uint32_t y = uint32_t(m_Reader.ReadI32());
    const uint32_t z = uint32_t(m_Reader.ReadI32());
    if (handle != nullptr)
        m_Device->DispatchComputeProgram(handle->backend, x, y, z);
    return true;
}

bool GfxDeviceWorker::ExecuteComputeConstantBuffers(uint32_t command)
{
    const int32_t count = m_Reader.ReadI32();
    // The local arrays hold kMaxComputeHandles entries, so a larger count is refused before any of
    // them is filled.
    if (count < 0 || count > kMaxComputeHandles)
        return false;
    ThreadedComputeConstantBuffer* handles[kMaxComputeHandles] = {};
    void* backends[kMaxComputeHandles] = {};
    uint32_t sizes[kMaxComputeHandles] = {};
    for (int32_t i = 0; i < count; ++i)
    {
        handles[i] = static_cast<ThreadedComputeConstantBuffer*>(m_Reader.ReadPtr());
        // A null handle keeps its place in the arrays with size 0 and a null backend. With three
        // handles of which the second is null, entry 2 still belongs to the third.
        if (handles[i] == nullptr)
            continue;
        sizes[i] = PayloadSize(handles[i]->size);
        backends[i] = handles[i]->backend;
    }
    if (command == kGfxCmdCreateComputeConstantBuffers)
    {
        // The device writes the new buffers into backends by position, and the loop below copies
        // each one into the handle at the same index.
        m_Device->CreateComputeConstantBuffers(count, sizes, backends);
        for (int32_t i = 0; i < count; ++i)
        {
            if (handles[i] != nullptr)
                handles[i]->backend = backends[i];
        }
        return true;
    }
    // The device destroys the whole batch before the handles go. The pointers were copied into
    // backends earlier, so the call does not depend on the handles.
    m_Device->DestroyComputeConstantBuffers(count, backends);
    for (int32_t i = 0; i < count; ++i)
        OrvelDelete(handles[i], kMemGfxThread);
    return true;
}
