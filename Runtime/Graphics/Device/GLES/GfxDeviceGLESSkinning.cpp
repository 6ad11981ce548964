/*
 * Runs skinning on the GPU by transform feedback, writing skinned vertices into an ordinary draw
 * buffer. Bone matrices are first uploaded into a pose buffer; SkinOnGPU then makes room in the
 * destination, describes the work in a SkinJobGLES and passes it on. A call that asks for a flush
 * also readies the render target beforehand and repairs the device's records afterwards, because
 * the jobs change GL state directly.
 */
#include "Runtime/Graphics/Device/GLES/DataBufferGLES.h"
#include "Runtime/Graphics/Device/GLES/DrawBufferGLES.h"
#include "Runtime/Graphics/Device/GLES/GfxDeviceGLES.h"
#include "Runtime/Graphics/Device/GLES/RenderTargetsGLES.h"
#include "Runtime/Graphics/Device/GLES/TransformFeedbackSkinningGLES.h"

#include <cstdint>

namespace
{
DataBufferGLES* DataOf(GfxBuffer* buffer)
{
    return buffer != nullptr ? static_cast<DrawBufferGLES*>(buffer)->GetDataBuffer() : nullptr;
}

uint32_t SkinnedVertexSize(uint32_t channelMask)
{
    // Twelve bytes are always written; bit 1 adds 12 and bit 7 adds 16. A mask with both bits set
    // gives 40 bytes per vertex.
    return 12u + ((channelMask & (1u << 1)) != 0 ? 12u : 0u) + ((channelMask & (1u << 7)) != 0 ? 16u : 0u);
}
} // namespace

GPUSkinPoseBuffer* GfxDeviceGLES::CreateGPUSkinPoseBuffer()
{
    return CreateTransformFeedbackSkinPoseBuffer(m_Wrapper.GetCaps());
}

void GfxDeviceGLES::DeleteGPUSkinPoseBuffer(GPUSkinPoseBuffer* poseBuffer)
{
    delete poseBuffer;
}

void GfxDeviceGLES::UpdateSkinPoseBuffer(GPUSkinPoseBuffer* poseBuffer, const Matrix4x4f* bones,
                                         int32_t boneCount)
{
    // Null bones are accepted only together with a count of zero or less.
    if (poseBuffer == nullptr || (bones == nullptr && boneCount > 0))
        return;
    UpdateSkinPoseGLES(m_Wrapper, static_cast<TransformFeedbackSkinPoseBuffer&>(*poseBuffer), bones,
                       boneCount);
}

void GfxDeviceGLES::SkinOnGPU(const void* sourceStreams, GfxBuffer* sourceVertices,
                              GPUSkinPoseBuffer* poseBuffer, GfxBuffer* destination, int32_t vertexCount,
                              int32_t bonesPerVertex, uint32_t channelMask, bool flush)
{
    // Stays in its default state when an input is missing or the size is refused. It is passed on
    // all the same, so a flush request still gets through.
    SkinJobGLES job;
    if (poseBuffer != nullptr && sourceStreams != nullptr && destination != nullptr && vertexCount > 0)
    {
        auto& pose = static_cast<TransformFeedbackSkinPoseBuffer&>(*poseBuffer);
        auto& target = static_cast<DrawBufferGLES&>(*destination);
        // Sized before the multiply can overflow: a count GL could not capture is refused.
        const uint32_t vertexSize = SkinnedVertexSize(channelMask);
        // At 40 bytes per vertex the limit is 53687091 vertices. The product is formed in 64 bits,
        // so the test itself cannot wrap.
        if (uint64_t(vertexCount) * vertexSize <= uint64_t(INT32_MAX))
        {
            const int32_t size = int32_t(uint32_t(vertexCount) * vertexSize);
            target.EnsureDataBuffer(size);
            // Transform feedback refuses to draw into a buffer without room for every vertex.
            if (target.GetDataBuffer() != nullptr)
                target.GetDataBuffer()->EnsureStorage(size);
            job.source = DataOf(sourceVertices);
            job.bones = DataOf(static_cast<const GPUSkinSourceStreams*>(sourceStreams)->bones);
            // Fetched only after the sizing above, which may have given the buffer its storage.
            job.destination = target.GetDataBuffer();
            job.transport = static_cast<SkinTransportGLES*>(pose.poseData.get());
            job.paddedBones = pose.boneCount;
            job.vertexCount = vertexCount;
            job.bonesPerVertex = bonesPerVertex;
            job.channelMask = channelMask;
        }
    }
    if (!flush)
    {
        SkinOnGPUGLES(m_Wrapper, job, false);
        return;
    }
    // GL checks the draw framebuffer even with rasterisation off.
    Targets().Prepare();
    SkinOnGPUGLES(m_Wrapper, job, true);
    // The jobs bound programs, attributes and texture unit 0 behind the device's records.
    m_State.textureUnits.ResetAll();
    RebindDrawProgram();
}
