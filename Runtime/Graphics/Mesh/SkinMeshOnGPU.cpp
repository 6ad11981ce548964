/*
 * Runs GPU skinning for one job on the current device: the pose is uploaded first because the
 * skinning call takes the same pose buffer, then the vertices are counted.
 */
#include "Runtime/Graphics/Mesh/SkinMeshOnGPU.h"

#include "Runtime/Graphics/Device/CurrentGfxDevice.h"
#include "Runtime/Graphics/Device/GPUSkinPoseBuffer.h"
#include "Runtime/Graphics/Device/GfxDevice.h"

void SkinMeshOnGPU(const GPUSkinningJob& job)
{
    GfxDevice& device = GetGfxDevice();
    device.UpdateSkinPoseBuffer(job.pose, job.bones, job.boneCount);
    const GPUSkinSourceStreams streams{job.boneInfluences};
    device.SkinOnGPU(&streams, job.sourceVertices, job.pose, job.destination, job.vertexCount,
                     job.bonesPerVertex, job.channelMask, job.flush);
    device.GetFrameStats().AddSkinnedVertices(job.vertexCount);
}
